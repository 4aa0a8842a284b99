/*
 * A juce::Button whose clicks flip its toggle state and which paints the image for that state
 * stretched over its bounds.
 */
#include "ui/toolkit/ToggleImageButton.h"

ToggleImageButton::ToggleImageButton (const juce::String& name)
    : juce::Button (name)
{
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
}

ToggleImageButton::~ToggleImageButton() = default;

void ToggleImageButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    if (paintOnlyWhileDown && ! shouldDrawButtonAsDown)
        return;

    const auto& image = getToggleState() ? onImage : offImage;

    if (image.isNull())
        return;

    // The image is dimmed slightly while pressed; hovering changes nothing.
    g.setOpacity (shouldDrawButtonAsDown ? 0.85f : 1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
