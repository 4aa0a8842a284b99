#pragma once

#include "hostkit/AudioHeaderCheck.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace tambrixhost
{

/** Reads the samples of a WAV or AIFF file whose layout AudioHeaderCheck found, converting them
    as the framework's own WAV and AIFF readers do. Nothing of the file but its samples is read.
*/
class SampleRegionReader final : public juce::AudioFormatReader
{
public:
    /** Reads the samples the layout places in file, which must lie in it as it was opened. */
    SampleRegionReader (std::unique_ptr<juce::InputStream> file, const AudioHeaderCheck::Layout& layout);

    /** False for a rate with a fraction (an AIFF rate may have one), though sampleRate may not
        show it: a double rounds 44100 + 2^-40 to 44100.
    */
    bool hasWholeSampleRate() const noexcept;

    /** True once a read came back with fewer samples than the file held when it was opened (it
        shrank, or the read failed): what was missing was read as silence.
    */
    bool wasCutShort() const noexcept;

    bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    template <typename Endianness>
    void convert (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer, int numFrames) const noexcept;

    const AudioHeaderCheck::Layout layout;
    const int bytesPerFrame;
    const int framesPerBlock;
    juce::HeapBlock<char> block;
    bool cutShort = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleRegionReader)
};

} // namespace tambrixhost
