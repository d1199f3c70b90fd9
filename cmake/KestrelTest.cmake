include(GoogleTest)

function(kestrel_write_test_labels name label libs integration file)
    string(REPLACE "," ";" libs "${libs}")
    # A test that links the test gateway, directly or through a helper, starts a gateway.
    kestrel_linked_targets(linked ${libs})
    if("kestrel_testgateway" IN_LIST libs OR "kestrel_testgateway" IN_LIST linked OR integration)
        set(tier integration)
    else()
        set(tier unit)
    endif()
    file(WRITE ${file} "if(${name}_TESTS)\n"
                       "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${label};${tier}\")\n"
                       "endif()\n")
endfunction()

# kestrel_add_test(<name> LABEL <subsystem> SOURCES <files...> [LIBS <targets...>] [TIMEOUT <s>]
#                  [INTEGRATION])
# Every test binary gets the shared GoogleTest main, the offscreen platform, a timeout and its labels:
# its subsystem, so `ctest -L <subsystem>` runs one subsystem, and its tier: `integration` when it
# starts a gateway or builds a database (INTEGRATION says so where no library shows it), `unit`
# otherwise.
function(kestrel_add_test name)
    cmake_parse_arguments(ARG "INTEGRATION" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_LABEL)
        message(FATAL_ERROR "kestrel_add_test(${name}) needs a LABEL")
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    if(KESTREL_SANITIZE)
        # Instrumented code runs a few times slower; the limit is there to catch hangs, not speed.
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 4")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE kestrel_testsupport ${ARG_LIBS})
    # Each test case becomes its own ctest test, so `ctest -j2` spreads them over both cores.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        TEST_LIST ${name}_TESTS
        PROPERTIES
            TIMEOUT ${ARG_TIMEOUT}
            ENVIRONMENT QT_QPA_PLATFORM=offscreen)
    # Two labels cannot pass through the discovery's properties (it flattens lists), so they are set
    # on the discovered tests by a file ctest reads after the discovery's own. It is written once every
    # test helper library exists, since the tier follows what the test links.
    set(labels ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels})
    string(REPLACE ";" "," libs "${ARG_LIBS}")
    # A deferred call reads its arguments when it runs, so they are written into it now.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL kestrel_write_test_labels
        [[${name}]] [[${ARG_LABEL}]] [[${libs}]] [[${ARG_INTEGRATION}]] [[${labels}]])")
endfunction()
