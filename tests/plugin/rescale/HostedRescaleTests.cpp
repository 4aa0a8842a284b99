// The bundle's interface size as a host and a user meet it: the editor opened in a real window
// through JUCE's VST3 hosting comes up at the stored size; a size picked from the plug-in's own
// menu (clicked through the X server's pointer) resizes the host window and is stored only once
// the window has it; a host that refuses or changes the size is asked again for the last size it
// showed; on a screen too small for a size the plug-in reduces it by itself.

#include "HostedPluginFixture.h"
#include "RescaleHostWindow.h"
#include "hostkit/MessageLoop.h"

using tambrixhost::MessageLoop;

namespace tambrixtest
{
namespace
{
    juce::Point<int> sizeOf (int percent) { return { 512 * percent / 100, 528 * percent / 100 }; }

    juce::File settingsFile()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getChildFile ("Lumvex")
            .getChildFile ("Rescale-TAMBRIX.settings");
    }

    /** The stored size as the framework's properties reader sees it; -1 without a file. */
    int storedPercent()
    {
        if (! settingsFile().existsAsFile())
            return -1;

        juce::PropertiesFile::Options options;
        juce::PropertiesFile properties (settingsFile(), options);
        return properties.getIntValue ("percent", -1);
    }

    void storePercent (int percent)
    {
        settingsFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                                     "  <VALUE name=\"percent\" val=\"" + juce::String (percent) + "\"/>\n"
                                                     "</PROPERTIES>\n"));
    }

    /** Keeps what the screen showed for a person to look at. */
    void saveScreenshot (const juce::Image& image, const juce::String& name)
    {
        const auto folder = juce::File (TAMBRIX_TEST_OUTPUT_DIR).getChildFile ("plugin");
        folder.createDirectory();
        const auto file = folder.getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        EXPECT_TRUE (out.openedOk() && png.writeImageToStream (image, out)) << file.getFullPathName();
    }

    juce::Rectangle<int> screenArea()
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        return display != nullptr ? display->totalArea : juce::Rectangle<int>();
    }

    class HostedRescaleBase : public testing::Test
    {
    protected:
        void SetUp() override
        {
            settingsFile().getParentDirectory().deleteRecursively();
            plugin = loadBuiltPlugin();
            ASSERT_NE (plugin, nullptr);
        }

        void TearDown() override
        {
            window.reset();
            MessageLoop::runFor (50);
            plugin.reset();
            settingsFile().getParentDirectory().deleteRecursively();
        }

        void openWindow (HostAnswer answer = HostAnswer::adopt)
        {
            juce::String error;
            window = RescaleHostWindow::open (plugin->getInstance(), answer, error);
            ASSERT_NE (window, nullptr) << error;
            ASSERT_TRUE (MessageLoop::runUntil ([this] { return window->isShowing(); }, 2000));
        }

        /** Waits until the host window shows the editor at this size and keeps it for a while. */
        ::testing::AssertionResult settlesAt (juce::Point<int> size, int timeoutMs = 3000)
        {
            const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

            while (juce::Time::getMillisecondCounterHiRes() < end)
            {
                if (MessageLoop::runUntil ([&] { return window->viewSize() == size; }, 100))
                {
                    MessageLoop::runFor (700);

                    if (window->viewSize() == size)
                        return ::testing::AssertionSuccess();
                }
            }

            return ::testing::AssertionFailure() << "the host window is " << window->viewSize().toString()
                                                 << ", not " << size.toString();
        }

        float scale() const { return (float) window->viewSize().x / 512.0f; }

        juce::Point<int> onScreen (float x, float y) const
        {
            return juce::Point<float> (x * scale(), y * scale()).roundToInt();
        }

        /** Opens the plug-in's size menu with a click on its corner button. */
        void clickResizeButton()
        {
            ASSERT_TRUE (window->click (onScreen (476.0f + 14.0f, 494.0f + 14.0f)));
            MessageLoop::runFor (350); // the menu's fade-in
        }

        /** Clicks row index of a menu with this many rows (the menu lists the sizes that fit). */
        void clickMenuRow (int index, int rows)
        {
            const auto boxTop = 528.0f - 8.0f - (32.0f * (float) rows + 8.0f);
            ASSERT_TRUE (window->click (onScreen (392.0f + 40.0f, boxTop + 4.0f + 32.0f * (float) index + 16.0f)));
        }

        void chooseFromFullMenu (int percent)
        {
            clickResizeButton();
            int index = 0;

            for (auto p : { 75, 100, 150, 200 })
                if (p < percent)
                    ++index;

            clickMenuRow (index, 4);
        }

        std::unique_ptr<tambrixhost::HostedPlugin> plugin;
        std::unique_ptr<RescaleHostWindow> window;
    };

    class HostedRescale : public HostedRescaleBase
    {
    protected:
        void SetUp() override
        {
            // Every size, 200 % included, must fit: 1024 by 1056 plus the margins.
            ASSERT_GE (screenArea().getWidth(), 1056) << "run on a screen of at least 2048x1536 (see CMakeLists.txt)";
            ASSERT_GE (screenArea().getHeight(), 1128) << "run on a screen of at least 2048x1536 (see CMakeLists.txt)";
            HostedRescaleBase::SetUp();
        }
    };

    class HostedRescaleSmallScreen : public HostedRescaleBase
    {
    protected:
        void SetUp() override
        {
            ASSERT_EQ (screenArea(), juce::Rectangle<int> (0, 0, 800, 600)) << "run on an 800x600 screen (see CMakeLists.txt)";
            HostedRescaleBase::SetUp();
        }
    };

    class HostedRescaleTinyScreen : public HostedRescaleBase
    {
    protected:
        void SetUp() override
        {
            ASSERT_EQ (screenArea(), juce::Rectangle<int> (0, 0, 400, 400)) << "run on a 400x400 screen (see CMakeLists.txt)";
            HostedRescaleBase::SetUp();
        }
    };
}

//==============================================================================
TEST_F (HostedRescale, OpensAtTheStoredSizeAndLeavesTheFileAlone)
{
    for (const int stored : { -1, 200, 75, 150 })
    {
        SCOPED_TRACE (stored);

        if (stored > 0)
            storePercent (stored);

        const auto before = settingsFile().existsAsFile() ? settingsFile().loadFileAsString() : juce::String();
        openWindow();
        EXPECT_TRUE (settlesAt (sizeOf (stored > 0 ? stored : 100)));

        const auto after = settingsFile().existsAsFile() ? settingsFile().loadFileAsString() : juce::String();
        EXPECT_EQ (after, before) << "a size applied at opening was written";
        window.reset();
        MessageLoop::runFor (50);
    }
}

TEST_F (HostedRescale, EachSizeFromTheMenuResizesTheHostWindowAndIsStoredOnceShown)
{
    openWindow();
    ASSERT_TRUE (settlesAt (sizeOf (100)));

    for (const int percent : { 150, 200, 75, 100 })
    {
        SCOPED_TRACE (percent);
        const auto requestsBefore = window->sizeRequests;
        chooseFromFullMenu (percent);

        // The file changes only after the window has taken the size.
        bool storedBeforeShown = false;
        const bool stored = MessageLoop::runUntil ([&]
        {
            const auto s = storedPercent();

            if (s == percent && window->viewSize() != sizeOf (percent))
                storedBeforeShown = true;

            return s == percent;
        }, 3000);

        ASSERT_TRUE (stored) << "the chosen size was not stored";
        EXPECT_FALSE (storedBeforeShown);
        EXPECT_GT (window->sizeRequests, requestsBefore);
        EXPECT_TRUE (settlesAt (sizeOf (percent)));

        // The screen shows the whole pedal at that size, drawn by the plug-in.
        const auto shot = window->capture();
        ASSERT_TRUE (shot.isValid());
        EXPECT_EQ (juce::Point<int> (shot.getWidth(), shot.getHeight()), sizeOf (percent));
        const auto pedalPaint = shot.getPixelAt (juce::roundToInt (256.0f * scale()), juce::roundToInt (330.0f * scale()));
        EXPECT_GT (pedalPaint.getRed(), 150) << "no pink pedal where the scaled canvas puts it";
        EXPECT_GT (pedalPaint.getRed(), pedalPaint.getGreen() + 40);
        saveScreenshot (shot, "hosted-rescale-" + juce::String (percent).paddedLeft ('0', 3));
    }

    // The next opening reads it.
    window.reset();
    MessageLoop::runFor (50);
    storePercent (150);
    openWindow();
    EXPECT_TRUE (settlesAt (sizeOf (150)));
}

TEST_F (HostedRescale, AHostThatRefusesTheSizeKeepsItsWindowAndNothingIsStored)
{
    openWindow();
    ASSERT_TRUE (settlesAt (sizeOf (100)));
    window->answer = HostAnswer::refuse;

    const auto requestsBefore = window->sizeRequests;
    chooseFromFullMenu (150);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return window->sizeRequests > requestsBefore; }, 2000))
        << "the plug-in never asked for the size";

    MessageLoop::runFor (2200); // past the 1.5 s the plug-in waits
    EXPECT_EQ (window->viewSize(), sizeOf (100));
    EXPECT_EQ (storedPercent(), -1) << "a size the host never showed was stored";

    // The plug-in gave the request up: its menu opens again and the next size goes through.
    window->answer = HostAnswer::adopt;
    chooseFromFullMenu (200);
    EXPECT_TRUE (MessageLoop::runUntil ([] { return storedPercent() == 200; }, 3000));
    EXPECT_TRUE (settlesAt (sizeOf (200)));
}

TEST_F (HostedRescale, AHostThatGivesAnotherSizeIsAskedAgainForTheLastSizeItShowed)
{
    openWindow();
    ASSERT_TRUE (settlesAt (sizeOf (100)));
    window->answer = HostAnswer::changeOnce;
    window->changedSize = { 600, 620 };

    chooseFromFullMenu (150);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return window->viewSize() == juce::Point<int> (600, 620); }, 2000));

    // 1.5 s later the plug-in asks for the size it last saw the window at, and gets it.
    EXPECT_TRUE (settlesAt (sizeOf (100), 4000));
    MessageLoop::runFor (500);
    EXPECT_EQ (storedPercent(), -1);
}

//==============================================================================
TEST_F (HostedRescaleSmallScreen, AStoredSizeThatDoesNotFitIsReducedAndNotWritten)
{
    // 800 by 600 leaves 768 by 528 to use: 100 % (512 by 528) is the largest size that fits.
    storePercent (200);
    openWindow();
    EXPECT_TRUE (settlesAt (sizeOf (100), 4000));
    EXPECT_EQ (storedPercent(), 200) << "the automatic reduction was stored as the user's choice";

    // The menu lists only the sizes that fit: 75 % and 100 %, in a two-row menu.
    clickResizeButton();
    clickMenuRow (0, 2);
    EXPECT_TRUE (MessageLoop::runUntil ([] { return storedPercent() == 75; }, 3000));
    EXPECT_TRUE (settlesAt (sizeOf (75)));
}

TEST_F (HostedRescaleTinyScreen, WhereNoSizeFitsTheSmallestIsUsedAndItsRowCannotBePicked)
{
    // 400 by 400 leaves 368 by 328: not even 75 % (384 by 396) fits.
    openWindow();
    EXPECT_TRUE (settlesAt (sizeOf (75), 4000));

    // One row, for 75 %, which does not fit and so takes no click: nothing is asked or stored.
    const auto before = window->capture();
    clickResizeButton();
    const auto withMenu = window->capture();
    ASSERT_TRUE (before.isValid() && withMenu.isValid());

    const auto change = [&] (juce::Rectangle<float> canvasArea)
    {
        const auto area = (canvasArea * scale()).getSmallestIntegerContainer();
        double sum = 0.0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += std::abs (withMenu.getPixelAt (x, y).getBrightness() - before.getPixelAt (x, y).getBrightness());

        return sum / area.getWidth() / area.getHeight();
    };

    EXPECT_GT (change ({ 392.0f, 480.0f, 80.0f, 40.0f }), 0.03) << "the one-row menu is not on screen";
    EXPECT_LT (change ({ 392.0f, 440.0f, 80.0f, 36.0f }), 0.01) << "the menu has more than one row";

    const auto requestsBefore = window->sizeRequests;
    clickMenuRow (0, 1);
    MessageLoop::runFor (600);
    EXPECT_EQ (window->sizeRequests, requestsBefore);
    EXPECT_EQ (storedPercent(), -1);
    EXPECT_TRUE (settlesAt (sizeOf (75)));
}

} // namespace tambrixtest
