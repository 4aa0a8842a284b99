#include "hostkit/AudioFileIO.h"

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

// A short read is taken for silence; an input that shrinks while it is rendered must be refused
// instead of rendered with a silent end. Reading past the end of the samples is no short read.
TEST (AudioFileIO, AnInputThatShrinksWhileItIsReadIsReportedCutShort)
{
    const juce::TemporaryFile temporary (".wav");
    const auto& file = temporary.getFile();
    constexpr int numSamples = 48000;

    const struct
    {
        const char* what;
        bool shrinks;
        int readStart;
        bool cutShort;
    } cases[] = {
        { "stays whole", false, 0, false },
        { "read past the end of its samples", false, numSamples / 2, false },
        { "shrinks after opening", true, 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeTone (file, numSamples);

        std::unique_ptr<tambrixhost::SampleRegionReader> reader;
        const auto opened = AudioFileIO::openForReading (file.getFullPathName(), reader);
        ASSERT_TRUE (opened.wasOk()) << opened.getErrorMessage();

        if (c.shrinks)
        {
            ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), 44 + numSamples * 2), 0);
        }

        juce::AudioBuffer<float> samples (2, numSamples);
        ASSERT_TRUE (reader->read (&samples, 0, numSamples, c.readStart, true, true));
        EXPECT_EQ (reader->wasCutShort(), c.cutShort);
    }
}
