# Helpers that give every Skyway target the same standard, warnings and sanitizers.

set(SKYWAY_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
# g++ 12 reports false overlaps inside libstdc++'s string assignment at -O2 and above (GCC bug
# 105329); the warning says nothing about our code there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND SKYWAY_WARNINGS -Wno-restrict)
endif()
# float-cast-overflow is not part of "undefined" in GCC; a float too large for its integer is as
# much a fault as any other. Every report stops the program, so no finding scrolls past.
set(SKYWAY_SANITIZERS address,undefined,float-cast-overflow)
if(SKYWAY_SANITIZE)
  add_compile_options(-fsanitize=${SKYWAY_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${SKYWAY_SANITIZERS})
endif()
# Fuzzing: every library of ours is built with coverage feedback and the sanitizers, so a target
# sees inside all the code it exercises, not only its own file.
if(SKYWAY_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,${SKYWAY_SANITIZERS} -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
endif()

function(skyway_add_module_dirs layer)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/${layer}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
    # Second level (game/flight/aids and the like).
    file(GLOB grandchildren LIST_DIRECTORIES true ${child}/*)
    foreach(gc ${grandchildren})
      if(IS_DIRECTORY ${gc} AND EXISTS ${gc}/CMakeLists.txt AND NOT EXISTS ${child}/CMakeLists.txt)
        add_subdirectory(${gc})
      endif()
    endforeach()
  endforeach()
endfunction()

# skyway_library(<name> <sources...>): a static library of our own code.
function(skyway_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${SKYWAY_WARNINGS})
  set_property(GLOBAL APPEND PROPERTY SKYWAY_ALL_LIBRARIES ${name})
endfunction()

# Components register themselves from static initialisers, so libraries that hold components
# are linked whole; otherwise the linker drops the registrations nobody references.
# The library is also linked plainly, for its usage requirements and the build order; the
# whole-archive copy comes first on the command line, so nothing is defined twice.
function(skyway_link_whole target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE ${lib})
    # One SHELL: group per library, so CMake's option de-duplication keeps every pair.
    target_link_options(${target} PRIVATE
      "SHELL:-Wl,--whole-archive $<TARGET_FILE:${lib}> -Wl,--no-whole-archive")
  endforeach()
endfunction()

# skyway_test(<name> SOURCES ... LIBS ...): one GoogleTest executable, discovered by CTest.
function(skyway_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${SKYWAY_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  skyway_link_whole(${name} ${T_LIBS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock skyway_test_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SKYWAY_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# skyway_bench(<name> SOURCES ... LIBS ...): a Google Benchmark executable.
function(skyway_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_compile_options(${name} PRIVATE ${SKYWAY_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  skyway_link_whole(${name} ${B_LIBS})
  target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main)
endfunction()
