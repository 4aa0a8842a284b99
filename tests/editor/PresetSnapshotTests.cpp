#include "PresetTestSupport.h"

#include "support/UiSnapshot.h"

using namespace presetTest;

namespace
{
    void saveBothScales (juce::Component& component, const juce::String& name, juce::Rectangle<int> area = {})
    {
        for (const float scale : { 1.0f, 2.0f })
        {
            auto image = uiSnapshot::renderComponent (component, scale);

            if (! area.isEmpty())
                image = image.getClippedImage ((area.toFloat() * scale).toNearestInt());

            uiSnapshot::saveSnapshot ("presets-" + name + (scale > 1.0f ? "-200" : "-100"), image);
        }
    }

    const juce::Rectangle<int> barArea (120, 5, 272, 54);

    class PresetPictures : public PresetEditorFixture
    {
    public:
        /** Twenty-three user presets, more than the menu shows at once. */
        std::vector<UserPreset> userPresets() const override
        {
            std::vector<UserPreset> presets { { "Lead", 3.0f }, { "Preset 2", 4.0f }, { "Preset 10", 5.0f } };

            for (int i = 1; i <= 20; ++i)
                presets.push_back ({ "Vocal Take " + juce::String (i), (float) i * 0.5f });

            return presets;
        }
    };
}

TEST_F (PresetPictures, BarMenuAndDialogs)
{
    // The bar, clean and modified.
    clickNext();
    runTicks (400); // the flash is over
    saveBothScales (*editor, "bar", barArea);
    automate (processor, ParameterIds::pedalSnap, 80.0f);
    runTicks (60);
    ASSERT_EQ (shownName(), "Glue Factory *");
    saveBothScales (*editor, "bar-modified", barArea);

    // The menu with both groups expanded, scrolled to the current preset.
    auto& menu = openMenu();
    EXPECT_GT (rowTexts (menu).size(), 14);
    saveBothScales (*editor, "menu-expanded");

    // Scrolled down the long user list, with a row under the mouse.
    driver->moveTo (rowPoint (menu, rowIndex (menu, "Vocal Take 12")));
    runTicks (30);
    saveBothScales (*editor, "menu-scrolled-hover");

    // FACTORY collapsed: the box shrinks under the bar.
    driver->click (rowPoint (menu, rowIndex (menu, "[FACTORY]")));
    runTicks (60);
    saveBothScales (*editor, "menu-factory-collapsed");

    // USER collapsed too.
    driver->click (rowPoint (menu, rowIndex (menu, "[USER]")));
    runTicks (60);
    EXPECT_EQ (menu.getHeight(), 5 * 28 + 8);
    saveBothScales (*editor, "menu-both-collapsed");
    driver->click (rowPoint (menu, rowIndex (menu, "[USER]")));
    driver->click (rowPoint (menu, rowIndex (menu, "[FACTORY]")));
    runTicks (40);
    driver->key (juce::KeyPress::escapeKey);
    runTicks (60);

    // With the warning that the factory presets could not be brought up to date.
    shippedPresetSyncFailed = true;
    auto& warned = openMenu();
    EXPECT_TRUE (warned.warningLabel.isVisible());
    EXPECT_LE (warned.warningLabel.getHeight(), (warned.getHeight() - 8) / 2);
    saveBothScales (*editor, "menu-warning");
    shippedPresetSyncFailed = false;
    driver->key (juce::KeyPress::escapeKey);
    runTicks (300);

    // The dialogs over the editor.
    clickRow ("Save Preset");
    settleDialogs();
    saveBothScales (*editor, "dialog-save");
    driver->type ("Lead");
    driver->key (juce::KeyPress::returnKey);
    settleDialogs();
    ASSERT_EQ (shownDialog(), "Overwrite Preset|\"Lead\" already exists. Overwrite it?");
    saveBothScales (*editor, "dialog-overwrite");
    answer (false);

    for (int i = 0; i < 4; ++i)
        clickNext(); // to User/Lead

    ASSERT_EQ (shownName(), "Lead");
    clickRow ("Delete Current Preset");
    settleDialogs();
    saveBothScales (*editor, "dialog-delete");
    answer (false);

    saveAs ("con");
    saveBothScales (*editor, "dialog-invalid-name");
    answer (true);
}
