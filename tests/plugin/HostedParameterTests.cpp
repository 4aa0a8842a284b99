/*
 * Holds the host's view of the fourteen plug-in parameters in a table, in host index order, and
 * checks the hosted instance against it. The checks cover each row's id, name, label, default,
 * default text and step count, the wrapper's extra bypass placed after the table, and the VST3 ids
 * derived from the table's ids. The rest drives text parsing: typed text against the text shown
 * afterwards, refused text leaving the value untouched, choices and switches read by their own
 * names, and plain preset values converted to normalised values and printed.
 */
#include "HostedPluginFixture.h"

#include <map>

using tambrixhost::HostedPlugin;

namespace tambrixtest
{
namespace
{
    // One row per parameter as a host should see it; defaultText is what getText prints for
    // defaultValue.
    struct ExpectedParameter
    {
        const char* id;
        const char* name;
        const char* label;
        float defaultValue;     // normalised
        const char* defaultText;
        int steps;              // 0 = continuous
    };

    // The row position is the host index, so reordering rows or the plug-in's parameters breaks
    // the first test. hpfHz defaults to 0 and lpfHz to 1, and both ends print "Off".
    const ExpectedParameter expectedParameters[] = {
        { "bypassOn",             "Bypass",                          "",   0.0f, "Off",       2 },
        { "inputGain",            "Input",                           "dB", 0.5f, "0.00 dB",   0 },
        { "outputGain",           "Output",                          "dB", 0.5f, "0.00 dB",   0 },
        { "tbrxPedalSensitivity", "Sensitivity",                     "",   0.5f, "5.00",      0 },
        { "tbrxPedalSnap",        "Snap",                            "",   0.5f, "50.00",     0 },
        { "tbrxPedalOutput",      "Output",                          "",   0.5f, "0.00",      0 },
        { "limiterButton",        "Limiter Mode",                    "",   0.0f, "Off",       3 },
        { "channelMode",          "Channel Mode (ignored in mono)",  "",   0.0f, "Stereo",    2 },
        { "hpfHz",                "HPF",                             "Hz", 0.0f, "Off",       0 },
        { "lpfHz",                "LPF",                             "Hz", 1.0f, "Off",       0 },
        { "filterButton",         "Filters Placement",               "",   0.0f, "Pre Pedal", 2 },
        { "wetPolarity",          "Phase Flip",                      "",   0.0f, "Off",       2 },
        { "msDelayForPhase",      "Delay (ms)",                      "ms", 0.0f, "0.00 ms",   0 },
        { "globalMix",            "Global Mix",                      "%",  1.0f, "100%",      0 },
    };

    // Fourteen, the number of rows; the wrapper's bypass is not counted.
    constexpr auto numPluginParameters = (int) std::size (expectedParameters);
}

//==============================================================================
TEST_F (HostedPluginTest, HostSeesTheFourteenParametersInTableOrder)
{
    // Unlike getParameters, this list leaves out the wrapper's appended bypass, so its size must
    // equal the table's.
    const auto pluginParameters = plugin->getPluginParameters();
    ASSERT_EQ (pluginParameters.size(), numPluginParameters);

    for (int i = 0; i < numPluginParameters; ++i)
    {
        const auto& expected = expectedParameters[i];
        auto& hosted = *pluginParameters[i];
        SCOPED_TRACE (expected.id);

        // Index and id are checked separately, because a parameter can carry the right id and
        // still sit at the wrong index.
        EXPECT_EQ (hosted.getParameterIndex(), i);
        EXPECT_EQ (plugin->getIdentifier (hosted), juce::String (expected.id))
            << "the parameter at host index " << i << " has another id";
        EXPECT_EQ (hosted.getName (256), juce::String (expected.name));
        EXPECT_EQ (hosted.getLabel(), juce::String (expected.label));
        EXPECT_NEAR (hosted.getDefaultValue(), expected.defaultValue, 1.0e-6f);
        EXPECT_EQ (hosted.getText (hosted.getDefaultValue(), 1024), juce::String (expected.defaultText));
        EXPECT_TRUE (hosted.isAutomatable());

        // A continuous parameter reports JUCE's default step count rather than 0, so a 0 in the
        // table stands for that default.
        if (expected.steps == 0)
            EXPECT_EQ (hosted.getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
        else
            EXPECT_EQ (hosted.getNumSteps(), expected.steps);
    }
}

TEST_F (HostedPluginTest, WrapperAddsItsOwnBypassAfterThePluginParameters)
{
    // The plug-in leaves host bypass to the VST3 wrapper, which appends a switch of its own;
    // the plug-in's bypassOn stays an ordinary parameter at index 0.
    const auto& all = plugin->getParameters();
    // Exactly one parameter is added beyond the table.
    ASSERT_EQ (all.size(), numPluginParameters + 1);

    auto* wrapperBypass = plugin->getInstance().getBypassParameter();
    ASSERT_NE (wrapperBypass, nullptr);
    EXPECT_EQ (wrapperBypass, all.getLast());
    // The wrapper's switch must be a separate object from bypassOn, so automation of one never
    // drives the other.
    EXPECT_NE (wrapperBypass, plugin->findParameter ("bypassOn"));
}

TEST_F (HostedPluginTest, ParameterIdsAreTheWrapperHashOfThePluginIds)
{
    // Hosts store automation by these numbers; they must never change between versions.
    for (auto& expected : expectedParameters)
    {
        auto* hosted = plugin->findParameter (expected.id);
        ASSERT_NE (hosted, nullptr) << expected.id;
        // Each table id must map to the number vst3IdForIdentifier computes from it, which is the
        // id hosts use to store automation.
        EXPECT_EQ (HostedPlugin::getVst3Id (*hosted), HostedPlugin::vst3IdForIdentifier (expected.id)) << expected.id;
    }
}

//==============================================================================
struct TypedValueCase
{
    // id names the parameter, typed is the text entered as a user would, and shown is the text the
    // plug-in must print afterwards.
    const char* id;
    const char* typed;
    const char* shown;
};

class TypedValueTest : public HostedPluginTest,
                       public testing::WithParamInterface<TypedValueCase>
{
};

TEST_P (TypedValueTest, TypedTextSetsTheValueThePluginShows)
{
    const auto& c = GetParam();
    auto& hosted = parameter (c.id);

    ASSERT_TRUE (plugin->setParameterFromText (hosted, c.typed).wasOk());
    EXPECT_EQ (textOf (c.id), juce::String (c.shown));

    // What the plug-in shows reads back as the same value.
    const auto value = hosted.getValue();
    ASSERT_TRUE (plugin->setParameterFromText (hosted, textOf (c.id)).wasOk());
    EXPECT_NEAR (hosted.getValue(), value, 1.0e-4f);
    EXPECT_EQ (textOf (c.id), juce::String (c.shown));
}

INSTANTIATE_TEST_SUITE_P (HostedPlugin, TypedValueTest, testing::Values (
    TypedValueCase { "bypassOn",             "On",         "On" },
    TypedValueCase { "inputGain",            "-3",         "-3.00 dB" },
    TypedValueCase { "inputGain",            "0",          "0.00 dB" },
    TypedValueCase { "inputGain",            "-0 dB",      "0.00 dB" },
    TypedValueCase { "inputGain",            "3.456",      "3.46 dB" },
    TypedValueCase { "inputGain",            "-0.004",     "0.00 dB" },
    TypedValueCase { "inputGain",            "-40",        "-30.00 dB" },
    TypedValueCase { "outputGain",           "12 dB",      "12.00 dB" },
    TypedValueCase { "tbrxPedalSensitivity", "7.5",        "7.50" },
    TypedValueCase { "tbrxPedalSnap",        "64",         "64.00" },
    TypedValueCase { "tbrxPedalOutput",      "-16",        "-16.00" },
    TypedValueCase { "limiterButton",        "Aggro",      "Aggro" },
    TypedValueCase { "limiterButton",        "safe",       "Safe" },
    TypedValueCase { "channelMode",          "Dual Mono",  "Dual Mono" },
    TypedValueCase { "hpfHz",                "150",        "150 Hz" },
    TypedValueCase { "hpfHz",                "120 Hz",     "120 Hz" },
    TypedValueCase { "hpfHz",                "9.5",        "10 Hz" },
    TypedValueCase { "hpfHz",                "5",          "Off" },
    TypedValueCase { "hpfHz",                "25000",      "20000 Hz" },
    TypedValueCase { "hpfHz",                " oFF ",      "Off" },
    TypedValueCase { "lpfHz",                "5",          "10 Hz" },
    TypedValueCase { "lpfHz",                "20000",      "20000 Hz" },
    TypedValueCase { "lpfHz",                "25000",      "Off" },
    TypedValueCase { "lpfHz",                "Off",        "Off" },
    TypedValueCase { "filterButton",         "Post Pedal", "Post Pedal" },
    TypedValueCase { "wetPolarity",          "true",       "On" },
    TypedValueCase { "wetPolarity",          "1",          "On" },
    TypedValueCase { "msDelayForPhase",      "1.25",       "1.25 ms" },
    TypedValueCase { "msDelayForPhase",      "0.5",        "0.50 ms" },
    TypedValueCase { "msDelayForPhase",      "0",          "0.00 ms" },
    TypedValueCase { "msDelayForPhase",      "12ms",       "6.00 ms" },
    TypedValueCase { "globalMix",            "50%",        "50%" },
    TypedValueCase { "globalMix",            "150",        "100%" },
    TypedValueCase { "globalMix",            "0",          "0%" },
    TypedValueCase { "tbrxPedalSnap",        "0",          "0.00" },
    TypedValueCase { "hpfHz",                "120",        "120 Hz" },
    TypedValueCase { "hpfHz",                "0",          "Off" },
    TypedValueCase { "lpfHz",                "off",        "Off" }));

//==============================================================================
TEST_F (HostedPluginTest, TextThePluginCannotReadIsRefusedAndChangesNothing)
{
    // The unreadable cases are non-numbers, exponent notation, an empty string, a double minus,
    // and names that are not among a choice's own names.
    const std::pair<const char*, const char*> unreadable[] = {
        { "inputGain",       "abc" },
        { "inputGain",       "1e3" },
        { "inputGain",       "" },
        { "globalMix",       "--5" },
        { "limiterButton",   "Loud" },
        { "channelMode",     "Mono" },
        { "hpfHz",           "high" },
    };

    for (auto& [id, text] : unreadable)
    {
        auto& hosted = parameter (id);
        const auto before = hosted.getValue();
        EXPECT_TRUE (plugin->setParameterFromText (hosted, text).failed()) << id << " accepted '" << text << "'";
        // Compared exactly: a refusal must leave the value untouched, not merely close to where it
        // was.
        EXPECT_EQ (hosted.getValue(), before) << id;
    }
}

//==============================================================================
TEST_F (HostedPluginTest, ChoicesReadTheirOwnNamesAndNeverTurnANumberIntoAnotherChoice)
{
    // What a user may type for a choice or a switch besides its names. A choice takes none of
    // these (a number is not its index); a switch reads its on and off words and 1 and 0.
    const juce::StringArray others { "-1", "0", "1", "2", "3", "1.5", "0.5", "1.0", "10", "1 dB",
                                     "false", "no", "true", "yes", "on", "off" };
    // The words a switch accepts and the name each one selects. "yes" is absent, so a switch must
    // refuse it even though it is listed among the others above.
    const std::map<juce::String, juce::String> switchReadings { { "0", "Off" }, { "false", "Off" }, { "no", "Off" }, { "off", "Off" },
                                                                { "1", "On" },  { "true", "On" },   { "on", "On" } };
    int discreteParameters = 0;

    for (auto* hosted : plugin->getPluginParameters())
    {
        const auto numSteps = hosted->getNumSteps();

        // Only the choices and switches are examined here; the table shows five of them.
        if (! hosted->isDiscrete())
            continue;

        ++discreteParameters;
        const auto id = plugin->getIdentifier (*hosted);
        // Spreads the steps evenly over 0..1; limiterButton's three steps give 0, 0.5 and 1, and a
        // two-step switch gives 0 and 1.
        const auto stepValue = [numSteps] (int step) { return (float) step / (float) (numSteps - 1); };
        SCOPED_TRACE (id);

        juce::StringArray choices;

        // Each choice's name is its printed text at that step, trimmed, so the test never depends
        // on spelling the names out.
        for (int step = 0; step < numSteps; ++step)
            choices.add (hosted->getText (stepValue (step), 1024).trim());

        // A parameter counts as a switch only when it prints exactly "Off" then "On", so Off and
        // On maps to steps 0 and 1.
        const auto isSwitch = choices == juce::StringArray { "Off", "On" };

        // Every printed name reads back, as printed and in any case, from any other choice.
        for (int step = 0; step < numSteps; ++step)
        {
            for (auto& typed : { choices[step], choices[step].toLowerCase(), choices[step].toUpperCase() })
            {
                // Starts from the next step, wrapping (step 1 of 2 starts at 0), so a parse that
                // changed nothing would fail the exact check below.
                HostedPlugin::setNormalisedValue (*hosted, stepValue ((step + 1) % numSteps));
                const auto result = plugin->setParameterFromText (*hosted, typed);
                EXPECT_TRUE (result.wasOk()) << "'" << typed << "': " << result.getErrorMessage();
                EXPECT_EQ (hosted->getValue(), stepValue (step)) << "'" << typed << "'";
            }
        }

        for (auto& typed : others)
        {
            // The match ignores case, so for a switch "on" and "off" resolve to its own names
            // before switchReadings is consulted.
            const auto named = choices.indexOf (typed, true);
            const auto reading = switchReadings.find (typed);
            // The expected result is a matching choice name if there is one, then a switch's
            // reading, and otherwise an empty string, which means the text must be refused. For
            // example, "1" must be refused by limiterButton but must print "On" for wetPolarity.
            const auto expected = named >= 0 ? choices[named]
                                : isSwitch && reading != switchReadings.end() ? reading->second
                                : juce::String();

            // Every starting step is tried, so neither a reading nor a refusal may depend on the
            // current value.
            for (int start = 0; start < numSteps; ++start)
            {
                HostedPlugin::setNormalisedValue (*hosted, stepValue (start));
                const auto result = plugin->setParameterFromText (*hosted, typed);

                if (expected.isNotEmpty())
                {
                    EXPECT_TRUE (result.wasOk()) << "'" << typed << "': " << result.getErrorMessage();
                    EXPECT_EQ (textOf (id), expected) << "'" << typed << "'";
                }
                else
                {
                    EXPECT_TRUE (result.failed()) << "'" << typed << "' quietly set " << textOf (id);
                    EXPECT_EQ (hosted->getValue(), stepValue (start)) << "'" << typed << "'";
                    // A refusal must name the valid entries joined by ", ", for example "Off, On"
                    // for a switch.
                    EXPECT_TRUE (result.getErrorMessage().contains (choices.joinIntoString (", ")))
                        << "the refusal of '" << typed << "' does not list the choices: " << result.getErrorMessage();
                }
            }
        }
    }

    // The count guards against a choice silently turning continuous, which would let it skip every
    // check above.
    EXPECT_EQ (discreteParameters, 5) << "bypassOn, limiterButton, channelMode, filterButton and wetPolarity";
}

//==============================================================================
TEST_F (HostedPluginTest, PlainPresetValuesMapToTheValuesThePluginShows)
{
    // Preset files hold plain values; the host converts them through the plug-in's own parser
    // (and choice/switch indices by step), and the plug-in must show exactly that value.
    const struct { const char* id; double plain; const char* shown; } cases[] = {
        { "inputGain",            -2.5,    "-2.50 dB" },
        { "outputGain",           -0.5,    "-0.50 dB" },
        { "tbrxPedalSensitivity", 6.2,     "6.20" },
        { "tbrxPedalSnap",        64.0,    "64.00" },
        { "tbrxPedalOutput",      -1.5,    "-1.50" },
        { "limiterButton",        2.0,     "Aggro" },
        { "channelMode",          1.0,     "Dual Mono" },
        { "hpfHz",                0.0,     "Off" },
        { "hpfHz",                35.0,    "35 Hz" },
        { "lpfHz",                20001.0, "Off" },
        { "lpfHz",                16000.0, "16000 Hz" },
        { "filterButton",         1.0,     "Post Pedal" },
        { "wetPolarity",          1.0,     "On" },
        { "msDelayForPhase",      0.25,    "0.25 ms" },
        { "globalMix",            92.0,    "92%" },
        { "bypassOn",             1.0,     "On" },
    };

    for (auto& c : cases)
    {
        auto& hosted = parameter (c.id);
        // The plain value goes through the hosted conversion to a normalised value, and that is
        // printed. The cases include 20001 Hz, just above lpfHz's 20000 Hz, which must print
        // "Off", and 0 Hz for hpfHz, which must also print "Off".
        const auto normalised = HostedPlugin::normalisedValueForPlainValue (hosted, c.plain);
        EXPECT_EQ (hosted.getText (normalised, 1024).trim(), juce::String (c.shown)) << c.id << " = " << c.plain;
    }
}

} // namespace tambrixtest
