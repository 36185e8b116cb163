# Checks that every module includes only itself and what its target links.
#
#   cmake -DRULES=<file> -DROOT=<source folder> -P CheckLayering.cmake
#
# RULES holds one line per module: "Module: Allowed Allowed/Header.h ...". An
# allowed entry is a module (any of its headers) or one header path (a
# header-only part of a module that a target links on its own). A module
# always reaches its own headers. An include whose first path component is
# no module (Qt, the system, generated files) is not checked, except for the
# header folders of an outside library that one module wraps for all others:
# a line "<folder>: Module" lets only that module include "folder/...".
# Every include of another module that its line does not allow, and every
# include of a wrapped library from elsewhere, is reported, and the script
# fails when there is any. A line "<folder>/ never <folder>/ ..." keeps the
# files of one folder inside a module from including the headers of the
# other folders named (feature folders that must not reach back into the
# composition root that builds them).
cmake_minimum_required(VERSION 3.25)

if(NOT RULES OR NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DRULES=<file> -DROOT=<folder> -P CheckLayering.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

file(STRINGS "${RULES}" rule_lines)
set(modules "")
set(wrapped "")
set(folder_rules "")
foreach(line IN LISTS rule_lines)
  if(line MATCHES "^([A-Za-z0-9_/]+/)[ \t]+never[ \t]+(.+)$")
    string(MD5 key "${CMAKE_MATCH_1}")
    list(APPEND folder_rules "${key}")
    set("folder_${key}" "${CMAKE_MATCH_1}")
    string(STRIP "${CMAKE_MATCH_2}" forbidden)
    separate_arguments(forbidden UNIX_COMMAND "${forbidden}")
    set("never_${key}" ${forbidden})
  elseif(line MATCHES "^<([A-Za-z0-9_]+)>:[ \t]*([A-Za-z0-9_]+)[ \t]*$")
    list(APPEND wrapped "${CMAKE_MATCH_1}")
    set("wrapper_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
  elseif(line MATCHES "^([A-Za-z0-9_]+):(.*)$")
    set(module "${CMAKE_MATCH_1}")
    string(STRIP "${CMAKE_MATCH_2}" allowed)
    separate_arguments(allowed UNIX_COMMAND "${allowed}")
    list(APPEND modules "${module}")
    set("allowed_${module}" ${allowed})
  endif()
endforeach()

# The headers a source includes, in order.
function(included_headers path out)
  file(STRINGS "${path}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
  set(headers "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "[\"<]([^\">]+)[\">]" _ "${line}")
    list(APPEND headers "${CMAKE_MATCH_1}")
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

set(violations "")
foreach(module IN LISTS modules)
  file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${module}/*.h" "${ROOT}/${module}/*.cpp")
  if(NOT files)
    # A module without sources means a wrong root or a stale rules file.
    list(APPEND violations "${module}: no sources under ${ROOT}/${module}")
  endif()
  list(SORT files)
  foreach(file IN LISTS files)
    included_headers("${ROOT}/${file}" headers)
    foreach(header IN LISTS headers)
      if(NOT header MATCHES "^([A-Za-z0-9_]+)/")
        continue()
      endif()
      set(target "${CMAKE_MATCH_1}")
      if(target IN_LIST wrapped)
        if(NOT module STREQUAL wrapper_${target})
          list(APPEND violations "${file}: includes \"${header}\", which only ${wrapper_${target}} may include (${module} calls it instead)")
        endif()
        continue()
      endif()
      if(target STREQUAL module OR NOT target IN_LIST modules)
        continue()
      endif()
      if(target IN_LIST "allowed_${module}" OR header IN_LIST "allowed_${module}")
        continue()
      endif()
      string(JOIN " " reach ${allowed_${module}})
      list(APPEND violations "${file}: includes \"${header}\", but ${module} may not call ${target} (it reaches: ${reach})")
    endforeach()
  endforeach()
endforeach()

foreach(key IN LISTS folder_rules)
  set(folder "${folder_${key}}")
  file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${folder}*.h" "${ROOT}/${folder}*.cpp")
  list(SORT files)
  foreach(file IN LISTS files)
    included_headers("${ROOT}/${file}" headers)
    foreach(header IN LISTS headers)
      foreach(forbidden IN LISTS "never_${key}")
        string(FIND "${header}" "${forbidden}" at)
        if(at EQUAL 0)
          list(APPEND violations "${file}: includes \"${header}\", but ${folder} may not reach ${forbidden}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(LENGTH violations count)
  string(JOIN "\n" text ${violations})
  message(FATAL_ERROR "${text}\nlayering: ${count} include(s) that break the layering")
endif()
list(LENGTH modules count)
message(STATUS "layering: the includes of ${count} modules follow their links")
