# Helpers shared by every subsystem folder.

# qz_add_library(<name> [QT] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A subsystem library; its folder is on the include path of everything that links it.
function(qz_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
  qz_warnings(${name})
endfunction()

function(qz_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# qz_test_code(<target>): a test program's own sources are compiled for a
# quick build, with line tables only: they drive the libraries, which keep
# the build type's optimisation and debug information. GCC at -Og builds a
# test's sources two and a half times as fast as at -O2 -g; clang with the
# sanitizers three times as fast at -O0 as at -Og, where GCC gains nothing
# more.
# The headers nearly all of them read are precompiled once for the program
# (cmake/testpch.h), which saves a third of each source's time.
function(qz_test_code target)
  if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$")
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      target_compile_options(${target} PRIVATE -O0 -g1)
    else()
      target_compile_options(${target} PRIVATE -Og -g1)
    endif()
  endif()
  target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/testpch.h)
endfunction()

# qz_add_test(<name> SOURCES ... LIBS ... [ENV k=v ...] [ENV_MODIFICATION k=op:v ...] [TIMEOUT s])
# One GoogleTest executable; every case becomes a CTest test. Widget tests run offscreen.
# ENV_MODIFICATION changes inherited variables (CTest's ENVIRONMENT_MODIFICATION).
# A case's time-out only ends a hung case: with every core busy a case takes
# several times as long as on a quiet machine, so it is never below 600 s.
function(qz_add_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS;ENV;ENV_MODIFICATION" ${ARGN})
  if(NOT A_TIMEOUT OR A_TIMEOUT LESS 600)
    set(A_TIMEOUT 600)
  endif()
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    QZ_TEST_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    QZ_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QZ_BIN_DIR="${QZ_BIN_DIR}")
  qz_warnings(${name})
  qz_test_code(${name})
  # The discovered tests get their properties from a file of our own, read
  # after the discovery's list: gtest_discover_tests writes every list item of
  # PROPERTIES as a word of its own, so a list value (the environment) would
  # be split into bogus properties and the time-out lost.
  if(QZ_SANITIZE)
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * 4")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS)
  set(env QT_QPA_PLATFORM=offscreen QZ_PYTHON=/usr/bin/python3 ${A_ENV})
  set(props "ENVIRONMENT [==[${env}]==] TIMEOUT ${A_TIMEOUT}")
  # A case meets no X server but one it starts itself: the shell's DISPLAY,
  # whose number another case's server may hold for a while, stays out.
  set(envmod DISPLAY=unset: ${A_ENV_MODIFICATION})
  string(APPEND props " ENVIRONMENT_MODIFICATION [==[${envmod}]==]")
  qz_test_properties(${name} ${name}_TESTS "${props}")
endfunction()

# qz_test_properties(<target> <list variable> <properties>): the discovered
# cases of a test program (the list gtest_discover_tests fills in at test
# time) get the properties, the program's name as their label (ctest -L) and
# their place in the schedule: their cost and the share of the cores they use
# (qz_test_costs_file).
function(qz_test_properties target list props)
  set(props_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
  qz_test_costs_file(costs_file)
  set(text "include(\"${costs_file}\")\nforeach(t IN LISTS ${list})\n")
  string(APPEND text "  set_tests_properties(\"\${t}\" PROPERTIES LABELS ${target} ${props})\n")
  string(APPEND text
    "  string(REGEX REPLACE \" +#.*$\" \"\" qz_case \"\${t}\")\n"
    "  qz_schedule_case(\"\${t}\" \"\${qz_case}\")\nendforeach()\n")
  file(WRITE ${props_file} "${text}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props_file})
endfunction()

# qz_test_costs_file(<var>): the CTest script that places every case in the
# schedule from tests/testcosts.txt, whose lines read
#   <seconds> <share of a core, normal build, %> <share, sanitizer build, %> <case>
# measured on a whole run (scripts/measure-tests.sh; a case named without the
# "# GetParam() = ..." that CTest shows after a row). Its function
# qz_schedule_case(<test> <case>) gives the case
# - its COST, the seconds: CTest starts the cases of the highest cost first,
#   so that no long case is left to run alone at the end of a run (a case not
#   listed costs nothing and starts after them);
# - its PROCESSORS, the slots it takes of the QZ_TEST_SLOTS_PER_CORE slots a
#   core (an environment variable of the ctest run, 1 when unset) that the
#   test command gives CTest: a case that mostly waits for a simulated
#   machine, a time-out or a peer takes one slot, so that several of them run
#   beside a case that computes, which takes a whole core's slots. A case not
#   listed takes a whole core.
# A name no longer in use is ignored.
function(qz_test_costs_file var)
  set(list ${CMAKE_SOURCE_DIR}/tests/testcosts.txt)
  set(out ${CMAKE_BINARY_DIR}/tests/testcosts.cmake)
  get_property(done GLOBAL PROPERTY QZ_TEST_COSTS_WRITTEN)
  if(NOT done)
    if(QZ_SANITIZE)
      set(column 3)
    else()
      set(column 2)
    endif()
    set(text "")
    if(EXISTS ${list})
      set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
      file(STRINGS ${list} lines REGEX "^[0-9]")
      foreach(line IN LISTS lines)
        if(line MATCHES "^([0-9]+)[ \t]+([0-9]+)[ \t]+([0-9]+)[ \t]+([^ \t]+)")
          string(APPEND text "set([==[QZ_COST_${CMAKE_MATCH_4}]==] ${CMAKE_MATCH_1})\n"
                             "set([==[QZ_SHARE_${CMAKE_MATCH_4}]==] ${CMAKE_MATCH_${column}})\n")
        endif()
      endforeach()
    endif()
    string(APPEND text [==[
function(qz_schedule_case test case)
  if(DEFINED "QZ_COST_${case}")
    set_tests_properties("${test}" PROPERTIES COST "${QZ_COST_${case}}")
  endif()
  set(per_core 1)
  if("$ENV{QZ_TEST_SLOTS_PER_CORE}" MATCHES "^[1-9][0-9]*$")
    set(per_core "$ENV{QZ_TEST_SLOTS_PER_CORE}")
  endif()
  set(share 100)
  if(DEFINED "QZ_SHARE_${case}")
    set(share "${QZ_SHARE_${case}}")
  endif()
  math(EXPR slots "(${share} * ${per_core} + 99) / 100")
  if(slots LESS 1)
    set(slots 1)
  endif()
  set_tests_properties("${test}" PROPERTIES PROCESSORS ${slots})
endfunction()
]==])
    file(WRITE ${out} "${text}")
    set_property(GLOBAL PROPERTY QZ_TEST_COSTS_WRITTEN TRUE)
  endif()
  set(${var} ${out} PARENT_SCOPE)
endfunction()

# Copies data/ beside the executables on every build (new or changed files only).
# The instruction table's script is laid out by the build that appends its
# rows (wizards/): the copy leaves it alone, so that a build of any target
# never puts the script without rows back in its place.
function(qz_add_runtime_data)
  add_custom_target(qz_runtime_data ALL
    COMMAND ${CMAKE_COMMAND} -DFROM=${CMAKE_SOURCE_DIR}/data -DTO=${QZ_BIN_DIR}
            -P ${CMAKE_SOURCE_DIR}/cmake/CopyRuntimeData.cmake
    COMMENT "Laying out the runtime folders")
endfunction()

# qz_glob_library(<name> [PUBLIC_LIBS ...]): a library of every *.cpp in the
# current folder, so several people can add files without touching this list.
function(qz_glob_library name)
  cmake_parse_arguments(A "" "" "PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(srcs)
    qz_add_library(${name} SOURCES ${srcs} ${hdrs} PUBLIC_LIBS ${A_PUBLIC_LIBS} PRIVATE_LIBS ${A_PRIVATE_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_PUBLIC_LIBS})
  endif()
endfunction()

# qz_glob_test(<name> LIBS ...): one test executable of every *.cpp in the
# current test folder.
function(qz_glob_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "LIBS;ENV" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    set(extra)
    if(A_TIMEOUT)
      set(extra TIMEOUT ${A_TIMEOUT})
    endif()
    qz_add_test(${name} SOURCES ${srcs} LIBS ${A_LIBS} ENV ${A_ENV} ${extra})
  endif()
endfunction()
