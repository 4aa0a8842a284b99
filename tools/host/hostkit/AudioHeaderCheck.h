#pragma once

#include <juce_core/juce_core.h>

namespace tambrixhost
{

/** Finds the format and the samples of a WAV (RIFF or RF64) or AIFF (AIFF or AIFC) file, so that
    the framework's reader never sees the file's own header.

    The framework's readers believe what a header says and parse every metadata chunk they meet
    (XML, cue lists, markers) while they open a file. Here the file's chunks are walked without
    reading any but two: exactly one format chunk (fmt or COMM) and exactly one sample chunk (data
    or SSND), whose claimed samples must lie wholly inside the chunk and inside the file. The
    framework's reader is then given a minimal header of the same kind, holding the format chunk's
    bytes as they are in the file and a sample chunk of exactly those samples, followed by the
    samples themselves (see SampleRegionStream). Anything else is refused with its cause.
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

    /** The framework's WAV and AIFF readers read whole frames through a buffer of this many bytes. */
    static constexpr int readerBufferBytes = 480 * 3 * 4;

    /** Where a file's samples lie, and the header to give the framework's reader in front of them. */
    struct Layout
    {
        bool isAiff = false;
        juce::MemoryBlock header;
        juce::int64 sampleStart = 0;
        juce::int64 sampleBytes = 0;
    };

    /** Walks the file in stream, which must be at its start. The message of a failure names the
        cause ("its header claims 32768 channels").
    */
    static juce::Result check (juce::InputStream& stream, Layout& layout);
};

} // namespace tambrixhost
