# Runs tools/check_layers.cmake on the small trees next to this file and checks what it says.
#
#   cmake -P tools/check_layers_selftest/run.cmake
#
#   clean/     every include goes down (or is ignored): passes
#   sideways/  persistence includes engine/sdl: fails, with no cycle
#   cycle/     board and screens include each other: fails, passes with GRAPH_ONLY=ON
#   core-header/  a core header includes a widget header: fails (only core sources may)
cmake_minimum_required(VERSION 3.20)

set(here "${CMAKE_CURRENT_LIST_DIR}")
set(check "${here}/../check_layers.cmake")
set(failures 0)
set(cases 0)

# expect(NAME ROOT PASS|FAIL [ARGS -D...] [LINES line...]): runs the check on ROOT and wants it to
# pass or fail, and to print each of LINES as a whole line on stdout (or stderr, for an error).
function(expect name root outcome)
  cmake_parse_arguments(ARG "" "" "ARGS;LINES" ${ARGN})
  execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${root} ${ARG_ARGS} -P "${check}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(problems)
  if(outcome STREQUAL "PASS" AND NOT rc EQUAL 0)
    list(APPEND problems "exit status ${rc}, wanted 0")
  elseif(outcome STREQUAL "FAIL" AND rc EQUAL 0)
    list(APPEND problems "exit status 0, wanted a failure")
  endif()
  # The error text is wrapped by cmake; join its lines back before looking in it.
  string(REGEX REPLACE "\n  " " " err_joined "${err}")
  foreach(line IN LISTS ARG_LINES)
    string(FIND "\n${out}" "\n${line}\n" at_out)
    string(FIND "${err_joined}" "${line}" at_err)
    if(at_out EQUAL -1 AND at_err EQUAL -1)
      list(APPEND problems "missing line: ${line}")
    endif()
  endforeach()
  math(EXPR cases "${cases} + 1")
  set(cases ${cases} PARENT_SCOPE)
  if(problems)
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
    list(JOIN problems "\n  " problems_text)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo
                    "FAILED ${name}:\n  ${problems_text}\n--- stdout\n${out}--- stderr\n${err}")
  else()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "ok ${name}")
  endif()
endfunction()

expect(clean "${here}/clean" PASS LINES
       "engine -> (no files)"
       "engine/core -> (nothing) (and in its sources only: engine/ui)"
       "engine/ui -> engine/core"
       "engine/sdl -> engine/core"
       "persistence -> (no files)"
       "board -> engine/core"
       "screens -> (no files)"
       "app -> engine/sdl board"
       "no cycle"
       "0 wrong-way includes")

expect(sideways "${here}/sideways" FAIL LINES
       "persistence -> engine/sdl"
       "no cycle"
       "persistence/Store.cpp:3: persistence includes engine/sdl/Window.h (engine/sdl), which is not below it"
       "1 wrong-way include"
       "the libraries are not layered one way: 1 wrong-way include")

expect(cycle "${here}/cycle" FAIL LINES
       "board -> screens"
       "screens -> board"
       "cycle among board screens"
       "cycle: board -> screens -> board"
       "board/Game.h:2: board includes screens/Panel.h (screens), which is above it"
       "1 wrong-way include"
       "the libraries are not layered one way: 1 wrong-way include, an include cycle among board screens")

# A core header that names a widget carries the widgets into everything above the core.
expect(core-header "${here}/core-header" FAIL LINES
       "engine/core -> engine/ui"
       "cycle: engine/core -> engine/ui -> engine/core"
       "engine/core/Runtime.h:2: engine/core includes engine/ui/Button.h (engine/ui), which is above it"
       "1 wrong-way include")

expect(cycle-graph-only "${here}/cycle" PASS ARGS -DGRAPH_ONLY=ON LINES
       "cycle: board -> screens -> board"
       "1 wrong-way include")

# This folder has no layer folders of its own: nothing to read is an error, not a pass.
expect(no-sources "${here}" FAIL LINES "no .h or .cpp files under the layer folders")

if(failures GREATER 0)
  message(FATAL_ERROR "check_layers self-test: ${failures} of ${cases} cases failed")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "check_layers self-test: all ${cases} cases passed")
