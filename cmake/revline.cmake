# revline_library(NAME [DEPS targets...])
#   One library per folder, built from the folder's .cpp files (and those of backend/).
#   Headers are included from the project root: #include "engine/core/scene.h".
function(revline_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/backend/*.cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# revline_test(NAME [LIBS targets...] [ENVIRONMENT VAR=VALUE...] [LABELS ...] [TEST_PREFIX prefix])
#   One test program per tests/ folder from its *_test.cpp files; every TEST is its own ctest case.
#   TEST_PREFIX names the cases of a second program built from the same files against other libraries.
function(revline_test name)
    cmake_parse_arguments(ARG "" "TEST_PREFIX" "LIBS;ENVIRONMENT;LABELS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*_fixture.cpp)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        REVLINE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        REVLINE_SHARED_TESTDATA="${PROJECT_SOURCE_DIR}/../shared/testdata")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        TEST_PREFIX "${ARG_TEST_PREFIX}"
        PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}" LABELS "${ARG_LABELS}")
endfunction()

# revline_bench(NAME SOURCES... [LIBS targets...])
function(revline_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()
