#pragma once

// Plain C++ on purpose: the plug-in tests include this without the product code.

#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

/** Something other than a small regular file, made at a path where the product reads one: each
    of them has held or swamped a naive reader.
*/
struct HostileFile
{
    /** Names the case, e.g. "a pipe". */
    std::string what;

    /** Makes it at a path where nothing is yet; false when that failed. */
    std::function<bool (const std::string& path)> make;

    /** True for the folder: a writer cannot replace it as it replaces a file. */
    bool isFolder = false;

    /** A pipe (opening it waits for a writer), a link to /dev/zero (reading it never ends), a
        sparse file of sparseBytes (reading it whole takes that much memory and no disk) and,
        when folderHolding is given, a folder holding an empty file of that name ("": none).
    */
    static std::vector<HostileFile> inPlaceOfASmallFile (std::int64_t sparseBytes,
                                                         std::optional<std::string> folderHolding = std::nullopt)
    {
        std::vector<HostileFile> files {
            { "a pipe", [] (const std::string& path) { return mkfifo (path.c_str(), 0600) == 0; } },
            { "a link to /dev/zero", [] (const std::string& path) { return symlink ("/dev/zero", path.c_str()) == 0; } },
            { "a " + sizeName (sparseBytes) + " sparse file", [sparseBytes] (const std::string& path)
              {
                  const auto fd = open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                  const auto sized = fd >= 0 && ftruncate (fd, (off_t) sparseBytes) == 0;
                  return fd >= 0 && close (fd) == 0 && sized;
              } },
        };

        if (folderHolding)
        {
            files.push_back ({ "a folder", [child = *folderHolding] (const std::string& path)
                               {
                                   return mkdir (path.c_str(), 0700) == 0
                                       && (child.empty() || close (open ((path + "/" + child).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600)) == 0);
                               }, true });
        }

        return files;
    }

private:
    static std::string sizeName (std::int64_t bytes)
    {
        return bytes >= (std::int64_t { 1 } << 30) ? std::to_string (bytes >> 30) + " GB"
                                                   : std::to_string (bytes >> 20) + " MB";
    }
};
