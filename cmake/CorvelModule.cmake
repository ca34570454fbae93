# corvel_sources(file...) adds module sources to the runtime.
function(corvel_sources)
    target_sources(corvel_objects PRIVATE ${ARGN})
endfunction()

# corvel_test(NAME src... [LABELS l...] [TIMEOUT s] [ENVIRONMENT VAR=value...])
# builds a GoogleTest program linked with the static runtime and registers
# its cases with CTest.
function(corvel_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "LABELS;ENVIRONMENT" ${ARGN})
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
    # Programs labelled "thread" also run in the ThreadSanitizer build.
    if("thread" IN_LIST T_LABELS)
        add_dependencies(corvel_thread_tests ${name})
    endif()
    if(T_ENVIRONMENT)
        # Set after discovery from a CTest include file: the discovery
        # script would split a list-valued property into separate values.
        set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
        file(WRITE ${env_file} "if(${name}_TESTS)\n"
            "    set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${T_ENVIRONMENT}]==])\n"
            "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
    endif()
endfunction()
