/*
 * Checks what a host learns of the built bundle and of a hosted instance. The first test scans the
 * bundle with JUCE's VST3 format and expects exactly one description with a fixed name, vendor,
 * version, category, stereo channel counts and unique id. The fixture tests ask the instance which
 * bus layouts it accepts and how it answers about MIDI, tail, latency and an editor.
 */
#include "HostedPluginFixture.h"

namespace tambrixtest
{

TEST (HostedIdentity, HostsSeeTheSameProductEveryVersion)
{
    // What a host stores in its plug-in list and its sessions: a change here orphans users' projects.
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    // The bundle is scanned at the path builtBundle() gives, so a single description means the
    // bundle exposes exactly one plug-in class.
    format.findAllTypesForFile (descriptions, builtBundle().getFullPathName());
    ASSERT_EQ (descriptions.size(), 1);

    const auto& description = *descriptions.getFirst();
    EXPECT_EQ (description.name, "TAMBRIX");
    EXPECT_EQ (description.manufacturerName, "Lumvex");
    EXPECT_EQ (description.version, "1.5.4");
    EXPECT_EQ (description.category, "Fx|Dynamics");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    // JUCE's hosting derives this from the VST3 class id, which comes from the manufacturer code
    // QRVX and the plug-in code TBRX.
    EXPECT_EQ (description.uniqueId, 2074269834);
}

TEST_F (HostedPluginTest, AcceptsMatchingMonoOrStereoOnly)
{
    // Builds a layout of one input bus and one output bus, so each check below varies only the two
    // channel sets.
    const auto layout = [] (juce::AudioChannelSet input, juce::AudioChannelSet output)
    {
        juce::AudioProcessor::BusesLayout result;
        result.inputBuses.add (input);
        result.outputBuses.add (output);
        return result;
    };

    auto& instance = plugin->getInstance();
    EXPECT_TRUE (instance.checkBusesLayoutSupported (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
    EXPECT_TRUE (instance.checkBusesLayoutSupported (layout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo())));
    // Mono and stereo are each accepted alone but refused when input and output differ; the 5.1
    // pair shows that no wider matching set is taken.
    EXPECT_FALSE (instance.checkBusesLayoutSupported (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    EXPECT_FALSE (instance.checkBusesLayoutSupported (layout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono())));
    EXPECT_FALSE (instance.checkBusesLayoutSupported (layout (juce::AudioChannelSet::create5point1(),
                                                              juce::AudioChannelSet::create5point1())));
}

TEST_F (HostedPluginTest, AnswersHostsLikeAnEffectWithoutLatencyOrMidi)
{
    auto& instance = plugin->getInstance();
    EXPECT_EQ (instance.getName(), "TAMBRIX");
    EXPECT_FALSE (instance.acceptsMidi());
    EXPECT_FALSE (instance.producesMidi());
    EXPECT_EQ (instance.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (instance.getLatencySamples(), 0);
    EXPECT_TRUE (instance.hasEditor());
}

} // namespace tambrixtest
