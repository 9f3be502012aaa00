# SPDX-License-Identifier: GPL-3.0-or-later
# The window classes of the suite as its sources declare them: the one list of them, so that a
# new window is listed by being declared. Every class with Q_OBJECT that derives, directly or
# through other classes, from forms::FormWindow, named as Qt names it ("design::frmSRS"), one a
# line in <list>; and in <header>, the headers that declare them, included, and their names as
# window_classes::all, for code that walks the windows. Classes in a testing namespace are the
# tests' own. Classes are read from the headers of the given folders; a class is taken to live
# in the last namespace its header opens before it.
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()
set(tavo_window_folders launcher signal design doreridoz mapper calculator common)

function(tavo_window_classes list header root)
  set(bases)   # "namespace::Class=namespace::Base" for every class deriving from anything
  set(qobjects)
  set(declaredIn) # "namespace::Class=folder/header.h"
  foreach(dir ${ARGN})
    file(GLOB_RECURSE headers ${dir}/*.h)
    foreach(file ${headers})
      file(READ ${file} text)
      file(RELATIVE_PATH included ${root} ${file})
      string(REGEX MATCHALL "class +[A-Za-z_0-9]+( +final)? *: *public +[A-Za-z_0-9:]+[^{;]*{[ \t\r\n]*(Q_OBJECT)?"
             declarations "${text}")
      foreach(d ${declarations})
        # The namespace a class lives in: the last one opened before it.
        string(FIND "${text}" "${d}" at)
        string(SUBSTRING "${text}" 0 ${at} before)
        string(REGEX MATCHALL "namespace [A-Za-z_][A-Za-z_0-9:]* {" opened "${before}")
        if(NOT opened)
          continue()
        endif()
        list(GET opened -1 ns)
        string(REGEX REPLACE "namespace ([A-Za-z_0-9:]+) {" "\\1" ns "${ns}")
        # Windows of the tests' own (a fixture's data holder) are no window of a program.
        if(ns MATCHES "(^|::)testing$")
          continue()
        endif()
        string(REGEX MATCH "class +([A-Za-z_0-9]+)( +final)? *: *public +([A-Za-z_0-9:]+)" _ "${d}")
        set(name ${ns}::${CMAKE_MATCH_1})
        set(base ${CMAKE_MATCH_3})
        if(NOT base MATCHES "::")
          set(base ${ns}::${base})
        endif()
        list(APPEND bases "${name}=${base}")
        list(APPEND declaredIn "${name}=${included}")
        if(d MATCHES "Q_OBJECT$")
          list(APPEND qobjects ${name})
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(windows forms::FormWindow)
  set(grew TRUE)
  while(grew)
    set(grew FALSE)
    foreach(pair ${bases})
      string(REPLACE "=" ";" parts "${pair}")
      list(GET parts 0 name)
      list(GET parts 1 base)
      if(base IN_LIST windows AND NOT name IN_LIST windows)
        list(APPEND windows ${name})
        set(grew TRUE)
      endif()
    endforeach()
  endwhile()
  set(out)
  set(includes)
  foreach(w ${windows})
    if(w IN_LIST qobjects)
      list(APPEND out ${w})
      foreach(pair ${declaredIn})
        if(pair MATCHES "^${w}=(.*)$")
          list(APPEND includes "#include \"${CMAKE_MATCH_1}\"")
        endif()
      endforeach()
    endif()
  endforeach()
  list(SORT out)
  list(REMOVE_DUPLICATES includes)
  list(SORT includes)

  list(JOIN out "\n" lines)
  tavo_write_if_changed(${list} "${lines}\n")

  list(JOIN includes "\n" includeLines)
  list(JOIN out "\",\n    \"" names)
  tavo_write_if_changed(${header} "\
// Made by the build from the headers of the programs (explore/window_classes.cmake): a window
// class is listed here by being declared.
#pragma once
${includeLines}

namespace window_classes {
inline constexpr const char* all[] = {
    \"${names}\",
};
} // namespace window_classes
")
endfunction()

# Rewrites a file only when its text changes, so that what includes it is not rebuilt for
# nothing.
function(tavo_write_if_changed file text)
  file(WRITE ${file}.new "${text}")
  file(COPY_FILE ${file}.new ${file} ONLY_IF_DIFFERENT)
  file(REMOVE ${file}.new)
endfunction()

# Run by the build (cmake -P) whenever a header of the programs changes.
if(CMAKE_SCRIPT_MODE_FILE AND CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  set(folders)
  foreach(folder ${tavo_window_folders})
    list(APPEND folders ${ROOT}/${folder})
  endforeach()
  tavo_window_classes(${LIST} ${HEADER} ${ROOT} ${folders})
  return()
endif()

# The window classes of every program of the suite, into <list> (one a line) and, beside it,
# window_classes.h (the header of window_classes::all), made again by the build whenever a header
# of the programs changes; the targets after FOR are built after them.
function(tavo_suite_window_classes list)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOR")
  get_filename_component(dir ${list} DIRECTORY)
  set(header ${dir}/window_classes.h)
  set(headers)
  foreach(folder ${tavo_window_folders})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    list(APPEND headers ${found})
  endforeach()
  set(script ${PROJECT_SOURCE_DIR}/explore/window_classes.cmake)
  add_custom_command(OUTPUT ${list} ${header}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DLIST=${list} -DHEADER=${header}
            -P ${script}
    DEPENDS ${script} ${headers}
    COMMENT "Listing the window classes of the suite"
    VERBATIM)
  file(RELATIVE_PATH id ${PROJECT_BINARY_DIR} ${dir})
  string(MAKE_C_IDENTIFIER "window_classes_${id}" id)
  add_custom_target(${id} ALL DEPENDS ${list} ${header})
  foreach(target ${arg_FOR})
    add_dependencies(${target} ${id})
  endforeach()
endfunction()
