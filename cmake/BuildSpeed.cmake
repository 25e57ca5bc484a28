# Build speed: a faster linker when there is one, and one precompiled header for the game folders.

# lld links the test programs and the game several times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld BM_HAVE_LLD)
if(BM_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Every game folder's sources start with most of the standard library and the engine's core (about
# 85,000 lines before a line of their own); compiled once here with the flags they all share, and
# reused by each folder's library and the game (bm_use_game_pch). Engine headers only: a folder must
# still include what it uses of the game's own folders, in their order. With ccache, -fpch-preprocess
# and the sloppiness pch_defines,time_macros (tools/env.sh) keep the hits.
add_library(bm_game_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/GamePch.cpp)
target_link_libraries(bm_game_pch PRIVATE engine)
target_precompile_headers(bm_game_pch PRIVATE
  <algorithm> <array> <cmath> <cstdint> <cstdlib> <cstring> <filesystem> <functional> <map> <memory>
  <optional> <set> <sstream> <string> <string_view> <unordered_map> <unordered_set> <utility> <vector>
  [["engine/core/Math.hpp"]] [["engine/core/Log.hpp"]] [["engine/core/Object.hpp"]] [["engine/core/World.hpp"]]
  [["engine/core/Templates.hpp"]] [["engine/core/Random.hpp"]] [["engine/core/Routine.hpp"]]
  [["engine/core/Event.hpp"]] [["engine/core/Files.hpp"]] [["engine/core/Value.hpp"]]
  [["engine/render/SpriteRenderer.hpp"]] [["engine/physics/Rigidbody.hpp"]] [["engine/physics/BoxCollider.hpp"]]
  [["engine/assets/SpriteLibrary.hpp"]] [["engine/ui/RectTransform.hpp"]] [["engine/ui/UiImage.hpp"]]
  [["engine/ui/TextLabel.hpp"]])
if(CCACHE_PROGRAM)
  target_compile_options(bm_game_pch PRIVATE -fpch-preprocess)
endif()

# A target compiled with the game folders' flags (it links `engine` and nothing adds its own) takes
# the shared header.
function(bm_use_game_pch target)
  target_precompile_headers(${target} REUSE_FROM bm_game_pch)
  if(CCACHE_PROGRAM)
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
endfunction()
