/*
 * Exercises the toolkit's knob, its text overlay, the negative-zero stripping and the
 * IOVerticalSlider fader. Mouse input goes straight to mouseDown, mouseDrag and mouseUp through
 * the mouseEvent helper, so no window is needed. Renders come from renderOver, and features are
 * found by the centroid of matching pixels. Time-driven states are stepped with explicit tick
 * timestamps, or through the fader's ManualClock, so holds and fades land on exact milliseconds.
 * Renders are also saved as snapshots for a person to inspect.
 */
#include "ToolkitTestSupport.h"
#include "UiSnapshot.h"

#include "ui/toolkit/IOVerticalSlider.h"
#include "ui/toolkit/InteractiveSlider.h"
#include "ui/toolkit/LumvexWhiteSmallKnobVectorLNF.h"
#include "ui/toolkit/SmallKnobTextOverlay.h"
#include "ui/toolkit/VoskLookAndFeel.h"
#include "ui/toolkit/stripNegativeZeroSign.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace toolkitTest;

namespace
{
    // 1.25π is 225 degrees and 2.75π is 495 degrees, that is 135. Together they make a 270 degree
    // clockwise sweep whose midpoint, value 0.5, lies at 360 degrees, twelve o'clock.
    constexpr float knobStartAngle = 1.25f * juce::MathConstants<float>::pi;
    constexpr float knobEndAngle = 2.75f * juce::MathConstants<float>::pi;

    void makeKnob (juce::Slider& knob, int size)
    {
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        // The final true makes the knob stop at both ends instead of wrapping round.
        knob.setRotaryParameters (knobStartAngle, knobEndAngle, true);
        knob.setRange (0.0, 1.0);
        knob.setBounds (0, 0, size, size);
    }

    /** Direction (clockwise from twelve o'clock, in degrees) from the image centre to a point. */
    float clockAngleDegrees (juce::Point<float> centre, juce::Point<float> p)
    {
        // atan2 of (dx, -dy) measures clockwise from straight up, because image y grows downward.
        // A point directly right of the centre gives 90 degrees.
        const auto radians = std::atan2 (p.x - centre.x, centre.y - p.y);
        auto degrees = juce::radiansToDegrees (radians);
        // Moves atan2's negative half into 180 to 360, so a point left of twelve o'clock reads
        // 270, not -90.
        return degrees < 0.0f ? degrees + 360.0f : degrees;
    }

    /** A grey knob with a red pointer from the centre to twelve o'clock. */
    juce::Image makePointerKnobImage()
    {
        juce::Image image (juce::Image::ARGB, 64, 64, true);
        juce::Graphics g (image);
        g.setColour (juce::Colour (0xff606060));
        g.fillEllipse (0.0f, 0.0f, 64.0f, 64.0f);
        g.setColour (juce::Colours::red);
        // The 6 px bar spans x 29 to 35, centred on 32, and rows 4 to 26 above the image centre.
        g.fillRect (29.0f, 4.0f, 6.0f, 22.0f);
        return image;
    }

    bool isRed (juce::Colour c) { return c.getRed() > 180 && c.getGreen() < 80 && c.getBlue() < 80; }
    // Requires an opaque, dark pixel, so the light disc and the transparent corners never count.
    bool isDarkDot (juce::Colour c) { return c.getAlpha() > 200 && c.getBrightness() < 0.3f; }
}

//==============================================================================
TEST (InteractiveSlider, HasNoTextBoxAndDragsWithAFixedSensitivityThatShiftRefines)
{
    InteractiveSlider knob;
    makeKnob (knob, 80);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_FALSE (knob.isTextBoxEditable());

    struct Case
    {
        int extraMods;
        int pixelsUp;
        double expected;
    };

    // Each expected value is the drag distance over the pixels for the full range: 100 / 500 =
    // 0.2, and 100 / 4000 = 0.025 with Shift. 600 / 500 = 1.2 is clamped to the range's top of
    // 1.0.
    const Case cases[] = {
        { 0, 100, 0.2 },                                     // 500 px for the full range
        { juce::ModifierKeys::shiftModifier, 100, 0.025 },   // 4000 px with Shift
        { 0, 600, 1.0 },
    };

    for (const auto& c : cases)
    {
        // Resets without notification so that each case starts from 0.
        knob.setValue (0.0, juce::dontSendNotification);
        const juce::Point<float> start (40.0f, 40.0f);
        // Every event passes start as its last argument, the press position, so the knob measures
        // one drag from there.
        knob.mouseDown (mouseEvent (knob, start, leftButton (c.extraMods), start));
        knob.mouseDrag (mouseEvent (knob, start.translated (0.0f, (float) -c.pixelsUp), leftButton (c.extraMods), start));
        knob.mouseUp (mouseEvent (knob, start.translated (0.0f, (float) -c.pixelsUp), juce::ModifierKeys(), start));
        EXPECT_NEAR (knob.getValue(), c.expected, 1.0e-6) << c.pixelsUp << " px, mods " << c.extraMods;
    }

    // Shift pressed mid-drag takes effect on the next drag event.
    knob.setValue (0.0, juce::dontSendNotification);
    const juce::Point<float> start (40.0f, 40.0f);
    knob.mouseDown (mouseEvent (knob, start, leftButton(), start));
    knob.mouseDrag (mouseEvent (knob, { 40.0f, -60.0f }, leftButton(), start));
    EXPECT_NEAR (knob.getValue(), 0.2, 1.0e-6);
    // Same position, now with Shift. The value becomes 0.025 = 100 / 4000: the whole 100 px from
    // the press is read at the fine rate, not added as a fine step to the 0.2 already reached.
    knob.mouseDrag (mouseEvent (knob, { 40.0f, -60.0f }, leftButton (juce::ModifierKeys::shiftModifier), start));
    EXPECT_NEAR (knob.getValue(), 0.025, 1.0e-6);
    knob.mouseUp (mouseEvent (knob, { 40.0f, -60.0f }, juce::ModifierKeys(), start));
}

TEST (InteractiveSlider, IgnoresDragsWhileAParentIsDisabled)
{
    juce::Component parent;
    InteractiveSlider knob;
    makeKnob (knob, 80);
    parent.addAndMakeVisible (knob);

    const juce::Point<float> start (40.0f, 40.0f);
    knob.mouseDown (mouseEvent (knob, start, leftButton(), start));
    // The parent is disabled after the press, so this drag arrives mid-gesture. The value must
    // stay at the start of the range.
    parent.setEnabled (false);
    knob.mouseDrag (mouseEvent (knob, { 40.0f, -60.0f }, leftButton(), start));
    EXPECT_EQ (knob.getValue(), 0.0);
}

TEST (InteractiveSlider, PedalKnobImageRotatesWithTheValue)
{
    VoskLookAndFeel lookAndFeel (makePointerKnobImage());
    InteractiveSlider knob;
    makeKnob (knob, 80);
    knob.setLookAndFeel (&lookAndFeel);

    struct Case
    {
        double value;
        float expectedDegrees; // clockwise from twelve o'clock
    };

    // Each angle is 225 plus value × 270, modulo 360. For example, 0.25 gives 225 + 67.5 = 292.5.
    const Case cases[] = { { 0.0, 225.0f }, { 0.5, 0.0f }, { 1.0, 135.0f }, { 0.25, 292.5f } };

    for (const auto& c : cases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        const auto image = renderOver (knob, juce::Colours::black);
        uiSnapshot::saveSnapshot ("pedal-knob-" + juce::String (c.value), image);

        int count = 0;
        // centroidOf averages the positions of the red pixels and writes into count how many it
        // found.
        const auto pointer = centroidOf (image, isRed, &count);
        ASSERT_GT (count, 20) << "pointer missing at " << c.value;

        const auto angle = clockAngleDegrees ({ 40.0f, 40.0f }, pointer);
        // std::remainder folds the difference into -180 to 180, so 359 degrees against 0 counts as
        // 1 degree off, not 359.
        const auto error = std::abs (std::remainder (angle - c.expectedDegrees, 360.0f));
        EXPECT_LT (error, 4.0f) << "value " << c.value << ": pointer at " << angle << " degrees";

        // Scaled to fit: the pointer (rows 4 to 26 of the 64 px image, centre 17 px from the
        // image centre) is 1.25 times as far out on the 80 px knob.
        EXPECT_NEAR (pointer.getDistanceFrom ({ 40.0f, 40.0f }), 17.0f * 1.25f, 1.5f);
    }

    // Detaches the look-and-feel so the knob keeps no pointer to it.
    knob.setLookAndFeel (nullptr);
}

TEST (InteractiveSlider, SmallKnobDotPointsDownLeftUpAndDownRight)
{
    InteractiveSlider knob;
    makeKnob (knob, 64);
    knob.setLookAndFeel (&getWhiteSmallKnobLookAndFeel());

    struct Case
    {
        double value;
        juce::Point<float> expectedDot;
    };

    // Dot centre on a circle of 0.625 r = 20 px around (32, 32).
    const auto d = 20.0f * std::sqrt (0.5f);
    // Value 0 lies at 225 degrees, down-left at about (17.86, 46.14). Value 0.5 is straight up at
    // (32, 12), and 1.0 is at 135 degrees, down-right.
    const Case cases[] = { { 0.0, { 32.0f - d, 32.0f + d } },
                           { 0.5, { 32.0f, 12.0f } },
                           { 1.0, { 32.0f + d, 32.0f + d } } };

    for (const auto& c : cases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        const auto image = renderOver (knob, juce::Colours::white);
        uiSnapshot::saveSnapshot ("small-knob-" + juce::String (c.value), image);

        // The disc: light grey FFE6E7E8 away from the dot.
        EXPECT_TRUE (closeTo (image.getPixelAt (32, 32), juce::Colour (0xffe6e7e8), 3)) << describe (image.getPixelAt (32, 32));

        // Only the dot is dark.
        int count = 0;
        const auto dot = centroidOf (image, isDarkDot, &count);
        ASSERT_GT (count, 5);
        EXPECT_LT (dot.getDistanceFrom (c.expectedDot), 1.0f) << "value " << c.value << ": dot at " << dot.toString();
        // Dot radius 0.125 r = 4 px: about 50 pixels.
        EXPECT_NEAR ((float) count, juce::MathConstants<float>::pi * 16.0f, 12.0f);
    }

    knob.setLookAndFeel (nullptr);
}

//==============================================================================
namespace
{
    // A 64 px knob and a 64 by 16 overlay that reads the knob through its slider pointer, with the
    // label "hpf".
    struct KnobTextTest : public ::testing::Test
    {
        KnobTextTest()
        {
            makeKnob (knob, 64);
            knob.setRange (0.0, 20001.0);
            overlay.setBounds (0, 0, 64, 16);
            overlay.slider = &knob;
            overlay.label = "hpf";
        }

        InteractiveSlider knob;
        SmallKnobTextOverlay overlay;
    };
}

TEST_F (KnobTextTest, FormatsPercentFrequencyAndOff)
{
    struct Case
    {
        int mode;
        double value;
        std::function<juce::String (double)> textFromValue;
        const char* expected;
    };

    // fixed builds a textFromValue that ignores its value and returns s, so each row controls the
    // exact text the overlay receives.
    const auto fixed = [] (juce::String s) { return [s] (double) { return s; }; };

    // Mode 1 gives a rounded percentage and ignores textFromValue. Mode 0 trims the text, turns "
    // Off " into "OFF", appends "hz" to a bare number, and keeps a text that already carries "Hz"
    // or "kHZ". Without textFromValue, 999.5 and 998.5 become 1000 and 998, so a half does not
    // always round up.
    const Case cases[] = {
        { 1, 49.6, nullptr, "50%" },
        { 1, 0.0, fixed ("ignored"), "0%" },
        { 0, 120.0, fixed ("  Off "), "OFF" },
        { 0, 120.0, fixed ("120"), "120hz" },
        { 0, 120.0, fixed ("120 Hz"), "120 Hz" },
        { 0, 120.0, fixed ("1.2kHZ"), "1.2kHZ" },
        { 0, 999.5, nullptr, "1000hz" },
        { 0, 998.5, nullptr, "998hz" },
    };

    for (const auto& c : cases)
    {
        overlay.formatMode = c.mode;
        knob.textFromValueFunction = c.textFromValue;
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (overlay.formatValueText(), juce::String (c.expected)) << "value " << c.value;
    }

    // Without a slider, the overlay formats to an empty string.
    overlay.slider = nullptr;
    EXPECT_TRUE (overlay.formatValueText().isEmpty());
}

TEST_F (KnobTextTest, ShowsTheValueWhileMovedHoldsItThenFadesBackToTheLabel)
{
    knob.setValue (250.0, juce::dontSendNotification);
    // beginInteraction shows the value at once, at full opacity.
    overlay.beginInteraction();
    EXPECT_EQ (overlay.getState(), SmallKnobTextOverlay::interacting);
    EXPECT_EQ (overlay.getText(), "250hz");

    knob.setValue (300.0, juce::dontSendNotification);
    // refreshText re-reads the knob while interacting, so the text follows the new value.
    overlay.refreshText();
    EXPECT_EQ (overlay.getText(), "300hz");

    // An arbitrary release time; the ticks below are offsets from it.
    const juce::uint32 release = 50000;
    overlay.endInteraction (release);
    EXPECT_EQ (overlay.getState(), SmallKnobTextOverlay::holding);

    knob.setValue (400.0, juce::dontSendNotification);
    overlay.refreshText(); // frozen while holding
    EXPECT_EQ (overlay.getText(), "300hz");

    // The hold lasts 1500 ms: at 1499 ms the value is still held at full opacity.
    overlay.tick (release + 1499);
    EXPECT_EQ (overlay.getState(), SmallKnobTextOverlay::holding);
    EXPECT_EQ (overlay.getTextAlpha(), 1.0f);

    overlay.tick (release + 1500);
    EXPECT_EQ (overlay.getState(), SmallKnobTextOverlay::fading);
    // The fade runs linearly for 250 ms, so the alpha is 0.5 at 125 ms in. At 250 ms the overlay
    // is idle with alpha 0.
    overlay.tick (release + 1625);
    EXPECT_NEAR (overlay.getTextAlpha(), 0.5f, 1.0e-5f);
    overlay.tick (release + 1750);
    EXPECT_EQ (overlay.getState(), SmallKnobTextOverlay::idle);
    EXPECT_EQ (overlay.getTextAlpha(), 0.0f);
}

TEST_F (KnobTextTest, ANewDragDuringTheHoldOrFadeShowsTheValueAgainAtFullOpacity)
{
    overlay.beginInteraction();
    overlay.endInteraction (1000);
    overlay.tick (2000);
    // A new drag 1000 ms into the hold. The tick at 2600 passes the old hold's end at 2500, yet
    // nothing changes while interacting.
    overlay.beginInteraction();
    overlay.tick (2600); // past the old hold: nothing fades while interacting
    EXPECT_EQ (overlay.getState(), SmallKnobTextOverlay::interacting);
    EXPECT_EQ (overlay.getTextAlpha(), 1.0f);

    overlay.endInteraction (3000);
    // 4500 is the end of the new hold. 4600 is 100 ms into the fade, an alpha of 0.6.
    overlay.tick (4500);
    overlay.tick (4600);
    EXPECT_LT (overlay.getTextAlpha(), 1.0f);
    overlay.beginInteraction();
    EXPECT_EQ (overlay.getTextAlpha(), 1.0f);

    // Hold and fade are timed from the latest release: the fade starts at 8500 and is half done at
    // 8625.
    overlay.endInteraction (7000);
    overlay.tick (8500);
    overlay.tick (8625);
    EXPECT_NEAR (overlay.getTextAlpha(), 0.5f, 1.0e-5f);
}

TEST_F (KnobTextTest, EndWithoutBeginChangesNothing)
{
    // With no interaction begun, ending one and ticking much later leave the overlay idle and
    // invisible.
    overlay.endInteraction (1000);
    EXPECT_EQ (overlay.getState(), SmallKnobTextOverlay::idle);
    EXPECT_EQ (overlay.getTextAlpha(), 0.0f);
    overlay.tick (5000);
    EXPECT_EQ (overlay.getState(), SmallKnobTextOverlay::idle);
}

TEST_F (KnobTextTest, DrawsTheLabelWhileIdleAndTheValueWhileMovedAndLetsClicksThrough)
{
    // Both flags start true, so the check proves that getInterceptsMouseClicks writes false into
    // them.
    bool self = true, children = true;
    overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_FALSE (overlay.isOpaque());

    knob.setValue (12000.0, juce::dontSendNotification);
    const auto isWhite = [] (juce::Colour c) { return c.getBrightness() > 0.9f; };

    const auto idle = renderOver (overlay, juce::Colours::black);
    overlay.beginInteraction();
    const auto moving = renderOver (overlay, juce::Colours::black);
    // Scaled up three times for viewing only; the checks use the unscaled renders.
    uiSnapshot::saveSnapshot ("knob-text-idle", idle.rescaled (192, 48));
    uiSnapshot::saveSnapshot ("knob-text-value", moving.rescaled (192, 48));

    int idleCount = 0, movingCount = 0;
    const auto idleCentre = centroidOf (idle, isWhite, &idleCount);
    const auto movingCentre = centroidOf (moving, isWhite, &movingCount);

    EXPECT_GT (idleCount, 5);
    EXPECT_GT (movingCount, 2 * idleCount) << "\"12000hz\" is much longer than \"hpf\"";
    EXPECT_NEAR (idleCentre.x, 32.0f, 3.0f) << "centred";
    EXPECT_NEAR (movingCentre.x, 32.0f, 3.0f) << "centred";

    // Half way through the fade both texts show at half strength: nothing is fully white.
    overlay.endInteraction (0);
    overlay.tick (1500);
    overlay.tick (1625);
    const auto crossFade = renderOver (overlay, juce::Colours::black);
    // No pixel is brighter than 0.8, yet more than 10 exceed 0.3, so text still shows at reduced
    // strength.
    EXPECT_EQ (countPixels (crossFade, [] (juce::Colour c) { return c.getBrightness() > 0.8f; }), 0);
    EXPECT_GT (countPixels (crossFade, [] (juce::Colour c) { return c.getBrightness() > 0.3f; }), 10);
}

//==============================================================================
TEST (StripNegativeZeroSign, RemovesTheSignOnlyFromANegativeZero)
{
    struct Case
    {
        const char* input;
        const char* expected;
    };

    // The sign is removed only before an all-zero number, with either decimal mark, and with or
    // without a suffix such as " dB" or "x-1". The sign stays on any number with a nonzero digit.
    // It also stays on "-.0", which has no digit before the mark, on "-inf", on a lone "-" and on
    // the empty string.
    const Case cases[] = {
        { "-0.00", "0.00" },
        { "-0,0 dB", "0,0 dB" },
        { "-0.0 dB", "0.0 dB" },
        { "-0", "0" },
        { "-00.000x-1", "00.000x-1" },
        { "-0.01", "-0.01" },
        { "-0.5 dB", "-0.5 dB" },
        { "-.0", "-.0" },
        { "-inf", "-inf" },
        { "-", "-" },
        { "", "" },
        { "0.0", "0.0" },
        { "-10", "-10" },
        { "-0.0001", "-0.0001" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (stripNegativeZeroSign (c.input), juce::String (c.expected)) << "input \"" << c.input << "\"";
}

//==============================================================================
TEST (IOVerticalSlider, GeometryFollowsTheFaderSizeAndThumbHeight)
{
    struct Case
    {
        // The assertions map these fields as r to thumbRadius, a to trackAreaHeight, t to
        // trackTop, b to bottomMargin, l to trackLength and x to columnLeft.
        int w, h, thumb;
        int r, a, t, b, l, x;
        juce::Rectangle<int> text;
    };

    // In the first row, a 60 px text band leaves A = 300 - 60 = 240, and L = 240 - 30 - 32 = 178.
    // The 60 px column gives X = (100 - 60) / 2 = 20. The 80 px text box is centred the same way,
    // which for w = 61 truncates (61 - 80) / 2 to -9.
    const Case cases[] = {
        { 100, 300, 16, 14, 240, 30, 32, 178, 20, { 10, 208, 80, 60 } },
        { 80, 298, 16, 14, 238, 30, 32, 176, 10, { 0, 206, 80, 60 } },      // the editor's faders
        { 60, 200, 8, 8, 140, 24, 24, 92, 0, { -10, 116, 80, 60 } },
        { 100, 120, 16, 14, 60, 30, 30, 0, 20, { 10, 28, 80, 60 } },        // too short: no track
        { 100, 50, 16, 14, 0, 0, 0, 0, 20, { 10, -37, 80, 60 } },           // lower than the text band
        { 61, 300, 0, 2, 240, 18, 18, 204, 0, { -9, 224, 80, 60 } },
    };

    for (const auto& c : cases)
    {
        const auto g = IOVerticalSlider::computeGeometry (c.w, c.h, c.thumb);
        const auto where = juce::String (c.w) + "x" + juce::String (c.h) + " thumb " + juce::String (c.thumb);
        EXPECT_EQ (g.thumbRadius, c.r) << where;
        EXPECT_EQ (g.trackAreaHeight, c.a) << where;
        EXPECT_EQ (g.trackTop, c.t) << where;
        EXPECT_EQ (g.bottomMargin, c.b) << where;
        EXPECT_EQ (g.trackLength, c.l) << where;
        EXPECT_EQ (g.columnLeft, c.x) << where;
        EXPECT_EQ (g.textBounds, c.text) << where;
    }
}

TEST (IOVerticalSlider, LookAndFeelConfinesTheTrackToTheColumn)
{
    IOVerticalSlider fader ("IN");
    fader.setBounds (0, 0, 100, 300);
    auto& lnf = fader.getLookAndFeel();

    const auto layout = lnf.getSliderLayout (fader);
    // The slider area is the geometry's column: left X = 20, top T = 30, width 60 and height L =
    // 178. The text box is empty.
    EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (20, 30, 60, 178));
    EXPECT_TRUE (layout.textBoxBounds.isEmpty());
    EXPECT_EQ (lnf.getSliderThumbRadius (fader), 14);

    // A plain slider drawn with the fader's look-and-feel keeps its full bounds and gets radius
    // 12.
    juce::Slider other;
    other.setSliderStyle (juce::Slider::LinearVertical);
    other.setBounds (0, 0, 30, 200);
    EXPECT_EQ (lnf.getSliderLayout (other).sliderBounds, juce::Rectangle<int> (0, 0, 30, 200));
    EXPECT_EQ (lnf.getSliderThumbRadius (other), 12);

    EXPECT_EQ (fader.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_FALSE (fader.getWantsKeyboardFocus());
    EXPECT_FALSE (fader.getSliderSnapsToMousePosition());
}

TEST (IOVerticalSlider, HitTestCoversTheColumnFromAboveTheTrackToBelowIt)
{
    IOVerticalSlider fader ("IN");
    fader.setBounds (0, 0, 100, 300);
    // X = 20, T - R = 16, T + L + R = 222.
    struct Case
    {
        int x, y;
        bool hit;
    };

    // Columns 20 to 79 hit, while 19 and 80 miss. Rows 16 to 221 hit, while 15 and 222 miss: a
    // half-open range from T - R to T + L + R.
    const Case cases[] = {
        { 19, 100, false }, { 20, 100, true }, { 79, 100, true }, { 80, 100, false },
        { 50, 15, false }, { 50, 16, true }, { 50, 221, true }, { 50, 222, false },
        { 50, 280, false }, // the text band lets clicks through
    };

    for (const auto& c : cases)
        EXPECT_EQ (fader.hitTest (c.x, c.y), c.hit) << c.x << ", " << c.y;

    IOVerticalSlider flat ("OUT");
    flat.setBounds (0, 0, 100, 40); // A = 0: the band around the top edge, R high on each side
    // With R = 14, the band covers y -14 to 13, so -15 and 14 miss.
    EXPECT_FALSE (flat.hitTest (50, -15));
    EXPECT_TRUE (flat.hitTest (50, 0));
    EXPECT_TRUE (flat.hitTest (50, 13));
    EXPECT_FALSE (flat.hitTest (50, 14));
}

namespace
{
    // A 100 by 300 fader over -24 to 24 in 0.1 steps, showing each value with one decimal and "
    // dB". Its clock is driven by the test's ManualClock.
    struct FaderTest : public ::testing::Test
    {
        FaderTest()
        {
            fader.setBounds (0, 0, 100, 300);
            fader.setRange (-24.0, 24.0, 0.1);
            fader.setValue (0.0, juce::dontSendNotification);
            fader.textFromValueFunction = [] (double v) { return juce::String (v, 1) + " dB"; };
            fader.clock.setSource (clock.source());
        }

        void press (float y, int mods = 0)
        {
            // pressY is kept so that dragTo and release can pass the press position with every
            // later event.
            pressY = y;
            fader.mouseDown (mouseEvent (fader, { 50.0f, y }, leftButton (mods), { 50.0f, y }));
        }

        void dragTo (float y, int mods = 0)
        {
            fader.mouseDrag (mouseEvent (fader, { 50.0f, y }, leftButton (mods), { 50.0f, pressY }));
        }

        void release (float y)
        {
            fader.mouseUp (mouseEvent (fader, { 50.0f, y }, juce::ModifierKeys(), { 50.0f, pressY }));
        }

        /** White thumb pixels in the column, as {top, bottom} rows. */
        juce::Range<int> thumbRows (const juce::Image& image)
        {
            int top = -1, bottom = -1;

            // Scans only column x = 50 on rows above 226, so the caption's white text never
            // counts. Returns a half-open range, or (-1, -1) when no pixel is brighter than 0.95.
            for (int y = 0; y < 226; ++y) // above the caption
                if (image.getPixelAt (50, y).getBrightness() > 0.95f)
                {
                    if (top < 0)
                        top = y;

                    bottom = y + 1;
                }

            return { top, bottom };
        }

        ManualClock clock;
        IOVerticalSlider fader { "IN" };
        float pressY = 0.0f;
    };
}

TEST_F (FaderTest, DragMovesRelativeToThePressWithShiftForFineSteps)
{
    press (200.0f); // far from the thumb: no jump
    EXPECT_DOUBLE_EQ (fader.getValue(), 0.0);
    dragTo (100.0f);
    // 100 px over a 500 px full range of 48 gives 9.6. The 0.051 slack covers the 0.1 step.
    EXPECT_NEAR (fader.getValue(), 48.0 * 100.0 / 500.0, 0.051);
    release (100.0f);

    fader.setValue (0.0, juce::dontSendNotification);
    press (200.0f, juce::ModifierKeys::shiftModifier);
    dragTo (100.0f, juce::ModifierKeys::shiftModifier);
    // With Shift, the same 100 px spans 1 / 8 of the 4000 px range, that is 1.2.
    EXPECT_NEAR (fader.getValue(), 48.0 * 100.0 / 4000.0, 0.051);
    release (100.0f);
}

TEST_F (FaderTest, TextShowsTheValueWhileUsedThenHoldsFadesOutAndBringsTheCaptionBack)
{
    EXPECT_EQ (fader.getDisplayedText(), "IN");

    press (150.0f);
    EXPECT_EQ (fader.getTextState(), IOVerticalSlider::textDragging);
    EXPECT_EQ (fader.getDisplayedText(), "0.0 dB");

    // release takes its time from the fader's clock, which stays at clock.nowMs here, so every
    // tick below is an offset from it.
    const auto released = clock.nowMs;
    release (150.0f);
    EXPECT_EQ (fader.getTextState(), IOVerticalSlider::textHolding);

    // Timeline from the release: the value is held until 1500 ms, fades out until 1750, and then
    // the caption fades in until 2000. Each fade lasts 250 ms, is linear and is at 0.5 half way.
    fader.tick (released + 1499);
    EXPECT_EQ (fader.getTextState(), IOVerticalSlider::textHolding);
    fader.tick (released + 1500);
    EXPECT_EQ (fader.getTextState(), IOVerticalSlider::textFadingOut);
    EXPECT_EQ (fader.getTextAlpha(), 1.0f);

    fader.tick (released + 1625);
    EXPECT_NEAR (fader.getTextAlpha(), 0.5f, 1.0e-5f);
    EXPECT_TRUE (fader.isShowingValue());

    // At the switch, the text is the caption at alpha 0, ready to fade in.
    fader.tick (released + 1750);
    EXPECT_EQ (fader.getTextState(), IOVerticalSlider::textFadingIn);
    EXPECT_FALSE (fader.isShowingValue());
    EXPECT_EQ (fader.getDisplayedText(), "IN");
    EXPECT_EQ (fader.getTextAlpha(), 0.0f);

    fader.tick (released + 1875);
    EXPECT_NEAR (fader.getTextAlpha(), 0.5f, 1.0e-5f);
    fader.tick (released + 2000);
    EXPECT_EQ (fader.getTextState(), IOVerticalSlider::textIdle);
    EXPECT_EQ (fader.getTextAlpha(), 1.0f);
}

TEST_F (FaderTest, PressingAgainDuringTheHoldKeepsTheValueWithoutAFade)
{
    press (150.0f);
    release (150.0f);
    // This tick is 1000 ms into the hold. The clock then moves on, so the next press and release
    // stamp a later time.
    fader.tick (clock.nowMs + 1000);
    clock.nowMs += 1000;
    press (150.0f);
    fader.tick (clock.nowMs + 1000); // 2000 ms after the first release
    // Still pressed, so no hold or fade runs.
    EXPECT_EQ (fader.getTextState(), IOVerticalSlider::textDragging);
    EXPECT_EQ (fader.getTextAlpha(), 1.0f);
    release (150.0f);

    // A press during the fade-out also returns to full opacity.
    fader.tick (clock.nowMs + 1500);
    fader.tick (clock.nowMs + 1600);
    ASSERT_LT (fader.getTextAlpha(), 1.0f);
    press (150.0f);
    EXPECT_EQ (fader.getTextAlpha(), 1.0f);
    EXPECT_TRUE (fader.isShowingValue());
}

TEST_F (FaderTest, ANegativeZeroValueReadsAsZero)
{
    // "-0.0 dB" is shown as "0.0 dB". The next lines show that the displayed text follows a
    // changed textFromValueFunction without another press, and keeps a real negative sign.
    fader.textFromValueFunction = [] (double) { return juce::String ("-0.0 dB"); };
    press (150.0f);
    EXPECT_EQ (fader.getDisplayedText(), "0.0 dB");
    fader.textFromValueFunction = [] (double) { return juce::String ("-0.5 dB"); };
    EXPECT_EQ (fader.getDisplayedText(), "-0.5 dB");
    release (150.0f);
}

TEST_F (FaderTest, HoverGrowsTheThumbAndDisablingFadesItBack)
{
    const auto rest = renderOver (fader, juce::Colour (0xff3a3a3a));
    const auto restRows = thumbRows (rest);
    // Value 0 of -24..24: centre at T + L / 2 = 119; size 24.
    EXPECT_NEAR (restRows.getStart(), 107, 1);
    EXPECT_NEAR (restRows.getEnd(), 131, 1);

    const auto start = clock.nowMs;
    // Hover rises linearly over 250 ms: 0.5 at 125 ms and 1 at 250 ms, after which it stops
    // animating.
    fader.mouseEnter (mouseEvent (fader, { 50, 100 }));
    fader.tick (start + 125);
    EXPECT_NEAR (fader.getHover(), 0.5f, 1.0e-5f);
    fader.tick (start + 250);
    EXPECT_FLOAT_EQ (fader.getHover(), 1.0f);
    EXPECT_FALSE (fader.isHoverAnimating());

    const auto hovered = renderOver (fader, juce::Colour (0xff3a3a3a));
    uiSnapshot::saveSnapshot ("fader-hovered", hovered);
    const auto hoverRows = thumbRows (hovered);
    EXPECT_NEAR (hoverRows.getStart(), 103, 1); // size 32
    EXPECT_NEAR (hoverRows.getEnd(), 135, 1);

    // Disabling starts a 250 ms hover fade-out timed from the clock, here start + 1000, so the
    // hover is 0 at start + 1250.
    clock.nowMs = start + 1000;
    fader.setEnabled (false);
    EXPECT_TRUE (fader.isHoverAnimating());
    fader.tick (start + 1250);
    EXPECT_FLOAT_EQ (fader.getHover(), 0.0f);

    // A disabled fader does not light up on hover.
    fader.mouseEnter (mouseEvent (fader, { 50, 100 }));
    EXPECT_FALSE (fader.isHoverAnimating());
}

TEST_F (FaderTest, LeavingWhilePressedKeepsTheHoverUntilRelease)
{
    fader.mouseEnter (mouseEvent (fader, { 50, 100 }));
    press (100.0f);
    // The clock is not moved, so each tick is measured from the press time. 500 ms on, the hover
    // stays full although the mouse has left.
    fader.tick (clock.nowMs + 250);
    fader.mouseExit (mouseEvent (fader, { 300, 100 }));
    fader.tick (clock.nowMs + 500);
    EXPECT_FLOAT_EQ (fader.getHover(), 1.0f);
    release (100.0f); // the mouse is not over the fader
    // Releasing outside the fader starts the fade-out, and 250 ms later the hover is 0.
    fader.tick (clock.nowMs + 250);
    EXPECT_FLOAT_EQ (fader.getHover(), 0.0f);
}

TEST_F (FaderTest, ThumbFollowsTheValueAlongTheTrackWithShadesAndCaption)
{
    struct Case
    {
        double value;
        int centreY;
        const char* name;
    };

    // The centre row follows T + L × (24 - value) / 48. Value 24 gives 30, -24 gives 208, and 12
    // gives 30 + 44.5 = 74.5, which the 1 px tolerance reads as 74.
    const Case cases[] = { { 24.0, 30, "fader-max" }, { -24.0, 208, "fader-min" }, { 12.0, 74, "fader-plus12" } };

    for (const auto& c : cases)
    {
        fader.setValue (c.value, juce::dontSendNotification);
        const auto image = renderOver (fader, juce::Colour (0xff3a3a3a));
        uiSnapshot::saveSnapshot (c.name, image);

        const auto rows = thumbRows (image);
        EXPECT_NEAR ((rows.getStart() + rows.getEnd()) * 0.5, c.centreY, 1.0) << c.name;

        // The lower shade darkens the background just below the thumb; nothing is drawn far
        // outside the column.
        const auto below = image.getPixelAt (50, c.centreY + 14);
        EXPECT_LT (below.getBrightness(), juce::Colour (0xff3a3a3a).getBrightness() - 0.02f) << c.name;
        EXPECT_EQ (image.getPixelAt (5, c.centreY), juce::Colour (0xff3a3a3a)) << c.name;
    }

    // The caption sits in the text rectangle (10, 208, 80, 60), centred.
    fader.setValue (-24.0, juce::dontSendNotification);
    fader.setValue (0.0, juce::dontSendNotification);
    const auto image = renderOver (fader, juce::Colours::black);
    int count = 0;
    // Searches only rows 220 to 299, below the thumb. The caption's centre must sit near (50,
    // 238), the middle of the text rectangle: 10 + 40 across and 208 + 30 down.
    const auto caption = centroidOf (image.getClippedImage ({ 0, 220, 100, 80 }),
                                     [] (juce::Colour p) { return p.getBrightness() > 0.8f; }, &count);
    EXPECT_GT (count, 10);
    EXPECT_NEAR (caption.x, 50.0f, 3.0f);
    EXPECT_NEAR (caption.y + 220.0f, 238.0f, 4.0f);
}
