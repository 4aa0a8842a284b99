#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    The look of the invisible hit areas over the panel toggles: a dark rounded fill whose alpha
    follows the LumvexPanelToggleHitboxButton's hover amount, and no text.
*/
class LumvexHitboxLNF : public juce::LookAndFeel_V4
{
public:
    LumvexHitboxLNF() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    /** The fill's alpha byte for a hover amount: amount × 0.8, rounded to the nearest byte. */
    static juce::uint8 getFillAlphaForHover (float hoverAmount) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LumvexHitboxLNF)
};
