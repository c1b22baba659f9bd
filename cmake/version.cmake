# SPDX-License-Identifier: GPL-2.0-or-later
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

# Who answers for the program, and where it lives: the package's maintainer, the metainfo's
# contact and home page, the copyright file. One address, used everywhere.
set(SIDPANEL_CONTACT_ADDRESS developers@sidpanel.io)
set(SIDPANEL_CONTACT "The sidpanel developers <${SIDPANEL_CONTACT_ADDRESS}>")
set(SIDPANEL_HOMEPAGE https://sidpanel.io/)

# The time every generated file and archive member carries, so that one commit always builds the
# same bytes: SOURCE_DATE_EPOCH when the builder sets it, else the last commit's time, else (a
# source tarball without git) the release date.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(SIDPANEL_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
elseif(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE SIDPANEL_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
endif()
if(NOT SIDPANEL_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  execute_process(COMMAND date -u -d "${SIDPANEL_RELEASE_DATE}" +%s
                  OUTPUT_VARIABLE SIDPANEL_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
