# The Windows build's tests run under Wine, through wine-harness: each test executable is one
# CTest test (a Wine start costs most of a second, so the cases of an executable share one),
# in a private WINEPREFIX copied from a template that the fixture test wine_template makes once
# per run and wine_template_removed takes away at its end.
set(SENTINEL_WINE_HARNESS ${CMAKE_CURRENT_LIST_DIR}/wine-harness)
set(SENTINEL_WINE_HOME ${CMAKE_BINARY_DIR}/wine)

add_test(NAME wine_template COMMAND ${SENTINEL_WINE_HARNESS} template)
add_test(NAME wine_template_removed COMMAND ${SENTINEL_WINE_HARNESS} remove)
set_tests_properties(wine_template PROPERTIES FIXTURES_SETUP wine_prefix LABELS wine TIMEOUT 300
                     ENVIRONMENT "SENTINEL_WINE_HOME=${SENTINEL_WINE_HOME}")
set_tests_properties(wine_template_removed PROPERTIES FIXTURES_CLEANUP wine_prefix LABELS wine
                     TIMEOUT 120 ENVIRONMENT "SENTINEL_WINE_HOME=${SENTINEL_WINE_HOME}")

# sentinel_wine_test(target timeout [DISPLAY] [SERIAL]): the executable's every case, under
# Wine, as one test. DISPLAY: on a private Xvfb with openbox of its own, for tests that show
# windows. SERIAL: alone, for tests that measure how quickly something answers.
function(sentinel_wine_test target timeout)
    cmake_parse_arguments(W "DISPLAY;SERIAL" "" "" ${ARGN})
    set(run run)
    if(W_DISPLAY)
        set(run run --display)
    endif()
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
                          "${SENTINEL_WINE_HARNESS};${run}")
    add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
    set_tests_properties(${target} PROPERTIES
        LABELS wine
        TIMEOUT ${timeout}
        RUN_SERIAL ${W_SERIAL}
        FIXTURES_REQUIRED wine_prefix
        ENVIRONMENT "SENTINEL_WINE_HOME=${SENTINEL_WINE_HOME}")
endfunction()
