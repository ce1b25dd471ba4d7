# The Debian package (cpack -G DEB, see scripts/package) and the documents
# it needs: the copyright file in Debian's machine-readable form, made from
# LICENSE, and the package's change log.
set(GLENVOR_MAINTAINER "Glenvor developers <glenvor@glenvor.invalid>")
set(GLENVOR_HOMEPAGE "https://glenvor.invalid")

# copyright: the licence text indented by one blank, empty lines as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "\n+$" "" licence "${licence}")
string(REGEX REPLACE "^MIT License\n\n" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n" "\n " licence "${licence}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/package/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Glenvor
Upstream-Contact: ${GLENVOR_MAINTAINER}
Source: ${GLENVOR_HOMEPAGE}

Files: *
Copyright: 2026 Glenvor developers
License: Expat
 ${licence}
")

# changelog.Debian.gz: one entry for this version, dated by the release.
set(GLENVOR_PACKAGE_RELEASE 1)
execute_process(COMMAND date -u -R -d "${GLENVOR_RELEASE_DATE}"
                OUTPUT_VARIABLE release_day OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/package/changelog.Debian CONTENT
"glenvor (${PROJECT_VERSION}-${GLENVOR_PACKAGE_RELEASE}) unstable; urgency=medium

  * Glenvor ${PROJECT_VERSION}.

 -- ${GLENVOR_MAINTAINER}  ${release_day}
")
find_program(GLENVOR_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/package/changelog.Debian.gz
  COMMAND ${GLENVOR_GZIP} -9 -n -c changelog.Debian > changelog.Debian.gz
  DEPENDS ${PROJECT_BINARY_DIR}/package/changelog.Debian
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/package
  VERBATIM)
add_custom_target(glenvor-changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/package/changelog.Debian.gz)
install(FILES ${PROJECT_BINARY_DIR}/package/copyright
              ${PROJECT_BINARY_DIR}/package/changelog.Debian.gz
        DESTINATION ${GLENVOR_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glenvor)
set(CPACK_PACKAGE_VENDOR "Glenvor developers")
set(CPACK_PACKAGE_CONTACT "${GLENVOR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn plain text files into HTML slide presentations")
# The long description; CPack indents it under the summary.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Glenvor turns a structured plain-text file into a single-page HTML slide
presentation beside it: a fixed heading, then slides separated by empty
lines, with simple marks for lists and paragraphs. The window shows the
text, keeps four options per file (a Show All button, an automatic
sequence, the tab and slide colours) and builds the page from a style
sheet and a template; glenvor-build makes the same pages on the command
line. A sample folder is included.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${GLENVOR_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${GLENVOR_HOMEPAGE}")
# The libraries come from dpkg-shlibdeps; the window's font is used by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
# glenvor-build --pdf prints through Chromium, --open opens the browser.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "chromium, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 0)
include(CPack)
