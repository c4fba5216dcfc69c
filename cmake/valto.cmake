# valto_add_test(<name> SOURCES <files...> LIBS <targets...> [SHARED_SUITES <suites...>])
# One GoogleTest executable, run by ctest with Qt's offscreen platform and a
# private registry folder, so no test touches the user's own state. ctest runs
# each test in a process of its own, except the suites named in SHARED_SUITES:
# each of those is one ctest entry, so a fixture that keeps its server for the
# whole suite starts it once.
function(valto_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;SHARED_SUITES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # The environment goes through env(1) as the test "emulator": a list given
  # to gtest_discover_tests' PROPERTIES would be split at its semicolons.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "/usr/bin/env;QT_QPA_PLATFORM=offscreen;VALTO_REGISTRY_DIR=${CMAKE_BINARY_DIR}/test-home/registry;VALTO_DATA_DIR=${CMAKE_BINARY_DIR}/test-home/data;VALTO_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};VALTO_BINARY_DIR=${CMAKE_BINARY_DIR}")
  set(shared "")
  foreach(suite ${T_SHARED_SUITES})
    # Parameterised suites are named "<prefix>/<suite>".
    add_test(NAME ${suite} COMMAND ${name} "--gtest_filter=${suite}.*:*/${suite}.*")
    # A misspelt suite would run nothing and pass.
    set_tests_properties(${suite} PROPERTIES FAIL_REGULAR_EXPRESSION "\\] 0 tests from")
    list(APPEND shared "${suite}.*" "*/${suite}.*")
  endforeach()
  set(filter "")
  if(shared)
    list(JOIN shared ":" patterns)
    set(filter TEST_FILTER "-${patterns}")
  endif()
  gtest_discover_tests(${name}
    ${filter}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
endfunction()

# A subfolder that is still empty has no CMakeLists.txt yet. VALTO_SKIP_DIRS
# (paths relative to the source root) leaves folders out of a build tree.
set(VALTO_SKIP_DIRS "" CACHE STRING "Folders (relative to the source root) to leave out")
function(valto_add_subdirs)
  foreach(dir ${ARGN})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
    if(rel IN_LIST VALTO_SKIP_DIRS)
      continue()
    endif()
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
