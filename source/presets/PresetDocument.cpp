#include "presets/PresetDocument.h"

#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace
{
    constexpr auto paramTag = "PARAM";
    constexpr int maximumXmlNesting = 64;

    bool isAsciiDigit (juce::juce_wchar c) noexcept
    {
        return c >= '0' && c <= '9';
    }

    float clamp01 (float x) noexcept
    {
        return juce::jlimit (0.0f, 1.0f, x);
    }

    /** The value a document gives a parameter that it does not mention. */
    double defaultPlainValue (juce::RangedAudioParameter& parameter)
    {
        const auto& range = parameter.getNormalisableRange();
        return (double) range.snapToLegalValue (range.convertFrom0to1 (clamp01 (parameter.getDefaultValue())));
    }

    /** Walks XML text the way JUCE's parser recurses and reports whether it stays within the
        nesting limit and holds no DTD. It over-counts rather than under-counts: anything that
        could open an element counts as one. Processing instructions are allowed only as the
        leading declaration: JUCE's parser loops for ever on one followed by text.
    */
    bool isXmlTextSafeToParse (const juce::String& text)
    {
        auto p = text.getCharPointer().findEndOfWhitespace();
        int depth = 0;
        bool inTag = false;
        juce::juce_wchar quote = 0;

        auto skipPast = [&p] (const char* terminator)
        {
            const auto index = p.indexOf (juce::CharPointer_ASCII (terminator));

            if (index < 0)
            {
                while (! p.isEmpty())
                    ++p;

                return;
            }

            p += index + (int) std::strlen (terminator);
        };

        if (p.compareUpTo (juce::CharPointer_ASCII ("<?"), 2) == 0)
        {
            p += 2;
            skipPast ("?>");
        }

        while (! p.isEmpty())
        {
            const auto c = *p;

            if (inTag)
            {
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;

                    ++p;
                    continue;
                }

                if (c == '"' || c == '\'')
                {
                    quote = c;
                    ++p;
                    continue;
                }

                if (c == '<' && p[1] == '!' && p[2] == '-' && p[3] == '-')
                {
                    p += 4;
                    skipPast ("-->");
                    continue;
                }

                if (c == '<' && p[1] == '?')
                    return false;

                if (c == '/' && p[1] == '>')
                {
                    inTag = false;
                    p += 2;
                    continue;
                }

                if (c == '>')
                {
                    inTag = false;

                    if (++depth > maximumXmlNesting)
                        return false;
                }

                ++p;
                continue;
            }

            if (c != '<')
            {
                ++p;
                continue;
            }

            const auto next = p[1];

            if (next == '/')
            {
                depth = juce::jmax (0, depth - 1);
                p += 2;
                skipPast (">");
                continue;
            }

            if (next == '?')
                return false;

            if (next == '!')
            {
                auto rest = p + 2;

                if (rest.compareUpTo (juce::CharPointer_ASCII ("--"), 2) == 0)
                {
                    p += 4;
                    skipPast ("-->");
                    continue;
                }

                if (rest.compareUpTo (juce::CharPointer_ASCII ("[CDATA["), 7) == 0)
                {
                    p += 9;
                    skipPast ("]]>");
                    continue;
                }

                if (rest.compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("DOCTYPE"), 7) == 0)
                    return false;
            }

            inTag = true;
            ++p;
        }

        return true;
    }

    /** Replaces an exponent too long for JUCE's int arithmetic by one that gives the same result
        (infinity or zero), so that reading never overflows a signed integer.
    */
    juce::String withBoundedExponent (const juce::String& number)
    {
        const auto exponentStart = number.indexOfAnyOf ("eE");

        if (exponentStart < 0)
            return number;

        auto digitsStart = exponentStart + 1;
        const auto sign = number[digitsStart];

        if (sign == '+' || sign == '-')
            ++digitsStart;

        auto digits = number.substring (digitsStart);
        const auto firstNonZero = digits.indexOfAnyOf ("123456789");
        digits = firstNonZero < 0 ? juce::String ("0") : digits.substring (firstNonZero);

        if (digits.length() <= 5)
            return number;

        return number.substring (0, digitsStart) + "99999";
    }
}

//==============================================================================
bool parseStrictDecimal (const juce::String& text, double& out)
{
    const auto s = text.trim();
    auto p = s.getCharPointer();

    if (*p == '+' || *p == '-')
        ++p;

    int mantissaDigits = 0;

    while (isAsciiDigit (*p))
    {
        ++p;
        ++mantissaDigits;
    }

    if (*p == '.')
    {
        ++p;

        while (isAsciiDigit (*p))
        {
            ++p;
            ++mantissaDigits;
        }
    }

    if (mantissaDigits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;

        if (*p == '+' || *p == '-')
            ++p;

        int exponentDigits = 0;

        while (isAsciiDigit (*p))
        {
            ++p;
            ++exponentDigits;
        }

        if (exponentDigits == 0)
            return false;
    }

    if (! p.isEmpty())
        return false;

    out = withBoundedExponent (s).getDoubleValue();
    return std::isfinite (out);
}

juce::int64 leadingIntegerValue (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (*p == ' ' || *p == '\t')
        ++p;

    bool negative = false;

    if (*p == '+' || *p == '-')
    {
        negative = (*p == '-');
        ++p;
    }

    constexpr auto limit = std::numeric_limits<juce::int64>::max() / 10 - 10;
    juce::int64 value = 0;

    while (isAsciiDigit (*p))
    {
        if (value < limit)
            value = value * 10 + (juce::int64) (*p - '0');

        ++p;
    }

    return negative ? -value : value;
}

//==============================================================================
bool validatePresetXml (const juce::XmlElement& xml, juce::AudioProcessorValueTreeState& tree)
{
    if (! xml.hasTagName (tree.state.getType().toString()))
        return false;

    std::map<juce::String, double> firstValues;

    for (auto* child : xml.getChildIterator())
    {
        if (child->isTextElement() || ! child->hasTagName (paramTag))
            return false;

        if (child->getNumChildElements() > 0)
            return false;

        if (! child->hasAttribute ("id") || ! child->hasAttribute ("value"))
            return false;

        const auto id = child->getStringAttribute ("id");

        if (id.isEmpty() || tree.getParameter (id) == nullptr)
            return false;

        double value = 0.0;

        if (! parseStrictDecimal (child->getStringAttribute ("value"), value))
            return false;

        const auto [existing, inserted] = firstValues.emplace (id, value);

        if (! inserted && ! (existing->second >= value && existing->second <= value))
            return false;
    }

    return true;
}

bool sanitisePresetState (juce::ValueTree& state,
                          juce::AudioProcessorValueTreeState& tree,
                          const juce::StringArray& excludedIds)
{
    if (! state.isValid() || state.getType() != tree.state.getType())
        return false;

    auto cleaned = state.createCopy();
    juce::StringArray seen;

    // Children are collected and put back in one go: removing them one at a time is quadratic,
    // and a hostile document may hold tens of thousands of duplicates.
    std::vector<juce::ValueTree> kept;
    kept.reserve ((size_t) cleaned.getNumChildren());

    for (int i = 0; i < cleaned.getNumChildren(); ++i)
    {
        auto child = cleaned.getChild (i);

        const auto id = child.getProperty ("id").toString();
        auto* parameter = tree.getParameter (id);

        if (child.getType().toString() != paramTag)
        {
            // The parameter tree takes any direct child with a parameter's id as that parameter's
            // state, whatever its tag, so such a child would slip past the cleaning.
            if (parameter == nullptr)
                kept.push_back (child);

            continue;
        }

        if (parameter == nullptr || excludedIds.contains (id) || seen.contains (id))
            continue;

        double value = 0.0;

        if (! parseStrictDecimal (child.getProperty ("value").toString(), value))
            return false;

        const auto& range = parameter->getNormalisableRange();
        const auto clamped = (float) juce::jlimit ((double) range.start, (double) range.end, value);
        child.setProperty ("value", (double) range.snapToLegalValue (clamped), nullptr);
        seen.add (id);
        kept.push_back (child);
    }

    cleaned.removeAllChildren (nullptr);

    for (auto& child : kept)
        cleaned.appendChild (child, nullptr);

    for (auto* processorParameter : tree.processor.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (processorParameter))
        {
            const auto id = ranged->getParameterID();

            if (! excludedIds.contains (id) && ! seen.contains (id))
                setParamValue (cleaned, id, defaultPlainValue (*ranged));
        }
    }

    state = cleaned;
    return true;
}

void setParamValue (juce::ValueTree& state, const juce::String& id, double value)
{
    auto child = state.getChildWithProperty ("id", id);

    if (! child.isValid())
    {
        child = juce::ValueTree (paramTag);
        child.setProperty ("id", id, nullptr);
        state.appendChild (child, nullptr);
    }

    child.setProperty ("value", value, nullptr);
}

void migrateFilterOffSentinels (juce::ValueTree& state)
{
    if (! state.isValid() || state.hasProperty (filterOffSentinelsVersionProperty))
        return;

    // Iterative walk: a document's depth is not ours to trust.
    std::vector<juce::ValueTree> pending { state };

    while (! pending.empty())
    {
        auto node = pending.back();
        pending.pop_back();

        if (node.getType().toString() == paramTag)
        {
            const auto id = node.getProperty ("id").toString();
            const auto value = (float) node.getProperty ("value");

            if (id == "hpfHz" && std::abs (value - 10.0f) <= 0.0001f)
                node.setProperty ("value", 0.0, nullptr);
            else if (id == "lpfHz" && std::abs (value - 20000.0f) <= 0.0001f)
                node.setProperty ("value", 20001.0, nullptr);
        }

        for (int i = node.getNumChildren(); --i >= 0;)
            pending.push_back (node.getChild (i));
    }

    state.setProperty (filterOffSentinelsVersionProperty, 1, nullptr);
}

//==============================================================================
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    if (text.isEmpty() || ! isXmlTextSafeToParse (text))
        return {};

    return juce::XmlDocument (text).getDocumentElement();
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlUtf8 (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes == 0 || sizeInBytes > (size_t) std::numeric_limits<int>::max())
        return {};

    // JUCE walks UTF-8 by its lead bytes, so a broken sequence could step over the terminator.
    const auto* text = static_cast<const char*> (data);

    // A byte-order mark, as some editors write, is skipped the way JUCE's file reading does.
    if (sizeInBytes >= 3 && (juce::uint8) text[0] == 0xef && (juce::uint8) text[1] == 0xbb && (juce::uint8) text[2] == 0xbf)
    {
        text += 3;
        sizeInBytes -= 3;
    }

    if (! juce::CharPointer_UTF8::isValidString (text, (int) sizeInBytes))
        return {};

    return parseUntrustedXml (juce::String::fromUTF8 (text, (int) sizeInBytes));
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
