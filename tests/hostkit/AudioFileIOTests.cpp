#include "hostkit/AudioFileIO.h"
#include "untrusted/BoundedFileReader.h"

#include <gtest/gtest.h>

#include <unistd.h>

using tambrixhost::AudioFileIO;

namespace
{
    /** A 16-bit stereo WAV of a steady tone, so that silence in what is read back shows. */
    void writeTone (const juce::File& file, int numSamples)
    {
        juce::AudioBuffer<float> tone (2, numSamples);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < numSamples; ++i)
                tone.setSample (channel, i, 0.5f);

        auto stream = std::make_unique<juce::FileOutputStream> (file);
        ASSERT_TRUE (stream->openedOk());

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        stream.release();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (tone, 0, numSamples));
    }
}

// The framework's reader takes samples missing at the end of a file for silence; an input that
// shrinks while it is rendered must be refused instead of rendered with a silent end.
TEST (AudioFileIO, AnInputThatShrinksWhileItIsReadIsReportedCutShort)
{
    const juce::TemporaryFile temporary (".wav");
    const auto& file = temporary.getFile();
    constexpr int numSamples = 48000;

    for (const auto shrinks : { false, true })
    {
        SCOPED_TRACE (shrinks ? "shrinks after opening" : "stays whole");
        writeTone (file, numSamples);

        std::unique_ptr<juce::AudioFormatReader> reader;
        const auto opened = AudioFileIO::openForReading (file, reader);
        ASSERT_TRUE (opened.wasOk()) << opened.getErrorMessage();

        if (shrinks)
        {
            ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), 44 + numSamples * 2), 0);
        }

        juce::AudioBuffer<float> samples (2, numSamples);
        ASSERT_TRUE (reader->read (&samples, 0, numSamples, 0, true, true));
        EXPECT_EQ (AudioFileIO::wasCutShort (*reader), shrinks);
    }
}

// A reader that seeks past the end the file had got nothing there and took it for silence, with
// nothing to tell. A read that merely reaches the end of the file is no such thing.
TEST (AudioFileIO, AReadAfterASeekPastTheEndOfTheFileIsCutShort)
{
    const juce::TemporaryFile temporary (".bin");
    ASSERT_TRUE (temporary.getFile().replaceWithText (juce::String::repeatedString ("x", 600)));

    const struct
    {
        const char* what;
        juce::int64 seekTo;
        int expectedBytes;
        bool cutShort;
    } cases[] = {
        { "a read from inside reaching the end", 100, 500, false },
        { "a read from the end", 600, 0, false },
        { "a read after a seek past the end", 700, 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::unique_ptr<juce::InputStream> stream;
        ASSERT_EQ (BoundedFileReader::open (temporary.getFile(), 1 << 20, stream), BoundedFileReader::Outcome::opened);

        char buffer[1000] {};
        stream->setPosition (c.seekTo);
        EXPECT_EQ (stream->read (buffer, (int) sizeof (buffer)), c.expectedBytes);
        EXPECT_EQ (BoundedFileReader::wasCutShort (*stream), c.cutShort);
    }
}
