// The offline host's check of WAV and AIFF headers before the framework's reader sees them:
// every file the framework reads correctly passes and reads exactly as the framework reads it,
// and each damaged header is refused with its cause.

#include "hostkit/AudioFileIO.h"
#include "hostkit/AudioHeaderCheck.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

using tambrixhost::AudioFileIO;
using tambrixhost::AudioHeaderCheck;

namespace tambrixtest
{

namespace
{
    using juce::uint16;
    using juce::uint32;

    // Writes the lowest `count` bytes of value, least significant first, and drops any higher
    // bytes; for example 0x12345 with a count of 2 appends 0x45 then 0x23.
    void appendLittleEndian (std::string& bytes, juce::uint64 value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.push_back ((char) ((value >> (8 * i)) & 0xff));
    }

    // Writes the lowest `count` bytes of value, most significant first, as AIFF headers store
    // them; every call here passes a count of 2 or 4.
    void appendBigEndian (std::string& bytes, uint32 value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            bytes.push_back ((char) ((value >> (8 * i)) & 0xff));
    }

    /** A chunk with its pad byte; claimedBytes is what its header says, not what follows. */
    std::string chunk (const std::string& id, const std::string& body, std::optional<uint32> claimedBytes = {},
                       bool bigEndian = false, bool padded = true)
    {
        // The id is copied as given, so its length decides where the size field lands; every call
        // here passes four characters, including the "a\nb\x1b" id that checks how control
        // characters are shown in messages.
        auto bytes = id;
        // Unless overridden, the size field matches the body; an override lets a header lie, as in
        // the "xtra" chunk that claims 1000 bytes but carries three.
        const auto claimed = claimedBytes.value_or ((uint32) body.size());

        if (bigEndian)
            appendBigEndian (bytes, claimed, 4);
        else
            appendLittleEndian (bytes, claimed, 4);

        bytes += body;

        // An odd body gets a zero pad byte that its size field does not count, so ("odd1", "abc")
        // takes 8 + 3 + 1 = 12 bytes; padded = false builds a file that ends without that byte.
        if (padded && body.size() % 2 != 0)
            bytes.push_back ('\0');

        return bytes;
    }

    /** A non-silent ramp of bytes, so that samples read as silence show. */
    std::string sampleBytes (size_t count)
    {
        // Byte i is (i * 37 + 11) modulo 256. Because 37 is odd, each run of 256 bytes holds every
        // value once, so a zero byte appears at most once in each run.
        std::string bytes (count, '\0');

        for (size_t i = 0; i < count; ++i)
            bytes[i] = (char) (i * 37 + 11);

        return bytes;
    }

    /** The fields of a fmt chunk; by default 16-bit stereo PCM at 48 kHz. */
    struct WavFormat
    {
        // The defaults give the 24-byte fmt chunk that most cases build on; format 3 is what the
        // float cases select.
        uint16 format = 1;
        uint16 channels = 2;
        uint16 bits = 16;
        uint32 sampleRate = 48000;
        // Left empty, the byte rate is derived in fmtChunk from the rate and block size.
        std::optional<uint32> bytesPerSecond;
        // Left empty, the chunk's size field is the real body length.
        std::optional<uint32> claimedBytes;
        const char* extensibleSubFormat = nullptr; // 16 bytes: the GUID as it lies in the file

        // Each `with` returns a changed copy, so one case can chain several changes, such as
        // WavFormat().withChannels (6).withBits (32), without touching the defaults.
        WavFormat withFormat (uint16 value) const           { auto f = *this; f.format = value; return f; }
        WavFormat withChannels (uint16 value) const         { auto f = *this; f.channels = value; return f; }
        WavFormat withBits (uint16 value) const             { auto f = *this; f.bits = value; return f; }
        WavFormat withSampleRate (uint32 value) const       { auto f = *this; f.sampleRate = value; return f; }
        WavFormat withBytesPerSecond (uint32 value) const   { auto f = *this; f.bytesPerSecond = value; return f; }
        WavFormat withClaimedBytes (uint32 value) const     { auto f = *this; f.claimedBytes = value; return f; }

        /** WAVE_FORMAT_EXTENSIBLE with this sub-format. */
        WavFormat withExtensible (const char* subFormat) const
        {
            auto f = *this;
            f.format = 0xfffe;
            // A non-null sub-format is what makes fmtChunk append the 24-byte extension.
            f.extensibleSubFormat = subFormat;
            return f;
        }
    };

    std::string fmtChunk (const WavFormat& f)
    {
        // Bits are rounded up to whole bytes, so the default is 2 × 2 = 4 and 12 bits count as 2
        // bytes. The field holds only 2 bytes, so 0x8000 channels × 2 = 65536 is written as 0.
        const auto blockAlign = (uint32) f.channels * ((f.bits + 7u) / 8u);
        std::string body;
        appendLittleEndian (body, f.format, 2);
        appendLittleEndian (body, f.channels, 2);
        appendLittleEndian (body, f.sampleRate, 4);
        // The default byte rate is the rate times the block size: 48000 × 4 = 192000 for the
        // default format.
        appendLittleEndian (body, f.bytesPerSecond.value_or (f.sampleRate * blockAlign), 4);
        appendLittleEndian (body, blockAlign, 2);
        appendLittleEndian (body, f.bits, 2);

        // The extension is a size of 22, the valid bits, an empty channel mask and the 16
        // sub-format bytes, which grows the body from 16 to 40 bytes.
        if (f.extensibleSubFormat != nullptr)
        {
            appendLittleEndian (body, 22, 2);
            appendLittleEndian (body, f.bits, 2);
            appendLittleEndian (body, 0, 4); // no channel mask
            // An explicit length is used because the sub-format bytes include zeros that would cut
            // a C string short.
            body.append (f.extensibleSubFormat, 16);
        }

        return chunk ("fmt ", body, f.claimedBytes);
    }

    // These byte strings contain zero bytes, so they are only ever copied with an explicit length
    // of 16.
    const char* const pcmGuid = "\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71";
    const char* const floatGuid = "\x03\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71";
    const char* const ambisonicGuid = "\x01\x00\x00\x00\x21\x07\xd3\x11\x86\x44\xc8\xc1\xca\x00\x00\x00";

    // The default RIFF size covers the "WAVE" form type plus the chunks; overrides let cases claim
    // sizes such as 0xFFFFFFFF, 10 or 1 << 20.
    std::string riff (const std::string& chunks, std::optional<uint32> riffBytes = {})
    {
        std::string bytes = "RIFF";
        appendLittleEndian (bytes, riffBytes.value_or ((uint32) (4 + chunks.size())), 4);
        return bytes + "WAVE" + chunks;
    }

    /** An RF64 file: the sizes are in its ds64 chunk, the RIFF and data sizes say 0xFFFFFFFF. */
    std::string rf64 (const WavFormat& format, size_t dataBytes, std::optional<juce::int64> claimedDataBytes = {},
                      std::optional<juce::int64> claimedRiffBytes = {})
    {
        const auto formatChunk = fmtChunk (format);
        // 4 for "WAVE", 36 for the ds64 chunk (an 8-byte header plus 8 + 8 + 8 + 4 bytes), then
        // the fmt chunk, the data header and the samples. With the 24-byte fmt chunk and 4800
        // sample bytes that is 4872.
        const auto riffBytes = (juce::int64) (4 + 36 + formatChunk.size() + 8 + dataBytes);

        std::string sizes;
        // A claimed RIFF size of 40 ends before the samples.
        appendLittleEndian (sizes, (juce::uint64) claimedRiffBytes.value_or (riffBytes), 8);
        // A negative claim wraps in the cast: -4800 becomes 2^64 - 4800 = 18446744073709546816,
        // the size the refusal message quotes.
        appendLittleEndian (sizes, (juce::uint64) claimedDataBytes.value_or ((juce::int64) dataBytes), 8);
        // The sample count is the bytes divided by channels and bytes per sample: 4800 / 2 / 3 =
        // 800 for the 24-bit RF64 case.
        appendLittleEndian (sizes, dataBytes / format.channels / (format.bits / 8), 8);
        appendLittleEndian (sizes, 0, 4); // no table

        std::string bytes = "RF64\xff\xff\xff\xffWAVE";
        // The data chunk's own size field says 0xFFFFFFFF; only the ds64 chunk holds its real
        // length.
        return bytes + chunk ("ds64", sizes) + formatChunk + chunk ("data", sampleBytes (dataBytes), 0xffffffffu);
    }

    std::string wav (const WavFormat& format, size_t dataBytes = 4800)
    {
        // By default 4800 sample bytes, which is 1200 frames at the default 4 bytes per frame,
        // after a fmt chunk and inside a RIFF size that matches.
        return riff (fmtChunk (format) + chunk ("data", sampleBytes (dataBytes)));
    }

    //==============================================================================
    /** The fields of a COMM chunk; by default 1200 frames of 16-bit stereo at 48 kHz. */
    struct AiffFormat
    {
        uint16 channels = 2;
        uint16 bits = 16;
        // 1200 frames at 2 channels × 2 bytes matches the 4800 sample bytes that aiff and
        // ssndChunk write by default.
        uint32 frames = 1200;
        const char* compression = nullptr; // AIFC only
        // Copied as 10 raw bytes into the COMM chunk.
        const char* rate = "\x40\x0e\xbb\x80\0\0\0\0\0\0"; // 48000 as an 80-bit float
        std::optional<uint32> claimedBytes;

        AiffFormat withChannels (uint16 value) const            { auto f = *this; f.channels = value; return f; }
        AiffFormat withBits (uint16 value) const                { auto f = *this; f.bits = value; return f; }
        AiffFormat withFrames (uint32 value) const              { auto f = *this; f.frames = value; return f; }
        AiffFormat withCompression (const char* value) const    { auto f = *this; f.compression = value; return f; }
        AiffFormat withRate (const char* value) const           { auto f = *this; f.rate = value; return f; }
        AiffFormat withClaimedBytes (uint32 value) const        { auto f = *this; f.claimedBytes = value; return f; }
    };

    // Channels, frames, bits and rate give an 18-byte body. A compression type adds 4 bytes plus a
    // zero-length name and its pad byte, for 24 bytes in all.
    std::string commChunk (const AiffFormat& f)
    {
        std::string body;
        appendBigEndian (body, f.channels, 2);
        appendBigEndian (body, f.frames, 4);
        appendBigEndian (body, f.bits, 2);
        body.append (f.rate, 10);

        if (f.compression != nullptr)
            body += std::string (f.compression, 4) + std::string (1, '\0') + std::string (1, '\0'); // an empty name, padded

        // AIFF sizes are big-endian, hence the last argument.
        return chunk ("COMM", body, f.claimedBytes, true);
    }

    // A zero offset and block size come before the samples, so the size field is 8 + dataBytes.
    std::string ssndChunk (size_t dataBytes)
    {
        std::string body;
        appendBigEndian (body, 0, 4); // offset
        appendBigEndian (body, 0, 4); // block size
        return chunk ("SSND", body + sampleBytes (dataBytes), {}, true);
    }

    // The FORM size covers the 4-byte kind plus the chunks; the kind is appended as a C string,
    // and the calls here pass "AIFF" or "AIFC".
    std::string form (const std::string& chunks, const char* kind = "AIFF", std::optional<uint32> formBytes = {})
    {
        std::string bytes = "FORM";
        appendBigEndian (bytes, formBytes.value_or ((uint32) (4 + chunks.size())), 4);
        return bytes + kind + chunks;
    }

    std::string aiff (const AiffFormat& format, size_t dataBytes = 4800)
    {
        const auto common = commChunk (format);
        // An AIFC file gets a version chunk (4 raw bytes) before COMM and the AIFC form type;
        // plain AIFF is COMM then SSND.
        return format.compression != nullptr ? form (chunk ("FVER", std::string ("\xa2\x80\x51\x40", 4), {}, true) + common + ssndChunk (dataBytes), "AIFC")
                                             : form (common + ssndChunk (dataBytes));
    }

    //==============================================================================
    juce::File writeTemporary (const juce::TemporaryFile& temporary, const std::string& bytes)
    {
        // Replaces whatever the temporary file held with exactly these bytes.
        const auto file = temporary.getFile();
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }

    /** The file read by the framework's reader alone, as the host read it before the check
        (from a stream, so whatever the file's name every format is tried).
    */
    juce::AudioBuffer<float> readWithTheFramework (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        // A failed read leaves the buffer at 0 channels × 0 samples, which sameSamples then
        // compares like any other buffer.
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file.createInputStream()));
        juce::AudioBuffer<float> buffer;

        if (reader != nullptr)
        {
            // The buffer is sized from what the reader reports, so the whole file is read in one
            // call.
            buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
            reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        }

        return buffer;
    }

    bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        // Buffers of different shapes differ before any sample is looked at.
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;

        // A byte-for-byte comparison, so the host must yield the very same float bits, not just
        // close values.
        for (int channel = 0; channel < a.getNumChannels(); ++channel)
            if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;

        return true;
    }

    /** Reads the file through the host and checks it against the framework's own reading. */
    void expectReadAsTheFrameworkReadsIt (const juce::File& file, int channels)
    {
        // Opened through the host's own path, which runs the header check first; a failed ASSERT
        // here returns from this helper only.
        std::unique_ptr<juce::AudioFormatReader> reader;
        const auto result = AudioFileIO::openForReading (file, reader);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        ASSERT_NE (reader, nullptr);

        // Read from the start into a buffer sized from the reader's own counts.
        juce::AudioBuffer<float> read ((int) reader->numChannels, (int) reader->lengthInSamples);
        ASSERT_TRUE (reader->read (&read, 0, read.getNumSamples(), 0, true, true));

        EXPECT_EQ (read.getNumChannels(), channels);
        EXPECT_GT (read.getNumSamples(), 0);
        // The sample bytes are never all zero, so a zero magnitude means the samples were lost.
        EXPECT_GT (read.getMagnitude (0, read.getNumSamples()), 0.0f) << "read as silence";
        // The framework is given a stream with no file name, so any format it knows can read the
        // file.
        EXPECT_TRUE (sameSamples (read, readWithTheFramework (file))) << "not the framework's samples";
    }
}

//==============================================================================
TEST (AudioHeaderCheck, FilesWrittenByTheFrameworksWritersPassAndReadUnchanged)
{
    // Six channels of 1000 samples; channel c holds 0.8 sin (0.01 i (c + 1)), so channel 1 at
    // sample 100 is 0.8 sin (2), about 0.73, and no channel is silent.
    juce::AudioBuffer<float> signal (6, 1000);

    for (int channel = 0; channel < signal.getNumChannels(); ++channel)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            signal.setSample (channel, i, 0.8f * std::sin (0.01f * (float) (i * (channel + 1))));

    // Metadata makes the WAV writer add bext, LIST INFO, smpl and cue chunks around the samples.
    juce::StringPairArray metadata;
    metadata.set (juce::WavAudioFormat::bwavDescription, "odd length");
    metadata.set (juce::WavAudioFormat::riffInfoArtist, "Someone");
    // A unity note and one cue point bring in the smpl and cue chunks the comment above lists.
    metadata.set ("MidiUnityNote", "60");
    metadata.set ("NumCuePoints", "1");
    metadata.set ("Cue0Identifier", "1");
    metadata.set ("Cue0Offset", "100");

    juce::WavAudioFormat wavFormat;
    juce::AiffAudioFormat aiffFormat;

    // Both formats go through the same loops; their bit depths come from the writers, so every
    // depth each one offers is tried.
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

                    // Named with the format's first extension so the file looks like what its
                    // writer makes.
                    const juce::TemporaryFile temporary (format->getFileExtensions()[0]);

                    {
                        // The inner scope closes the writer before the file is read, so its header
                        // is final by then.
                        auto stream = temporary.getFile().createOutputStream();
                        ASSERT_NE (stream, nullptr);
                        std::unique_ptr<juce::AudioFormatWriter> writer (
                            format->createWriterFor (stream.get(), 48000.0, (unsigned int) channels, bits,
                                                     withMetadata ? metadata : juce::StringPairArray(), 0));
                        ASSERT_NE (writer, nullptr);
                        // The writer now owns the stream, so the unique_ptr gives it up to avoid
                        // deleting it twice.
                        stream.release();
                        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples()));
                    }

                    expectReadAsTheFrameworkReadsIt (temporary.getFile(), channels);
                }
            }
        }
    }
}

TEST (AudioHeaderCheck, HandMadeFilesTheFrameworkReadsPassAndReadUnchanged)
{
    // The default fmt chunk is 8 + 16 bytes; cutting it to 8 + 14 drops the bit depth field.
    auto format14 = fmtChunk ({});
    format14.resize (8 + 14); // an old WAVEFORMAT chunk, without the bit depth
    // The low byte of the size field; its higher bytes are already zero, so the header now says
    // 14.
    format14[4] = 14;

    // The file ends on the 3-byte "xtra" body, so its length is odd and the RIFF size counts no
    // pad.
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
        { "a 14-byte fmt chunk (the depth comes from the byte rate)", riff (format14 + chunk ("data", sampleBytes (4800))), 2 },
        { "RIFF size 0xFFFFFFFF, as streaming writers leave it", riff (fmtChunk ({}) + chunk ("data", sampleBytes (4800)), 0xffffffffu), 2 },
        { "RIFF size beyond the file", riff (fmtChunk ({}) + chunk ("data", sampleBytes (4800)), 1 << 20), 2 },
        { "RIFF size ending inside the samples", riff (fmtChunk ({}) + chunk ("data", sampleBytes (4800)), 4 + 24 + 8 + 100), 2 },
        { "odd-sized chunks with their pad bytes", riff (chunk ("odd1", "abc") + fmtChunk ({}) + chunk ("odd2", "x") + chunk ("data", sampleBytes (4801))), 2 },
        { "a last chunk without its pad byte", lastChunkWithoutItsPad, 2 },
        { "an unknown last chunk cut short", riff (fmtChunk ({}) + chunk ("data", sampleBytes (4800)) + chunk ("xtra", "abc", 1000)), 2 },
        { "RF64", rf64 (WavFormat().withBits (24), 4800), 2 },
        { "AIFF, 32-bit", aiff (AiffFormat().withBits (32)), 2 },
        { "AIFC, little-endian 16-bit", aiff (AiffFormat().withCompression ("sowt")), 2 },
        { "AIFC, float", aiff (AiffFormat().withChannels (1).withBits (32).withCompression ("fl32")), 1 },
        { "AIFF with its samples before its COMM chunk", form (ssndChunk (4800) + commChunk ({})), 2 },
        { "AIFF with an odd-sized chunk", form (chunk ("NAME", "abc", {}, true) + commChunk ({}) + ssndChunk (4800)), 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Every case goes into a file named .wav, the AIFF ones too, so the host must judge by
        // content rather than by name.
        const juce::TemporaryFile temporary (".wav");
        expectReadAsTheFrameworkReadsIt (writeTemporary (temporary, c.bytes), c.channels);
    }
}

TEST (AudioHeaderCheck, DamagedHeadersAreRefusedWithTheirCause)
{
    // The fragments shared by the cases: 4800 sample bytes and the default 24-byte fmt chunk.
    const auto samples = chunk ("data", sampleBytes (4800));
    const auto format = fmtChunk ({});

    const struct
    {
        const char* what;
        std::string bytes;
        const char* cause; // text the one-line message must contain
    } cases[] = {
        // Channel fields the framework reads as negative counts, or as frames wider than its buffer.
        { "WAV, channel field 0x8000", wav (WavFormat().withChannels (0x8000)), "32768 channels" },
        { "WAV, channel field 0xFFFF", wav (WavFormat().withChannels (0xffff)), "65535 channels" },
        { "WAV, 32767 channels", wav (WavFormat().withChannels (32767), 2 * 65534), "32767 channels" },
        { "WAV, one channel above the cap", wav (WavFormat().withChannels (65)), "65 channels" },
        { "extensible, channel field 0x8000", wav (WavFormat().withChannels (0x8000).withExtensible (pcmGuid)), "32768 channels" },
        { "AIFF, channel field 0x8000", aiff (AiffFormat().withChannels (0x8000)), "32768 channels" },
        { "WAV, a bit depth field read as a 10000-byte frame", wav (WavFormat().withChannels (1).withBits (0x8000).withBytesPerSecond (48000u * 10000u)),
          "10000 bytes wide" },
        { "WAV, a rate of -1 the framework would divide by", wav (WavFormat().withBits (0xffff).withSampleRate (0xffffffffu).withBytesPerSecond (0x80000000u)),
          "sample rate of 4294967295 Hz" },

        // Depths the framework has no decoder for: read as silence or garbage.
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

        // Chunks claiming more than the file holds: what follows them is never found, or the
        // framework allocates what they claim.
        { "WAV, fmt claiming 0xFFFFFFF0 bytes", riff (fmtChunk (WavFormat().withClaimedBytes (0xfffffff0u)) + samples), "fmt chunk claims 4294967280 bytes" },
        { "WAV, LIST claiming 0xFFFFFFF0 bytes", riff (format + chunk ("LIST", "INFOISFT", 0xfffffff0u) + samples), "LIST chunk claims 4294967280 bytes" },
        { "WAV, bext after the samples claiming 0xFFFFFFF0 bytes", riff (format + samples + chunk ("bext", "x", 0xfffffff0u)), "bext chunk claims" },
        { "WAV, an unknown chunk claiming one byte too many", riff (format + chunk ("abcd", "x", 2, false, false)), "abcd chunk claims 2 bytes" },
        { "WAV, a LIST cut short after the samples (the framework loops on it)", riff (format + samples + chunk ("LIST", "adtl", 12)),
          "LIST chunk claims 12 bytes" },
        { "WAV, a chunk id with a line break", riff (format + chunk ("a\nb\x1b", "", 0xfffffff0u) + samples), "a?b? chunk claims 4294967280 bytes" },
        { "AIFF, COMM claiming 0xFFFFFFF0 bytes", form (commChunk (AiffFormat().withClaimedBytes (0xfffffff0u)) + ssndChunk (4800)), "COMM chunk claims" },
        { "AIFF, INST claiming 0xFFFFFFF0 bytes", form (commChunk ({}) + ssndChunk (4800) + chunk ("INST", "", 0xfffffff0u, true)), "INST chunk claims" },

        // No samples where the framework looks for them: read as an empty file.
        { "WAV, RIFF size 10", riff (format + samples, 10), "its RIFF size (10 bytes) ends before its data chunk" },
        { "WAV, RIFF size 0", riff (format + samples, 0), "its RIFF size (0 bytes) ends before its fmt chunk" },
        { "WAV, no data chunk", riff (format + chunk ("junk", sampleBytes (4800))), "no data chunk" },
        { "WAV, no fmt chunk", riff (chunk ("junk", sampleBytes (4800))), "no fmt chunk" },
        { "WAV, samples before the format", riff (samples + format), "data chunk comes before its fmt chunk" },
        { "WAV, an empty unknown chunk before the samples", riff (format + chunk ("abcd", "") + samples), "empty chunk" },
        { "RF64, a negative data size", rf64 ({}, 4800, -4800), "ds64 chunk claims 18446744073709546816 bytes" },
        { "RF64, a size ending before the samples", rf64 ({}, 4800, {}, 40), "RF64 size in its ds64 chunk (40 bytes)" },
        { "AIFF, no SSND chunk", form (commChunk ({}) + chunk ("junk", sampleBytes (100), {}, true)), "no SSND chunk" },
        { "AIFF, FORM size ending before the samples", form (commChunk ({}) + ssndChunk (4800), "AIFF", 30), "its FORM size (30 bytes) ends before its SSND chunk" },
        { "AIFF, a frame count the framework reads as negative", aiff (AiffFormat().withFrames (0x80000000u)), "claims 2147483648 sample frames" },
        { "AIFF, no readable sample rate", aiff (AiffFormat().withRate ("\x7f\xff\0\0\0\0\0\0\0\0")), "sample rate" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The stream reads the case's bytes in place, and they outlive it within each pass.
        juce::MemoryInputStream stream (c.bytes.data(), c.bytes.size(), false);
        // The check runs on the stream alone, before any reader is created.
        const auto result = AudioHeaderCheck::check (stream);

        ASSERT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (c.cause)) << result.getErrorMessage();
        // The message must stay on one line even when the file holds line breaks, as the "a?b?"
        // case shows.
        EXPECT_FALSE (result.getErrorMessage().containsAnyOf ("\r\n")) << result.getErrorMessage();
        // The check must leave the stream where it found it, so a reader started afterwards sees
        // the whole file.
        EXPECT_EQ (stream.getPosition(), 0);
    }
}

TEST (AudioHeaderCheck, LeavesFilesOtherThanWavAndAiffToTheFramework)
{
    // An empty file, a file cut short after two bytes, a RIFF form that is not WAVE, a FORM that
    // is not AIFF and an Ogg header; explicit lengths keep the embedded zero bytes.
    for (const auto& bytes : { std::string(), std::string ("RI"), std::string ("RIFF\x10\0\0\0AVI LIST", 16),
                                     std::string ("FORM\0\0\0\x10" "8SVX", 12), std::string ("OggS and more") })
    {
        juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
        // These files are not refused, so whatever reader knows them gets to decide.
        EXPECT_TRUE (AudioHeaderCheck::check (stream).wasOk()) << bytes;
        // Passing files must also leave the stream at its start.
        EXPECT_EQ (stream.getPosition(), 0);
    }
}

} // namespace tambrixtest
