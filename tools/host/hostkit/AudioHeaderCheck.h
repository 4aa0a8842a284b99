#pragma once

#include <juce_core/juce_core.h>

namespace tambrixhost
{

/** Finds the format and the samples of a WAV (RIFF or RF64) or AIFF (AIFF or AIFC) file, so that
    no parser but this one ever reads the file's header.

    The file's chunks are walked without reading any but two: exactly one format chunk (fmt or
    COMM) and exactly one sample chunk (data or SSND), whose claimed samples must lie wholly inside
    the chunk and inside the file. The result is a layout of the samples' encoding, which
    SampleRegionReader decodes; anything else is refused with its cause.
*/
class AudioHeaderCheck
{
public:
    /** More channels than real files carry (7.1.4 has 12, 22.2 has 24, seventh-order ambisonics
        64); the host folds such files to the one or two channels it renders.
    */
    static constexpr int maximumChannels = 64;

    /** More chunks than real files hold (a few, rarely a few dozen): a file of nothing but empty
        chunks would otherwise take a read for every eight bytes of it.
    */
    static constexpr int maximumChunks = 10000;

    /** How a file's samples are encoded, and where they lie. */
    struct Layout
    {
        int numChannels = 0;
        int bitsPerSample = 0;      // 8, 16, 24 or 32
        bool isFloat = false;       // 32-bit IEEE float
        bool isLittleEndian = true;
        bool isEightBitSigned = false; // AIFF's 8-bit samples are signed, WAV's unsigned

        /** The rate as the file gives it; an AIFF rate need not be a whole number. */
        double sampleRate = 0.0;
        bool isSampleRateWhole = true;

        juce::int64 sampleStart = 0;    // the first sample's position in the file
        juce::int64 numFrames = 0;

        int getBytesPerFrame() const noexcept { return numChannels * bitsPerSample / 8; }
    };

    /** Walks the file in stream, which must be at its start. The message of a failure names the
        cause ("its header claims 32768 channels").
    */
    static juce::Result check (juce::InputStream& stream, Layout& layout);
};

} // namespace tambrixhost
