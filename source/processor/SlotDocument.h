#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/*  Tree operations and the display equality behind the A/B slots. A slot holds a parameter
    document without slot properties and without bypassOn; modified tracking compares values the
    way the controls show them, so a move the display cannot show is no change.
*/

/** The value as the display rounds it: gains, pedal controls and the delay at two decimals, the mix
    and the choices as whole numbers, the filters in whole hertz with every Off value equal (-1).
    NaN stays NaN, so it is never equal to anything.
*/
double displayRoundedValue (const juce::String& parameterId, double plainValue);

/** True when two normalised values of a parameter show the same on the display. Ids that name no
    parameter compare within 0.000001.
*/
bool valuesEqualForDisplay (juce::AudioProcessorValueTreeState& tree,
                            const juce::String& parameterId,
                            float normalisedA,
                            float normalisedB);

/** Removes what must never travel with a slot: the isStateA and presetName properties and any
    PARAM for bypassOn.
*/
void stripSlotProperties (juce::ValueTree& state);

/** Removes every direct PARAM child whose id is the given one. */
void removeParamById (juce::ValueTree& state, const juce::String& parameterId);

/** Replaces the destination's PARAM for an id by a copy of the source's first one. Returns false,
    leaving the destination without one, when the source has none.
*/
bool copyParamValue (const juce::ValueTree& from, juce::ValueTree& to, const juce::String& parameterId);

/** Sets every PARAM (at any depth) that names a parameter to that parameter's default. */
void setParamsToDefaults (juce::ValueTree& state, juce::AudioProcessorValueTreeState& tree);
