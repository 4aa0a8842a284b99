# Renders two inputs through tambrix-host with the same settings and checks that both calls
# succeed and write the same bytes: a file with hostile metadata around its samples must render
# exactly as the same samples without it. Used by ctest with:
#   -DTOOL=path -DBUNDLE=path -DINPUT=file -DREFERENCE=file -DFOLDER=folder
#   [-DINPUT_ARGS=arg|arg...] [-DREFERENCE_ARGS=arg|arg...]  (added to the input's or the reference's call)
#   [-DPRELOAD=library]  (loaded into the tool first, through LD_PRELOAD)
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")

set(launcher)

if(DEFINED PRELOAD)
    set(launcher ${CMAKE_COMMAND} -E env "LD_PRELOAD=${PRELOAD}")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/RenderOrFail.cmake")

foreach(which IN ITEMS INPUT REFERENCE)
    string(REPLACE "|" ";" extra "${${which}_ARGS}")
    render_or_fail("${FOLDER}/${which}.wav" LAUNCHER ${launcher} ARGS --in "${${which}}" ${extra})
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${FOLDER}/INPUT.wav" "${FOLDER}/REFERENCE.wav" RESULT_VARIABLE differs)

if(NOT differs STREQUAL "0")
    file(SIZE "${FOLDER}/INPUT.wav" input_size)
    file(SIZE "${FOLDER}/REFERENCE.wav" reference_size)
    message(FATAL_ERROR "${INPUT} rendered differently from ${REFERENCE} (${input_size} bytes against ${reference_size})")
endif()
