/*
 * Reads the sample frames of an audio file whose header AudioHeaderCheck has already checked. Its
 * layout gives where the samples start, how many frames there are, and the depth, channels and
 * byte order. readSamples seeks to a frame, reads blocks into one reusable buffer and converts
 * each block with the framework's ReadHelper. A read that comes up short fills the rest with
 * silence and sets the flag that wasCutShort reports.
 */
#include "hostkit/SampleRegionReader.h"

namespace tambrixhost
{

namespace
{
    // Frames are read into a block of about this size at a time.
    constexpr int blockBytes = 1 << 16;
}

// The base class takes the stream. Example: 24-bit stereo is 6 bytes a frame, so 10922 frames
// (65532 bytes) per block; jmax keeps at least one frame when a frame is wider than a block.
SampleRegionReader::SampleRegionReader (std::unique_ptr<juce::InputStream> file, const AudioHeaderCheck::Layout& layoutToRead)
    : juce::AudioFormatReader (file.release(), "audio file"),
      layout (layoutToRead),
      bytesPerFrame (layoutToRead.getBytesPerFrame()),
      framesPerBlock (juce::jmax (1, blockBytes / bytesPerFrame)),
      block ((size_t) (framesPerBlock * bytesPerFrame))
{
    // The base class's read paths use these fields, so they mirror the checked layout.
    sampleRate = layout.sampleRate;
    bitsPerSample = (unsigned int) layout.bitsPerSample;
    lengthInSamples = layout.numFrames;
    numChannels = (unsigned int) layout.numChannels;
    usesFloatingPointData = layout.isFloat;
}

bool SampleRegionReader::hasWholeSampleRate() const noexcept
{
    return layout.isSampleRateWhole;
}

bool SampleRegionReader::wasCutShort() const noexcept
{
    return cutShort;
}

bool SampleRegionReader::readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                                      juce::int64 startSampleInFile, int numSamples)
{
    // This zeroes what lies past lengthInSamples and shortens numSamples to match.
    clearSamplesBeyondAvailableLength (destSamples, numDestChannels, startOffsetInDestBuffer,
                                       startSampleInFile, numSamples, lengthInSamples);

    if (numSamples <= 0)
        return true;

    // Example: frame 1000 of 16-bit stereo starts at sampleStart + 4000. When the seek fails,
    // every block is read as silence.
    const auto positioned = input->setPosition (layout.sampleStart + startSampleInFile * bytesPerFrame);

    while (numSamples > 0)
    {
        const auto frames = juce::jmin (framesPerBlock, numSamples);
        const auto wanted = frames * bytesPerFrame;
        const auto got = positioned ? juce::jmax (0, input->read (block.get(), wanted)) : 0;

        // Every sample was in the file when it was opened: fewer bytes mean it shrank, or the
        // read failed. They are read as silence, and the render is told.
        if (got < wanted)
        {
            cutShort = true;
            juce::zeromem (block.get() + got, (size_t) (wanted - got));
        }

        if (layout.isLittleEndian)
            convert<juce::AudioData::LittleEndian> (destSamples, numDestChannels, startOffsetInDestBuffer, frames);
        else
            convert<juce::AudioData::BigEndian> (destSamples, numDestChannels, startOffsetInDestBuffer, frames);

        startOffsetInDestBuffer += frames;
        numSamples -= frames;
    }

    return true;
}

template <typename Endianness>
void SampleRegionReader::convert (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer, int numFrames) const noexcept
{
    using namespace juce;

    // The conversions of the framework's WAV and AIFF readers, so that every file reads as it did.
    const auto read = [&] (auto helper)
    {
        // Splits the interleaved block into the destination channels.
        decltype (helper)::read (destSamples, startOffsetInDestBuffer, numDestChannels, block.get(), layout.numChannels, numFrames);
    };

    switch (layout.bitsPerSample)
    {
        case 8:
            // The layout decides whether 8-bit samples are signed or unsigned.
            if (layout.isEightBitSigned)
                read (ReadHelper<AudioData::Int32, AudioData::Int8, Endianness>());
            else
                read (ReadHelper<AudioData::Int32, AudioData::UInt8, Endianness>());
            break;

        case 16: read (ReadHelper<AudioData::Int32, AudioData::Int16, Endianness>()); break;
        case 24: read (ReadHelper<AudioData::Int32, AudioData::Int24, Endianness>()); break;

        case 32:
            // At 32 bits the layout decides between float and integer.
            if (layout.isFloat)
                read (ReadHelper<AudioData::Float32, AudioData::Float32, Endianness>());
            else
                read (ReadHelper<AudioData::Int32, AudioData::Int32, Endianness>());
            break;

        default:
            jassertfalse; // AudioHeaderCheck refuses every other depth
            break;
    }
}

} // namespace tambrixhost
