cmake_minimum_required(VERSION 3.25)
# Runs the layering check on the planted tree and passes only when it fails
# with exactly the planted wrong includes: an upward include from a feature
# folder, a header of a module of which only one other header is linked, and
# a wrapped outside library's header included past its wrapping module, and a
# feature folder that includes a header of the folder it may never reach.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -DRULES=${PLANTED}/rules.txt -DROOT=${PLANTED} -P "${CHECKER}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "${out}${err}")
# CMake wraps long messages: compare with the spaces and line ends folded.
string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with wrong includes:\n${text}")
endif()
set(expected
  "Mid/Feature/Wrong.cpp: includes \"High/High.h\", but Mid may not call High"
  "Top/Top.cpp: includes \"Mid/Private.h\", but Top may not call Mid"
  "Mid/Public.h: includes \"unicode/uchar.h\", which only Low may include"
  "High/Feature/Reaches.cpp: includes \"High/Root/Composition.h\", but High/Feature/ may not reach High/Root/")
foreach(line IN LISTS expected)
  string(FIND "${text}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing report: ${line}\n${text}")
  endif()
endforeach()
string(REGEX MATCHALL "may not call|only [A-Za-z]+ may include|may not reach" reports "${text}")
list(LENGTH reports count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "expected 4 reports, got ${count}:\n${text}")
endif()
