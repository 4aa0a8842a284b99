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
#     up_from_a_linked_folder   "linked/../out" where linked is a link to elsewhere/sub: the output
#                        lands in elsewhere, where the shell's `echo > linked/../out` writes
#     planted_link       (as root) a link owned by another user in a sticky, world-writable folder,
#                        which the kernel refuses to follow (fs.protected_symlinks): refused, its
#                        target untouched
#     private_file       a file of mode 0600: replaced by a file of mode 0600
#     file_of_another_user   (as root) a file owned by nobody, mode 0640: the replacement keeps both
#     hard_link          a file with a second name: refused, both names still one unchanged file
#     sigterm, sigint    (render only) a long render stopped by the signal once its temporary file
#                        exists: killed by that signal, nothing left behind
# Afterwards each folder must hold exactly what it held before (plus the output): no temporary file.
# A case that needs root, or a kernel that refuses planted links, fails where it cannot be set up.

include("${CMAKE_CURRENT_LIST_DIR}/FolderEntries.cmake")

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

function(file_status path format result)
    execute_process(COMMAND stat -c ${format} "${path}" OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(${result} "${value}" PARENT_SCOPE)
endfunction()

function(require_root kind)
    execute_process(COMMAND id -u OUTPUT_VARIABLE user_id OUTPUT_STRIP_TRAILING_WHITESPACE)

    if(NOT user_id STREQUAL "0")
        message(FATAL_ERROR "the case ${kind} needs root, to act as another user")
    endif()
endfunction()

function(make_fifo path)
    execute_process(COMMAND mkfifo "${path}" RESULT_VARIABLE failed)

    if(failed)
        message(FATAL_ERROR "could not make the pipe ${path}")
    endif()
endfunction()

function(expect_entries folder)
    list_entries("${folder}" entries)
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
set(output_lands_in_folder TRUE)
set(expected_status)
set(signal)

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
elseif(KIND STREQUAL "up_from_a_linked_folder")
    file(MAKE_DIRECTORY "${FOLDER}/elsewhere/sub")
    file(CREATE_LINK "elsewhere/sub" "${FOLDER}/linked" SYMBOLIC)
    set(output "${FOLDER}/linked/../out.${extension}")
    set(target "${FOLDER}/elsewhere/out.${extension}")
    set(output_lands_in_folder FALSE)
    list(APPEND folder_entries "linked")
    set(elsewhere_entries "sub" "out.${extension}")
    set(expect_success TRUE)
elseif(KIND STREQUAL "planted_link")
    require_root(${KIND})
    file(WRITE "${FOLDER}/elsewhere/victim.${extension}" "not audio yet")
    file(MAKE_DIRECTORY "${FOLDER}/shared")
    execute_process(COMMAND chmod 1777 "${FOLDER}/shared")
    set(output "${FOLDER}/shared/out.${extension}")
    file(CREATE_LINK "${FOLDER}/elsewhere/victim.${extension}" "${output}" SYMBOLIC)
    execute_process(COMMAND chown -h 65534:65534 "${output}")
    set(target "${FOLDER}/elsewhere/victim.${extension}")
    set(output_lands_in_folder FALSE)
    list(APPEND folder_entries "shared")
    set(elsewhere_entries "victim.${extension}")
    set(message "refuses to follow")

    # The case needs a kernel that refuses the link. Where its protection is off (some containers),
    # it is turned on for the call alone and put back right after it; the tests that do this hold a
    # ctest resource lock, so none of them puts it back under another's call.
    set(protection_switch /proc/sys/fs/protected_symlinks)
    execute_process(COMMAND stat -L "${output}" RESULT_VARIABLE kernel_refuses OUTPUT_QUIET ERROR_QUIET)

    if(NOT kernel_refuses)
        file(READ "${protection_switch}" protection_before)
        string(STRIP "${protection_before}" protection_before)
        execute_process(COMMAND sh -c "echo 1 > ${protection_switch}" RESULT_VARIABLE not_switched ERROR_QUIET)
        execute_process(COMMAND stat -L "${output}" RESULT_VARIABLE kernel_refuses OUTPUT_QUIET ERROR_QUIET)

        if(NOT not_switched)
            set(restore_protection "${protection_before}")
        endif()

        if(NOT kernel_refuses)
            if(DEFINED restore_protection)
                file(WRITE "${protection_switch}" "${restore_protection}\n")
            endif()

            message(FATAL_ERROR "the kernel follows a link planted in a shared sticky folder here "
                                "(fs.protected_symlinks = ${protection_before}) and it could not be made to refuse it: "
                                "the case cannot be set up")
        endif()
    endif()
elseif(KIND STREQUAL "private_file")
    file(WRITE "${output}" "not audio yet")
    execute_process(COMMAND chmod 0600 "${output}")
    set(expected_status "600")
    set(expect_success TRUE)
elseif(KIND STREQUAL "file_of_another_user")
    require_root(${KIND})
    file(WRITE "${output}" "not audio yet")
    execute_process(COMMAND chown 65534:65534 "${output}")
    execute_process(COMMAND chmod 0640 "${output}")
    set(expected_status "640 65534:65534")
    set(expect_success TRUE)
elseif(KIND STREQUAL "hard_link")
    file(WRITE "${output}" "not audio yet")
    file(CREATE_LINK "${output}" "${FOLDER}/elsewhere/other-name.${extension}")
    set(target "${FOLDER}/elsewhere/other-name.${extension}")
    set(elsewhere_entries "other-name.${extension}")
    set(message "hard links")
elseif(KIND STREQUAL "sigterm" OR KIND STREQUAL "sigint")
    string(SUBSTRING "${KIND}" 3 -1 signal)
    string(TOUPPER "${signal}" signal)
    set(output_lands_in_folder FALSE)
else()
    message(FATAL_ERROR "unknown KIND ${KIND}")
endif()

if(output_lands_in_folder)
    get_filename_component(output_name "${output}" NAME)
    list(APPEND folder_entries "${output_name}")
endif()

file_type("${output}" output_type_before)
file_type("${target}" target_type_before)
inode("${target}" target_inode_before)

if(signal)
    # A render long enough to be stopped (one sample per block at the highest rate), stopped once
    # anything new is in the folder. Job control keeps SIGINT from being ignored in the background.
    execute_process(COMMAND bash -c [==[
        set -m
        "$1" render "$2" --out "$3" --block 1 --sr 384000 > /dev/null 2>&1 &
        pid=$!
        for attempt in $(seq 1200); do
            [ "$(ls -A "$4" | wc -l)" -gt 1 ] && break
            kill -0 $pid 2> /dev/null || { echo "the render ended before it could be stopped" >&2; exit 100; }
            sleep 0.05
        done
        kill -$5 $pid
        for attempt in $(seq 600); do
            kill -0 $pid 2> /dev/null || break
            sleep 0.05
        done
        kill -0 $pid 2> /dev/null && { kill -KILL $pid; echo "the render outlived SIG$5" >&2; exit 101; }
        wait $pid
    ]==] stop "${TOOL}" "${BUNDLE}" "${output}" "${FOLDER}" ${signal}
        RESULT_VARIABLE exit_code
        ERROR_VARIABLE standard_error
        OUTPUT_QUIET
        TIMEOUT ${TOOL_TIMEOUT})

    string(STRIP "${standard_error}" message_text)
    execute_process(COMMAND bash -c "kill -l ${signal}" OUTPUT_VARIABLE signal_number OUTPUT_STRIP_TRAILING_WHITESPACE)
    math(EXPR killed_status "128 + ${signal_number}")

    if(NOT exit_code EQUAL killed_status)
        message(FATAL_ERROR "expected the render to be killed by SIG${signal} (status ${killed_status}), got ${exit_code}: ${message_text}")
    endif()

    expect_entries("${FOLDER}" ${folder_entries})
    expect_entries("${FOLDER}/elsewhere" ${elsewhere_entries})
    message(STATUS "render stopped by SIG${signal}: status ${exit_code}, nothing left behind")
    return()
endif()

if(EXISTS "${target}" AND NOT IS_DIRECTORY "${target}" AND target_type_before STREQUAL "regular file")
    file(READ "${target}" target_content_before)
endif()

execute_process(COMMAND "${TOOL}" ${SUBCOMMAND} "${BUNDLE}" --out "${output}"
    RESULT_VARIABLE exit_code
    ERROR_VARIABLE standard_error
    OUTPUT_QUIET
    TIMEOUT ${TOOL_TIMEOUT})

if(DEFINED restore_protection)
    file(WRITE "${protection_switch}" "${restore_protection}\n")
endif()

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

    if(expected_status)
        string(FIND "${expected_status}" " " owner_given)
        if(owner_given EQUAL -1)
            file_status("${target}" "%a" status_after)
        else()
            file_status("${target}" "%a %u:%g" status_after)
        endif()

        if(NOT status_after STREQUAL expected_status)
            message(FATAL_ERROR "the replaced ${target} is ${status_after}, expected it to stay ${expected_status}")
        endif()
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

    if(DEFINED target_content_before)
        file(READ "${target}" target_content_after)
        inode("${target}" target_inode_after)

        if(NOT target_content_after STREQUAL target_content_before OR NOT target_inode_after STREQUAL target_inode_before)
            message(FATAL_ERROR "${target} was changed")
        endif()
    endif()
endif()

if(KIND STREQUAL "hard_link")
    inode("${output}" output_inode_after)

    if(NOT output_inode_after STREQUAL target_inode_before)
        message(FATAL_ERROR "${output} was parted from its other name")
    endif()
elseif(KIND STREQUAL "planted_link")
    expect_entries("${FOLDER}/shared" "out.${extension}")
endif()

if(KIND STREQUAL "folder")
    expect_entries("${output}")
endif()

expect_entries("${FOLDER}" ${folder_entries})
expect_entries("${FOLDER}/elsewhere" ${elsewhere_entries})
message(STATUS "${SUBCOMMAND} --out ${KIND}: exit ${exit_code} ${message_text}")
