# The browser build (Emscripten; tools/web/build.sh runs it). The libraries
# come from NEON_WEB_PREFIX, built for wasm by tools/web/build-deps.sh, under
# the same target names the native build gets from pkg-config and
# find_package, so every layer links them as it does natively. Emscripten
# supplies WebGL 2 (for the GL renderer's OpenGL ES 3.0 path), OpenAL on Web
# Audio and the browser's file systems. Tests, benchmarks and tools are
# native only: they need GoogleTest, Xvfb and a GL driver.
set(NEON_WEB_PREFIX "" CACHE PATH "Libraries built for wasm (the last line tools/web/build-deps.sh prints)")
if(NOT EXISTS "${NEON_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "NEON_WEB_PREFIX (${NEON_WEB_PREFIX}) holds no finished build of the web libraries: "
                      "run tools/web/build-deps.sh and pass the folder it prints")
endif()
set(NEON_BUILD_TESTS OFF)
set(NEON_BUILD_BENCH OFF)
set(NEON_WEB_FONT /usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf)

# The header-only libraries (nlohmann-json, glm, stb) are copied in there too.
include_directories(SYSTEM ${NEON_WEB_PREFIX}/include)
add_compile_definitions(NEON_GLES)
# libc++ 13 has only <experimental/coroutine> (engine/core/coro.h), which
# clang 14 flags as going away in LLVM 15; this toolchain is 14.
list(APPEND NEON_WARNINGS -Wno-deprecated-experimental-coroutine)
# A routine that awaits another hands over to it by a tail call (symmetric
# transfer), which wasm has only with the tail-call feature: Chrome 112,
# Firefox 121, Safari 18.2 and later.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)

# Debian's Emscripten runs its JavaScript tools on Debian's node modules.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

function(neon_web_library name)
  cmake_parse_arguments(W "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  if(W_INCLUDES)
    target_include_directories(${name} SYSTEM INTERFACE ${W_INCLUDES})
  endif()
  if(W_LIBS)
    target_link_libraries(${name} INTERFACE ${W_LIBS})
  endif()
  if(W_OPTIONS)
    target_link_options(${name} INTERFACE ${W_OPTIONS})
  endif()
endfunction()

set(lib ${NEON_WEB_PREFIX}/lib)
neon_web_library(PkgConfig::BULLET INCLUDES ${NEON_WEB_PREFIX}/include/bullet
  LIBS ${lib}/libBulletDynamics.a ${lib}/libBulletCollision.a ${lib}/libLinearMath.a)
neon_web_library(PkgConfig::SQLITE LIBS ${lib}/libsqlite3.a)
neon_web_library(PkgConfig::SDL2 INCLUDES ${NEON_WEB_PREFIX}/include/SDL2 LIBS ${lib}/libSDL2.a)
neon_web_library(PkgConfig::OPENAL OPTIONS -lopenal)
neon_web_library(OpenGL::GL OPTIONS -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sFULL_ES3=1)
neon_web_library(nlohmann_json::nlohmann_json)
neon_web_library(glm::glm)

# neon_web_page(TARGET): links TARGET as the page in ${CMAKE_BINARY_DIR}/site
# (index.html from web/index.html, index.js, index.wasm, index.data with the
# assets), beside the web app's manifest, icons and service worker. The
# service worker's cache is named after a hash of the files it serves, and
# one commit always builds the same bytes, so a rebuild does not make
# returning players download the game again.
function(neon_web_page target)
  set(web ${PROJECT_SOURCE_DIR}/web)
  set(site ${CMAKE_BINARY_DIR}/site)
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
  list(SORT assets)
  set(page_sources ${web}/index.html ${web}/pre.js ${web}/library_neonroad.js)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${site}
    LINK_DEPENDS "${page_sources};${assets};${NEON_WEB_FONT}")
  target_link_options(${target} PRIVATE
    "SHELL:--shell-file ${web}/index.html" "SHELL:--pre-js ${web}/pre.js"
    "SHELL:--js-library ${web}/library_neonroad.js"
    -sMINIFY_HTML=0 -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -lidbfs.js
    -sEXPORTED_FUNCTIONS=_main,_neonPageHidden,_neonPageShown,_neonState
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString
    "SHELL:--preload-file ${NEON_WEB_FONT}@/assets/fonts/LeagueSpartan-Bold.otf")
  # One file at a time, in sorted order: given the folder, the packager packs
  # in the order the file system lists it, and two checkouts of one commit
  # would get different data packages.
  foreach(asset IN LISTS assets)
    file(RELATIVE_PATH inside ${PROJECT_SOURCE_DIR}/assets ${asset})
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${asset}@/assets/${inside}")
  endforeach()

  find_program(NEON_NODE node REQUIRED)
  set(icons ${site}/icons/icon-192.png ${site}/icons/icon-512.png ${site}/icons/icon-maskable-512.png)
  add_custom_command(OUTPUT ${icons}
    COMMAND ${NEON_NODE} ${PROJECT_SOURCE_DIR}/tools/web/draw-icons.mjs ${site}/icons
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/web/draw-icons.mjs COMMENT "Drawing the web app's icons" VERBATIM)
  add_custom_command(OUTPUT ${site}/manifest.webmanifest
    COMMAND ${CMAKE_COMMAND} -E copy ${web}/manifest.webmanifest ${site}/manifest.webmanifest
    DEPENDS ${web}/manifest.webmanifest VERBATIM)
  # The remote configuration the game fetches at each start, served beside it.
  add_custom_command(OUTPUT ${site}/remote-config.json
    COMMAND ${CMAKE_COMMAND} -E copy ${web}/remote-config.json ${site}/remote-config.json
    DEPENDS ${web}/remote-config.json VERBATIM)
  # The local ad layer's settings, which the page reads before the start.
  add_custom_command(OUTPUT ${site}/ads.json
    COMMAND ${CMAKE_COMMAND} -E copy ${web}/ads.json ${site}/ads.json
    DEPENDS ${web}/ads.json VERBATIM)
  add_custom_target(${target}_web_files
    DEPENDS ${icons} ${site}/manifest.webmanifest ${site}/remote-config.json ${site}/ads.json)
  add_dependencies(${target} ${target}_web_files)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DTEMPLATE=${web}/sw.js.in -P ${PROJECT_SOURCE_DIR}/cmake/NeonWebVersion.cmake
    # Each text, code and data file beside itself as .br and .gz, for hosts
    # that serve stored copies.
    COMMAND ${NEON_NODE} ${PROJECT_SOURCE_DIR}/tools/web/precompress.mjs ${site}
    VERBATIM)
endfunction()
