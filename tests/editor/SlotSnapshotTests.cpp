/*
 * Snapshot tests for the editor's A/B state menu and its two side panels. Each test works the
 * window through the fixture's driver and runs the message loop until fades settle. It then saves
 * the window at 100 % and 200 % and checks colours averaged by meanColour from the 100 % render.
 * The checks test bands of hue and brightness rather than exact pixels.
 */
#include "StateMenuHelpers.h"
#include "support/ImageMeasures.h"

#include "support/UiSnapshot.h"

using namespace editorTest;

namespace
{
    class SlotSnapshots : public EditorFixture
    {
    protected:
        // The shortcuts preferences are cleared and the processor is asked to fill its empty slots
        // before the base SetUp runs, so both are in place while it runs. The 100 ticks then let
        // the window settle before any render.
        void SetUp() override
        {
            uiShortcutsPrefsOptions ("TAMBRIX").deleteFile();
            processor.fillEmptySlotsOnFirstPrepare();
            EditorFixture::SetUp();
            driver->leave(); // no hover ring in the pictures
            runTicks (100);
        }

        void TearDown() override
        {
            EditorFixture::TearDown();
            uiShortcutsPrefsOptions ("TAMBRIX").deleteFile();
        }

        /** Renders the window at 100 % and 200 % under one name; returns the 100 % render. */
        juce::Image save (const juce::String& name)
        {
            // Only the 100 % render is returned, because its pixels match component coordinates
            // one to one, which the colour checks rely on when they turn component bounds into
            // image areas.
            auto image = uiSnapshot::renderComponent (*editor, 1.0f);
            uiSnapshot::saveSnapshot ("slots-" + name + "-100", image);
            uiSnapshot::saveSnapshot ("slots-" + name + "-200", uiSnapshot::renderComponent (*editor, 2.0f));
            return image;
        }
    };


    // Averages red, green and blue separately over the area and truncates each mean to a byte;
    // alpha is ignored. For two pixels with red 200 and 101, the sum 301 over n = 2 gives 150.
    juce::Colour meanColour (const juce::Image& image, juce::Rectangle<int> area)
    {
        double r = 0, g = 0, b = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                r += c.getRed();
                g += c.getGreen();
                b += c.getBlue();
            }

        const auto n = (double) (area.getWidth() * area.getHeight());
        return juce::Colour ((juce::uint8) (r / n), (juce::uint8) (g / n), (juce::uint8) (b / n));
    }
}

TEST_F (SlotSnapshots, StateMenuUnderAAndUnderB)
{
    // Rendered before any menu opens, so the same area can be measured with the pink pedal
    // uncovered.
    const auto closed = uiSnapshot::renderComponent (*editor);
    clearStateClipboard();

    for (const int slot : { 0, 1 })
    {
        SCOPED_TRACE (slot);
        auto* menu = rightClickSlot (*driver, *editor, slot);
        ASSERT_NE (menu, nullptr);
        driver->leave();
        runTicks (300);

        const auto image = save (slot == 0 ? "state-menu-under-A" : "state-menu-under-B");
        const auto rows = editor->getLocalArea (menu, menu->getLocalBounds()).reduced (14, 0);

        // Dark grey rows cover the pink pedal: nothing of the artwork shows through the menu.
        const auto overPedal = rows.getIntersection ({ 340, 90, 36, 60 });
        // An empty overlap would leave meanColour dividing by zero pixels, so the test stops here
        // if the menu no longer covers the measured pedal area.
        ASSERT_FALSE (overPedal.isEmpty());
        const auto pedalColour = meanColour (closed, overPedal), rowsColour = meanColour (image, overPedal);
        // Pink before means red exceeds green by more than 40. Grey after means red and green lie
        // within 12 of each other and perceived brightness is under 0.35.
        EXPECT_GT ((int) pedalColour.getRed() - (int) pedalColour.getGreen(), 40) << pedalColour.toDisplayString (false);
        EXPECT_LT (std::abs ((int) rowsColour.getRed() - (int) rowsColour.getGreen()), 12) << rowsColour.toDisplayString (false);
        EXPECT_LT (rowsColour.getPerceivedBrightness(), 0.35f);

        // The disabled paste row is visibly dimmer than the rows beside it.
        const auto rowArea = [&] (juce::Component& row) { return editor->getLocalArea (&row, row.getLocalBounds()).reduced (0, 6); };
        EXPECT_LT (meanBrightness (image, rowArea (menu->pasteStateRow)), meanBrightness (image, rowArea (menu->copyStateRow)));

        driver->click ({ 256.0f, 500.0f });
        runTicks (300);
    }

    // With a state copied, the paste row reads like the others.
    auto* menu = rightClickSlot (*driver, *editor, 0);
    ASSERT_NE (menu, nullptr);
    // Copying A's state fills the clipboard. The longer 700 ms settle lets the row's flash and the
    // menu's fade end before B's menu opens.
    clickRow (*driver, menu->copyStateRow, 700);
    menu = rightClickSlot (*driver, *editor, 1);
    ASSERT_NE (menu, nullptr);
    driver->leave();
    runTicks (300);
    save ("state-menu-under-B-paste-enabled");
    driver->click ({ 256.0f, 500.0f });
    runTicks (300);
}

TEST_F (SlotSnapshots, BothPanelsOpenAndTheShortcutsButtonOnAndOff)
{
    showSettingsPanel (*driver, *editor, true);
    driver->click (centre (editor->infoPanelHitbox));
    driver->leave();
    runTicks (400);
    ASSERT_TRUE (editor->infoPanel.isVisible() && editor->settingsPanel.isVisible());
    const auto on = save ("both-panels-open-shortcuts-on");

    driver->click (centre (editor->shortcutsButton));
    driver->leave();
    // The flash overlay is waited out first, then 400 ticks for the hover fade, so neither tints
    // the button in the second picture.
    waitForFlashToEnd (*editor);
    runTicks (400); // the hover fade
    const auto off = save ("both-panels-open-shortcuts-off");

    // The button is pink while shortcuts are on and dark grey when they are off.
    const auto button = editor->getLocalArea (&editor->shortcutsButton, editor->shortcutsButton.getLocalBounds()).reduced (8, 4);
    const auto onColour = meanColour (on, button), offColour = meanColour (off, button);
    EXPECT_GT ((int) onColour.getRed() - (int) onColour.getGreen(), 40) << onColour.toDisplayString (false);
    EXPECT_LT (std::abs ((int) offColour.getRed() - (int) offColour.getGreen()), 20) << offColour.toDisplayString (false);
    EXPECT_LT (offColour.getPerceivedBrightness(), onColour.getPerceivedBrightness());
}
