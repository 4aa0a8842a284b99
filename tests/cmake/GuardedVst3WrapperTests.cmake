# Feeds the generator of the guarded VST3 wrapper (cmake/GuardedVst3Wrapper.cmake) made-up
# wrapper texts and client layouts, and checks what it makes of them: the guarded text, or a
# configure that stops and names the reason.
#
#   cmake -DTAMBRIX_SOURCE_DIR=<checkout> -DWORK_DIR=<scratch folder> -P GuardedVst3WrapperTests.cmake
#
# Each text is generated in a child run of this script (-DCASE=<name>), so that a fatal error
# ends the child only, as it would end a configure.

cmake_minimum_required(VERSION 3.22)

foreach(required TAMBRIX_SOURCE_DIR WORK_DIR)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "${required} is not set")
    endif()
endforeach()

include("${TAMBRIX_SOURCE_DIR}/cmake/GuardedVst3Wrapper.cmake")

# The framework's lines that the guards patch, in the framework's order and indentation.
set(size_read "privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);")
set(subtraction "size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);")
set(private_read "auto privateData = ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));")

string(CONCAT made_up_wrapper
    "void setJucePrivateStateInformation (const void* data, int sizeInBytes)\n"
    "{\n"
    "            {\n"
    "                ${private_read}\n"
    "                setBypassed (static_cast<bool> (privateData.getProperty (\"Bypass\", var (false))));\n"
    "            }\n"
    "}\n"
    "\n"
    "void setStateInformation (const void* data, int sizeAsInt)\n"
    "{\n"
    "                ${size_read}\n"
    "                ${subtraction}\n"
    "}\n")

# Sets text_var to the made-up wrapper as the case changes it.
function(made_up_wrapper_for case text_var)
    set(text "${made_up_wrapper}")

    if(case STREQUAL "size_read_missing")
        string(REPLACE "${size_read}" "" text "${text}")
    elseif(case STREQUAL "subtraction_missing")
        string(REPLACE "${subtraction}" "" text "${text}")
    elseif(case STREQUAL "private_read_missing" OR case STREQUAL "allowed_unguarded")
        string(REPLACE "${private_read}" "" text "${text}")
    elseif(case STREQUAL "private_read_repeated")
        string(REPLACE "${private_read}" "${private_read}\n${private_read}" text "${text}")
    elseif(case STREQUAL "size_read_repeated")
        string(REPLACE "${size_read}" "${size_read}\n${size_read}" text "${text}")
    elseif(case STREQUAL "size_read_after_subtraction")
        string(REPLACE "${size_read}\n                ${subtraction}" "${subtraction}\n                ${size_read}" text "${text}")
    elseif(case STREQUAL "one_space_changed_in_the_private_read")
        string(REPLACE "ValueTree::readFromData (data" "ValueTree::readFromData(data" text "${text}")
    elseif(case STREQUAL "one_space_changed_in_the_subtraction")
        string(REPLACE "size -= privateDataSize" "size -=  privateDataSize" text "${text}")
    endif()

    if(NOT case STREQUAL "anchors_once" AND text STREQUAL made_up_wrapper)
        message(FATAL_ERROR "case ${case} did not change the made-up wrapper")
    endif()

    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

#==============================================================================
# The child: one configure's worth of generation, writing the guarded text when there is one.
if(DEFINED CASE)
    made_up_wrapper_for(${CASE} text)
    tambrix_require_guarded_vst3_wrapper_text("${text}" "made-up wrapper" guarded)

    if(NOT guarded STREQUAL "")
        file(WRITE "${WORK_DIR}/${CASE}.cpp" "${guarded}")
    endif()

    return()
endif()

#==============================================================================
set(failures "")

function(fail case what)
    set(failures "${failures}\n  ${case}: ${what}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# Runs a child for the case; sets <case>_exit, <case>_errors and <case>_output (the guarded text,
# or NONE when none was written).
function(generate case)
    cmake_parse_arguments(ARG "ALLOW_UNGUARDED" "" "" ${ARGN})
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -DTAMBRIX_SOURCE_DIR=${TAMBRIX_SOURCE_DIR} -DWORK_DIR=${WORK_DIR} -DCASE=${case}
                -DTAMBRIX_ALLOW_UNGUARDED_VST3_WRAPPER=${ARG_ALLOW_UNGUARDED} -P "${CMAKE_CURRENT_LIST_FILE}"
        RESULT_VARIABLE exit_code
        OUTPUT_QUIET
        ERROR_VARIABLE errors)

    set(output NONE)

    if(EXISTS "${WORK_DIR}/${case}.cpp")
        file(READ "${WORK_DIR}/${case}.cpp" output)
    endif()

    set(${case}_exit ${exit_code} PARENT_SCOPE)
    set(${case}_errors "${errors}" PARENT_SCOPE)
    set(${case}_output "${output}" PARENT_SCOPE)
endfunction()

#------------------------------------------------------------------------------
# Each line present once: both guards go in, each on the right side of its line.
generate(anchors_once)

if(NOT anchors_once_exit EQUAL 0 OR anchors_once_output STREQUAL "NONE")
    fail(anchors_once "no guarded text (exit ${anchors_once_exit}): ${anchors_once_errors}")
else()
    set(guarded "${anchors_once_output}")
    string(FIND "${guarded}" "${TAMBRIX_VST3_CHECK_INCLUDE}\n" include_at)
    string(FIND "${guarded}" "${TAMBRIX_VST3_PRIVATE_DATA_GUARD_MARKER}" private_check_at)
    string(FIND "${guarded}" "${private_read}" private_read_at)
    string(FIND "${guarded}" "${size_read}" size_read_at)
    string(FIND "${guarded}" "${TAMBRIX_VST3_SIZE_GUARD_MARKER}" size_check_at)
    string(FIND "${guarded}" "if (size < trailerOverhead || privateDataSize > size - trailerOverhead)" size_condition_at)
    string(FIND "${guarded}" "${subtraction}" subtraction_at)

    if(NOT include_at EQUAL 0)
        fail(anchors_once "the check's header is not included first")
    endif()

    if(private_check_at EQUAL -1 OR NOT private_check_at LESS private_read_at)
        fail(anchors_once "the private data is not checked before it is read")
    endif()

    if(size_check_at EQUAL -1 OR size_condition_at EQUAL -1 OR NOT size_read_at LESS size_check_at
       OR NOT size_condition_at LESS subtraction_at)
        fail(anchors_once "the trailer size is not checked between its read and its subtraction")
    endif()

    tambrix_check_vst3_guards("${guarded}" problem)

    if(problem)
        fail(anchors_once "the guarded text fails its own check: ${problem}")
    endif()
endif()

#------------------------------------------------------------------------------
# A line missing, repeated, out of order or changed by one space: configure stops and says why.
# case|the guard|the line named (a variable above), or -|what the error says of it. The lines
# end in semicolons, so they are named, not written, in this list.
set(refused_cases
    "size_read_missing|trailer size|size_read|is not in the wrapper"
    "subtraction_missing|trailer size|subtraction|is not in the wrapper"
    "private_read_missing|private data|private_read|is not in the wrapper"
    "private_read_repeated|private data|private_read|is in the wrapper more than once"
    "size_read_repeated|trailer size|size_read|is in the wrapper more than once"
    "size_read_after_subtraction|trailer size|-|the wrapper subtracts the size before it reads it"
    "one_space_changed_in_the_private_read|private data|private_read|is not in the wrapper"
    "one_space_changed_in_the_subtraction|trailer size|subtraction|is not in the wrapper")

foreach(refused IN LISTS refused_cases)
    string(REPLACE "|" ";" fields "${refused}")
    list(GET fields 0 case)
    list(GET fields 1 guard)
    list(GET fields 2 line)
    list(GET fields 3 reason)

    if(NOT line STREQUAL "-")
        set(reason "the line \"${${line}}\" ${reason}")
    endif()

    set(reason "cannot guard made-up wrapper: ${guard}: ${reason}")

    generate(${case})
    # CMake wraps long messages; the reason is looked for in the message put back on one line.
    string(REGEX REPLACE "[ \n]+" " " errors "${${case}_errors}")

    if(${case}_exit EQUAL 0)
        fail(${case} "configure went on")
    elseif(NOT errors MATCHES "CMake Error")
        fail(${case} "stopped without an error: ${errors}")
    else()
        string(FIND "${errors}" "${reason}" reason_at)
        string(FIND "${errors}" "TAMBRIX_ALLOW_UNGUARDED_VST3_WRAPPER=ON" option_at)

        if(reason_at EQUAL -1 OR option_at EQUAL -1)
            fail(${case} "the error does not give the reason (${reason}) and the way out: ${errors}")
        endif()
    endif()

    if(NOT ${case}_output STREQUAL "NONE")
        fail(${case} "a guarded text was written")
    endif()
endforeach()

#------------------------------------------------------------------------------
# The same with the option on: a warning with the reason, and the wrapper left unguarded.
generate(allowed_unguarded ALLOW_UNGUARDED)
string(REGEX REPLACE "[ \n]+" " " errors "${allowed_unguarded_errors}")
string(FIND "${errors}" "made-up wrapper: private data: the line \"${private_read}\" is not in the wrapper" reason_at)

if(NOT allowed_unguarded_exit EQUAL 0)
    fail(allowed_unguarded "configure stopped: ${errors}")
elseif(NOT errors MATCHES "CMake Warning" OR reason_at EQUAL -1)
    fail(allowed_unguarded "no warning giving the reason: ${errors}")
elseif(NOT allowed_unguarded_output STREQUAL "NONE")
    fail(allowed_unguarded "a guarded text was written")
endif()

#------------------------------------------------------------------------------
# The check after generating names a guard that is not in the text.
tambrix_check_vst3_guards("${made_up_wrapper}" problem)

if(NOT problem MATCHES "does not hold")
    fail(unguarded_text_checked "the check passes a text without guards")
endif()

if(NOT anchors_once_output STREQUAL "NONE")
    string(REPLACE "${TAMBRIX_VST3_PRIVATE_DATA_GUARD_MARKER}" "true" without_private_check "${anchors_once_output}")
    tambrix_check_vst3_guards("${without_private_check}" problem)
    string(FIND "${problem}" "${TAMBRIX_VST3_PRIVATE_DATA_GUARD_MARKER}" named_at)

    if(named_at EQUAL -1)
        fail(text_without_the_private_data_check "the check does not name the missing guard: ${problem}")
    endif()
endif()

#------------------------------------------------------------------------------
# Client layouts: the framework's (an including .cpp with VST3/juce_VST3_Wrapper.cpp beside it)
# and others, which the copy of the including file could not redirect to the guarded wrapper.
set(include_line "#include \"VST3/juce_VST3_Wrapper.cpp\"\n")

foreach(layout framework one_file no_wrapper_file)
    set(client "${WORK_DIR}/${layout}/juce_audio_plugin_client")
    file(WRITE "${client}/juce_audio_plugin_client_utils.cpp" "// other sources of the module\n")

    if(layout STREQUAL "one_file")
        file(WRITE "${client}/juce_audio_plugin_client_VST3.cpp" "// the whole VST3 client\n${private_read}\n")
    else()
        file(WRITE "${client}/juce_audio_plugin_client_VST3.cpp" "${include_line}")
    endif()

    if(layout STREQUAL "framework")
        file(WRITE "${client}/VST3/juce_VST3_Wrapper.cpp" "${made_up_wrapper}")
    endif()
endforeach()

set(framework "${WORK_DIR}/framework/juce_audio_plugin_client")
set(one_file "${WORK_DIR}/one_file/juce_audio_plugin_client")
set(no_wrapper_file "${WORK_DIR}/no_wrapper_file/juce_audio_plugin_client")

# name|the client's sources, separated by commas|what the problem says, or "located"
set(layout_cases
    "framework|${framework}/juce_audio_plugin_client_utils.cpp,${framework}/juce_audio_plugin_client_VST3.cpp|located"
    "no_includer|${framework}/juce_audio_plugin_client_utils.cpp|has 0 juce_audio_plugin_client_VST3.cpp"
    "two_includers|${framework}/juce_audio_plugin_client_VST3.cpp,${one_file}/juce_audio_plugin_client_VST3.cpp|has 2 juce_audio_plugin_client_VST3.cpp"
    "one_file|${one_file}/juce_audio_plugin_client_VST3.cpp|\"#include \"VST3/juce_VST3_Wrapper.cpp\"\" is not in ${one_file}"
    "no_wrapper_file|${no_wrapper_file}/juce_audio_plugin_client_VST3.cpp|there is no ${no_wrapper_file}/VST3/juce_VST3_Wrapper.cpp")

foreach(layout_case IN LISTS layout_cases)
    string(REPLACE "|" ";" fields "${layout_case}")
    list(GET fields 0 case)
    list(GET fields 1 sources)
    list(GET fields 2 reason)
    string(REPLACE "," ";" sources "${sources}")
    set(includer "")
    set(wrapper "")
    tambrix_locate_vst3_wrapper("${sources}" includer wrapper problem)

    if(reason STREQUAL "located")
        if(problem OR NOT includer STREQUAL "${framework}/juce_audio_plugin_client_VST3.cpp"
           OR NOT wrapper STREQUAL "${framework}/VST3/juce_VST3_Wrapper.cpp")
            fail(layout_${case} "not located (${problem}): ${includer}, ${wrapper}")
        endif()
    else()
        string(FIND "${problem}" "${reason}" reason_at)

        if(reason_at EQUAL -1)
            fail(layout_${case} "the problem is \"${problem}\", not \"${reason}\"")
        endif()
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "The guarded VST3 wrapper generator:${failures}")
endif()

message(STATUS "The guarded VST3 wrapper generator passed every case")
