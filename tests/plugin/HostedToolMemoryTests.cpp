#include "HostedPluginFixture.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace tambrixtest
{
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int numChannels = 2;

    /** A stereo 16-bit WAV of the given length (a tone and noise), written a block at a time. */
    bool writeInput (const juce::File& file, juce::int64 numSamples)
    {
        file.deleteFile();
        auto stream = std::make_unique<juce::FileOutputStream> (file);

        if (! stream->openedOk())
            return false;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, numChannels, 16, {}, 0));

        if (writer == nullptr)
            return false;

        stream.release();
        juce::AudioBuffer<float> block (numChannels, 65536);
        juce::Random random (7);

        for (juce::int64 start = 0; start < numSamples; start += block.getNumSamples())
        {
            const auto length = (int) juce::jmin ((juce::int64) block.getNumSamples(), numSamples - start);

            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < length; ++i)
                    block.setSample (channel, i, 0.3f * std::sin ((float) ((start + i) % 480) * 0.01308997f)
                                                     + 0.1f * (random.nextFloat() - 0.5f));

            if (! writer->writeFromAudioSampleBuffer (block, 0, length))
                return false;
        }

        return true;
    }

    struct Measured
    {
        juce::int64 peakKilobytes = -1;
        int exitCode = -1;
        double seconds = 0.0;
        juce::String output;
    };

    /** Runs the built tambrix-host through the peak-memory helper. */
    Measured runTool (const juce::StringArray& arguments)
    {
        juce::StringArray command { TAMBRIX_PEAK_MEMORY_TOOL, TAMBRIX_HOST_TOOL };
        command.addArray (arguments);

        Measured measured;
        juce::ChildProcess child;

        if (! child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return measured;

        measured.output = child.readAllProcessOutput();
        const auto report = juce::StringArray::fromLines (measured.output.trim()).strings.getLast();

        if (report.startsWith ("peak_kilobytes="))
        {
            measured.peakKilobytes = report.fromFirstOccurrenceOf ("peak_kilobytes=", false, false).getLargeIntValue();
            measured.exitCode = report.fromFirstOccurrenceOf ("exit_code=", false, false).getIntValue();
            measured.seconds = report.fromFirstOccurrenceOf ("seconds=", false, false).getDoubleValue();
        }

        return measured;
    }

    juce::int64 lengthOf (const juce::File& wavFile, int& channels)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (wavFile));

        if (reader == nullptr)
            return -1;

        channels = (int) reader->numChannels;
        return reader->lengthInSamples;
    }
}

// The offline host renders a file block by block: the memory it needs must not depend on the
// input's length, so a long recording renders where a short one does. Each render runs in a
// child process, and the kernel's peak resident size of each is compared.
TEST (HostedToolMemory, RenderingALongFileNeedsNoMoreMemoryThanAShortOne)
{
    const auto folder = juce::File (TAMBRIX_TEST_OUTPUT_DIR).getChildFile ("plugin/render-memory");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());

    struct Case
    {
        const char* name;
        double seconds;
        Measured measured;
    };

    Case cases[] = { { "short", 5.0, {} }, { "long", 300.0, {} } };

    for (auto& c : cases)
    {
        const auto input = folder.getChildFile (juce::String (c.name) + "-in.wav");
        const auto output = folder.getChildFile (juce::String (c.name) + "-out.wav");
        const auto numSamples = (juce::int64) (c.seconds * sampleRate);
        ASSERT_TRUE (writeInput (input, numSamples)) << input.getFullPathName();

        c.measured = runTool ({ "render", builtBundle().getFullPathName(), "--in", input.getFullPathName(),
                                "--out", output.getFullPathName() });
        ASSERT_GT (c.measured.peakKilobytes, 0) << c.measured.output;
        ASSERT_EQ (c.measured.exitCode, 0) << c.measured.output;

        int channels = 0;
        EXPECT_EQ (lengthOf (output, channels), numSamples) << c.name;
        EXPECT_EQ (channels, numChannels) << c.name;

        std::cout << c.name << " input (" << c.seconds << " s): peak " << c.measured.peakKilobytes / 1024
                  << " MB, " << c.measured.seconds << " s" << std::endl;

        // The inputs and outputs are large; none stays behind.
        input.deleteFile();
        output.deleteFile();
    }

    // Sixty times the input: a render that held it would need some 350 MB more.
    constexpr juce::int64 marginKilobytes = 25 * 1024;
    EXPECT_LT (cases[1].measured.peakKilobytes, cases[0].measured.peakKilobytes + marginKilobytes)
        << "short: " << cases[0].measured.peakKilobytes << " KB, long: " << cases[1].measured.peakKilobytes << " KB";

    folder.deleteRecursively();
}

} // namespace tambrixtest
