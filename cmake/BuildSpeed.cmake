# Build speed: the sanitized test build has to fit CI's time on a two-core machine.

# GCC collects its own garbage every few dozen megabytes by default; a test file's instantiations
# take up to a gigabyte, and collecting less often saves near a tenth of the compile time.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(--param=ggc-min-expand=100 --param=ggc-min-heapsize=524288)
endif()

# The sanitized test program links at half a gigabyte: lld takes a quarter of the default
# linker's time, gold half. Emscripten and the web build keep their own.
if(NOT EMSCRIPTEN AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  find_program(KELVANA_LLD NAMES ld.lld)
  if(KELVANA_LLD)
    add_link_options(-fuse-ld=lld)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_link_options(-fuse-ld=gold)
  endif()
endif()

# The test files spend a third of their compile time parsing the test framework and the engine
# headers that nearly all of them include; the test program parses them once. (The code layers
# gain nothing measurable from this: their time is in code generation.)
function(kelvana_precompile_test_headers target)
  if(KELVANA_PCH)
    target_precompile_headers(${target} PRIVATE
      <algorithm> <cmath> <cstdint> <functional> <memory> <string> <vector>
      <gtest/gtest.h> <nlohmann/json.hpp>
      [["engine/core/GameObject.h"]] [["engine/core/Component.h"]] [["engine/core/Log.h"]]
      [["engine/core/Templates.h"]] [["engine/runtime/Runtime.h"]] [["engine/math/Math.h"]]
      [["engine/physics/Collider.h"]] [["engine/ui/Graphic.h"]] [["engine/tween/Tweens.h"]]
      [["engine/render/MeshRenderer.h"]] [["game/level/Gameplay.h"]])
  endif()
endfunction()
