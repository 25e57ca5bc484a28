# One scripted headless game played twice, each in a fresh user folder: both end with the same
# state line, and it matches EXPECT.
# -DEXE=... -DWORK=<scratch folder> -DARGS="a;b" -DEXPECT=<regex>
foreach(n 1 2)
  file(REMOVE_RECURSE ${WORK}/${n})
  file(MAKE_DIRECTORY ${WORK}/${n})
  execute_process(COMMAND ${EXE} --headless --user-dir ${WORK}/${n} ${ARGS}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "game ${n}: exit ${rc}\n${out}\n${err}")
  endif()
  string(REGEX MATCH "hero x=[^\n]*" line${n} "${out}${err}")
  if(NOT line${n} MATCHES "${EXPECT}")
    message(FATAL_ERROR "game ${n}: state line does not match '${EXPECT}':\n${out}\n${err}")
  endif()
endforeach()
if(NOT line1 STREQUAL line2)
  message(FATAL_ERROR "the two games differ:\n${line1}\n${line2}")
endif()
