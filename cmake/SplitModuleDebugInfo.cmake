# Moves the debug information of a linked module into DEBUG_DIR/.build-id/xx/yyyy.debug, where
# llvm-symbolizer and gdb find it by the module's build id (--debug-file-directory=DEBUG_DIR), and
# strips it from the module. Used with -DMODULE=path -DDEBUG_DIR=path -DOBJCOPY=path -DREADELF=path.
execute_process(COMMAND "${READELF}" -n "${MODULE}" OUTPUT_VARIABLE notes RESULT_VARIABLE status)

if(NOT status EQUAL 0 OR NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    message(FATAL_ERROR "${MODULE} has no build id to file its debug information under")
endif()

set(debug_file "${DEBUG_DIR}/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug")
get_filename_component(debug_folder "${debug_file}" DIRECTORY)
file(MAKE_DIRECTORY "${debug_folder}")

execute_process(COMMAND "${OBJCOPY}" --only-keep-debug "${MODULE}" "${debug_file}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${OBJCOPY}" --strip-debug "${MODULE}" COMMAND_ERROR_IS_FATAL ANY)
