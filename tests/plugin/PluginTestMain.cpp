#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
    /** Points HOME at a fresh temporary folder for the whole run: the hosted plug-in writes its
        presets and settings below HOME, and must never touch the user's real ones.
    */
    class TemporaryHome
    {
    public:
        TemporaryHome()
        {
            char pattern[] = "/tmp/tambrix-plugin-test-home-XXXXXX";

            if (auto* created = mkdtemp (pattern))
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

        bool isValid() const { return ! path.empty(); }

    private:
        std::string path;
    };
}

int main (int argc, char** argv)
{
    TemporaryHome home;

    if (! home.isValid())
        return 2;

    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
