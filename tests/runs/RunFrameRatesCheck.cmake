# One headless game played at several simulated frame rates, each in a fresh user folder: every
# rate ends with the same state line (what a run does must not depend on how often it is drawn).
# -DEXE=... -DWORK=<scratch folder> -DARGS="a;b" -DRATES="30;60;144"
set(first "")
foreach(rate ${RATES})
  file(REMOVE_RECURSE ${WORK}/${rate})
  file(MAKE_DIRECTORY ${WORK}/${rate})
  execute_process(COMMAND ${EXE} --headless --user-dir ${WORK}/${rate} ${ARGS} --frame-rate ${rate}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "at ${rate} frames a second: exit ${rc}\n${out}\n${err}")
  endif()
  string(REGEX MATCH "hero x=[^\n]*" line "${out}${err}")
  if(line STREQUAL "")
    message(FATAL_ERROR "at ${rate} frames a second: no state line\n${out}\n${err}")
  endif()
  if(first STREQUAL "")
    set(first "${line}")
    set(first_rate ${rate})
  elseif(NOT line STREQUAL first)
    message(FATAL_ERROR "${first_rate} and ${rate} frames a second end differently:\n${first}\n${line}")
  endif()
endforeach()
