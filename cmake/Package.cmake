# The Debian package (cpack -G DEB, see scripts/package) and the documents
# it needs: the copyright file in Debian's machine-readable form, made from
# LICENSE, and the package's change log.
#
# The project has no public home yet, so the package names no homepage and
# its maintainer is whoever builds it, as Debian's tools take it: from
# DEBFULLNAME and DEBEMAIL, else from git's user.name and user.email.
set(GLENVOR_MAINTAINER "" CACHE STRING "The package's maintainer, \"Name <address>\"")
if(NOT GLENVOR_MAINTAINER)
  set(packager_name "$ENV{DEBFULLNAME}")
  set(packager_address "$ENV{DEBEMAIL}")
  # DEBEMAIL may carry the name too: "Name <address>".
  if(packager_address MATCHES "^(.*[^ ]) *<(.*)>$")
    if(NOT packager_name)
      set(packager_name "${CMAKE_MATCH_1}")
    endif()
    set(packager_address "${CMAKE_MATCH_2}")
  endif()
  find_program(GLENVOR_GIT git)
  foreach(field name address)
    if(NOT packager_${field} AND GLENVOR_GIT)
      string(REPLACE address email key ${field})
      execute_process(COMMAND ${GLENVOR_GIT} config user.${key} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      OUTPUT_VARIABLE packager_${field} OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endforeach()
  if(packager_name AND packager_address)
    set(GLENVOR_MAINTAINER "${packager_name} <${packager_address}>")
  else()
    # Building still works; only a package would name nobody.
    set(GLENVOR_MAINTAINER "Glenvor packager (set DEBFULLNAME and DEBEMAIL)")
  endif()
endif()

# copyright: the licence text indented by one blank, empty lines as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "\n+$" "" licence "${licence}")
string(REGEX REPLACE "^MIT License\n\n" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n" "\n " licence "${licence}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/package/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Glenvor
Source: The Glenvor source tree; the project has no public home yet.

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
# The documents compressed as Debian ships them (gzip -n: no name, no time):
# this change log, the upstream one and the README.
find_program(GLENVOR_GZIP gzip REQUIRED)
set(compressed)
foreach(document "${PROJECT_BINARY_DIR}/package/changelog.Debian|changelog.Debian.gz"
                 "${PROJECT_SOURCE_DIR}/CHANGELOG|changelog.gz"
                 "${PROJECT_SOURCE_DIR}/README.md|README.md.gz")
  string(REPLACE "|" ";" document "${document}")
  list(GET document 0 from)
  list(GET document 1 to)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/package/${to}
    COMMAND ${GLENVOR_GZIP} -9 -n -c ${from} > ${to}
    DEPENDS ${from}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/package
    VERBATIM)
  list(APPEND compressed ${PROJECT_BINARY_DIR}/package/${to})
endforeach()
add_custom_target(glenvor-documents ALL DEPENDS ${compressed})
install(FILES ${PROJECT_BINARY_DIR}/package/copyright ${compressed} DESTINATION ${GLENVOR_DOCDIR})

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
# The libraries come from dpkg-shlibdeps; the window's font is used by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
# glenvor-build --pdf prints through Chromium, --open and --serve open the
# browser.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "chromium, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped as Debian's tools strip programs, which also drops the
# compiler's .comment and the .note section.
configure_file(${CMAKE_CURRENT_LIST_DIR}/StripPrograms.cmake.in
               ${PROJECT_BINARY_DIR}/package/StripPrograms.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/package/StripPrograms.cmake)
set(CPACK_THREADS 0)
include(CPack)
