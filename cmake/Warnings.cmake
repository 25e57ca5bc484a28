# Compiler warnings: the game's builds compile without one. BM_WERROR makes any new one an error;
# tools/test.sh (what CI runs) turns it on for both builds. Off by default, so that another compiler's
# new warnings do not stop a player's build.
option(BM_WERROR "Treat compiler warnings as errors" OFF)

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12's optimiser follows the standard library's inlined string joins (`"text" + std::to_string(n)`)
    # down paths that cannot run and reports copies out of bounds there (GCC bugs 105329, 105651): none
    # of these reports is about our code.
    add_compile_options(-Wno-array-bounds -Wno-restrict -Wno-stringop-overflow)
  endif()
endif()
if(BM_WERROR)
  add_compile_options(-Werror)
endif()
