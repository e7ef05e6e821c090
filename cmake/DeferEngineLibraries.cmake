# Takes the web engine's libraries out of an executable's list of libraries
# to load at start: its calls into them stay (bound lazily at their first
# call), and the program loads the libraries itself when its first page
# needs them (platform/engine/backends/webkit/src/engine_libraries.cpp).
# Usage: cmake -DPATCHELF=... -DEXECUTABLE=... -DLIBRARIES=a;b -P DeferEngineLibraries.cmake
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${PATCHELF} --print-needed ${EXECUTABLE}
                OUTPUT_VARIABLE needed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "patchelf could not read ${EXECUTABLE}")
endif()
string(REPLACE "\n" ";" needed "${needed}")
set(arguments)
foreach(library IN LISTS LIBRARIES)
  if(NOT library IN_LIST needed)
    message(FATAL_ERROR "${EXECUTABLE} does not link ${library}: the engine's library names changed; "
                        "update them here and in engine_libraries.cpp")
  endif()
  list(APPEND arguments --remove-needed ${library})
endforeach()
execute_process(COMMAND ${PATCHELF} ${arguments} ${EXECUTABLE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "patchelf could not change ${EXECUTABLE}")
endif()
