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

    juce::Result chunkPastTheEnd (int id, uint32 claimedBytes, int64 chunkStart, int64 fileBytes)
    {
        return juce::Result::fail ("its " + describeChunk (id) + " chunk claims " + juce::String (claimedBytes)
                                   + " bytes, but the file holds only " + juce::String (juce::jmax ((int64) 0, fileBytes - chunkStart))
                                   + " after its start");
    }

    juce::Result checkChannelField (int channelField)
    {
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

        if (! decoded)
            return juce::Result::fail ("its samples are " + juce::String (bits) + "-bit " + (isFloat ? "float" : "PCM")
                                       + "; the host reads 8, 16, 24 and 32-bit PCM and 32-bit float");

        return juce::Result::ok();
    }

    //==============================================================================
    // The sub-formats of WAVE_FORMAT_EXTENSIBLE the framework reads, as the GUIDs lie in the file.
    constexpr juce::uint8 pcmSubFormat[16]       = { 0x01, 0, 0, 0, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
    constexpr juce::uint8 floatSubFormat[16]     = { 0x03, 0, 0, 0, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
    constexpr juce::uint8 ambisonicSubFormat[16] = { 0x01, 0, 0, 0, 0x21, 0x07, 0xd3, 0x11, 0x86, 0x44, 0xc8, 0xc1, 0xca, 0x00, 0x00, 0x00 };

    /** A fmt chunk, read as the framework reads it: the fields at the start of the chunk whatever
        length it claims, the 16-bit fields widened with their sign.
    */
    juce::Result checkWavFormat (juce::InputStream& in, uint32 chunkBytes)
    {
        const auto format = (juce::uint16) in.readShort();
        const auto channelField = in.readShort();

        // Checked first: the framework widens 0x8000 and above to negative counts, and builds a
        // channel layout of that many.
        if (auto channels = checkChannelField ((juce::uint16) channelField); channels.failed())
            return channels;

        const auto numChannels = (unsigned int) channelField;
        const auto sampleRate = in.readInt();
        const auto bytesPerSecond = in.readInt();
        in.skipNextBytes (2);
        auto bits = (unsigned int) (int) in.readShort();

        // A rate the framework refuses anyway; above 64 bits it would divide by it.
        if (sampleRate <= 0)
            return juce::Result::fail ("its header claims a sample rate of " + juce::String ((uint32) sampleRate) + " Hz");

        int bytesPerFrame = 0;

        if (bits > 64)
        {
            // The framework's own reading of such a field: the frame size from the byte rate.
            bytesPerFrame = bytesPerSecond / sampleRate;

            if (numChannels != 0)
                bits = 8 * (unsigned int) bytesPerFrame / numChannels;
        }
        else
        {
            bytesPerFrame = (int) (numChannels * bits / 8);
        }

        auto isFloat = format == 3;
        auto decoded = format == 1 || format == 3;

        if (format == 0xfffe && chunkBytes >= 40)
        {
            in.skipNextBytes (8); // the extension's size, the valid bits and the channel mask
            juce::uint8 subFormat[16] {};
            in.read (subFormat, (int) sizeof (subFormat));

            isFloat = std::memcmp (subFormat, floatSubFormat, sizeof (subFormat)) == 0;
            decoded = isFloat || std::memcmp (subFormat, pcmSubFormat, sizeof (subFormat)) == 0
                   || std::memcmp (subFormat, ambisonicSubFormat, sizeof (subFormat)) == 0;
        }

        // Other formats (compressed ones) the framework refuses by itself.
        return decoded ? checkSampleLayout (bits, bytesPerFrame, isFloat) : juce::Result::ok();
    }

    /** The chunks the framework's WAV reader acts on; it stops at an empty chunk of any other kind. */
    bool isKnownWavChunk (int type)
    {
        for (const auto* name : { "fmt ", "data", "bext", "smpl", "inst", "INST", "cue ", "axml", "iXML", "LIST", "acid", "Trkn" })
            if (type == chunkId (name))
                return true;

        return false;
    }

    juce::Result checkWav (juce::InputStream& in, int64 fileBytes)
    {
        const auto isRf64 = in.readInt() == chunkId ("RF64");
        uint64 claimedSize = 0;
        uint64 end = 0;

        if (isRf64)
        {
            in.skipNextBytes (4); // the real size is in the ds64 chunk
        }
        else
        {
            claimedSize = (uint32) in.readInt();
            end = claimedSize + (uint64) in.getPosition();
        }

        const auto startOfRiff = in.getPosition();

        if (in.readInt() != chunkId ("WAVE"))
            return juce::Result::ok(); // not a WAV: the framework refuses it

        int64 rf64DataBytes = 0;

        if (isRf64)
        {
            // Without a ds64 chunk of at least 28 bytes the framework reads no chunk and refuses the file.
            if (in.readInt() != chunkId ("ds64"))
                return juce::Result::ok();

            const auto length = (uint32) in.readInt();

            if (length < 28)
                return juce::Result::ok();

            const auto chunkEnd = in.getPosition() + length + (length & 1);
            claimedSize = (uint64) in.readInt64();
            end = claimedSize + (uint64) startOfRiff;
            rf64DataBytes = in.readInt64();

            if (rf64DataBytes < 0)
                return juce::Result::fail ("its ds64 chunk claims " + juce::String ((uint64) rf64DataBytes) + " bytes of samples");

            in.setPosition (chunkEnd);
        }

        auto sawFormat = false;
        auto sawData = false;
        auto stoppedAtAnEmptyChunk = false;

        while ((uint64) in.getPosition() < end && ! in.isExhausted())
        {
            const auto type = in.readInt();
            const auto length = (uint32) in.readInt();
            const auto chunkStart = in.getPosition();
            auto chunkEnd = chunkStart + length + (length & 1);

            if (type == chunkId ("data"))
            {
                // Samples before the format would be read as none at all.
                if (! sawFormat)
                    return juce::Result::fail ("its data chunk comes before its fmt chunk");

                // How many samples it holds is checked against the file's size by the caller.
                sawData = true;

                if (isRf64 && rf64DataBytes > 0)
                {
                    const auto dataBytes = juce::jmin (rf64DataBytes, fileBytes);
                    chunkEnd = chunkStart + dataBytes + (dataBytes & 1);
                }
            }
            else if (chunkStart + (int64) length > fileBytes && (! sawData || isKnownWavChunk (type)))
            {
                // Before the samples it hides them; one the framework reads it would allocate or
                // walk in full. A last chunk without its pad byte is fine, and so is one of a kind
                // the framework skips, cut short after the samples.
                return chunkPastTheEnd (type, length, chunkStart, fileBytes);
            }
            else if (type == chunkId ("fmt "))
            {
                sawFormat = true;

                if (auto format = checkWavFormat (in, length); format.failed())
                    return format;
            }
            else if (length == 0 && ! isKnownWavChunk (type))
            {
                stoppedAtAnEmptyChunk = true;
                break;
            }

            in.setPosition (chunkEnd);
        }

        if (sawFormat && sawData)
            return juce::Result::ok();

        const auto missing = sawFormat ? "data" : "fmt";

        if (stoppedAtAnEmptyChunk)
            return juce::Result::fail ("an empty chunk of an unknown kind ends its list of chunks before its " + juce::String (missing) + " chunk");

        if (const auto stoppedAt = in.getPosition(); (uint64) stoppedAt >= end && stoppedAt < fileBytes)
            return juce::Result::fail (juce::String (isRf64 ? "the RF64 size in its ds64 chunk (" : "its RIFF size (") + juce::String (claimedSize)
                                       + " bytes) ends before its " + missing + " chunk");

        return juce::Result::fail ("it has no " + juce::String (missing) + " chunk");
    }

    //==============================================================================
    /** The chunks the framework's AIFF reader acts on; at any other it may stop. */
    bool isKnownAiffChunk (int type)
    {
        for (const auto* name : { "FVER", "COMM", "SSND", "MARK", "COMT", "INST", "basc", "cate" })
            if (type == chunkId (name))
                return true;

        return false;
    }

    /** A COMM chunk, read as the framework reads it. */
    juce::Result checkAiffCommon (juce::InputStream& in, uint32 chunkBytes)
    {
        const auto channelField = in.readShortBigEndian();

        if (auto channels = checkChannelField ((juce::uint16) channelField); channels.failed())
            return channels;

        const auto numChannels = (unsigned int) channelField;
        const auto frames = in.readIntBigEndian();
        const auto bits = (unsigned int) in.readShortBigEndian();
        const auto bytesPerFrame = (int) ((numChannels * bits) >> 3);

        // The rate is an 80-bit float; the framework reads the exponents of 1 Hz to 2^29 Hz only.
        juce::uint8 rate[10] {};
        in.read (rate, (int) sizeof (rate));

        if ((rate[0] & 0x80) != 0 || rate[0] <= 0x3f || rate[0] > 0x40 || (rate[0] == 0x40 && rate[1] > 0x1c))
            return juce::Result::fail ("its COMM chunk holds no sample rate the reader takes");

        auto isFloat = false;

        if (chunkBytes > 18)
        {
            const auto compression = in.readInt();

            if (compression == chunkId ("fl32") || compression == chunkId ("FL32"))
                isFloat = true;
            else if (compression != chunkId ("NONE") && compression != chunkId ("twos") && compression != chunkId ("sowt"))
                return juce::Result::fail ("its samples are compressed (" + describeChunk (compression)
                                           + "); the host reads uncompressed AIFF and AIFC");
        }

        if (frames < 0)
            return juce::Result::fail ("its COMM chunk claims " + juce::String ((uint32) frames) + " sample frames");

        return checkSampleLayout (bits, bytesPerFrame, isFloat);
    }

    juce::Result checkAiff (juce::InputStream& in, int64 fileBytes)
    {
        in.skipNextBytes (4); // FORM
        const auto claimedSize = in.readIntBigEndian();
        const auto end = in.getPosition() + claimedSize;
        const auto kind = in.readInt();

        if (kind != chunkId ("AIFF") && kind != chunkId ("AIFC"))
            return juce::Result::ok(); // not an AIFF: the framework refuses it

        auto sawVersion = false;
        auto sawCommon = false;
        auto sawSound = false;

        while (in.getPosition() < end)
        {
            const auto type = in.readInt();
            const auto length = (uint32) in.readIntBigEndian();
            const auto chunkStart = in.getPosition();
            const auto chunkEnd = chunkStart + length;

            // As for WAV; how many samples SSND holds is checked against the file's size by the caller.
            if (type != chunkId ("SSND") && chunkStart + (int64) length > fileBytes
                && (! (sawCommon && sawSound) || isKnownAiffChunk (type)))
                return chunkPastTheEnd (type, length, chunkStart, fileBytes);

            if (type == chunkId ("FVER"))
            {
                sawVersion = true;
                const auto version = in.readIntBigEndian();

                if (version != 0 && version != (int) 0xa2805140)
                    break;
            }
            else if (type == chunkId ("COMM"))
            {
                sawCommon = true;

                if (auto common = checkAiffCommon (in, length); common.failed())
                    return common;
            }
            else if (type == chunkId ("SSND"))
            {
                sawSound = true;
            }
            else if (! isKnownAiffChunk (type) && ((sawVersion && sawCommon && sawSound) || in.isExhausted()))
            {
                break;
            }

            in.setPosition (chunkEnd + (chunkEnd & 1));
        }

        if (sawCommon && sawSound)
            return juce::Result::ok();

        const auto missing = sawCommon ? "SSND" : "COMM";

        if (const auto stoppedAt = in.getPosition(); stoppedAt >= end && stoppedAt < fileBytes)
            return juce::Result::fail ("its FORM size (" + juce::String ((uint32) claimedSize) + " bytes) ends before its "
                                       + missing + " chunk");

        return juce::Result::fail ("it has no " + juce::String (missing) + " chunk");
    }
}

//==============================================================================
juce::Result AudioHeaderCheck::check (juce::InputStream& stream)
{
    const auto start = stream.getPosition();
    const auto fileBytes = stream.getTotalLength();
    const auto kind = stream.readInt();
    stream.setPosition (start);

    auto result = juce::Result::ok();

    if (kind == chunkId ("RIFF") || kind == chunkId ("RF64"))
        result = checkWav (stream, fileBytes);
    else if (kind == chunkId ("FORM"))
        result = checkAiff (stream, fileBytes);

    stream.setPosition (start);
    return result;
}

} // namespace tambrixhost
