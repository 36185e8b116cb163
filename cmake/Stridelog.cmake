# Shared build rules for every module, test and benchmark.

# Expected floating-point results depend on the exact order of operations:
# no contraction into FMA and never fast-math.
set(STRIDELOG_COMMON_OPTIONS -ffp-contract=off -fno-fast-math -Wall -Wextra -Wno-missing-field-initializers)
if(STRIDELOG_WERROR)
  list(APPEND STRIDELOG_COMMON_OPTIONS -Werror)
endif()
# A developer build for memory and undefined-behaviour faults; never part of
# the normal test run (it is several times slower).
option(STRIDELOG_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(STRIDELOG_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
set(STRIDELOG_COMMON_DEFINITIONS QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY QT_USE_QSTRINGBUILDER QT_NO_URL_CAST_FROM_STRING)

# A build whose binaries keep no trace of the folders it was made in: paths
# of sources and generated files are written relative to them (file names
# in messages and assertions). With SOURCE_DATE_EPOCH set (tools/package.sh
# sets it to the last commit's time) the resource compiler records that time
# instead of each file's, so two builds of one commit in different folders
# give the same bytes. Off by default: the option is part of every compile's
# command line, which clones share through the compiler cache only when it
# names no folder.
option(STRIDELOG_REPRODUCIBLE "Map the source and build folders out of the binaries" OFF)
if(STRIDELOG_REPRODUCIBLE)
  add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=" "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")
endif()

# The package's programs get the hardening Debian's default build flags give
# every package, since they parse files and network answers: the C
# library's checked string and memory calls where sizes are known (fortify,
# which needs an optimised build), a canary in every function with a local
# array or address-taken local (stack protector), the processor's
# control-flow checks (CET: return and indirect-branch targets), and every
# symbol bound at start, so that the whole relocation table is made
# read-only (full RELRO).
option(STRIDELOG_HARDENING "Release builds with Debian's hardening: fortify, stack protector, CET, full RELRO (the package's)" OFF)
if(STRIDELOG_HARDENING)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_compile_options(-fstack-protector-strong -fcf-protection)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

# Line tables are all a test failure's stack needs; full debug info makes
# every object file several times larger and the build about a fifth slower.
option(STRIDELOG_LIGHT_DEBUG_INFO "Debug builds carry line tables only (-g1); OFF for full debug info" ON)
if(STRIDELOG_LIGHT_DEBUG_INFO)
  list(APPEND STRIDELOG_COMMON_OPTIONS $<$<CONFIG:Debug>:-g1>)
endif()

# Most of a translation unit's time goes to parsing Qt's and the standard
# library's headers again. A unity build compiles a target's sources in batches
# of up to sixteen files, so those headers are parsed once per batch; every
# source must therefore keep its file-local names unique within its target.
# The batch files are written here rather than by CMake's own unity build: they
# name their sources relative to the source tree, so clones in other folders
# produce the same batches and share the compiler cache.
option(STRIDELOG_UNITY_BUILD "Compile each target's sources in batches (unity build)" ON)
set(STRIDELOG_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch")
if(STRIDELOG_UNITY_BUILD)
  # In a batch every source is an included file, so a class with a member of a
  # file-local type would draw this warning although nothing else can see it.
  list(APPEND STRIDELOG_COMMON_OPTIONS -Wno-subobject-linkage)
endif()

# LLVM's linker links a test program about five times faster than the GNU
# linker, and the suite links dozens of them.
option(STRIDELOG_USE_LLD "Link with lld when it is installed" ON)
if(STRIDELOG_USE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" STRIDELOG_HAVE_LLD)
  if(STRIDELOG_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# The program stays resident all day, so in a release build its memory counts
# as much as its speed: modules off the input path (windows, services, the
# support kit) are built for size, which keeps about 3 MB of code out of the
# idle program's memory. The modules the input tick runs through keep -O3.
# Each function gets a section of its own, so the program's link can drop
# the unused ones (tests and the benchmarks' peer programs are left as they
# are).
set(STRIDELOG_SPEED_MODULES Platform ActivityModel OdometerSampling OdometerPlatform)

function(stridelog_apply_options target)
  target_compile_options(${target} PRIVATE ${STRIDELOG_COMMON_OPTIONS})
  target_compile_definitions(${target} PRIVATE ${STRIDELOG_COMMON_DEFINITIONS})
  if(STRIDELOG_UNITY_BUILD)
    stridelog_unity_batches(${target})
  endif()
endfunction()

# A program the package installs: its release link drops every function and
# datum nothing reaches (the modules compile each into a section of its own).
function(stridelog_release_program target)
  target_link_options(${target} PRIVATE $<$<CONFIG:Release>:LINKER:--gc-sections>)
endfunction()

# The dynamic loader looks each symbol up along the program's libraries in the
# order they are named in it, and the system's libraries bind every symbol at
# load (about 21,000 look-ups for the program): naming first the libraries
# that answer most of them (as measured) takes a fifth off the time before
# main. Only libraries the program loads anyway are named; a symbol defined
# in more than one of them (inline functions, typeinfo, libm's copies in
# libc) is one and the same either way. Release builds only: a sanitizer's
# runtime must come first of all.
function(stridelog_symbol_search_order target)
  set(libraries "")
  foreach(library IN LISTS ARGN)
    if(library MATCHES "^lib.*\\.so")
      # A system library by its file: "-lc" names a linker script, whose
      # library the linker names last whatever its place.
      find_library(STRIDELOG_FILE_${library} NAMES ${library})
      if(STRIDELOG_FILE_${library})
        list(APPEND libraries "${STRIDELOG_FILE_${library}}")
      endif()
    else()
      list(APPEND libraries "$<TARGET_LINKER_FILE:${library}>")
    endif()
  endforeach()
  target_link_options(${target} BEFORE PRIVATE
    "$<$<CONFIG:Release>:LINKER:--push-state,--no-as-needed>"
    "$<$<CONFIG:Release>:${libraries}>"
    "$<$<CONFIG:Release>:LINKER:--pop-state>")
endfunction()

# The version a program's --version prints. Only the programs' own main
# sources see it, so a new build number recompiles nothing else.
function(stridelog_program_version target)
  set(folder "${PROJECT_BINARY_DIR}/generated/program-version")
  file(CONFIGURE OUTPUT "${folder}/ProgramVersion.h" CONTENT
    "#pragma once\n#define STRIDELOG_VERSION_TEXT \"${PROJECT_VERSION} (build ${STRIDELOG_BUILD_NUMBER})\"\n")
  target_include_directories(${target} PRIVATE "${folder}")
endfunction()

# Replaces the target's C++ sources by batch files that include them. Two kinds
# of source compile on their own, found when CMake configures: those that
# include Xlib's headers (its macros None, Status and Bool break any Qt header
# after them) and those with a Q_OBJECT class of their own, whose moc output
# the source includes itself.
function(stridelog_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(batchFolder "${CMAKE_CURRENT_BINARY_DIR}/${target}_batches")
  set(text "")
  set(count 0)
  set(index 0)
  set(batches "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${folder}/${source}")
    endif()
    file(STRINGS "${source}" apart REGEX "^#include <X11/|Q_OBJECT" LIMIT_COUNT 1)
    if(apart)
      continue()
    endif()
    file(RELATIVE_PATH path "${PROJECT_SOURCE_DIR}" "${source}")
    string(APPEND text "#include \"${path}\"\n")
    set_property(TARGET ${target} APPEND PROPERTY STRIDELOG_BATCHED_SOURCES "${source}")
    set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR count "${count} + 1")
    if(count EQUAL STRIDELOG_UNITY_BATCH_SIZE)
      stridelog_write_batch("${batchFolder}/batch${index}.cpp" "${text}")
      list(APPEND batches "${batchFolder}/batch${index}.cpp")
      math(EXPR index "${index} + 1")
      set(text "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    stridelog_write_batch("${batchFolder}/batch${index}.cpp" "${text}")
    list(APPEND batches "${batchFolder}/batch${index}.cpp")
  endif()
  if(batches)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL stridelog_check_alone [[${target}]])")
    target_sources(${target} PRIVATE ${batches})
    set_source_files_properties(${batches} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOGEN ON)
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  endif()
endfunction()

# The target `check-alone` compiles every source a batch holds once more on
# its own, syntax only (no code: about a third of a compile), with its
# target's options: a source that uses a header or a file-local name it only
# got from an earlier file of its batch fails here. Nothing builds it by
# default; tools/test.sh asks for it. The compiler cache keeps these
# compiles too, and a stamp per source lets an unchanged one skip the next
# run. The check of a target is made at the end of its folder's
# CMakeLists.txt, once the target has all its options and dependencies.
add_custom_target(check-alone)
function(stridelog_check_alone target)
  get_target_property(sources ${target} STRIDELOG_BATCHED_SOURCES)
  set(alone ${target}_alone)
  # Each source through a file of its own that includes it, as a batch of
  # one: the sources themselves are only included by the batches.
  set(wrappers "")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH path "${PROJECT_SOURCE_DIR}" "${source}")
    string(MAKE_C_IDENTIFIER "${path}" name)
    set(wrapper "${CMAKE_CURRENT_BINARY_DIR}/${alone}/${name}.cpp")
    stridelog_write_batch("${wrapper}" "#include \"${path}\"\n")
    list(APPEND wrappers "${wrapper}")
  endforeach()
  add_library(${alone} OBJECT EXCLUDE_FROM_ALL ${wrappers})
  foreach(property IN ITEMS INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS LINK_LIBRARIES)
    get_target_property(value ${target} ${property})
    if(value)
      set_property(TARGET ${alone} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  target_compile_options(${alone} PRIVATE -fsyntax-only)
  set_target_properties(${alone} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
    CXX_COMPILER_LAUNCHER "sh;${PROJECT_SOURCE_DIR}/cmake/syntax-only-stamp.sh;${CMAKE_CXX_COMPILER_LAUNCHER}")
  add_dependencies(check-alone ${alone})
endfunction()

# Writes a batch file only when its text changed, so a new configure run does
# not rebuild batches whose sources stayed the same.
function(stridelog_write_batch file text)
  set(text "// Generated by CMake: one unity batch.\n${text}")
  if(EXISTS "${file}")
    file(READ "${file}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${file}" "${text}")
endfunction()

# stridelog_add_module(Name SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [AUTOMOC])
# One static library per module folder; headers are included as <Name/Header.h>.
function(stridelog_add_module name)
  cmake_parse_arguments(ARG "AUTOMOC" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  if(ARG_AUTOMOC)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  stridelog_apply_options(${name})
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-ffunction-sections -fdata-sections>)
  if(NOT name IN_LIST STRIDELOG_SPEED_MODULES)
    # At -Os GCC 12 warns of std::optional members "maybe uninitialized"
    # behind a has_value() test; the warning stays on in every other build.
    target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-Os -Wno-maybe-uninitialized>)
  endif()
endfunction()

# stridelog_add_test(Name SOURCES ... DEPS ... [GUI] [X11] [DBUS] [KEYCHAIN] [AUTOMOC])
#   GUI   the shared test main creates a QApplication (offscreen unless X11)
#   X11   runs the whole executable on an Xvfb display of its own (with-xvfb.sh)
#         with one 1920x1080 screen at 96 dpi
#   DBUS  runs the whole executable inside a private dbus-run-session
#   KEYCHAIN  as DBUS, with an unlocked keyring of its own (gnome-keyring-daemon
#         in a throw-away home) serving the Secret Service on that bus
#   SHARDS n  plain tests only: how many CTest tests the cases are split into
#         (default 4)
# Starting a test process costs more than most cases, so plain tests are not
# registered case by case: their cases are split into a few shards through
# GoogleTest's sharding variables, each shard one CTest test ("Name/2of4"), so
# the cases still spread over the cores. A shard prints only its failing cases
# (brief output), by name. X11/D-Bus tests run as one executable so that one
# display server or bus serves all of their cases. A single case runs with
# `<executable> --gtest_filter=Suite.Case`.
function(stridelog_add_test name)
  cmake_parse_arguments(ARG "GUI;X11;DBUS;KEYCHAIN;AUTOMOC" "SHARDS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # Not one of the programs whose command line tests/Programs checks.
  set_target_properties(${name} PROPERTIES STRIDELOG_TEST_PROGRAM ON)
  # Tests sit in feature folders; their shared helpers stay at the top of the
  # module's test folder.
  target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  if(ARG_GUI OR ARG_X11)
    # The main is compiled apart, so it comes in a GUI build of its own.
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} StridelogTestMainGui Qt6::Gui)
    target_compile_definitions(${name} PRIVATE STRIDELOG_TEST_GUI=1)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} StridelogTestMain)
  endif()
  if(ARG_AUTOMOC)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  stridelog_apply_options(${name})
  # Every test source sees the project's printers first, so no failure
  # message prints one of its values as raw bytes. They print the modules'
  # values, so their headers are found from the project's root also in a
  # test that links no module (a unity build adds the root already).
  target_compile_options(${name} PRIVATE -include "${PROJECT_SOURCE_DIR}/tests/TestSupport/Printers.h")
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  set(cmd $<TARGET_FILE:${name}>)
  set(env "QT_QPA_PLATFORM=offscreen" "LC_ALL=C.UTF-8")
  if(ARG_X11)
    set(env "LC_ALL=C.UTF-8")
    set(cmd sh "${PROJECT_SOURCE_DIR}/cmake/with-xvfb.sh" "-screen 0 1920x1080x24 -dpi 96" ${cmd})
  endif()
  if(ARG_KEYCHAIN)
    set(cmd dbus-run-session -- sh "${PROJECT_SOURCE_DIR}/cmake/with-private-keyring.sh" ${cmd})
  elseif(ARG_DBUS)
    set(cmd dbus-run-session -- ${cmd})
  endif()
  # Outermost, so the display server and the session bus it starts keep
  # their files in the test's own folders too.
  set(cmd sh "${PROJECT_SOURCE_DIR}/cmake/in-own-home.sh" ${cmd})
  if(STRIDELOG_SANITIZE)
    # Known leaks outside our code are listed, with the reason, in the
    # suppression file; a failing check prints the stack that caused it.
    list(APPEND env
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan-suppressions.txt:print_suppressions=0"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
  if(ARG_X11 OR ARG_DBUS OR ARG_KEYCHAIN)
    add_test(NAME ${name} COMMAND ${cmd})
    # One process serves every case (one display server, one bus), so it
    # gets the time of many: a loaded machine (the suite at -j16 beside
    # other work) takes the program tests past five minutes.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
  else()
    set(shards 4)
    if(ARG_SHARDS)
      set(shards ${ARG_SHARDS})
    endif()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
      math(EXPR number "${index} + 1")
      add_test(NAME ${name}/${number}of${shards} COMMAND ${cmd})
      set_tests_properties(${name}/${number}of${shards} PROPERTIES
        ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};GTEST_BRIEF=1"
        TIMEOUT 600)
    endforeach()
  endif()
endfunction()

# stridelog_add_bench(Name SOURCES ... DEPS ...): built, never run by the tests.
function(stridelog_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES STRIDELOG_TEST_PROGRAM ON)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  stridelog_apply_options(${name})
endfunction()

# stridelog_write_layering_rules(file modules...): for each module whose target
# exists, the modules (and header-only parts, targets with the property
# STRIDELOG_HEADERS) its target reaches through its link libraries: its own,
# public and private, then what those pass on to their users, transitively.
# Link-only dependencies of a dependency (a static library's private links)
# are not passed on: they are linked, never included. cmake/CheckLayering.cmake
# checks the includes against this file.
function(stridelog_write_layering_rules file)
  set(text "")
  foreach(module IN LISTS ARGN)
    if(NOT TARGET ${module})
      continue()
    endif()
    get_target_property(queue ${module} LINK_LIBRARIES)
    if(NOT queue)
      set(queue "")
    endif()
    set(seen "")
    set(reach "")
    while(queue)
      list(POP_FRONT queue dep)
      if(dep MATCHES "^\\$<" OR dep IN_LIST seen OR NOT TARGET ${dep})
        continue()
      endif()
      list(APPEND seen ${dep})
      get_target_property(headers ${dep} STRIDELOG_HEADERS)
      if(dep IN_LIST ARGN)
        list(APPEND reach ${dep})
      elseif(headers)
        list(APPEND reach ${headers})
      else()
        continue() # a library from outside: nothing of ours lies behind it
      endif()
      get_target_property(passed ${dep} INTERFACE_LINK_LIBRARIES)
      if(passed)
        list(APPEND queue ${passed})
      endif()
    endwhile()
    list(REMOVE_ITEM reach ${module})
    list(REMOVE_DUPLICATES reach)
    list(SORT reach)
    string(JOIN " " reach ${reach})
    string(APPEND text "${module}: ${reach}\n")
  endforeach()
  # ICU is used through Platform's cached formatters and Unicode helpers only.
  string(APPEND text "<unicode>: Platform\n")
  file(CONFIGURE OUTPUT "${file}" CONTENT "${text}")
endfunction()
