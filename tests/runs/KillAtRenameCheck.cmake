# A run killed at the rename of one of its saves (strace stops it at the system call) loses nothing:
# the next boot finds the whole temporary file, finishes the rename, and has the totals of the run
# that finished, those an unkilled run of the same script saves.
# -DEXE=... -DWORK=<scratch folder> -DSAVE=<save to start from> -DINPUT=<input script> -DFRAMES=<n>
# -DWHEN=<which rename is killed>
find_program(STRACE strace)
if(NOT STRACE)
  message("SKIP: strace is not installed; the kill at a rename is not checked")
  return()
endif()
execute_process(COMMAND ${STRACE} -f -qq -o /dev/null true RESULT_VARIABLE traced OUTPUT_QUIET ERROR_QUIET)
if(NOT traced EQUAL 0)
  message("SKIP: strace cannot trace here (ptrace refused); the kill at a rename is not checked")
  return()
endif()
if(NOT DEFINED ENV{LP_NUM_THREADS})
  set(ENV{LP_NUM_THREADS} 0)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/SavedValue.cmake)
# The save has seen the intro (the script starts at once in the hub).
# The save holds a finished run: the campfire's prompter would stop the scripted walk to the well.
set(run_args --headless --seed 7 --dev --save-int "has seen intro cutscene=1" --save-int "PROMPTED_CAMPFIRE=1" --input ${INPUT} --frames ${FRAMES})

function(bm_totals folder out_var)
  file(READ ${folder}/DefaultUser/kelvo.sav content HEX)
  bm_saved_value("slot 1 total runs" runs)
  bm_saved_value("slot 1 total gold" gold)
  set(${out_var} "runs ${runs} gold ${gold}" PARENT_SCOPE)
endfunction()

foreach(folder reference killed)
  file(REMOVE_RECURSE ${WORK}/${folder})
  file(MAKE_DIRECTORY ${WORK}/${folder}/DefaultUser)
  file(COPY_FILE ${SAVE} ${WORK}/${folder}/DefaultUser/kelvo.sav)
endforeach()
bm_totals(${WORK}/reference before)

execute_process(COMMAND ${EXE} ${run_args} --user-dir ${WORK}/reference
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the reference run exited ${rc}\n${out}\n${err}")
endif()
bm_totals(${WORK}/reference finished)
if(finished STREQUAL before)
  message(FATAL_ERROR "the reference run saved no finished run: ${finished}")
endif()

execute_process(COMMAND ${STRACE} -f -qq -o /dev/null -e trace=rename,renameat,renameat2
                        -e inject=rename,renameat,renameat2:signal=KILL:when=${WHEN}
                        ${EXE} ${run_args} --user-dir ${WORK}/killed
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(rc EQUAL 0)
  message(FATAL_ERROR "the run was not killed at rename ${WHEN}\n${out}\n${err}")
endif()
if(NOT EXISTS ${WORK}/killed/DefaultUser/kelvo.sav.tmp)
  message(FATAL_ERROR "the killed run left no temporary file (rc ${rc})")
endif()

execute_process(COMMAND ${EXE} --headless --frames 60 --user-dir ${WORK}/killed
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the boot after the kill exited ${rc}\n${out}\n${err}")
endif()
if(NOT "${err}" MATCHES "kelvo.sav.tmp' is a complete save that stopped before its rename; it becomes the save file")
  message(FATAL_ERROR "the boot did not take the temporary file:\n${err}")
endif()
if(EXISTS ${WORK}/killed/DefaultUser/kelvo.sav.tmp OR EXISTS ${WORK}/killed/DefaultUser/kelvo.sav.tmp.bad)
  message(FATAL_ERROR "the temporary file is still there or was set aside")
endif()
bm_totals(${WORK}/killed after)
if(NOT after STREQUAL finished)
  message(FATAL_ERROR "after the kill and a boot the save holds ${after}, the finished run ${finished} (before it: ${before})")
endif()
message("kill at rename ${WHEN}: ${before} before, ${after} after the boot, as the finished run")
