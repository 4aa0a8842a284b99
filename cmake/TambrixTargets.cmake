# Helpers for the targets that link the product library.

# Our own sources build with JUCE's recommended warnings as errors; JUCE's module sources,
# compiled into the same targets, keep their own flags.
function(tambrix_apply_warnings)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS
        "$<TARGET_PROPERTY:juce::juce_recommended_warning_flags,INTERFACE_COMPILE_OPTIONS>;-Werror")
endfunction()

# Links the product library (the plug-in's shared code, which holds JUCE too) into a test,
# benchmark or tool, with the include paths and definitions the JUCE headers need.
function(tambrix_link_product target)
    target_link_libraries(${target} PRIVATE TAMBRIX TambrixBinaryData)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:TAMBRIX,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:TAMBRIX,COMPILE_DEFINITIONS>)
    target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:TAMBRIX,COMPILE_OPTIONS>)
endfunction()

# Adds one GoogleTest suite made of every .cpp in a folder, run by ctest.
# GUI suites run under Xvfb so that fonts and components have a display.
function(tambrix_add_test_suite name folder)
    cmake_parse_arguments(ARG "GUI" "" "" ${ARGN})
    file(GLOB suite_sources CONFIGURE_DEPENDS "${folder}/*.cpp")
    get_filename_component(area_name "${folder}" NAME)
    add_executable(${name} ${suite_sources} ${TAMBRIX_TEST_SUPPORT_SOURCES})
    tambrix_apply_warnings(${suite_sources})
    tambrix_link_product(${name})
    target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
    target_compile_definitions(${name} PRIVATE
        TAMBRIX_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
        TAMBRIX_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output"
        TAMBRIX_TEST_AREA="${area_name}")
    target_link_libraries(${name} PRIVATE GTest::gtest X11::X11)

    if(ARG_GUI)
        add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 2048x1536x24" $<TARGET_FILE:${name}>)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()

    # A process that dies quietly (JUCE's X error handler exits with 0) must not count as a pass:
    # the run has to reach GoogleTest's closing summary with nothing failed.
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 600
        PASS_REGULAR_EXPRESSION "\\[  PASSED  \\]"
        FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
endfunction()
