#include "hostkit/AudioFileIO.h"

#include "hostkit/AudioHeaderCheck.h"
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

juce::Result AudioFileIO::openForReading (const juce::File& file, std::unique_ptr<juce::AudioFormatReader>& reader)
{
    const auto path = file.getFullPathName();
    std::unique_ptr<juce::InputStream> stream;
    const auto outcome = BoundedFileReader::open (file, maximumFileBytes, stream);

    if (outcome == BoundedFileReader::Outcome::missing)
        return juce::Result::fail ("no such audio file: " + path);

    if (outcome != BoundedFileReader::Outcome::opened)
        return juce::Result::fail ("cannot read the audio file " + path + ": " + BoundedFileReader::describe (outcome));

    const auto fileBytes = stream->getTotalLength();

    // The framework's readers believe the header (a channel field of 0x8000 is a negative count
    // to them), so it is checked before they allocate or read anything.
    if (const auto header = AudioHeaderCheck::check (*stream); header.failed())
        return juce::Result::fail ("cannot read the audio file " + path + ": " + header.getErrorMessage());

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    reader.reset (formats.createReaderFor (std::move (stream)));

    if (reader == nullptr)
        return juce::Result::fail ("not a readable audio file: " + path);

    if (reader->numChannels < 1 || reader->sampleRate <= 0.0 || reader->bitsPerSample < 1 || reader->lengthInSamples < 0)
    {
        reader.reset();
        return juce::Result::fail ("audio file without channels or sample rate: " + path);
    }

    // The header's length is only a claim: samples beyond the end of the file would be silence
    // that costs time, so a header promising more than the file holds is refused (and a claim too
    // large to count in bytes first, without overflowing).
    const auto bitsPerFrame = (juce::int64) reader->numChannels * reader->bitsPerSample;
    const auto claimedBytes = reader->lengthInSamples > (std::numeric_limits<juce::int64>::max() - 7) / bitsPerFrame
                                ? std::numeric_limits<juce::int64>::max()
                                : (reader->lengthInSamples * bitsPerFrame + 7) / 8;

    if (claimedBytes > fileBytes)
    {
        reader.reset();
        return juce::Result::fail ("malformed audio file " + path + ": its header claims " + juce::String (claimedBytes)
                                   + " bytes of samples, the file holds " + juce::String (fileBytes));
    }

    return juce::Result::ok();
}

bool AudioFileIO::wasCutShort (const juce::AudioFormatReader& reader)
{
    return reader.input != nullptr && BoundedFileReader::wasCutShort (*reader.input);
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
