# Checks that the libraries include each other one way only, by reading the #include "..." lines
# of their folders.
#
#   cmake -P tools/check_layers.cmake [-DROOT=<source dir>] [-DGRAPH_ONLY=ON]
#
# ROOT defaults to the folder above this script. Prints, on stdout:
#   1. the include graph of the layers, one line per layer ("board -> engine persistence services"),
#   2. the cycles in that graph, or "no cycle",
#   3. every wrong-way include as "file:line: <layer> includes <header> (<its layer>), which is ...",
#      and how many there are.
# Fails when there is a wrong-way include or a cycle, unless GRAPH_ONLY is ON.
#
# Layers, lowest first. Each may include itself and the layers in its row of the table below.
#   engine/base   plain helpers with no scene: log, maths, random numbers, clock, file replace
#   engine/store  the preference store (its interface and the SQLite one)
#   engine/core   the scene core: nodes, components, the tree, the runtime, routines, tweens
#   engine/ui     the built-in widgets, focus and the scroll view, over the core
#   engine/sdl    the SDL platform code; only engine/sdl and app may include it
#   board/model   the board's model and rules, plain C++: the save reads it, so it sits below
#   persistence, services (with services/ads/), board (with board/views/), screens, app
# A header's layer comes from its path ("engine/sdl/X.h" -> engine/sdl, "services/ads/X.h" ->
# services). Includes whose first folder is not a layer ("AllocCounter.h", "../x.h") are ignored.
# Only lines that start with '#' count, so "// #include" is skipped; an #include inside a
# /* block comment */ or an #if 0 would still be read.
# SOURCES_ALLOWED_<layer> names layers that only its .cpp files may include besides: the tree
# makes and hit-tests the built-in widgets, but no core header names one.
cmake_minimum_required(VERSION 3.20)

set(LAYERS engine engine/base engine/store engine/core engine/ui engine/sdl board/model persistence services board screens
    app)
set(ENGINE engine/base engine/store engine/core engine/ui)
# "engine" is what lies directly in engine/: nothing does, and nothing may include it.
set(ALLOWED_engine)
set(ALLOWED_engine/base)
set(ALLOWED_engine/store engine/base)
set(ALLOWED_engine/core engine/base engine/store)
set(SOURCES_ALLOWED_engine/core engine/ui)
set(ALLOWED_engine/ui engine/base engine/core)
set(ALLOWED_engine/sdl ${ENGINE})
set(ALLOWED_board/model)
set(ALLOWED_persistence ${ENGINE} board/model)
set(ALLOWED_services ${ENGINE} board/model persistence)
set(ALLOWED_board ${ENGINE} board/model persistence services)
set(ALLOWED_screens ${ENGINE} board/model persistence services board)
set(ALLOWED_app ${ENGINE} engine/sdl board/model persistence services board screens)
set(SOURCE_EXTENSIONS h cpp)

# cmake reads -D only before -P; one given after the script would be dropped without a word.
set(after_script FALSE)
math(EXPR last_arg "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last_arg})
  if(after_script AND CMAKE_ARGV${i} MATCHES "^-D")
    message(FATAL_ERROR "check_layers: '${CMAKE_ARGV${i}}' comes after -P and is ignored by cmake; "
                        "put it before: cmake ${CMAKE_ARGV${i}} -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  if(CMAKE_ARGV${i} STREQUAL "-P")
    set(after_script TRUE)
  endif()
endforeach()

if(NOT DEFINED ROOT OR ROOT STREQUAL "")
  set(ROOT "${CMAKE_CURRENT_LIST_DIR}/..")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
if(NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "check_layers: ROOT '${ROOT}' is not a folder")
endif()

# layer_of(<path relative to ROOT> <out var>): the layer a file or an include path belongs to (the
# longest layer its folders start with: engine/sdl/X.h is engine/sdl, engine/ads/X.h is engine), or ""
# when its first folder is not a layer.
function(layer_of path out)
  set(best "")
  string(LENGTH "" best_length)
  foreach(layer IN LISTS LAYERS)
    string(LENGTH "${layer}/" length)
    string(SUBSTRING "${path}" 0 ${length} start)
    if(start STREQUAL "${layer}/" AND length GREATER best_length)
      set(best "${layer}")
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The top folders to read: every layer's first path component, once.
set(top_folders)
foreach(layer IN LISTS LAYERS)
  string(REGEX REPLACE "/.*" "" top "${layer}")
  list(APPEND top_folders "${top}")
endforeach()
list(REMOVE_DUPLICATES top_folders)

set(globs)
foreach(top IN LISTS top_folders)
  foreach(ext IN LISTS SOURCE_EXTENSIONS)
    list(APPEND globs "${ROOT}/${top}/*.${ext}")
  endforeach()
endforeach()
file(GLOB_RECURSE files RELATIVE "${ROOT}" ${globs})
list(SORT files)
list(LENGTH files file_count)
if(file_count EQUAL 0)
  message(FATAL_ERROR "check_layers: no .h or .cpp files under the layer folders of '${ROOT}'")
endif()

# Edges of the include graph: EDGES_<layer> lists the other layers <layer> includes.
foreach(layer IN LISTS LAYERS)
  set(EDGES_${layer})
  set(SOURCE_EDGES_${layer})
  set(FILES_${layer} 0)
endforeach()

set(include_regex "\n[ \t]*#[ \t]*include[ \t]*\"([^\"\n]+)\"")
set(wrong)
set(wrong_count 0)
set(include_count 0)
foreach(file IN LISTS files)
  layer_of("${file}" from)
  if(from STREQUAL "")
    continue()
  endif()
  math(EXPR FILES_${from} "${FILES_${from}} + 1")
  file(READ "${ROOT}/${file}" text)
  # A leading newline lets the first line match like the others. <line> is the number of the line
  # <rest> starts on; the added newline starts line 0.
  set(rest "\n${text}")
  set(line 0)
  while(TRUE)
    string(REGEX MATCH "${include_regex}" found "${rest}")
    if(found STREQUAL "")
      break()
    endif()
    set(header "${CMAKE_MATCH_1}")
    string(FIND "${rest}" "${found}" pos)
    string(SUBSTRING "${rest}" 0 ${pos} before)
    string(REGEX REPLACE "[^\n]+" "" newlines "${before}")
    string(LENGTH "${newlines}" skipped)
    math(EXPR line "${line} + ${skipped} + 1")
    string(LENGTH "${found}" found_length)
    math(EXPR next "${pos} + ${found_length}")
    string(SUBSTRING "${rest}" ${next} -1 rest)

    cmake_path(SET header_path NORMALIZE "${header}")
    layer_of("${header_path}" to)
    if(to STREQUAL "")
      continue()
    endif()
    math(EXPR include_count "${include_count} + 1")
    if(to STREQUAL from)
      continue()
    endif()
    # A source's include that only SOURCES_ALLOWED permits is no edge of the layer graph: no
    # header of the layer carries it upward.
    if(file MATCHES "\\.cpp$" AND to IN_LIST SOURCES_ALLOWED_${from} AND NOT to IN_LIST ALLOWED_${from})
      if(NOT to IN_LIST SOURCE_EDGES_${from})
        list(APPEND SOURCE_EDGES_${from} "${to}")
      endif()
      continue()
    endif()
    if(NOT to IN_LIST EDGES_${from})
      list(APPEND EDGES_${from} "${to}")
    endif()
    if(NOT to IN_LIST ALLOWED_${from})
      # "above" when the included layer may include this one; otherwise the two are side by side.
      if(from IN_LIST ALLOWED_${to})
        set(where "above it")
      else()
        set(where "not below it")
      endif()
      list(APPEND wrong "${file}:${line}: ${from} includes ${header} (${to}), which is ${where}")
      math(EXPR wrong_count "${wrong_count} + 1")
    endif()
  endwhile()
endforeach()

# 1. The graph, in layer order on both sides of the arrow.
if(file_count EQUAL 1)
  set(files_word file)
else()
  set(files_word files)
endif()
set(out "include graph of ${ROOT}")
string(APPEND out " (${file_count} ${files_word}, ${include_count} includes of layer headers):")
foreach(from IN LISTS LAYERS)
  set(targets)
  foreach(to IN LISTS LAYERS)
    if(to IN_LIST EDGES_${from})
      list(APPEND targets "${to}")
    endif()
  endforeach()
  # Keep the graph sorted the same way for the cycle search below.
  set(EDGES_${from} ${targets})
  list(JOIN targets " " targets_text)
  if(FILES_${from} EQUAL 0)
    string(APPEND out "\n${from} -> (no files)")
  elseif(targets_text STREQUAL "")
    string(APPEND out "\n${from} -> (nothing)")
  else()
    string(APPEND out "\n${from} -> ${targets_text}")
  endif()
  if(SOURCE_EDGES_${from})
    list(JOIN SOURCE_EDGES_${from} " " source_text)
    string(APPEND out " (and in its sources only: ${source_text})")
  endif()
endforeach()

# 2. Cycles: a depth-first search from each layer in order; every edge back to a layer still on the
# search path closes a cycle, reported as that part of the path.
foreach(layer IN LISTS LAYERS)
  set_property(GLOBAL PROPERTY check_layers_state_${layer} new)
endforeach()
set_property(GLOBAL PROPERTY check_layers_path)
set_property(GLOBAL PROPERTY check_layers_cycles)

function(visit node)
  set_property(GLOBAL PROPERTY check_layers_state_${node} open)
  set_property(GLOBAL APPEND PROPERTY check_layers_path "${node}")
  foreach(next IN LISTS EDGES_${node})
    get_property(state GLOBAL PROPERTY check_layers_state_${next})
    if(state STREQUAL "open")
      get_property(path GLOBAL PROPERTY check_layers_path)
      list(FIND path "${next}" start)
      list(SUBLIST path ${start} -1 cycle)
      list(APPEND cycle "${next}")
      list(JOIN cycle " -> " cycle_text)
      set_property(GLOBAL APPEND PROPERTY check_layers_cycles "${cycle_text}")
    elseif(state STREQUAL "new")
      visit("${next}")
    endif()
  endforeach()
  get_property(path GLOBAL PROPERTY check_layers_path)
  list(POP_BACK path)
  set_property(GLOBAL PROPERTY check_layers_path ${path})
  set_property(GLOBAL PROPERTY check_layers_state_${node} done)
endfunction()

foreach(layer IN LISTS LAYERS)
  get_property(state GLOBAL PROPERTY check_layers_state_${layer})
  if(state STREQUAL "new")
    visit("${layer}")
  endif()
endforeach()
get_property(cycles GLOBAL PROPERTY check_layers_cycles)
list(LENGTH cycles cycle_count)

# The search above shows one cycle per edge back, which need not pass through every layer that is on
# some cycle; the groups of layers that reach each other (from the transitive closure) name them all.
foreach(layer IN LISTS LAYERS)
  set(REACH_${layer} ${EDGES_${layer}})
endforeach()
foreach(via IN LISTS LAYERS)
  foreach(from IN LISTS LAYERS)
    if(via IN_LIST REACH_${from})
      list(APPEND REACH_${from} ${REACH_${via}})
      list(REMOVE_DUPLICATES REACH_${from})
    endif()
  endforeach()
endforeach()
set(grouped)
set(groups)
foreach(layer IN LISTS LAYERS)
  if(layer IN_LIST grouped OR NOT layer IN_LIST REACH_${layer})
    continue()
  endif()
  set(group)
  foreach(other IN LISTS LAYERS)
    if(other IN_LIST REACH_${layer} AND layer IN_LIST REACH_${other})
      list(APPEND group "${other}")
    endif()
  endforeach()
  list(APPEND grouped ${group})
  list(JOIN group " " group_text)
  list(APPEND groups "${group_text}")
endforeach()

if(cycle_count EQUAL 0)
  string(APPEND out "\nno cycle")
else()
  foreach(group IN LISTS groups)
    string(APPEND out "\ncycle among ${group}")
  endforeach()
  foreach(cycle IN LISTS cycles)
    string(APPEND out "\ncycle: ${cycle}")
  endforeach()
endif()

# 3. The wrong-way includes.
foreach(entry IN LISTS wrong)
  string(APPEND out "\n${entry}")
endforeach()
if(wrong_count EQUAL 1)
  string(APPEND out "\n1 wrong-way include")
else()
  string(APPEND out "\n${wrong_count} wrong-way includes")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${out}")

if(GRAPH_ONLY)
  return()
endif()
set(problems)
if(wrong_count EQUAL 1)
  list(APPEND problems "1 wrong-way include")
elseif(wrong_count GREATER 1)
  list(APPEND problems "${wrong_count} wrong-way includes")
endif()
foreach(group IN LISTS groups)
  list(APPEND problems "an include cycle among ${group}")
endforeach()
if(problems)
  list(JOIN problems ", " problems_text)
  message(FATAL_ERROR "the libraries are not layered one way: ${problems_text}")
endif()
