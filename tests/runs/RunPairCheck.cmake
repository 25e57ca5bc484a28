# Two scripted headless games, one after the other, in the same user folder: the second starts
# from what the first saved. Each checks its own output.
# -DEXE=... -DWORK=<scratch folder> -DARGS1="a;b" -DEXPECT1=<regex> -DARGS2="c;d" -DEXPECT2=<regex>
# [-DREJECT2=<regex>]: the second game's output must not match it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(n 1 2)
  execute_process(COMMAND ${EXE} --headless --user-dir ${WORK} ${ARGS${n}}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "game ${n}: exit ${rc}\n${out}\n${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${EXPECT${n}}")
    message(FATAL_ERROR "game ${n}: output does not match '${EXPECT${n}}':\n${out}\n${err}")
  endif()
endforeach()
if(DEFINED REJECT2 AND NOT REJECT2 STREQUAL "" AND "${out}${err}" MATCHES "${REJECT2}")
  message(FATAL_ERROR "game 2: output matches '${REJECT2}':\n${out}\n${err}")
endif()
