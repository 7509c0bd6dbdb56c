# Installation and packages. `cmake --install` puts the programs, the plot
# command and the README in their usual places; CPack makes a Debian package
# on Linux and a zip of the .exe files and the README for Windows.
# Included last from the top-level CMakeLists.txt.
include(GNUInstallDirs)

if(WIN32)
  # A portable zip: the programs and the README side by side.
  set(QUARVEL_INSTALL_BINDIR .)
  set(QUARVEL_INSTALL_DOCDIR .)
else()
  set(QUARVEL_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(QUARVEL_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/quarvel)
endif()

install(TARGETS quarvel RUNTIME DESTINATION ${QUARVEL_INSTALL_BINDIR})
install(FILES README.md DESTINATION ${QUARVEL_INSTALL_DOCDIR})
if(NOT WIN32)
  install(PROGRAMS tools/quarvel-plot DESTINATION ${QUARVEL_INSTALL_BINDIR})  # a bash script
  install(FILES docs/transfer.png DESTINATION ${QUARVEL_INSTALL_DOCDIR}/docs)  # the README shows it
endif()

# Companion programs join the packages when their targets exist. The check
# runs at the end of the top-level directory, after every target is defined,
# wherever the targets are added.
function(quarvel_install_companions)
  foreach(program quarvel-random)
    if(TARGET ${program})
      install(TARGETS ${program} RUNTIME DESTINATION ${QUARVEL_INSTALL_BINDIR})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL quarvel_install_companions)

set(CPACK_PACKAGE_NAME quarvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Transfer functions of bar stresses from a complex frequency response report")
set(CPACK_PACKAGE_CONTACT "quarvel developers <quarvel@localhost>")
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
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "quarvel reads the text report of a complex frequency-response run and writes\none transfer file per bar element. quarvel-plot draws those files with gnuplot.")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS gnuplot-nox)  # for quarvel-plot
  find_program(QUARVEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(QUARVEL_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libraries the programs link, at the versions built against
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12)")
  endif()
endif()

include(CPack)
