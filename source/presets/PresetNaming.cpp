/*
 * Cleans a typed preset name into one usable as a file name, in a fixed order: trim, drop a .qorx
 * ending, turn forbidden characters into spaces, collapse spaces, strip trailing full stops and
 * spaces, refuse unusable and device names, then cap the length.
 */
#include "presets/PresetNaming.h"

#include "presets/PresetDocument.h"

namespace
{
    bool isForbiddenInPresetName (juce::juce_wchar c) noexcept
    {
        return c < 32 || c == '"' || c == '*' || c == '/' || c == ':' || c == '<'
            || c == '>' || c == '?' || c == '\\' || c == '|';
    }

    juce::String withoutTrailingDotsAndSpaces (juce::String s)
    {
        while (s.isNotEmpty() && (s.endsWithChar ('.') || s.endsWithChar (' ')))
            s = s.dropLastCharacters (1);

        return s.trim();
    }

    bool isUnusableName (const juce::String& s)
    {
        return s.isEmpty() || s == "." || s == "..";
    }
}

bool isReservedDeviceName (const juce::String& upperCaseName)
{
    // Only whole names match, so a typed "con" (upper-cased by sanitisePresetName) is refused but
    // "CON 2" is not.
    if (upperCaseName == "CON" || upperCaseName == "PRN" || upperCaseName == "AUX" || upperCaseName == "NUL")
        return true;

    if (upperCaseName.startsWith ("COM") || upperCaseName.startsWith ("LPT"))
    {
        const auto number = leadingIntegerValue (upperCaseName.substring (3));
        return number >= 1 && number <= 9;
    }

    return false;
}

juce::String sanitisePresetName (const juce::String& typed, juce::String& error)
{
    error.clear();

    auto s = typed.trim();

    if (s.endsWithIgnoreCase (".qorx"))
        s = s.dropLastCharacters (5);

    juce::String t;
    t.preallocateBytes (s.getNumBytesAsUTF8());

    for (auto p = s.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Example: "  My:Kick..qorx " is trimmed, loses ".qorx" to give "My:Kick.", becomes "My
        // Kick." here, and ends as "My Kick" once the trailing full stop goes.
        t += isForbiddenInPresetName (c) ? juce::juce_wchar (' ') : c;
    }

    while (t.contains ("  "))
        t = t.replace ("  ", " ");

    t = withoutTrailingDotsAndSpaces (t.trim());

    if (isUnusableName (t))
    {
        error = "Preset name is invalid.";
        return {};
    }

    // Tested before the length cap, so a long name that starts like a device name is judged whole.
    if (isReservedDeviceName (t.toUpperCase()))
    {
        error = "This preset name can't be used. Please choose another name.";
        return {};
    }

    // The cut can expose new trailing full stops or spaces, so they are stripped again. Sixty-four
    // full stops followed by "ab" are cut to only full stops and end empty, which the check below
    // refuses.
    if (t.length() > maxPresetNameLength)
        t = withoutTrailingDotsAndSpaces (t.substring (0, maxPresetNameLength).trim());

    if (isUnusableName (t))
    {
        error = "Preset name is invalid.";
        return {};
    }

    return t;
}
