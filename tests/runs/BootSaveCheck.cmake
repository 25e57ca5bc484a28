# Boots headless in a fresh user folder and checks that the save file holds a key.
# -DEXE=... -DWORK=<scratch folder> -DKEY=<text the save must contain> -DFRAMES=<n>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${EXE} --headless --user-dir ${WORK} --frames ${FRAMES}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit ${rc}\n${out}\n${err}")
endif()
set(save ${WORK}/DefaultUser/kelvo.sav)
if(NOT EXISTS ${save})
  message(FATAL_ERROR "no save file at ${save}\n${out}\n${err}")
endif()
file(STRINGS ${save} lines REGEX "${KEY}")
if(NOT lines)
  message(FATAL_ERROR "the save file holds no '${KEY}'")
endif()
