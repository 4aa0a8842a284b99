#include "HostedPluginFixture.h"
#include "support/AddressSpaceCap.h"
#include "support/HangWatchdog.h"

#include <fstream>
#include <iostream>

#include <sys/resource.h>
#include <unistd.h>

// The VST3 wrapper appends a private-data trailer to the state it gives the host:
// [plug-in state][int64 0][private data][int64 size of the private data]["JUCEPrivateData"].
// A damaged project can claim any size there. These tests restore such states into the built
// bundle as a JUCE host restores a project, which hands the bytes to IComponent::setState
// unchanged. Each case runs in a child process, so a case that crashes the plug-in fails alone,
// and under a watchdog, so one that hangs or reserves gigabytes fails instead of blocking.

using tambrixhost::HostedPlugin;

namespace tambrixtest
{
namespace
{
    const char* const trailerMarker = "JUCEPrivateData";
    constexpr size_t markerSize = 15;
    constexpr size_t sizeFieldSize = sizeof (juce::uint64);

    /** The component state inside a JUCE host's state. */
    juce::MemoryBlock componentStateOf (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock hostState, component;
        instance.getStateInformation (hostState);

        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (auto* element = xml->getChildByName ("IComponent"))
                component.fromBase64Encoding (element->getAllSubText());

        return component;
    }

    /** A JUCE host's state holding only this component state, as a saved project does. */
    juce::MemoryBlock hostStateWithComponent (const juce::MemoryBlock& component)
    {
        juce::XmlElement xml ("VST3PluginState");
        xml.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());

        juce::MemoryBlock hostState;
        juce::AudioProcessor::copyXmlToBinary (xml, hostState);
        return hostState;
    }

    bool endsWithMarker (const juce::MemoryBlock& bytes)
    {
        return bytes.getSize() >= markerSize + sizeFieldSize
            && std::memcmp (juce::addBytesToPointer (bytes.getData(), bytes.getSize() - markerSize), trailerMarker, markerSize) == 0;
    }

    /** The plug-in's own bytes in front of a well-formed trailer; empty when there is none. */
    juce::MemoryBlock withoutTrailer (const juce::MemoryBlock& component)
    {
        if (! endsWithMarker (component))
            return {};

        const auto privateSize = juce::ByteOrder::littleEndianInt64 (
            juce::addBytesToPointer (component.getData(), component.getSize() - markerSize - sizeFieldSize));
        const auto overhead = markerSize + 2 * sizeFieldSize;

        if (component.getSize() < overhead || privateSize > component.getSize() - overhead)
            return {};

        return { component.getData(), component.getSize() - overhead - (size_t) privateSize };
    }

    std::map<juce::String, juce::String> parameterTexts (const HostedPlugin& plugin)
    {
        std::map<juce::String, juce::String> texts;

        for (auto* parameter : plugin.getPluginParameters())
            texts[plugin.getIdentifier (*parameter)] = HostedPlugin::getCurrentText (*parameter);

        return texts;
    }

    /** A second of a quiet stereo sine. */
    juce::AudioBuffer<float> sine()
    {
        juce::AudioBuffer<float> buffer (2, 48000);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, i, 0.25f * std::sin (juce::MathConstants<float>::twoPi * 220.0f * (float) i / 48000.0f));

        return buffer;
    }

    /** Private data of the wrapper's own type holding as many distinct property names as fit
        in about 2 MB: the framework's reader looks every name up among those read before, so it
        takes time in the square of their number.
    */
    std::vector<juce::uint8> privateDataWithManyNames()
    {
        constexpr size_t targetSize = 2 << 20;
        const juce::String alphabet ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
        juce::StringArray names;
        size_t propertyBytes = 0;

        // Every name of one character, then of two, and so on: the most names for the bytes.
        for (juce::StringArray shorter { "" }; propertyBytes < targetSize;)
        {
            juce::StringArray longer;

            for (auto& prefix : shorter)
                for (int i = 0; i < alphabet.length() && propertyBytes < targetSize; ++i)
                {
                    const auto name = prefix + alphabet[i];
                    longer.add (name);
                    propertyBytes += (size_t) name.length() + 2; // its terminator and a void value
                }

            names.addArray (longer);
            shorter = std::move (longer);
        }

        juce::MemoryOutputStream out;
        out.writeString (trailerMarker); // the type the wrapper gives its private data
        out.writeCompressedInt (names.size());

        for (auto& name : names)
        {
            out.writeString (name);
            out.writeCompressedInt (0); // a void value
        }

        out.writeCompressedInt (0); // no children
        const auto* bytes = static_cast<const juce::uint8*> (out.getData());
        return { bytes, bytes + out.getDataSize() };
    }

    /** Ends a death-test child, reporting failures on stderr, where the parent shows them. */
    [[noreturn]] void finishChild (const juce::String& failures)
    {
        if (failures.isNotEmpty())
            std::cerr << failures << std::endl;

        std::_Exit (failures.isEmpty() ? 0 : 1);
    }
}

//==============================================================================
enum class StateBase
{
    pluginBytes,  // the plug-in's own bytes, trailer removed
    fetchedState  // the state as fetched from the bundle, its real trailer included
};

struct TrailerCase
{
    const char* name;
    StateBase base;
    juce::uint64 (*claimedSize) (juce::uint64 bytesInFront); // nullptr: no size appended
    std::vector<juce::uint8> privateData = {}; // appended in a trailer whose size fits
    bool wrapperBypassOn = false; // the wrapper's own bypass, set in the source and expected after
};

/** Names the case when a failure prints it. */
static void PrintTo (const TrailerCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostedStateTrailerTest : public testing::TestWithParam<TrailerCase>
{
protected:
    /** Loads the bundle twice, moves parameters in one, restores its state, made hostile as the
        case says, into the other, and checks that every parameter came across and that the
        instance still processes audio and gives its state. Returns what went wrong, or nothing.
    */
    static juce::String restoreIntoAFreshInstance (const TrailerCase& c)
    {
        juce::String error;
        auto source = HostedPlugin::load (builtBundle(), 48000.0, 512, error);
        auto target = HostedPlugin::load (builtBundle(), 48000.0, 512, error);

        if (source == nullptr || target == nullptr)
            return "could not load the bundle: " + error;

        const std::pair<const char*, const char*> settings[] = {
            { "inputGain", "-7.25" },     { "limiterButton", "Aggro" }, { "channelMode", "Dual Mono" },
            { "hpfHz", "85" },            { "globalMix", "64" },        { "msDelayForPhase", "2.5" },
        };

        for (auto& [id, text] : settings)
        {
            auto* parameter = source->findParameter (id);

            if (parameter == nullptr || ! source->setParameterFromText (*parameter, text).wasOk())
                return juce::String ("could not set ") + id;
        }

        // The plug-in names no bypass of its own, so the wrapper adds one and keeps it in the
        // trailer's private data.
        auto* sourceBypass = source->getInstance().getBypassParameter();
        auto* targetBypass = target->getInstance().getBypassParameter();

        if (sourceBypass == nullptr || targetBypass == nullptr)
            return "the bundle has no host bypass";

        if (c.wrapperBypassOn)
            sourceBypass->setValueNotifyingHost (1.0f);

        const auto fetched = componentStateOf (source->getInstance());
        auto blob = c.base == StateBase::fetchedState ? fetched : withoutTrailer (fetched);

        if (blob.isEmpty())
            return "the bundle's state has no trailer to build the case from";

        if (c.claimedSize != nullptr)
        {
            const auto claimed = juce::ByteOrder::swapIfBigEndian (c.claimedSize ((juce::uint64) blob.getSize()));
            blob.append (&claimed, sizeof (claimed));
            blob.append (trailerMarker, markerSize);
        }

        if (! c.privateData.empty())
        {
            const juce::int64 separator = 0;
            const auto privateSize = juce::ByteOrder::swapIfBigEndian ((juce::uint64) c.privateData.size());
            blob.append (&separator, sizeof (separator));
            blob.append (c.privateData.data(), c.privateData.size());
            blob.append (&privateSize, sizeof (privateSize));
            blob.append (trailerMarker, markerSize);
        }

        const auto expected = parameterTexts (*source);
        const auto hostState = hostStateWithComponent (blob);

        {
            // A reader that loops for minutes fails the case instead of freezing it.
            const HangWatchdog watchdog ("restoring the state", std::chrono::seconds (5));
            // A reader that reserves gigabytes (which a host on a smaller machine would not get)
            // fails the case instead of swamping the machine.
            const AddressSpaceCap cap (true);
            target->getInstance().setStateInformation (hostState.getData(), (int) hostState.getSize());
        }

        juce::StringArray failures;

        if ((targetBypass->getValue() >= 0.5f) != c.wrapperBypassOn)
            failures.add (juce::String ("the wrapper's bypass is ") + (c.wrapperBypassOn ? "off" : "on"));

        for (auto& [id, text] : parameterTexts (*target))
            if (expected.at (id) != text)
                failures.add (id + " is " + text + " instead of " + expected.at (id));

        juce::AudioBuffer<float> output;

        if (! target->render (sine(), output, 48000.0, 512).wasOk())
            failures.add ("the instance no longer renders");
        else if (! std::isfinite (output.getMagnitude (0, output.getNumSamples())) || output.getMagnitude (0, output.getNumSamples()) < 0.01f)
            failures.add ("the instance renders silence or non-finite samples");

        const auto stateAfter = withoutTrailer (componentStateOf (target->getInstance()));

        if (juce::AudioProcessor::getXmlFromBinary (stateAfter.getData(), (int) stateAfter.getSize()) == nullptr)
            failures.add ("the instance no longer gives a readable state");

        return failures.joinIntoString ("; ");
    }
};

TEST_P (HostedStateTrailerTest, DamagedTrailerNeitherCrashesNorLosesTheStateInFront)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (finishChild (restoreIntoAFreshInstance (GetParam())), testing::ExitedWithCode (0), "");
}

constexpr juce::uint64 terabytes = 0x7FFFFFFFFFFFull;

INSTANTIATE_TEST_SUITE_P (HostedPlugin, HostedStateTrailerTest, testing::Values (
    // A trailer needs the marker, two sizes and its data: a claim larger than that counts as no
    // trailer, and the plug-in finds its own state at the start of the blob.
    TrailerCase { "ClaimsTerabytes", StateBase::pluginBytes, [] (juce::uint64) { return terabytes; } },
    TrailerCase { "ClaimsOneByteMoreThanFits", StateBase::pluginBytes, [] (juce::uint64 n) { return n - sizeFieldSize + 1; } },
    TrailerCase { "ClaimsTheWholeBlob", StateBase::pluginBytes, [] (juce::uint64 n) { return n + sizeFieldSize + markerSize; } },
    TrailerCase { "ClaimsMinusOne", StateBase::pluginBytes, [] (juce::uint64) { return ~(juce::uint64) 0; } },
    TrailerCase { "ClaimsTerabytesAfterARealTrailer", StateBase::fetchedState, [] (juce::uint64) { return terabytes; } },
    // A claim just over 2^40 bytes: cut to an int, the private data is 64 bytes, but they would
    // be read from a terabyte before the state. Only the size check keeps the private-data check
    // from reading there.
    TrailerCase { "ClaimsATerabyteAndSixtyFourBytes", StateBase::pluginBytes, [] (juce::uint64) { return (juce::uint64 { 1 } << 40) + 64; } },
    // Zero fits: the state's last eight bytes are taken for the trailer's separator, and the
    // plug-in's reader still finds its document in the rest.
    TrailerCase { "ClaimsNothing", StateBase::pluginBytes, [] (juce::uint64) { return (juce::uint64) 0; } },
    TrailerCase { "RealTrailer", StateBase::fetchedState, nullptr },
    TrailerCase { "RealTrailerWithTheWrapperBypassOn", StateBase::fetchedState, nullptr, {}, true },
    // The trailer's size fits, but its private data (a ValueTree in the framework's binary form)
    // claims billions of properties, children or array elements in a few bytes: read as it is,
    // it loops for a minute (2^31-1 properties), reserves 16 GB for 0x50000000 children before
    // adding the one that follows, or adds elements until memory runs out. It is ignored; the
    // state in front is restored.
    TrailerCase { "PrivateDataClaimsBillionsOfProperties", StateBase::pluginBytes, nullptr,
                  { 'x', 0, 4, 0xFF, 0xFF, 0xFF, 0x7F } },
    TrailerCase { "PrivateDataClaimsBillionsOfChildren", StateBase::pluginBytes, nullptr,
                  { 'x', 0, 0, 4, 0, 0, 0, 0x50, 'y', 0, 0, 0 } },
    TrailerCase { "PrivateDataClaimsBillionsOfArrayElements", StateBase::pluginBytes, nullptr,
                  { 'x', 0, 1, 1, 'a', 0, 1, 6, 7, 4, 0xFF, 0xFF, 0xFF, 0x7F, 0 } },
    // Well formed, of the wrapper's type, but with hundreds of thousands of property names: the
    // framework's reader would take minutes. The wrapper writes a tree of a few properties, so
    // anything else is ignored.
    TrailerCase { "PrivateDataWithManyPropertyNames", StateBase::pluginBytes, nullptr, privateDataWithManyNames() }),
    [] (const testing::TestParamInfo<TrailerCase>& param) { return std::string (param.param.name); });

} // namespace tambrixtest
