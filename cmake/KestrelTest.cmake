include(GoogleTest)

# kestrel_add_test(<name> LABEL <subsystem> SOURCES <files...> [LIBS <targets...>] [TIMEOUT <s>])
# Every test binary gets the shared GoogleTest main, the offscreen platform, a timeout and its label,
# so `ctest -L <subsystem>` runs one subsystem.
function(kestrel_add_test name)
    cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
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
        PROPERTIES
            LABELS ${ARG_LABEL}
            TIMEOUT ${ARG_TIMEOUT}
            ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()
