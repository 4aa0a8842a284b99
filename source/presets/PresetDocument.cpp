/*
 * Reads and cleans the parameter documents that preset files and slots hold. parseStrictDecimal is
 * the gate for every value text. validatePresetXml checks a parsed element's shape against the
 * tree. sanitisePresetState then rebuilds a copy of the ValueTree: it clamps and snaps values,
 * fills in defaults through setParamValue, and writes the copy back only when every step succeeds.
 * migrateFilterOffSentinels rewrites old filter "off" values once and stamps the root so it is not
 * run again.
 */
#include "presets/PresetDocument.h"

#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace
{
    // Used both to accept children when checking and as the tag of children that setParamValue
    // appends.
    constexpr auto paramTag = "PARAM";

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
        // The stored default is normalised, so it is clamped to 0..1, converted to the plain range
        // and snapped, just as a document value would be.
        return (double) range.snapToLegalValue (range.convertFrom0to1 (clamp01 (parameter.getDefaultValue())));
    }

    /** Replaces an exponent too long for JUCE's int arithmetic by one that gives the same result
        (infinity or zero), so that reading never overflows a signed integer.
    */
    juce::String withBoundedExponent (const juce::String& number)
    {
        // Only the first 'e' or 'E' is looked at; callers have already checked the text's shape.
        const auto exponentStart = number.indexOfAnyOf ("eE");

        if (exponentStart < 0)
            return number;

        auto digitsStart = exponentStart + 1;
        const auto sign = number[digitsStart];

        if (sign == '+' || sign == '-')
            ++digitsStart;

        auto digits = number.substring (digitsStart);
        const auto firstNonZero = digits.indexOfAnyOf ("123456789");
        // Leading zeros do not count, so "1e000005" is returned unchanged, and an all-zero
        // exponent counts as the single digit "0".
        digits = firstNonZero < 0 ? juce::String ("0") : digits.substring (firstNonZero);

        if (digits.length() <= 5)
            return number;

        // The prefix keeps the sign. "1e123456" becomes "1e99999", which reads as infinity and is
        // then rejected; "1e-123456" becomes "1e-99999", which reads as 0.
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

    // Digits on both sides of the point count, so ".5" and "5." pass but "." or "+" alone do not.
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

    // Any character left after the number, such as "1.5x" or "1,5", fails the parse; surrounding
    // blanks were already trimmed.
    if (! p.isEmpty())
        return false;

    out = withBoundedExponent (s).getDoubleValue();
    // out is written even when this returns false, for example for "1e400", which overflows to
    // infinity.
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

    // Digits stop adding to the value once it reaches this limit, so value * 10 + 9 can never
    // overflow. Later digits are still consumed but ignored.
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

    // Remembers the first value seen for each id so that any repeat can be compared with it.
    std::map<juce::String, double> firstValues;

    for (auto* child : xml.getChildIterator())
    {
        // Any text node or foreign tag rejects the whole document; nothing is skipped.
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

        // A repeated id passes only when its number equals the first one, so "1" and "1.0" agree
        // but "1" and "2" do not.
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

    // All edits go to this copy, so a failed parse below leaves the caller's state untouched.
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

        // Unknown, excluded and repeated PARAMs are dropped silently, and only the first PARAM of
        // each id survives. A malformed value, however, fails the whole call.
        if (parameter == nullptr || excludedIds.contains (id) || seen.contains (id))
            continue;

        double value = 0.0;

        if (! parseStrictDecimal (child.getProperty ("value").toString(), value))
            return false;

        const auto& range = parameter->getNormalisableRange();
        // Clamped in double and then snapped. For example, with a range of 20..20000, a value of
        // 50000 becomes 20000.
        const auto clamped = (float) juce::jlimit ((double) range.start, (double) range.end, value);
        child.setProperty ("value", (double) range.snapToLegalValue (clamped), nullptr);
        seen.add (id);
        kept.push_back (child);
    }

    cleaned.removeAllChildren (nullptr);

    for (auto& child : kept)
        cleaned.appendChild (child, nullptr);

    // Each ranged parameter that is neither seen nor excluded gets its default. Excluded ids
    // therefore stay absent from the result.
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
    // Matches the first child with this id whatever its tag; only when none exists is a PARAM
    // appended.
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
    // Skips documents that are invalid or already stamped, whatever the stamp's value.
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
            // Compared as float within 0.0001, so only values at exactly 10 Hz (hpfHz) or 20000 Hz
            // (lpfHz) change. Other values, including 10.5, stay as they are.
            const auto value = (float) node.getProperty ("value");

            if (id == "hpfHz" && std::abs (value - 10.0f) <= 0.0001f)
                node.setProperty ("value", 0.0, nullptr);
            else if (id == "lpfHz" && std::abs (value - 20000.0f) <= 0.0001f)
                node.setProperty ("value", 20001.0, nullptr);
        }

        // Children are pushed in reverse so that they are popped in document order.
        for (int i = node.getNumChildren(); --i >= 0;)
            pending.push_back (node.getChild (i));
    }

    // The stamp goes on the root only after the whole walk.
    state.setProperty (filterOffSentinelsVersionProperty, 1, nullptr);
}
