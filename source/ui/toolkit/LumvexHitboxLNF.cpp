/*
 * Draws a hitbox button's hover as a dark rounded fill whose alpha follows its hover amount, and
 * draws no text.
 */
#include "ui/toolkit/LumvexHitboxLNF.h"

#include "ui/toolkit/LumvexPanelToggleHitboxButton.h"

juce::uint8 LumvexHitboxLNF::getFillAlphaForHover (float hoverAmount) noexcept
{
    // Full hover gives 0.8 × 255 = 204; half hover gives 0.4 × 255 = 102.
    const auto alpha = hoverAmount * 0.8f;

    if (alpha <= 0.0f)
        return 0;

    if (alpha >= 1.0f)
        return 255;

    return (juce::uint8) juce::roundToInt (alpha * 255.0f);
}

void LumvexHitboxLNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    auto* hitbox = dynamic_cast<LumvexPanelToggleHitboxButton*> (&button);

    // Buttons of any other type get no background at all.
    if (hitbox == nullptr)
        return;

    const auto amount = hitbox->getHover();

    // Below 0.001 hover, nothing is drawn, so a settled button costs no fill.
    if (amount <= 0.001f)
        return;

    g.setColour (juce::Colour (0xff1c1c1c).withAlpha (getFillAlphaForHover (amount)));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), 12.0f);
}

void LumvexHitboxLNF::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
}
