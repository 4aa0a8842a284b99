#pragma once

#include <juce_core/juce_core.h>

namespace tambrixhost
{

/** Looks at a WAV or AIFF header before the framework's reader is given the file.

    The framework's readers believe what a header says: a 16-bit channel field of 0x8000 or more
    becomes a negative channel count, a frame wider than the reader's buffer makes it loop for
    ever, a chunk claiming more bytes than the file holds hides the samples behind it (or is
    allocated in full), and bit depths it has no decoder for come out as silence. The walk here
    follows the framework's own through the chunks, so every file it reads correctly passes and
    anything else is refused with its cause. Files that are neither WAV (RIFF or RF64) nor AIFF
    are left for the framework to refuse. The length of the samples is checked by the caller,
    against the file's real size.
*/
class AudioHeaderCheck
{
public:
    /** More channels than real files carry (7.1.4 has 12, 22.2 has 24, seventh-order ambisonics
        64); the host folds such files to the one or two channels it renders.
    */
    static constexpr int maximumChannels = 64;

    /** The framework's WAV and AIFF readers read whole frames through a buffer of this many bytes. */
    static constexpr int readerBufferBytes = 480 * 3 * 4;

    /** Checks the header of the file in stream, which must be at its start; the stream is put
        back there. The message of a failure names the cause ("its header claims 32768 channels").
    */
    static juce::Result check (juce::InputStream& stream);
};

} // namespace tambrixhost
