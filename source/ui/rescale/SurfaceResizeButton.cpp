/*
 * Surface::ResizeButton draws a two-arrow resize icon whose brightness fades between idle and
 * hovered over 250 ms. Mouse and press changes call updateHoverTarget, which picks a target of 0
 * or 1 and starts a 16 ms timer when the target changes. timerCallback and paintButton both
 * recompute the hover amount from the shared high-resolution clock. The timer stops once 250 ms
 * have passed. Presses are only passed on to juce::Button when they began on this button, so a
 * press that started elsewhere never produces a click.
 */
#include "ui/rescale/Surface.h"

namespace qorxRescale
{
    Surface::ResizeButton::ResizeButton()
        : juce::Button ("Interface size")
    {
        // Two corner brackets, each with a diagonal into its corner: one at the top left and one
        // at the bottom right, within a 16 by 16 box from 4 to 20.
        icon.setUsingNonZeroWinding (true);
        icon.startNewSubPath (4.0f, 10.0f);
        icon.lineTo (4.0f, 4.0f);
        icon.lineTo (10.0f, 4.0f);
        icon.startNewSubPath (4.0f, 4.0f);
        icon.lineTo (10.0f, 10.0f);
        icon.startNewSubPath (20.0f, 14.0f);
        icon.lineTo (20.0f, 20.0f);
        icon.lineTo (14.0f, 20.0f);
        icon.startNewSubPath (20.0f, 20.0f);
        icon.lineTo (14.0f, 14.0f);
    }

    Surface::ResizeButton::~ResizeButton()
    {
        // Stops timer callbacks before the button's members are torn down.
        stopTimer();
    }

    float Surface::ResizeButton::currentHover()
    {
        // progress clamps t to 0..1, so once 250 ms have passed hover stays at hoverTo. For
        // example, going from 0.2 to 1 at 125 ms gives t 0.5 and hover 0.6.
        const auto t = AnimationClock::progress (AnimationClock::sharedNowHiRes(), hoverStartMs, 250);
        hover = hoverFrom + (hoverTo - hoverFrom) * t;
        return hover;
    }

    void Surface::ResizeButton::updateHoverTarget()
    {
        const auto now = currentHover();
        // An open menu or a held press keeps the icon fully lit even when the pointer is away.
        const auto target = (menuOpen || isMouseOver (true) || getState() == buttonDown) ? 1.0f : 0.0f;

        // Only a change of target restarts the fade, so repeated enter and exit events with the
        // same target don't reset its start time.
        if (! juce::approximatelyEqual (target, hoverTo))
        {
            // Starting from the current amount rather than the old target keeps a reversed fade
            // from jumping.
            hoverFrom = now;
            hoverTo = target;
            hoverStartMs = AnimationClock::sharedNowHiRes();
            startTimer (16);
        }
    }

    void Surface::ResizeButton::timerCallback()
    {
        currentHover();
        repaint();

        // The elapsed time is checked against the same 250 ms as currentHover, so the last tick
        // paints hover at its target.
        if (AnimationClock::elapsed (AnimationClock::sharedNowHiRes(), hoverStartMs) >= 250.0)
            stopTimer();
    }

    void Surface::ResizeButton::mouseEnter (const juce::MouseEvent& e)
    {
        juce::Button::mouseEnter (e);
        updateHoverTarget();
    }

    void Surface::ResizeButton::mouseExit (const juce::MouseEvent& e)
    {
        juce::Button::mouseExit (e);
        updateHoverTarget();
    }

    void Surface::ResizeButton::mouseDown (const juce::MouseEvent& e)
    {
        // Set before the base handler so that mouseDrag and mouseUp know this press began here.
        pressStartedHere = true;
        juce::Button::mouseDown (e);
    }

    void Surface::ResizeButton::mouseDrag (const juce::MouseEvent& e)
    {
        if (pressStartedHere)
            juce::Button::mouseDrag (e);
    }

    void Surface::ResizeButton::mouseUp (const juce::MouseEvent& e)
    {
        // A press that began elsewhere (the click that closed the menu, say) never opens it again.
        if (pressStartedHere)
        {
            pressStartedHere = false;
            juce::Button::mouseUp (e);
        }
        else
        {
            // Without the base mouseUp no click fires. The state is set directly so the button
            // doesn't stay drawn as pressed.
            setState (isMouseOver (true) ? buttonOver : buttonNormal);
        }

        // After the press ends, buttonDown no longer counts, so the target can drop back to 0.
        updateHoverTarget();
    }

    void Surface::ResizeButton::paintButton (juce::Graphics& g, bool, bool)
    {
        currentHover();

        // The icon gets a 6 px margin on each side. A button 12 px or smaller in either direction
        // has no area and draws nothing.
        const juce::Rectangle<float> area (6.0f, 6.0f, (float) juce::jmax (0, getWidth() - 12),
                                           (float) juce::jmax (0, getHeight() - 12));

        if (area.isEmpty())
            return;

        // Expanding by half the 1.75 stroke width keeps the mitred stroke inside the fitted area.
        const auto iconArea = icon.getBounds().expanded (0.875f);
        const auto placement = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                   .getTransformToFit (iconArea, area);

        // Hover 0 gives 0.72, which rounds to 184 of 255. Hover 1 gives full opacity, 255.
        const auto a = 0.72f + 0.28f * hover;
        const auto alpha = a <= 0.0f ? (juce::uint8) 0 : (a >= 1.0f ? (juce::uint8) 255 : (juce::uint8) juce::roundToInt (a * 255.0f));

        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (placement);
        g.setColour (juce::Colours::white.withAlpha (alpha));
        g.strokePath (icon, juce::PathStrokeType (1.75f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}
