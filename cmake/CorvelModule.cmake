# corvel_module(NAME [DEPENDS module...]) makes the library of a top-level
# module, corvel_NAME, linked to the libraries of the modules it declares.
# The directory it is called in (and its subdirectories) add their sources
# to it with corvel_sources and their tests with corvel_test. The declared
# dependencies are what scripts/check-layers holds the include lines to.
function(corvel_module name)
    cmake_parse_arguments(M "" "" "DEPENDS" ${ARGN})
    set(target corvel_${name})
    # The generated file lets a module's library exist before its first source.
    set(anchor ${CMAKE_BINARY_DIR}/generated/corvel_${name}_module.cpp)
    if(NOT EXISTS ${anchor})
        file(WRITE ${anchor} "// The ${name} module's library.\n")
    endif()
    add_library(${target} STATIC ${anchor})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${target} PUBLIC corvel_deps)
    foreach(dep ${M_DEPENDS})
        if(NOT TARGET corvel_${dep})
            message(FATAL_ERROR "module ${name} depends on ${dep}, which is not configured before it")
        endif()
        target_link_libraries(${target} PUBLIC corvel_${dep})
    endforeach()
    # Hidden by default: only what is marked for export (the JNI entries)
    # leaves the shared library.
    set_target_properties(${target} PROPERTIES C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    set_property(GLOBAL APPEND PROPERTY CORVEL_MODULE_TARGETS ${target})
    set(CORVEL_MODULE ${name} PARENT_SCOPE)
endfunction()

# corvel_sources(file...) adds sources to the module being configured.
function(corvel_sources)
    if(NOT CORVEL_MODULE)
        message(FATAL_ERROR "corvel_sources outside a module (call corvel_module first)")
    endif()
    target_sources(corvel_${CORVEL_MODULE} PRIVATE ${ARGN})
endfunction()

# corvel_test(NAME src... [LINKS target...] [LABELS l...] [TIMEOUT s]
#             [ENVIRONMENT VAR=value...])
# builds a GoogleTest program linked with its module's library (and the
# LINKS targets) and registers its cases with CTest.
function(corvel_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "LABELS;ENVIRONMENT;LINKS" ${ARGN})
    if(NOT CORVEL_TESTS)
        return()
    endif()
    add_executable(${name} ${T_UNPARSED_ARGUMENTS})
    if(CORVEL_MODULE)
        target_link_libraries(${name} PRIVATE corvel_${CORVEL_MODULE})
    endif()
    target_link_libraries(${name} PRIVATE ${T_LINKS} corvel_test_support GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE CORVEL_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        CORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" CORVEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    # Case names as the tests give them, without the printed parameter value.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT ${T_TIMEOUT})
    # Programs labelled "thread" also run in the ThreadSanitizer build.
    if("thread" IN_LIST T_LABELS)
        add_dependencies(corvel_thread_tests ${name})
    endif()
    # Labels and environment are set after discovery from a CTest include
    # file: the discovery script splits a list-valued property into
    # separate values, which kept only the first label. Files the code
    # under test keeps in the user's data folder (default writable path,
    # debug logs) go to the build tree, not the home directory.
    set(props_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
    set(props " ENVIRONMENT [==[XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-work/data-home;${T_ENVIRONMENT}]==]")
    if(T_LABELS)
        string(APPEND props " LABELS [==[${T_LABELS}]==]")
    endif()
    file(WRITE ${props_file} "if(${name}_TESTS)\n"
        "    set_tests_properties(\${${name}_TESTS} PROPERTIES${props})\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props_file})
endfunction()
