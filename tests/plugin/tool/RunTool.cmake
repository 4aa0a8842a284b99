# Runs tambrix-host once and checks how it ended. Used by ctest with:
#   -DTOOL=path  -DARGS=arg|arg|...  (arguments separated by |, so they may hold blanks; || is an
#   empty argument)
#   -DEXPECT=ok|fail  [-DEXIT_CODE=n]  [-DOUTPUT=file]  [-DPARAMETER_LINES=n]  [-DIMAGE_SIZE=WxH|any]
#   [-DMESSAGE=text]  (text the error line of a failing call must contain)
#   [-DPRELOAD=library]  (loaded into the tool first, through LD_PRELOAD)
#   [-DORDINARY_USER=1]  (run by root, the call is made as "nobody", the user the in-process tests
#   act as, since root may read any file whatever its mode; what it needs is copied to /tmp first)
# A failing call must exit non-zero with a one-line message and leave no OUTPUT behind: it writes
# into a fresh folder of its own, which must then be empty (nothing there names a leftover by a
# naming rule); a succeeding one must exit 0 and write OUTPUT. With IMAGE_SIZE, OUTPUT must be a PNG of that
# size (any: of some size above zero).
string(REPLACE "|" ";" arguments "${ARGS}")

if(DEFINED OUTPUT)
    file(REMOVE "${OUTPUT}")
endif()

set(launcher)
set(staging)

include("${CMAKE_CURRENT_LIST_DIR}/FolderEntries.cmake")

# A failing call writes into a folder of its own, so that anything it leaves is seen there and
# not mistaken for another test's files. An output whose folder is missing stays as it is: that
# the folder is still missing afterwards is the check.
set(private_output_folder)

if(DEFINED OUTPUT AND EXPECT STREQUAL "fail" AND NOT ORDINARY_USER)
    get_filename_component(output_folder "${OUTPUT}" DIRECTORY)
    get_filename_component(output_name "${OUTPUT}" NAME)

    if(IS_DIRECTORY "${output_folder}")
        set(private_output_folder "${output_folder}/${output_name}.run")
        file(REMOVE_RECURSE "${private_output_folder}")
        file(MAKE_DIRECTORY "${private_output_folder}")
        set(private_arguments)
        foreach(argument IN LISTS arguments)
            if(argument STREQUAL OUTPUT)
                set(argument "${private_output_folder}/${output_name}")
            endif()
            list(APPEND private_arguments "${argument}")
        endforeach()
        set(arguments "${private_arguments}")
        set(OUTPUT "${private_output_folder}/${output_name}")
    endif()
endif()

if(ORDINARY_USER)
    execute_process(COMMAND id -u OUTPUT_VARIABLE user_id OUTPUT_STRIP_TRAILING_WHITESPACE)

    if(user_id STREQUAL "0")
        if(NOT EXPECT STREQUAL "fail")
            message(FATAL_ERROR "ORDINARY_USER is for calls that must fail: their output is not kept")
        endif()

        set(launcher setpriv --reuid=65534 --regid=65534 --clear-groups)

        # The checkout may sit in a folder other users cannot enter (root's home), so the tool, the
        # bundle and the named files are copied, modes kept, into a folder that user can enter.
        string(RANDOM LENGTH 12 suffix)
        set(staging "/tmp/tambrix-as-user-${suffix}")
        file(MAKE_DIRECTORY "${staging}/out")
        file(CHMOD "${staging}" "${staging}/out" DIRECTORY_PERMISSIONS
            OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_WRITE WORLD_EXECUTE)
        file(COPY "${TOOL}" DESTINATION "${staging}")
        get_filename_component(tool_name "${TOOL}" NAME)
        set(TOOL "${staging}/${tool_name}")

        set(staged_arguments)
        foreach(argument IN LISTS arguments)
            if(DEFINED OUTPUT AND argument STREQUAL OUTPUT)
                get_filename_component(output_name "${OUTPUT}" NAME)
                set(OUTPUT "${staging}/out/${output_name}")
                set(argument "${OUTPUT}")
            elseif(IS_ABSOLUTE "${argument}" AND EXISTS "${argument}")
                file(COPY "${argument}" DESTINATION "${staging}")
                get_filename_component(argument_name "${argument}" NAME)
                set(argument "${staging}/${argument_name}")
            endif()
            list(APPEND staged_arguments "${argument}")
        endforeach()
        set(arguments "${staged_arguments}")
    endif()
endif()

if(DEFINED PRELOAD)
    list(APPEND launcher ${CMAKE_COMMAND} -E env "LD_PRELOAD=${PRELOAD}")
endif()

# Each argument goes in brackets, so an empty one (a|b||c) reaches the tool as an empty argument
# instead of vanishing as it would from a list expanded in place.
set(call "execute_process(COMMAND")

foreach(argument IN LISTS launcher TOOL arguments)
    string(APPEND call " [==[${argument}]==]")
endforeach()

string(APPEND call "\n    RESULT_VARIABLE exit_code OUTPUT_VARIABLE standard_output ERROR_VARIABLE standard_error)")
cmake_language(EVAL CODE "${call}")

if(staging)
    # Whatever the call left in the copied folder goes with it; what matters is whether it left anything.
    list_entries("${staging}/out" staged_leftovers)
    file(REMOVE_RECURSE "${staging}")

    if(staged_leftovers)
        message(FATAL_ERROR "a failed call left files behind: ${staged_leftovers}")
    endif()
endif()

if(EXPECT STREQUAL "fail")
    if(exit_code EQUAL 0)
        message(FATAL_ERROR "expected a failure, but tambrix-host succeeded\n${standard_error}")
    endif()

    if(DEFINED EXIT_CODE AND NOT exit_code EQUAL EXIT_CODE)
        message(FATAL_ERROR "expected exit code ${EXIT_CODE}, got ${exit_code}\n${standard_error}")
    endif()

    string(STRIP "${standard_error}" message_text)
    string(FIND "${message_text}" "\n" line_break)

    if(message_text STREQUAL "" OR NOT line_break EQUAL -1)
        message(FATAL_ERROR "expected a one-line error on stderr, got:\n${standard_error}")
    endif()

    if(DEFINED MESSAGE)
        string(FIND "${message_text}" "${MESSAGE}" found)

        if(found EQUAL -1)
            message(FATAL_ERROR "expected an error about '${MESSAGE}', got: ${message_text}")
        endif()
    endif()

    if(DEFINED OUTPUT AND EXISTS "${OUTPUT}")
        message(FATAL_ERROR "a failed render left ${OUTPUT} behind")
    endif()

    # Nor anything else: no temporary file either.
    if(private_output_folder)
        list_entries("${private_output_folder}" leftovers)
        file(REMOVE_RECURSE "${private_output_folder}")

        if(leftovers)
            message(FATAL_ERROR "a failed call left files behind: ${leftovers}")
        endif()
    elseif(DEFINED OUTPUT AND NOT staging)
        get_filename_component(output_folder "${OUTPUT}" DIRECTORY)

        if(EXISTS "${output_folder}")
            message(FATAL_ERROR "a failed call made the missing folder ${output_folder}")
        endif()
    endif()

    message(STATUS "failed as expected (exit ${exit_code}): ${message_text}")
else()
    if(NOT exit_code EQUAL 0)
        message(FATAL_ERROR "tambrix-host failed (exit ${exit_code}):\n${standard_error}")
    endif()

    if(DEFINED OUTPUT AND NOT EXISTS "${OUTPUT}")
        message(FATAL_ERROR "tambrix-host succeeded but wrote no ${OUTPUT}")
    endif()

    if(DEFINED IMAGE_SIZE)
        # The PNG signature, then the IHDR chunk: width and height as big-endian 32-bit numbers.
        file(READ "${OUTPUT}" header LIMIT 24 HEX)
        string(SUBSTRING "${header}" 0 16 signature)

        if(NOT signature STREQUAL "89504e470d0a1a0a")
            message(FATAL_ERROR "${OUTPUT} is not a PNG file")
        endif()

        string(SUBSTRING "${header}" 32 8 width_hex)
        string(SUBSTRING "${header}" 40 8 height_hex)
        math(EXPR width "0x${width_hex}")
        math(EXPR height "0x${height_hex}")

        if(IMAGE_SIZE STREQUAL "any")
            if(width LESS 1 OR height LESS 1)
                message(FATAL_ERROR "${OUTPUT} is empty (${width} x ${height})")
            endif()
        elseif(NOT "${width}x${height}" STREQUAL IMAGE_SIZE)
            message(FATAL_ERROR "${OUTPUT} is ${width} x ${height}, expected ${IMAGE_SIZE}")
        endif()
    endif()

    if(DEFINED PARAMETER_LINES)
        string(REGEX MATCHALL "\n  [0-9]+ [^\n]*" parameter_lines "\n${standard_output}")
        set(plugin_lines 0)
        set(wrapper_lines 0)

        foreach(line IN LISTS parameter_lines)
            if(line MATCHES "added by the VST3 wrapper")
                math(EXPR wrapper_lines "${wrapper_lines} + 1")
            else()
                math(EXPR plugin_lines "${plugin_lines} + 1")
            endif()
        endforeach()

        if(NOT plugin_lines EQUAL PARAMETER_LINES OR wrapper_lines GREATER 1)
            message(FATAL_ERROR "expected ${PARAMETER_LINES} plug-in parameter lines (and at most one wrapper "
                                "bypass), got ${plugin_lines} and ${wrapper_lines}:\n${standard_output}")
        endif()
    endif()

    message(STATUS "${standard_output}")
endif()
