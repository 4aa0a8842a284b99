/*
 * Checks the header of a WAV, RF64, AIFF or AIFC stream before any sample is read, and fills a
 * Layout with where the sample frames lie and how they are stored. check picks a walker from the
 * first four bytes; checkWav and checkAiff then walk the chunks from byte 12, reading each chunk
 * header with readChunkHeader and bodies with readAt, so that no claimed size leads a read past
 * the stream's real length. The format fields go through checkWavFormat or checkAiffCommon, both
 * ending in checkSampleLayout, and the sample region goes through checkSampleRegion against both
 * its chunk and the file. On any failure check resets the layout, so a caller gets either a full
 * layout or a default one.
 */
#include "hostkit/AudioHeaderCheck.h"

#include <cmath>
#include <cstring>

namespace tambrixhost
{

namespace
{
    using juce::int64;
    using juce::uint32;
    using juce::uint64;

    /** A chunk id as compared here: four bytes read as one little-endian int. */
    int chunkId (const char* name)
    {
        // Both this and the ids read from the file take bytes in file order, so the comparisons
        // hold on any host; AIFF ids are compared this way too, although AIFF lengths are
        // big-endian.
        return (int) juce::ByteOrder::littleEndianInt (name);
    }

    /** A chunk id for a message: whatever is not printable (a line break, an escape) shows as '?'. */
    juce::String describeChunk (int id)
    {
        juce::String name;

        for (int i = 0; i < 4; ++i)
        {
            // Byte i of the id is the i-th character in the file, because ids are read
            // little-endian; "fmt " gives 'f', 'm', 't', ' ', and trimEnd then drops the trailing
            // space.
            const auto character = (juce::juce_wchar) ((uint32) id >> (8 * i) & 0xff);
            name += (character >= 0x20 && character < 0x7f) ? juce::String::charToString (character) : juce::String ("?");
        }

        return name.trimEnd();
    }

    juce::Result chunkPastTheEnd (int id, uint64 claimedBytes, int64 chunkStart, int64 fileBytes)
    {
        // The bytes left are clamped at zero so the message never shows a negative count.
        return juce::Result::fail ("its " + describeChunk (id) + " chunk claims " + juce::String (claimedBytes)
                                   + " bytes, but the file holds only " + juce::String (juce::jmax ((int64) 0, fileBytes - chunkStart))
                                   + " after its start");
    }

    juce::Result secondChunk (int id)
    {
        return juce::Result::fail ("it has a second " + describeChunk (id) + " chunk");
    }

    /** Up to count bytes from position on (fewer at the end of the file), the rest zero. */
    void readAt (juce::InputStream& in, int64 position, juce::uint8* destination, int count)
    {
        // Zeroing first means a short read at the end of the file, or a failed seek, leaves zeros
        // rather than whatever the buffer held.
        std::memset (destination, 0, (size_t) count);

        if (in.setPosition (position))
            in.read (destination, count);
    }

    struct ChunkHeader
    {
        int id = 0;
        uint32 length = 0;
        // Counts every header read in one walk, because the walkers keep one ChunkHeader across
        // all loop passes; the ds64 header is counted separately and is not in the walk's total.
        int count = 0;
    };

    juce::Result tooManyChunks()
    {
        return juce::Result::fail ("it has more than " + juce::String (AudioHeaderCheck::maximumChunks) + " chunks");
    }

    /** The header of the next chunk, at position, when all of its eight bytes lie in the file. */
    bool readChunkHeader (juce::InputStream& in, int64 position, int64 fileBytes, bool bigEndian, ChunkHeader& chunk)
    {
        // Fewer than eight bytes left ends the walk: with fileBytes 100 and position 93 only 7
        // remain, so nothing is read and the count stays.
        if (fileBytes - position < 8)
            return false;

        // Counted before the id is looked at, so the walkers' limit check sees every header,
        // whatever its id.
        ++chunk.count;

        juce::uint8 bytes[8];
        readAt (in, position, bytes, (int) sizeof (bytes));
        // The id is always read little-endian to match chunkId; only the length follows the
        // format's byte order.
        chunk.id = (int) juce::ByteOrder::littleEndianInt (bytes);
        chunk.length = bigEndian ? juce::ByteOrder::bigEndianInt (bytes + 4) : juce::ByteOrder::littleEndianInt (bytes + 4);
        return true;
    }

    juce::Result checkChannelField (int channelField)
    {
        // The field comes from an unsigned 16-bit value, so the only value below 1 is 0.
        if (channelField < 1)
            return juce::Result::fail ("its header claims no channels");

        if (channelField <= AudioHeaderCheck::maximumChannels)
            return juce::Result::ok();

        return juce::Result::fail ("its header claims " + juce::String (channelField) + " channels; the host reads at most "
                                   + juce::String (AudioHeaderCheck::maximumChannels));
    }

    /** The depths the reader decodes. */
    juce::Result checkSampleLayout (const AudioHeaderCheck::Layout& layout)
    {
        const auto bits = layout.bitsPerSample;
        // Float is accepted only at 32 bits and PCM at 8, 16, 24 or 32: 64-bit float or 20-bit PCM
        // fails here.
        const auto decoded = layout.isFloat ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);

        if (! decoded)
            return juce::Result::fail ("its samples are " + juce::String (bits) + "-bit " + (layout.isFloat ? "float" : "PCM")
                                       + "; the host reads 8, 16, 24 and 32-bit PCM and 32-bit float");

        return juce::Result::ok();
    }

    /** A format chunk too short for the fields its format has. */
    juce::Result chunkTooShort (int id, uint32 chunkBytes, const juce::String& needed)
    {
        return juce::Result::fail ("its " + describeChunk (id) + " chunk holds " + juce::String (chunkBytes) + " bytes; " + needed);
    }

    /** The frames a sample chunk claims must lie inside it (after its offset) and inside the file. */
    juce::Result checkSampleRegion (int id, int64 claimedBytes, int64 regionBytes, int64 regionStart, int64 fileBytes)
    {
        // As called from checkWav the claimed bytes never exceed the region, so there the file
        // test below is what matters; checkAiff needs both.
        if (claimedBytes > regionBytes)
            return juce::Result::fail ("its header claims " + juce::String (claimedBytes) + " bytes of samples, but its "
                                       + describeChunk (id) + " chunk holds only " + juce::String (regionBytes));

        // Example: 1000 claimed bytes starting at 44 in a 600-byte file fail here, reporting 556
        // bytes.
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
    // The sub-formats of WAVE_FORMAT_EXTENSIBLE the host reads, as the GUIDs lie in the file.
    constexpr juce::uint8 pcmSubFormat[16]       = { 0x01, 0, 0, 0, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
    constexpr juce::uint8 floatSubFormat[16]     = { 0x03, 0, 0, 0, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
    constexpr juce::uint8 ambisonicSubFormat[16] = { 0x01, 0, 0, 0, 0x21, 0x07, 0xd3, 0x11, 0x86, 0x44, 0xc8, 0xc1, 0xca, 0x00, 0x00, 0x00 };

    /** The bytes of a fmt chunk's fields: 16, or 40 for WAVE_FORMAT_EXTENSIBLE. */
    constexpr int plainFormatBytes = 16;
    // Also sizes the zero-filled buffer checkWav reads a fmt body into, so fields past a short
    // chunk read as zero.
    constexpr int extensibleFormatBytes = 40;

    /** A fmt chunk, whose fields must all lie inside it. */
    juce::Result checkWavFormat (const juce::uint8* fields, uint32 chunkBytes, AudioHeaderCheck::Layout& layout)
    {
        // The chunk's claimed length is tested, not the bytes read, so no field is taken from zero
        // fill or from the next chunk.
        if (chunkBytes < (uint32) plainFormatBytes)
            return chunkTooShort (chunkId ("fmt "), chunkBytes, "its fields take 16");

        const auto format = juce::ByteOrder::littleEndianShort (fields);
        const auto channelField = (int) juce::ByteOrder::littleEndianShort (fields + 2);

        if (auto channels = checkChannelField (channelField); channels.failed())
            return channels;

        // These are set before the format is known to be readable; check clears the layout if
        // anything later fails.
        layout.numChannels = channelField;
        layout.sampleRate = (double) juce::ByteOrder::littleEndianInt (fields + 4);
        layout.bitsPerSample = (int) juce::ByteOrder::littleEndianShort (fields + 14);

        // Format 1 is integer PCM and 3 is IEEE float in the WAVE format; 0xfffe is
        // WAVE_FORMAT_EXTENSIBLE, handled below.
        auto isFloat = format == 3;
        auto decoded = format == 1 || format == 3;

        if (format == 0xfffe)
        {
            if (chunkBytes < (uint32) extensibleFormatBytes)
                return chunkTooShort (chunkId ("fmt "), chunkBytes, "an extensible format's fields take 40");

            // After the 16 plain bytes come cbSize, valid bits and the 4-byte channel mask, so the
            // sub-format GUID starts at 24 and ends at 40.
            const auto* subFormat = fields + 24;
            // For the extensible format the sub-format alone decides float and decodability; the
            // two flags set above are replaced.
            isFloat = std::memcmp (subFormat, floatSubFormat, sizeof (floatSubFormat)) == 0;
            decoded = isFloat || std::memcmp (subFormat, pcmSubFormat, sizeof (pcmSubFormat)) == 0
                   || std::memcmp (subFormat, ambisonicSubFormat, sizeof (ambisonicSubFormat)) == 0;
        }

        if (! decoded)
            return juce::Result::fail ("its samples are in format 0x" + juce::String::toHexString ((int) format).paddedLeft ('0', 4)
                                       + "; the host reads PCM and float samples");

        layout.isFloat = isFloat;
        return checkSampleLayout (layout);
    }

    juce::Result checkWav (juce::InputStream& in, int64 fileBytes, AudioHeaderCheck::Layout& layout)
    {
        juce::uint8 start[12];
        readAt (in, 0, start, (int) sizeof (start));
        // check has already seen RIFF or RF64 here, so anything but RF64 is plain RIFF.
        const auto isRf64 = (int) juce::ByteOrder::littleEndianInt (start) == chunkId ("RF64");

        if ((int) juce::ByteOrder::littleEndianInt (start + 8) != chunkId ("WAVE"))
            return juce::Result::fail ("it is a RIFF file but not a WAV file");

        // Sizes count from the end of the RIFF header's size field; the walk stops at the end of
        // the file whatever they claim.
        constexpr int64 riffStart = 8;
        // For RF64 this 32-bit size is replaced by the 64-bit size in the ds64 chunk.
        uint64 claimedSize = juce::ByteOrder::littleEndianInt (start + 4);
        int64 position = 12;
        int64 rf64DataBytes = 0;

        if (isRf64)
        {
            ChunkHeader sizes;
            juce::uint8 fields[16];

            // The ds64 chunk must come first, at 12, with at least 28 bytes: the RIFF size, data
            // size and sample count of 8 bytes each and a 4-byte table length; only the first 16
            // are used.
            if (! readChunkHeader (in, position, fileBytes, false, sizes) || sizes.id != chunkId ("ds64") || sizes.length < 28)
                return juce::Result::fail ("it is an RF64 file without its ds64 chunk");

            readAt (in, position + 8, fields, (int) sizeof (fields));
            claimedSize = juce::ByteOrder::littleEndianInt64 (fields);
            rf64DataBytes = (int64) juce::ByteOrder::littleEndianInt64 (fields + 8);

            // A 64-bit size above the largest int64 turns negative in the cast and is rejected;
            // the message prints it unsigned.
            if (rf64DataBytes < 0)
                return juce::Result::fail ("its ds64 chunk claims " + juce::String ((uint64) rf64DataBytes) + " bytes of samples");

            // Chunk bodies are padded to an even length, so an odd length skips one byte more.
            position += 8 + (int64) sizes.length + (sizes.length & 1);
        }

        // Comparing in uint64 keeps riffStart plus a huge claim from overflowing; fileBytes is at
        // least 12 here. With a 1000-byte file a claim of 2000 gives end 1000 and a claim of 500
        // gives 508.
        const auto end = claimedSize > (uint64) (fileBytes - riffStart) ? fileBytes : riffStart + (int64) claimedSize;

        auto sawFormat = false;
        auto sawData = false;

        for (ChunkHeader chunk; position < end && readChunkHeader (in, position, fileBytes, false, chunk);)
        {
            // A file of many tiny chunks is stopped here rather than walked to its end.
            if (chunk.count > AudioHeaderCheck::maximumChunks)
                return tooManyChunks();

            const auto bodyStart = position + 8;
            const auto bytesAfterStart = fileBytes - bodyStart;
            // A copy, since for RF64 the data chunk's skip length is replaced below by the ds64
            // size.
            auto chunkBytes = (int64) chunk.length;

            if (chunk.id == chunkId ("fmt "))
            {
                if (sawFormat)
                    return secondChunk (chunk.id);

                // Samples before the format would be read as none at all.
                if (sawData)
                    return juce::Result::fail ("its data chunk comes before its fmt chunk");

                // The fmt chunk must lie wholly in the file, unlike a data chunk, which may be cut
                // short once both are seen.
                if (chunkBytes > bytesAfterStart)
                    return chunkPastTheEnd (chunk.id, chunk.length, bodyStart, fileBytes);

                juce::uint8 format[extensibleFormatBytes] {};
                readAt (in, bodyStart, format, (int) juce::jmin (chunkBytes, (int64) sizeof (format)));

                // The chunk's own length is passed so that checkWavFormat can reject a chunk too
                // short for its fields.
                if (auto checked = checkWavFormat (format, chunk.length, layout); checked.failed())
                    return checked;

                sawFormat = true;
            }
            else if (chunk.id == chunkId ("data"))
            {
                if (sawData)
                    return secondChunk (chunk.id);

                if (! sawFormat)
                    return juce::Result::fail ("its data chunk comes before its fmt chunk");

                // An RF64 file's sizes are in its ds64 chunk; a size of 0 there is no samples.
                const auto claimedBytes = isRf64 ? rf64DataBytes : chunkBytes;
                const auto bytesPerFrame = layout.getBytesPerFrame();
                // Partial frames are dropped: 1001 bytes at 4 bytes per frame give 250 frames and
                // 1000 bytes.
                const auto frames = claimedBytes / bytesPerFrame;

                if (auto region = checkSampleRegion (chunk.id, frames * bytesPerFrame, claimedBytes, bodyStart, fileBytes); region.failed())
                    return region;

                sawData = true;
                // The samples start right after the data header; no offset field is used in WAV.
                layout.sampleStart = bodyStart;
                layout.numFrames = frames;

                if (isRf64 && rf64DataBytes > 0)
                    chunkBytes = rf64DataBytes;
            }

            // A data chunk may end here only by the bytes of a partial frame, since its whole
            // frames were checked against the file above.
            if (chunkBytes > bytesAfterStart)
            {
                // A chunk running past the end of the file hides whatever should follow it.
                if (! sawFormat || ! sawData)
                    return chunkPastTheEnd (chunk.id, (uint64) chunkBytes, bodyStart, fileBytes);

                // Both chunks are known, so the layout stands and nothing after this chunk is
                // looked for.
                break;
            }

            // Example: a 15-byte chunk whose body starts at 20 puts the next header at 36.
            position = bodyStart + chunkBytes + (chunkBytes & 1);
        }

        if (sawFormat && sawData)
            return juce::Result::ok();

        const auto missing = sawFormat ? "data" : "fmt";

        // Only when the walk stopped at the claimed end and that end lies before the file's end is
        // the size blamed: a 1000-byte file claiming 100 bytes ends at 108.
        if (position >= end && end < fileBytes)
            return endedEarly (isRf64 ? "the RF64 size in its ds64 chunk" : "its RIFF size", claimedSize, missing);

        return juce::Result::fail ("it has no " + juce::String (missing) + " chunk");
    }

    //==============================================================================
    /** The bytes of a COMM chunk's fields: 18, and 22 with a compression type (AIFC). */
    constexpr int plainCommonBytes = 18;
    // The four extra bytes are the compression type id.
    constexpr int compressedCommonBytes = 22;

    /** An AIFF rate, an 80-bit extended float, read whole: a double would round 44100 + 2^-40 to
        44100. False for an infinite rate or one that is not a number.
    */
    bool readExtendedRate (const juce::uint8* bytes, AudioHeaderCheck::Layout& layout)
    {
        const auto signAndExponent = juce::ByteOrder::bigEndianShort (bytes);
        const auto exponent = (int) (signAndExponent & 0x7fff);
        const auto mantissa = juce::ByteOrder::bigEndianInt64 (bytes + 2);

        // An all-ones exponent is infinity or not a number in the 80-bit format.
        if (exponent == 0x7fff)
            return false;

        // The value is the mantissa (its integer bit included) times 2^shift.
        const auto shift = juce::jmax (exponent, 1) - 16383 - 63;
        const auto magnitude = std::ldexp ((double) mantissa, shift);
        layout.sampleRate = (signAndExponent & 0x8000) != 0 ? -magnitude : magnitude;
        // The rate is whole when the -shift lowest mantissa bits are zero; at a shift of -64 or
        // below any nonzero mantissa gives a value under 1, so not whole. For 44100 the 48 low
        // bits are zero.
        layout.isSampleRateWhole = mantissa == 0 || shift >= 0
                                || (shift > -64 && (mantissa & (((uint64) 1 << -shift) - 1)) == 0);
        // ldexp overflows to infinity for the largest exponents, which fails here.
        return std::isfinite (layout.sampleRate);
    }

    /** A COMM chunk, whose fields must all lie inside it; gives its frames. */
    juce::Result checkAiffCommon (const juce::uint8* fields, uint32 chunkBytes, int64& frames, AudioHeaderCheck::Layout& layout)
    {
        if (chunkBytes < (uint32) plainCommonBytes)
            return chunkTooShort (chunkId ("COMM"), chunkBytes, "its fields take 18");

        // Lengths 19 to 21 are rejected; 18 and anything from 22 on pass.
        if (chunkBytes > (uint32) plainCommonBytes && chunkBytes < (uint32) compressedCommonBytes)
            return chunkTooShort (chunkId ("COMM"), chunkBytes, "its fields take 18, or 22 with a compression type");

        const auto channelField = (int) juce::ByteOrder::bigEndianShort (fields);

        if (auto channels = checkChannelField (channelField); channels.failed())
            return channels;

        layout.numChannels = channelField;
        layout.bitsPerSample = (int) juce::ByteOrder::bigEndianShort (fields + 6);
        // AIFF samples are big-endian and its 8-bit samples signed; the compression type below may
        // switch to little-endian.
        layout.isLittleEndian = false;
        layout.isEightBitSigned = true;
        // The frame count is unsigned 32-bit, so in int64 it is never negative.
        frames = (int64) juce::ByteOrder::bigEndianInt (fields + 2);

        if (! readExtendedRate (fields + 8, layout))
            return juce::Result::fail ("its COMM chunk holds no sample rate");

        if (chunkBytes >= (uint32) compressedCommonBytes)
        {
            // Read little-endian, like every id, to compare with chunkId.
            const auto compression = (int) juce::ByteOrder::littleEndianInt (fields + plainCommonBytes);

            // NONE and twos keep big-endian PCM; any other type fails.
            if (compression == chunkId ("fl32") || compression == chunkId ("FL32"))
                layout.isFloat = true;
            else if (compression == chunkId ("sowt"))
                layout.isLittleEndian = true;
            else if (compression != chunkId ("NONE") && compression != chunkId ("twos"))
                return juce::Result::fail ("its samples are compressed (" + describeChunk (compression)
                                           + "); the host reads uncompressed AIFF and AIFC");
        }

        return checkSampleLayout (layout);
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
        // The walk ends at the claimed FORM end or the file's end, whichever comes first, as in
        // checkWav.
        const auto end = claimedSize > (uint64) (fileBytes - formStart) ? fileBytes : formStart + (int64) claimedSize;

        auto sawCommon = false;
        int64 frames = 0;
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
                if (sawCommon)
                    return secondChunk (chunk.id);

                // The COMM chunk must lie wholly in the file for its fields to be read.
                if (chunkBytes > fileBytes - bodyStart)
                    return chunkPastTheEnd (chunk.id, chunk.length, bodyStart, fileBytes);

                juce::uint8 common[compressedCommonBytes] {};
                readAt (in, bodyStart, common, (int) juce::jmin (chunkBytes, (int64) sizeof (common)));

                if (auto checked = checkAiffCommon (common, chunk.length, frames, layout); checked.failed())
                    return checked;

                sawCommon = true;
            }
            else if (chunk.id == chunkId ("SSND"))
            {
                if (soundStart >= 0)
                    return secondChunk (chunk.id);

                // Its length is bounded with the frames, once the COMM chunk is known.
                soundStart = bodyStart;
                soundBytes = chunkBytes;
            }

            // An SSND chunk running past the end only ends the walk, since its region is checked
            // against the file after it; another chunk past the end fails unless both chunks are
            // already seen.
            if (chunkBytes > fileBytes - bodyStart)
            {
                if (! sawCommon || soundStart < 0)
                {
                    if (chunk.id != chunkId ("SSND"))
                        return chunkPastTheEnd (chunk.id, chunk.length, bodyStart, fileBytes);
                }

                break;
            }

            // Each chunk starts at an even position in the file.
            const auto chunkEnd = bodyStart + chunkBytes;
            // Example: a chunk body from 20 of 15 bytes ends at 35, so the next header is at 36.
            position = chunkEnd + (chunkEnd & 1);
        }

        if (sawCommon && soundStart >= 0)
        {
            // The offset to the first frame is unsigned: one past the chunk's end is no sample region.
            constexpr int64 offsetFields = 8;
            juce::uint8 fields[offsetFields];
            readAt (in, soundStart, fields, (int) sizeof (fields));
            // The offset field is the first of two 4-byte fields before the samples; the second is
            // not used.
            const auto offset = (int64) juce::ByteOrder::bigEndianInt (fields);

            // With 108 chunk bytes, 100 follow the fields: an offset of 100 leaves an empty
            // region, 101 fails.
            if (soundBytes < offsetFields || offset > soundBytes - offsetFields)
                return juce::Result::fail ("its SSND chunk puts its samples " + juce::String (offset) + " bytes past its offset field, but holds only "
                                           + juce::String (juce::jmax ((int64) 0, soundBytes - offsetFields)));

            const auto regionStart = soundStart + offsetFields + offset;
            // Unlike WAV, the frames come from COMM, so the region must be tested against both the
            // SSND chunk and the file.
            const auto claimedBytes = frames * layout.getBytesPerFrame();

            if (auto region = checkSampleRegion (chunkId ("SSND"), claimedBytes, soundBytes - offsetFields - offset, regionStart, fileBytes);
                region.failed())
                return region;

            layout.sampleStart = regionStart;
            layout.numFrames = frames;
            return juce::Result::ok();
        }

        const auto missing = sawCommon ? "SSND" : "COMM";

        // As in checkWav, the size is blamed only when the walk reached a claimed end that lies
        // before the file's end.
        if (position >= end && end < fileBytes)
            return endedEarly ("its FORM size", claimedSize, missing);

        return juce::Result::fail ("it has no " + juce::String (missing) + " chunk");
    }
}

//==============================================================================
juce::Result AudioHeaderCheck::check (juce::InputStream& stream, Layout& layout)
{
    // Cleared first so any field a walker does not set keeps its default.
    layout = {};
    const auto fileBytes = stream.getTotalLength();
    juce::uint8 start[4] {};
    // A stream shorter than four bytes leaves zeros, which match no kind.
    readAt (stream, 0, start, (int) sizeof (start));
    const auto kind = (int) juce::ByteOrder::littleEndianInt (start);

    auto result = juce::Result::fail ("it is neither a WAV nor an AIFF file");

    // Fewer than 12 bytes cannot hold the id, size and form type, so such a stream fails as
    // neither format.
    if (fileBytes >= 12 && (kind == chunkId ("RIFF") || kind == chunkId ("RF64")))
        result = checkWav (stream, fileBytes, layout);
    else if (fileBytes >= 12 && kind == chunkId ("FORM"))
        result = checkAiff (stream, fileBytes, layout);

    // A walker may have filled some fields before failing; these are cleared so no partial layout
    // is returned.
    if (result.failed())
        layout = {};

    return result;
}

} // namespace tambrixhost
