# Boots headless on a damaged save file and checks that it is kept aside, byte for byte, before any
# write, with one error line.
# -DEXE=... -DWORK=<scratch folder> -DSAVE=<the damaged file> -DEXPECT=<regex of the output> -DFRAMES=<n>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/DefaultUser)
file(COPY_FILE ${SAVE} ${WORK}/DefaultUser/kelvo.sav)
execute_process(COMMAND ${EXE} --headless --user-dir ${WORK} --frames ${FRAMES}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit ${rc}\n${out}\n${err}")
endif()
if(NOT "${out}${err}" MATCHES "${EXPECT}")
  message(FATAL_ERROR "output does not match '${EXPECT}':\n${out}\n${err}")
endif()
set(copy ${WORK}/DefaultUser/kelvo.sav.bad)
if(NOT EXISTS ${copy})
  message(FATAL_ERROR "no copy kept at ${copy}\n${out}\n${err}")
endif()
file(SHA256 ${SAVE} want)
file(SHA256 ${copy} got)
if(NOT want STREQUAL got)
  message(FATAL_ERROR "the copy at ${copy} differs from the damaged file")
endif()
