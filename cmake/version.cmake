# The version, from one place: the project's version, or `git describe` when the source is a git
# checkout with a release tag (v1.2.3) behind it. It reaches --version, the window's about box,
# the metainfo, the manual page and the package. Read when CMake configures the build.
set(SIDPANEL_VERSION ${PROJECT_VERSION})
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  execute_process(
    COMMAND ${GIT_EXECUTABLE} describe --tags --match "v[0-9]*" --dirty
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE described
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE describe_failed
    ERROR_QUIET)
  if(NOT describe_failed AND described MATCHES "^v([0-9].*)$")
    set(SIDPANEL_VERSION ${CMAKE_MATCH_1})
  endif()
endif()
# The date of this release, for the manual page and the metainfo.
set(SIDPANEL_RELEASE_DATE 2026-12-24)
add_compile_definitions(SIDPANEL_VERSION="${SIDPANEL_VERSION}")
