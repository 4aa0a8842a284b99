#pragma once

// Byte builders for WAV, RF64 and AIFF files, hand-made so that a test can lie in any field.
// Plain C++ on purpose: the hostile-input maker includes this without JUCE.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace audiofilebytes
{

inline void appendLittleEndian (std::string& bytes, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back ((char) ((value >> (8 * i)) & 0xff));
}

inline void appendBigEndian (std::string& bytes, std::uint64_t value, int count)
{
    for (int i = count - 1; i >= 0; --i)
        bytes.push_back ((char) ((value >> (8 * i)) & 0xff));
}

/** A chunk with its pad byte; claimedBytes is what its header says, not what follows. */
inline std::string chunk (const std::string& id, const std::string& body, std::optional<std::uint32_t> claimedBytes = {},
                          bool bigEndian = false, bool padded = true)
{
    auto bytes = id;
    const auto claimed = claimedBytes.value_or ((std::uint32_t) body.size());

    if (bigEndian)
        appendBigEndian (bytes, claimed, 4);
    else
        appendLittleEndian (bytes, claimed, 4);

    bytes += body;

    if (padded && body.size() % 2 != 0)
        bytes.push_back ('\0');

    return bytes;
}

/** A chunk holding the first bodyBytes of another chunk's body (zeros past its end). */
inline std::string resizedChunk (const std::string& whole, std::size_t bodyBytes, bool bigEndian = false)
{
    auto body = whole.substr (8);
    body.resize (bodyBytes, '\0');
    return chunk (whole.substr (0, 4), body, {}, bigEndian);
}

/** A non-silent ramp of bytes, so that samples read as silence show. */
inline std::string sampleBytes (std::size_t count)
{
    std::string bytes (count, '\0');

    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = (char) (i * 37 + 11);

    return bytes;
}

//==============================================================================
/** The fields of a fmt chunk; by default 16-bit stereo PCM at 48 kHz. */
struct WavFormat
{
    std::uint16_t format = 1;
    std::uint16_t channels = 2;
    std::uint16_t bits = 16;
    std::uint32_t sampleRate = 48000;
    std::optional<std::uint32_t> bytesPerSecond;
    std::optional<std::uint32_t> claimedBytes;
    const char* extensibleSubFormat = nullptr; // 16 bytes: the GUID as it lies in the file

    WavFormat withFormat (std::uint16_t value) const           { auto f = *this; f.format = value; return f; }
    WavFormat withChannels (std::uint16_t value) const         { auto f = *this; f.channels = value; return f; }
    WavFormat withBits (std::uint16_t value) const             { auto f = *this; f.bits = value; return f; }
    WavFormat withSampleRate (std::uint32_t value) const       { auto f = *this; f.sampleRate = value; return f; }
    WavFormat withBytesPerSecond (std::uint32_t value) const   { auto f = *this; f.bytesPerSecond = value; return f; }
    WavFormat withClaimedBytes (std::uint32_t value) const     { auto f = *this; f.claimedBytes = value; return f; }

    /** WAVE_FORMAT_EXTENSIBLE with this sub-format. */
    WavFormat withExtensible (const char* subFormat) const
    {
        auto f = *this;
        f.format = 0xfffe;
        f.extensibleSubFormat = subFormat;
        return f;
    }

    /** Bytes in one frame, as the fields say. */
    std::uint32_t blockAlign() const { return (std::uint32_t) channels * ((bits + 7u) / 8u); }
};

inline std::string fmtChunk (const WavFormat& f)
{
    std::string body;
    appendLittleEndian (body, f.format, 2);
    appendLittleEndian (body, f.channels, 2);
    appendLittleEndian (body, f.sampleRate, 4);
    appendLittleEndian (body, f.bytesPerSecond.value_or (f.sampleRate * f.blockAlign()), 4);
    appendLittleEndian (body, f.blockAlign(), 2);
    appendLittleEndian (body, f.bits, 2);

    if (f.extensibleSubFormat != nullptr)
    {
        appendLittleEndian (body, 22, 2);
        appendLittleEndian (body, f.bits, 2);
        appendLittleEndian (body, 0, 4); // no channel mask
        body.append (f.extensibleSubFormat, 16);
    }

    return chunk ("fmt ", body, f.claimedBytes);
}

inline const char* const pcmGuid = "\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71";
inline const char* const floatGuid = "\x03\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71";
inline const char* const ambisonicGuid = "\x01\x00\x00\x00\x21\x07\xd3\x11\x86\x44\xc8\xc1\xca\x00\x00\x00";

/** A RIFF file of the given chunks; the RIFF size is right unless given. */
inline std::string riff (const std::string& chunks, std::optional<std::uint32_t> riffBytes = {})
{
    std::string bytes = "RIFF";
    appendLittleEndian (bytes, riffBytes.value_or ((std::uint32_t) (4 + chunks.size())), 4);
    return bytes + "WAVE" + chunks;
}

/** An RF64 file: the sizes are in its ds64 chunk, the RIFF and data sizes say 0xFFFFFFFF. Chunks
    in before go between ds64 and fmt.
*/
inline std::string rf64 (const WavFormat& format, std::size_t dataBytes, std::optional<std::int64_t> claimedDataBytes = {},
                         std::optional<std::int64_t> claimedRiffBytes = {}, const std::string& before = {})
{
    const auto formatChunk = fmtChunk (format);
    const auto riffBytes = (std::int64_t) (4 + 36 + before.size() + formatChunk.size() + 8 + dataBytes);

    std::string sizes;
    appendLittleEndian (sizes, (std::uint64_t) claimedRiffBytes.value_or (riffBytes), 8);
    appendLittleEndian (sizes, (std::uint64_t) claimedDataBytes.value_or ((std::int64_t) dataBytes), 8);
    appendLittleEndian (sizes, dataBytes / format.blockAlign(), 8);
    appendLittleEndian (sizes, 0, 4); // no table

    std::string bytes = "RF64\xff\xff\xff\xffWAVE";
    return bytes + chunk ("ds64", sizes) + before + formatChunk + chunk ("data", sampleBytes (dataBytes), 0xffffffffu);
}

inline std::string wav (const WavFormat& format, std::size_t dataBytes = 4800)
{
    return riff (fmtChunk (format) + chunk ("data", sampleBytes (dataBytes)));
}

//==============================================================================
/** The fields of a COMM chunk; by default 1200 frames of 16-bit stereo at 48 kHz. */
struct AiffFormat
{
    std::uint16_t channels = 2;
    std::uint16_t bits = 16;
    std::uint32_t frames = 1200;
    const char* compression = nullptr; // AIFC only
    const char* rate = "\x40\x0e\xbb\x80\0\0\0\0\0\0"; // 48000 as an 80-bit float
    std::optional<std::uint32_t> claimedBytes;

    AiffFormat withChannels (std::uint16_t value) const         { auto f = *this; f.channels = value; return f; }
    AiffFormat withBits (std::uint16_t value) const             { auto f = *this; f.bits = value; return f; }
    AiffFormat withFrames (std::uint32_t value) const           { auto f = *this; f.frames = value; return f; }
    AiffFormat withCompression (const char* value) const        { auto f = *this; f.compression = value; return f; }
    AiffFormat withRate (const char* value) const               { auto f = *this; f.rate = value; return f; }
    AiffFormat withClaimedBytes (std::uint32_t value) const     { auto f = *this; f.claimedBytes = value; return f; }
};

inline std::string commChunk (const AiffFormat& f)
{
    std::string body;
    appendBigEndian (body, f.channels, 2);
    appendBigEndian (body, f.frames, 4);
    appendBigEndian (body, f.bits, 2);
    body.append (f.rate, 10);

    if (f.compression != nullptr)
        body += std::string (f.compression, 4) + std::string (1, '\0') + std::string (1, '\0'); // an empty name, padded

    return chunk ("COMM", body, f.claimedBytes, true);
}

/** An SSND chunk of dataBytes samples after offset bytes; claimedBytes is what its header says. */
inline std::string ssndChunk (std::size_t dataBytes, std::uint32_t offset = 0, std::optional<std::uint32_t> claimedBytes = {})
{
    std::string body;
    appendBigEndian (body, offset, 4);
    appendBigEndian (body, 0, 4); // block size
    return chunk ("SSND", body + sampleBytes (dataBytes), claimedBytes, true);
}

inline std::string form (const std::string& chunks, const char* kind = "AIFF", std::optional<std::uint32_t> formBytes = {})
{
    std::string bytes = "FORM";
    appendBigEndian (bytes, formBytes.value_or ((std::uint32_t) (4 + chunks.size())), 4);
    return bytes + kind + chunks;
}

inline std::string aiff (const AiffFormat& format, std::size_t dataBytes = 4800)
{
    const auto common = commChunk (format);
    return format.compression != nullptr ? form (chunk ("FVER", std::string ("\xa2\x80\x51\x40", 4), {}, true) + common + ssndChunk (dataBytes), "AIFC")
                                         : form (common + ssndChunk (dataBytes));
}

} // namespace audiofilebytes
