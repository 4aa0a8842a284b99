#include "untrusted/UntrustedXml.h"

#include <limits>
#include <set>
#include <vector>

namespace
{
    constexpr int maximumXmlOpenings = 256;

    /** Whether JUCE's parser can be trusted with this text. It refuses:
        - a DTD anywhere: JUCE's entity expansion can recurse without end and read local files;
        - a processing instruction after the leading declaration: the parser loops for ever on
          one that is followed by text;
        - more element openings than maximumXmlOpenings: the parser and the element destructor
          recurse once per nesting level. Every level needs a '>' that is not part of "/>", so
          counting those bounds the depth whatever the parser makes of broken markup.
        Our own documents hold none of these (JUCE escapes '<' and '>' in values) and only a
        handful of such '>'.
    */
    bool isXmlTextSafeToParse (const juce::String& text)
    {
        auto p = text.getCharPointer().findEndOfWhitespace();

        if (p.compareUpTo (juce::CharPointer_ASCII ("<?"), 2) == 0)
        {
            const auto end = p.indexOf (juce::CharPointer_ASCII ("?>"));

            if (end < 0)
                return false;

            p += end + 2;
        }

        int openings = 0;
        juce::juce_wchar previous = 0;

        while (! p.isEmpty())
        {
            const auto c = p.getAndAdvance();

            if (c == '<' && (*p == '?' || (*p == '!' && p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("!DOCTYPE"), 8) == 0)))
                return false;

            if (c == '>' && previous != '/' && ++openings > maximumXmlOpenings)
                return false;

            previous = c;
        }

        return true;
    }

    bool hasRepeatedAttribute (const juce::XmlElement& root)
    {
        std::vector<const juce::XmlElement*> pending { &root };
        std::set<juce::String> names;

        while (! pending.empty())
        {
            const auto* element = pending.back();
            pending.pop_back();
            names.clear();

            for (int i = 0; i < element->getNumAttributes(); ++i)
                if (! names.insert (element->getAttributeName (i)).second)
                    return true;

            for (auto* child : element->getChildIterator())
                pending.push_back (child);
        }

        return false;
    }

    std::unique_ptr<juce::XmlElement> refuse (juce::String* whyRefused, const juce::String& reason)
    {
        if (whyRefused != nullptr)
            *whyRefused = reason;

        return {};
    }
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, juce::String* whyRefused)
{
    if (text.isEmpty())
        return refuse (whyRefused, "no XML element");

    if (! isXmlTextSafeToParse (text))
        return refuse (whyRefused, "a DTD, a processing instruction or elements nested too deeply");

    juce::XmlDocument parser (text);
    auto document = parser.getDocumentElement();

    if (document == nullptr)
        return refuse (whyRefused, parser.getLastParseError().isNotEmpty() ? parser.getLastParseError() : juce::String ("no XML element"));

    // XML forbids an attribute twice on one element, but JUCE keeps both: its element would then
    // answer with the first value while a ValueTree built from it takes the last, so what was
    // validated would not be what is applied.
    if (hasRepeatedAttribute (*document))
        return refuse (whyRefused, "an attribute given twice on one element");

    return document;
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlUtf8 (const void* data, size_t sizeInBytes, juce::String* whyRefused)
{
    if (data == nullptr || sizeInBytes == 0 || sizeInBytes > (size_t) std::numeric_limits<int>::max())
        return refuse (whyRefused, "no XML element");

    // JUCE walks UTF-8 by its lead bytes, so a broken sequence could step over the terminator.
    const auto* text = static_cast<const char*> (data);

    // A byte-order mark, as some editors write, is skipped the way JUCE's file reading does.
    if (sizeInBytes >= 3 && (juce::uint8) text[0] == 0xef && (juce::uint8) text[1] == 0xbb && (juce::uint8) text[2] == 0xbf)
    {
        text += 3;
        sizeInBytes -= 3;
    }

    if (! juce::CharPointer_UTF8::isValidString (text, (int) sizeInBytes))
        return refuse (whyRefused, "not UTF-8 text");

    return parseUntrustedXml (juce::String::fromUTF8 (text, (int) sizeInBytes), whyRefused);
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlBinary (const void* data, size_t sizeInBytes)
{
    static constexpr juce::uint32 magicXmlNumber = 0x21324356; // "VC2!"

    if (data == nullptr || sizeInBytes <= 8 || sizeInBytes > (size_t) std::numeric_limits<int>::max())
        return {};

    if (juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return {};

    const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (declaredLength <= 0)
        return {};

    const auto textLength = juce::jmin ((int) sizeInBytes - 8, declaredLength);
    return parseUntrustedXmlUtf8 (static_cast<const char*> (data) + 8, (size_t) textLength);
}
