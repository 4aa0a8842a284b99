// Writes the hostile inputs the tool tests feed tambrix-host into one folder, at test time, so
// that no large or odd file sits in the repository:
//   pipe.qorx, pipe.wav          named pipes (opening one for reading waits for a writer)
//   zero.qorx, zero.wav          links to /dev/zero (reading never ends)
//   nested.qorx                  a preset of 65,000 nested elements (455 KB, under the 1 MiB cap)
//   lying-length.wav             384 KB whose data chunk claims 0xFFFFFFF0 bytes
//   rate-1000.wav, rate-1000000.wav   valid files at rates the tool does not run at
//   rate-0.wav, rate-0.aiff, rate-44100.5.aiff, rate-22050.75.aiff, rate-8000.5.aiff, rate-384000.5.aiff
//                                valid but for a rate of 0 Hz, or one that is not a whole number
//   fmt-14-bytes.wav, comm-19-bytes.aiff   a format chunk too short for its fields
//   channels-32767.wav, channels-32768.wav, channels-65535.wav, channels-32768.aiff
//                                channel fields no real file has (the framework reads 0x8000 and
//                                above as negative counts, and 32767 as a frame wider than its buffer)
//   fmt-claims-too-much.wav, list-claims-too-much.wav   a chunk before the samples claiming 0xFFFFFFF0 bytes
//   riff-size-10.wav, no-data-chunk.wav   no data chunk within the RIFF size, or none at all
//   pcm-12-bit.wav, pcm-12-bit.aiff   a bit depth the framework has no decoder for
//   clean.wav, clean.aiff        16-bit stereo, 4800 frames: what each file below with metadata
//                                around the same samples must render as
//   ixml-nested.wav, axml-nested.wav   100,000 nested elements of XML metadata
//   ixml-pi.wav, axml-pi.wav     XML metadata with a processing instruction inside its root
//   adtl-labels.wav              2 MB of empty cue labels in a LIST chunk
//   ixml-hole.wav                a 2 GiB iXML chunk that is a hole in a sparse file
//   mark-counts.aiff, comt-counts.aiff   100 two-byte MARK or COMT chunks counting 65,535 entries
//   list-odd-at-end.wav          an odd-sized LIST chunk at the end without its pad byte
//   list-cut-short.wav           a LIST chunk after the samples claiming more than the file holds
//   quad.wav                     four channels, the first two clean.wav's left and right
//   second-fmt.wav, second-data.wav   a second fmt chunk after the samples, a second data chunk
//   ssnd-offset-past-end.aiff, ssnd-offset-minus-40.aiff   an SSND offset past its chunk's end
//   cut-short-after-junk.wav     60,000 bytes of samples claimed after a 64 KB JUNK chunk, 4,800 there
//   bext-lie.wav, appl-lie.aiff, rf64-junk-lie.wav   a 1 MB chunk before samples claiming 900,000
//                                bytes more than follow them
//   comm-after-ssnd.aiff         a COMM chunk after the samples claiming twice their frames, which
//                                the chunks after them would fill
//   rf64-huge-data.wav           a ds64 chunk claiming 2^63 - 16 bytes of samples
//   rate-minus-1.wav, frames-2147483648.aiff, zero-bit-samples-first.aiff
//                                a 65535-bit depth at a rate of 0xFFFFFFFF, 2^31 frames claimed with
//                                only a few samples there, 0-bit samples before their format
//   channels-64.wav              the widest file the tool reads (valid, folded with --channels)
//   unreadable.qorx, unreadable.wav   valid files nobody may read (mode 000)
//   riff-size-edge.wav           8-bit mono, 536,870,905 sampleBytes (a sparse file): rendered in
//                                stereo, its float WAV would be a few bytes too large for a RIFF header
//   out/                         a folder anyone may write, for calls made as an ordinary user
// Usage: tambrix_hostile_inputs FOLDER

#include "support/AudioFileBytes.h"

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
    using namespace audiofilebytes;

    /** 16-bit PCM at 48 kHz with these channels and bits, the fmt chunk claiming claimedBytes. */
    std::string formatChunk (std::uint16_t channels, std::uint16_t bits, std::uint32_t claimedBytes = 16)
    {
        return fmtChunk (WavFormat().withChannels (channels).withBits (bits).withClaimedBytes (claimedBytes));
    }

    /** A 16-bit PCM WAV header; dataBytes is what the data chunk claims, not what follows. */
    std::string wavHeader (std::uint32_t sampleRate, std::uint16_t channels, std::uint32_t dataBytes, std::uint32_t riffBytes,
                           std::uint16_t bitsPerSample = 16)
    {
        return riff (fmtChunk (WavFormat().withSampleRate (sampleRate).withChannels (channels).withBits (bitsPerSample))
                     + chunk ("data", {}, dataBytes), riffBytes);
    }

    /** An AIFF file with the given channel field, bit depth and frame count, its samples after
        the format (or before it, as AIFF allows).
    */
    std::string aiffFile (std::uint16_t channels, std::uint16_t bits, std::uint32_t frames, bool samplesFirst = false)
    {
        const auto common = commChunk (AiffFormat().withChannels (channels).withBits (bits).withFrames (frames));
        const auto sound = ssndChunk (9600);
        return form (samplesFirst ? sound + common : common + sound);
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
    ok = ok && write (folder / "rate-0.wav", validWav (0));

    // AIFF rates are 80-bit floats: sign and exponent, then a 64-bit mantissa.
    const struct { const char* name; const char* rate; } aiffRates[] = {
        { "rate-0.aiff",        "\0\0\0\0\0\0\0\0\0\0" },
        { "rate-44100.5.aiff",  "\x40\x0e\xac\x44\x80\0\0\0\0\0" },
        { "rate-22050.75.aiff", "\x40\x0d\xac\x45\x80\0\0\0\0\0" },
        { "rate-8000.5.aiff",   "\x40\x0b\xfa\x04\0\0\0\0\0\0" },
        { "rate-384000.5.aiff", "\x40\x11\xbb\x80\x10\0\0\0\0\0" },
    };

    for (const auto& aiffRate : aiffRates)
        ok = ok && write (folder / aiffRate.name, form (commChunk (AiffFormat().withRate (aiffRate.rate)) + ssndChunk (4800)));

    // A frame of 32767 16-bit channels is 65534 bytes: two frames of samples.
    ok = ok && write (folder / "channels-32767.wav", riff (formatChunk (32767, 16) + chunk ("data", sampleBytes (2 * 65534))));

    for (const auto channels : { 32768, 65535 })
        ok = ok && write (folder / ("channels-" + std::to_string (channels) + ".wav"),
                          riff (formatChunk ((std::uint16_t) channels, 16) + chunk ("data", sampleBytes (9600))));

    ok = ok && write (folder / "channels-32768.aiff", aiffFile (32768, 16, 4800));

    // 16-bit mono, the fmt chunk or a LIST chunk before the samples claiming 0xFFFFFFF0 bytes.
    const auto data = chunk ("data", sampleBytes (9600));
    const auto format = formatChunk (1, 16);
    ok = ok && write (folder / "fmt-claims-too-much.wav", riff (formatChunk (1, 16, 0xFFFFFFF0u) + data));
    ok = ok && write (folder / "list-claims-too-much.wav", riff (format + chunk ("LIST", "INFOISFT", 0xFFFFFFF0u) + data));
    ok = ok && write (folder / "riff-size-10.wav", riff (format + data, 10));
    ok = ok && write (folder / "fmt-14-bytes.wav", riff (resizedChunk (format, 14) + data));
    ok = ok && write (folder / "comm-19-bytes.aiff", form (resizedChunk (commChunk ({}), 19, true) + ssndChunk (4800), "AIFC"));
    ok = ok && write (folder / "no-data-chunk.wav", riff (format + chunk ("junk", sampleBytes (9600))));
    // In stereo the framework's frame of 12-bit samples is 3 bytes, so the samples' size is believable.
    ok = ok && write (folder / "pcm-12-bit.wav", riff (formatChunk (2, 12) + data));
    ok = ok && write (folder / "pcm-12-bit.aiff", aiffFile (1, 12, 4800));
    // A LIST of cue labels cut short after the samples: the framework's walk through it never ends.
    ok = ok && write (folder / "list-cut-short.wav", riff (format + data + chunk ("LIST", "adtl", 12)));

    // A rate of -1 with a bit depth field the framework reads as a frame size in bytes per second
    // divided by the rate: INT_MIN / -1 stops the process.
    std::string dividingFormat;
    appendLittleEndian (dividingFormat, 1, 2);
    appendLittleEndian (dividingFormat, 2, 2);
    appendLittleEndian (dividingFormat, 0xFFFFFFFFu, 4);
    appendLittleEndian (dividingFormat, 0x80000000u, 4);
    appendLittleEndian (dividingFormat, 4, 2);
    appendLittleEndian (dividingFormat, 0xFFFF, 2);
    ok = ok && write (folder / "rate-minus-1.wav", riff (chunk ("fmt ", dividingFormat) + data));

    // 2^31 frames claimed with only a few there, and 0-bit samples before their format.
    ok = ok && write (folder / "frames-2147483648.aiff", aiffFile (2, 16, 0x80000000u));
    ok = ok && write (folder / "zero-bit-samples-first.aiff", aiffFile (2, 0, 4800, true));

    // Metadata around the samples of clean.wav and clean.aiff, which a render must not even read.
    const auto cleanFormat = fmtChunk ({});
    const auto cleanData = chunk ("data", sampleBytes (19200));
    const auto withMetadata = [&] (const std::string& metadata) { return riff (cleanFormat + metadata + cleanData); };
    ok = ok && write (folder / "clean.wav", riff (cleanFormat + cleanData));
    ok = ok && write (folder / "clean.aiff", form (commChunk (AiffFormat().withFrames (4800)) + ssndChunk (19200)));

    std::string nestedXml;

    for (int i = 0; i < 100000; ++i)
        nestedXml += "<a>";

    const std::string processingInstruction = "<?xml version=\"1.0\"?><BWFXML><?pi?>text</BWFXML>";

    for (const auto* id : { "iXML", "axml" })
    {
        const auto name = id[0] == 'i' ? std::string ("ixml") : std::string ("axml");
        ok = ok && write (folder / (name + "-nested.wav"), withMetadata (chunk (id, nestedXml)));
        ok = ok && write (folder / (name + "-pi.wav"), withMetadata (chunk (id, processingInstruction)));
    }

    // Each empty label would be read to the end of the file.
    std::string labels = "adtl";

    while (labels.size() < (2u << 20))
        labels += chunk ("labl", {});

    ok = ok && write (folder / "adtl-labels.wav", withMetadata (chunk ("LIST", labels)));

    // The iXML chunk is a hole: the file takes a few kilobytes on the disk.
    const std::uint32_t holeBytes = 0x80000000u;
    ok = ok && write (folder / "ixml-hole.wav", riff (cleanFormat + chunk ("iXML", {}, holeBytes), (std::uint32_t) (4 + cleanFormat.size() + 8 + holeBytes + cleanData.size())));
    fs::resize_file (folder / "ixml-hole.wav", fs::file_size (folder / "ixml-hole.wav", error) + holeBytes, error);
    ok = ok && ! error;

    {
        std::ofstream append (folder / "ixml-hole.wav", std::ios::binary | std::ios::app);
        append.write (cleanData.data(), (std::streamsize) cleanData.size());
        ok = ok && append.good();
    }

    for (const auto* id : { "MARK", "COMT" })
    {
        std::string counts;

        for (int i = 0; i < 100; ++i)
            counts += chunk (id, "\xff\xff", {}, true);

        const auto name = std::string (id) == "MARK" ? "mark-counts.aiff" : "comt-counts.aiff";
        ok = ok && write (folder / name, form (commChunk (AiffFormat().withFrames (4800)) + counts + ssndChunk (19200)));
    }

    ok = ok && write (folder / "list-odd-at-end.wav", riff (cleanFormat + cleanData + chunk ("LIST", "adtlx", {}, false, false)));
    ok = ok && write (folder / "list-cut-short.wav", riff (cleanFormat + cleanData + chunk ("LIST", "adtl", 12)));

    // Four channels whose first two are clean.wav's left and right.
    std::string quadSamples;
    const auto front = sampleBytes (19200);

    for (std::size_t frame = 0; frame < 4800; ++frame)
        quadSamples += front.substr (frame * 4, 4) + std::string ("\x10\x20\x30\x40", 4);

    ok = ok && write (folder / "quad.wav", riff (fmtChunk (WavFormat().withChannels (4)) + chunk ("data", quadSamples)));

    // Chunks the one format and the one region of samples must not be taken from.
    ok = ok && write (folder / "second-fmt.wav", riff (cleanFormat + cleanData + fmtChunk (WavFormat().withChannels (1))));
    ok = ok && write (folder / "second-data.wav", riff (cleanFormat + cleanData + chunk ("data", std::string (19200, '\0'))));
    ok = ok && write (folder / "ssnd-offset-past-end.aiff", form (commChunk (AiffFormat().withFrames (4800)) + ssndChunk (19200, 100000)));
    ok = ok && write (folder / "ssnd-offset-minus-40.aiff", form (commChunk (AiffFormat().withFrames (4800)) + ssndChunk (19200, 0xffffffd8u)));
    ok = ok && write (folder / "cut-short-after-junk.wav",
                      riff (cleanFormat + chunk ("JUNK", std::string (65536, '\0')) + chunk ("data", sampleBytes (4800), 60000)));

    const std::size_t realBytes = 48000 * 4;
    const std::uint32_t claimedBytes = realBytes + 900000;
    const auto megabyte = std::string (1 << 20, 'x');
    ok = ok && write (folder / "bext-lie.wav", riff (cleanFormat + chunk ("bext", megabyte) + chunk ("data", sampleBytes (realBytes), claimedBytes)));
    ok = ok && write (folder / "appl-lie.aiff", form (commChunk (AiffFormat().withFrames (claimedBytes / 4)) + chunk ("APPL", megabyte, {}, true)
                                                      + ssndChunk (realBytes, 0, 8 + claimedBytes)));
    ok = ok && write (folder / "rf64-junk-lie.wav", rf64 ({}, realBytes, claimedBytes, {}, chunk ("JUNK", megabyte)));
    ok = ok && write (folder / "comm-after-ssnd.aiff", form (ssndChunk (19200) + commChunk (AiffFormat().withFrames (9600))
                                                             + chunk ("APPL", std::string (20000, 'x'), {}, true)));
    ok = ok && write (folder / "rf64-huge-data.wav", rf64 ({}, 19200, (std::int64_t) (((std::uint64_t) 1 << 63) - 16)));

    ok = ok && write (folder / "channels-64.wav", riff (formatChunk (64, 16) + chunk ("data", sampleBytes (4800 * 64 * 2))));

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
