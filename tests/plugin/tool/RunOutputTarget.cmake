# Runs tambrix-host with --out naming something made here, in a fresh folder, and checks what
# became of it. Used by ctest with:
#   -DTOOL=path  -DBUNDLE=path  -DSUBCOMMAND=render|snapshot  -DFOLDER=path  -DKIND=one of:
#     fifo               a named pipe at the path: refused, still a pipe
#     link_to_fifo       a link to a pipe: refused, both as they were
#     link_to_dev_null   a link to /dev/null: refused, /dev/null still a character device
#     folder             a folder at the path: refused, still an empty folder
#     existing_file      a regular file: replaced by a new file (a new inode: it went through a
#                        temporary file), never written in place
#     link_to_file       a relative link into another folder: the link stays, its target is replaced
#     link_through_a_linked_folder   a link "via/../real" where via is a link to a folder: the
#                        target is beside that folder's target, as the kernel resolves it
#     long_name          a name of 255 bytes, the file system's limit
# Afterwards each folder must hold exactly what it held before (plus the output): no temporary file.

if(SUBCOMMAND STREQUAL "snapshot")
    set(extension png)
    set(signature "89504e47")
else()
    set(extension wav)
    set(signature "52494646")
endif()

file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}/elsewhere")

function(file_type path result)
    execute_process(COMMAND stat -c %F "${path}" OUTPUT_VARIABLE type OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)

    if(failed)
        set(type "missing")
    endif()

    set(${result} "${type}" PARENT_SCOPE)
endfunction()

function(inode path result)
    execute_process(COMMAND stat -c %i "${path}" OUTPUT_VARIABLE number OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(${result} "${number}" PARENT_SCOPE)
endfunction()

function(make_fifo path)
    execute_process(COMMAND mkfifo "${path}" RESULT_VARIABLE failed)

    if(failed)
        message(FATAL_ERROR "could not make the pipe ${path}")
    endif()
endfunction()

function(expect_entries folder)
    file(GLOB entries LIST_DIRECTORIES true RELATIVE "${folder}" "${folder}/*" "${folder}/.*")
    list(SORT entries)
    set(expected ${ARGN})
    list(SORT expected)

    if(NOT "${entries}" STREQUAL "${expected}")
        message(FATAL_ERROR "${folder} holds [${entries}], expected [${expected}]")
    endif()
endfunction()

set(output "${FOLDER}/out.${extension}")
set(target "${output}")
set(expect_success FALSE)
set(folder_entries "elsewhere")
set(elsewhere_entries)

if(KIND STREQUAL "fifo")
    make_fifo("${output}")
    set(message "named pipe")
elseif(KIND STREQUAL "link_to_fifo")
    make_fifo("${FOLDER}/elsewhere/pipe")
    file(CREATE_LINK "elsewhere/pipe" "${output}" SYMBOLIC)
    set(target "${FOLDER}/elsewhere/pipe")
    set(elsewhere_entries "pipe")
    set(message "named pipe")
elseif(KIND STREQUAL "link_to_dev_null")
    file(CREATE_LINK "/dev/null" "${output}" SYMBOLIC)
    set(target "/dev/null")
    set(message "character device")
elseif(KIND STREQUAL "folder")
    file(MAKE_DIRECTORY "${output}")
    set(message "folder")
elseif(KIND STREQUAL "existing_file")
    file(WRITE "${output}" "not audio yet")
    set(expect_success TRUE)
elseif(KIND STREQUAL "link_to_file")
    file(WRITE "${FOLDER}/elsewhere/real.${extension}" "not audio yet")
    file(CREATE_LINK "elsewhere/real.${extension}" "${output}" SYMBOLIC)
    set(target "${FOLDER}/elsewhere/real.${extension}")
    set(elsewhere_entries "real.${extension}")
    set(expect_success TRUE)
elseif(KIND STREQUAL "link_through_a_linked_folder")
    file(MAKE_DIRECTORY "${FOLDER}/elsewhere/deep")
    file(WRITE "${FOLDER}/elsewhere/real.${extension}" "not audio yet")
    file(CREATE_LINK "elsewhere/deep" "${FOLDER}/via" SYMBOLIC)
    file(CREATE_LINK "via/../real.${extension}" "${output}" SYMBOLIC)
    set(target "${FOLDER}/elsewhere/real.${extension}")
    list(APPEND folder_entries "via")
    set(elsewhere_entries "deep" "real.${extension}")
    set(expect_success TRUE)
elseif(KIND STREQUAL "long_name")
    string(REPEAT "n" 251 stem)
    set(output "${FOLDER}/${stem}.${extension}")
    set(target "${output}")
    set(expect_success TRUE)
else()
    message(FATAL_ERROR "unknown KIND ${KIND}")
endif()

get_filename_component(output_name "${output}" NAME)
list(APPEND folder_entries "${output_name}")

file_type("${output}" output_type_before)
file_type("${target}" target_type_before)
inode("${target}" target_inode_before)

execute_process(COMMAND "${TOOL}" ${SUBCOMMAND} "${BUNDLE}" --out "${output}"
    RESULT_VARIABLE exit_code
    ERROR_VARIABLE standard_error
    OUTPUT_QUIET
    TIMEOUT 100)

string(STRIP "${standard_error}" message_text)
file_type("${output}" output_type_after)
file_type("${target}" target_type_after)

if(NOT output_type_after STREQUAL output_type_before AND NOT output_type_before STREQUAL "missing")
    message(FATAL_ERROR "${output} was a ${output_type_before}, is now a ${output_type_after}")
endif()

if(expect_success)
    if(NOT exit_code EQUAL 0)
        message(FATAL_ERROR "tambrix-host failed (exit ${exit_code}): ${message_text}")
    endif()

    if(NOT target_type_after STREQUAL "regular file")
        message(FATAL_ERROR "the output ${target} is a ${target_type_after}")
    endif()

    file(READ "${target}" header LIMIT 4 HEX)

    if(NOT header STREQUAL signature)
        message(FATAL_ERROR "${target} is not a ${extension} file (it starts with ${header})")
    endif()

    # A file that was there is replaced by the finished temporary file, not written in place.
    inode("${target}" target_inode_after)

    if(NOT target_type_before STREQUAL "missing" AND target_inode_after STREQUAL target_inode_before)
        message(FATAL_ERROR "${target} was written in place, not through a temporary file")
    endif()
else()
    if(NOT exit_code EQUAL 1)
        message(FATAL_ERROR "expected exit code 1, got ${exit_code}: ${message_text}")
    endif()

    string(FIND "${message_text}" "\n" line_break)
    string(FIND "${message_text}" "${message}" found)

    if(NOT line_break EQUAL -1 OR found EQUAL -1)
        message(FATAL_ERROR "expected a one-line error about '${message}', got:\n${standard_error}")
    endif()

    if(NOT target_type_after STREQUAL target_type_before)
        message(FATAL_ERROR "${target} was a ${target_type_before}, is now a ${target_type_after}")
    endif()
endif()

if(KIND STREQUAL "folder")
    expect_entries("${output}")
endif()

expect_entries("${FOLDER}" ${folder_entries})
expect_entries("${FOLDER}/elsewhere" ${elsewhere_entries})
message(STATUS "${SUBCOMMAND} --out ${KIND}: exit ${exit_code} ${message_text}")
