# The browser build (emcmake / em++). The same layers as the desktop build, with the web forms of
# what the desktop takes from libraries WebAssembly does not have: the crypto library (our own key
# derivation and Base64, the browser's random source), SDL (emscripten's HTML5 API), desktop GL
# (WebGL 2) and the EGL offscreen context. Debian's header-only libraries are used as they are.
#
# Targets: kelvana_web (the whole game, kelvana.js + kelvana.wasm beside web/kelvana.html) and
# playable_web (level 1 as an ad, one .js with everything inlined, wrapped into playable.html).

option(KELVANA_WEB_TEST_HOOKS "Expose the test hooks the browser tests read the game through" OFF)

# Only the named Debian headers, not all of /usr/include (its C library is not emscripten's).
set(host_inc ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${host_inc})
foreach(dir nlohmann glm stb CLI)
  if(NOT EXISTS ${host_inc}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${host_inc}/${dir} SYMBOLIC)
  endif()
endforeach()

# Desktop-only sources and their web replacements (engine/**/web/, app/web/).
set(native_only
  "^engine/audio/SdlMixerBackend\\.cpp$"
  "^engine/render/OffscreenContext\\.cpp$"
  "^engine/platform/crypto/(Base64|KeyDerivation|SecureRandom|SecureWipe)\\.cpp$")

function(kelvana_web_layer name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  foreach(pattern ${native_only})
    list(FILTER srcs EXCLUDE REGEX "${pattern}")
  endforeach()
  list(TRANSFORM srcs PREPEND ${CMAKE_SOURCE_DIR}/)
  add_library(${name} STATIC ${srcs})
  target_compile_options(${name} PRIVATE ${KELVANA_WARNINGS})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_include_directories(${name} SYSTEM PUBLIC ${host_inc} ${host_inc}/stb)
endfunction()

kelvana_web_layer(engine engine)
# Assets are packed into the virtual file system at this path.
target_compile_definitions(engine PUBLIC KELVANA_ASSETS_DIR="/assets")
kelvana_web_layer(game game)
target_link_libraries(game PUBLIC engine)
kelvana_web_layer(content content)
target_link_libraries(content PUBLIC game engine)

file(GLOB web_host_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/*.cpp)
set(web_app_srcs ${CMAKE_SOURCE_DIR}/app/Session.cpp ${web_host_srcs})

# Fonts: a subset of the desktop's DejaVu faces (made by the build with fontTools from Debian), at the paths
# the glyph atlas reads them from.
set(font_dir ${CMAKE_BINARY_DIR}/fonts)
set(font_unicodes "U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+20AC,U+2190-2199,U+2122,U+2212,U+25A0-25FF,U+2605-2606,U+2713-2717")
set(fonts)
foreach(face DejaVuSans DejaVuSans-Bold)
  add_custom_command(OUTPUT ${font_dir}/${face}.ttf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${font_dir}
    COMMAND /usr/bin/python3 -m fontTools.subset /usr/share/fonts/truetype/dejavu/${face}.ttf --unicodes=${font_unicodes}
      --layout-features= --no-hinting --desubroutinize --output-file=${font_dir}/${face}.ttf
    DEPENDS /usr/share/fonts/truetype/dejavu/${face}.ttf VERBATIM)
  list(APPEND fonts ${font_dir}/${face}.ttf)
endforeach()
add_custom_target(web_fonts DEPENDS ${fonts})

set(web_link_flags
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2
  -sMODULARIZE=1 -sEXPORT_NAME=KelvanaModule -sEXPORTED_RUNTIME_METHODS=[ccall,FS]
  -sEXPORTED_FUNCTIONS=[_main] -lidbfs.js -lopenal
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--embed-file ${font_dir}/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--embed-file ${font_dir}/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")

function(kelvana_web_program name)
  add_executable(${name} ${web_app_srcs})
  target_compile_options(${name} PRIVATE ${KELVANA_WARNINGS})
  target_link_libraries(${name} PRIVATE content game engine)
  add_dependencies(${name} web_fonts)
  target_link_options(${name} PRIVATE ${web_link_flags} ${ARGN})
  if(KELVANA_WEB_TEST_HOOKS)
    target_compile_definitions(${name} PRIVATE KELVANA_WEB_TEST_HOOKS=1)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

kelvana_web_program(kelvana_web)
set_target_properties(kelvana_web PROPERTIES OUTPUT_NAME kelvana)
kelvana_web_program(playable_web -sSINGLE_FILE=1)
target_compile_definitions(playable_web PRIVATE KELVANA_PLAYABLE=1)
set_target_properties(playable_web PROPERTIES OUTPUT_NAME playable)

# The pages: written by hand, since the compiler's own HTML output does not survive its minifier.
add_custom_command(TARGET kelvana_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/kelvana.html ${CMAKE_BINARY_DIR}/kelvana.html)
add_custom_command(TARGET playable_web POST_BUILD
  COMMAND node ${CMAKE_SOURCE_DIR}/web/make-playable.js ${CMAKE_SOURCE_DIR}/web/playable.html
    ${CMAKE_BINARY_DIR}/playable.js ${CMAKE_BINARY_DIR}/playable.html "${KELVANA_STORE_ADDRESS}")
