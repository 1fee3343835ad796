# Helpers shared by the folders' CMakeLists.

# Warnings for our own code only; Qt's headers are system headers.
function(oryx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# The folders' layers, from the bottom up: an include never names a folder
# above its own.
set(ORYX_ABOVE_PLATFORM "MVLib/" "app/")
set(ORYX_ABOVE_MVLIB "MVLib/graph/" "MVLib/graphviews/" "MVLib/graphforms/" "app/")
set(ORYX_ABOVE_GRAPH "MVLib/graphviews/" "MVLib/graphforms/" "app/")
set(ORYX_ABOVE_GRAPHVIEWS "MVLib/graphforms/" "app/")
set(ORYX_ABOVE_GRAPHFORMS "app/")

# Stops the configuration when one of the files includes from a folder above.
function(oryx_check_includes)
  cmake_parse_arguments(ARG "" "" "FILES;FORBID" ${ARGN})
  foreach(file IN LISTS ARG_FILES)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
      foreach(prefix IN LISTS ARG_FORBID)
        string(FIND "${header}" "${prefix}" at)
        if(at EQUAL 0)
          message(FATAL_ERROR "${file} includes \"${header}\" from a folder above its own")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# oryx_library(NAME <target> UNITS <unit>... LIBS <lib>... FORBID <prefix>...)
# A unit is a .h/.cpp pair of the calling folder named after the unit.
function(oryx_library)
  cmake_parse_arguments(ARG "" "NAME" "UNITS;LIBS;FORBID" ${ARGN})
  set(sources)
  foreach(unit IN LISTS ARG_UNITS)
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${unit}.h ${CMAKE_CURRENT_SOURCE_DIR}/${unit}.cpp)
  endforeach()
  oryx_check_includes(FILES ${sources} FORBID ${ARG_FORBID})
  add_library(${ARG_NAME} STATIC ${sources})
  target_include_directories(${ARG_NAME} PUBLIC ${ORYX_SOURCE_ROOT})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LIBS})
  oryx_warnings(${ARG_NAME})
  oryx_precompile(${ARG_NAME})
  # The fuzz targets link these very libraries: their code needs the
  # coverage that guides the fuzzer.
  if(ORYX_FUZZ)
    target_compile_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# oryx_unit_library(NAME <target> UNITS <unit>... LIBS <lib>... FORBID <prefix>...)
# As oryx_library, but a folder part that has no units yet is an interface
# target, so that dependants can link it already.
function(oryx_unit_library)
  cmake_parse_arguments(ARG "" "NAME" "UNITS;LIBS;FORBID" ${ARGN})
  if(ARG_UNITS)
    oryx_library(NAME ${ARG_NAME} UNITS ${ARG_UNITS} LIBS ${ARG_LIBS} FORBID ${ARG_FORBID})
  else()
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE ${ORYX_SOURCE_ROOT})
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# The Qt headers nearly every unit includes, compiled once per target, with
# the further headers given. A target that links QtGui gets the GUI set as well.
function(oryx_precompile target)
  if(NOT ORYX_PCH)
    return()
  endif()
  set(headers <QString> <QStringList> <QList> <QByteArray> <QObject> <QPointer>
              <vector> <string> <functional> <memory> <cstdint> <cmath> ${ARGN})
  get_target_property(libs ${target} LINK_LIBRARIES)
  set(gui FALSE)
  foreach(lib IN LISTS libs)
    if(lib MATCHES "Gui$|Qt6::Widgets|^Platform$|^OryxView3D$|^OryxPrinting$|^TestMainGui$")
      set(gui TRUE)
    endif()
  endforeach()
  if(gui)
    list(APPEND headers <QWidget> <QPainter> <QImage> <QColor> <QFont> <QFontMetrics> <QEvent>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
