# Warnings are errors in our own scripts and CI (scripts/build turns this on), never in a user's or a
# packager's build, whose compiler may warn where ours does not.
option(MATINEE_WERROR "Treat compiler warnings in Matinee's own code as errors" OFF)

# Settings every target of our own code shares; never applied to third-party code.
function(matinee_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(MATINEE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12 at -O2 and above reports overlapping copies inside libstdc++'s own string concatenation
    # (GCC bug 105329), a false positive our code cannot avoid everywhere; it stays a warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-error=restrict)
    endif()
  endif()
endfunction()

# A GoogleTest executable registered with CTest, one CTest entry per test case.
function(matinee_add_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  matinee_target_defaults(${target})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(MATINEE_WEB)
    matinee_web_test_options(${target})
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES TIMEOUT 600)
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
