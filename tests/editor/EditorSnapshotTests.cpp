/*
 * Renders the editor in its main states at 1x and 2x scale and saves each render as a named
 * snapshot. It checks brightness in chosen areas: bypass must darken the pedal below the top bar
 * but leave the top bar alone, and loud audio must brighten the input meter.
 */
#include "EditorFixture.h"
#include "support/ImageMeasures.h"

#include "support/UiSnapshot.h"

using namespace editorTest;

namespace
{
    using EditorSnapshots = EditorFixture;

    // Saves under name with a -100 or -200 suffix, and at 2x the render must be 1024 px wide.
    void saveBothScales (TambrixAudioProcessorEditor& editor, const juce::String& name)
    {
        for (const float scale : { 1.0f, 2.0f })
        {
            const auto image = uiSnapshot::renderComponent (editor, scale);
            EXPECT_EQ (image.getWidth(), juce::roundToInt (512 * scale));
            uiSnapshot::saveSnapshot ("editor-" + name + (scale > 1.0f ? "-200" : "-100"), image);
        }
    }

    /** Mean brightness of an area of a render, 0..255. */
}

TEST_F (EditorSnapshots, MainStates)
{
    runTicks (100);
    const auto defaults = uiSnapshot::renderComponent (*editor);
    saveBothScales (*editor, "defaults");

    // Bypassed: the pedal below the top bar is dimmed, the top bar is not.
    automate (processor, ParameterIds::bypassOn, 1.0f);
    ASSERT_TRUE (UserDriver::pumpUntil ([&] { return editor->bypassDimOverlay.getAlpha() > 0.715f; }));
    const auto bypassed = uiSnapshot::renderComponent (*editor);
    saveBothScales (*editor, "bypassed");
    const juce::Rectangle<int> pedalArea (150, 120, 200, 150), topBar (134, 15, 360, 34);
    // Dimmed means under half the default brightness of the pedal area, while the top bar must
    // stay within 1 of 255 levels.
    EXPECT_LT (meanBrightness (bypassed, pedalArea), meanBrightness (defaults, pedalArea) * 0.5f);
    EXPECT_NEAR (meanBrightness (bypassed, topBar), meanBrightness (defaults, topBar), 1.0f);
    automate (processor, ParameterIds::bypassOn, 0.0f);
    ASSERT_TRUE (UserDriver::pumpUntil ([&] { return ! editor->bypassDimOverlay.isVisible(); }));

    // Loud audio: the meters light up.
    {
        AudioThread audio (processor, 0.95f);
        ASSERT_TRUE (UserDriver::pumpUntil ([&] { return editor->inputMeter.getLevel() > 0.8f; }));
        runTicks (100);
        const auto loud = uiSnapshot::renderComponent (*editor);
        saveBothScales (*editor, "meters-lit");
        EXPECT_GT (meanBrightness (loud, editor->inputMeter.getBounds()), meanBrightness (defaults, editor->inputMeter.getBounds()) + 20.0f);
    }

    // Both panels open over the pedal.
    driver->click (centre (editor->settingsButton));
    driver->click (centre (editor->infoPanelHitbox));
    // Waits until the panel animation ends, so the snapshot shows both panels fully open.
    ASSERT_TRUE (UserDriver::pumpUntil ([&] { return ! editor->panelAnimator.isAnimating(); }));
    runTicks (50);
    saveBothScales (*editor, "panels-open");
}
