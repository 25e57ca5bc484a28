# Runs one scripted headless game in a fresh user folder and checks its output.
# -DEXE=... -DARGS="a;b;c" -DEXPECT=<regex> -DWORK=<scratch folder> [-DRC=<expected exit code>, default 0]
# [-DDATA=<data folder> -DBREAK=<file under it>]: runs on a copy of the data with that file made unreadable JSON.
# [-DLOG=<regex>]: the run's log file (debug lines only with --verbose or --dev) must match it too.
# [-DREJECT=<regex>]: the output must not match it.
# [-DSAVE_FROM=<file>]: the run starts from a copy of that save.
# [-DWINDOWED=1]: the run opens its window (the suite runs under Xvfb) instead of running headless.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
if(DEFINED SAVE_FROM AND NOT SAVE_FROM STREQUAL "")
  file(MAKE_DIRECTORY ${WORK}/DefaultUser)
  file(COPY_FILE ${SAVE_FROM} ${WORK}/DefaultUser/kelvo.sav)
endif()
if(DEFINED BREAK AND NOT BREAK STREQUAL "")
  file(COPY ${DATA}/ DESTINATION ${WORK}/data)
  file(WRITE ${WORK}/data/${BREAK} "{ \"version\": 1, \"itemRatings\": [ broken")
  list(APPEND ARGS --data ${WORK}/data)
endif()
# Mesa's software renderer (Xvfb's) draws a run's pictures on the calling thread: with its worker per
# core, the leak check at exit had some thirty threads to stop, and on a loaded machine its tracer once
# failed among Mesa's exiting ones. The game's own memory is checked the same either way.
if(NOT DEFINED ENV{LP_NUM_THREADS})
  set(ENV{LP_NUM_THREADS} 0)
endif()
set(mode --headless)
if(WINDOWED)
  set(mode "")
endif()
execute_process(COMMAND ${EXE} ${mode} --user-dir ${WORK} ${ARGS}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT DEFINED RC)
  set(RC 0)
endif()
if(NOT rc EQUAL RC)
  message(FATAL_ERROR "exit ${rc}, expected ${RC}\n${out}\n${err}")
endif()
if(NOT "${out}${err}" MATCHES "${EXPECT}")
  message(FATAL_ERROR "output does not match '${EXPECT}':\n${out}\n${err}")
endif()
if(DEFINED REJECT AND NOT REJECT STREQUAL "" AND "${out}${err}" MATCHES "${REJECT}")
  message(FATAL_ERROR "output matches '${REJECT}':\n${out}\n${err}")
endif()
if(DEFINED LOG AND NOT LOG STREQUAL "")
  file(READ ${WORK}/burrowmere.log log)
  if(NOT "${log}" MATCHES "${LOG}")
    message(FATAL_ERROR "log does not match '${LOG}':\n${log}")
  endif()
endif()
