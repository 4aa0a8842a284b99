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
#   source/processor: its type, a few simple properties, no children, a few KB) is ignored: the
#   bypass stays as it is and the state in front is restored.
# Each guard is applied only where the framework has the code it expects; a framework without
# either compiles unchanged.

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

# Checks the trailer's size before the wrapper subtracts it. Sets applied_var when it did.
function(tambrix_guard_vst3_trailer_size text_var applied_var)
    set(wrapper_text "${${text_var}}")
    set(unchecked_subtraction "size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);")
    set(size_read "privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);")

    string(FIND "${wrapper_text}" "${unchecked_subtraction}" subtraction_at)

    if(subtraction_at EQUAL -1)
        message(STATUS "VST3 state trailer: the framework's wrapper does not subtract the trailer size unchecked; left as it is")
        return()
    endif()

    tambrix_find_once("${wrapper_text}" "${size_read}" read_at)

    if(read_at STREQUAL "NONE" OR read_at STREQUAL "MANY" OR read_at GREATER subtraction_at)
        message(WARNING "VST3 state trailer: the framework's wrapper subtracts the trailer size unchecked, "
                        "but not where this build expects it; left as it is, so a damaged state can crash the plug-in")
        return()
    endif()

    # size is at least the marker plus one int64 here; a whole trailer also needs the leading int64.
    string(CONCAT size_check
        "${size_read}\n"
        "\n"
        "                // Checked by the TAMBRIX build: a trailer whose size does not fit in the data is\n"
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
    set(${applied_var} TRUE PARENT_SCOPE)
endfunction()

# Reads the trailer's private data only when it is shaped as the wrapper writes it. Sets
# applied_var when it did.
function(tambrix_guard_vst3_private_data text_var applied_var)
    set(wrapper_text "${${text_var}}")
    set(private_read "auto privateData = ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));")

    tambrix_find_once("${wrapper_text}" "${private_read}" read_at)

    if(read_at STREQUAL "NONE")
        message(STATUS "VST3 state trailer: the framework's wrapper reads no private data this way; left as it is")
        return()
    endif()

    if(read_at STREQUAL "MANY")
        message(WARNING "VST3 state trailer: the framework's wrapper reads private data in more than one place; "
                        "left as it is, so damaged private data can freeze the plug-in")
        return()
    endif()

    string(CONCAT checked_read
        "// Checked by the TAMBRIX build: the reader trusts every count in the data and slows down\n"
        "                // with every property name, so damaged private data could make it loop for minutes\n"
        "                // or reserve gigabytes. Anything but what the wrapper writes is ignored, and the\n"
        "                // bypass stays as it is.\n"
        "                if (sizeInBytes <= 0 || ! ::isVst3WrapperPrivateData (data, static_cast<size_t> (sizeInBytes)))\n"
        "                    return;\n"
        "\n"
        "                ${private_read}")
    string(REPLACE "${private_read}" "${checked_read}" wrapper_text "${wrapper_text}")

    # The check comes from the product library, whose source folder the module includes.
    set(${text_var} "#include \"processor/ValueTreeDataCheck.h\"\n${wrapper_text}" PARENT_SCOPE)
    set(${applied_var} TRUE PARENT_SCOPE)
endfunction()

function(tambrix_guard_vst3_state_trailer)
    get_target_property(client_target juce::juce_audio_plugin_client_VST3 ALIASED_TARGET)
    get_target_property(client_sources ${client_target} INTERFACE_SOURCES)

    set(includer ${client_sources})
    list(FILTER includer INCLUDE REGEX "/juce_audio_plugin_client_VST3\\.cpp$")
    list(LENGTH includer includer_count)

    if(NOT includer_count EQUAL 1)
        message(STATUS "VST3 state trailer: the framework's VST3 client has another layout; its wrapper is compiled unchanged")
        return()
    endif()

    get_filename_component(client_folder "${includer}" DIRECTORY)
    set(wrapper "${client_folder}/VST3/juce_VST3_Wrapper.cpp")

    if(NOT EXISTS "${wrapper}")
        message(STATUS "VST3 state trailer: no ${wrapper}; the framework's VST3 client is compiled unchanged")
        return()
    endif()

    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${includer}" "${wrapper}")
    file(READ "${wrapper}" guarded_text)

    set(size_checked FALSE)
    set(private_data_checked FALSE)
    tambrix_guard_vst3_trailer_size(guarded_text size_checked)
    tambrix_guard_vst3_private_data(guarded_text private_data_checked)

    if(NOT size_checked AND NOT private_data_checked)
        message(STATUS "VST3 state trailer: nothing to guard; the framework's wrapper is compiled unchanged")
        return()
    endif()

    # The module's including .cpp is copied beside the guarded wrapper, so its
    # #include "VST3/juce_VST3_Wrapper.cpp" finds the copy; the wrapper's own "../utility/..."
    # includes still reach the framework's folder through -iquote.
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
    message(STATUS "VST3 state trailer: the plug-in compiles ${guarded_wrapper}, "
                   "trailer size checked: ${size_checked}, private data checked: ${private_data_checked}")
endfunction()
