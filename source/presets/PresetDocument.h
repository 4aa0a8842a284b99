#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/*  The parameter document: a "TAMBRIXParamsV1" element with one PARAM (id, value) per parameter.
    Preset files, slot blobs and the slots inside a host's project all hold it. Every reader
    validates and cleans a document before any of it reaches the parameter tree.
*/

/** Property on the document root that says the filter values already use the Off values
    (hpfHz 0, lpfHz 20001). Documents without it are migrated when a slot is applied.
*/
inline constexpr auto filterOffSentinelsVersionProperty = "filterOffSentinelsVersion";

/** Largest document text, preset file or slot blob we agree to parse (1 MiB). */
inline constexpr size_t maximumDocumentBytes = 1048576;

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

//==============================================================================
/** Parses XML text with the guards every outside document needs: a size limit, no DTD (JUCE's
    entity expansion can recurse without end and can read local files), and a nesting limit so
    that neither the parser nor the element destructor can exhaust the stack.
*/
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

/** parseUntrustedXml for raw bytes: refuses text that is not valid UTF-8. */
std::unique_ptr<juce::XmlElement> parseUntrustedXmlUtf8 (const void* data, size_t sizeInBytes);

/** The guarded equivalent of AudioProcessor::getXmlFromBinary: the same "VC2!" framing rules
    (at least 9 bytes, magic, a positive length, min (length, size - 8) bytes of UTF-8 XML), then
    parseUntrustedXmlUtf8.
*/
std::unique_ptr<juce::XmlElement> parseUntrustedXmlBinary (const void* data, size_t sizeInBytes);
