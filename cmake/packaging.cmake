# Installation and packages. `cmake --install` puts the programs, the plot
# command, their manual pages, the README with its pictures and the examples
# in their usual places; CPack makes a Debian package on Linux and a zip for
# Windows: the .exe files, the examples, the manual pages as text, the README,
# a read-me-first text and the licence in one folder.
# Included last from the top-level CMakeLists.txt.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/man_pages.cmake)

# The example that the Windows read-me-first runs, with the allowable and
# S-N curve of the README's run.
set(QUARVEL_EXAMPLE_REPORT bracket.rpt)
set(QUARVEL_EXAMPLE_PROFILE bracket.asd)
set(QUARVEL_EXAMPLE_RANDOM_OPTIONS "--allowable 25000 --sn 6.5,1e34 --duration 120")
file(GLOB QUARVEL_EXAMPLES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.rpt ${PROJECT_SOURCE_DIR}/examples/*.asd)

if(WIN32)
  # A portable zip: the programs and their documents side by side.
  set(QUARVEL_INSTALL_BINDIR .)
  set(QUARVEL_INSTALL_DOCDIR .)
  set(QUARVEL_INSTALL_MANDIR manual)
else()
  set(QUARVEL_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(QUARVEL_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/quarvel)
  set(QUARVEL_INSTALL_MANDIR ${CMAKE_INSTALL_MANDIR}/man1)
endif()

install(TARGETS quarvel quarvel-random RUNTIME DESTINATION ${QUARVEL_INSTALL_BINDIR})
install(FILES README.md DESTINATION ${QUARVEL_INSTALL_DOCDIR})
install(FILES ${QUARVEL_EXAMPLES} DESTINATION ${QUARVEL_INSTALL_DOCDIR}/examples)
install(DIRECTORY docs/ DESTINATION ${QUARVEL_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.png" PATTERN "*.md")  # the README shows and links them
if(QUARVEL_MAN_PAGES)
  install(FILES ${QUARVEL_MAN_PAGES} DESTINATION ${QUARVEL_INSTALL_MANDIR})
endif()
if(WIN32)
  configure_file(packaging/windows-readme.txt ${PROJECT_BINARY_DIR}/README-FIRST.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt COPYONLY)
  # quarvel-random.exe carries dygraphs for its report.html: its MIT licence notice beside it.
  configure_file(${QUARVEL_DYGRAPHS_LICENCE} ${PROJECT_BINARY_DIR}/dygraphs-LICENSE.txt COPYONLY)
  install(FILES ${PROJECT_BINARY_DIR}/README-FIRST.txt ${PROJECT_BINARY_DIR}/LICENSE.txt
                ${PROJECT_BINARY_DIR}/dygraphs-LICENSE.txt DESTINATION .)
else()
  install(PROGRAMS tools/quarvel-plot DESTINATION ${QUARVEL_INSTALL_BINDIR})  # a bash script
  # Debian's places for the licence and the changelog, the latter compressed without a time stamp.
  install(FILES packaging/copyright DESTINATION ${QUARVEL_INSTALL_DOCDIR})
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${PROJECT_BINARY_DIR}/changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
  add_custom_target(changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${QUARVEL_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME quarvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "transfer functions of bar stresses from a complex frequency response report")
set(CPACK_PACKAGE_CONTACT "quarvel maintainers <maintainers@quarvel.org>")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_PACKAGE_FILE_NAME quarvel-${PROJECT_VERSION}-win64)  # also the folder inside the zip
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # quarvel_1.0_amd64.deb
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # CPack indents each line of the long description and makes an empty line " .".
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Stress engineers' post-processing of a finite-element solver's complex
frequency-response report, for random vibration analysis.

quarvel reads the report's acceleration of a reference node and the stresses
of its bar elements at every frequency, and writes one transfer file per
element: the squared stress per g of base acceleration against frequency.

quarvel-random multiplies the transfer files by an input acceleration
spectral density (a profile file or a built-in test profile) and gives each
element's RMS and 3-sigma stress, margin of safety, and fatigue damage and
life by the narrow-band, Steinberg, Dirlik, Tovo-Benasciutti, Wirsching-Light,
Zhao-Baker and alpha-0.75 methods, over S-N curves with an endurance limit or
a knee, in a table, a CSV file and a picture.

quarvel-plot draws the transfer files with gnuplot.]=])
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS gnuplot-nox)  # for quarvel-plot and quarvel-random's picture
  find_program(QUARVEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(QUARVEL_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libraries the programs link, at the versions built against
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12)")
  endif()
endif()

include(CPack)
