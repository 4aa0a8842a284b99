/*
 * Relays mouse events to a HoverFade stamped from clock. Enter and press fade toward 1, exit fades
 * toward 0, and release leaves the hover alone. tick advances the fade and repaints only while it
 * moves.
 */
#include "ui/toolkit/LumvexPanelToggleHitboxButton.h"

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
    // Even at full hover this restarts a fade toward 1, which leaves the amount at 1 while it
    // runs.
    startHoverFade (1.0f);
}

void LumvexPanelToggleHitboxButton::mouseUp (const juce::MouseEvent& e)
{
    juce::TextButton::mouseUp (e);
}

void LumvexPanelToggleHitboxButton::startHoverFade (float target)
{
    // Each call restarts the timing from the current amount, even when the target is unchanged.
    hoverFade.start (target, clock.now());
}

void LumvexPanelToggleHitboxButton::tick (juce::uint32 nowMs)
{
    if (hoverFade.advance (nowMs))
        repaint();
}
