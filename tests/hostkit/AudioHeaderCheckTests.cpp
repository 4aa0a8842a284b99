// The offline host's reading of WAV and AIFF files: every file the framework reads correctly
// reads exactly as the framework's own readers read it, metadata of any kind is never parsed,
// and each damaged header, or samples claimed outside the file, is refused with its cause.

#include "support/AudioFileBytes.h"
#include "hostkit/AudioFileIO.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unistd.h>

using tambrixhost::AudioFileIO;

namespace tambrixtest
{

namespace
{
    using namespace audiofilebytes;

    // Writes the given bytes as the file's whole contents and returns the file, so each case
    // controls every byte the host reads, header and all.
    juce::File writeTemporary (const juce::TemporaryFile& temporary, const std::string& bytes)
    {
        const auto file = temporary.getFile();
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }

    /** The file read by the framework's reader alone, as the host read it before
        (from a stream, so whatever the file's name every format is tried).
    */
    juce::AudioBuffer<float> readWithTheFramework (const juce::File& file)
    {
        // Registering the basic formats gives the manager readers for WAV and AIFF among others.
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file.createInputStream()));
        juce::AudioBuffer<float> buffer;

        // When no format takes the file, the buffer stays empty with no channels and no samples.
        // The host's read is required to have samples, so a file the framework refuses fails the
        // comparison in sameSamples.
        if (reader != nullptr)
        {
            // The buffer is sized to the whole file; the length is cast to int, which the small
            // files these tests write fit easily.
            buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
            reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        }

        return buffer;
    }

    bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        // Shapes must match before any sample bytes are compared.
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;

        // memcmp compares the floats' bit patterns, so the host must produce the very same values,
        // not merely close ones.
        for (int channel = 0; channel < a.getNumChannels(); ++channel)
            if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;

        return true;
    }

    /** Reads the file through the host and checks it against the framework's own reading. */
    void expectReadAsTheFrameworkReadsIt (const juce::File& file, int channels)
    {
        // The ASSERTs in this helper end only the helper, not the calling test, so a loop over
        // cases goes on to its next case after a failure.
        std::unique_ptr<tambrixhost::SampleRegionReader> reader;
        const auto result = AudioFileIO::openForReading (file.getFullPathName(), reader);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        ASSERT_NE (reader, nullptr);

        // The buffer is sized from what the host reports. A wrong channel count or length
        // therefore shows as a shape mismatch in sameSamples as well as in the checks below.
        juce::AudioBuffer<float> read ((int) reader->numChannels, (int) reader->lengthInSamples);
        ASSERT_TRUE (reader->read (&read, 0, read.getNumSamples(), 0, true, true));

        EXPECT_EQ (read.getNumChannels(), channels);
        EXPECT_GT (read.getNumSamples(), 0);
        // A read of all zeros would pass the comparison whenever the framework also read zeros;
        // requiring some magnitude rules that out.
        EXPECT_GT (read.getMagnitude (0, read.getNumSamples()), 0.0f) << "read as silence";
        EXPECT_TRUE (sameSamples (read, readWithTheFramework (file))) << "not the framework's samples";
    }
}

//==============================================================================
TEST (AudioHeaderCheck, FilesWrittenByTheFrameworksWritersPassAndReadUnchanged)
{
    // Six channels of sines whose frequency rises with the channel number, so a swapped channel or
    // a wrong interleave changes the samples read back.
    juce::AudioBuffer<float> signal (6, 1000);

    for (int channel = 0; channel < signal.getNumChannels(); ++channel)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            signal.setSample (channel, i, 0.8f * std::sin (0.01f * (float) (i * (channel + 1))));

    // Metadata makes the WAV writer add bext, LIST INFO, smpl and cue chunks around the samples.
    juce::StringPairArray metadata;
    metadata.set (juce::WavAudioFormat::bwavDescription, "odd length");
    metadata.set (juce::WavAudioFormat::riffInfoArtist, "Someone");
    metadata.set ("MidiUnityNote", "60");
    metadata.set ("NumCuePoints", "1");
    metadata.set ("Cue0Identifier", "1");
    metadata.set ("Cue0Offset", "100");

    juce::WavAudioFormat wavFormat;
    juce::AiffAudioFormat aiffFormat;

    // Every combination is written and read back: each format, every bit depth its writer offers,
    // one, two and six channels, and WAV with and without metadata.
    for (auto* format : { (juce::AudioFormat*) &wavFormat, (juce::AudioFormat*) &aiffFormat })
    {
        for (const auto bits : format->getPossibleBitDepths())
        {
            for (const auto channels : { 1, 2, 6 })
            {
                for (const auto withMetadata : { false, true })
                {
                    if (withMetadata && format == &aiffFormat)
                        continue; // these are WAV chunks

                    SCOPED_TRACE (format->getFormatName() + ", " + juce::String (bits) + " bits, " + juce::String (channels)
                                  + " channels" + (withMetadata ? ", with metadata" : ""));

                    // The file takes the format's first extension, the name its writer's output
                    // would normally carry.
                    const juce::TemporaryFile temporary (format->getFileExtensions()[0]);

                    {
                        auto stream = temporary.getFile().createOutputStream();
                        ASSERT_NE (stream, nullptr);
                        std::unique_ptr<juce::AudioFormatWriter> writer (
                            format->createWriterFor (stream.get(), 48000.0, (unsigned int) channels, bits,
                                                     withMetadata ? metadata : juce::StringPairArray(), 0));
                        ASSERT_NE (writer, nullptr);
                        // Once the writer exists it owns the stream, so the unique_ptr lets go
                        // only after that check. Leaving this block destroys the writer, which
                        // completes the header's sizes before the file is read below.
                        stream.release();
                        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples()));
                    }

                    // A failed ASSERT inside the helper ends only that call, so the remaining
                    // combinations are still tried.
                    expectReadAsTheFrameworkReadsIt (temporary.getFile(), channels);
                }
            }
        }
    }
}

// Hand-built files cover layouts the framework's writers never produce: extensible headers, RF64,
// odd and unpadded chunks, RIFF sizes that disagree with the file, AIFC variants and chunks in
// unusual orders.
TEST (AudioHeaderCheck, HandMadeFilesTheFrameworkReadsPassAndReadUnchanged)
{
    // Built outside the table: its final odd-sized chunk is left without the pad byte that
    // normally brings RIFF chunks to an even size.
    const auto lastChunkWithoutItsPad = riff (fmtChunk ({}) + chunk ("data", sampleBytes (4800)) + chunk ("xtra", "abc", {}, false, false));

    const struct
    {
        const char* what;
        std::string bytes;
        int channels;
    } cases[] = {
        { "32-bit integer WAV", wav (WavFormat().withBits (32)), 2 },
        { "float WAV with a 16-byte fmt chunk", wav (WavFormat().withFormat (3).withChannels (1).withBits (32)), 1 },
        { "extensible 24-bit PCM", wav (WavFormat().withBits (24).withExtensible (pcmGuid)), 2 },
        { "extensible float", wav (WavFormat().withChannels (6).withBits (32).withExtensible (floatGuid), 4800), 6 },
        { "extensible ambisonics", wav (WavFormat().withChannels (4).withBits (16).withExtensible (ambisonicGuid)), 4 },
        { "64 channels, the most the host reads", wav (WavFormat().withChannels (64), 64 * 2 * 40), 64 },
        { "RIFF size 0xFFFFFFFF, as streaming writers leave it", riff (fmtChunk ({}) + chunk ("data", sampleBytes (4800)), 0xffffffffu), 2 },
        { "RIFF size beyond the file", riff (fmtChunk ({}) + chunk ("data", sampleBytes (4800)), 1 << 20), 2 },
        { "RIFF size ending inside the samples", riff (fmtChunk ({}) + chunk ("data", sampleBytes (4800)), 4 + 24 + 8 + 100), 2 },
        { "odd-sized chunks with their pad bytes", riff (chunk ("odd1", "abc") + fmtChunk ({}) + chunk ("odd2", "x") + chunk ("data", sampleBytes (4801))), 2 },
        { "a last chunk without its pad byte", lastChunkWithoutItsPad, 2 },
        { "an unknown last chunk cut short", riff (fmtChunk ({}) + chunk ("data", sampleBytes (4800)) + chunk ("xtra", "abc", 1000)), 2 },
        { "RF64", rf64 (WavFormat().withBits (24), 4800), 2 },
        { "AIFF, 32-bit", aiff (AiffFormat().withBits (32), 9600), 2 },
        { "AIFC, little-endian 16-bit", aiff (AiffFormat().withCompression ("sowt")), 2 },
        { "AIFC, float", aiff (AiffFormat().withChannels (1).withBits (32).withCompression ("fl32")), 1 },
        { "AIFF with its samples before its COMM chunk", form (ssndChunk (4800) + commChunk ({})), 2 },
        { "AIFF with an odd-sized chunk", form (chunk ("NAME", "abc", {}, true) + commChunk ({}) + ssndChunk (4800)), 2 },
        { "AIFF with its samples after an offset", form (commChunk ({}) + ssndChunk (4800 + 16, 16)), 2 },
        { "AIFF with markers, comments and an instrument", form (commChunk ({}) + chunk ("MARK", std::string ("\0\1\0\1\0\0\0\x10\3abc", 12), {}, true)
                                                                 + ssndChunk (4800) + chunk ("COMT", std::string (2, '\0'), {}, true)
                                                                 + chunk ("INST", std::string (20, '\0'), {}, true)), 2 },
        { "AIFC with an application chunk", form (chunk ("FVER", std::string ("\xa2\x80\x51\x40", 4), {}, true) + chunk ("APPL", "abcdefgh", {}, true)
                                                  + commChunk (AiffFormat().withCompression ("sowt")) + ssndChunk (4800), "AIFC"), 2 },
        { "WAV with XML, broadcast, sampler, cue and label chunks", riff (fmtChunk ({}) + chunk ("bext", std::string (602, 'b'))
                                                                        + chunk ("iXML", "<BWFXML><NOTE>x</NOTE></BWFXML>") + chunk ("JUNK", std::string (28, '\0'))
                                                                        + chunk ("data", sampleBytes (4800)) + chunk ("axml", "<a/>")
                                                                        + chunk ("smpl", std::string (36, '\0')) + chunk ("cue ", std::string (4, '\0'))
                                                                        + chunk ("LIST", std::string ("adtllabl\6\0\0\0\1\0\0\0ab", 18))), 2 },
        { "RF64 with a JUNK chunk before its format", rf64 (WavFormat().withChannels (1), 4800, {}, {}, chunk ("JUNK", std::string (100, '\0'))), 1 },
    };

    // Every case is stored as a .wav file, AIFF ones too, so the host must tell the format from
    // the bytes rather than the name. Each case must read exactly as the framework reads it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const juce::TemporaryFile temporary (".wav");
        expectReadAsTheFrameworkReadsIt (writeTemporary (temporary, c.bytes), c.channels);
    }
}

// The framework's readers parse metadata as they open a file: deep or odd XML crashed or hung its
// parser, counts and lengths past a chunk's end took minutes or gigabytes. None of it is read now:
// each file reads, within a bound that only a hang or a quadratic walk would pass, exactly as the
// same format and samples without the chunk read through the framework.
TEST (AudioHeaderCheck, MetadataChunksAreNeverParsed)
{
    // nestedXml becomes 300,000 bytes of unclosed <a> tags, 100,000 deep. emptyLabels starts with
    // its list type and grows by empty labl chunks until it holds at least 1 << 20 = 1,048,576
    // bytes.
    std::string nestedXml, emptyLabels = "adtl", countsPastTheEnd;

    for (int i = 0; i < 100000; ++i)
        nestedXml += "<a>";

    while (emptyLabels.size() < (1u << 20))
        emptyLabels += chunk ("labl", {});

    // These shared pieces are one WAV format chunk, one data chunk of sampleBytes (4800), and the
    // AIFF COMM and SSND chunks. Each case and its reference therefore differ only in the chunk
    // under test.
    const auto format = fmtChunk ({});
    const auto samples = chunk ("data", sampleBytes (4800));
    const auto common = commChunk ({});
    const auto sound = ssndChunk (4800);
    const auto processingInstruction = std::string ("<?xml version=\"1.0\"?><BWFXML><?pi?>text</BWFXML>");
    // An entity whose text refers to itself, so a parser that expanded it would recurse without
    // end.
    const auto selfReferringEntity = std::string ("<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>");

    // withoutIt holds the same format and samples with the chunk under test left out; the
    // framework reads it as the reference.
    const struct
    {
        const char* what;
        std::string bytes;
        std::string withoutIt;
    } cases[] = {
        { "iXML of 100,000 nested elements", riff (format + chunk ("iXML", nestedXml) + samples), riff (format + samples) },
        { "axml of 100,000 nested elements", riff (format + samples + chunk ("axml", nestedXml)), riff (format + samples) },
        { "iXML with a processing instruction", riff (format + chunk ("iXML", processingInstruction) + samples), riff (format + samples) },
        { "axml with a processing instruction", riff (format + chunk ("axml", processingInstruction) + samples), riff (format + samples) },
        { "iXML with a self-referring entity", riff (format + chunk ("iXML", selfReferringEntity) + samples), riff (format + samples) },
        { "1 MB of empty cue labels", riff (format + chunk ("LIST", emptyLabels) + samples), riff (format + samples) },
        { "an odd LIST at the end without its pad byte", riff (format + samples + chunk ("LIST", "adtlx", {}, false, false)), riff (format + samples) },
        { "a LIST cut short after the samples", riff (format + samples + chunk ("LIST", "adtl", 12)), riff (format + samples) },
        { "a bext after the samples claiming 0xFFFFFFF0 bytes", riff (format + samples + chunk ("bext", "x", 0xfffffff0u)), riff (format + samples) },
        { "smpl and cue counts past their chunks", riff (format + chunk ("smpl", std::string (28, '\0') + "\xff\xff\xff\x0f" + std::string (4, '\0'))
                                                          + chunk ("cue ", "\xff\xff\xff\x0f") + samples), riff (format + samples) },
        { "an empty unknown chunk before the samples", riff (format + chunk ("abcd", "") + samples), riff (format + samples) },
        { "AIFF MARK counts past their chunks", form (common + [] { std::string c; for (int i = 0; i < 20; ++i) c += chunk ("MARK", "\xff\xff", {}, true); return c; }() + sound),
          form (common + sound) },
        { "AIFF COMT counts past their chunks", form (common + [] { std::string c; for (int i = 0; i < 20; ++i) c += chunk ("COMT", "\xff\xff", {}, true); return c; }() + sound),
          form (common + sound) },
        { "AIFF cate tags of 200 kB", form (common + chunk ("cate", std::string (200000, 'x'), {}, true) + sound), form (common + sound) },
        { "AIFF INST after the samples claiming 0xFFFFFFF0 bytes", form (common + sound + chunk ("INST", "", 0xfffffff0u, true)), form (common + sound) },
    };

    // Each case gets its own file and its own reference file, both removed when the iteration
    // ends.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const juce::TemporaryFile temporary (".wav"), reference (".wav");
        // The clock starts before the open, so the bound covers both opening and reading the whole
        // file.
        const auto started = juce::Time::getMillisecondCounterHiRes();

        std::unique_ptr<tambrixhost::SampleRegionReader> reader;
        const auto result = AudioFileIO::openForReading (writeTemporary (temporary, c.bytes).getFullPathName(), reader);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        juce::AudioBuffer<float> read ((int) reader->numChannels, (int) reader->lengthInSamples);
        ASSERT_TRUE (reader->read (&read, 0, read.getNumSamples(), 0, true, true));
        // The time is checked before the reference is read, so the framework's own reading of the
        // chunk-free file is not counted.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 2000.0);

        EXPECT_GT (read.getNumSamples(), 0);
        // Equal samples show the chunk changed nothing the host read: no samples taken from it and
        // none lost to it.
        EXPECT_TRUE (sameSamples (read, readWithTheFramework (writeTemporary (reference, c.withoutIt))));
    }
}

TEST (AudioHeaderCheck, DamagedHeadersAreRefusedWithTheirCause)
{
    const auto samples = chunk ("data", sampleBytes (4800));
    const auto format = fmtChunk ({});

    // Causes quote sizes as unsigned numbers. An RF64 data size of -4800 shows as 2^64 − 4800 =
    // 18446744073709546816, an SSND offset of -40 as 2^32 − 40 = 4294967256, and a claim of
    // 0xFFFFFFF0 as 4294967280.
    const struct
    {
        const char* what;
        std::string bytes;
        const char* cause; // text the one-line message must contain
    } cases[] = {
        // Channel fields no real file has, and depths no real file has.
        { "WAV, channel field 0x8000", wav (WavFormat().withChannels (0x8000)), "32768 channels" },
        { "WAV, channel field 0xFFFF", wav (WavFormat().withChannels (0xffff)), "65535 channels" },
        { "WAV, 32767 channels", wav (WavFormat().withChannels (32767), 2 * 65534), "32767 channels" },
        { "WAV, one channel above the cap", wav (WavFormat().withChannels (65)), "65 channels" },
        { "extensible, channel field 0x8000", wav (WavFormat().withChannels (0x8000).withExtensible (pcmGuid)), "32768 channels" },
        { "AIFF, channel field 0x8000", aiff (AiffFormat().withChannels (0x8000)), "32768 channels" },
        { "WAV, 32768-bit", wav (WavFormat().withChannels (1).withBits (0x8000).withBytesPerSecond (48000u * 10000u)), "32768-bit PCM" },
        { "WAV, 65535-bit at a rate of 0xFFFFFFFF", wav (WavFormat().withBits (0xffff).withSampleRate (0xffffffffu).withBytesPerSecond (0x80000000u)),
          "65535-bit PCM" },

        // Depths the host has no decoder for.
        { "WAV, 12-bit", wav (WavFormat().withChannels (1).withBits (12)), "12-bit PCM" },
        { "WAV, 20-bit", wav (WavFormat().withBits (20)), "20-bit PCM" },
        { "WAV, 4-bit", wav (WavFormat().withChannels (1).withBits (4)), "4-bit PCM" },
        { "WAV, 16-bit float", wav (WavFormat().withFormat (3).withBits (16)), "16-bit float" },
        { "WAV, 64-bit float", wav (WavFormat().withFormat (3).withBits (64)), "64-bit float" },
        { "extensible, 24-bit float", wav (WavFormat().withBits (24).withExtensible (floatGuid)), "24-bit float" },
        { "AIFF, 12-bit", aiff (AiffFormat().withChannels (1).withBits (12)), "12-bit PCM" },
        { "AIFF, 0-bit with the samples first", form (ssndChunk (4800) + commChunk (AiffFormat().withBits (0))), "0-bit PCM" },
        { "AIFC, 16-bit float", aiff (AiffFormat().withCompression ("fl32")), "16-bit float" },
        { "AIFC, compressed", aiff (AiffFormat().withChannels (1).withBits (16).withCompression ("ima4")), "compressed (ima4)" },

        // Chunks claiming more than the file holds: what follows them is never found.
        { "WAV, fmt claiming 0xFFFFFFF0 bytes", riff (fmtChunk (WavFormat().withClaimedBytes (0xfffffff0u)) + samples), "fmt chunk claims 4294967280 bytes" },
        { "WAV, LIST claiming 0xFFFFFFF0 bytes", riff (format + chunk ("LIST", "INFOISFT", 0xfffffff0u) + samples), "LIST chunk claims 4294967280 bytes" },
        { "WAV, an unknown chunk claiming one byte too many", riff (format + chunk ("abcd", "x", 2, false, false)), "abcd chunk claims 2 bytes" },
        { "WAV, a chunk id with a line break", riff (format + chunk ("a\nb\x1b", "", 0xfffffff0u) + samples), "a?b? chunk claims 4294967280 bytes" },
        { "AIFF, COMM claiming 0xFFFFFFF0 bytes", form (commChunk (AiffFormat().withClaimedBytes (0xfffffff0u)) + ssndChunk (4800)), "COMM chunk claims" },

        // No samples within the sizes the file gives, or none at all.
        { "WAV, RIFF size 10", riff (format + samples, 10), "its RIFF size (10 bytes) ends before its data chunk" },
        { "WAV, RIFF size 0", riff (format + samples, 0), "its RIFF size (0 bytes) ends before its fmt chunk" },
        { "WAV, no data chunk", riff (format + chunk ("junk", sampleBytes (4800))), "no data chunk" },
        { "WAV, no fmt chunk", riff (chunk ("junk", sampleBytes (4800))), "no fmt chunk" },
        { "WAV, samples before the format", riff (samples + format), "data chunk comes before its fmt chunk" },
        { "RF64, a negative data size", rf64 ({}, 4800, -4800), "ds64 chunk claims 18446744073709546816 bytes" },
        { "RF64, a size ending before the samples", rf64 ({}, 4800, {}, 40), "RF64 size in its ds64 chunk (40 bytes)" },
        { "AIFF, no SSND chunk", form (commChunk ({}) + chunk ("junk", sampleBytes (100), {}, true)), "no SSND chunk" },
        { "AIFF, FORM size ending before the samples", form (commChunk ({}) + ssndChunk (4800), "AIFF", 30), "its FORM size (30 bytes) ends before its SSND chunk" },
        { "AIFF, a frame count of 2^31", aiff (AiffFormat().withFrames (0x80000000u)), "claims 8589934592 bytes of samples" },
        { "AIFF, an infinite sample rate", aiff (AiffFormat().withRate ("\x7f\xff\0\0\0\0\0\0\0\0")), "holds no sample rate" },
        { "AIFF, a sample rate that is not a number", aiff (AiffFormat().withRate ("\xff\xff\xc0\0\0\0\0\0\0\0")), "holds no sample rate" },

        // The fields of a format must lie inside its chunk, not be taken from the bytes after it.
        { "WAV, a 14-byte fmt chunk (no bit depth)", riff (resizedChunk (format, 14) + samples), "fmt chunk holds 14 bytes" },
        { "WAV, an 18-byte extensible fmt chunk", riff (resizedChunk (fmtChunk (WavFormat().withFormat (0xfffe)), 18) + samples),
          "fmt chunk holds 18 bytes; an extensible" },
        { "WAV, a 39-byte extensible fmt chunk", riff (resizedChunk (fmtChunk (WavFormat().withExtensible (pcmGuid)), 39) + samples),
          "fmt chunk holds 39 bytes" },
        { "AIFF, a 16-byte COMM chunk", form (resizedChunk (commChunk ({}), 16, true) + ssndChunk (4800)), "COMM chunk holds 16 bytes" },
        { "AIFC, a 19-byte COMM chunk", form (resizedChunk (commChunk ({}), 19, true) + ssndChunk (4800), "AIFC"), "COMM chunk holds 19 bytes" },
        { "AIFC, a 21-byte COMM chunk", form (resizedChunk (commChunk (AiffFormat().withCompression ("sowt")), 21, true) + ssndChunk (4800), "AIFC"),
          "COMM chunk holds 21 bytes" },
        { "WAV, no channels", wav (WavFormat().withChannels (0)), "no channels" },
        { "WAV, compressed", wav (WavFormat().withFormat (2)), "format 0x0002" },
        { "neither WAV nor AIFF", std::string ("OggS and more than twelve bytes"), "neither a WAV nor an AIFF" },
        { "RIFF but not WAV", std::string ("RIFF\x10\0\0\0AVI LIST\0\0\0\0", 20), "not a WAV file" },

        // One format, one region of samples: a second fmt chunk would change how the samples
        // decode, a second data chunk would replace them.
        { "WAV, a second fmt chunk after the samples", riff (format + samples + fmtChunk (WavFormat().withChannels (1))), "second fmt chunk" },
        { "WAV, a second data chunk", riff (format + samples + chunk ("data", sampleBytes (100))), "second data chunk" },
        { "AIFF, a second COMM chunk", form (commChunk ({}) + ssndChunk (4800) + commChunk (AiffFormat().withChannels (1))), "second COMM chunk" },
        { "AIFF, a second SSND chunk", form (commChunk ({}) + ssndChunk (4800) + ssndChunk (4800)), "second SSND chunk" },

        // The frames claimed must lie in the sample chunk, after its offset, and in the file:
        // whatever lies elsewhere is not their samples.
        { "AIFF, an offset past the end of the file", form (commChunk ({}) + ssndChunk (4800, 100000)), "puts its samples 100000 bytes" },
        { "AIFF, an offset of -40", form (commChunk ({}) + ssndChunk (4800, 0xffffffd8u)), "puts its samples 4294967256 bytes" },
        { "AIFF, an offset leaving too few samples", form (commChunk ({}) + ssndChunk (4800, 8)), "its SSND chunk holds only 4792" },
        { "AIFF, COMM after the samples claiming twice their frames", form (ssndChunk (4800) + commChunk (AiffFormat().withFrames (2400))
                                                                             + chunk ("APPL", std::string (6000, 'x'), {}, true)),
          "claims 9600 bytes of samples, but its SSND chunk holds only 4800" },
        { "AIFF, an APPL chunk paying for frames past the end", form (commChunk (AiffFormat().withFrames (3000)) + chunk ("APPL", std::string (7000, 'x'), {}, true)
                                                                      + ssndChunk (4800, 0, 8 + 12000)),
          "claims 12000 bytes of samples, but the file holds only 4800" },
        { "WAV, cut short inside its samples after a 64 KB JUNK chunk", riff (format + chunk ("JUNK", std::string (65536, '\0')) + chunk ("data", sampleBytes (4800), 60000)),
          "claims 60000 bytes of samples, but the file holds only 4800" },
        { "WAV, a bext chunk paying for samples past the end", riff (format + chunk ("bext", std::string (9000, 'x')) + chunk ("data", sampleBytes (4800), 12000)),
          "claims 12000 bytes of samples" },
        { "RF64, a JUNK chunk paying for samples past the end", rf64 ({}, 4800, 12000, {}, chunk ("JUNK", std::string (9000, 'x'))),
          "claims 12000 bytes of samples" },
        { "WAV, more chunks than real files hold", riff (format + [] { std::string c; for (int i = 0; i < 10000; ++i) c += chunk ("JUNK", "x"); return c; }() + samples),
          "more than 10000 chunks" },
        { "AIFF, more chunks than real files hold", form (commChunk ({}) + [] { std::string c; for (int i = 0; i < 10000; ++i) c += chunk ("NAME", "x", {}, true); return c; }() + ssndChunk (4800)),
          "more than 10000 chunks" },
        { "RF64, a data size near 2^63", rf64 ({}, 4800, (juce::int64) (((juce::uint64) 1 << 63) - 16)), "cannot read the audio file" },
        { "RF64, a data size of 2^63 - 1 in odd frames", rf64 (WavFormat().withBits (24), 4800, std::numeric_limits<juce::int64>::max()),
          "claims 9223372036854775806 bytes of samples" },
    };

    // Byte counts in the causes cover whole frames. 2^31 AIFF frames at 4 bytes a frame give
    // 8589934592. 2^63 − 1 bytes in 6-byte frames round down to 1537228672809129301 frames, which
    // is 9223372036854775806 bytes.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const juce::TemporaryFile temporary (".wav");
        std::unique_ptr<tambrixhost::SampleRegionReader> reader;
        const auto result = AudioFileIO::openForReading (writeTemporary (temporary, c.bytes).getFullPathName(), reader);

        // If the host accepts a damaged file, the failure shows the length in frames it reported.
        EXPECT_TRUE (result.failed()) << "read as " << (reader != nullptr ? reader->lengthInSamples : 0) << " frames";

        // An accepted file skips the message checks, which would only repeat the failure above.
        if (! result.failed())
            continue;

        // A refused open must leave the out-pointer empty, so a caller cannot take the refusal for
        // a usable reader.
        EXPECT_EQ (reader, nullptr);
        // The cause is matched as a substring, so a case needs to give only the part of the
        // message that names what is wrong.
        EXPECT_TRUE (result.getErrorMessage().contains (c.cause)) << result.getErrorMessage();
        // Neither a carriage return nor a line feed may appear, even when a chunk id holds one:
        // the case with a line break and an escape byte in its id expects them written as a?b?.
        EXPECT_FALSE (result.getErrorMessage().containsAnyOf ("\r\n")) << result.getErrorMessage();
    }
}

// An AIFF rate is an 80-bit float and may have a fraction, which the tool refuses as it would
// refuse it from --sr; a double alone cannot always tell (44100 + 2^-40 rounds to 44100).
TEST (AudioHeaderCheck, AnAiffRateIsReadWholeAndToldWhetherItIsAWholeNumber)
{
    const struct
    {
        const char* what;
        std::string bytes;
        // The rate the host must report, compared as a double with exact equality.
        double rate;
        // Whether the host must report the stored rate as a whole number.
        bool whole;
    } cases[] = {
        { "48000", aiff (AiffFormat().withRate ("\x40\x0e\xbb\x80\0\0\0\0\0\0")), 48000.0, true },
        { "44100.5", aiff (AiffFormat().withRate ("\x40\x0e\xac\x44\x80\0\0\0\0\0")), 44100.5, false },
        { "22050.75", aiff (AiffFormat().withRate ("\x40\x0d\xac\x45\x80\0\0\0\0\0")), 22050.75, false },
        { "8000.5", aiff (AiffFormat().withRate ("\x40\x0b\xfa\x04\0\0\0\0\0\0")), 8000.5, false },
        { "384000.5", aiff (AiffFormat().withRate ("\x40\x11\xbb\x80\x10\0\0\0\0\0")), 384000.5, false },
        { "44100 + 2^-40", aiff (AiffFormat().withRate ("\x40\x0e\xac\x44\0\0\0\0\x01\0")), 44100.0, false },
        { "2^40", aiff (AiffFormat().withRate ("\x40\x27\x80\0\0\0\0\0\0\0")), 1099511627776.0, true },
        { "-48000", aiff (AiffFormat().withRate ("\xc0\x0e\xbb\x80\0\0\0\0\0\0")), -48000.0, true },
        { "0", aiff (AiffFormat().withRate ("\0\0\0\0\0\0\0\0\0\0")), 0.0, true },
        { "WAV at 0 Hz", wav (WavFormat().withSampleRate (0)), 0.0, true },
        { "WAV at 4294967295 Hz", wav (WavFormat().withSampleRate (0xffffffffu)), 4294967295.0, true },
    };

    // The WAV cases are stored under .aiff too, so here as well the host goes by the bytes rather
    // than the name.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const juce::TemporaryFile temporary (".aiff");
        std::unique_ptr<tambrixhost::SampleRegionReader> reader;
        const auto result = AudioFileIO::openForReading (writeTemporary (temporary, c.bytes).getFullPathName(), reader);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        // Exact equality holds even for the large cases, 2^40 and 4294967295, since both are whole
        // numbers a double represents exactly.
        EXPECT_EQ (reader->sampleRate, c.rate);
        // For the WAV cases the rate is an integer field, so it is whole at every value, 0 and
        // 4294967295 included.
        EXPECT_EQ (reader->hasWholeSampleRate(), c.whole);
    }
}

// A COMM frame count is an unsigned 32-bit number: a count of 2^31 and more is as valid as any,
// when the samples it claims are there (here a hole in a sparse file).
TEST (AudioHeaderCheck, AnAiffFrameCountFrom2To31OnIsReadAsTheNumberItIs)
{
    // 0x80000001 is 2,147,483,649 frames, one more than 2^31 and above the largest int.
    constexpr std::uint32_t frames = 0x80000001u;
    // One channel of 8-bit samples takes one byte a frame, so the samples occupy exactly frames
    // bytes.
    const auto header = commChunk (AiffFormat().withChannels (1).withBits (8).withFrames (frames));
    // The SSND chunk is written with no sample bytes. The size it claims, 8 + frames, is the 8
    // bytes of offset and block size that begin an SSND chunk plus one byte for each frame.
    const auto sound = ssndChunk (0, 0, 8 + frames);
    // 12 bytes of FORM header, then both chunks, then the frames: a little over 2 GiB in all.
    const auto fileBytes = (juce::int64) (12 + header.size() + sound.size()) + frames;

    const juce::TemporaryFile temporary (".aiff");
    // The FORM size counts every byte after its own id and size fields, hence fileBytes − 8.
    const auto file = writeTemporary (temporary, form (header + sound, "AIFF", (std::uint32_t) (fileBytes - 8)));
    // Growing the file with truncate leaves a hole that reads back as zero bytes, without 2 GiB
    // having to be written.
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) fileBytes), 0);

    std::unique_ptr<tambrixhost::SampleRegionReader> reader;
    const auto result = AudioFileIO::openForReading (file.getFullPathName(), reader);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    // The full unsigned count must come back, not a negative or clipped one.
    EXPECT_EQ (reader->lengthInSamples, (juce::int64) frames);

    juce::AudioBuffer<float> last (1, 4);
    // The last four frames start at frame 2,147,483,645, so this read reaches the very end of the
    // claimed region.
    ASSERT_TRUE (reader->read (&last, 0, 4, reader->lengthInSamples - 4, true, true));
    // The hole counts as real bytes of the file, so reading to its end is not a short read.
    EXPECT_FALSE (reader->wasCutShort());
}

} // namespace tambrixtest
