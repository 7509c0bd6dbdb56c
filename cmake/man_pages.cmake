# The manual pages of quarvel, quarvel-random and quarvel-plot, made at build
# time by help2man from each program's own --help text and the sections kept
# in man/<program>.h2m and man/common.h2m, so that the pages follow the
# programs. On Linux: man/<program>.1.gz for share/man/man1. In the Windows
# build: the same pages as plain text with CR LF line ends, made from the
# .exe files run under the cross-compiling emulator, for the zip.
# Included from cmake/packaging.cmake; sets QUARVEL_MAN_PAGES (the files made).
find_program(QUARVEL_HELP2MAN help2man)
find_program(QUARVEL_GZIP gzip)
find_program(QUARVEL_GROFF groff)

set(QUARVEL_MAN_PAGES "")
set(QUARVEL_MAN_DIR ${PROJECT_BINARY_DIR}/man)
# The pages' date: the release's, not the build's, so that a rebuild makes the same bytes.
set(QUARVEL_RELEASE_EPOCH 1797033600)  # 2026-12-12

# The plot script states its version itself; it must be the package's.
file(STRINGS ${PROJECT_SOURCE_DIR}/tools/quarvel-plot QUARVEL_PLOT_VERSION REGEX "^readonly version=")
if(NOT QUARVEL_PLOT_VERSION MATCHES "^readonly version=${PROJECT_VERSION}( |$)")
  message(FATAL_ERROR "tools/quarvel-plot says '${QUARVEL_PLOT_VERSION}', the project is ${PROJECT_VERSION}")
endif()

if(NOT QUARVEL_HELP2MAN)
  message(WARNING "help2man not found (apt-get install help2man): no manual pages")
  return()
endif()

# quarvel_man_page(PROGRAM COMMAND DEPENDS...): the page of PROGRAM, help2man
# running COMMAND --help (COMMAND's file name must be PROGRAM).
function(quarvel_man_page program command)
  set(page ${QUARVEL_MAN_DIR}/${program}.1)
  set(includes --include=${PROJECT_SOURCE_DIR}/man/${program}.h2m --include=${PROJECT_SOURCE_DIR}/man/common.h2m)
  if(WIN32)
    set(output ${QUARVEL_MAN_DIR}/${program}.txt)
    # groff's plain text: no escape sequences, no overstriking; then CR LF for Notepad.
    set(to_text ${QUARVEL_GROFF} -man -Tascii -P-cbou ${page} | sed "s/$/\\r/" > ${output})
  else()
    set(output ${page}.gz)
    set(to_text ${QUARVEL_GZIP} -9nf ${page})  # -n: no name or time stamp in the archive
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${QUARVEL_RELEASE_EPOCH}
            ${QUARVEL_HELP2MAN} --no-info --section=1 --version-string=${PROJECT_VERSION}
            ${includes} --output=${page} ${command}
    COMMAND ${to_text}
    DEPENDS ${ARGN} ${PROJECT_SOURCE_DIR}/man/${program}.h2m ${PROJECT_SOURCE_DIR}/man/common.h2m
    COMMENT "Manual page of ${program}"
    VERBATIM)
  set(QUARVEL_MAN_PAGES ${QUARVEL_MAN_PAGES} ${output} PARENT_SCOPE)
endfunction()

if(WIN32)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR OR NOT QUARVEL_GROFF)
    message(WARNING "no emulator to run the .exe files, or no groff: the zip has no manual pages")
    return()
  endif()
  # help2man runs a program by its name: a script named as the program runs
  # the .exe under the emulator and drops the console's CR.
  foreach(program quarvel quarvel-random)
    string(JOIN " " emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
    file(CONFIGURE OUTPUT ${QUARVEL_MAN_DIR}/run/${program} CONTENT
      "#!/bin/sh\n${emulator} \"${PROJECT_BINARY_DIR}/${program}.exe\" \"$@\" | tr -d '\\r'\n" @ONLY)
    file(CHMOD ${QUARVEL_MAN_DIR}/run/${program} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    quarvel_man_page(${program} ${QUARVEL_MAN_DIR}/run/${program} ${program})
  endforeach()
else()
  quarvel_man_page(quarvel $<TARGET_FILE:quarvel> quarvel)
  quarvel_man_page(quarvel-random $<TARGET_FILE:quarvel-random> quarvel-random)
  quarvel_man_page(quarvel-plot ${PROJECT_SOURCE_DIR}/tools/quarvel-plot ${PROJECT_SOURCE_DIR}/tools/quarvel-plot)
endif()
add_custom_target(man_pages ALL DEPENDS ${QUARVEL_MAN_PAGES})
