#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace tambrixhost
{

/** Reading audio files into memory and writing 32-bit float WAV files without ever leaving a
    partial file behind.
*/
class AudioFileIO
{
public:
    /** Reads a whole audio file (WAV or AIFF) into buffer. */
    static juce::Result read (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate);

    /** Checks that a file can be written there, before any work is spent on it. */
    static juce::Result checkWritable (const juce::File& file);

    /** Writes a 32-bit float WAV through a temporary file beside the target, which replaces the
        target only once the whole file is written.
    */
    static juce::Result writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate);
};

} // namespace tambrixhost
