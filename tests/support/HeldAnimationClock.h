#pragma once

#include "support/UserDriver.h"
#include "ui/toolkit/AnimationClock.h"

/** Holds the shared millisecond counter that the editor, the size wrapper, the dialogs and the
    controls read at a value the test sets, for as long as it lives. Time-window behaviour (a
    reopen block, a fade) is then tested by moving the counter on by hand, so a stalled machine
    cannot run a window out between two steps of the test.
*/
struct HeldAnimationClock
{
    explicit HeldAnimationClock (juce::uint32 startMs = 0) : nowMs (startMs)
    {
        AnimationClock::setSharedSource ([this] { return nowMs; });
    }

    ~HeldAnimationClock() { AnimationClock::setSharedSource ({}); }

    /** Moves the counter on in 16 ms frames, letting each frame's timers run. */
    void advance (juce::uint32 milliseconds)
    {
        for (juce::uint32 done = 0; done < milliseconds; done += 16)
        {
            nowMs += juce::jmin ((juce::uint32) 16, milliseconds - done);
            UserDriver::pump (18);
        }
    }

    juce::uint32 nowMs;
};
