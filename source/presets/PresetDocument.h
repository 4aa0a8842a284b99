#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "untrusted/UntrustedXml.h"

#include <memory>

/*  The parameter document: a "TAMBRIXParamsV1" element with one PARAM (id, value) per parameter.
    Preset files, slot blobs and the slots inside a host's project all hold it. Every reader
    validates and cleans a document before any of it reaches the parameter tree.
*/

/** Property on the document root that says the filter values already use the Off values
    (hpfHz 0, lpfHz 20001). Documents without it are migrated when a slot is applied.
*/
inline constexpr auto filterOffSentinelsVersionProperty = "filterOffSentinelsVersion";

//==============================================================================
/** Reads a plain decimal number: optional sign, digits with an optional point, optional exponent.
    Surrounding white space is allowed; hex, "inf", "nan", commas and trailing text are not.
    Returns true only when the text has that shape and the number is finite.
*/
bool parseStrictDecimal (const juce::String& text, double& out);

/** The leading integer of a text: optional blanks and sign, then decimal digits; reading stops at
    the first other character and no digits give 0. Saturates instead of overflowing.
*/
juce::int64 leadingIntegerValue (const juce::String& text);

/** True when the element is a parameter document this tree can take: the right root, only PARAM
    children without content, each naming a parameter of the tree with a strict decimal value,
    and duplicate ids carrying the same number.
*/
bool validatePresetXml (const juce::XmlElement& xml, juce::AudioProcessorValueTreeState& tree);

/** Cleans a document in place: drops duplicate, unknown and excluded PARAMs (and other children
    that carry a parameter's id), clamps and snaps every value to its parameter's range, and
    appends missing parameters with their defaults. All or
    nothing: returns false and leaves the tree untouched when the type is wrong or a value is not
    a strict decimal.
*/
bool sanitisePresetState (juce::ValueTree& state,
                          juce::AudioProcessorValueTreeState& tree,
                          const juce::StringArray& excludedIds);

/** Sets the value of the first child whose id matches, appending a PARAM when there is none. */
void setParamValue (juce::ValueTree& state, const juce::String& id, double value);

/** Documents written before the filters had Off values used 10 Hz and 20000 Hz for "off"; this
    turns those into the Off values once and stamps the document so it never runs twice.
*/
void migrateFilterOffSentinels (juce::ValueTree& state);
