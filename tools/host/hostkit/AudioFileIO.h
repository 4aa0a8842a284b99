#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace tambrixhost
{

class OutputFile;

/** Reading audio files, checked against their real size, and writing 32-bit float WAV files into
    an OutputFile, block by block.
*/
class AudioFileIO
{
public:
    /** Opens an audio file (WAV, RF64, AIFF or AIFC) for reading in blocks. The reader is given
        only the file's format and its samples (see AudioHeaderCheck), read as they are asked for.
    */
    static juce::Result openForReading (const juce::File& file, std::unique_ptr<juce::AudioFormatReader>& reader);

    /** True when the file under a reader from openForReading gave fewer bytes than it held when it
        was opened (it shrank, or a read failed): the reader takes the missing samples for silence.
    */
    static bool wasCutShort (const juce::AudioFormatReader& reader);

    /** Checks that a 32-bit float WAV of this length can be written, before any work is spent on it. */
    static juce::Result checkFloatWavLength (int numChannels, juce::int64 numSamples);

    /** Starts a 32-bit float WAV in the output's temporary file. The writer completes the header
        when it is destroyed, which must happen before the output is committed.
    */
    static std::unique_ptr<juce::AudioFormatWriter> createFloatWavWriter (OutputFile& output, int numChannels,
                                                                        double sampleRate, juce::String& error);
};

} // namespace tambrixhost
