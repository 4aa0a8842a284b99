/*
 * Checks how preset names and files become parameter values, first on the file reader alone and
 * then against a freshly loaded plug-in. PresetFile::resolve maps a name onto a file below a
 * presets folder. PresetFile::read parses one file into a list of id/value pairs.
 * PresetFile::apply sets those pairs on a hosted instance, so the hosted tests always read before
 * they apply. Documents are written into a scratch folder or taken from the test data folder. The
 * factory test instead uses the folder the plug-in fills when it is created.
 */
#include "HostedPluginFixture.h"

#include "hostkit/PresetFile.h"
#include "support/HangWatchdog.h"
#include "support/ScratchFolder.h"

#include <limits>

using tambrixhost::HostedPlugin;
using tambrixhost::PresetFile;

namespace tambrixtest
{
namespace
{
    // Files named here live in the test data folder, whose path is fixed when the tests are built.
    juce::File pluginTestData (const char* name)
    {
        return juce::File (TAMBRIX_PLUGIN_TEST_DATA_DIR).getChildFile (name);
    }

    // Wraps element lines in the XML declaration and root element the reader expects, so each case
    // differs only in its body; an empty body gives a preset with no values.
    juce::String presetDocument (const juce::String& body)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<TAMBRIXParamsV1>\n" + body + "</TAMBRIXParamsV1>\n";
    }
}

//==============================================================================
TEST (PresetFile, PresetPathsResolveOnlyInsideThePresetsFolder)
{
    ScratchFolder scratch;
    const auto known = scratch.write ("Factory/Known.qorx", presetDocument ({}));
    const auto nested = scratch.write ("User/Drums/Kick.qorx", presetDocument ({}));

    // Names carry no extension and are taken relative to the folder. Found needs an existing file
    // below Factory or User, at any depth, and a well-formed name with no file is missing. Every
    // other shape is refused: a '..' or '.' segment even when it would land back inside, an empty
    // segment, a backslash, an absolute or home-relative start, a folder name alone, another first
    // folder, and the empty name.
    const struct { const char* name; PresetFile::Lookup lookup; } cases[] = {
        { "Factory/Known",                PresetFile::Lookup::found },
        { "User/Drums/Kick",              PresetFile::Lookup::found },
        { "Factory/Nope",                 PresetFile::Lookup::missing },
        { "../Factory/Known",             PresetFile::Lookup::refused },
        { "Factory/../../../etc/passwd",  PresetFile::Lookup::refused },
        { "Factory/../Factory/Known",     PresetFile::Lookup::refused },
        { "Factory/./Known",              PresetFile::Lookup::refused },
        { "Factory//Known",               PresetFile::Lookup::refused },
        { "Factory\\Known",               PresetFile::Lookup::refused },
        { "/etc/passwd",                  PresetFile::Lookup::refused },
        { "~/Known",                      PresetFile::Lookup::refused },
        { "Factory",                      PresetFile::Lookup::refused },
        { "Other/Known",                  PresetFile::Lookup::refused },
        { "",                             PresetFile::Lookup::refused },
    };

    for (auto& c : cases)
    {
        juce::File file;
        juce::String error;
        EXPECT_EQ (PresetFile::resolve (c.name, scratch.folder, file, error), c.lookup) << "'" << c.name << "': " << error;

        // A found file must really lie inside the folder, and every other outcome must explain
        // itself in error.
        if (c.lookup == PresetFile::Lookup::found)
            EXPECT_TRUE (file.isAChildOf (scratch.folder));
        else
            EXPECT_TRUE (error.isNotEmpty());
    }

}

TEST (PresetFile, PresetFilesAreReadFromTheirPathAsGiven)
{
    ScratchFolder scratch;
    const auto known = scratch.write ("Known.qorx", presetDocument ("  <PARAM id=\"globalMix\" value=\"50\"/>\n"));

    // A full path or a name ending in .qorx, in any letter case, counts as a file path; a preset
    // name such as Factory/Glue Factory does not.
    EXPECT_TRUE (PresetFile::isFilePath (known.getFullPathName()));
    EXPECT_TRUE (PresetFile::isFilePath ("relative/x.QORX"));
    EXPECT_FALSE (PresetFile::isFilePath ("Factory/Glue Factory"));

    std::vector<PresetFile::Value> values;
    juce::String error;
    EXPECT_EQ (PresetFile::read (known.getFullPathName(), values, error), PresetFile::Lookup::found) << error;
    EXPECT_EQ (values.size(), 1u);

    // Appending to an existing name gives a path with no file behind it; the message must name
    // that path exactly.
    const auto missing = known.getFullPathName() + ".missing.qorx";
    EXPECT_EQ (PresetFile::read (missing, values, error), PresetFile::Lookup::missing);
    EXPECT_EQ (error, "no such preset file: " + missing);
}

TEST (PresetFile, MalformedDocumentsAreRefusedWhole)
{
    ScratchFolder scratch;

    // Each document breaks one rule: well-formed XML, the expected root, only PARAM elements and
    // no content inside them, a non-empty id, a finite value in strict decimal form, and one value
    // per id.
    const struct { const char* what; juce::String content; } refused[] = {
        { "broken XML",          "<TAMBRIXParamsV1><PARAM id=\"inputGain\" value=\"1\"" },
        { "not XML",             "inputGain=1" },
        { "other root",          "<Other><PARAM id=\"inputGain\" value=\"1\"/></Other>" },
        { "text in the root",    presetDocument ("hello\n") },
        { "other element",       presetDocument ("  <VALUE id=\"inputGain\" value=\"1\"/>\n") },
        { "content in PARAM",    presetDocument ("  <PARAM id=\"inputGain\" value=\"1\">2</PARAM>\n") },
        { "no value",            presetDocument ("  <PARAM id=\"inputGain\"/>\n") },
        { "empty id",            presetDocument ("  <PARAM id=\"\" value=\"1\"/>\n") },
        { "comma decimal",       presetDocument ("  <PARAM id=\"inputGain\" value=\"1,5\"/>\n") },
        { "infinite",            presetDocument ("  <PARAM id=\"inputGain\" value=\"1e400\"/>\n") },
        { "not a number",        presetDocument ("  <PARAM id=\"inputGain\" value=\"nan\"/>\n") },
        { "conflicting values",  presetDocument ("  <PARAM id=\"globalMix\" value=\"50\"/>\n  <PARAM id=\"globalMix\" value=\"60\"/>\n") },
    };

    for (auto& c : refused)
    {
        // Seeded with one entry: a refused read must leave the list as it was, so a cleared or
        // extended list would no longer have size 1.
        std::vector<PresetFile::Value> values { { "untouched", 1.0 } };
        const auto file = scratch.write ("case.qorx", c.content);
        juce::String error;
        EXPECT_EQ (PresetFile::read (file.getFullPathName(), values, error), PresetFile::Lookup::refused) << c.what;
        EXPECT_TRUE (error.contains (file.getFullPathName())) << c.what << ": " << error;
        ASSERT_EQ (values.size(), 1u) << c.what;
    }

    std::vector<PresetFile::Value> values;
    // The same id twice is accepted when the values agree numerically (50 and 50.0), and the
    // lowercase element still counts; the repeat collapses into a single value.
    const auto repeated = scratch.write ("repeated.qorx", presetDocument ("  <PARAM id=\"globalMix\" value=\"50\"/>\n"
                                                                           "  <param id=\"globalMix\" value=\"50.0\"/>\n"));
    juce::String error;
    ASSERT_EQ (PresetFile::read (repeated.getFullPathName(), values, error), PresetFile::Lookup::found) << error;
    ASSERT_EQ (values.size(), 1u);
    EXPECT_EQ (values[0].plainValue, 50.0);
}

TEST (PresetFile, StrictDecimals)
{
    // Accepted: an optional sign, digits on either side of an optional point, an exponent with
    // digits, and surrounding spaces. Refused: a sign, point or exponent with no digits, hex, a
    // comma, a second point, inf, nan and trailing units.
    const std::pair<const char*, double> accepted[] = { { "0", 0.0 }, { "-0.5", -0.5 }, { "+7", 7.0 }, { ".5", 0.5 },
                                                        { "5.", 5.0 }, { "1e3", 1000.0 }, { " 20001.0 ", 20001.0 } };
    const char* refused[] = { "", "+", ".", "e5", "1e", "1e+", "0x10", "1,5", "1.5.2", "inf", "nan", "5 dB" };

    for (auto& [text, expected] : accepted)
    {
        // Starting at -1 makes a parse that returns true without writing fail the comparison.
        double value = -1.0;
        EXPECT_TRUE (PresetFile::parseStrictDecimal (text, value)) << text;
        EXPECT_EQ (value, expected) << text;
    }

    for (auto* text : refused)
    {
        double value = 0.0;
        EXPECT_FALSE (PresetFile::parseStrictDecimal (text, value)) << "'" << text << "'";
    }
}

//==============================================================================
TEST_F (HostedPluginTest, PresetSetsItsValuesDefaultsTheRestAndKeepsBypass)
{
    std::vector<PresetFile::Value> values;
    ASSERT_TRUE (readPresetFile (pluginTestData ("host-test-preset.qorx"), values));

    // The file has no channelMode, so it must come back to its default; its bypassOn of 1 must
    // not switch the plug-in off.
    ASSERT_TRUE (plugin->setParameterFromText (parameter ("channelMode"), "Dual Mono").wasOk());
    ASSERT_TRUE (PresetFile::apply (*plugin, values).wasOk());

    // Texts are compared as the plug-in displays them, so units, decimal places and choice names
    // are all part of what is expected.
    const std::pair<const char*, const char*> expected[] = {
        { "bypassOn", "Off" },           { "inputGain", "2.50 dB" },       { "outputGain", "-1.50 dB" },
        { "tbrxPedalSensitivity", "8.10" }, { "tbrxPedalSnap", "22.00" },  { "tbrxPedalOutput", "3.00" },
        { "limiterButton", "Aggro" },    { "channelMode", "Stereo" },      { "hpfHz", "45 Hz" },
        { "lpfHz", "12000 Hz" },         { "filterButton", "Post Pedal" }, { "wetPolarity", "On" },
        { "msDelayForPhase", "0.75 ms" }, { "globalMix", "73%" },
    };

    for (auto& [id, text] : expected)
        EXPECT_EQ (textOf (id), juce::String (text)) << id;
}

TEST_F (HostedPluginTest, PresetNamingAnUnknownParameterChangesNothing)
{
    std::vector<PresetFile::Value> values;
    ASSERT_TRUE (readPresetFile (pluginTestData ("unknown-parameter.qorx"), values));

    const auto before = textOf ("inputGain");
    // Apply fails on an id the plug-in lacks, and inputGain must keep its earlier text, so a
    // failing apply leaves no part of the preset set.
    EXPECT_TRUE (PresetFile::apply (*plugin, values).failed());
    EXPECT_EQ (textOf ("inputGain"), before);
}

TEST_F (HostedPluginTest, AFullSizePresetOfDistinctIdsReadsAsFastAsOneOfRepeatedIds)
{
    // The most PARAM elements a 1 MB preset can hold. With every id the same, looking for repeats
    // is no work at all; with every id different, it must stay that cheap, not compare each id
    // with every one before it (that took seconds). Both files have the same size and are parsed
    // alike, so the machine's speed cancels out: the fastest of a few reads of each is compared,
    // with room for ten times the difference a linear reader shows (about 1.2 against over 100).
    constexpr int numIds = 32700;
    ScratchFolder scratch;

    const auto writePreset = [&] (const char* name, bool distinct)
    {
        juce::String body;
        // Each line is 31 bytes, so 32700 lines make 1,013,700 bytes; with the declaration and
        // root added, that stays under the 1,048,576-byte limit checked below.
        body.preallocateBytes ((size_t) numIds * 32);

        for (int i = 0; i < numIds; ++i)
            body << "<PARAM id=\"u" << juce::String (distinct ? i : 0).paddedLeft ('0', 5) << "\" value=\"0\"/>\n";

        return scratch.write (name, presetDocument (body));
    };

    const auto distinct = writePreset ("distinct.qorx", true);
    const auto repeated = writePreset ("repeated.qorx", false);
    ASSERT_LE (distinct.getSize(), (juce::int64) 1 << 20) << "more than a preset may hold";
    ASSERT_EQ (distinct.getSize(), repeated.getSize());

    // Bounds both files' reads, so a reader that takes quadratic time fails after 60 seconds
    // instead of hanging the run.
    HangWatchdog watchdog ("reading two 1 MB presets three times each", std::chrono::seconds (60));
    std::vector<PresetFile::Value> values;

    // Keeping the fastest of three reads means a pause on the machine rarely decides the
    // comparison.
    const auto fastestRead = [&] (const juce::File& file)
    {
        auto fastest = std::numeric_limits<double>::max();

        for (int attempt = 0; attempt < 3; ++attempt)
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            EXPECT_TRUE (readPresetFile (file, values));
            fastest = juce::jmin (fastest, juce::Time::getMillisecondCounterHiRes() - start);
        }

        return fastest;
    };

    // The list is reused, and its size after each file shows that the repeats collapsed to one
    // value and that all the distinct ids survived.
    const auto repeatedMs = fastestRead (repeated);
    ASSERT_EQ (values.size(), 1u);
    const auto distinctMs = fastestRead (distinct);
    ASSERT_EQ (values.size(), (size_t) numIds);

    EXPECT_LT (distinctMs, 10.0 * repeatedMs) << "reading " << numIds << " distinct ids took " << distinctMs
                                              << " ms, the same id as often " << repeatedMs << " ms";

    // None of the u ids exist in the plug-in, so apply must fail and name the first of them.
    const auto applied = PresetFile::apply (*plugin, values);
    EXPECT_TRUE (applied.failed());
    EXPECT_TRUE (applied.getErrorMessage().contains ("u00000")) << applied.getErrorMessage();
}

TEST_F (HostedPluginTest, FactoryPresetsOnDiskApplyWithTheirValues)
{
    // The plug-in installs its factory presets when it is created; each one the host finds must
    // read, apply and show its own values.
    const struct { const char* name; std::vector<std::pair<const char*, const char*>> shown; } presets[] = {
        { "Factory/Default",         { { "tbrxPedalSensitivity", "5.00" }, { "globalMix", "100%" }, { "limiterButton", "Off" } } },
        { "Factory/Punchy Pancakes", { { "tbrxPedalSensitivity", "7.50" }, { "tbrxPedalSnap", "38.00" }, { "hpfHz", "35 Hz" },
                                       { "lpfHz", "18000 Hz" } } },
        { "Factory/Glue Factory",    { { "outputGain", "-0.50 dB" }, { "globalMix", "92%" }, { "filterButton", "Post Pedal" },
                                       { "lpfHz", "16000 Hz" } } },
        { "Factory/Razidovad Eva",   { { "tbrxPedalSensitivity", "8.80" }, { "limiterButton", "Safe" }, { "hpfHz", "45 Hz" } } },
        { "Factory/Whisper Smasher", { { "inputGain", "6.00 dB" }, { "globalMix", "85%" }, { "msDelayForPhase", "0.25 ms" },
                                       { "tbrxPedalSnap", "82.00" } } },
    };

    // All presets go into the same instance in turn; because apply resets the values a preset
    // leaves out, an earlier preset cannot supply the values checked for a later one.
    for (auto& preset : presets)
    {
        juce::File file;
        juce::String error;

        // A preset that is not there is exactly what this test exists to catch.
        ASSERT_EQ (PresetFile::resolve (preset.name, PresetFile::getPresetsFolder(), file, error), PresetFile::Lookup::found)
            << preset.name << " was not installed in " << PresetFile::getPresetsFolder().getFullPathName() << ": " << error;

        std::vector<PresetFile::Value> values;
        ASSERT_TRUE (readPresetFile (file, values)) << preset.name;
        ASSERT_TRUE (PresetFile::apply (*plugin, values).wasOk()) << preset.name;

        for (auto& [id, text] : preset.shown)
            EXPECT_EQ (textOf (id), juce::String (text)) << preset.name << ": " << id;
    }
}

} // namespace tambrixtest
