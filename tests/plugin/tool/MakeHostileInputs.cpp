// Writes the hostile inputs the tool tests feed tambrix-host into one folder, at test time, so
// that no large or odd file sits in the repository:
//   pipe.qorx, pipe.wav          named pipes (opening one for reading waits for a writer)
//   zero.qorx, zero.wav          links to /dev/zero (reading never ends)
//   nested.qorx                  a preset of 65,000 nested elements (455 KB, under the 1 MiB cap)
//   lying-length.wav             384 KB whose data chunk claims 0xFFFFFFF0 bytes
//   rate-1000.wav, rate-1000000.wav   valid files at rates the tool does not run at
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
