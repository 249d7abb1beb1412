# qlx_layer(NAME DIRS dir... DEPS target... [PRIVATE_DEPS target...] [EXCLUDE regex]
#           [PCH <folder/Header.h>...])
# Builds a static library from every .cpp below the given folders. Gathering by glob keeps
# adding a unit to a one-file change; CONFIGURE_DEPENDS re-runs the glob on each build.
# The units compile in unity batches with a precompiled header (cmake/BuildSpeed.cmake).
function(qlx_layer NAME)
  cmake_parse_arguments(L "" "EXCLUDE" "DIRS;DEPS;PRIVATE_DEPS;PCH" ${ARGN})
  set(SOURCES)
  foreach(DIR ${L_DIRS})
    file(GLOB_RECURSE FOUND CONFIGURE_DEPENDS ${DIR}/*.cpp)
    list(APPEND SOURCES ${FOUND})
  endforeach()
  if(L_EXCLUDE)
    list(FILTER SOURCES EXCLUDE REGEX "${L_EXCLUDE}")
  endif()
  if(NOT SOURCES)
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME} INTERFACE ${L_DEPS})
    return()
  endif()
  qlx_unity_batches(SOURCES ${NAME} ${SOURCES})
  add_library(${NAME} STATIC ${SOURCES})
  target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${NAME} PUBLIC ${L_DEPS} PRIVATE qlx_warnings ${L_PRIVATE_DEPS})
  qlx_fast_target(${NAME} ${L_PCH})
endfunction()

# qlx_test_binary(NAME DIRS dir... DEPS target... [SOURCES extra.cpp...] [PCH <Header.h>...])
# One GoogleTest binary per area, from every *Test.cpp below the folders, registered with ctest.
function(qlx_test_binary NAME)
  cmake_parse_arguments(T "" "" "DIRS;DEPS;SOURCES;PCH" ${ARGN})
  set(SOURCES)
  foreach(DIR ${T_DIRS})
    file(GLOB_RECURSE FOUND CONFIGURE_DEPENDS ${DIR}/*.cpp)
    list(APPEND SOURCES ${FOUND})
  endforeach()
  # Screenshot tests need a display and run as a binary of their own under Xvfb; the command
  # sweep is a binary of its own with its own shards.
  list(FILTER SOURCES EXCLUDE REGEX "/screenshots/|/sweep/")
  if(NOT SOURCES)
    return()
  endif()
  qlx_unity_batches(SOURCES ${NAME} ${SOURCES} ${T_SOURCES})
  add_executable(${NAME} ${SOURCES})
  target_link_libraries(${NAME} PRIVATE ${T_DEPS} qlx_test_support GTest::gmock qlx_warnings)
  qlx_fast_target(${NAME} <gtest/gtest.h> <tests/support/TestEnvironment.h> ${T_PCH})
  # Each binary runs as a few ctest shards: one process per test would start the headless
  # application thousands of times, one process per binary would leave cores idle.
  foreach(SHARD RANGE 0 3)
    add_test(NAME ${NAME}.shard${SHARD} COMMAND ${NAME} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    # Twenty minutes: a shard of the window classes' tests took 204 s on two busy cores.
    set_tests_properties(${NAME}.shard${SHARD} PROPERTIES TIMEOUT 1200 ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=${SHARD}")
  endforeach()
endfunction()
