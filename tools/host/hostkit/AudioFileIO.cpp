#include "hostkit/AudioFileIO.h"

#include "hostkit/OutputFile.h"

#include "untrusted/BoundedFileReader.h"

namespace tambrixhost
{

namespace
{
    // A file read in blocks may be as long as the output can be (see checkFloatWavLength).
    constexpr juce::int64 maximumFileBytes = std::numeric_limits<juce::int64>::max();

    // JUCE's WAV writer: below 4 GiB of samples it writes a plain RIFF file, whose 32-bit size
    // field counts the samples and 96 bytes of header (for 32-bit float mono or stereo); from
    // 4 GiB on an RF64 file with 64-bit sizes.
    constexpr juce::int64 riffSizeBeyondSamples = 96;
    constexpr juce::int64 rf64Threshold = (juce::int64) 1 << 32;
    constexpr juce::int64 largestRiffSize = 0xffffffffLL;
}

juce::Result AudioFileIO::openForReading (const juce::String& path, std::unique_ptr<SampleRegionReader>& reader)
{
    std::unique_ptr<juce::InputStream> stream;
    const auto outcome = BoundedFileReader::openPath (path, maximumFileBytes, stream);

    if (outcome == BoundedFileReader::Outcome::missing)
        return juce::Result::fail ("no such audio file: " + path);

    if (outcome != BoundedFileReader::Outcome::opened)
        return juce::Result::fail ("cannot read the audio file " + path + ": " + BoundedFileReader::describe (outcome));

    AudioHeaderCheck::Layout layout;

    if (const auto header = AudioHeaderCheck::check (*stream, layout); header.failed())
        return juce::Result::fail ("cannot read the audio file " + path + ": " + header.getErrorMessage());

    reader = std::make_unique<SampleRegionReader> (std::move (stream), layout);
    return juce::Result::ok();
}

juce::Result AudioFileIO::checkFloatWavLength (int numChannels, juce::int64 numSamples)
{
    const auto bytesPerFrame = (juce::int64) numChannels * (juce::int64) sizeof (float);
    const auto largestRf64Frames = (std::numeric_limits<juce::int64>::max() - riffSizeBeyondSamples) / bytesPerFrame;

    if (numSamples > largestRf64Frames)
        return juce::Result::fail ("the output would be longer than a WAV file can hold (" + juce::String (numSamples) + " samples)");

    const auto dataBytes = numSamples * bytesPerFrame;

    // Just below the switch to RF64, the RIFF size would wrap around and the file would be unreadable.
    if (dataBytes < rf64Threshold && dataBytes + riffSizeBeyondSamples > largestRiffSize)
        return juce::Result::fail ("a WAV file of exactly " + juce::String (numSamples) + " samples in "
                                   + juce::String (numChannels) + " channels cannot be written; "
                                   "a few samples more or less can");

    return juce::Result::ok();
}

std::unique_ptr<juce::AudioFormatWriter> AudioFileIO::createFloatWavWriter (OutputFile& output, int numChannels,
                                                                          double sampleRate, juce::String& error)
{
    auto stream = output.createStream();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                          (unsigned int) numChannels, 32, {}, 0));

    if (writer == nullptr)
    {
        error = "cannot write a " + juce::String (numChannels) + "-channel WAV at " + juce::String (sampleRate) + " Hz";
        return nullptr;
    }

    stream.release(); // the writer owns the stream now
    return writer;
}

} // namespace tambrixhost
