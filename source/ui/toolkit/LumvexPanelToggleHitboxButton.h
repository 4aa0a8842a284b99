#pragma once

#include "ui/toolkit/AnimationClock.h"
#include "ui/toolkit/HoverFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    An invisible button laid over a panel toggle. Its only visible trace is a dark hover fill,
    drawn by its look-and-feel from getHover(); its text is never drawn.

    The hover amount fades over 250 ms (smoothstep) and advances only in tick (nowMs), which the
    editor's frame timer calls.
*/
class LumvexPanelToggleHitboxButton : public juce::TextButton
{
public:
    LumvexPanelToggleHitboxButton();
    ~LumvexPanelToggleHitboxButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** Starts a fade from the current hover amount toward target (clamped to 0..1). */
    void startHoverFade (float target);

    /** Advances the hover fade; repaints only while a fade runs. */
    void tick (juce::uint32 nowMs);

    /** The hover amount 0..1 that the look-and-feel turns into the fill's alpha. */
    float getHover() const noexcept { return hoverFade.getAmount(); }
    float getHoverTarget() const noexcept { return hoverFade.getTarget(); }
    bool isHoverAnimating() const noexcept { return hoverFade.isRunning(); }

    /** Time source for fades started by mouse events. */
    AnimationClock clock;

private:
    HoverFade hoverFade { 250, HoverFade::Curve::smoothStep };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LumvexPanelToggleHitboxButton)
};
