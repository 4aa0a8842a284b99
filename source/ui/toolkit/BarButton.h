#pragma once

#include "ui/toolkit/AnimationClock.h"
#include "ui/toolkit/HoverFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

//==============================================================================
/**
    The flat text button of the interface (preset bar, A/B, mode buttons, state-menu rows, dialog
    buttons): a rounded bar of solid colour with its text.

    Two looks: the plain look (grey bar, dark or cream text, optional darker idle background, white
    hover ring) and the filled look (a colour of its own that blends toward a hover colour).
    The hover amount fades linearly over 250 ms, driven by the button's own 33 ms timer.

    A right-click goes to menuCallback instead of clicking the button. While the component property
    "menuHoverLock" is true (its menu is open), every hover request becomes 1.
*/
class BarButton : public juce::Button,
                  private juce::Timer
{
public:
    BarButton (const juce::String& name, const juce::Font& font);
    ~BarButton() override;

    //==============================================================================
    /** Which corners are rounded, in clockwise order from the top left. */
    void setRoundedCorners (bool topLeft, bool topRight, bool bottomRight, bool bottomLeft);
    void setCornerRadius (float newRadius);

    /** Selected look of the plain style (cream text). */
    void setActive (bool shouldBeActive);

    void setFilledStyle();
    void setAccentStyle();
    void setCustomColours (juce::Colour newFillColour, juce::Colour newTextColour);

    /** Text (filled look) and hover ring (plain look) turn black on bright backgrounds, white on
        dark ones. */
    void setOutlined (bool shouldAutoContrast);

    /** Whether the plain look draws its white hover ring. */
    void setHoverFillEnabled (bool shouldDrawRing);

    /** Starts a 250 ms linear fade from the current hover amount toward target (0..1). */
    void setHover (float target);

    /** Stops any fade and sets the hover amount to 0 at once. */
    void resetHover();

    /** The body of the fade timer with a given time: stops the fade when the button is not
        showing (leaving the hover where it is), otherwise advances it. */
    void hoverTimerTick (juce::uint32 nowMs);

    /** Advances a running fade to a given time; stops the timer when the fade is complete. */
    void advanceHover (juce::uint32 nowMs);

    //==============================================================================
    float getHover() const noexcept { return hoverFade.getAmount(); }
    float getHoverTarget() const noexcept { return hoverFade.getTarget(); }
    bool isHoverAnimating() const noexcept { return hoverFade.isRunning(); }
    bool isHoverTimerRunning() const noexcept { return isTimerRunning(); }
    bool isActive() const noexcept { return active; }
    float getCornerRadius() const noexcept { return cornerRadius; }

    /** The rounded-corner flags, clockwise from the top left. */
    std::array<bool, 4> getRoundedCorners() const noexcept { return { curveTopLeft, curveTopRight, curveBottomRight, curveBottomLeft }; }

    /** The bar's outline for a size, with the current corner radius and flags. */
    juce::Path getBarOutline (juce::Rectangle<float> area, float radius) const;

    /** The colour the bar is filled with in its current state. */
    juce::Colour getCurrentFillColour() const;

    /** The text colour in its current state. */
    juce::Colour getCurrentTextColour() const;

    /** The framework's perceived brightness, sqrt (0.241 R² + 0.691 G² + 0.068 B²), above 0.65. */
    static bool isBright (juce::Colour colour) noexcept;

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

    //==============================================================================
    /** Called on a right-button press instead of a click. */
    std::function<void (const juce::MouseEvent&)> menuCallback;

    bool lightText = false;                 // forces the light text colour
    bool hoverBackground = false;           // plain look: idle FF383838 turning FF4C4C4C with the hover
    juce::Justification textJustification { juce::Justification::centred };
    int textInset = 0;                      // horizontal inset of the text on both sides

    /** Time source of the fades. */
    AnimationClock clock;

    static constexpr juce::uint32 cream = 0xfff2f0e9, darkText = 0xff1c1c1c, grey = 0xff4c4c4c,
                                  idleBackground = 0xff383838, filledDefault = 0xff2d2d2d,
                                  accentPink = 0xffd368ac, lightPink = 0xffdc91c2;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    void timerCallback() override;
    bool isMenuHoverLocked() const;
    bool isShortcutAccent (juce::Colour base) const;

    juce::Font font;
    bool active = false;
    float cornerRadius = 12.0f;
    bool curveTopLeft = true, curveTopRight = true, curveBottomRight = true, curveBottomLeft = true;
    bool filledStyle = false;
    bool accentStyle = false;
    bool customColours = false;
    juce::Colour fillColour, textColour;
    bool autoContrast = false;
    bool suppressNextMouseUp = false;
    bool hoverRing = true;
    HoverFade hoverFade { 250, HoverFade::Curve::linear };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarButton)
};
