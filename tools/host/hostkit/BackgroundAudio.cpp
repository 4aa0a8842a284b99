/*
 * Plays a source buffer through a hosted plug-in on a high-priority thread of its own, looping it
 * and keeping to real time. start prepares the plug-in for real-time use before the object exists,
 * and the constructor makes PlayingTransport the plug-in's play head. run feeds the plug-in block
 * after block and advances two atomic counters: the transport's sample count and the block count
 * that waitForBlocks polls from another thread. The destructor stops the thread before it detaches
 * the play head and releases the plug-in.
 */
#include "hostkit/BackgroundAudio.h"

namespace tambrixhost
{

std::unique_ptr<BackgroundAudio> BackgroundAudio::start (HostedPlugin& plugin, const juce::AudioBuffer<float>& source,
                                                         double sampleRate, int blockSize, juce::String& error)
{
    // Without this check, run would wrap its position modulo a length of zero.
    if (source.getNumSamples() < 1)
    {
        error = "there is no audio to play";
        return nullptr;
    }

    if (auto prepared = plugin.prepare (source.getNumChannels(), sampleRate, blockSize, true); prepared.failed())
    {
        error = prepared.getErrorMessage();
        return nullptr;
    }

    std::unique_ptr<BackgroundAudio> audio (new BackgroundAudio (plugin, source, sampleRate, blockSize));
    audio->startThread (juce::Thread::Priority::high);
    return audio;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> BackgroundAudio::PlayingTransport::getPosition() const
{
    PositionInfo position;
    // Loaded once, so the time in samples and the time in seconds agree even while run advances
    // the count.
    const auto samples = samplesPlayed.load();
    position.setIsPlaying (true);
    position.setTimeInSamples (samples);
    position.setTimeInSeconds ((double) samples / sampleRate);
    position.setBpm (120.0);
    position.setTimeSignature (juce::AudioPlayHead::TimeSignature {});
    return position;
}

BackgroundAudio::BackgroundAudio (HostedPlugin& p, const juce::AudioBuffer<float>& s, double rate, int block)
    : juce::Thread ("TAMBRIX host audio"), transport (rate), plugin (p), source (s), sampleRate (rate), blockSize (block)
{
    plugin.getInstance().setPlayHead (&transport);
}

BackgroundAudio::~BackgroundAudio()
{
    // The thread stops first, so processBlock never runs after the play head is cleared or the
    // resources are released.
    stopThread (10000);
    plugin.getInstance().setPlayHead (nullptr);
    plugin.getInstance().releaseResources();
}

bool BackgroundAudio::waitForBlocks (int count, int timeoutMilliseconds) const
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMilliseconds);

    while (blocksProcessed.load() < count)
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::Thread::sleep (1);
    }

    return true;
}

void BackgroundAudio::run()
{
    auto& instance = plugin.getInstance();
    const auto numChannels = source.getNumChannels();
    // The buffer is as wide as the widest bus, so any channel beyond the source's stays cleared
    // silence.
    const auto bufferChannels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels(), numChannels);
    juce::AudioBuffer<float> block (bufferChannels, blockSize);
    juce::MidiBuffer midi;

    const auto startTime = juce::Time::getMillisecondCounterHiRes();
    double samplesPlayed = 0.0;
    int position = 0;

    while (! threadShouldExit())
    {
        // Near the end of the source the block shortens. With 1000 samples and blocks of 512, the
        // blocks are 512 then 488 samples long, and the position then wraps to 0.
        const auto length = juce::jmin (blockSize, source.getNumSamples() - position);
        block.setSize (bufferChannels, length, false, false, true);
        block.clear();

        for (int channel = 0; channel < numChannels; ++channel)
            block.copyFrom (channel, 0, source, channel, position, length);

        midi.clear();
        instance.processBlock (block, midi);
        ++blocksProcessed;

        position = (position + length) % source.getNumSamples();
        samplesPlayed += length;
        transport.samplesPlayed += length;

        // Real-time pace: the next block is due when the audio played so far has been heard.
        const auto dueTime = startTime + 1000.0 * samplesPlayed / sampleRate;
        // Each due time counts from the start, so rounding the waits to whole milliseconds never
        // drifts. At 48000 Hz with blocks of 512, each block is due 10.67 ms after the one before
        // it.
        const auto wait = dueTime - juce::Time::getMillisecondCounterHiRes();

        if (wait >= 1.0)
            this->wait ((int) wait);
    }
}

} // namespace tambrixhost
