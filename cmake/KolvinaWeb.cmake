# The browser build (emscripten): the libraries come from the cache that scripts/build-web-deps
# fills (KOLVINA_WEB_PREFIX), under the same target names the desktop build finds on the system.
set(KOLVINA_WEB_PREFIX "" CACHE PATH "The browser build's libraries (scripts/build-web-deps)")
if(NOT EXISTS "${KOLVINA_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "KOLVINA_WEB_PREFIX (${KOLVINA_WEB_PREFIX}) has no libraries: run scripts/build-web")
endif()
# The toolchain searches only its own sysroot; the prefix is a root of its own.
list(APPEND CMAKE_FIND_ROOT_PATH "${KOLVINA_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${KOLVINA_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(KOLVINA_WEB_DIR "${PROJECT_SOURCE_DIR}/web")

# Exceptions are the engine's (nlohmann-json, a thread that cannot be had): WebAssembly's own.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# The toolchain's libc++ lacks <coroutine> and the string and array orderings: web/compat has them.
include_directories(BEFORE SYSTEM "${KOLVINA_WEB_DIR}/compat")
add_compile_options("SHELL:-include ${KOLVINA_WEB_DIR}/compat/Orderings.h")
# The toolchain's clang warns where the desktop's g++ does not: on the experimental coroutines it
# is told to use, on captures g++ needs, and on the frame pacing the page leaves out.
# (kolvina_warnings adds these after its own)
set(KOLVINA_TOOLCHAIN_WARNING_OPTIONS -Wno-deprecated-experimental-coroutine -Wno-unused-lambda-capture
    -Wno-unused-const-variable)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${KOLVINA_WEB_PREFIX}/include")
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE "${KOLVINA_WEB_PREFIX}/include")
target_link_libraries(SQLite::SQLite3 INTERFACE "${KOLVINA_WEB_PREFIX}/lib/libsqlite3.a")
# libmd's MD5, built from its Debian source.
add_library(PkgConfig::LIBMD INTERFACE IMPORTED)
target_include_directories(PkgConfig::LIBMD SYSTEM INTERFACE "${KOLVINA_WEB_PREFIX}/include")
target_link_libraries(PkgConfig::LIBMD INTERFACE "${KOLVINA_WEB_PREFIX}/lib/libmd.a")
# No threads in the page: the engine does the work on the one it has.
add_library(Threads::Threads INTERFACE IMPORTED)

# kolvina_web_program(TARGET): the program as kolvina.html, its .js, .wasm and the resources'
# .data (with the Latin fonts where the font lookup finds them on Debian; the CJK font is a package
# of its own, made by scripts/build-web).
function(kolvina_web_program target)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_sources(${target} PRIVATE "${KOLVINA_WEB_DIR}/WebPage.cpp" "${KOLVINA_WEB_DIR}/WebBridgePlatform.cpp")
  set(lib "${KOLVINA_WEB_DIR}/library_kolvina.js")
  set(shell "${KOLVINA_WEB_DIR}/shell.html")
  target_link_options(${target} PRIVATE
    "SHELL:--shell-file ${shell}"
    "SHELL:--js-library ${lib}"
    # Debian's emcc breaks on minifying the page.
    -sMINIFY_HTML=0
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sFORCE_FILESYSTEM=1
    -sEXIT_RUNTIME=0
    -sMAX_WEBGL_VERSION=2
    -lidbfs.js
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/resources@/kolvina/resources"
    "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${shell}" "${lib}")
endfunction()
