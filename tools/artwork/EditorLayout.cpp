/*
 * Lists the canvas controls by name and maps fader gains and caption bands onto the layout's
 * geometry constants.
 */
#include "EditorLayout.h"

// The order here is the order in which LayoutPreview::renderOutlines assigns its cycling outline
// colours.
std::vector<EditorLayout::Control> EditorLayout::canvasControls()
{
    return {
        { "previousPresetButton", previousPresetButton() },
        { "presetDisplayButton", presetDisplayButton() },
        { "nextPresetButton", nextPresetButton() },
        { "slotAButton", slotAButton() },
        { "slotBButton", slotBButton() },
        { "settingsButton", settingsButton() },
        { "sensitivityKnob", sensitivityKnob() },
        { "outputKnob", outputKnob() },
        { "snapKnob", snapKnob() },
        { "bypassToggle", bypassToggle() },
        { "ledImage", led() },
        { "inputMeter", inputMeter() },
        { "outputMeter", outputMeter() },
        { "inputFader", inputFader() },
        { "outputFader", outputFader() },
        { "infoPanelHitbox", infoPanelHitbox() },
    };
}

float EditorLayout::faderYForDb (juce::Rectangle<float> fader, float db)
{
    // Values outside the dB range are not clamped and land beyond the track. For inputFader at 0
    // dB the proportion is 0.5, so y = 146 + 30 + 0.5 * 176 = 264. At +30 dB the thumb centre sits
    // at the track top.
    const auto proportion = (db - faderMinimumDb) / (faderMaximumDb - faderMinimumDb);
    return fader.getY() + faderTrackTopInset + (1.0f - proportion) * faderTrackLength;
}

// For inputFader, whose bottom is 444, the band starts at y = 444 - 76 - 16 = 352.
juce::Rectangle<float> EditorLayout::faderCaptionArea (juce::Rectangle<float> fader)
{
    // The fader draws its text centred in (0, H - 76 - thumb height, 80, 60) of its own bounds.
    return { fader.getX(), fader.getBottom() - 76.0f - faderThumbHeight, 80.0f, 60.0f };
}
