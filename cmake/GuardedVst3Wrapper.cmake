# JUCE 7.0.5's VST3 wrapper appends a private-data trailer to every state it gives the host
# ([state][int64 0][private data][int64 size]["JUCEPrivateData"]) and trusts it when reading a
# state back:
# - it subtracts the trailer's size without checking it: a damaged project whose trailer claims
#   more bytes than the state holds makes the wrapper read far outside the data and crash the
#   host before the plug-in sees a byte;
# - it reads the private data (a ValueTree holding the bypass of the wrapper's own bypass
#   parameter, which it adds because the plug-in names none) with ValueTree::readFromData, which
#   trusts every count: a few bytes claiming billions of properties or children make it loop
#   for a minute or reserve gigabytes, and the host freezes. Even a well-formed tree freezes it
#   when it holds many property names: the reader takes time in their number squared (a 2 MB
#   tree, minutes).
#
# The plug-in module therefore compiles a copy of the wrapper, generated into the build folder,
# with both checked:
# - a trailer that does not fit counts as no trailer, so the whole blob goes to the plug-in, as
#   any blob without the marker does, and the plug-in's reader (which stops at its own length)
#   restores the state in front;
# - private data that is not shaped as the wrapper writes it (isVst3WrapperPrivateData in
#   source/untrusted: its type, a few simple properties, no children, a few KB) is ignored: the
#   bypass stays as it is and the state in front is restored.
# Each guard patches a line the framework is expected to have. When one is missing or repeated
# (another patch level of the framework, another layout of its VST3 client), configure stops and
# names it: a bundle without the guards must not pass for a guarded one.
# TAMBRIX_ALLOW_UNGUARDED_VST3_WRAPPER builds the framework's wrapper unchanged instead, with a
# warning.
#
# The functions up to tambrix_guard_vst3_state_trailer touch no target, so a script
# (tests/cmake/GuardedVst3WrapperTests.cmake) can include this file and feed them made-up texts.

# Lines the patches insert; the generated copy must hold each exactly once.
set(TAMBRIX_VST3_SIZE_GUARD_MARKER "// Checked by the TAMBRIX build: a trailer whose size does not fit")
set(TAMBRIX_VST3_PRIVATE_DATA_GUARD_MARKER "! ::isVst3WrapperPrivateData (data, static_cast<size_t> (sizeInBytes))")
set(TAMBRIX_VST3_CHECK_INCLUDE "#include \"untrusted/ValueTreeDataCheck.h\"")

# Sets position_var to where needle stands in text when it stands there exactly once; to NONE
# when it is absent and to MANY when it is repeated (a patch then cannot tell which one to guard).
function(tambrix_find_once text needle position_var)
    string(FIND "${text}" "${needle}" first)
    string(FIND "${text}" "${needle}" last REVERSE)

    if(first EQUAL -1)
        set(${position_var} NONE PARENT_SCOPE)
    elseif(NOT first EQUAL last)
        set(${position_var} MANY PARENT_SCOPE)
    else()
        set(${position_var} ${first} PARENT_SCOPE)
    endif()
endfunction()

# Sets problem_var to why the anchor found at position (by tambrix_find_once) in the file named
# where cannot be patched, or to "".
function(tambrix_anchor_problem position anchor where problem_var)
    if(position STREQUAL "NONE")
        set(${problem_var} "the line \"${anchor}\" is not in ${where}" PARENT_SCOPE)
    elseif(position STREQUAL "MANY")
        set(${problem_var} "the line \"${anchor}\" is in ${where} more than once" PARENT_SCOPE)
    else()
        set(${problem_var} "" PARENT_SCOPE)
    endif()
endfunction()

# Checks the trailer's size before the wrapper subtracts it. Sets problem_var to why it could
# not, or to "".
function(tambrix_guard_vst3_trailer_size text_var problem_var)
    set(wrapper_text "${${text_var}}")
    set(unchecked_subtraction "size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);")
    set(size_read "privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);")

    foreach(anchor IN ITEMS size_read unchecked_subtraction)
        tambrix_find_once("${wrapper_text}" "${${anchor}}" ${anchor}_at)
        tambrix_anchor_problem(${${anchor}_at} "${${anchor}}" "the wrapper" problem)

        if(problem)
            set(${problem_var} "trailer size: ${problem}" PARENT_SCOPE)
            return()
        endif()
    endforeach()

    if(size_read_at GREATER unchecked_subtraction_at)
        set(${problem_var} "trailer size: the wrapper subtracts the size before it reads it" PARENT_SCOPE)
        return()
    endif()

    # size is at least the marker plus one int64 here; a whole trailer also needs the leading int64.
    string(CONCAT size_check
        "${size_read}\n"
        "\n"
        "                ${TAMBRIX_VST3_SIZE_GUARD_MARKER} in the data is\n"
        "                // damaged; the whole blob then goes to the plug-in, as a blob without one does.\n"
        "                const auto trailerOverhead = (uint64) jucePrivDataIdentifierSize + 2 * sizeof (uint64);\n"
        "\n"
        "                if (size < trailerOverhead || privateDataSize > size - trailerOverhead)\n"
        "                {\n"
        "                    pluginInstance->setStateInformation (data, static_cast<int> (size));\n"
        "                    return;\n"
        "                }\n")
    string(REPLACE "${size_read}" "${size_check}" wrapper_text "${wrapper_text}")

    set(${text_var} "${wrapper_text}" PARENT_SCOPE)
    set(${problem_var} "" PARENT_SCOPE)
endfunction()

# Reads the trailer's private data only when it is shaped as the wrapper writes it. Sets
# problem_var to why it could not, or to "".
function(tambrix_guard_vst3_private_data text_var problem_var)
    set(wrapper_text "${${text_var}}")
    set(private_read "auto privateData = ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));")

    tambrix_find_once("${wrapper_text}" "${private_read}" read_at)
    tambrix_anchor_problem(${read_at} "${private_read}" "the wrapper" problem)

    if(problem)
        set(${problem_var} "private data: ${problem}" PARENT_SCOPE)
        return()
    endif()

    string(CONCAT checked_read
        "// Checked by the TAMBRIX build: the reader trusts every count in the data and slows down\n"
        "                // with every property name, so damaged private data could make it loop for minutes\n"
        "                // or reserve gigabytes. Anything but what the wrapper writes is ignored, and the\n"
        "                // bypass stays as it is.\n"
        "                if (sizeInBytes <= 0 || ${TAMBRIX_VST3_PRIVATE_DATA_GUARD_MARKER})\n"
        "                    return;\n"
        "\n"
        "                ${private_read}")
    string(REPLACE "${private_read}" "${checked_read}" wrapper_text "${wrapper_text}")

    # The check comes from the product library, whose source folder the module includes.
    set(${text_var} "${TAMBRIX_VST3_CHECK_INCLUDE}\n${wrapper_text}" PARENT_SCOPE)
    set(${problem_var} "" PARENT_SCOPE)
endfunction()

# Sets problem_var to "" when the generated text holds both guards and the check's include once
# each, or to what it lacks.
function(tambrix_check_vst3_guards text problem_var)
    foreach(marker IN ITEMS TAMBRIX_VST3_SIZE_GUARD_MARKER TAMBRIX_VST3_PRIVATE_DATA_GUARD_MARKER TAMBRIX_VST3_CHECK_INCLUDE)
        tambrix_find_once("${text}" "${${marker}}" marker_at)

        if(marker_at STREQUAL "NONE" OR marker_at STREQUAL "MANY")
            set(${problem_var} "the generated wrapper does not hold \"${${marker}}\" exactly once" PARENT_SCOPE)
            return()
        endif()
    endforeach()

    set(${problem_var} "" PARENT_SCOPE)
endfunction()

# Sets guarded_var to the wrapper text with both guards and problem_var to "", or problem_var to
# why the text cannot be guarded.
function(tambrix_guarded_vst3_wrapper_text text guarded_var problem_var)
    set(guarded "${text}")
    tambrix_guard_vst3_trailer_size(guarded problem)

    if(NOT problem)
        tambrix_guard_vst3_private_data(guarded problem)
    endif()

    if(NOT problem)
        tambrix_check_vst3_guards("${guarded}" problem)
    endif()

    set(${guarded_var} "${guarded}" PARENT_SCOPE)
    set(${problem_var} "${problem}" PARENT_SCOPE)
endfunction()

# Sets includer_var and wrapper_var to the client's including .cpp and the wrapper it includes,
# and problem_var to "", or problem_var to why the client is not laid out as expected.
function(tambrix_locate_vst3_wrapper client_sources includer_var wrapper_var problem_var)
    set(includer ${client_sources})
    list(FILTER includer INCLUDE REGEX "/juce_audio_plugin_client_VST3\\.cpp$")
    list(LENGTH includer includer_count)

    if(NOT includer_count EQUAL 1)
        set(${problem_var} "the VST3 client has ${includer_count} juce_audio_plugin_client_VST3.cpp, not one" PARENT_SCOPE)
        return()
    endif()

    # The copy of the includer finds the guarded wrapper only through this line.
    set(wrapper_include "#include \"VST3/juce_VST3_Wrapper.cpp\"")
    file(READ "${includer}" includer_text)
    tambrix_find_once("${includer_text}" "${wrapper_include}" include_at)
    tambrix_anchor_problem(${include_at} "${wrapper_include}" "${includer}" problem)

    if(problem)
        set(${problem_var} "${problem}" PARENT_SCOPE)
        return()
    endif()

    get_filename_component(client_folder "${includer}" DIRECTORY)
    set(wrapper "${client_folder}/VST3/juce_VST3_Wrapper.cpp")

    if(NOT EXISTS "${wrapper}")
        set(${problem_var} "there is no ${wrapper}" PARENT_SCOPE)
        return()
    endif()

    set(${includer_var} "${includer}" PARENT_SCOPE)
    set(${wrapper_var} "${wrapper}" PARENT_SCOPE)
    set(${problem_var} "" PARENT_SCOPE)
endfunction()

# Stops configure with the reason why what cannot be guarded, unless
# TAMBRIX_ALLOW_UNGUARDED_VST3_WRAPPER lets the build go on with the framework's wrapper unchanged.
function(tambrix_refuse_unguarded_vst3_wrapper what problem)
    set(consequence "Without the guards a damaged project state can crash or freeze the host")

    if(TAMBRIX_ALLOW_UNGUARDED_VST3_WRAPPER)
        message(WARNING "VST3 state trailer: cannot guard ${what}: ${problem}. ${consequence}; "
                        "TAMBRIX_ALLOW_UNGUARDED_VST3_WRAPPER is on, so the framework's wrapper is compiled unchanged.")
    else()
        message(FATAL_ERROR "VST3 state trailer: cannot guard ${what}: ${problem}. ${consequence}, so "
                            "configure stops. Adapt cmake/GuardedVst3Wrapper.cmake to this framework, or "
                            "configure with -DTAMBRIX_ALLOW_UNGUARDED_VST3_WRAPPER=ON to build the "
                            "framework's wrapper unchanged.")
    endif()
endfunction()

# Sets guarded_var to the guarded text of the wrapper read from where (its file name), or, when
# it cannot be guarded and TAMBRIX_ALLOW_UNGUARDED_VST3_WRAPPER is on, to "" (configure stops
# when it is off).
function(tambrix_require_guarded_vst3_wrapper_text text where guarded_var)
    tambrix_guarded_vst3_wrapper_text("${text}" guarded problem)

    if(problem)
        tambrix_refuse_unguarded_vst3_wrapper("${where}" "${problem}")
        set(guarded "")
    endif()

    set(${guarded_var} "${guarded}" PARENT_SCOPE)
endfunction()

function(tambrix_guard_vst3_state_trailer)
    get_target_property(client_target juce::juce_audio_plugin_client_VST3 ALIASED_TARGET)
    get_target_property(client_sources ${client_target} INTERFACE_SOURCES)

    tambrix_locate_vst3_wrapper("${client_sources}" includer wrapper problem)

    if(problem)
        tambrix_refuse_unguarded_vst3_wrapper("the framework's VST3 client" "${problem}")
        return()
    endif()

    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${includer}" "${wrapper}")
    file(READ "${wrapper}" wrapper_text)
    tambrix_require_guarded_vst3_wrapper_text("${wrapper_text}" "${wrapper}" guarded_text)

    if(guarded_text STREQUAL "")
        return()
    endif()

    # The module's including .cpp is copied beside the guarded wrapper, so its
    # #include "VST3/juce_VST3_Wrapper.cpp" finds the copy; the wrapper's own "../utility/..."
    # includes still reach the framework's folder through -iquote.
    get_filename_component(client_folder "${includer}" DIRECTORY)
    set(guarded_folder "${CMAKE_BINARY_DIR}/guarded-vst3-client")
    set(guarded_includer "${guarded_folder}/juce_audio_plugin_client_VST3.cpp")
    set(guarded_wrapper "${guarded_folder}/VST3/juce_VST3_Wrapper.cpp")

    configure_file("${includer}" "${guarded_includer}" COPYONLY)

    # Rewritten only when it changes, so that configuring again does not rebuild the module.
    set(previous_text "")

    if(EXISTS "${guarded_wrapper}")
        file(READ "${guarded_wrapper}" previous_text)
    endif()

    if(NOT previous_text STREQUAL guarded_text)
        file(WRITE "${guarded_wrapper}" "${guarded_text}")
    endif()

    set_source_files_properties("${guarded_includer}" PROPERTIES
        COMPILE_OPTIONS "-iquote;${client_folder}/VST3"
        OBJECT_DEPENDS "${guarded_wrapper}")

    list(FIND client_sources "${includer}" includer_at)
    list(REMOVE_AT client_sources ${includer_at})
    list(INSERT client_sources ${includer_at} "${guarded_includer}")
    set_property(TARGET ${client_target} PROPERTY INTERFACE_SOURCES ${client_sources})
    message(STATUS "VST3 state trailer: the plug-in compiles ${guarded_wrapper}, with the trailer size and private data checked")
endfunction()
