# Runs tambrix-host in a working folder made here and checks that a relative path on its command
# line names what the shell's `cat PATH` would read there: the kernel resolves it, links and all,
# and it is never cleaned as text. Used by ctest with:
#   -DTOOL=path -DBUNDLE=path -DFOLDER=folder -DKIND=dotdot_input|tilde_input|dotdot_preset
#   -DINPUT=file -DOTHER_INPUT=file (two inputs that render differently)  -DPRESET=file (a preset)
# The folder holds, besides the file the path names, another file where a path cleaned as text
# would lead. The call must render as the one the path names, given by its absolute path, does;
# and that must differ from a render of the other, or the test would show nothing.
file(REMOVE_RECURSE "${FOLDER}")
set(work "${FOLDER}/work")
set(home "${FOLDER}/home")
file(MAKE_DIRECTORY "${work}/real/sub" "${work}/~" "${home}")
file(CREATE_LINK "real/sub" "${work}/linked" SYMBOLIC)

# linked/../x is real/x to the kernel, x to a path cleaned as text; ~/x is the folder "~" here,
# not the HOME a shell would put in its place.
configure_file("${INPUT}" "${work}/real/x.wav" COPYONLY)
configure_file("${OTHER_INPUT}" "${work}/x.wav" COPYONLY)
configure_file("${INPUT}" "${work}/~/x.wav" COPYONLY)
configure_file("${OTHER_INPUT}" "${home}/x.wav" COPYONLY)
configure_file("${PRESET}" "${work}/real/p.qorx" COPYONLY)
file(WRITE "${work}/p.qorx" "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAMBRIXParamsV1/>\n")

if(KIND STREQUAL "dotdot_input")
    set(given --in "linked/../x.wav")
    set(meant --in "${work}/real/x.wav")
    set(other --in "${work}/x.wav")
elseif(KIND STREQUAL "tilde_input")
    set(given --in "~/x.wav")
    set(meant --in "${work}/~/x.wav")
    set(other --in "${home}/x.wav")
elseif(KIND STREQUAL "dotdot_preset")
    set(given --in "${INPUT}" --preset "linked/../p.qorx")
    set(meant --in "${INPUT}" --preset "${work}/real/p.qorx")
    set(other --in "${INPUT}" --preset "${work}/p.qorx")
else()
    message(FATAL_ERROR "unknown KIND '${KIND}'")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/RenderOrFail.cmake")

foreach(call IN ITEMS given meant other)
    render_or_fail("${FOLDER}/${call}.wav" WORKING_DIRECTORY "${work}"
        LAUNCHER ${CMAKE_COMMAND} -E env "HOME=${home}" "XDG_CONFIG_HOME=${home}/.config" ARGS ${${call}})
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${FOLDER}/meant.wav" "${FOLDER}/other.wav" RESULT_VARIABLE differs)

if(differs STREQUAL "0")
    message(FATAL_ERROR "the two files render the same: the test shows nothing")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${FOLDER}/given.wav" "${FOLDER}/meant.wav" RESULT_VARIABLE differs)

if(NOT differs STREQUAL "0")
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${FOLDER}/given.wav" "${FOLDER}/other.wav" RESULT_VARIABLE is_other)
    set(which "neither file")

    if(is_other STREQUAL "0")
        set(which "the other file")
    endif()

    string(JOIN " " call_text ${given})
    message(FATAL_ERROR "render ${call_text} in ${work} rendered ${which}, not what the path names there")
endif()

string(JOIN " " call_text ${given})
message(STATUS "render ${call_text} rendered what the path names")
