#pragma once

#include "hostkit/HostedPlugin.h"

#include <atomic>

namespace tambrixhost
{

/** Plays audio through a hosted plug-in on a thread of its own, block by block at the pace of
    real time, looping the source, with the transport playing, the way a host's audio thread does
    while it plays a session with the editor open.

    Create and destroy on the message thread. Destroying it stops the thread and releases the
    plug-in's resources; the plug-in must outlive it.
*/
class BackgroundAudio : private juce::Thread
{
public:
    /** Prepares the plug-in for the source's channel count (1 or 2) and starts playing it.
        nullptr, with a one-line reason, when the plug-in cannot be prepared.
    */
    static std::unique_ptr<BackgroundAudio> start (HostedPlugin& plugin, const juce::AudioBuffer<float>& source,
                                                   double sampleRate, int blockSize, juce::String& error);

    ~BackgroundAudio() override;

    /** How many blocks the plug-in has processed so far. */
    int getBlocksProcessed() const noexcept { return blocksProcessed.load(); }

    /** Blocks until the thread has processed at least this many blocks or the time is up. */
    bool waitForBlocks (int count, int timeoutMilliseconds) const;

private:
    /** A transport that plays from the start, as a host's does while it plays a session. */
    class PlayingTransport : public juce::AudioPlayHead
    {
    public:
        explicit PlayingTransport (double rate) : sampleRate (rate) {}

        juce::Optional<PositionInfo> getPosition() const override;

        std::atomic<juce::int64> samplesPlayed { 0 };

    private:
        const double sampleRate;
    };

    BackgroundAudio (HostedPlugin&, const juce::AudioBuffer<float>&, double sampleRate, int blockSize);
    void run() override;

    PlayingTransport transport;

    HostedPlugin& plugin;
    const juce::AudioBuffer<float> source;
    const double sampleRate;
    const int blockSize;
    std::atomic<int> blocksProcessed { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackgroundAudio)
};

} // namespace tambrixhost
