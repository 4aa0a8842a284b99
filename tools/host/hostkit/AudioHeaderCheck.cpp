#include "hostkit/AudioHeaderCheck.h"

#include <cstring>

namespace tambrixhost
{

namespace
{
    using juce::int64;
    using juce::uint32;
    using juce::uint64;

    /** A chunk id as the framework's readers compare it: four bytes read as one little-endian int. */
    int chunkId (const char* name)
    {
        return (int) juce::ByteOrder::littleEndianInt (name);
    }

    /** A chunk id for a message: whatever is not printable (a line break, an escape) shows as '?'. */
    juce::String describeChunk (int id)
    {
        juce::String name;

        for (int i = 0; i < 4; ++i)
        {
            const auto character = (juce::juce_wchar) ((uint32) id >> (8 * i) & 0xff);
            name += (character >= 0x20 && character < 0x7f) ? juce::String::charToString (character) : juce::String ("?");
        }

        return name.trimEnd();
    }

    juce::Result chunkPastTheEnd (int id, uint64 claimedBytes, int64 chunkStart, int64 fileBytes)
    {
        return juce::Result::fail ("its " + describeChunk (id) + " chunk claims " + juce::String (claimedBytes)
                                   + " bytes, but the file holds only " + juce::String (juce::jmax ((int64) 0, fileBytes - chunkStart))
                                   + " after its start");
    }

    juce::Result secondChunk (int id)
    {
        return juce::Result::fail ("it has a second " + describeChunk (id) + " chunk");
    }

    /** Up to count bytes from position on (fewer at the end of the file), the rest zero, as the
        framework's reader gets them: it reads a format's fields whatever length the chunk claims.
    */
    void readAt (juce::InputStream& in, int64 position, juce::uint8* destination, int count)
    {
        std::memset (destination, 0, (size_t) count);

        if (in.setPosition (position))
            in.read (destination, count);
    }

    struct ChunkHeader
    {
        int id = 0;
        uint32 length = 0;
        int count = 0;
    };

    juce::Result tooManyChunks()
    {
        return juce::Result::fail ("it has more than " + juce::String (AudioHeaderCheck::maximumChunks) + " chunks");
    }

    /** The header of the next chunk, at position, when all of its eight bytes lie in the file. */
    bool readChunkHeader (juce::InputStream& in, int64 position, int64 fileBytes, bool bigEndian, ChunkHeader& chunk)
    {
        if (fileBytes - position < 8)
            return false;

        ++chunk.count;

        juce::uint8 bytes[8];
        readAt (in, position, bytes, (int) sizeof (bytes));
        chunk.id = (int) juce::ByteOrder::littleEndianInt (bytes);
        chunk.length = bigEndian ? juce::ByteOrder::bigEndianInt (bytes + 4) : juce::ByteOrder::littleEndianInt (bytes + 4);
        return true;
    }

    juce::Result checkChannelField (int channelField)
    {
        if (channelField < 1)
            return juce::Result::fail ("its header claims no channels");

        if (channelField <= AudioHeaderCheck::maximumChannels)
            return juce::Result::ok();

        return juce::Result::fail ("its header claims " + juce::String (channelField) + " channels; the host reads at most "
                                   + juce::String (AudioHeaderCheck::maximumChannels));
    }

    /** Bits and frame size as the framework's reader ends up with them, against what it decodes. */
    juce::Result checkSampleLayout (unsigned int bits, int bytesPerFrame, bool isFloat)
    {
        if (bytesPerFrame > AudioHeaderCheck::readerBufferBytes)
            return juce::Result::fail ("a frame of its samples is " + juce::String (bytesPerFrame) + " bytes wide; the reader takes at most "
                                       + juce::String (AudioHeaderCheck::readerBufferBytes));

        const auto decoded = isFloat ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);

        if (! decoded || bytesPerFrame < 1)
            return juce::Result::fail ("its samples are " + juce::String (bits) + "-bit " + (isFloat ? "float" : "PCM")
                                       + "; the host reads 8, 16, 24 and 32-bit PCM and 32-bit float");

        return juce::Result::ok();
    }

    /** The frames a sample chunk claims must lie inside it (after its offset) and inside the file. */
    juce::Result checkSampleRegion (int id, int64 claimedBytes, int64 regionBytes, int64 regionStart, int64 fileBytes)
    {
        if (claimedBytes > regionBytes)
            return juce::Result::fail ("its header claims " + juce::String (claimedBytes) + " bytes of samples, but its "
                                       + describeChunk (id) + " chunk holds only " + juce::String (regionBytes));

        if (claimedBytes > fileBytes - regionStart)
            return juce::Result::fail ("its header claims " + juce::String (claimedBytes) + " bytes of samples, but the file holds only "
                                       + juce::String (juce::jmax ((int64) 0, fileBytes - regionStart)) + " after their start");

        return juce::Result::ok();
    }

    juce::Result endedEarly (const char* sizeName, uint64 claimedSize, const char* missing)
    {
        return juce::Result::fail (juce::String (sizeName) + " (" + juce::String (claimedSize) + " bytes) ends before its "
                                   + missing + " chunk");
    }

    //==============================================================================
    // The sub-formats of WAVE_FORMAT_EXTENSIBLE the framework reads, as the GUIDs lie in the file.
    constexpr juce::uint8 pcmSubFormat[16]       = { 0x01, 0, 0, 0, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
    constexpr juce::uint8 floatSubFormat[16]     = { 0x03, 0, 0, 0, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
    constexpr juce::uint8 ambisonicSubFormat[16] = { 0x01, 0, 0, 0, 0x21, 0x07, 0xd3, 0x11, 0x86, 0x44, 0xc8, 0xc1, 0xca, 0x00, 0x00, 0x00 };

    /** The bytes of a fmt chunk the framework reads: 16, or 40 for WAVE_FORMAT_EXTENSIBLE. */
    constexpr int plainFormatBytes = 16;
    constexpr int extensibleFormatBytes = 40;

    /** A fmt chunk, read as the framework reads it: the fields at the start of the chunk whatever
        length it claims, the 16-bit fields widened with their sign. Gives the frame size it reads.
    */
    juce::Result checkWavFormat (const juce::uint8* fields, uint32 chunkBytes, int& bytesPerFrame)
    {
        const auto format = juce::ByteOrder::littleEndianShort (fields);
        const auto channelField = (int) juce::ByteOrder::littleEndianShort (fields + 2);

        // Checked first: the framework widens 0x8000 and above to negative counts, and builds a
        // channel layout of that many.
        if (auto channels = checkChannelField (channelField); channels.failed())
            return channels;

        const auto numChannels = (unsigned int) channelField;
        const auto sampleRate = (int) juce::ByteOrder::littleEndianInt (fields + 4);
        const auto bytesPerSecond = (int) juce::ByteOrder::littleEndianInt (fields + 8);
        auto bits = (unsigned int) (int) (juce::int16) juce::ByteOrder::littleEndianShort (fields + 14);

        // A rate the framework refuses anyway; above 64 bits it would divide by it.
        if (sampleRate <= 0)
            return juce::Result::fail ("its header claims a sample rate of " + juce::String ((uint32) sampleRate) + " Hz");

        if (bits > 64)
        {
            // The framework's own reading of such a field: the frame size from the byte rate.
            bytesPerFrame = bytesPerSecond / sampleRate;
            bits = 8 * (unsigned int) bytesPerFrame / numChannels;
        }
        else
        {
            bytesPerFrame = (int) (numChannels * bits / 8);
        }

        auto isFloat = format == 3;
        auto decoded = format == 1 || format == 3;

        if (format == 0xfffe && chunkBytes >= (uint32) extensibleFormatBytes)
        {
            const auto* subFormat = fields + 24;
            isFloat = std::memcmp (subFormat, floatSubFormat, sizeof (floatSubFormat)) == 0;
            decoded = isFloat || std::memcmp (subFormat, pcmSubFormat, sizeof (pcmSubFormat)) == 0
                   || std::memcmp (subFormat, ambisonicSubFormat, sizeof (ambisonicSubFormat)) == 0;
        }

        if (! decoded)
            return juce::Result::fail ("its samples are in format 0x" + juce::String::toHexString ((int) format).paddedLeft ('0', 4)
                                       + "; the host reads PCM and float samples");

        return checkSampleLayout (bits, bytesPerFrame, isFloat);
    }

    juce::Result checkWav (juce::InputStream& in, int64 fileBytes, AudioHeaderCheck::Layout& layout)
    {
        juce::uint8 start[12];
        readAt (in, 0, start, (int) sizeof (start));
        const auto isRf64 = (int) juce::ByteOrder::littleEndianInt (start) == chunkId ("RF64");

        if ((int) juce::ByteOrder::littleEndianInt (start + 8) != chunkId ("WAVE"))
            return juce::Result::fail ("it is a RIFF file but not a WAV file");

        // Sizes count from the end of the RIFF header's size field; the walk stops at the end of
        // the file whatever they claim.
        constexpr int64 riffStart = 8;
        uint64 claimedSize = juce::ByteOrder::littleEndianInt (start + 4);
        int64 position = 12;
        int64 rf64DataBytes = 0;

        if (isRf64)
        {
            ChunkHeader sizes;
            juce::uint8 fields[16];

            if (! readChunkHeader (in, position, fileBytes, false, sizes) || sizes.id != chunkId ("ds64") || sizes.length < 28)
                return juce::Result::fail ("it is an RF64 file without its ds64 chunk");

            readAt (in, position + 8, fields, (int) sizeof (fields));
            claimedSize = juce::ByteOrder::littleEndianInt64 (fields);
            rf64DataBytes = (int64) juce::ByteOrder::littleEndianInt64 (fields + 8);

            if (rf64DataBytes < 0)
                return juce::Result::fail ("its ds64 chunk claims " + juce::String ((uint64) rf64DataBytes) + " bytes of samples");

            position += 8 + (int64) sizes.length + (sizes.length & 1);
        }

        const auto end = claimedSize > (uint64) (fileBytes - riffStart) ? fileBytes : riffStart + (int64) claimedSize;

        juce::uint8 format[extensibleFormatBytes] {};
        auto formatBytes = 0;
        auto bytesPerFrame = 0;
        auto sawData = false;

        for (ChunkHeader chunk; position < end && readChunkHeader (in, position, fileBytes, false, chunk);)
        {
            if (chunk.count > AudioHeaderCheck::maximumChunks)
                return tooManyChunks();

            const auto bodyStart = position + 8;
            const auto bytesAfterStart = fileBytes - bodyStart;
            auto chunkBytes = (int64) chunk.length;

            if (chunk.id == chunkId ("fmt "))
            {
                if (formatBytes != 0)
                    return secondChunk (chunk.id);

                // Samples before the format would be read as none at all.
                if (sawData)
                    return juce::Result::fail ("its data chunk comes before its fmt chunk");

                if (chunkBytes > bytesAfterStart)
                    return chunkPastTheEnd (chunk.id, chunk.length, bodyStart, fileBytes);

                readAt (in, bodyStart, format, (int) sizeof (format));

                if (auto checked = checkWavFormat (format, chunk.length, bytesPerFrame); checked.failed())
                    return checked;

                formatBytes = juce::ByteOrder::littleEndianShort (format) == 0xfffe ? extensibleFormatBytes : plainFormatBytes;
            }
            else if (chunk.id == chunkId ("data"))
            {
                if (sawData)
                    return secondChunk (chunk.id);

                if (formatBytes == 0)
                    return juce::Result::fail ("its data chunk comes before its fmt chunk");

                // An RF64 file's sizes are in its ds64 chunk; the framework reads a size of 0 there as no samples.
                const auto claimedBytes = isRf64 ? rf64DataBytes : chunkBytes;
                const auto frames = claimedBytes / bytesPerFrame;

                if (auto region = checkSampleRegion (chunk.id, frames * bytesPerFrame, claimedBytes, bodyStart, fileBytes); region.failed())
                    return region;

                sawData = true;
                layout.sampleStart = bodyStart;
                layout.sampleBytes = frames * bytesPerFrame;

                if (isRf64 && rf64DataBytes > 0)
                    chunkBytes = rf64DataBytes;
            }

            if (chunkBytes > bytesAfterStart)
            {
                // A chunk running past the end of the file hides whatever should follow it.
                if (formatBytes == 0 || ! sawData)
                    return chunkPastTheEnd (chunk.id, (uint64) chunkBytes, bodyStart, fileBytes);

                break;
            }

            position = bodyStart + chunkBytes + (chunkBytes & 1);
        }

        if (formatBytes != 0 && sawData)
        {
            // RF64, so that every length the file may hold fits; the framework's reader stops
            // after the data chunk's header, whatever the sizes say.
            juce::MemoryOutputStream header (layout.header, false);
            header.write ("RF64", 4);
            header.writeInt (-1);
            header.write ("WAVEds64", 8);
            header.writeInt (28);
            header.writeInt64 (4 + 36 + 8 + formatBytes + 8);
            header.writeInt64 (layout.sampleBytes);
            header.writeInt64 (layout.sampleBytes / bytesPerFrame);
            header.writeInt (0);
            header.write ("fmt ", 4);
            header.writeInt (formatBytes);
            header.write (format, (size_t) formatBytes);
            header.write ("data", 4);
            header.writeInt (-1);
            return juce::Result::ok();
        }

        const auto missing = formatBytes != 0 ? "data" : "fmt";

        if (position >= end && end < fileBytes)
            return endedEarly (isRf64 ? "the RF64 size in its ds64 chunk" : "its RIFF size", claimedSize, missing);

        return juce::Result::fail ("it has no " + juce::String (missing) + " chunk");
    }

    //==============================================================================
    /** The bytes of a COMM chunk the framework reads: 18, and a compression type after them when
        the chunk claims more.
    */
    constexpr int plainCommonBytes = 18;
    constexpr int compressedCommonBytes = 22;

    /** A COMM chunk, read as the framework reads it; gives its frames and frame size. */
    juce::Result checkAiffCommon (const juce::uint8* fields, uint32 chunkBytes, int64& frames, int& bytesPerFrame)
    {
        const auto channelField = (int) juce::ByteOrder::bigEndianShort (fields);

        if (auto channels = checkChannelField (channelField); channels.failed())
            return channels;

        const auto numChannels = (unsigned int) channelField;
        const auto frameField = (int) juce::ByteOrder::bigEndianInt (fields + 2);
        const auto bits = (unsigned int) juce::ByteOrder::bigEndianShort (fields + 6);
        bytesPerFrame = (int) ((numChannels * bits) >> 3);

        // The rate is an 80-bit float; the framework reads the exponents of 1 Hz to 2^29 Hz only.
        const auto* rate = fields + 8;

        if ((rate[0] & 0x80) != 0 || rate[0] <= 0x3f || rate[0] > 0x40 || (rate[0] == 0x40 && rate[1] > 0x1c))
            return juce::Result::fail ("its COMM chunk holds no sample rate the reader takes");

        auto isFloat = false;

        if (chunkBytes > (uint32) plainCommonBytes)
        {
            const auto compression = (int) juce::ByteOrder::littleEndianInt (fields + plainCommonBytes);

            if (compression == chunkId ("fl32") || compression == chunkId ("FL32"))
                isFloat = true;
            else if (compression != chunkId ("NONE") && compression != chunkId ("twos") && compression != chunkId ("sowt"))
                return juce::Result::fail ("its samples are compressed (" + describeChunk (compression)
                                           + "); the host reads uncompressed AIFF and AIFC");
        }

        if (frameField < 0)
            return juce::Result::fail ("its COMM chunk claims " + juce::String ((uint32) frameField) + " sample frames");

        frames = frameField;
        return checkSampleLayout (bits, bytesPerFrame, isFloat);
    }

    juce::Result checkAiff (juce::InputStream& in, int64 fileBytes, AudioHeaderCheck::Layout& layout)
    {
        juce::uint8 start[12];
        readAt (in, 0, start, (int) sizeof (start));
        const auto kind = (int) juce::ByteOrder::littleEndianInt (start + 8);

        if (kind != chunkId ("AIFF") && kind != chunkId ("AIFC"))
            return juce::Result::fail ("it is an IFF file but not an AIFF file");

        constexpr int64 formStart = 8;
        const uint64 claimedSize = juce::ByteOrder::bigEndianInt (start + 4);
        const auto end = claimedSize > (uint64) (fileBytes - formStart) ? fileBytes : formStart + (int64) claimedSize;

        juce::uint8 common[compressedCommonBytes] {};
        auto commonBytes = 0;
        int64 frames = 0;
        auto bytesPerFrame = 0;
        int64 soundStart = -1;
        int64 soundBytes = 0;
        int64 position = 12;

        for (ChunkHeader chunk; position < end && readChunkHeader (in, position, fileBytes, true, chunk);)
        {
            if (chunk.count > AudioHeaderCheck::maximumChunks)
                return tooManyChunks();

            const auto bodyStart = position + 8;
            const auto chunkBytes = (int64) chunk.length;

            if (chunk.id == chunkId ("COMM"))
            {
                if (commonBytes != 0)
                    return secondChunk (chunk.id);

                if (chunkBytes > fileBytes - bodyStart)
                    return chunkPastTheEnd (chunk.id, chunk.length, bodyStart, fileBytes);

                readAt (in, bodyStart, common, (int) sizeof (common));

                if (auto checked = checkAiffCommon (common, chunk.length, frames, bytesPerFrame); checked.failed())
                    return checked;

                commonBytes = chunk.length > (uint32) plainCommonBytes ? compressedCommonBytes : plainCommonBytes;
            }
            else if (chunk.id == chunkId ("SSND"))
            {
                if (soundStart >= 0)
                    return secondChunk (chunk.id);

                // Its length is bounded with the frames, once the COMM chunk is known.
                soundStart = bodyStart;
                soundBytes = chunkBytes;
            }

            if (chunkBytes > fileBytes - bodyStart)
            {
                if (commonBytes == 0 || soundStart < 0)
                {
                    if (chunk.id != chunkId ("SSND"))
                        return chunkPastTheEnd (chunk.id, chunk.length, bodyStart, fileBytes);
                }

                break;
            }

            // The framework aligns each chunk to an even position in the file.
            const auto chunkEnd = bodyStart + chunkBytes;
            position = chunkEnd + (chunkEnd & 1);
        }

        if (commonBytes != 0 && soundStart >= 0)
        {
            // The offset to the first frame is unsigned: one past the chunk's end is no sample region.
            constexpr int64 offsetFields = 8;
            juce::uint8 fields[offsetFields];
            readAt (in, soundStart, fields, (int) sizeof (fields));
            const auto offset = (int64) juce::ByteOrder::bigEndianInt (fields);

            if (soundBytes < offsetFields || offset > soundBytes - offsetFields)
                return juce::Result::fail ("its SSND chunk puts its samples " + juce::String (offset) + " bytes past its offset field, but holds only "
                                           + juce::String (juce::jmax ((int64) 0, soundBytes - offsetFields)));

            const auto regionStart = soundStart + offsetFields + offset;
            const auto claimedBytes = frames * bytesPerFrame;

            if (auto region = checkSampleRegion (chunkId ("SSND"), claimedBytes, soundBytes - offsetFields - offset, regionStart, fileBytes);
                region.failed())
                return region;

            layout.isAiff = true;
            layout.sampleStart = regionStart;
            layout.sampleBytes = claimedBytes;

            // The FORM size covers the header only: the framework stops after the SSND chunk's header.
            juce::MemoryOutputStream header (layout.header, false);
            header.write ("FORM", 4);
            header.writeIntBigEndian (4 + 8 + commonBytes + 8 + (int) offsetFields);
            header.write (start + 8, 4);
            header.write ("COMM", 4);
            header.writeIntBigEndian (commonBytes);
            header.write (common, (size_t) commonBytes);
            header.write ("SSND", 4);
            header.writeIntBigEndian ((int) (uint32) (offsetFields + claimedBytes));
            header.writeInt64 (0); // no offset, no block size
            return juce::Result::ok();
        }

        const auto missing = commonBytes != 0 ? "SSND" : "COMM";

        if (position >= end && end < fileBytes)
            return endedEarly ("its FORM size", claimedSize, missing);

        return juce::Result::fail ("it has no " + juce::String (missing) + " chunk");
    }
}

//==============================================================================
juce::Result AudioHeaderCheck::check (juce::InputStream& stream, Layout& layout)
{
    layout = {};
    const auto fileBytes = stream.getTotalLength();
    juce::uint8 start[4] {};
    readAt (stream, 0, start, (int) sizeof (start));
    const auto kind = (int) juce::ByteOrder::littleEndianInt (start);

    auto result = juce::Result::fail ("it is neither a WAV nor an AIFF file");

    if (fileBytes >= 12 && (kind == chunkId ("RIFF") || kind == chunkId ("RF64")))
        result = checkWav (stream, fileBytes, layout);
    else if (fileBytes >= 12 && kind == chunkId ("FORM"))
        result = checkAiff (stream, fileBytes, layout);

    if (result.failed())
        layout = {};

    return result;
}

} // namespace tambrixhost
