/*
 * Drives every animated toolkit control through simulated editor frames, checking that a frame
 * repaints a control only while something on it is still changing. All controls read a single
 * shared ManualClock, and each frame first moves that clock, then ticks the controls in a fixed
 * order. The fixture's constructor starts hover fades, an overlay fade-in and a knob-text hold
 * before the repaint counters go on, so only the repaints caused by ticks are counted.
 */
#include "ToolkitTestSupport.h"

#include "ui/toolkit/EphemeralOverlay.h"
#include "ui/toolkit/IOVerticalSlider.h"
#include "ui/toolkit/LumvexPanelToggleHitboxButton.h"
#include "ui/toolkit/MsDelayForPhaseControl.h"
#include "ui/toolkit/SimpleVUMeter.h"
#include "ui/toolkit/SmallKnobTextOverlay.h"

#include <gtest/gtest.h>

using namespace toolkitTest;

namespace
{
    /** Every animated control the editor ticks each frame, visible and sized as in the editor,
        with a repaint counter on each. */
    struct AnimatedControls
    {
        AnimatedControls()
        {
            // Controls are made visible first, since a hidden control might skip its repaints and
            // hide a wasted one.
            for (auto* c : all())
                c->setVisible (true);

            hitbox.setBounds (16, 0, 128, 64);
            heldOverlay.setBounds (0, 64, 512, 464);
            idleOverlay.setBounds (0, 0, 200, 32);
            fader.setBounds (28, 146, 80, 298);
            fader.setRange (-24.0, 24.0);
            knobText.setBounds (16, 272, 64, 16);
            knobText.label = "hpf";
            delay.setBounds (124, 104, 60, 32);
            meter.setBounds (64, 176, 8, 176);

            // Every clock reads one source, so advancing clock.nowMs moves time for all controls
            // at once.
            hitbox.clock.setSource (clock.source());
            heldOverlay.clock.setSource (clock.source());
            idleOverlay.clock.setSource (clock.source());
            fader.clock.setSource (clock.source());
            delay.clock.setSource (clock.source());
            meter.clock.setSource (clock.source());

            // The getter returns a fixed value and the other callbacks do nothing, so the
            // control's value never changes from outside.
            delay.setCallbacks ([] { return 1.5f; }, [] (float) {}, [] {}, [] {});
            // A constant level and state, so once it settles the meter has nothing new to draw.
            meter.setSources ([] { return 0.5f; }, [] { return true; });

            // Hidden, so the idle overlay also covers a control that is ticked while not shown.
            idleOverlay.setVisible (false);
            heldOverlay.fadeInAndHold (0.72f);
            hitbox.mouseEnter (mouseEvent (hitbox, { 5, 5 }));
            delay.mouseEnter (mouseEvent (delay, { 5, 5 }));
            fader.mouseEnter (mouseEvent (fader, { 40, 100 }));
            knobText.beginInteraction();
            // Ending the interaction at the current time starts the knob text's hold and then its
            // fade.
            knobText.endInteraction (clock.nowMs);

            for (auto* c : all())
                counters.push_back (&RepaintCounter::installOn (*c));
        }

        std::vector<juce::Component*> all()
        {
            return { &hitbox, &heldOverlay, &idleOverlay, &fader, &knobText, &delay, &meter };
        }

        /** One editor frame, in the editor's order. */
        void tick (juce::uint32 nowMs)
        {
            clock.nowMs = nowMs;
            hitbox.tick (nowMs);
            heldOverlay.tick (nowMs);
            idleOverlay.tick (nowMs);
            fader.tick (nowMs);
            knobText.tick (nowMs);
            delay.tick (nowMs);
            meter.tick (nowMs);
        }

        juce::StringArray repaintedSinceReset()
        {
            // Names are listed in the same order as all(), because counters were pushed in that
            // order; counters[3] is the fader.
            juce::StringArray names { "hitbox", "held overlay", "idle overlay", "fader", "knob text", "delay", "meter" };
            juce::StringArray repainted;

            for (size_t i = 0; i < counters.size(); ++i)
                if (counters[i]->count > 0)
                    repainted.add (names[(int) i] + " x" + juce::String (counters[i]->count));

            return repainted;
        }

        void resetCounters()
        {
            for (auto* c : counters)
                c->count = 0;
        }

        ManualClock clock;
        LumvexPanelToggleHitboxButton hitbox;
        EphemeralOverlay heldOverlay, idleOverlay;
        IOVerticalSlider fader { "IN" };
        SmallKnobTextOverlay knobText;
        MsDelayForPhaseControl delay;
        SimpleVUMeter meter;
        std::vector<RepaintCounter*> counters;
    };
}

TEST (ToolkitFrameTick, AFrameWithNothingChangingRepaintsNothing)
{
    AnimatedControls controls;
    auto now = controls.clock.nowMs;

    // While the fades run, frames repaint.
    controls.tick (now += 16);
    // At least four of the seven controls must still be animating on the first frame.
    EXPECT_GE (controls.repaintedSinceReset().size(), 4) << controls.repaintedSinceReset().joinIntoString (", ");

    // Let every animation finish, the knob text's hold and fade included.
    for (int i = 0; i < 200; ++i)
        controls.tick (now += 16);

    controls.resetCounters();

    for (int i = 0; i < 10; ++i)
        controls.tick (now += 16);

    EXPECT_TRUE (controls.repaintedSinceReset().isEmpty()) << controls.repaintedSinceReset().joinIntoString (", ");
}

TEST (ToolkitFrameTick, HoldingTextStatesRepaintNothingUntilTheirFadeStarts)
{
    AnimatedControls controls;
    auto now = controls.clock.nowMs;

    // A click on the fader starts its value-text hold, in addition to the hover state the fixture
    // set up.
    controls.fader.mouseDown (mouseEvent (controls.fader, { 40, 100 }));
    controls.fader.mouseUp (mouseEvent (controls.fader, { 40, 100 }, juce::ModifierKeys()));

    for (int i = 0; i < 20; ++i)
        controls.tick (now += 16); // hover fades end within 250 ms

    controls.resetCounters();

    for (int i = 0; i < 40; ++i) // up to 960 ms into the 1500 ms hold
        controls.tick (now += 16);

    EXPECT_TRUE (controls.repaintedSinceReset().isEmpty()) << controls.repaintedSinceReset().joinIntoString (", ");

    for (int i = 0; i < 40; ++i) // the value text starts fading out
        controls.tick (now += 16);

    // By 1600 ms the hold is over, so the fader must have repainted for its fade.
    EXPECT_GT (controls.counters[3]->count, 0) << "fader";
}
