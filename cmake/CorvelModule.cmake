# corvel_sources(file...) adds module sources to the runtime.
function(corvel_sources)
    target_sources(corvel_objects PRIVATE ${ARGN})
endfunction()

# corvel_test(NAME src... [LABELS l...]) builds a GoogleTest program linked
# with the static runtime and registers its cases with CTest.
function(corvel_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "LABELS" ${ARGN})
    if(NOT CORVEL_TESTS)
        return()
    endif()
    add_executable(${name} ${T_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE corvel_static GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE CORVEL_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        CORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" CORVEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
endfunction()
