/*
 * Checks UserDataFolder::locate against how the framework resolves the user application-data
 * folder from user-dirs.dirs. The first test builds, for each well-formed settings file, a fresh
 * home holding the listed folders, a .bashrc file and, if given, the settings text. It then
 * requires locate to agree both with the framework and with the expected path. The second test
 * puts hostile or oversized files in the settings file's place and requires an immediate fallback
 * to .config under the home, guarded by a watchdog.
 */
#include "untrusted/UserDataFolder.h"

#include "support/HangWatchdog.h"
#include "support/HomeForOneCase.h"
#include "support/HostileFile.h"

#include <gtest/gtest.h>

namespace
{
    // The framework's own answer, read afresh on each call so that it reflects the current case's
    // home and settings file.
    juce::File framework()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    }
}

TEST (UserDataFolder, GivesTheFrameworksAnswerForEveryWellFormedSettingsFile)
{
    // folders: made in the case's home first. expected: where the folder is, "~" for the home.
    const struct
    {
        const char* what;
        const char* text;   // nullptr: no user-dirs.dirs at all
        std::vector<const char*> folders;
        juce::String expected;
    } cases[] = {
        { "no settings file", nullptr, {}, "~/.config" },
        { "an empty file", "", {}, "~/.config" },
        { "other folders only", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n", { "Desktop", "Music" }, "~/.config" },
        { "$HOME, quoted", "# written by xdg-user-dirs-update\nXDG_CONFIG_HOME=\"$HOME/conf\"\n", { "conf" }, "~/conf" },
        { "an absolute path, unquoted", "XDG_CONFIG_HOME=@HOME@/conf\n", { "conf" }, "~/conf" },
        { "single quotes", "XDG_CONFIG_HOME='$HOME/conf'", { "conf" }, "~/conf" },
        { "a tilde", "XDG_CONFIG_HOME=~/conf", { "conf" }, "~/conf" },
        { "spaces and tabs before the name", "  \tXDG_CONFIG_HOME=\"$HOME/conf\"\n", { "conf" }, "~/conf" },
        { "spaces around the value", "XDG_CONFIG_HOME =  \"$HOME/conf\"  \n", { "conf" }, "~/conf" },
        { "a commented-out line", "# XDG_CONFIG_HOME=\"$HOME/conf\"\n", { "conf" }, "~/.config" },
        { "a longer name starting with it", "XDG_CONFIG_HOMEX=\"$HOME/conf\"\n", { "conf" }, "~/conf" },
        { "a missing folder, then an existing one", "XDG_CONFIG_HOME=\"$HOME/gone\"\nXDG_CONFIG_HOME=\"$HOME/conf\"\n", { "conf" }, "~/conf" },
        { "only a missing folder", "XDG_CONFIG_HOME=\"$HOME/gone\"\n", {}, "~/.config" },
        { "a file, not a folder", "XDG_CONFIG_HOME=\"$HOME/.bashrc\"\n", {}, "~/.config" },
        { "an empty value", "XDG_CONFIG_HOME=\nXDG_CONFIG_HOME=\"$HOME/conf\"", { "conf" }, "~/conf" },
        { "CRLF line ends", "XDG_MUSIC_DIR=\"$HOME/Music\"\r\nXDG_CONFIG_HOME=\"$HOME/conf\"\r\n", { "conf", "Music" }, "~/conf" },
        { "CR line ends", "XDG_MUSIC_DIR=\"$HOME/Music\"\rXDG_CONFIG_HOME=\"$HOME/conf\"\r", { "conf", "Music" }, "~/conf" },
        { "a byte-order mark", "\xEF\xBB\xBFXDG_CONFIG_HOME=\"$HOME/conf\"\n", { "conf" }, "~/conf" },
        { "the home folder itself", "XDG_CONFIG_HOME=\"$HOME\"\n", {}, "~" },
        { "a relative path (taken from the working folder)", "XDG_CONFIG_HOME=./\n", {},
          juce::File::getCurrentWorkingDirectory().getFullPathName() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new home for every case, so folders and settings written for one case never leak into
        // the next.
        HomeForOneCase home;

        for (const auto* folder : c.folders)
            ASSERT_TRUE (home.folder.getChildFile (folder).createDirectory().wasOk());

        // Present in every case so that "a file, not a folder" names a real regular file, which
        // must be passed over rather than taken as the folder.
        ASSERT_TRUE (home.folder.getChildFile (".bashrc").replaceWithText ("a file"));

        if (c.text != nullptr)
        {
            ASSERT_TRUE (home.userDirsFile().getParentDirectory().createDirectory().wasOk());
            // @HOME@ becomes the home's absolute path here, since an unquoted absolute path cannot
            // be written ahead of time.
            const auto text = juce::String::fromUTF8 (c.text).replace ("@HOME@", home.folder.getFullPathName());
            ASSERT_TRUE (home.userDirsFile().replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()));
        }

        // Both checks are needed: the first ties locate to the framework's behaviour, and the
        // second pins that shared answer to the expected path, so both cannot drift together
        // unnoticed.
        EXPECT_EQ (UserDataFolder::locate(), framework());
        EXPECT_EQ (UserDataFolder::locate(), juce::File (c.expected));
    }
}

TEST (UserDataFolder, ASettingsFileThatIsNotASmallRegularFileCountsAsMissing)
{
    // The framework would wait for a writer to the pipe, read /dev/zero until memory runs out and
    // read the whole sparse file: ours answers at once, as if the file were not there.
    auto cases = HostileFile::inPlaceOfASmallFile (std::int64_t { 3 } << 30, "");
    // 7000 lines of ten bytes put a valid XDG_CONFIG_HOME line past 70000 bytes; conf exists, so
    // only the size bound explains a .config answer.
    cases.push_back ({ "a well-formed file past the bound", [] (const std::string& path)
                       {
                           return juce::File (path).replaceWithText (juce::String::repeatedString ("# padding\n", 7000)
                                                                     + "XDG_CONFIG_HOME=\"$HOME/conf\"\n");
                       } });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        HomeForOneCase home;
        ASSERT_TRUE (home.folder.getChildFile ("conf").createDirectory().wasOk());
        ASSERT_TRUE (home.userDirsFile().getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (c.make (home.userDirsFile().getFullPathName().toStdString()));

        // Each case has five seconds; a hang then fails with the case named instead of stalling
        // the whole run.
        HangWatchdog watchdog (std::string ("finding the application-data folder with ") + c.what + " as user-dirs.dirs",
                               std::chrono::seconds (5));
        // conf exists in every case, so getting .config shows that the file was treated as missing
        // rather than read.
        EXPECT_EQ (UserDataFolder::locate(), home.folder.getChildFile (".config"));
    }
}
