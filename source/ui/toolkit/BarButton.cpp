/*
 * BarButton paints a bar with rounded corners and its text. Its fill, text and ring colours are
 * all derived from one hover amount held in hoverFade. Mouse events call setHover with a target,
 * which restarts the fade at clock.now() and starts a 33 ms timer. Each tick advances the fade,
 * repaints, and stops the timer once the fade is no longer running. A right-button press is
 * diverted to menuCallback, and its matching release is swallowed. The component property
 * "menuHoverLock" pins hover at 1.
 */
#include "ui/toolkit/BarButton.h"

namespace
{
    // Roughly 30 repaints per second while a fade runs.
    constexpr int hoverTimerIntervalMs = 33;
}

BarButton::BarButton (const juce::String& name, const juce::Font& fontToUse)
    : juce::Button (name), font (fontToUse)
{
}

BarButton::~BarButton()
{
    stopTimer();
}

//==============================================================================
void BarButton::setRoundedCorners (bool topLeft, bool topRight, bool bottomRight, bool bottomLeft)
{
    curveTopLeft = topLeft;
    curveTopRight = topRight;
    curveBottomRight = bottomRight;
    curveBottomLeft = bottomLeft;
    repaint();
}

void BarButton::setCornerRadius (float newRadius)
{
    cornerRadius = newRadius;
}

void BarButton::setActive (bool shouldBeActive)
{
    if (active != shouldBeActive)
    {
        active = shouldBeActive;
        repaint();
    }
}

void BarButton::setFilledStyle()  { filledStyle = true; }
void BarButton::setAccentStyle()  { accentStyle = true; }

void BarButton::setCustomColours (juce::Colour newFillColour, juce::Colour newTextColour)
{
    fillColour = newFillColour;
    textColour = newTextColour;
    customColours = true;
    repaint();
}

void BarButton::setOutlined (bool shouldAutoContrast)
{
    autoContrast = shouldAutoContrast;
    repaint();
}

void BarButton::setHoverFillEnabled (bool shouldDrawRing)
{
    hoverRing = shouldDrawRing;
    repaint();
}

//==============================================================================
bool BarButton::isMenuHoverLocked() const
{
    // A missing property reads as false, so only an explicitly set lock counts.
    return static_cast<bool> (getProperties().getWithDefault ("menuHoverLock", false));
}

void BarButton::setHover (float target)
{
    // While locked, a request to fade out turns into holding full hover.
    if (isMenuHoverLocked())
        target = 1.0f;

    hoverFade.start (target, clock.now());
    // A timer that is already running is restarted, so overlapping requests share one timer.
    startTimer (hoverTimerIntervalMs);
}

void BarButton::resetHover()
{
    // The timer is stopped first so that no later tick can advance the fade after the reset.
    stopTimer();
    hoverFade.reset();
    repaint();
}

void BarButton::timerCallback()
{
    hoverTimerTick (clock.now());
}

void BarButton::hoverTimerTick (juce::uint32 nowMs)
{
    // A hidden button stops its fade instead of ticking unseen.
    if (! isShowing())
    {
        stopTimer();
        hoverFade.stop();
        return;
    }

    advanceHover (nowMs);
}

void BarButton::advanceHover (juce::uint32 nowMs)
{
    // When advance returns false, nothing is repainted.
    if (! hoverFade.advance (nowMs))
        return;

    if (! hoverFade.isRunning())
        stopTimer();

    repaint();
}

//==============================================================================
void BarButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    setHover (1.0f);
}

void BarButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);

    // While the menu is open, leaving the button keeps its highlight.
    if (! isMenuHoverLocked())
        setHover (0.0f);
}

void BarButton::mouseDown (const juce::MouseEvent& e)
{
    setHover (1.0f);

    if (e.mods.isRightButtonDown())
    {
        // The menu replaces the click: the framework button never sees this press.
        suppressNextMouseUp = true;

        if (menuCallback)
            menuCallback (e);

        return;
    }

    // Cleared on a normal press, so a release left over from an earlier right-click cannot swallow
    // this one.
    suppressNextMouseUp = false;
    juce::Button::mouseDown (e);
}

void BarButton::mouseUp (const juce::MouseEvent& e)
{
    if (suppressNextMouseUp)
    {
        suppressNextMouseUp = false;
        return;
    }

    juce::Button::mouseUp (e);
}

bool BarButton::keyPressed (const juce::KeyPress&)
{
    // Keys go on to the editor's shortcuts.
    return false;
}

//==============================================================================
bool BarButton::isBright (juce::Colour colour) noexcept
{
    return colour.getPerceivedBrightness() > 0.65f;
}

bool BarButton::isShortcutAccent (juce::Colour base) const
{
    // The accent has to be exactly accentPink. A custom fill of any other colour is not treated as
    // the shortcut accent.
    return accentStyle
        && getProperties()["role"].toString().equalsIgnoreCase ("shortcut")
        && base == juce::Colour (accentPink);
}

juce::Path BarButton::getBarOutline (juce::Rectangle<float> area, float radius) const
{
    juce::Path path;

    // A radius of zero or less, or no rounded corner at all, gives a plain rectangle.
    if (radius <= 0.0f || ! (curveTopLeft || curveTopRight || curveBottomRight || curveBottomLeft))
        path.addRectangle (area);
    else
        path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), radius, radius,
                                  curveTopLeft, curveTopRight, curveBottomLeft, curveBottomRight);

    return path;
}

juce::Colour BarButton::getCurrentFillColour() const
{
    if (filledStyle)
    {
        const auto base = customColours ? fillColour : juce::Colour (filledDefault);
        juce::Colour hoverColour;

        if (isShortcutAccent (base))
            hoverColour = juce::Colour (lightPink);
        else if (accentStyle)
            hoverColour = juce::Colour (accentPink);
        else
            hoverColour = isBright (base) ? juce::Colours::white : juce::Colour (grey);

        // For example, the default fill 0xff2d2d2d is not bright, so it blends toward grey, about
        // halfway at hover 0.5.
        return base.interpolatedWith (hoverColour, juce::jlimit (0.0f, 1.0f, getHover()));
    }

    if (hoverBackground)
    {
        // A disabled button stays at the idle background whatever the hover amount.
        const auto amount = isEnabled() ? juce::jlimit (0.0f, 1.0f, getHover()) : 0.0f;
        return juce::Colour (idleBackground).interpolatedWith (juce::Colour (grey), amount);
    }

    return juce::Colour (grey);
}

juce::Colour BarButton::getCurrentTextColour() const
{
    if (filledStyle)
    {
        const auto base = customColours ? fillColour : juce::Colour (filledDefault);

        if (lightText)
            return juce::Colours::white;

        if (autoContrast && ! isShortcutAccent (base))
            return isBright (getCurrentFillColour()) ? juce::Colours::black : juce::Colours::white;

        return customColours ? textColour : juce::Colours::white;
    }

    // A disabled plain button always uses the dark text, even when it is active or toggled.
    if (isEnabled() && (lightText || active || getToggleState()))
        return juce::Colour (cream);

    return juce::Colour (darkText);
}

void BarButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto width = (float) getWidth(), height = (float) getHeight();
    const auto fill = getCurrentFillColour();

    g.setColour (fill);
    g.fillPath (getBarOutline ({ 0.0f, 0.0f, width, height }, cornerRadius));

    g.setColour (getCurrentTextColour());
    g.setFont (font);
    // The inset is taken off each side. For example, width 100 with inset 10 leaves 80, and width
    // 15 with inset 10 clamps to 0.
    const auto textWidth = juce::jmax (juce::jmax (getWidth() - textInset, 0) - textInset, 0);
    g.drawText (getButtonText(), juce::Rectangle<int> (textInset, 0, textWidth, getHeight()), textJustification, true);

    // Hover below 0.001 draws no ring. The ring only appears in the plain look without a hover
    // background.
    if (! filledStyle && ! hoverBackground && hoverRing && getHover() > 0.001f)
    {
        auto ringColour = juce::Colours::white;

        if (autoContrast)
            ringColour = isBright (fill) ? juce::Colours::black : juce::Colours::white;

        g.setColour (ringColour.withAlpha ((juce::uint8) juce::roundToInt (juce::jlimit (0.0f, 1.0f, getHover()) * 255.0f)));
        // Inset by half a pixel so the 1 px stroke falls inside the bounds. The radius shrinks by
        // the same amount to stay concentric with the fill.
        const auto ring = getBarOutline ({ 0.5f, 0.5f, juce::jmax (width - 1.0f, 0.0f), juce::jmax (height - 1.0f, 0.0f) },
                                         juce::jmax (cornerRadius - 0.5f, 0.0f));
        g.strokePath (ring, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
