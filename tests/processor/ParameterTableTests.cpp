/*
 * Checks the parameter layout that TambrixAudioProcessor shows a host against fixed tables: ids,
 * names, defaults, labels, step counts, groups, ranges and choice lists. The ParameterTable
 * fixture builds a fresh processor for each test and looks parameters up by id in its parameter
 * state. Text goes through the same normalised 0..1 path a host uses: a plain value is normalised
 * before it is formatted, and parsed text is converted from normalised back to plain. The last
 * test reads the processor's raw atomic values to show that filter cutoffs land on whole hertz and
 * that the ends of the travel read as off.
 */
#include <gtest/gtest.h>

#include "processor/TambrixAudioProcessor.h"

namespace
{
    constexpr int continuousSteps = 0x7fffffff; // what JUCE reports for a float parameter

    // One row of what the host must see for a parameter. defaultValue is in the parameter's own
    // units (dB, Hz, %), not normalised, and defaultText is the text shown for that default.
    struct ExpectedParameter
    {
        const char* id;
        const char* name;
        float defaultValue;
        const char* label;
        // Discrete parameters report how many choices they have (2 for a toggle, 3 for the
        // limiter's Off/Safe/Aggro); continuous ones report continuousSteps.
        int numSteps;
        const char* defaultText;
    };

    // Host order: the three groups flattened. Ids, names and order are stored in hosts' projects.
    const ExpectedParameter expectedTable[] = {
        { "bypassOn", "Bypass", 0.0f, "", 2, "Off" },
        { "inputGain", "Input", 0.0f, "dB", continuousSteps, "0.00 dB" },
        { "outputGain", "Output", 0.0f, "dB", continuousSteps, "0.00 dB" },
        { "tbrxPedalSensitivity", "Sensitivity", 5.0f, "", continuousSteps, "5.00" },
        { "tbrxPedalSnap", "Snap", 50.0f, "", continuousSteps, "50.00" },
        { "tbrxPedalOutput", "Output", 0.0f, "", continuousSteps, "0.00" },
        { "limiterButton", "Limiter Mode", 0.0f, "", 3, "Off" },
        { "channelMode", "Channel Mode (ignored in mono)", 0.0f, "", 2, "Stereo" },
        { "hpfHz", "HPF", 0.0f, "Hz", continuousSteps, "Off" },
        { "lpfHz", "LPF", 20001.0f, "Hz", continuousSteps, "Off" },
        { "filterButton", "Filters Placement", 0.0f, "", 2, "Pre Pedal" },
        { "wetPolarity", "Phase Flip", 0.0f, "", 2, "Off" },
        { "msDelayForPhase", "Delay (ms)", 0.0f, "ms", continuousSteps, "0.00 ms" },
        { "globalMix", "Global Mix", 100.0f, "%", continuousSteps, "100%" },
    };

    // Gives every test a fresh processor and helpers that convert between plain values and text
    // the way a host does.
    class ParameterTable : public ::testing::Test
    {
    protected:
        juce::RangedAudioParameter& parameter (const char* id)
        {
            auto* found = processor.parameters.getParameter (id);
            // A failed lookup is recorded with the id in the message, so the failing entry can be
            // found in the tables.
            EXPECT_NE (found, nullptr) << id;
            return *found;
        }

        /** What a host gets back when a user types text into its parameter field. */
        float valueForText (const char* id, const juce::String& text)
        {
            auto& p = parameter (id);
            // getValueForText returns a normalised value, and convertFrom0to1 maps it onto the
            // range. For inputGain's -30..30 dB range, the text "45" comes back as 30.
            return p.convertFrom0to1 (p.getValueForText (text));
        }

        juce::String textForValue (const char* id, float value)
        {
            auto& p = parameter (id);
            // The plain value is normalised first, and getText is given a 1024-character limit so
            // that no text is cut.
            return p.getText (p.convertTo0to1 (value), 1024);
        }

        TambrixAudioProcessor processor;
    };
}

// Walks the host's flat parameter list by index against expectedTable, which lists the General,
// Pedal and Advanced groups in that order.
TEST_F (ParameterTable, HostSeesFourteenParametersInTableOrder)
{
    const auto& parameters = processor.getParameters();
    // ASSERT stops the test on a count mismatch, so the indexed loop never reads past the end of
    // expectedTable.
    ASSERT_EQ (parameters.size(), (int) std::size (expectedTable));

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& expected = expectedTable[index];
        // Only a RangedAudioParameter has an id and a range. An entry of any other type fails here
        // before it is dereferenced.
        auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameters[index]);
        ASSERT_NE (withId, nullptr) << index;

        EXPECT_EQ (withId->getParameterID(), juce::String (expected.id)) << index;
        EXPECT_EQ (withId->getVersionHint(), 0) << expected.id;
        // The parameter's own index must match its position in the host list.
        EXPECT_EQ (withId->getParameterIndex(), index);
        EXPECT_EQ (withId->getName (100), juce::String (expected.name)) << expected.id;
        EXPECT_EQ (withId->getLabel(), juce::String (expected.label)) << expected.id;
        EXPECT_EQ (withId->getNumSteps(), expected.numSteps) << expected.id;
        EXPECT_FLOAT_EQ (withId->convertFrom0to1 (withId->getDefaultValue()), expected.defaultValue) << expected.id;
        // A new processor's current value must equal its default.
        EXPECT_FLOAT_EQ (withId->convertFrom0to1 (withId->getValue()), expected.defaultValue) << expected.id;
        EXPECT_EQ (withId->getText (withId->getDefaultValue(), 1024), juce::String (expected.defaultText)) << expected.id;

        EXPECT_TRUE (withId->isAutomatable()) << expected.id;
        EXPECT_FALSE (withId->isMetaParameter()) << expected.id;
        EXPECT_FALSE (withId->isOrientationInverted()) << expected.id;
        EXPECT_EQ (withId->getCategory(), juce::AudioProcessorParameter::genericParameter) << expected.id;
    }
}

// Checks three top-level groups holding 3 + 3 + 8 = 14 parameters, which matches expectedTable,
// then the numeric ranges and the choice lists.
TEST_F (ParameterTable, GroupsAndRanges)
{
    // false asks for direct children only, not nested subgroups.
    const auto groups = processor.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 3);

    const struct
    {
        const char* id;
        const char* name;
        int numParameters;
    } expectedGroups[] = { { "general", "General", 3 }, { "pedal", "Pedal", 3 }, { "advanced", "Advanced", 8 } };

    for (int i = 0; i < groups.size(); ++i)
    {
        EXPECT_EQ (groups[i]->getID(), juce::String (expectedGroups[i].id));
        EXPECT_EQ (groups[i]->getName(), juce::String (expectedGroups[i].name));
        EXPECT_EQ (groups[i]->getSeparator(), juce::String ("/"));
        EXPECT_EQ (groups[i]->getParameters (false).size(), expectedGroups[i].numParameters);
    }

    const struct
    {
        const char* id;
        // An interval of 0 means the value is continuous with no snapping. An interval of 0.01
        // snaps to hundredths.
        float start, end, interval;
    } ranges[] = {
        { "inputGain", -30.0f, 30.0f, 0.0f },     { "outputGain", -30.0f, 30.0f, 0.0f },
        { "tbrxPedalSensitivity", 0.0f, 10.0f, 0.01f }, { "tbrxPedalSnap", 0.0f, 100.0f, 0.01f },
        { "tbrxPedalOutput", -16.0f, 16.0f, 0.01f }, { "hpfHz", 0.0f, 20000.0f, 0.0f },
        { "lpfHz", 10.0f, 20001.0f, 0.0f },       { "msDelayForPhase", 0.0f, 6.0f, 0.01f },
        { "globalMix", 0.0f, 100.0f, 0.0f },
    };

    for (const auto& r : ranges)
    {
        const auto& range = parameter (r.id).getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, r.start) << r.id;
        EXPECT_FLOAT_EQ (range.end, r.end) << r.id;
        EXPECT_FLOAT_EQ (range.interval, r.interval) << r.id;
        // Every listed range must be linear, which means a skew of 1.
        EXPECT_FLOAT_EQ (range.skew, 1.0f) << r.id;
    }

    // dynamic_cast yields null for anything that is not a choice parameter. The ASSERT below
    // catches that before any choices are read.
    auto* limiter = dynamic_cast<juce::AudioParameterChoice*> (&parameter ("limiterButton"));
    auto* channels = dynamic_cast<juce::AudioParameterChoice*> (&parameter ("channelMode"));
    auto* placement = dynamic_cast<juce::AudioParameterChoice*> (&parameter ("filterButton"));
    ASSERT_TRUE (limiter != nullptr && channels != nullptr && placement != nullptr);
    EXPECT_EQ (limiter->choices, juce::StringArray ({ "Off", "Safe", "Aggro" }));
    EXPECT_EQ (channels->choices, juce::StringArray ({ "Stereo", "Dual Mono" }));
    EXPECT_EQ (placement->choices, juce::StringArray ({ "Pre Pedal", "Post Pedal" }));
}

// Each case formats a plain value through textForValue. Rounding: 3.456 dB prints as "3.46 dB" and
// 50.5 % as "50%". Filter ends: hpfHz at 9.4 Hz reads "Off", lpfHz at its 20001 top reads "Off",
// and 20000 Hz still prints in hertz.
TEST_F (ParameterTable, TextsThroughTheHostPath)
{
    const struct
    {
        const char* id;
        float value;
        const char* text;
    } cases[] = {
        { "inputGain", 3.456f, "3.46 dB" },
        { "outputGain", -12.0f, "-12.00 dB" },
        { "tbrxPedalSensitivity", 7.25f, "7.25" },
        { "tbrxPedalOutput", -3.5f, "-3.50" },
        { "msDelayForPhase", 1.25f, "1.25 ms" },
        { "globalMix", 50.5f, "50%" },
        { "hpfHz", 9.4f, "Off" },
        { "hpfHz", 150.0f, "150 Hz" },
        { "lpfHz", 20000.0f, "20000 Hz" },
        { "lpfHz", 20001.0f, "Off" },
        { "limiterButton", 2.0f, "Aggro" },
        { "filterButton", 1.0f, "Post Pedal" },
        { "wetPolarity", 1.0f, "On" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textForValue (c.id, c.value), juce::String (c.text)) << c.id << " at " << c.value;
}

// Parses typed text back to a plain value, within 0.02. Out-of-range numbers clamp to the range:
// 45 dB becomes 30. For hpfHz, "9.5" becomes 10 and "5" becomes off (0). For lpfHz, "25000"
// becomes off (20001) and "5" becomes 10. Unreadable text gives the value listed for each case.
// Toggles accept "On", a padded "TRUE" and "1", but not "yes".
TEST_F (ParameterTable, TypedTextThroughTheHostPath)
{
    const struct
    {
        const char* id;
        const char* text;
        float value;
    } cases[] = {
        { "inputGain", "-3.5 dB", -3.5f },
        { "inputGain", "45", 30.0f },           // the range limits what the form reads
        { "inputGain", "rubbish", 0.0f },
        { "msDelayForPhase", "2.5ms", 2.5f },
        { "msDelayForPhase", "oops", 0.0f },
        { "globalMix", "75%", 75.0f },
        { "globalMix", "nope", 0.0f },
        { "hpfHz", " OFF ", 0.0f },
        { "hpfHz", "9.5", 10.0f },
        { "hpfHz", "5", 0.0f },
        { "hpfHz", "25000", 20000.0f },
        { "hpfHz", "80 Hz", 80.0f },
        { "hpfHz", "junk", 0.0f },
        { "lpfHz", "off", 20001.0f },
        { "lpfHz", "25000", 20001.0f },
        { "lpfHz", "5", 10.0f },
        { "lpfHz", "junk", 10.0f },
        { "lpfHz", "4.2 kHz", 4200.0f },
        { "bypassOn", "On", 1.0f },
        { "bypassOn", " TRUE ", 1.0f },
        { "bypassOn", "yes", 0.0f },
        { "wetPolarity", "1", 1.0f },
        { "limiterButton", "Safe", 1.0f },
        { "channelMode", "Dual Mono", 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (valueForText (c.id, c.text), c.value, 0.02f) << c.id << " from '" << c.text << "'";
}

// Sets cutoffs through the host path and reads the raw atomics the audio code uses. 123.4 Hz is
// stored as 123 and 5000.6 Hz as 5001, so cutoffs round to the nearest whole hertz.
TEST_F (ParameterTable, FilterCutoffsSnapToWholeHertz)
{
    auto& highPass = parameter ("hpfHz");
    auto& lowPass = parameter ("lpfHz");

    highPass.setValueNotifyingHost (highPass.convertTo0to1 (123.4f));
    lowPass.setValueNotifyingHost (lowPass.convertTo0to1 (5000.6f));

    EXPECT_FLOAT_EQ (processor.rawHpfHz->load(), 123.0f);
    EXPECT_FLOAT_EQ (processor.rawLpfHz->load(), 5001.0f);

    // Normalised 0.01 and 0.99 sit just inside the ends of the travel, yet they are expected to
    // read as off: 0 for the high-pass and 20001 for the low-pass.
    highPass.setValueNotifyingHost (0.01f);
    lowPass.setValueNotifyingHost (0.99f);
    EXPECT_FLOAT_EQ (processor.rawHpfHz->load(), 0.0f) << "bottom of the travel is off";
    EXPECT_FLOAT_EQ (processor.rawLpfHz->load(), 20001.0f) << "top of the travel is off";
}
