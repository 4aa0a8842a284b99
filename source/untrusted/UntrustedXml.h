#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/*  Parsing XML that comes from outside (preset files, slot blobs, a host's project) with the
    guards every such document needs. Depends on the core module only, so the offline host
    compiles it too and refuses exactly what the plug-in refuses.
*/

/** Largest document text, preset file or slot blob we agree to parse (1 MiB). */
inline constexpr size_t maximumDocumentBytes = 1048576;

/** Parses XML text with the guards every outside document needs: no DTD (JUCE's entity expansion
    can recurse without end and can read local files), and a nesting limit so that neither the
    parser nor the element destructor can exhaust the stack. When whyRefused is given, a refusal
    puts a short reason there.
*/
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, juce::String* whyRefused = nullptr);

/** parseUntrustedXml for raw bytes: refuses text that is not valid UTF-8. */
std::unique_ptr<juce::XmlElement> parseUntrustedXmlUtf8 (const void* data, size_t sizeInBytes,
                                                         juce::String* whyRefused = nullptr);

/** The guarded equivalent of AudioProcessor::getXmlFromBinary: the same "VC2!" framing rules
    (at least 9 bytes, magic, a positive length, min (length, size - 8) bytes of UTF-8 XML), then
    parseUntrustedXmlUtf8.
*/
std::unique_ptr<juce::XmlElement> parseUntrustedXmlBinary (const void* data, size_t sizeInBytes);
