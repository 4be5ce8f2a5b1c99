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

# Unity builds of the code layers: at -O0 with sanitizers most of a layer's time goes into
# emitting the same inline functions from the headers once per file; batches of eight files emit
# them once per batch. Off by default: a new file whose file-local names clash with another's
# breaks the batch it lands in, and such a file goes into the list below. The listed files
# define file-local names that another file in their layer defines too, or (the key derivation)
# a function a fuzz target replaces, which a batch would drag in beside it.
option(KELVANA_UNITY "Compile the code layers in batches of files" OFF)
set(KELVANA_UNITY_SKIP
  app/sim/BoardPlayer.cpp
  content/gameplay/GameplayScene.cpp content/level/LevelPieces.cpp
  content/physicsshowcase/PhysicsShowcase.cpp content/tweendemo/TweenDemoContent.cpp
  engine/platform/crypto/KeyDerivation.cpp engine/core/Templates.cpp engine/nav/NavMeshAgent.cpp engine/nav/NavMeshSurface.cpp
  engine/render/Mesh.cpp engine/render/ParticleSystem.cpp engine/render/Texture.cpp
  content/track/IdleFighterTemplate.cpp game/level/Level.cpp game/runner/ChildController.cpp
  game/screens/HomeUI.cpp game/shell/SceneShield.cpp)

function(kelvana_unity target)
  if(NOT KELVANA_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  foreach(src ${KELVANA_UNITY_SKIP})
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${src} TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
