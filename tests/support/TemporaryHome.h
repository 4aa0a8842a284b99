#pragma once

// Plain C++ on purpose: the plug-in tests include this without the product code.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

/** Points HOME at a fresh temporary folder for as long as it lives and removes the folder after,
    so that a test or benchmark run never reads or writes the user's real settings and presets.
*/
class TemporaryHome
{
public:
    /** prefix names the folder in /tmp, e.g. "tambrix-test-home"; check isValid() before use. */
    explicit TemporaryHome (const std::string& prefix)
    {
        auto pattern = "/tmp/" + prefix + "-XXXXXX";

        if (auto* created = mkdtemp (pattern.data()))
        {
            path = created;
            setenv ("HOME", created, 1);
            unsetenv ("XDG_CONFIG_HOME");
            unsetenv ("XDG_DATA_HOME");
        }
    }

    ~TemporaryHome()
    {
        std::error_code ignored;

        if (! path.empty())
            std::filesystem::remove_all (path, ignored);
    }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

    bool isValid() const { return ! path.empty(); }

private:
    std::string path;
};
