/*
 * Checks the plug-in's saved state through getStateInformation and setStateInformation. Values set
 * in one instance must come back in a fresh one. Bytes that are no state at all, or no bytes, must
 * leave the instance usable.
 */
#include "HostedPluginFixture.h"

using tambrixhost::HostedPlugin;

namespace tambrixtest
{

TEST_F (HostedPluginTest, StateRestoresEveryParameterInAFreshInstance)
{
    // A value away from the default for every parameter, typed as a user would.
    const std::pair<const char*, const char*> settings[] = {
        { "bypassOn", "On" },             { "inputGain", "-7.25" },        { "outputGain", "4.5" },
        { "tbrxPedalSensitivity", "8.4" }, { "tbrxPedalSnap", "12.5" },    { "tbrxPedalOutput", "-6" },
        { "limiterButton", "Aggro" },     { "channelMode", "Dual Mono" },  { "hpfHz", "85" },
        { "lpfHz", "9000" },              { "filterButton", "Post Pedal" }, { "wetPolarity", "On" },
        { "msDelayForPhase", "2.5" },     { "globalMix", "64" },
    };

    for (auto& [id, text] : settings)
        ASSERT_TRUE (plugin->setParameterFromText (parameter (id), text).wasOk()) << id;

    juce::MemoryBlock state;
    plugin->getInstance().getStateInformation (state);

    auto restored = loadBuiltPlugin();
    ASSERT_NE (restored, nullptr);
    // The whole state block is handed over unchanged, as a host hands back a saved project.
    restored->getInstance().setStateInformation (state.getData(), (int) state.getSize());

    juce::StringArray lost;

    for (auto& [id, text] : settings)
    {
        auto& original = parameter (id);
        auto* copy = restored->findParameter (id);
        ASSERT_NE (copy, nullptr) << id;

        // Both the normalised value, within 1e-5, and the displayed text must match, so a value
        // that moved but shows the same text still counts as lost, and so does the reverse.
        if (std::abs (copy->getValue() - original.getValue()) > 1.0e-5f
            || HostedPlugin::getCurrentText (*copy) != HostedPlugin::getCurrentText (original))
            lost.add (juce::String (id) + " (" + HostedPlugin::getCurrentText (*copy) + " instead of "
                      + HostedPlugin::getCurrentText (original) + ")");
    }

    EXPECT_TRUE (lost.isEmpty()) << "lost in the state round trip: " << lost.joinIntoString (", ");
}

TEST_F (HostedPluginTest, GarbageStateNeitherCrashesNorBreaksTheInstance)
{
    const auto before = textOf ("inputGain");
    juce::MemoryBlock garbage;

    // 4096 bytes of a repeating counting pattern rather than a saved state.
    for (int i = 0; i < 4096; ++i)
        garbage.append (&i, 1);

    plugin->getInstance().setStateInformation (garbage.getData(), (int) garbage.getSize());
    // An empty call follows, so both malformed input and no input at all are fed in before the
    // instance is used again.
    plugin->getInstance().setStateInformation (nullptr, 0);

    ASSERT_TRUE (plugin->setParameterFromText (parameter ("inputGain"), "-3").wasOk());
    EXPECT_EQ (textOf ("inputGain"), juce::String ("-3.00 dB"));
    EXPECT_FALSE (before.isEmpty());
}

} // namespace tambrixtest
