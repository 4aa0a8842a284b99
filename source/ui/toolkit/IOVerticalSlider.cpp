/*
 * Implements the gain fader. The Geometry computed from size and thumb height is shared by the
 * look-and-feel, which lays out the slider's drag area, by hitTest and by paint. Mouse handlers
 * start the hover fade and drive the text state machine: textDragging on press, textHolding from
 * release, then textFadingOut, textFadingIn and textIdle. tick advances both the hover fade and
 * that machine.
 */
#include "ui/toolkit/IOVerticalSlider.h"

#include "ui/toolkit/EmbeddedFonts.h"
#include "ui/toolkit/stripNegativeZeroSign.h"

namespace
{
    constexpr juce::uint32 valueHoldMs = 1500;
    constexpr int textFadeMs = 250;
}

//==============================================================================
int IOVerticalSlider::IoInteractionLnf::getSliderThumbRadius (juce::Slider& slider)
{
    // Other sliders sharing this look-and-feel get the base class's radius and their full bounds.
    if (auto* fader = dynamic_cast<IOVerticalSlider*> (&slider))
        return fader->getGeometry().thumbRadius;

    return juce::LookAndFeel_V4::getSliderThumbRadius (slider);
}

juce::Slider::SliderLayout IOVerticalSlider::IoInteractionLnf::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;

    if (auto* fader = dynamic_cast<IOVerticalSlider*> (&slider))
    {
        const auto geometry = fader->getGeometry();
        // The framework maps values onto this rectangle, so dragging works on the same track paint
        // draws.
        layout.sliderBounds = { geometry.columnLeft, geometry.trackTop, Geometry::columnWidth, geometry.trackLength };
    }
    else
    {
        layout.sliderBounds = slider.getLocalBounds();
    }

    return layout;
}

//==============================================================================
IOVerticalSlider::Geometry IOVerticalSlider::computeGeometry (int width, int height, int thumbHeightPx) noexcept
{
    Geometry g;
    // Example: width 100, height 300, thumb 16 gives text band 60, track area 240, radius 14,
    // trackTop 30, bottomMargin 32, track length 178, columnLeft 20, and text box (10, 208, 80,
    // 60).
    g.textBandHeight = juce::jmin (height, 60);
    g.trackAreaHeight = height - g.textBandHeight;
    // The radius is at least 2 pixels, even for a zero or negative thumb height.
    g.thumbRadius = juce::jmax (juce::roundToInt (0.75 * thumbHeightPx) + 2, 2);
    g.trackTop = juce::jmin (g.trackAreaHeight, g.thumbRadius + 16);
    // Both trackTop and bottomMargin are capped by the space left, so for small heights the track
    // length shrinks to 0 rather than below.
    g.bottomMargin = juce::jmin (g.trackAreaHeight - g.trackTop, juce::jmax (g.thumbRadius, thumbHeightPx) + 16);
    g.trackLength = g.trackAreaHeight - g.trackTop - g.bottomMargin;
    g.columnLeft = (width - Geometry::columnWidth) / 2;
    g.textBounds = { (width - 80) / 2,
                     g.trackAreaHeight - 16 + (g.textBandHeight - 60) / 2 - thumbHeightPx,
                     80,
                     60 };
    return g;
}

//==============================================================================
IOVerticalSlider::IOVerticalSlider (const juce::String& captionText)
    : caption (captionText)
{
    // The member look-and-feel is detached again in the destructor.
    setLookAndFeel (&interactionLnf);
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setWantsKeyboardFocus (false);
    setMouseDragSensitivity (dragExtent);
    setSliderSnapsToMousePosition (false);
    // With no text box, the repaint is what redraws the thumb position and the value text on each
    // change.
    onValueChange = [this] { repaint(); };
}

IOVerticalSlider::~IOVerticalSlider()
{
    // The look-and-feel is a member: stop using it before it goes.
    setLookAndFeel (nullptr);
}

void IOVerticalSlider::setThumbHeight (int pixels)
{
    thumbHeight = pixels;
    resized(); // the track depends on the thumb size
    repaint();
}

IOVerticalSlider::Geometry IOVerticalSlider::getGeometry() const noexcept
{
    return computeGeometry (getWidth(), getHeight(), thumbHeight);
}

juce::String IOVerticalSlider::getDisplayedText()
{
    if (showingValue)
        return stripNegativeZeroSign (getTextFromValue (getValue()));

    return caption;
}

//==============================================================================
void IOVerticalSlider::setHovered (bool on)
{
    // A disabled fader always fades its hover out, even while the mouse is over it.
    startHoverFade (on && isEnabled() ? 1.0f : 0.0f);
}

void IOVerticalSlider::startHoverFade (float target)
{
    // Repeated requests for the same target leave a running fade and its timing alone.
    if (target == hoverFade.getTarget())
        return;

    // A reversal starts from where the running fade is now, not where the last frame left it.
    const auto now = clock.now();
    advanceHover (now);
    hoverFade.start (target, now);
}

void IOVerticalSlider::advanceHover (juce::uint32 nowMs)
{
    if (hoverFade.advance (nowMs))
        repaint();
}

void IOVerticalSlider::showValueText()
{
    showingValue = true;
    textAlpha = 1.0f;
    textState = textDragging;
    repaint();
}

// After release the value shows 1500 ms, fades out over 250 ms, swaps to the caption and fades
// that in over 250 ms. The textIdle and textDragging states need no per-frame work.
void IOVerticalSlider::tick (juce::uint32 nowMs)
{
    advanceHover (nowMs);

    switch (textState)
    {
        case textHolding:
            if (AnimationClock::elapsed (nowMs, textStateMs) >= valueHoldMs)
            {
                textState = textFadingOut;
                textStateMs = nowMs;
            }
            break;

        case textFadingOut:
        {
            const auto t = AnimationClock::progress (nowMs, textStateMs, textFadeMs);
            textAlpha = 1.0f - t;

            if (t >= 1.0f)
            {
                // The swap to the caption happens at zero alpha, so the change of text is never
                // seen.
                showingValue = false;
                textState = textFadingIn;
                textStateMs = nowMs;
            }

            repaint();
            break;
        }

        case textFadingIn:
        {
            const auto t = AnimationClock::progress (nowMs, textStateMs, textFadeMs);
            textAlpha = t;
            repaint();

            if (t >= 1.0f)
                textState = textIdle;

            break;
        }

        default:
            break;
    }
}

//==============================================================================
void IOVerticalSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    setHovered (true);
}

void IOVerticalSlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);

    // While pressed, the hover stays on even when the drag leaves the fader; mouseUp decides it
    // later.
    if (! pressed)
        startHoverFade (0.0f);
}

void IOVerticalSlider::enablementChanged()
{
    repaint();
    juce::Slider::enablementChanged();

    // Disabling mid-press clears pressed so that mouseExit and mouseUp cannot leave the hover
    // stuck on.
    if (! isEnabled())
    {
        pressed = false;
        startHoverFade (0.0f);
    }
}

void IOVerticalSlider::mouseDown (const juce::MouseEvent& e)
{
    pressed = true;
    setHovered (true);
    // The sensitivity is chosen before the base class handles the press, so Shift held at the
    // press applies from the first pixel.
    setMouseDragSensitivity (e.mods.isShiftDown() ? fineDragExtent : dragExtent);
    juce::Slider::mouseDown (e);
    showValueText();
}

void IOVerticalSlider::mouseDrag (const juce::MouseEvent& e)
{
    setMouseDragSensitivity (e.mods.isShiftDown() ? fineDragExtent : dragExtent);

    // A disabled fader does not move, but a drag still brings the value text back.
    if (isEnabled())
        juce::Slider::mouseDrag (e);

    showValueText();
}

void IOVerticalSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    pressed = false;
    // The hover ends only if the pointer is no longer over the fader or its children. The value
    // text hold is timed from this release.
    setHovered (isMouseOver (true));
    textState = textHolding;
    textStateMs = clock.now();
}

bool IOVerticalSlider::hitTest (int x, int y)
{
    const auto g = getGeometry();
    const auto top = g.trackTop - g.thumbRadius;
    // With the example geometry, the hit area runs from x 20 to 79 and from y 16 to 221. This
    // covers the thumb at both ends of the 178-pixel track.
    const auto height = juce::jmax (g.trackLength + 2 * g.thumbRadius, 0);

    return x >= g.columnLeft && x < g.columnLeft + Geometry::columnWidth
        && y >= top && y < top + height;
}

//==============================================================================
void IOVerticalSlider::paint (juce::Graphics& g)
{
    const auto geometry = getGeometry();
    const auto minimum = getMinimum();
    const auto maximum = getMaximum();
    // An empty or inverted range puts the value at 0, the bottom of the track.
    const auto p = maximum > minimum ? juce::jlimit (0.0, 1.0, (getValue() - minimum) / (maximum - minimum)) : 0.0;

    // A 16-pixel thumb draws 24 pixels across, growing to 32 at full hover.
    const auto size = 1.5f * (float) thumbHeight + 8.0f * getHover();
    const auto cx = (float) geometry.columnLeft + 30.0f;
    // p = 1 puts the thumb centre at trackTop, and p = 0 puts it trackLength lower.
    const auto centreY = (float) geometry.trackTop + (float) (1.0 - p) * (float) geometry.trackLength;
    const auto thumbTop = centreY - size * 0.5f;

    const auto shadeWidth = 1.35f * size;
    const auto shadeHeight = 0.45f * size;
    const auto shadeLeft = cx - 0.675f * size;
    // The two shade ellipses are clipped at the thumb centre: a faint one above, darkening
    // downward, and a darker one below, fading downward.
    const auto splitY = juce::roundToInt (centreY);

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (0, 0, getWidth(), splitY);
        const auto shadeTop = thumbTop - 0.8f * shadeHeight;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x0d000000), cx, shadeTop + shadeHeight,
                                                 juce::Colours::transparentBlack, cx, shadeTop, false));
        g.fillEllipse (shadeLeft, shadeTop, shadeWidth, shadeHeight);
    }

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (0, splitY, getWidth(), getHeight() - splitY);
        const auto shadeTop = thumbTop + size - 0.2f * shadeHeight;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x66000000), cx, shadeTop,
                                                 juce::Colours::transparentBlack, cx, shadeTop + shadeHeight, false));
        g.fillEllipse (shadeLeft, shadeTop, shadeWidth, shadeHeight);
    }

    g.setColour (juce::Colours::white);
    g.fillEllipse (cx - size * 0.5f, thumbTop, size, size);

    g.setFont (textFont);
    // textAlpha is driven by tick's cross-fade and is 1 while the value is shown or the caption is
    // idle.
    g.setColour (juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, textAlpha)));
    g.drawText (getDisplayedText(), geometry.textBounds, juce::Justification::centred, false);
}
