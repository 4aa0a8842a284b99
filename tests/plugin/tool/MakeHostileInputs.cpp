// Writes the hostile inputs the tool tests feed tambrix-host into one folder, at test time, so
// that no large or odd file sits in the repository:
//   pipe.qorx, pipe.wav          named pipes (opening one for reading waits for a writer)
//   zero.qorx, zero.wav          links to /dev/zero (reading never ends)
//   nested.qorx                  a preset of 65,000 nested elements (455 KB, under the 1 MiB cap)
//   lying-length.wav             384 KB whose data chunk claims 0xFFFFFFF0 bytes
//   rate-1000.wav, rate-1000000.wav   valid files at rates the tool does not run at
//   channels-32767.wav, channels-32768.wav, channels-65535.wav, channels-32768.aiff
//                                channel fields no real file has (the framework reads 0x8000 and
//                                above as negative counts, and 32767 as a frame wider than its buffer)
//   fmt-claims-too-much.wav, list-claims-too-much.wav   a chunk before the samples claiming 0xFFFFFFF0 bytes
//   riff-size-10.wav, no-data-chunk.wav   no data chunk within the RIFF size, or none at all
//   pcm-12-bit.wav, pcm-12-bit.aiff   a bit depth the framework has no decoder for
//   list-cut-short.wav           a LIST chunk after the samples claiming more than the file holds
//   rate-minus-1.wav, frames-2147483648.aiff, zero-bit-samples-first.aiff
//                                headers that make the framework divide by zero or allocate a negative size
//   channels-64.wav              the widest file the tool reads (valid, folded with --channels)
//   unreadable.qorx, unreadable.wav   valid files nobody may read (mode 000)
//   riff-size-edge.wav           8-bit mono, 536,870,905 samples (a sparse file): rendered in
//                                stereo, its float WAV would be a few bytes too large for a RIFF header
//   out/                         a folder anyone may write, for calls made as an ordinary user
// Usage: tambrix_hostile_inputs FOLDER

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    namespace fs = std::filesystem;

    void appendLittleEndian (std::string& bytes, std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.push_back ((char) ((value >> (8 * i)) & 0xff));
    }

    /** A 16-bit PCM WAV header; dataBytes is what the data chunk claims, not what follows. */
    std::string wavHeader (std::uint32_t sampleRate, std::uint16_t channels, std::uint32_t dataBytes, std::uint32_t riffBytes,
                           std::uint16_t bitsPerSample = 16)
    {
        const std::uint32_t bytesPerSample = bitsPerSample / 8u;
        std::string header = "RIFF";
        appendLittleEndian (header, riffBytes, 4);
        header += "WAVEfmt ";
        appendLittleEndian (header, 16, 4);
        appendLittleEndian (header, 1, 2); // PCM
        appendLittleEndian (header, channels, 2);
        appendLittleEndian (header, sampleRate, 4);
        appendLittleEndian (header, sampleRate * (std::uint32_t) channels * bytesPerSample, 4);
        appendLittleEndian (header, (std::uint32_t) channels * bytesPerSample, 2);
        appendLittleEndian (header, bitsPerSample, 2);
        header += "data";
        appendLittleEndian (header, dataBytes, 4);
        return header;
    }

    std::string chunk (const char* id, const std::string& body, std::uint32_t claimedBytes, bool bigEndian = false)
    {
        std::string bytes (id, 4);

        for (int i = 0; i < 4; ++i)
            bytes.push_back ((char) ((claimedBytes >> (8 * (bigEndian ? 3 - i : i))) & 0xff));

        bytes += body;

        if (body.size() % 2 != 0)
            bytes.push_back ('\0');

        return bytes;
    }

    std::string chunk (const char* id, const std::string& body)
    {
        return chunk (id, body, (std::uint32_t) body.size());
    }

    /** A PCM fmt chunk with whatever channel field and bit depth it is given. */
    std::string formatChunk (std::uint16_t channels, std::uint16_t bits, std::uint32_t claimedBytes = 16)
    {
        const std::uint32_t sampleRate = 48000;
        const auto blockAlign = (std::uint32_t) channels * ((bits + 7u) / 8u);
        std::string body;
        appendLittleEndian (body, 1, 2); // PCM
        appendLittleEndian (body, channels, 2);
        appendLittleEndian (body, sampleRate, 4);
        appendLittleEndian (body, sampleRate * blockAlign, 4);
        appendLittleEndian (body, blockAlign, 2);
        appendLittleEndian (body, bits, 2);
        return chunk ("fmt ", body, claimedBytes);
    }

    /** A ramp, so that samples read as silence show. */
    std::string samples (std::size_t bytes)
    {
        std::string data (bytes, '\0');

        for (std::size_t i = 0; i < bytes; ++i)
            data[i] = (char) (i * 7 + 3);

        return data;
    }

    /** A RIFF file of the given chunks; the RIFF size is right unless given. */
    std::string riffFile (const std::string& chunks, std::uint32_t riffBytes = 0)
    {
        std::string bytes = "RIFF";
        appendLittleEndian (bytes, riffBytes != 0 ? riffBytes : (std::uint32_t) (4 + chunks.size()), 4);
        return bytes + "WAVE" + chunks;
    }

    /** An AIFF file with the given channel field, bit depth and frame count, its samples after
        the format (or before it, as AIFF allows).
    */
    std::string aiffFile (std::uint16_t channels, std::uint16_t bits, std::uint32_t frames, bool samplesFirst = false)
    {
        auto bigEndian = [] (std::string& bytes, std::uint32_t value, int count)
        {
            for (int i = count - 1; i >= 0; --i)
                bytes.push_back ((char) ((value >> (8 * i)) & 0xff));
        };

        std::string common;
        bigEndian (common, channels, 2);
        bigEndian (common, frames, 4);
        bigEndian (common, bits, 2);
        common += std::string ("\x40\x0e\xbb\x80\0\0\0\0\0\0", 10); // 48000 as an 80-bit float

        std::string sound;
        bigEndian (sound, 0, 4); // offset
        bigEndian (sound, 0, 4); // block size
        sound += samples (9600);

        const auto commonChunk = chunk ("COMM", common, (std::uint32_t) common.size(), true);
        const auto soundChunk = chunk ("SSND", sound, (std::uint32_t) sound.size(), true);
        const auto chunks = samplesFirst ? soundChunk + commonChunk : commonChunk + soundChunk;
        std::string bytes = "FORM";
        bigEndian (bytes, (std::uint32_t) (4 + chunks.size()), 4);
        return bytes + "AIFF" + chunks;
    }

    std::string validWav (std::uint32_t sampleRate)
    {
        const std::uint32_t dataBytes = 4800 * 2;
        return wavHeader (sampleRate, 1, dataBytes, 36 + dataBytes) + std::string (dataBytes, '\0');
    }

    bool write (const fs::path& file, const std::string& bytes)
    {
        std::ofstream stream (file, std::ios::binary | std::ios::trunc);
        stream.write (bytes.data(), (std::streamsize) bytes.size());
        return stream.good();
    }

    const std::string validPreset = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<TAMBRIXParamsV1>\n"
                                    "  <PARAM id=\"inputGain\" value=\"2.5\"/>\n</TAMBRIXParamsV1>\n";
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: tambrix_hostile_inputs FOLDER\n");
        return 2;
    }

    const fs::path folder (argv[1]);
    std::error_code error;
    fs::remove_all (folder, error);
    fs::create_directories (folder / "out");
    fs::permissions (folder / "out", fs::perms::all, error);

    bool ok = ! error;

    for (const auto* name : { "pipe.qorx", "pipe.wav" })
        ok = ok && mkfifo ((folder / name).c_str(), 0644) == 0;

    for (const auto* name : { "zero.qorx", "zero.wav" })
        ok = ok && symlink ("/dev/zero", (folder / name).c_str()) == 0;

    std::string nested = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAMBRIXParamsV1>";

    for (int i = 0; i < 65000; ++i)
        nested += "<a>";

    for (int i = 0; i < 65000; ++i)
        nested += "</a>";

    nested += "</TAMBRIXParamsV1>\n";
    ok = ok && write (folder / "nested.qorx", nested);

    const std::uint32_t realDataBytes = 384 * 1024 - 44;
    ok = ok && write (folder / "lying-length.wav", wavHeader (48000, 2, 0xFFFFFFF0u, 36 + realDataBytes) + std::string (realDataBytes, '\0'));

    ok = ok && write (folder / "rate-1000.wav", validWav (1000));
    ok = ok && write (folder / "rate-1000000.wav", validWav (1000000));

    // A frame of 32767 16-bit channels is 65534 bytes: two frames of samples.
    ok = ok && write (folder / "channels-32767.wav", riffFile (formatChunk (32767, 16) + chunk ("data", samples (2 * 65534))));

    for (const auto channels : { 32768, 65535 })
        ok = ok && write (folder / ("channels-" + std::to_string (channels) + ".wav"),
                          riffFile (formatChunk ((std::uint16_t) channels, 16) + chunk ("data", samples (9600))));

    ok = ok && write (folder / "channels-32768.aiff", aiffFile (32768, 16, 4800));

    // 16-bit mono, the fmt chunk or a LIST chunk before the samples claiming 0xFFFFFFF0 bytes.
    const auto data = chunk ("data", samples (9600));
    const auto format = formatChunk (1, 16);
    ok = ok && write (folder / "fmt-claims-too-much.wav", riffFile (formatChunk (1, 16, 0xFFFFFFF0u) + data));
    ok = ok && write (folder / "list-claims-too-much.wav", riffFile (format + chunk ("LIST", "INFOISFT", 0xFFFFFFF0u) + data));
    ok = ok && write (folder / "riff-size-10.wav", riffFile (format + data, 10));
    ok = ok && write (folder / "no-data-chunk.wav", riffFile (format + chunk ("junk", samples (9600))));
    // In stereo the framework's frame of 12-bit samples is 3 bytes, so the samples' size is believable.
    ok = ok && write (folder / "pcm-12-bit.wav", riffFile (formatChunk (2, 12) + data));
    ok = ok && write (folder / "pcm-12-bit.aiff", aiffFile (1, 12, 4800));
    // A LIST of cue labels cut short after the samples: the framework's walk through it never ends.
    ok = ok && write (folder / "list-cut-short.wav", riffFile (format + data + chunk ("LIST", "adtl", 12)));

    // A rate of -1 with a bit depth field the framework reads as a frame size in bytes per second
    // divided by the rate: INT_MIN / -1 stops the process.
    std::string dividingFormat;
    appendLittleEndian (dividingFormat, 1, 2);
    appendLittleEndian (dividingFormat, 2, 2);
    appendLittleEndian (dividingFormat, 0xFFFFFFFFu, 4);
    appendLittleEndian (dividingFormat, 0x80000000u, 4);
    appendLittleEndian (dividingFormat, 4, 2);
    appendLittleEndian (dividingFormat, 0xFFFF, 2);
    ok = ok && write (folder / "rate-minus-1.wav", riffFile (chunk ("fmt ", dividingFormat) + data));

    // A frame count read as negative, and 0-bit samples before their format (a division by zero).
    ok = ok && write (folder / "frames-2147483648.aiff", aiffFile (2, 16, 0x80000000u));
    ok = ok && write (folder / "zero-bit-samples-first.aiff", aiffFile (2, 0, 4800, true));

    ok = ok && write (folder / "channels-64.wav", riffFile (formatChunk (64, 16) + chunk ("data", samples (4800 * 64 * 2))));

    // The samples are a hole in the file: it takes no room on the disk.
    const std::uint32_t edgeSamples = 536870905;
    ok = ok && write (folder / "riff-size-edge.wav", wavHeader (48000, 1, edgeSamples, 36 + edgeSamples, 8));
    fs::resize_file (folder / "riff-size-edge.wav", 44 + (std::uintmax_t) edgeSamples, error);
    ok = ok && ! error;

    ok = ok && write (folder / "unreadable.qorx", validPreset) && chmod ((folder / "unreadable.qorx").c_str(), 0) == 0;
    ok = ok && write (folder / "unreadable.wav", validWav (48000)) && chmod ((folder / "unreadable.wav").c_str(), 0) == 0;

    if (! ok)
    {
        std::fprintf (stderr, "could not make the hostile inputs in %s\n", folder.c_str());
        return 1;
    }

    return 0;
}
