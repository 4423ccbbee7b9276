# Shared compile settings and the one-library-per-folder helper.

function(quorrel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                           -Wimplicit-fallthrough)
  if(QUORREL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# quorrel_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Makes the static library quorrel_<name> with the alias quorrel::<name>; its public include root
# is the source tree, so code includes "engine/game_object.h" and so on.
function(quorrel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(quorrel_${name} STATIC ${ARG_SOURCES})
  add_library(quorrel::${name} ALIAS quorrel_${name})
  target_include_directories(quorrel_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(quorrel_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  if(QUORREL_DEVELOPMENT)
    target_compile_definitions(quorrel_${name} PUBLIC QUORREL_DEVELOPMENT=1)
  endif()
  quorrel_warnings(quorrel_${name})
  set_property(GLOBAL APPEND PROPERTY QUORREL_LIBRARIES quorrel_${name})
endfunction()

# quorrel_test(<name> SOURCES ... DEPS ...): one GoogleTest executable registered with CTest.
function(quorrel_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} quorrel::test_common GTest::gtest GTest::gmock GTest::gtest_main)
  quorrel_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QUORREL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
