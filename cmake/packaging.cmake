# SPDX-License-Identifier: GPL-2.0-or-later
# Installing, the Debian package and the source tarball: `make install`, `make package`,
# `make dist`. The installed program finds its factory sounds in ../share/sidpanel/Presets beside
# its bin directory, so the layout below keeps bin and share side by side.
include(GNUInstallDirs)

set(SIDPANEL_DATA ${PROJECT_BINARY_DIR}/data)
# The desktop entry and the metainfo are named by the application's id, which ties them together.
set(SIDPANEL_APP_ID io.sidpanel.sidpanel)
configure_file(${PROJECT_SOURCE_DIR}/data/${SIDPANEL_APP_ID}.metainfo.xml.in
               ${SIDPANEL_DATA}/${SIDPANEL_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/copyright.in ${SIDPANEL_DATA}/copyright @ONLY)

# The package's changelog, in Debian's form, from CHANGELOG.md.
add_custom_command(
  OUTPUT ${SIDPANEL_DATA}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DOUT=${SIDPANEL_DATA}/changelog.gz
          -DVERSION=${SIDPANEL_VERSION} "-DMAINTAINER=${SIDPANEL_CONTACT}"
          -DEPOCH=${SIDPANEL_SOURCE_DATE_EPOCH} -P ${PROJECT_SOURCE_DIR}/cmake/make_changelog.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/cmake/make_changelog.cmake
  COMMENT "Making the package's changelog from CHANGELOG.md" VERBATIM)
add_custom_target(sidpanel_changelog ALL DEPENDS ${SIDPANEL_DATA}/changelog.gz)

# The manual page is the help text, turned into roff by a tool built here.
add_executable(sidpanel_help_to_man ${PROJECT_SOURCE_DIR}/tools/help_to_man.cpp)
add_custom_command(
  OUTPUT ${SIDPANEL_DATA}/sidpanel.1 ${SIDPANEL_DATA}/sidpanel.1.gz
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:sidpanel>
          -DTOOL=$<TARGET_FILE:sidpanel_help_to_man> -DVERSION=${SIDPANEL_VERSION}
          -DDATE=${SIDPANEL_RELEASE_DATE} -DOUT=${SIDPANEL_DATA}/sidpanel.1
          -P ${PROJECT_SOURCE_DIR}/cmake/make_manpage.cmake
  DEPENDS sidpanel sidpanel_help_to_man ${PROJECT_SOURCE_DIR}/cmake/make_manpage.cmake
  COMMENT "Making the manual page from sidpanel --help")
add_custom_target(sidpanel_manpage ALL DEPENDS ${SIDPANEL_DATA}/sidpanel.1.gz)

install(TARGETS sidpanel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/${SIDPANEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SIDPANEL_DATA}/${SIDPANEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/sidpanel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/${size}x${size}/sidpanel.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${SIDPANEL_DATA}/sidpanel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Presets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/sidpanel/Presets
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
              ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${SIDPANEL_DATA}/copyright
              ${SIDPANEL_DATA}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# `make package`: a Debian package whose dependencies dpkg-shlibdeps finds from the program.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sidpanel)
set(CPACK_PACKAGE_VERSION ${SIDPANEL_VERSION})
set(CPACK_PACKAGE_VENDOR "The sidpanel developers")
set(CPACK_PACKAGE_CONTACT "${SIDPANEL_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control panel for the MOS 6581 (SID) sound chip")
# The summary is the package's first description line; CPack indents these below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "sidpanel shapes the sound of a MOS 6581 chip on an interface board on a PC
parallel port, with controls for its three voices, its filter and its volume,
nine preset slots, a 16-step sequencer and an LFO. Without a board, its
built-in emulation of the board and the chip plays through the sound card.
A headless script mode renders to WAV files.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries the program opens only when a feature first needs them, which dpkg-shlibdeps cannot
# see in it (the versions: the oldest that has every function used).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libarchive13 (>= 3.0.4)")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd2 | pulseaudio")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# `cpack --config CPackSourceConfig.cmake`: the source tree without builds, version control or
# scratch files (`make dist` makes the reproducible tarball).
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME sidpanel-${SIDPANEL_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "/build[^/]*/" "/out/" "\\\\.wav$"
    "/fuzz/corpus-work/" "/__pycache__/")
configure_file(${PROJECT_SOURCE_DIR}/cmake/cpack_project.cmake.in
               ${PROJECT_BINARY_DIR}/CPackProject.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProject.cmake)
include(CPack)

# `make dist` (the target dist): the same tarball from the same commit, made by our own script
# since CPack's archives carry the files' own times and owners.
add_custom_target(dist
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/make-dist.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
          ${SIDPANEL_VERSION} ${SIDPANEL_SOURCE_DATE_EPOCH}
  VERBATIM)
