# A scripted run (RunCheck.cmake's arguments) whose save must not hold a key.
# -DSAVE_LACKS_KEY=<key>
include(${CMAKE_CURRENT_LIST_DIR}/RunCheck.cmake)
set(save ${WORK}/DefaultUser/kelvo.sav)
if(NOT EXISTS ${save})
  message(FATAL_ERROR "no save file at ${save}")
endif()
string(HEX "${SAVE_LACKS_KEY}" lacks_hex)
file(READ ${save} content HEX)
if(content MATCHES "${lacks_hex}")
  message(FATAL_ERROR "the save file holds '${SAVE_LACKS_KEY}'")
endif()
