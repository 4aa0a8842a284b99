#include "ui/toolkit/LumvexPanelToggleHitboxButton.h"

namespace
{
    constexpr int hoverFadeMs = 250;
}

LumvexPanelToggleHitboxButton::LumvexPanelToggleHitboxButton() = default;

LumvexPanelToggleHitboxButton::~LumvexPanelToggleHitboxButton() = default;

void LumvexPanelToggleHitboxButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::TextButton::mouseEnter (e);
    startHoverFade (1.0f);
}

void LumvexPanelToggleHitboxButton::mouseExit (const juce::MouseEvent& e)
{
    juce::TextButton::mouseExit (e);
    startHoverFade (0.0f);
}

void LumvexPanelToggleHitboxButton::mouseDown (const juce::MouseEvent& e)
{
    juce::TextButton::mouseDown (e);
    startHoverFade (1.0f);
}

void LumvexPanelToggleHitboxButton::mouseUp (const juce::MouseEvent& e)
{
    juce::TextButton::mouseUp (e);
}

void LumvexPanelToggleHitboxButton::startHoverFade (float target)
{
    hoverFrom = hover;
    hoverTo = juce::jlimit (0.0f, 1.0f, target);
    hoverStartMs = clock.now();
    hoverAnimating = true;
}

void LumvexPanelToggleHitboxButton::tick (juce::uint32 nowMs)
{
    if (! hoverAnimating)
        return;

    const auto t = AnimationClock::progress (nowMs, hoverStartMs, hoverFadeMs);
    hover = hoverFrom + (hoverTo - hoverFrom) * AnimationClock::smoothStep (t);

    if (t >= 1.0f)
    {
        hover = hoverTo;
        hoverAnimating = false;
    }

    repaint();
}
