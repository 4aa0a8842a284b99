#pragma once

#include "ui/toolkit/AnimationClock.h"
#include "ui/toolkit/EmbeddedFonts.h"
#include "ui/toolkit/HoverFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    The input / output gain fader. It draws no track (the background image shows it): only a white
    round thumb with a soft shade above and below, and under the track a text that is the caption
    while idle and the value while the fader is used.

    The thumb grows while the mouse is over the fader (250 ms smoothstep); the value text stays
    1.5 s after release, fades out over 250 ms and the caption fades back in over 250 ms. All
    animation advances in tick (nowMs), called by the editor's frame timer.

    The fader carries its own look-and-feel, which confines the active area to a 60-pixel column;
    hitTest lets clicks outside that column reach the components below.
*/
class IOVerticalSlider : public juce::Slider
{
public:
    //==============================================================================
    /** Places the slider's track in the fader's 60-pixel column and gives the thumb radius. */
    class IoInteractionLnf : public juce::LookAndFeel_V4
    {
    public:
        int getSliderThumbRadius (juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    };

    //==============================================================================
    /** The fader's geometry for a size and thumb height; shared by the look-and-feel, hitTest and
        paint so that all three agree. */
    struct Geometry
    {
        int textBandHeight = 0; ///< bottom min (H, 60) pixels
        int trackAreaHeight = 0; ///< A
        int thumbRadius = 0;     ///< R
        int trackTop = 0;        ///< T
        int bottomMargin = 0;    ///< B
        int trackLength = 0;     ///< L
        int columnLeft = 0;      ///< X
        juce::Rectangle<int> textBounds;

        static constexpr int columnWidth = 60;
    };

    static Geometry computeGeometry (int width, int height, int thumbHeight) noexcept;

    //==============================================================================
    enum TextState
    {
        textIdle = 0,
        textDragging = 1,
        textHolding = 2,
        textFadingOut = 3,
        textFadingIn = 4
    };

    explicit IOVerticalSlider (const juce::String& caption);
    ~IOVerticalSlider() override;

    void setThumbHeight (int pixels);
    int getThumbHeight() const noexcept { return thumbHeight; }

    Geometry getGeometry() const noexcept;

    /** Per-frame step: hover fade and the value text's hold and cross-fade. */
    void tick (juce::uint32 nowMs);

    float getHover() const noexcept { return hoverFade.getAmount(); }
    bool isHoverAnimating() const noexcept { return hoverFade.isRunning(); }
    bool isPressed() const noexcept { return pressed; }
    bool isShowingValue() const noexcept { return showingValue; }
    float getTextAlpha() const noexcept { return textAlpha; }
    int getTextState() const noexcept { return textState; }
    const juce::String& getCaption() const noexcept { return caption; }

    /** The text drawn under the track right now: the value (without a negative-zero sign) while
        showing the value, else the caption. */
    juce::String getDisplayedText();

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;

    /** Pixels of mouse travel for the full range, normally and while Shift is held. */
    int dragExtent = 500;
    int fineDragExtent = 4000;

    /** Time source for fades started by mouse events. */
    AnimationClock clock;

private:
    void setHovered (bool on);
    void startHoverFade (float target);
    void advanceHover (juce::uint32 nowMs);
    void showValueText();

    HoverFade hoverFade { 250, HoverFade::Curve::smoothStep };
    bool pressed = false;
    IoInteractionLnf interactionLnf;
    juce::String caption;
    int thumbHeight = 16;
    bool showingValue = false;
    float textAlpha = 1.0f;
    int textState = textIdle;
    juce::uint32 textStateMs = 0;

    // Made once: paint runs on every frame of a fade.
    const juce::Font textFont = makeMediumFontNoFallback (18.0f);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOVerticalSlider)
};
