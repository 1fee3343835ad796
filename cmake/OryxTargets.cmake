# Helpers shared by the folders' CMakeLists.

# Warnings for our own code only; Qt's headers are system headers.
function(oryx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# oryx_library(NAME <target> UNITS <unit>... LIBS <lib>...)
# A unit is a .h/.cpp pair of the calling folder named after the unit.
function(oryx_library)
  cmake_parse_arguments(ARG "" "NAME" "UNITS;LIBS" ${ARGN})
  set(sources)
  foreach(unit IN LISTS ARG_UNITS)
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${unit}.h ${CMAKE_CURRENT_SOURCE_DIR}/${unit}.cpp)
  endforeach()
  add_library(${ARG_NAME} STATIC ${sources})
  target_include_directories(${ARG_NAME} PUBLIC ${ORYX_SOURCE_ROOT})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LIBS})
  oryx_warnings(${ARG_NAME})
endfunction()

# oryx_unit_library(NAME <target> UNITS <unit>... LIBS <lib>...)
# As oryx_library, but a folder part that has no units yet is an interface
# target, so that dependants can link it already.
function(oryx_unit_library)
  cmake_parse_arguments(ARG "" "NAME" "UNITS;LIBS" ${ARGN})
  if(ARG_UNITS)
    oryx_library(NAME ${ARG_NAME} UNITS ${ARG_UNITS} LIBS ${ARG_LIBS})
  else()
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE ${ORYX_SOURCE_ROOT})
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_LIBS})
  endif()
endfunction()
