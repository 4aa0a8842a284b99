#pragma once

#include "hostkit/SampleRegionReader.h"

namespace tambrixhost
{

class OutputFile;

/** Reading audio files, checked against their real size, and writing 32-bit float WAV files into
    an OutputFile, block by block.
*/
class AudioFileIO
{
public:
    /** Opens an audio file (WAV, RF64, AIFF or AIFC) for reading in blocks, its path opened as
        given (see BoundedFileReader::openPath). Only its format and its samples are read (see
        AudioHeaderCheck), the samples as they are asked for.
    */
    static juce::Result openForReading (const juce::String& path, std::unique_ptr<SampleRegionReader>& reader);

    /** Checks that a 32-bit float WAV of this length can be written, before any work is spent on it. */
    static juce::Result checkFloatWavLength (int numChannels, juce::int64 numSamples);

    /** Starts a 32-bit float WAV in the output's temporary file. The writer completes the header
        when it is destroyed, which must happen before the output is committed.
    */
    static std::unique_ptr<juce::AudioFormatWriter> createFloatWavWriter (OutputFile& output, int numChannels,
                                                                        double sampleRate, juce::String& error);
};

} // namespace tambrixhost
