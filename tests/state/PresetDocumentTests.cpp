/*
 * Exercises the preset document layer on its own: strict number parsing, validation of parsed
 * preset XML against the processor's parameters, sanitising a ValueTree into a complete preset,
 * the one-time filter Off migration, and the guarded XML readers for plain text and for JUCE's
 * binary framing. Validation and sanitising take the live parameter tree of a
 * TambrixAudioProcessor, so ids and ranges are judged by what that processor declares. Most tests
 * run a table of inputs through one function and check the verdict and, where it accepts, the
 * resulting values. A change to any accepted or refused form therefore shows up as a named
 * failure.
 */
#include "StateTestHelpers.h"

#include "presets/PresetDocument.h"

using namespace StateTestHelpers;

//==============================================================================
struct StrictDecimalCase
{
    const char* text;
    bool accepted;
    // Expected parsed value, checked only when accepted is true, so refused rows hold 0.
    double value;
};

TEST (StrictDecimal, AcceptsOnlyPlainFiniteDecimals)
{
    // Accepted forms allow surrounding whitespace, one leading sign, digits on only one side of
    // the point, and exponents with or without a sign. Refused forms include a lone sign or point,
    // hex, a comma, a second point, words for infinity and NaN, inner spaces, doubled signs and
    // values too large for a double such as 1e400.
    const StrictDecimalCase cases[] = {
        { "0", true, 0.0 },          { "12.5", true, 12.5 },     { "  -0.25\t", true, -0.25 },
        { ".5", true, 0.5 },         { "5.", true, 5.0 },        { "1e5", true, 1e5 },
        { "+7", true, 7.0 },         { "1E-3", true, 0.001 },    { "2.5e+2", true, 250.0 },
        { "", false, 0 },            { "+", false, 0 },          { ".", false, 0 },
        { "e5", false, 0 },          { "1e", false, 0 },         { "1e+", false, 0 },
        { "0x10", false, 0 },        { "1,5", false, 0 },        { "1.5.2", false, 0 },
        { "inf", false, 0 },         { "nan", false, 0 },        { "-inf", false, 0 },
        { "1e400", false, 0 },       { "-1e400", false, 0 },     { "5 5", false, 0 },
        { "++5", false, 0 },         { "5e5.5", false, 0 },      { "1e99999999999999", false, 0 },
    };

    for (const auto& c : cases)
    {
        // Seeded with a value no row expects, so an accepted row that never wrote the output would
        // fail the value check.
        double value = -123.0;
        EXPECT_EQ (parseStrictDecimal (c.text, value), c.accepted) << "text: '" << c.text << "'";

        if (c.accepted)
        {
            EXPECT_DOUBLE_EQ (value, c.value) << "text: '" << c.text << "'";
        }
    }

    // An exponent far below range underflows to exactly zero and is still accepted, unlike the
    // overflowing rows, which are refused.
    double tiny = 1.0;
    EXPECT_TRUE (parseStrictDecimal ("1e-99999999999999", tiny));
    EXPECT_EQ (tiny, 0.0);
}

TEST (LeadingInteger, ReadsLikeAtoiWithoutOverflow)
{
    // Behaves like atoi on the leading part: whitespace and one sign are skipped, trailing text is
    // ignored, and no digits at all give 0.
    EXPECT_EQ (leadingIntegerValue ("1"), 1);
    EXPECT_EQ (leadingIntegerValue ("  +12abc"), 12);
    EXPECT_EQ (leadingIntegerValue ("-3"), -3);
    EXPECT_EQ (leadingIntegerValue ("abc"), 0);
    EXPECT_EQ (leadingIntegerValue (""), 0);
    // Only non-zero is required: an overlong number must not wrap or collapse to 0, and the exact
    // saturated value is left open.
    EXPECT_NE (leadingIntegerValue ("99999999999999999999999999"), 0);
    EXPECT_NE (leadingIntegerValue ("4294967296"), 0); // no 32-bit wrap to 0
}

//==============================================================================
class PresetDocumentTest : public ::testing::Test
{
protected:
    TambrixAudioProcessor processor;
    juce::AudioProcessorValueTreeState& tree = processor.parameters;

    bool validates (const juce::String& xmlText)
    {
        auto xml = juce::parseXML (xmlText);
        // A parse failure counts as invalid, so malformed text and a refused document look the
        // same to the table below.
        return xml != nullptr && validatePresetXml (*xml, tree);
    }
};

TEST_F (PresetDocumentTest, ValidationRefusesAnythingButCleanParamElements)
{
    struct Case
    {
        const char* description;
        const char* xml;
        bool valid;
    };

    // Root and PARAM tag names compare without regard to case, but ids must match a parameter
    // exactly. Duplicates pass only when they parse to the same number, as 50 and 50.0 do. Any
    // text, foreign child, nested content, missing attribute or unparsable value refuses the whole
    // document.
    const Case cases[] = {
        { "plain document", R"(<TAMBRIXParamsV1><PARAM id="inputGain" value="1.5"/></TAMBRIXParamsV1>)", true },
        { "empty document", R"(<TAMBRIXParamsV1/>)", true },
        { "root differs only in case", R"(<tambrixparamsv1><PARAM id="inputGain" value="1"/></tambrixparamsv1>)", true },
        { "lower-case param tag", R"(<TAMBRIXParamsV1><param id="inputGain" value="1"/></TAMBRIXParamsV1>)", true },
        { "equal duplicates", R"(<TAMBRIXParamsV1><PARAM id="globalMix" value="50"/><PARAM id="globalMix" value="50.0"/></TAMBRIXParamsV1>)", true },
        { "different duplicates", R"(<TAMBRIXParamsV1><PARAM id="globalMix" value="50"/><PARAM id="globalMix" value="60"/></TAMBRIXParamsV1>)", false },
        { "other root", R"(<TAMBRIXStateV1><PARAM id="inputGain" value="1"/></TAMBRIXStateV1>)", false },
        { "value as element content", R"(<TAMBRIXParamsV1><PARAM id="inputGain">1</PARAM></TAMBRIXParamsV1>)", false },
        { "text inside a PARAM", R"(<TAMBRIXParamsV1><PARAM id="inputGain" value="1">x</PARAM></TAMBRIXParamsV1>)", false },
        { "element inside a PARAM", R"(<TAMBRIXParamsV1><PARAM id="inputGain" value="1"><X/></PARAM></TAMBRIXParamsV1>)", false },
        { "missing value", R"(<TAMBRIXParamsV1><PARAM id="inputGain"/></TAMBRIXParamsV1>)", false },
        { "missing id", R"(<TAMBRIXParamsV1><PARAM value="1"/></TAMBRIXParamsV1>)", false },
        { "empty id", R"(<TAMBRIXParamsV1><PARAM id="" value="1"/></TAMBRIXParamsV1>)", false },
        { "id of a removed parameter", R"(<TAMBRIXParamsV1><PARAM id="oldDrive" value="1"/></TAMBRIXParamsV1>)", false },
        { "id in the wrong case", R"(<TAMBRIXParamsV1><PARAM id="InputGain" value="1"/></TAMBRIXParamsV1>)", false },
        { "value overflowing to infinity", R"(<TAMBRIXParamsV1><PARAM id="inputGain" value="1e400"/></TAMBRIXParamsV1>)", false },
        { "hex value", R"(<TAMBRIXParamsV1><PARAM id="inputGain" value="0x1"/></TAMBRIXParamsV1>)", false },
        { "foreign element", R"(<TAMBRIXParamsV1><PARAM id="inputGain" value="1"/><EXTRA/></TAMBRIXParamsV1>)", false },
        { "text beside the PARAMs", R"(<TAMBRIXParamsV1>hello<PARAM id="inputGain" value="1"/></TAMBRIXParamsV1>)", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (validates (c.xml), c.valid) << c.description;
}

TEST_F (PresetDocumentTest, SanitisingCleansAndCompletesTheDocument)
{
    // The root carries an extra property and a foreign child, to show that sanitising keeps what
    // it does not own while it rewrites the PARAM entries.
    auto state = juce::ValueTree::fromXml (R"(<TAMBRIXParamsV1 keep="yes">
        <PARAM id="globalMix" value="50"/>
        <PARAM id="globalMix" value="50.0"/>
        <PARAM id="inputGain" value="99"/>
        <PARAM id="tbrxPedalSnap" value="12.347"/>
        <PARAM id="hpfHz" value="9.4"/>
        <PARAM id="lpfHz" value="123.6"/>
        <PARAM id="limiterButton" value="7"/>
        <PARAM id="oldDrive" value="3"/>
        <PARAM id="bypassOn" value="1"/>
        <param id="outputGain" value="4"/>
        <other note="kept"/>
      </TAMBRIXParamsV1>)");
    ASSERT_TRUE (state.isValid());

    // bypassOn is passed as excluded, so its entry is removed rather than kept or filled with a
    // default.
    ASSERT_TRUE (sanitisePresetState (state, tree, { "bypassOn" }));

    EXPECT_EQ (state.getProperty ("keep").toString(), "yes");
    EXPECT_DOUBLE_EQ (paramValue (state, "globalMix"), 50.0);
    EXPECT_DOUBLE_EQ (paramValue (state, "inputGain"), 30.0);        // clamped to the range end
    EXPECT_NEAR (paramValue (state, "tbrxPedalSnap"), 12.35, 1e-4);  // snapped to 0.01 steps
    EXPECT_DOUBLE_EQ (paramValue (state, "hpfHz"), 0.0);             // below 10 Hz is Off
    EXPECT_DOUBLE_EQ (paramValue (state, "lpfHz"), 124.0);           // whole hertz
    EXPECT_DOUBLE_EQ (paramValue (state, "limiterButton"), 2.0);

    int globalMixCount = 0, bypassCount = 0, foreignCount = 0;

    // Non-PARAM children count as foreign; each remaining PARAM is checked against the dropped and
    // the excluded ids.
    for (const auto& child : state)
    {
        if (child.getType().toString() != "PARAM")
        {
            ++foreignCount;
            continue;
        }

        globalMixCount += child.getProperty ("id") == "globalMix" ? 1 : 0;
        bypassCount += child.getProperty ("id") == "bypassOn" ? 1 : 0;
        EXPECT_NE (child.getProperty ("id").toString(), "oldDrive");
    }

    EXPECT_EQ (globalMixCount, 1);
    EXPECT_EQ (bypassCount, 0);  // excluded
    EXPECT_EQ (foreignCount, 1); // <other> stays; the lower-case <param> would act as outputGain, so it goes

    // Missing parameters come last, with their defaults, in parameter order.
    EXPECT_DOUBLE_EQ (paramValue (state, "outputGain"), 0.0);
    EXPECT_DOUBLE_EQ (paramValue (state, "tbrxPedalSensitivity"), 5.0);
    EXPECT_DOUBLE_EQ (paramValue (state, "channelMode"), 0.0);
    // Six PARAMs survive (globalMix once, inputGain, tbrxPedalSnap, hpfHz, lpfHz, limiterButton),
    // the other child stays, and seven missing parameters are appended with their defaults.
    EXPECT_EQ (state.getNumChildren(), 6 + 1 + 7);
    EXPECT_EQ (state.getChild (state.getNumChildren() - 1).getProperty ("id").toString(), "msDelayForPhase");
}

TEST_F (PresetDocumentTest, SanitisingIsAllOrNothing)
{
    // The second entry cannot be parsed, so the whole call fails even though the first alone is
    // fine; the copy taken before shows that nothing was rewritten in place.
    auto state = juce::ValueTree::fromXml (R"(<TAMBRIXParamsV1><PARAM id="inputGain" value="1"/><PARAM id="outputGain" value="abc"/></TAMBRIXParamsV1>)");
    const auto before = state.createCopy();

    EXPECT_FALSE (sanitisePresetState (state, tree, {}));
    EXPECT_TRUE (state.isEquivalentTo (before));

    // A root of another type and a default-constructed invalid tree are both refused.
    juce::ValueTree otherType ("TAMBRIXStateV1");
    EXPECT_FALSE (sanitisePresetState (otherType, tree, {}));

    juce::ValueTree invalid;
    EXPECT_FALSE (sanitisePresetState (invalid, tree, {}));
}

TEST_F (PresetDocumentTest, SetParamValueReplacesOrAppends)
{
    juce::ValueTree state ("TAMBRIXParamsV1");
    // The second call overwrites the existing entry instead of adding one, leaving exactly one
    // PARAM child.
    setParamValue (state, "inputGain", 3.0);
    setParamValue (state, "inputGain", 4.0);
    ASSERT_EQ (state.getNumChildren(), 1);
    EXPECT_EQ (state.getChild (0).getType().toString(), "PARAM");
    EXPECT_DOUBLE_EQ (paramValue (state, "inputGain"), 4.0);
}

//==============================================================================
TEST (FilterOffSentinels, MigratesOldOffValuesOnce)
{
    struct Case
    {
        const char* hpf;
        const char* lpf;
        double expectedHpf;
        double expectedLpf;
    };

    // Exact 10 and 20000 are the old Off values, and values as close as 10.00005 and 19999.99995
    // count as them too. 10.001 and 19999.5 are real cutoffs and stay. Off becomes 0 for the
    // high-pass and 20001 for the low-pass.
    const Case cases[] = {
        { "10", "20000", 0.0, 20001.0 },
        { "10.00005", "19999.99995", 0.0, 20001.0 },
        { "10.001", "19999.5", 10.001, 19999.5 },
        { "35", "18000", 35.0, 18000.0 },
    };

    for (const auto& c : cases)
    {
        auto state = juce::ValueTree::fromXml (juce::String ("<TAMBRIXParamsV1><PARAM id=\"hpfHz\" value=\"") + c.hpf
                                               + "\"/><PARAM id=\"lpfHz\" value=\"" + c.lpf + "\"/></TAMBRIXParamsV1>");
        migrateFilterOffSentinels (state);

        EXPECT_NEAR (paramValue (state, "hpfHz"), c.expectedHpf, 1e-9) << c.hpf;
        EXPECT_NEAR (paramValue (state, "lpfHz"), c.expectedLpf, 1e-9) << c.lpf;
        // Every run stamps version 1, whether or not it changed a value.
        EXPECT_EQ ((int) state.getProperty (filterOffSentinelsVersionProperty), 1);

        // Stamped: a second run leaves a real 10 Hz cutoff alone.
        setParamValue (state, "hpfHz", 10.0);
        migrateFilterOffSentinels (state);
        EXPECT_DOUBLE_EQ (paramValue (state, "hpfHz"), 10.0);
    }

    // A tree already carrying the property, even as version 0, is left alone: neither the 10 Hz
    // value nor the stamp is rewritten.
    auto alreadyVersioned = juce::ValueTree::fromXml (R"(<TAMBRIXParamsV1 filterOffSentinelsVersion="0"><PARAM id="hpfHz" value="10"/></TAMBRIXParamsV1>)");
    migrateFilterOffSentinels (alreadyVersioned);
    EXPECT_DOUBLE_EQ (paramValue (alreadyVersioned, "hpfHz"), 10.0);
    EXPECT_EQ (alreadyVersioned.getProperty (filterOffSentinelsVersionProperty).toString(), "0");

    juce::ValueTree invalid;
    migrateFilterOffSentinels (invalid); // must not crash
}

//==============================================================================
TEST (UntrustedXml, RefusesDtdsAndDeepNesting)
{
    EXPECT_NE (parseUntrustedXml ("<A><B/></A>"), nullptr);
    // Empty input gives nullptr, not an empty element.
    EXPECT_EQ (parseUntrustedXml (""), nullptr);

    // Recursive entities would make JUCE's expansion recurse without end; external ones read files.
    EXPECT_EQ (parseUntrustedXml (R"(<?xml version="1.0"?><!DOCTYPE a [<!ENTITY e "&e;">]><a>&e;</a>)"), nullptr);
    // A lower-case doctype naming an external file is refused as well, so the check does not
    // depend on the keyword's case.
    EXPECT_EQ (parseUntrustedXml (R"(<!doctype a SYSTEM "/etc/passwd"><a/>)"), nullptr);

    // Only the leading declaration may be a processing instruction: JUCE's parser loops for ever
    // on one that is followed by text inside an element.
    EXPECT_NE (parseUntrustedXml ("  <?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a x=\"1\"/>"), nullptr);
    EXPECT_EQ (parseUntrustedXml ("<a><?pi x?>#</a>"), nullptr);
    EXPECT_EQ (parseUntrustedXml ("<a/><?pi?>"), nullptr);

    // Builds depth opening tags whose attribute value holds "/>", then as many closing tags; a
    // reader that took the quoted text for a self-closing end would misjudge the depth.
    auto nested = [] (int depth)
    {
        return juce::String::repeatedString ("<a x=\"/>\">", depth) + juce::String::repeatedString ("</a>", depth);
    };

    EXPECT_NE (parseUntrustedXml (nested (100)), nullptr);
    // 100 levels pass and 200000 are refused; the exact limit lies in between and is not pinned
    // here.
    EXPECT_EQ (parseUntrustedXml (nested (200000)), nullptr);

    // Quotes that fool a parser about where a tag ends do not hide the nesting.
    EXPECT_EQ (parseUntrustedXml (juce::String::repeatedString ("<a\">", 100000)), nullptr);

    // Self-closing elements do not count: a document may hold many of them.
    EXPECT_NE (parseUntrustedXml ("<a>" + juce::String::repeatedString ("<b x=\"1\"/>", 30000) + "</a>"), nullptr);
}

TEST (UntrustedXml, RefusesAnAttributeRepeatedOnOneElement)
{
    // JUCE's element answers with the first value, a ValueTree made from it with the last: a
    // document like this would be validated as one thing and applied as another.
    EXPECT_EQ (parseUntrustedXml (R"(<P><PARAM id="msDelayForPhase" value="0.0"id="lpfHz" value="19000.0"/></P>)"), nullptr);
    // Any attribute name given twice on one element is refused, not only id or value, while
    // separate elements may reuse names freely.
    EXPECT_EQ (parseUntrustedXml (R"(<P a="1" a="2"/>)"), nullptr);
    EXPECT_NE (parseUntrustedXml (R"(<P><PARAM id="lpfHz" value="19000.0"/><PARAM id="hpfHz" value="0"/></P>)"), nullptr);

    // The fuzzer's input that restored one way and saved another is now refused before it applies.
    const auto finding = juce::File (TAMBRIX_TEST_DATA_DIR).getParentDirectory().getParentDirectory()
                             .getChildFile ("fuzz/corpus/fuzz_state_restore/repeated_attribute_roundtrip.bin");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (finding.loadFileAsData (bytes));

    TambrixAudioProcessor processor;
    const auto root = parseUntrustedXmlBinary (bytes.getData(), bytes.getSize());
    ASSERT_NE (root, nullptr);
    // That input does parse, but reading it as slot 0 must come back invalid, so it never reaches
    // the parameters.
    EXPECT_FALSE (processor.readStateSlot (*root, 0).valid);
}

TEST (UntrustedXml, BinaryFramingMatchesJuce)
{
    juce::XmlElement xml ("ROOT");
    xml.setAttribute ("a", "1");
    juce::MemoryBlock block;
    // Framed by JUCE's own copyXmlToBinary, so the reader is checked against the real format and
    // must round-trip it.
    juce::AudioProcessor::copyXmlToBinary (xml, block);

    auto parsed = parseUntrustedXmlBinary (block.getData(), block.getSize());
    ASSERT_NE (parsed, nullptr);
    EXPECT_TRUE (parsed->isEquivalentTo (&xml, false));

    // Eight bytes hold only the header with no text; a null pointer with a non-zero size must be
    // refused without reading.
    EXPECT_EQ (parseUntrustedXmlBinary (block.getData(), 8), nullptr);
    EXPECT_EQ (parseUntrustedXmlBinary (nullptr, 100), nullptr);

    auto wrongMagic = block;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    // The first byte belongs to the magic number, so changing it refuses the block.
    EXPECT_EQ (parseUntrustedXmlBinary (wrongMagic.getData(), wrongMagic.getSize()), nullptr);

    auto negativeLength = block;
    // Raising the top byte of the length field to 0x80 makes the length negative, which is
    // refused.
    static_cast<juce::uint8*> (negativeLength.getData())[7] = 0x80;
    EXPECT_EQ (parseUntrustedXmlBinary (negativeLength.getData(), negativeLength.getSize()), nullptr);

    // A length larger than the data reads what is there.
    auto longLength = block;
    static_cast<juce::uint8*> (longLength.getData())[6] = 0x70;
    EXPECT_NE (parseUntrustedXmlBinary (longLength.getData(), longLength.getSize()), nullptr);
}
