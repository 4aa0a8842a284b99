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
#     sigterm, sigint, sighup, sigpipe, sigquit, sigalrm, sigusr1   (render only) a long render
#                        stopped by the signal once its temporary file exists: killed by that
#                        signal, nothing left behind
#     sigxfsz            (render only) the same render under `ulimit -f`, which it exceeds by itself
#     sigterm_at_create, sighup_at_create, sigint_at_create   (render only) the signal sent to the
#                        process (any of its threads may take it) by a preloaded library
#                        (-DSIGNAL_LIBRARY) the moment the temporary file's exclusive creation
#                        returns: killed by that signal, nothing left behind
#     sigterm_at_remove, sighup_at_remove, sigint_at_remove   (render only) the same, sent the
#                        moment before the temporary file of a render that failed (file too
#                        large, as below) is removed
#     sigterm_twice, sighup_twice, sigint_twice   (render only) a long render stopped by the
#                        signal, sent again by the preloaded library the moment before the first
#                        one's handler removes the temporary file: killed by that signal, nothing
#                        left behind
#     file_too_large     (render only) the same, with SIGXFSZ ignored: the write fails, and the
#                        error names its cause; nothing left behind
#     removed_while_rendering   (render only) a 0644 file, removed while the render is stopped
#                        (SIGSTOP) once its temporary file exists: the result is a new file, 0666
#                        less the umask (027 here), not the private temporary file's 0600
#     new_file_under_umask_000, new_file_under_umask_077   a new file takes 0666 less the umask,
#                        as the shell's `>` makes it
#     from_a_removed_folder   "out" run from a working folder that was removed, the bundle a copy
#                        in a folder of the case holding a file named like the output beside and
#                        inside it: refused with its cause, the bundle's folders unchanged (loading
#                        a plug-in changes the working folder, and back by its path, which a
#                        removed folder no longer has)
#     from_a_folder_deeper_than_path_max   the same from a working folder whose path is longer than
#                        PATH_MAX: the output lands in that folder, the bundle's folders unchanged
#     another_users_file_in_a_sticky_folder   (as root, the call made as nobody) a 0666 file of
#                        root's in a 1777 folder, which only its owner may replace there: refused
#                        at the start with its cause, the file untouched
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

# A deep folder left by a case that was stopped has a path too long for CMake; rm walks it.
execute_process(COMMAND rm -rf "${FOLDER}")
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

function(expect_one_line_error exit_code message_text expected)
    string(FIND "${message_text}" "\n" line_break)
    string(FIND "${message_text}" "${expected}" found)

    if(NOT exit_code EQUAL 1 OR NOT line_break EQUAL -1 OR found EQUAL -1)
        message(FATAL_ERROR "expected exit code 1 and a one-line error about '${expected}', got exit ${exit_code}:\n${message_text}")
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

# Has the library (-DSIGNAL_LIBRARY) send the signal from inside the tool at the moment named (see
# its source); the tool's call sets LD_PRELOAD="$TAMBRIX_SIGNAL_PRELOAD", so that the library is
# loaded into the tool alone (a sanitizer build's needs the tool's runtime).
function(signal_from_inside moment signal)
    if(NOT EXISTS "${SIGNAL_LIBRARY}")
        message(FATAL_ERROR "the library that sends the signal is not there: '${SIGNAL_LIBRARY}'")
    endif()

    execute_process(COMMAND bash -c "kill -l ${signal}" OUTPUT_VARIABLE number OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(ENV{TAMBRIX_SIGNAL_PRELOAD} "${SIGNAL_LIBRARY}")
    set(ENV{TAMBRIX_SIGNAL_AT} ${moment})
    set(ENV{TAMBRIX_SIGNAL_NUMBER} ${number})
endfunction()

# The render must have been ended by the signal (the shell reports 128 + its number) and have left
# the case's folders as they were.
function(expect_killed_leaving_nothing signal exit_code message_text when)
    execute_process(COMMAND bash -c "kill -l ${signal}" OUTPUT_VARIABLE number OUTPUT_STRIP_TRAILING_WHITESPACE)
    math(EXPR killed_status "128 + ${number}")
    string(STRIP "${message_text}" message_text)

    if(NOT exit_code EQUAL killed_status)
        message(FATAL_ERROR "expected the render to be killed by SIG${signal} (status ${killed_status})${when}, "
                            "got ${exit_code}: ${message_text}")
    endif()

    expect_entries("${FOLDER}" ${folder_entries})
    expect_entries("${FOLDER}/elsewhere" ${elsewhere_entries})
    message(STATUS "render ended by SIG${signal}${when}: status ${exit_code}, nothing left behind")
endfunction()

set(output "${FOLDER}/out.${extension}")
set(target "${output}")
set(expect_success FALSE)
set(folder_entries "elsewhere")
set(elsewhere_entries)
set(output_lands_in_folder TRUE)
set(expected_status)
set(signal)
set(launcher)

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
elseif(KIND MATCHES "^sig(term|int|hup|pipe|quit|alrm|usr1|xfsz)$")
    string(SUBSTRING "${KIND}" 3 -1 signal)
    string(TOUPPER "${signal}" signal)
    set(output_lands_in_folder FALSE)
elseif(KIND MATCHES "^sig(term|hup|int)_twice$")
    string(TOUPPER "${CMAKE_MATCH_1}" signal)
    set(output_lands_in_folder FALSE)

    # The first removal of the temporary file is the handler's own, after the first signal.
    signal_from_inside(remove ${signal})
elseif(KIND MATCHES "^sig(term|hup|int)_at_(create|remove)$")
    string(TOUPPER "${CMAKE_MATCH_1}" signal)
    set(moment "${CMAKE_MATCH_2}")
    signal_from_inside(${moment} ${signal})

    # A render that fails is needed for its temporary file to be removed: the file size limit,
    # with SIGXFSZ ignored, makes its write fail. The tool runs as a child of the shell, which
    # reports a signal that ended it as 128 + its number.
    execute_process(COMMAND bash -c [==[
        ulimit -c 0
        if [ "$1" = remove ]; then trap '' XFSZ && ulimit -f 1024 || exit 100; fi
        LD_PRELOAD="$TAMBRIX_SIGNAL_PRELOAD" "${@:2}"
        exit $?
    ]==] signalled ${moment} "${TOOL}" render "${BUNDLE}" --out "${output}"
        RESULT_VARIABLE exit_code
        ERROR_VARIABLE standard_error
        OUTPUT_QUIET
        TIMEOUT ${TOOL_TIMEOUT})

    expect_killed_leaving_nothing(${signal} "${exit_code}" "${standard_error}" " as its temporary file was ${moment}d")
    return()
elseif(KIND STREQUAL "removed_while_rendering")
    file(WRITE "${output}" "not audio yet")
    execute_process(COMMAND chmod 0644 "${output}")
    set(signal STOP)
    set(expected_status "640")
    set(expect_success TRUE)
elseif(KIND STREQUAL "file_too_large")
    # The render writes some 4 MB: 1 MiB is reached early. No separator in the script: the
    # launcher is a list.
    set(launcher bash -c "trap '' XFSZ && ulimit -f 1024 && exec \"$@\"" limited)
    set(message "failed: file too large")
    set(output_lands_in_folder FALSE)
elseif(KIND STREQUAL "new_file_under_umask_000")
    set(launcher bash -c "umask 000 && exec \"$@\"" masked)
    set(expected_status "666")
    set(expect_success TRUE)
elseif(KIND STREQUAL "new_file_under_umask_077")
    set(launcher bash -c "umask 077 && exec \"$@\"" masked)
    set(expected_status "600")
    set(expect_success TRUE)
elseif(KIND STREQUAL "from_a_removed_folder" OR KIND STREQUAL "from_a_folder_deeper_than_path_max")
    # The bundle is copied, so that what is beside and inside it belongs to this case alone.
    set(bundle_folder "${FOLDER}/bundles")
    get_filename_component(bundle_name "${BUNDLE}" NAME)
    file(COPY "${BUNDLE}" DESTINATION "${bundle_folder}")
    set(bundle_copy "${bundle_folder}/${bundle_name}")
    file(WRITE "${bundle_folder}/out.${extension}" "not audio yet")
    file(WRITE "${bundle_copy}/out.${extension}" "not audio yet, inside")
    list_entries("${bundle_folder}" bundle_folder_before)
    list_entries("${bundle_copy}" bundle_copy_before)

    # Each long name may hold 255 bytes; 18 of 250 make a path longer than PATH_MAX (4096)
    # wherever the case folder is.
    execute_process(COMMAND bash -c [==[
        cd "$1" || exit 100
        if [ "$2" = from_a_removed_folder ]; then
            mkdir gone && cd gone && rmdir ../gone || exit 100
            exec "$3" "$4" "$5" --out "out.$6" > /dev/null
        fi
        name=$(printf 'd%.0s' $(seq 250))
        for level in $(seq 18); do mkdir "$name" && cd "$name" || exit 100; done
        "$3" "$4" "$5" --out "out.$6" > /dev/null
        status=$?
        # What the call left in the deep folder, told here: its path is too long for CMake.
        echo "entries: $(ls -A | tr '\n' ' ')" >&2
        [ -f "out.$6" ] && echo "starts with: $(head -c 4 "out.$6" | od -An -tx1 | tr -d ' \n')" >&2
        cd "$1" && rm -rf "$name"
        exit $status
    ]==] run "${FOLDER}" ${KIND} "${TOOL}" ${SUBCOMMAND} "${bundle_copy}" ${extension}
        RESULT_VARIABLE exit_code
        ERROR_VARIABLE standard_error
        TIMEOUT ${TOOL_TIMEOUT})
    string(STRIP "${standard_error}" message_text)

    if(exit_code EQUAL 100)
        message(FATAL_ERROR "the working folder of the case could not be made: ${message_text}")
    endif()

    if(KIND STREQUAL "from_a_removed_folder")
        expect_one_line_error("${exit_code}" "${message_text}" "no longer exists")
    elseif(NOT exit_code EQUAL 0 OR NOT message_text MATCHES "entries: out\\.${extension} *\nstarts with: ${signature}")
        message(FATAL_ERROR "expected the output in the deep working folder, alone, got exit ${exit_code}:\n${message_text}")
    endif()

    # Nothing beside or inside the bundle changed.
    expect_entries("${bundle_folder}" ${bundle_folder_before})
    expect_entries("${bundle_copy}" ${bundle_copy_before})
    file(READ "${bundle_folder}/out.${extension}" beside)
    file(READ "${bundle_copy}/out.${extension}" inside)

    if(NOT beside STREQUAL "not audio yet" OR NOT inside STREQUAL "not audio yet, inside")
        message(FATAL_ERROR "a file beside or inside the bundle was replaced")
    endif()

    message(STATUS "${SUBCOMMAND} ${KIND}: exit ${exit_code} ${message_text}")
    return()
elseif(KIND STREQUAL "another_users_file_in_a_sticky_folder")
    require_root(${KIND})

    # The checkout may sit where other users cannot enter (root's home): the tool, the bundle
    # and the shared folder go below /tmp.
    string(RANDOM LENGTH 12 suffix)
    set(staging "/tmp/tambrix-sticky-${suffix}")
    file(MAKE_DIRECTORY "${staging}/shared")
    file(CHMOD "${staging}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    execute_process(COMMAND chmod 1777 "${staging}/shared")
    file(COPY "${TOOL}" "${BUNDLE}" DESTINATION "${staging}")
    get_filename_component(tool_name "${TOOL}" NAME)
    get_filename_component(bundle_name "${BUNDLE}" NAME)
    set(shared_file "${staging}/shared/out.${extension}")
    file(WRITE "${shared_file}" "not audio yet")
    execute_process(COMMAND chmod 0666 "${shared_file}")
    inode("${shared_file}" inode_before)

    execute_process(COMMAND setpriv --reuid=65534 --regid=65534 --clear-groups
                            "${staging}/${tool_name}" ${SUBCOMMAND} "${staging}/${bundle_name}" --out "${shared_file}"
        RESULT_VARIABLE exit_code
        ERROR_VARIABLE standard_error
        OUTPUT_QUIET
        TIMEOUT ${TOOL_TIMEOUT})

    string(STRIP "${standard_error}" message_text)
    file(READ "${shared_file}" content_after)
    inode("${shared_file}" inode_after)
    list_entries("${staging}/shared" shared_entries)
    file(REMOVE_RECURSE "${staging}")

    expect_one_line_error("${exit_code}" "${message_text}" "sticky folder")

    if(NOT content_after STREQUAL "not audio yet" OR NOT inode_after STREQUAL inode_before
       OR NOT shared_entries STREQUAL "out.${extension}")
        message(FATAL_ERROR "the shared folder changed: [${shared_entries}]")
    endif()

    message(STATUS "${SUBCOMMAND} ${KIND}: exit ${exit_code} ${message_text}")
    return()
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
    # SIGXFSZ comes from the file size limit, once the render reaches it; STOP is a pause, in
    # which the target is removed. No core files: SIGQUIT would write one.
    execute_process(COMMAND bash -c [==[
        set -m
        ulimit -c 0
        umask 027
        [ "$5" = XFSZ ] && ulimit -f 1024
        entries_before=$(ls -A "$4" | wc -l)
        LD_PRELOAD="${TAMBRIX_SIGNAL_PRELOAD:-}" "$1" render "$2" --out "$3" --block 1 --sr 384000 > /dev/null 2>&1 &
        pid=$!
        if [ "$5" != XFSZ ]; then
            for attempt in $(seq 1200); do
                [ "$(ls -A "$4" | wc -l)" -gt $entries_before ] && break
                kill -0 $pid 2> /dev/null || { echo "the render ended before it could be stopped" >&2; exit 100; }
                sleep 0.05
            done
        fi
        if [ "$5" = STOP ]; then
            kill -STOP $pid && rm "$3" && kill -CONT $pid || exit 100
        elif [ "$5" != XFSZ ]; then
            kill -$5 $pid
            for attempt in $(seq 600); do
                kill -0 $pid 2> /dev/null || break
                sleep 0.05
            done
            kill -0 $pid 2> /dev/null && { kill -KILL $pid; echo "the render outlived SIG$5" >&2; exit 101; }
        fi
        # -f: under job control a plain wait also returns when the job is merely stopped.
        wait -f $pid
    ]==] stop "${TOOL}" "${BUNDLE}" "${output}" "${FOLDER}" ${signal}
        RESULT_VARIABLE exit_code
        ERROR_VARIABLE standard_error
        OUTPUT_QUIET
        TIMEOUT ${TOOL_TIMEOUT})

    string(STRIP "${standard_error}" message_text)

    if(NOT signal STREQUAL "STOP")
        expect_killed_leaving_nothing(${signal} "${exit_code}" "${message_text}" "")
        return()
    endif()
else()
    if(EXISTS "${target}" AND NOT IS_DIRECTORY "${target}" AND target_type_before STREQUAL "regular file")
        file(READ "${target}" target_content_before)
    endif()

    execute_process(COMMAND ${launcher} "${TOOL}" ${SUBCOMMAND} "${BUNDLE}" --out "${output}"
        RESULT_VARIABLE exit_code
        ERROR_VARIABLE standard_error
        OUTPUT_QUIET
        TIMEOUT ${TOOL_TIMEOUT})
endif()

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
            message(FATAL_ERROR "the output ${target} is ${status_after}, expected ${expected_status}")
        endif()
    endif()
else()
    expect_one_line_error("${exit_code}" "${message_text}" "${message}")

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
