# valto_add_test(<name> SOURCES <files...> LIBS <targets...> [QT] [SHARED_SUITES <suites...>]
#                [ONE_AT_A_TIME <lock>])
# One GoogleTest executable, run by ctest with Qt's offscreen platform. Its
# main (platform/testing/) gives the process a fresh private registry and
# data folder; with QT the main makes a QApplication before the tests run.
# ctest runs each test in a process of its own, except the suites named in
# SHARED_SUITES: each of those is one ctest entry, so a fixture that keeps
# its server for the whole suite starts it once. ONE_AT_A_TIME names a lock
# that the executable's tests hold while they run: they run one after
# another, each with its own time bound.
function(valto_add_test name)
  cmake_parse_arguments(T "QT" "ONE_AT_A_TIME" "SOURCES;LIBS;SHARED_SUITES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_QT)
    set(main platform_testing_qt_main)
  else()
    set(main platform_testing_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${main} platform_testing GTest::gtest
                        GTest::gmock)
  set_property(TARGET ${name} PROPERTY VALTO_TEST ON)
  if(VALTO_TEST_OPTIMIZE)
    target_compile_options(${name} PRIVATE ${VALTO_TEST_OPTIMIZE})
  endif()
  # The environment goes through env(1) as the test "emulator": a list given
  # to gtest_discover_tests' PROPERTIES would be split at its semicolons.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "/usr/bin/env;QT_QPA_PLATFORM=offscreen;VALTO_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};VALTO_BINARY_DIR=${CMAKE_BINARY_DIR}")
  set(shared "")
  foreach(suite ${T_SHARED_SUITES})
    # Parameterised suites are named "<prefix>/<suite>".
    add_test(NAME ${suite} COMMAND ${name} "--gtest_filter=${suite}.*:*/${suite}.*")
    # A misspelt suite would run nothing and pass.
    set_tests_properties(${suite} PROPERTIES FAIL_REGULAR_EXPRESSION "\\] 0 tests from")
    if(T_ONE_AT_A_TIME)
      set_tests_properties(${suite} PROPERTIES RESOURCE_LOCK ${T_ONE_AT_A_TIME})
    endif()
    list(APPEND shared "${suite}.*" "*/${suite}.*")
  endforeach()
  set(filter "")
  if(shared)
    list(JOIN shared ":" patterns)
    set(filter TEST_FILTER "-${patterns}")
  endif()
  set(lock "")
  if(T_ONE_AT_A_TIME)
    set(lock PROPERTIES RESOURCE_LOCK ${T_ONE_AT_A_TIME})
  endif()
  gtest_discover_tests(${name}
    ${filter}
    ${lock}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
endfunction()

# VALTO_SKIP_DIRS (paths relative to the source root) leaves folders out of a
# build tree.
set(VALTO_SKIP_DIRS "" CACHE STRING "Folders (relative to the source root) to leave out")

# Adds one listed subfolder. A folder that does not exist yet is skipped; one
# that exists without a CMakeLists.txt is an error, so that a broken folder
# never drops its programs and tests without a word.
function(valto_add_subdir dir)
  get_filename_component(abs ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
  if(rel IN_LIST VALTO_SKIP_DIRS OR NOT IS_DIRECTORY ${abs})
    return()
  endif()
  if(NOT EXISTS ${abs}/CMakeLists.txt)
    message(FATAL_ERROR "${rel}/ is listed as a subfolder but has no CMakeLists.txt")
  endif()
  add_subdirectory(${abs})
endfunction()

# valto_add_subdirs(<dir>...): the listed subfolders of the current folder.
function(valto_add_subdirs)
  foreach(dir ${ARGN})
    valto_add_subdir(${dir})
  endforeach()
endfunction()

# Every subfolder of the current folder (bench/, fuzz/): each must have a
# CMakeLists.txt.
function(valto_add_all_subdirs)
  file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${entry})
      valto_add_subdir(${entry})
    endif()
  endforeach()
endfunction()

# valto_add_fuzz_target(<name> <source> [SANITIZE <list>] LIBS <targets...>):
# a libFuzzer target (clang only; elsewhere nothing) under the given
# sanitizers (default address) fed to the given libraries, which VALTO_FUZZ
# instruments for the fuzzer's coverage.
function(valto_add_fuzz_target name source)
  cmake_parse_arguments(F "" "SANITIZE" "LIBS" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  if(NOT F_SANITIZE)
    set(F_SANITIZE address)
  endif()
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,${F_SANITIZE})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,${F_SANITIZE})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(VALTO_FUZZ)
    foreach(lib ${F_LIBS})
      target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
    endforeach()
  endif()
endfunction()

# valto_add_com_server(<name> SOURCES <files...> LIBS <targets...>): an
# in-process server of the COM-style layer, a module lib<name>.so in the
# program folder whose own copy of the platform code stays private to it.
function(valto_add_com_server name)
  cmake_parse_arguments(S "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${S_SOURCES})
  target_link_libraries(${name} PRIVATE ${S_LIBS})
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
endfunction()

# In a sanitized build: the sanitizer runtimes' defaults of this project
# (cmake/sanitizer_options.cpp) in every executable, so that they hold
# wherever a test, a program a test starts or a fuzz target runs, with or
# without ctest. With clang the runtime is part of each executable and a
# shared library leaves its symbols to the program that loads it, so no
# library is linked with -Wl,--no-undefined there. Call once, after every
# folder was added.
function(valto_link_sanitizer_options)
  add_library(valto_sanitizer_options OBJECT ${PROJECT_SOURCE_DIR}/cmake/sanitizer_options.cpp)
  set_target_properties(valto_sanitizer_options PROPERTIES AUTOMOC OFF)
  _valto_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${t} PRIVATE $<TARGET_OBJECTS:valto_sanitizer_options>)
    elseif(type MATCHES "^(SHARED|MODULE)_LIBRARY$" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      get_target_property(options ${t} LINK_OPTIONS)
      if(options)
        list(REMOVE_ITEM options -Wl,--no-undefined)
        set_target_properties(${t} PROPERTIES LINK_OPTIONS "${options}")
      endif()
    endif()
  endforeach()
endfunction()

# Qt's moc only for the targets that need it: those with a source, or the
# header beside a source, that declares Q_OBJECT, Q_GADGET or Q_NAMESPACE,
# and those without a source of their own (a library of Qt resources: moc's
# file is what it compiles). Automatic moc on every target would scan and
# compile a moc file for each of them, nearly all empty. Call once, after
# every folder was added.
function(valto_moc_where_needed)
  _valto_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "LIBRARY$|^EXECUTABLE$" OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    list(FILTER sources EXCLUDE REGEX "^\\$<")
    if(NOT sources)
      set_target_properties(${t} PROPERTIES AUTOMOC ON)
      continue()
    endif()
    foreach(source ${sources})
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
      get_filename_component(ext ${path} LAST_EXT)
      if(NOT ext MATCHES "^\\.(cpp|h)$")
        continue()
      endif()
      string(REGEX REPLACE "\\.cpp$" ".h" header ${path})
      foreach(file ${path} ${header})
        if(EXISTS ${file})
          file(STRINGS ${file} found REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
          if(found)
            set_target_properties(${t} PROPERTIES AUTOMOC ON)
            break()
          endif()
        endif()
      endforeach()
      get_target_property(moc ${t} AUTOMOC)
      if(moc)
        break()
      endif()
    endforeach()
  endforeach()
endfunction()

# valto_version_note(<target> [<a.b.c.d>]): the deliverable carries its file
# and product version (the project's version when none is given) in the ELF
# note that the utility object's version report reads
# (service/install/version_stamp.h), wherever it is installed, and is
# installed (valto_install, cmake/install.cmake). One line for every program
# and library of the installation; nothing else is installed.
function(valto_version_note target)
  set(version ${PROJECT_VERSION})
  if(ARGC GREATER 1)
    set(version ${ARGV1})
  endif()
  if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "valto_version_note(${target}): '${version}' is no version a.b.c.d")
  endif()
  set(parts "")
  foreach(i 1 2 3 4)
    if(CMAKE_MATCH_${i} GREATER 65535)
      message(FATAL_ERROR "valto_version_note(${target}): '${version}' has a part above 65535")
    endif()
    list(APPEND parts ${CMAKE_MATCH_${i}})
  endforeach()
  list(JOIN parts ", " parts)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_note.cpp)
  file(CONFIGURE OUTPUT ${source} @ONLY CONTENT
"// Made by valto_version_note() for ${target}.
#include \"service/install/version_stamp.h\"

VALTO_VERSION_NOTE(@parts@, @parts@)
")
  target_sources(${target} PRIVATE ${source})
  target_link_libraries(${target} PRIVATE service_version_stamp)
  valto_install(${target})
endfunction()

# valto_soname(<variable> <library file>): the name the loader knows a shared
# library by (its SONAME), for a library the program opens at its first call
# instead of linking it.
function(valto_soname variable file)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${file} OUTPUT_VARIABLE headers
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "SONAME +([^\n]+)" found "${headers}")
  if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "no SONAME in ${file}")
  endif()
  set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
