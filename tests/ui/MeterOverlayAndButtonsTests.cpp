/*
 * Tests the VU meter's ballistics and drawing, the ephemeral overlay's fades and flashes, the
 * image toggle button, the hitbox button's hover fade and the info panel. Time never comes from
 * the wall clock: components read a ManualClock, or receive explicit tick times, so every expected
 * level or alpha can be computed by hand from the durations. renderOver draws a component over a
 * solid colour so pixels can be compared with blended colours. RepaintCounter counts repaint
 * requests, so tests can check that steady states do not redraw.
 */
#include "ToolkitTestSupport.h"
#include "UiSnapshot.h"

#include "ui/toolkit/EphemeralOverlay.h"
#include "ui/toolkit/InfoPanel.h"
#include "ui/toolkit/LumvexHitboxLNF.h"
#include "ui/toolkit/LumvexPanelToggleHitboxButton.h"
#include "ui/toolkit/SimpleVUMeter.h"
#include "ui/toolkit/ToggleImageButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace toolkitTest;

//==============================================================================
namespace
{
    /** A meter the size of the editor's, with a level and activity the test sets, ticked at
        chosen times. */
    struct MeterRig
    {
        // The meter reads its level and activity through lambdas that return the rig's current
        // fields, so a test changes input or running between ticks.
        MeterRig()
        {
            meter.setBounds (0, 0, 8, 176);
            meter.setVisible (true);
            meter.clock.setSource (clock.source());
            // The lambdas capture this, so the rig must outlive any tick that calls them; the
            // meter is a member, so it cannot tick after the rig is gone.
            meter.setSources ([this] { return input; }, [this] { return running; });
        }

        // The clock moves first so the meter sees exactly ms of elapsed time on this tick.
        void tickAfter (juce::uint32 ms)
        {
            clock.nowMs += ms;
            meter.tick();
        }

        ManualClock clock;
        float input = 0.0f;
        bool running = true;
        SimpleVUMeter meter;
    };

    /** A meter held at one input level long enough to settle, drawn over black and saved under
        a name. */
    juce::Image renderSettledMeter (float input, const juce::String& snapshotName)
    {
        MeterRig rig;
        rig.input = input;

        // Twenty 250 ms ticks give five seconds, long enough for both attack and release to
        // settle.
        for (int i = 0; i < 20; ++i)
            rig.tickAfter (250);

        const auto image = renderOver (rig.meter, juce::Colours::black);
        // Only the saved snapshot is widened to 64 pixels for viewing; the returned image stays 8
        // × 176.
        uiSnapshot::saveSnapshot (snapshotName, image.rescaled (64, 176, juce::Graphics::lowResamplingQuality));
        return image;
    }

    // Loose thresholds accept the antialiased and gradient pixels of the bar.
    bool isMeterRed (juce::Colour c) { return c.getRed() > 150 && c.getGreen() < 90 && c.getBlue() < 100; }
    bool isMeterWhite (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; }
}

// A 16 ms tick with the 0.04 s attack constant gives 1 − e^(−0.4) ≈ 0.33, well under the cap of 24
// × 0.016 = 0.384.
TEST (SimpleVUMeter, RisesAlongTheFastCurveAndNeverFasterThan24FullScalesPerSecond)
{
    MeterRig rig;
    rig.input = 1.0f;

    rig.tickAfter (16);
    // The level after one 16 ms tick at full input follows the exponential rise exactly.
    EXPECT_NEAR (rig.meter.getLevel(), 1.0f - std::exp (-0.016f / 0.04f), 1.0e-4f);

    // At 1 ms ticks the first two exponential steps (about 0.0247 and 0.0241) exceed the speed
    // limit of 0.024 per millisecond.
    MeterRig fine;
    fine.input = 1.0f;

    for (int i = 1; i <= 2; ++i)
    {
        fine.tickAfter (1);
        EXPECT_NEAR (fine.meter.getLevel(), 0.024f * (float) i, 1.0e-6f) << "tick " << i;
    }

    fine.tickAfter (1);
    // The third step is 0.952 × (1 − e^(−0.025)) ≈ 0.0235, under the 0.024 cap, so the exponential
    // curve applies again.
    EXPECT_NEAR (fine.meter.getLevel(), 0.048f + 0.952f * (1.0f - std::exp (-0.001f / 0.04f)), 1.0e-6f);
}

TEST (SimpleVUMeter, HoldsAPeakForATenthOfASecondThenFallsAlongTheSlowCurve)
{
    MeterRig rig;
    rig.input = 1.0f;

    for (int i = 0; i < 20; ++i)
        rig.tickAfter (250);

    ASSERT_NEAR (rig.meter.getLevel(), 1.0f, 1.0e-4f);
    const auto peak = rig.meter.getLevel();

    rig.input = 0.0f;
    int heldTicks = 0;

    // Counts ticks until the level first changes; the cap of 100 ends the loop if it never falls.
    while (rig.meter.getLevel() == peak && heldTicks < 100)
    {
        rig.tickAfter (16);
        ++heldTicks;
    }

    // 0.1 s of hold at 16 ms per tick: seven ticks keep the bar, the eighth falls.
    EXPECT_EQ (heldTicks, 8);
    // The release constant is 0.42 s, so one 16 ms tick removes k ≈ 0.037 of the level.
    const auto k = 1.0f - std::exp (-0.016f / 0.42f);
    EXPECT_NEAR (rig.meter.getLevel(), peak * (1.0f - k), 1.0e-4f);

    auto previous = rig.meter.getLevel();

    for (int i = 0; i < 30; ++i)
    {
        rig.tickAfter (16);
        const auto fall = previous - rig.meter.getLevel();
        EXPECT_GT (fall, 0.0f);
        // The fall rate is capped at 5 full scales per second, which is 0.08 per 16 ms tick.
        EXPECT_LE (fall, 5.0f * 0.016f + 1.0e-6f);
        previous = rig.meter.getLevel();
    }
}

TEST (SimpleVUMeter, TreatsNonFiniteAndOutOfRangeLevelsAsSilenceOrFullScale)
{
    MeterRig rig;
    // NaN must read as silence: the level stays exactly 0 after a tick.
    rig.input = std::numeric_limits<float>::quiet_NaN();
    rig.tickAfter (16);
    EXPECT_EQ (rig.meter.getLevel(), 0.0f);

    // An input above full scale settles at 1.0 and never goes higher.
    rig.input = 7.0f;

    for (int i = 0; i < 20; ++i)
        rig.tickAfter (250);

    EXPECT_LE (rig.meter.getLevel(), 1.0f);
    EXPECT_NEAR (rig.meter.getLevel(), 1.0f, 1.0e-3f);

    rig.input = -std::numeric_limits<float>::infinity();

    // Forty 250 ms ticks cover the hold and the slow release down to silence.
    for (int i = 0; i < 40; ++i)
        rig.tickAfter (250);

    EXPECT_NEAR (rig.meter.getLevel(), 0.0f, 1.0e-3f);
}

TEST (SimpleVUMeter, DropsTheTargetOnlyFromTheThirdSilentTickInARow)
{
    MeterRig rig;
    // An input this low only counts as activity when running reports true.
    rig.input = 0.0004f; // at or below the silence threshold
    rig.running = false;

    // Fresh sources count as already silent: nothing rises.
    rig.tickAfter (16);
    EXPECT_EQ (rig.meter.getLevel(), 0.0f);

    rig.running = true;
    // Activity makes the target follow the input, so the level rises above zero.
    rig.tickAfter (16);
    const auto afterActive = rig.meter.getLevel();
    EXPECT_GT (afterActive, 0.0f);

    rig.running = false;
    rig.tickAfter (16); // silent tick 1: still follows the input
    EXPECT_GT (rig.meter.getLevel(), afterActive);
    rig.tickAfter (16); // silent tick 2
    const auto afterTwo = rig.meter.getLevel();
    EXPECT_EQ (rig.meter.getSilentTicks(), 2);
    rig.tickAfter (16); // silent tick 3: the target drops to 0; the peak hold keeps the bar
    EXPECT_EQ (rig.meter.getSilentTicks(), 3);
    // On the third silent tick the target falls to 0, but the peak hold keeps the level exactly
    // where it was.
    EXPECT_EQ (rig.meter.getLevel(), afterTwo);

    // A level above the threshold counts as activity even while the transport reports none.
    rig.input = 0.5f;
    rig.tickAfter (16);
    // An input above the threshold resets the silent-tick count at once.
    EXPECT_EQ (rig.meter.getSilentTicks(), 0);
    EXPECT_GT (rig.meter.getLevel(), afterTwo);
}

TEST (SimpleVUMeter, IgnoresTicksWithoutSourcesOrWhileHidden)
{
    MeterRig rig;
    rig.input = 1.0f;
    // With no sources a tick changes nothing.
    rig.meter.clearSources();
    rig.tickAfter (16);
    EXPECT_EQ (rig.meter.getLevel(), 0.0f);

    // An empty activity function is accepted; the level then comes from the input lambda alone.
    rig.meter.setSources ([&] { return rig.input; }, {});
    rig.meter.setVisible (false);

    // Ten seconds of hidden ticks must leave the level at zero.
    for (int i = 0; i < 100; ++i)
        rig.tickAfter (100);

    EXPECT_EQ (rig.meter.getLevel(), 0.0f);

    // Ticks while hidden keep the clock, so the first visible tick is one frame, not a jump.
    rig.meter.setVisible (true);
    rig.tickAfter (16);
    // One 16 ms step from zero proves the hidden ticks kept the meter's last time up to date.
    EXPECT_NEAR (rig.meter.getLevel(), 1.0f - std::exp (-0.016f / 0.04f), 1.0e-4f);
}

TEST (SimpleVUMeter, RepaintsOnlyWhenTheBarVisiblyMoves)
{
    MeterRig rig;
    auto& repaints = RepaintCounter::installOn (rig.meter);
    rig.input = 0.5f;

    // 640 ms at a 0.04 s attack settles the level at 0.5.
    for (int i = 0; i < 40; ++i)
        rig.tickAfter (16);

    // The count starts only after settling, so the check covers steady ticks alone.
    repaints.count = 0;

    for (int i = 0; i < 10; ++i)
        rig.tickAfter (16);

    EXPECT_EQ (repaints.count, 0) << "a steady level must not repaint";

    rig.input = 0.51f;
    rig.tickAfter (16);
    // A 0.01 step moves the bar visibly, which causes exactly one repaint.
    EXPECT_EQ (repaints.count, 1);
}

TEST (SimpleVUMeter, DrawsAWhiteBarThatTurnsRedOnlyNearTheTop)
{
    const auto fullImage = renderSettledMeter (1.0f, "meter-full");

    // At full scale the top of the bar is red, while the middle and bottom stay white.
    EXPECT_TRUE (isMeterRed (fullImage.getPixelAt (4, 4))) << describe (fullImage.getPixelAt (4, 4));
    EXPECT_TRUE (isMeterWhite (fullImage.getPixelAt (4, 30))) << describe (fullImage.getPixelAt (4, 30));
    EXPECT_TRUE (isMeterWhite (fullImage.getPixelAt (4, 170))) << describe (fullImage.getPixelAt (4, 170));

    const auto halfImage = renderSettledMeter (0.5f, "meter-half");

    EXPECT_EQ (countPixels (halfImage, isMeterRed), 0);
    // Above a half-height bar the track colour 0xff2d2d2d shows through.
    EXPECT_TRUE (closeTo (halfImage.getPixelAt (4, 40), juce::Colour (0xff2d2d2d))) << describe (halfImage.getPixelAt (4, 40));
    // Half way up the alpha is 0.18 + 0.82 * smoothstep (0.5) = 0.59 over the dark background.
    const auto expected = juce::Colour (0xff2d2d2d).interpolatedWith (juce::Colours::white, 0.59f);
    EXPECT_TRUE (closeTo (halfImage.getPixelAt (4, 150), expected, 4)) << describe (halfImage.getPixelAt (4, 150));

    SimpleVUMeter empty;
    empty.setBounds (0, 0, 8, 176);
    const auto emptyImage = renderOver (empty, juce::Colours::black);
    // A meter that never ticked draws only its track.
    EXPECT_TRUE (closeTo (emptyImage.getPixelAt (4, 170), juce::Colour (0xff2d2d2d)));
    // hitTest is false at (4, 4), so clicks there reach whatever lies beneath the meter.
    EXPECT_FALSE (empty.hitTest (4, 4));
}

//==============================================================================
namespace
{
    // Each test starts with a 40 × 40 overlay on a manual clock; start records the clock's time
    // when the test begins.
    struct OverlayTest : public ::testing::Test
    {
        OverlayTest()
        {
            overlay.setBounds (0, 0, 40, 40);
            overlay.clock.setSource (clock.source());
            start = clock.nowMs;
        }

        void expectAlpha (float expected, const char* where)
        {
            // The tolerance is one step of an 8-bit alpha.
            EXPECT_NEAR (overlay.getAlpha(), expected, 1.0f / 255.0f) << where;
        }

        ManualClock clock;
        EphemeralOverlay overlay;
        juce::uint32 start = 0;
    };
}

TEST_F (OverlayTest, StartsHiddenTransparentAndLetsClicksThrough)
{
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
    bool self = true, children = true;
    // Both flags are false, so the overlay and its children let clicks through.
    overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST_F (OverlayTest, FlashPulsesInThenOutThenHides)
{
    // Arguments as the ticks show: 50 ms in, 300 ms out, peak 0.4, one pulse. Alpha moves
    // linearly: 25 ms gives 0.2; 50 + 150 ms gives 0.2 on the way out.
    overlay.flash (50, 300, 0.4f, 1);
    EXPECT_TRUE (overlay.isVisible());
    expectAlpha (0.0f, "start");

    overlay.tick (start + 25);
    expectAlpha (0.2f, "half way in");
    overlay.tick (start + 50);
    expectAlpha (0.4f, "peak");
    EXPECT_EQ (overlay.getPhase(), 1);

    overlay.tick (start + 200);
    expectAlpha (0.2f, "half way out");
    EXPECT_TRUE (overlay.isVisible());

    // The pulse ends at 350 ms, where the overlay hides itself.
    overlay.tick (start + 350);
    expectAlpha (0.0f, "end");
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (OverlayTest, RepeatsRunWholePulsesAndZeroRepeatsRunsOne)
{
    // Two 10 ms-in, 10 ms-out pulses: the first ends at 20 ms with phase 0 and alpha 0, the second
    // peaks at 30 ms and ends at 40 ms.
    overlay.flash (10, 10, 1.0f, 2);
    overlay.tick (start + 10);
    overlay.tick (start + 20);
    EXPECT_TRUE (overlay.isVisible()) << "one pulse left";
    EXPECT_EQ (overlay.getPhase(), 0);
    expectAlpha (0.0f, "between pulses");
    overlay.tick (start + 25);
    expectAlpha (0.5f, "second pulse");
    overlay.tick (start + 30);
    overlay.tick (start + 40);
    EXPECT_FALSE (overlay.isVisible());

    // Moves both the clock and the reference time on by a second, so the new flash starts from a
    // known time.
    clock.nowMs = start = start + 1000;
    overlay.flash (0, 0, 1.0f, 0); // zero times become 1 ms, zero repeats one pulse
    overlay.tick (start + 1);
    expectAlpha (1.0f, "peak after 1 ms");
    overlay.tick (start + 2);
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (OverlayTest, FadeInAndHoldStaysUntilFadeOut)
{
    // The fade-in takes 250 ms: 0.72 × 125/250 = 0.36 at the half-way point.
    overlay.fadeInAndHold (0.72f);
    overlay.tick (start + 125);
    expectAlpha (0.36f, "half way");
    overlay.tick (start + 250);
    expectAlpha (0.72f, "held");

    // The counter is installed only once the hold is reached, so it sees just the held frames.
    auto& repaints = RepaintCounter::installOn (overlay);
    overlay.tick (start + 5000);
    overlay.tick (start + 5016);
    expectAlpha (0.72f, "still held");
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (repaints.count, 0) << "holding must not repaint every frame";

    // fadeOut starts from the clock's time, so the clock is set before the call.
    clock.nowMs = start + 6000;
    overlay.fadeOut();
    overlay.tick (start + 6125);
    expectAlpha (0.36f, "fading out");
    overlay.tick (start + 6250);
    expectAlpha (0.0f, "faded out");
    EXPECT_FALSE (overlay.isVisible());

    // Once hidden and transparent, another fadeOut does nothing.
    overlay.fadeOut();
    EXPECT_FALSE (overlay.isVisible());
    overlay.tick (start + 7000);
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (OverlayTest, FadeOutDuringAFlashStartsFromTheCurrentAlpha)
{
    overlay.flash (100, 100, 0.8f, 3);
    overlay.tick (start + 50);
    clock.nowMs = start + 50;
    // At 50 ms into the first 100 ms rise the alpha is 0.4. fadeOut takes it to 0 over 250 ms from
    // there and drops the remaining repeats.
    overlay.fadeOut();
    overlay.tick (start + 175);
    expectAlpha (0.2f, "half of 0.4");
    overlay.tick (start + 300);
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (OverlayTest, PaintsItsColourWithOnlyTheFlaggedCornersRounded)
{
    overlay.colour = juce::Colours::white;
    // Only the left corners are flagged for rounding.
    overlay.curveTopRight = false;
    overlay.curveBottomRight = false;
    overlay.fadeInAndHold (1.0f);
    overlay.tick (start + 250);

    const auto image = renderOver (overlay, juce::Colours::black);
    uiSnapshot::saveSnapshot ("overlay-left-corners", image);

    EXPECT_TRUE (closeTo (image.getPixelAt (0, 0), juce::Colours::black)) << "rounded top-left";
    EXPECT_TRUE (closeTo (image.getPixelAt (0, 39), juce::Colours::black)) << "rounded bottom-left";
    EXPECT_TRUE (closeTo (image.getPixelAt (39, 0), juce::Colours::white)) << "square top-right";
    EXPECT_TRUE (closeTo (image.getPixelAt (39, 39), juce::Colours::white)) << "square bottom-right";

    // With a zero radius even a flagged corner is square.
    overlay.cornerRadius = 0.0f;
    const auto square = renderOver (overlay, juce::Colours::black);
    EXPECT_TRUE (closeTo (square.getPixelAt (0, 0), juce::Colours::white));

    // The default colour is white at alpha 0x33, scaled by the component alpha.
    EphemeralOverlay defaultOverlay;
    defaultOverlay.setBounds (0, 0, 20, 20);
    defaultOverlay.clock.setSource (clock.source());
    defaultOverlay.fadeInAndHold (0.5f);
    defaultOverlay.tick (start + 250);
    const auto faint = renderOver (defaultOverlay, juce::Colours::black);
    // 0x33 is 51, about 0.2 × 255; half component alpha over black gives a red value of about 26.
    EXPECT_NEAR ((int) faint.getPixelAt (10, 10).getRed(), juce::roundToInt (255 * 0.2 * 0.5), 2);
}

//==============================================================================
namespace
{
    // A filled square, 4 × 4 by default; the button stretches it to its own size.
    juce::Image solidImage (juce::Colour colour, int size = 4)
    {
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        g.fillAll (colour);
        return image;
    }
}

TEST (ToggleImageButton, DrawsTheImageOfItsStateStretchedAndDimmedWhileDown)
{
    ToggleImageButton button ("bypassOn");
    button.setBounds (0, 0, 48, 48);
    // Clicks toggle the state, and the button never takes keyboard focus.
    EXPECT_TRUE (button.getClickingTogglesState());
    EXPECT_FALSE (button.getWantsKeyboardFocus());

    const auto blank = renderOver (button, juce::Colours::black);
    // With no images set, the black background shows untouched everywhere.
    EXPECT_EQ (countPixels (blank, [] (juce::Colour c) { return c != juce::Colours::black; }), 0) << "no images: nothing drawn";

    button.onImage = solidImage (juce::Colours::red);
    button.offImage = solidImage (juce::Colours::blue);

    auto off = renderOver (button, juce::Colours::black);
    EXPECT_TRUE (closeTo (off.getPixelAt (0, 0), juce::Colours::blue));
    EXPECT_TRUE (closeTo (off.getPixelAt (47, 47), juce::Colours::blue));

    button.setToggleState (true, juce::dontSendNotification);
    auto on = renderOver (button, juce::Colours::black);
    EXPECT_TRUE (closeTo (on.getPixelAt (24, 24), juce::Colours::red));
    uiSnapshot::saveSnapshot ("toggle-on", on);

    button.setState (juce::Button::buttonDown);
    auto down = renderOver (button, juce::Colours::black);
    // 0xd9 is 217, about 0.85 × 255: the pressed state dims the image's brightness by 0.85.
    EXPECT_TRUE (closeTo (down.getPixelAt (24, 24), juce::Colour (0xffd90000), 2)) << describe (down.getPixelAt (24, 24));
    uiSnapshot::saveSnapshot ("toggle-on-down", down);

    button.offImage = {};
    button.setToggleState (false, juce::dontSendNotification);
    button.setState (juce::Button::buttonNormal);
    auto missing = renderOver (button, juce::Colours::black);
    // A missing image for the current state draws nothing, even though the other state's image
    // exists.
    EXPECT_TRUE (closeTo (missing.getPixelAt (24, 24), juce::Colours::black)) << "null image for the state: nothing drawn";
}

TEST (ToggleImageButton, PaintOnlyWhileDownShowsTheImageOnlyWhileHeld)
{
    ToggleImageButton button ("bypassOn");
    button.setBounds (0, 0, 48, 48);
    button.onImage = button.offImage = solidImage (juce::Colours::green);
    // With this flag set, only the pressed state draws.
    button.paintOnlyWhileDown = true;

    for (auto state : { juce::Button::buttonNormal, juce::Button::buttonOver })
    {
        button.setState (state);
        EXPECT_TRUE (closeTo (renderOver (button, juce::Colours::black).getPixelAt (24, 24), juce::Colours::black));
    }

    button.setState (juce::Button::buttonDown);
    // When pressed, the image appears with the same 0.85 brightness dimming.
    EXPECT_TRUE (closeTo (renderOver (button, juce::Colours::black).getPixelAt (24, 24),
                          juce::Colours::green.withMultipliedBrightness (0.85f), 3));
}

//==============================================================================
TEST (LumvexPanelToggleHitboxButton, HoverFadesWithSmoothstepAndDrivesTheDarkFill)
{
    ManualClock clock;
    LumvexPanelToggleHitboxButton button;
    LumvexHitboxLNF lookAndFeel;
    button.setLookAndFeel (&lookAndFeel);
    button.setBounds (0, 0, 128, 64);
    button.clock.setSource (clock.source());

    const auto idle = renderOver (button, juce::Colours::white);
    // At hover 0 nothing is drawn over white.
    EXPECT_EQ (countPixels (idle, [] (juce::Colour c) { return c != juce::Colours::white; }), 0);

    // Entering starts a fade towards 1; the 125 ms smoothstep midpoint gives exactly 0.5.
    button.mouseEnter (mouseEvent (button, { 10, 10 }));
    EXPECT_TRUE (button.isHoverAnimating());
    button.tick (clock.nowMs + 125);
    EXPECT_NEAR (button.getHover(), 0.5f, 1.0e-5f);
    button.tick (clock.nowMs + 250);
    EXPECT_FLOAT_EQ (button.getHover(), 1.0f);
    EXPECT_FALSE (button.isHoverAnimating());

    // Hover 1: FF1C1C1C at alpha byte 204 over white.
    const auto lit = renderOver (button, juce::Colours::white);
    uiSnapshot::saveSnapshot ("hitbox-hovered", lit);
    const auto expected = juce::Colours::white.interpolatedWith (juce::Colour (0xff1c1c1c), 204.0f / 255.0f);
    EXPECT_TRUE (closeTo (lit.getPixelAt (64, 32), expected, 3)) << describe (lit.getPixelAt (64, 32));
    // The loose tolerance accepts the antialiasing at the edge of the 12-pixel corner.
    EXPECT_TRUE (closeTo (lit.getPixelAt (0, 0), juce::Colours::white, 60)) << "12-pixel rounded corner";

    // The clock moves on so the exit fade starts at a fresh time; 125 ms later it is half way
    // down.
    clock.nowMs += 1000;
    button.mouseExit (mouseEvent (button, { 200, 10 }));
    button.tick (clock.nowMs + 125);
    EXPECT_NEAR (button.getHover(), 0.5f, 1.0e-5f);

    // A press while fading out fades back in from where it is.
    button.mouseDown (mouseEvent (button, { 10, 10 }));
    // A press sets the target back to 1 without restarting from zero.
    EXPECT_FLOAT_EQ (button.getHoverTarget(), 1.0f);
    button.mouseUp (mouseEvent (button, { 10, 10 }, juce::ModifierKeys()));
    // Detaches the look-and-feel before the locals are destroyed.
    button.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (InfoPanel, DrawsTheDefaultPanelWithRoundedCorners)
{
    InfoPanel panel;
    panel.setBounds (0, 0, 240, 288);
    // A mid-grey background makes both the dark panel and the rounded corners visible.
    const auto image = renderOver (panel, juce::Colour (0xff8a8a8a));
    uiSnapshot::saveSnapshot ("info-panel", image);

    // Outside the 12-pixel corner the background shows; inside the panel is dark.
    EXPECT_TRUE (closeTo (image.getPixelAt (0, 0), juce::Colour (0xff8a8a8a), 8)) << describe (image.getPixelAt (0, 0));
    const auto centre = image.getPixelAt (120, 144);
    EXPECT_LT (centre.getBrightness(), 0.25f) << describe (centre);
    // The panel centre is fully opaque, so the background never shows through it.
    EXPECT_EQ (centre.getAlpha(), 255);
}
