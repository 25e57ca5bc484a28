# Two scripted headless games, each in a fresh user folder: the second must end with more health
# than the first (the state line's "health=N").
# -DEXE=... -DWORK=<scratch folder> -DARGS1="a;b" -DARGS2="c;d"
if(NOT DEFINED ENV{LP_NUM_THREADS})
  set(ENV{LP_NUM_THREADS} 0)
endif()
foreach(n 1 2)
  file(REMOVE_RECURSE ${WORK}/${n})
  file(MAKE_DIRECTORY ${WORK}/${n})
  execute_process(COMMAND ${EXE} --headless --user-dir ${WORK}/${n} ${ARGS${n}}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "game ${n}: exit ${rc}\n${out}\n${err}")
  endif()
  if(NOT "${out}" MATCHES "hero x=[-0-9.]+ y=[-0-9.]+ [^\n]* health=([0-9]+) ")
    message(FATAL_ERROR "game ${n}: no hero state line:\n${out}\n${err}")
  endif()
  set(health${n} ${CMAKE_MATCH_1})
endforeach()
if(NOT health2 GREATER health1)
  message(FATAL_ERROR "the second game ends with health ${health2}, not more than the first's ${health1}")
endif()
message(STATUS "health ${health1} without, ${health2} with")
