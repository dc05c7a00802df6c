# Warnings for project targets only; third-party headers come in as system includes.
function(zemdo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wconversion -Wno-sign-conversion
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
  # GCC 12 reports -Wrestrict for every `"text" + std::to_string(n)` once inlined at -O2 and
  # above (fixed in GCC 13); off there so that an optimised build is as quiet as a debug one.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(ZEMDO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12's flow warnings misfire inside libstdc++ once optimised (<regex>, <functional> and
    # std::string copies at -O3, or with the sanitizers); such reports stay warnings.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-error=maybe-uninitialized -Wno-error=restrict
        -Wno-error=array-bounds -Wno-error=stringop-overflow -Wno-error=stringop-overread)
    endif()
  endif()
endfunction()

# A runtime module: a static library named rt_<name> from every .cpp in its folder.
function(zemdo_module name)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(rt_${name} STATIC ${_srcs})
  target_include_directories(rt_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  zemdo_warnings(rt_${name})
endfunction()

# A test executable discovered by ctest.
function(zemdo_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE ZEMDO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ZEMDO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  zemdo_warnings(${name})
  # A folder whose runs are long (whole games, under the sanitizers on a slow machine) sets
  # ZEMDO_TEST_TIMEOUT before its tests.
  set(_timeout 300)
  if(ZEMDO_TEST_TIMEOUT)
    set(_timeout ${ZEMDO_TEST_TIMEOUT})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${_timeout})
endfunction()
