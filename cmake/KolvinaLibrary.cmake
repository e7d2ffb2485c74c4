# The folders of the game itself: their targets (the libraries and the program) are what ships.
# Tests, benchmarks, fuzz targets and packaging's build tool are made elsewhere.
set(KOLVINA_PRODUCTION_FOLDERS engine persistence services board screens app)
# Of those, the folders whose targets also warn on conversions that may change a value or its sign:
# all of them. Given on the command line (-DKOLVINA_CONVERSION_FOLDERS="engine;board"), fewer.
if(NOT DEFINED KOLVINA_CONVERSION_FOLDERS)
  set(KOLVINA_CONVERSION_FOLDERS ${KOLVINA_PRODUCTION_FOLDERS})
endif()

# kolvina_conversion_warnings(TARGET): -Wconversion -Wsign-conversion on the target's own sources.
# Private, so a test or a benchmark including its headers is not held to them.
function(kolvina_conversion_warnings target)
  target_compile_options(${target} PRIVATE -Wconversion -Wsign-conversion)
endfunction()

# kolvina_warnings(TARGET): the warnings every target of ours is built with, and the conversion
# warnings too for a target made in a production folder listed in KOLVINA_CONVERSION_FOLDERS. What
# counts is the top folder it is made in: tests/engine/ is the tests', not the engine's.
function(kolvina_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "/.*" "" top "${folder}")
  if(top IN_LIST KOLVINA_PRODUCTION_FOLDERS AND top IN_LIST KOLVINA_CONVERSION_FOLDERS)
    kolvina_conversion_warnings(${target})
  endif()
  if(KOLVINA_TOOLCHAIN_WARNING_OPTIONS)
    target_compile_options(${target} PRIVATE ${KOLVINA_TOOLCHAIN_WARNING_OPTIONS})
  endif()
  if(KOLVINA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# kolvina_exports(TARGET [EXCLUDE regex...]): the target exports only the headers of the calling
# folder. Each one is linked into <build>/include/TARGET/<folder>/, so "board/Game.h" resolves for
# targets that link board and fails to compile anywhere else.
function(kolvina_exports target)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  set(inc "${PROJECT_BINARY_DIR}/include/${target}")
  file(REMOVE_RECURSE "${inc}")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
       "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER headers EXCLUDE REGEX "${ex}")
  endforeach()
  foreach(h IN LISTS headers)
    get_filename_component(dir "${inc}/${folder}/${h}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/${h}" "${inc}/${folder}/${h}" SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC "${inc}")
endfunction()

# kolvina_library(NAME [DEPS ...] [EXCLUDE regex...]): a static library from every .cpp under the
# calling folder (recursively), so adding a file needs no CMake edit. DEPS are what it uses.
function(kolvina_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  add_library(${name} STATIC ${srcs})
  kolvina_exports(${name} EXCLUDE ${ARG_EXCLUDE})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  kolvina_warnings(${name})
endfunction()
