// Renders the built-in demo through the processor in this process (the product library, no VST3
// in between) and compares the result with a render that tambrix-host made through the built
// bundle. The two must agree to float rounding: the bundle adds nothing but the VST3 wrapper.
//
// usage: tambrix_inprocess_render --compare BUNDLE_RENDER.wav [--block N] [--preset NAME|FILE.qorx]
//                                 [--set ID=VALUE ...] [--write OWN.wav]
//
// The preset is loaded by the processor's own preset store, so the comparison also checks that
// the host applies preset files exactly as the plug-in does.

#include "DemoSignal.h"
#include "processor/TambrixAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

namespace
{
    // Used both to generate the demo and to write the optional own render, so their lengths in
    // samples match the bundle's render.
    constexpr double sampleRate = tambrixhost::DemoSignal::defaultSampleRate;
    // An absolute limit on any single sample's difference, on either channel.
    constexpr float tolerance = 1.0e-6f;

    int failWith (const juce::String& message)
    {
        std::cerr << "tambrix_inprocess_render: " << message << std::endl;
        return 1;
    }

    // Looks only at parameters that carry an id and returns the first match, or null when none
    // matches.
    juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
    {
        for (auto* parameter : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                if (withId->getParameterID() == id)
                    return parameter;

        return nullptr;
    }

    bool readWav (const juce::File& file, juce::AudioBuffer<float>& buffer)
    {
        juce::WavAudioFormat wav;
        // The reader takes ownership of the stream it is given, so the stream's lifetime ends with
        // the reader.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

        // AudioBuffer sizes are int, so files longer than int's range are rejected rather than
        // truncated.
        if (reader == nullptr || reader->lengthInSamples > std::numeric_limits<int>::max())
            return false;

        buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        return reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    }
}

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::File bundleRender, ownRender;
    int blockSize = 512;
    juce::StringArray settings;
    juce::String preset;

    // Options come in flag/value pairs. A trailing flag without a value is dropped silently: with
    // argc 4, only argv[1] and argv[2] are read.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String flag (argv[i]), value (juce::String::fromUTF8 (argv[i + 1]));

        if (flag == "--compare")
            bundleRender = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (flag == "--block")
            blockSize = juce::jlimit (1, 65536, value.getIntValue());
        else if (flag == "--set")
            settings.add (value);
        else if (flag == "--preset")
            preset = value;
        else if (flag == "--write")
            ownRender = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else
            return failWith ("unknown option " + flag);
    }

    juce::AudioBuffer<float> expected;

    // The bundle's render is read before the processor is built, so a bad path fails before any
    // processing starts.
    if (! readWav (bundleRender, expected))
        return failWith ("cannot read the bundle's render " + bundleRender.getFullPathName());

    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());

    // The preset is applied before the --set options, so a setting overrides the preset's value
    // for that parameter.
    if (preset.isNotEmpty())
    {
        auto* tambrix = dynamic_cast<TambrixAudioProcessor*> (processor.get());

        if (tambrix == nullptr || tambrix->presetManager == nullptr)
            return failWith ("the processor has no preset store");

        // Names ending in .qorx are files relative to the working directory. Any other name is
        // resolved through the processor's preset store.
        const auto file = preset.endsWithIgnoreCase (".qorx")
                              ? juce::File::getCurrentWorkingDirectory().getChildFile (preset)
                              : presetFileForPath (*tambrix->presetManager, preset);

        if (! tambrix->presetManager->loadPresetFile (file))
            return failWith ("the processor did not load the preset " + file.getFullPathName());
    }

    for (auto& setting : settings)
    {
        // Splits at the first '=', so the value text may itself contain '='. With "globalMix=40",
        // the id is globalMix and "40" goes through getValueForText to get the normalised value.
        const auto id = setting.upToFirstOccurrenceOf ("=", false, false);
        auto* parameter = findParameter (*processor, id);

        if (parameter == nullptr)
            return failWith ("no parameter " + id);

        parameter->setValueNotifyingHost (parameter->getValueForText (setting.fromFirstOccurrenceOf ("=", false, false)));
    }

    // The parameter dump appears only alongside --write and goes to stderr, so the stdout report
    // stays one line.
    if (ownRender != juce::File())
        for (auto* parameter : processor->getParameters())
            std::cerr << parameter->getName (64) << " = " << parameter->getCurrentValueAsText() << " (" << parameter->getValue() << ")\n";

    const auto demo = tambrixhost::DemoSignal::generate (sampleRate, 2);
    const auto numSamples = (int) demo.front().size();

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());

    if (! processor->setBusesLayout (stereo))
        return failWith ("the processor refuses stereo");

    // As a host does: the rate first (the processor reads it back per block), then prepare.
    processor->setNonRealtime (true);
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);

    // Has at least two channels and as many as the processor declares, so processBlock has room
    // for all of them. Only the first two are fed and kept.
    juce::AudioBuffer<float> block (juce::jmax (2, processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels()),
                                    blockSize);
    juce::AudioBuffer<float> rendered (2, numSamples);
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto length = juce::jmin (blockSize, numSamples - start);
        // Only the last block is shorter. With 1000 samples and blocks of 512 the lengths are 512
        // and then 488, and avoidReallocating keeps the original storage.
        block.setSize (block.getNumChannels(), length, false, false, true);
        // Clearing stops channels beyond the first two from carrying the previous block's output
        // into processBlock.
        block.clear();

        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, demo[(size_t) channel].data() + start, length);

        // Each block gets an empty MIDI buffer, so nothing the processor added last time is fed
        // back in.
        midi.clear();
        processor->processBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            rendered.copyFrom (channel, start, block, channel, 0, length);
    }

    processor->releaseResources();

    // For a closer look when the two disagree.
    if (ownRender != juce::File())
    {
        ownRender.deleteFile();
        juce::WavAudioFormat wav;

        // Written before the size check below, so the own render is still there for inspection
        // when the sizes disagree.
        if (std::unique_ptr<juce::AudioFormatWriter> writer { wav.createWriterFor (ownRender.createOutputStream().release(),
                                                                                   sampleRate, 2, 32, {}, 0) })
            writer->writeFromAudioSampleBuffer (rendered, 0, numSamples);
    }

    // The demo's length is known only after it is generated, so this check waits until the render
    // has been made.
    if (expected.getNumChannels() != 2 || expected.getNumSamples() != numSamples)
        return failWith ("the bundle's render has " + juce::String (expected.getNumChannels()) + " channels and "
                         + juce::String (expected.getNumSamples()) + " samples, expected 2 and " + juce::String (numSamples));

    float largest = 0.0f;
    int where = 0;

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto difference = std::abs (rendered.getSample (channel, i) - expected.getSample (channel, i));

            // Written as a negated comparison so that a NaN difference, which compares false, is
            // still recorded. Only the sample index is kept, not the channel.
            if (! (difference <= largest))
            {
                // NaN or infinite differences are reported as infinity, which then fails the
                // tolerance check.
                largest = std::isfinite (difference) ? difference : std::numeric_limits<float>::infinity();
                where = i;
            }
        }
    }

    std::cout << "largest difference between the bundle and the in-process render: " << largest
              << " (at sample " << where << ")" << std::endl;

    // Negated like the loop's test, so an infinite largest difference counts as a failure.
    if (! (largest <= tolerance))
        return failWith ("the bundle and the in-process processor differ by " + juce::String (largest));

    return 0;
}
