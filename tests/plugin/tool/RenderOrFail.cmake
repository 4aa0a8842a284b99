# Renders through tambrix-host (TOOL, BUNDLE) into output, or stops the script with how the call
# ended. Included by the tool-test scripts:
#   render_or_fail(output [WORKING_DIRECTORY folder] [LAUNCHER command...] ARGS arg...)
function(render_or_fail output)
    cmake_parse_arguments(ARG "" "WORKING_DIRECTORY" "LAUNCHER;ARGS" ${ARGN})
    set(where)

    if(ARG_WORKING_DIRECTORY)
        set(where WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}")
    endif()

    execute_process(COMMAND ${ARG_LAUNCHER} "${TOOL}" render "${BUNDLE}" ${ARG_ARGS} --out "${output}" ${where}
        RESULT_VARIABLE exit_code OUTPUT_VARIABLE standard_output ERROR_VARIABLE standard_error)

    if(NOT exit_code STREQUAL "0" OR NOT EXISTS "${output}")
        string(JOIN " " call_text ${ARG_ARGS})
        message(FATAL_ERROR "render ${call_text} ended with '${exit_code}' and no output:\n${standard_output}${standard_error}")
    endif()
endfunction()
