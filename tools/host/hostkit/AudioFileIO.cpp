#include "hostkit/AudioFileIO.h"

#include "untrusted/BoundedFileReader.h"

namespace tambrixhost
{

namespace
{
    // Enough for several hours of stereo audio at 96 kHz, small enough to keep in one buffer.
    constexpr juce::int64 maximumSamples = (juce::int64) 1 << 30;

    // That many stereo frames of 32-bit samples, and room for the header and other chunks.
    constexpr juce::int64 maximumFileBytes = maximumSamples * 2 * 4 + (1 << 20);
}

juce::Result AudioFileIO::read (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate)
{
    const auto path = file.getFullPathName();
    std::unique_ptr<juce::InputStream> stream;
    const auto outcome = BoundedFileReader::open (file, maximumFileBytes, stream);

    if (outcome == BoundedFileReader::Outcome::missing)
        return juce::Result::fail ("no such audio file: " + path);

    if (outcome == BoundedFileReader::Outcome::tooLarge)
        return juce::Result::fail ("audio file too long to render in one go: " + path);

    if (outcome != BoundedFileReader::Outcome::opened)
        return juce::Result::fail ("cannot read the audio file " + path + ": " + BoundedFileReader::describe (outcome));

    const auto fileBytes = stream->getTotalLength();
    const auto& fileStream = *stream; // the reader owns it from here on

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (stream)));

    if (reader == nullptr)
        return juce::Result::fail ("not a readable audio file: " + path);

    if (reader->numChannels < 1 || reader->sampleRate <= 0.0)
        return juce::Result::fail ("audio file without channels or sample rate: " + path);

    if (reader->lengthInSamples > maximumSamples)
        return juce::Result::fail ("audio file too long to render in one go: " + path);

    // The header's length is only a claim: samples beyond the end of the file would be silence
    // that costs memory and time, so a header promising more than the file holds is refused.
    const auto claimedBytes = (reader->lengthInSamples * (juce::int64) reader->numChannels * reader->bitsPerSample + 7) / 8;

    if (claimedBytes > fileBytes)
        return juce::Result::fail ("malformed audio file " + path + ": its header claims " + juce::String (claimedBytes)
                                   + " bytes of samples, the file holds " + juce::String (fileBytes));

    const auto numSamples = (int) reader->lengthInSamples;
    buffer.setSize ((int) reader->numChannels, numSamples);

    // The reader fills a short read with silence: a file that shrank while it was read is refused.
    if (! reader->read (&buffer, 0, numSamples, 0, true, true) || BoundedFileReader::wasCutShort (fileStream))
        return juce::Result::fail ("could not read the samples of " + path);

    sampleRate = reader->sampleRate;
    return juce::Result::ok();
}

juce::Result AudioFileIO::checkWritable (const juce::File& file)
{
    if (file.isDirectory())
        return juce::Result::fail ("the output is a folder: " + file.getFullPathName());

    const auto folder = file.getParentDirectory();

    if (! folder.isDirectory())
        return juce::Result::fail ("no such folder for the output: " + folder.getFullPathName());

    if (! (file.existsAsFile() ? file : folder).hasWriteAccess())
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    return juce::Result::ok();
}

juce::Result AudioFileIO::writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    auto writable = checkWritable (file);

    if (writable.failed())
        return writable;

    juce::TemporaryFile temporary (file);

    {
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());

        if (! stream->openedOk())
            return juce::Result::fail ("cannot write " + temporary.getFile().getFullPathName());

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                              (unsigned int) buffer.getNumChannels(),
                                                                              32, {}, 0));

        if (writer == nullptr)
            return juce::Result::fail ("cannot write a " + juce::String (buffer.getNumChannels())
                                       + "-channel WAV at " + juce::String (sampleRate) + " Hz");

        stream.release(); // the writer owns the stream now

        if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()) || ! writer->flush())
            return juce::Result::fail ("writing " + temporary.getFile().getFullPathName() + " failed");
    }

    // The header is completed when the writer closes; a full disk shows up as a short file.
    const auto dataBytes = (juce::int64) buffer.getNumSamples() * buffer.getNumChannels() * (juce::int64) sizeof (float);

    if (temporary.getFile().getSize() < dataBytes)
        return juce::Result::fail ("writing " + temporary.getFile().getFullPathName() + " failed");

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("could not move the finished output to " + file.getFullPathName());

    return juce::Result::ok();
}

} // namespace tambrixhost
