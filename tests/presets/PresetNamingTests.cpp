/*
 * Checks how typed preset names are cleaned or refused, and the device-name test behind one kind
 * of refusal. Each naming case gives the typed text, the name expected back and which of the two
 * messages, if any, must land in the error argument. The long-name test covers the 64-character
 * cut and where it falls relative to the device check.
 */
#include "presets/PresetNaming.h"

#include <gtest/gtest.h>

namespace
{
    // Compared by exact text, so any change to the wording of either message must be made here as
    // well.
    const juce::String invalidName = "Preset name is invalid.";
    const juce::String reservedName = "This preset name can't be used. Please choose another name.";

    struct NamingCase
    {
        const char* typed;
        const char* expectedName;   // empty when refused
        const juce::String* expectedError;
    };

    const NamingCase namingCases[] =
    {
        { "  My  Preset  .QORX",          "My Preset",      nullptr },
        { "My Preset.qorx",               "My Preset",      nullptr },
        { "a<b>c",                        "a b c",          nullptr },
        { "what?",                        "what",           nullptr },
        { "a\"b*c/d:e\\f|g",              "a b c d e f g",  nullptr },
        { "tab\there\nnewline",           "tab here newline", nullptr },
        { "Bass...",                      "Bass",           nullptr },
        { "Bass. . .",                    "Bass",           nullptr },
        { "...",                          "",               &invalidName },
        { "",                             "",               &invalidName },
        { "   ",                          "",               &invalidName },
        { "???",                          "",               &invalidName },
        { ".qorx",                        "",               &invalidName },
        { "con",                          "",               &reservedName },
        { "Com1",                         "",               &reservedName },
        { "lpt9",                         "",               &reservedName },
        { "COM1X",                        "",               &reservedName },
        { "COM 1",                        "",               &reservedName },
        { "nul.",                         "",               &reservedName },
        { "aux?",                         "",               &reservedName },
        { "COM0",                         "COM0",           nullptr },
        { "COM10",                        "COM10",          nullptr },
        { "Compressor",                   "Compressor",     nullptr },
        { "CONSOLE",                      "CONSOLE",        nullptr },
        { "Émile Crème",                  "Émile Crème",    nullptr },
    };
}

TEST (PresetNaming, CleansTypedNamesOrExplainsTheRefusal)
{
    for (const auto& c : namingCases)
    {
        // Set to a non-empty value first, so a successful call must clear it, not just leave it
        // alone.
        juce::String error = "stale";
        const auto name = sanitisePresetName (juce::String::fromUTF8 (c.typed), error);

        EXPECT_EQ (name, juce::String::fromUTF8 (c.expectedName)) << c.typed;
        EXPECT_EQ (error, c.expectedError != nullptr ? *c.expectedError : juce::String()) << c.typed;
    }
}

TEST (PresetNaming, LongNamesAreCutTo64CharactersAndLoseTrailingDotsAndSpaces)
{
    juce::String error;

    const auto seventy = juce::String::repeatedString ("abcdefghij", 7);
    EXPECT_EQ (sanitisePresetName (seventy, error), seventy.substring (0, 64));
    EXPECT_TRUE (error.isEmpty());

    // The cut lands in a run of " ." so those are dropped as well.
    const auto cutInPunctuation = juce::String::repeatedString ("x", 60) + "a . . . . . z";
    EXPECT_EQ (sanitisePresetName (cutInPunctuation, error), juce::String::repeatedString ("x", 60) + "a");

    // Lengths count characters, not UTF-8 bytes.
    const auto accented = juce::String::repeatedString (juce::String::fromUTF8 ("é"), 80);
    EXPECT_EQ (sanitisePresetName (accented, error).length(), 64);

    // The device-name test runs on the whole name before the cut.
    const auto longDevice = "COM1" + juce::String::repeatedString ("y", 70);
    // The refusal gives an empty name and the reserved message, never a shortened name.
    EXPECT_TRUE (sanitisePresetName (longDevice, error).isEmpty());
    EXPECT_EQ (error, reservedName);
}

TEST (PresetNaming, ReservedDeviceNamesMatchWindows)
{
    // Inputs are already upper case because this function does not fold case itself: "con" is not
    // reserved here, though sanitisePresetName refuses it. A digit run after COM longer than one
    // digit is not reserved, however long.
    struct { const char* upper; bool reserved; } cases[] =
    {
        { "CON", true }, { "PRN", true }, { "AUX", true }, { "NUL", true },
        { "COM1", true }, { "COM9", true }, { "LPT1", true }, { "LPT+3", true }, { "COM 7", true },
        { "COM", false }, { "COM0", false }, { "COM10", false }, { "LPT-1", false },
        { "COMPRESSOR", false }, { "CONX", false }, { "con", false },
        { "COM99999999999999999999", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isReservedDeviceName (c.upper), c.reserved) << c.upper;
}
