#pragma once

#include <juce_core/juce_core.h>

/** Longest preset name, in characters; the name becomes a file name. */
constexpr int maxPresetNameLength = 64;

/** Turns what the user typed into a name that is safe as a file name on every platform we
    ship on: characters Windows forbids become spaces, runs of spaces collapse, trailing full
    stops and spaces go, device names are refused and the length is capped.
    Returns the cleaned name, or an empty string with error set to the reason.
*/
juce::String sanitisePresetName (const juce::String& typed, juce::String& error);

/** True for the names Windows reserves for devices (CON, PRN, AUX, NUL, COM1-9, LPT1-9).
    The caller passes the name in upper case.
*/
bool isReservedDeviceName (const juce::String& upperCaseName);
