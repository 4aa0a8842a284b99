#pragma once

#include "support/Require.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <thread>

namespace juce
{
    // The framework's own one-message step of its dispatch loop (JUCE 7, all platforms). Tests
    // cannot use runDispatchLoopUntil: the product is built without modal loops.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

/*  Drives a component the way a user does: the component sits in a real window on the desktop
    (under Xvfb in the test runs), and every mouse and key event enters through that window's
    ComponentPeer, so the framework hit-tests, routes, counts clicks and focuses exactly as it
    does for a person. Nothing calls a control's own handlers.
    Message thread only. */
class UserDriver
{
public:
    /** Puts the component on the desktop as a top-level window at its current size, unless it is
        already on the desktop. */
    explicit UserDriver (juce::Component& topLevel)
        : component (&topLevel)
    {
        if (! topLevel.isOnDesktop())
        {
            topLevel.setTopLeftPosition (40, 40);
            topLevel.addToDesktop (0);
            ownsWindow = true;
        }

        topLevel.setVisible (true);
        pump (30);
    }

    ~UserDriver()
    {
        releaseButtons();

        // The component may be gone already: a test can close the editor before the driver.
        if (ownsWindow && component != nullptr && component->isOnDesktop())
            component->removeFromDesktop();
    }

    /** True when the component really has a window: a test whose setup failed must fail. */
    bool hasWindow() const { return component != nullptr && component->getPeer() != nullptr && component->isShowing(); }

    //==============================================================================
    /** Runs the message loop (timers, posted messages, repaints) for about this long, and until
        as many 16 ms timer frames have been delivered as fit in that time: on a loaded machine the
        timer thread can fall behind the clock, and a test that waits for the editor's polling
        must get the polls, not only the time. */
    static void pump (int milliseconds)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto end = start + milliseconds;
        const auto latest = end + 5000.0; // a timer thread that stopped must not hang the test
        const int frames = milliseconds / frameMs;

        FrameCounter counter;

        if (frames > 0)
            counter.startTimer (frameMs);

        for (;;)
        {
            while (juce::dispatchNextMessageOnSystemQueue (true))
            {
            }

            const auto now = juce::Time::getMillisecondCounterHiRes();

            if (now >= latest || (now >= end && counter.delivered >= frames))
                break;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    /** Runs the message loop until the condition holds or the time runs out; true when it held.
        Waiting for what the user would see, rather than for a fixed time, keeps a test honest on
        a loaded machine or under a sanitizer, where a 250 ms fade can take far longer. */
    template <typename Condition>
    static bool pumpUntil (Condition&& condition, int timeoutMilliseconds = 5000)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return false;

            pump (5);
        }

        return true;
    }

    /** Delivers what is already queued, without waiting. */
    static void drainMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }

    //==============================================================================
    // Mouse. Positions are in the top-level component's own coordinates (its unscaled size).

    void moveTo (juce::Point<float> p, juce::ModifierKeys keys = {})
    {
        send (p, keys.withoutMouseButtons());
    }

    void press (juce::Point<float> p, juce::ModifierKeys keys = {}, int button = juce::ModifierKeys::leftButtonModifier)
    {
        moveTo (p, keys);
        heldButton = button;
        send (p, keys.withoutMouseButtons().withFlags (button));
    }

    void dragTo (juce::Point<float> p, juce::ModifierKeys keys = {})
    {
        send (p, keys.withoutMouseButtons().withFlags (heldButton));
    }

    void release (juce::Point<float> p, juce::ModifierKeys keys = {})
    {
        send (p, keys.withoutMouseButtons());
        heldButton = 0;
    }

    /** A single press and release at one point, far enough in time from the last click that
        the framework never counts it as part of a double click. */
    void click (juce::Point<float> p, juce::ModifierKeys keys = {}, int button = juce::ModifierKeys::leftButtonModifier)
    {
        lastEventTime += 1000;
        press (p, keys, button);
        release (p, keys);
    }

    void rightClick (juce::Point<float> p, juce::ModifierKeys keys = {})
    {
        click (p, keys, juce::ModifierKeys::rightButtonModifier);
    }

    /** Two clicks within the double-click time. */
    void doubleClick (juce::Point<float> p, juce::ModifierKeys keys = {}, int button = juce::ModifierKeys::leftButtonModifier)
    {
        click (p, keys, button);
        press (p, keys, button);
        release (p, keys);
    }

    /** Press, move in steps to the end point, release. */
    void drag (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys keys = {}, int steps = 8)
    {
        press (from, keys);

        for (int i = 1; i <= steps; ++i)
            dragTo (from + (to - from) * ((float) i / (float) steps), keys);

        release (to, keys);
    }

    void wheel (juce::Point<float> p, float deltaY, juce::ModifierKeys keys = {})
    {
        moveTo (p, keys);
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        juce::ModifierKeys::currentModifiers = keys;
        peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toPeer (p), nextTime(), details);
    }

    /** Moves the pointer well outside the window, so hover ends. */
    void leave()
    {
        send ({ -50.0f, -50.0f }, {});
    }

    /** Centre of a child component, in top-level coordinates. */
    juce::Point<float> centreOf (const juce::Component& child) const
    {
        return component->getLocalPoint (&child, child.getLocalBounds().getCentre()).toFloat();
    }

    //==============================================================================
    // Keyboard: the key goes to whatever holds the keyboard focus, through the window.

    bool key (const juce::KeyPress& keyPress)
    {
        juce::ModifierKeys::currentModifiers = keyPress.getModifiers();
        const bool used = peer().handleKeyPress (keyPress);
        juce::ModifierKeys::currentModifiers = {};
        return used;
    }

    bool key (int keyCode, juce::ModifierKeys keys = {}, juce::juce_wchar character = 0)
    {
        return key (juce::KeyPress (keyCode, keys, character));
    }

    void type (const juce::String& text)
    {
        for (auto c : text)
            key (juce::KeyPress ((int) c, {}, c));
    }

    juce::ComponentPeer& peer() const
    {
        return testSupport::require (component != nullptr ? component->getPeer() : nullptr,
                                     "the driven component has no window (closed, or taken off the screen)");
    }

private:
    static constexpr int frameMs = 16;

    /** Counts the frames the framework's timer thread delivers to the message thread. */
    struct FrameCounter : juce::Timer
    {
        ~FrameCounter() override { stopTimer(); }
        void timerCallback() override { ++delivered; }
        int delivered = 0;
    };

    void send (juce::Point<float> p, juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer (p), mods,
                                 juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, nextTime());
    }

    void releaseButtons()
    {
        if (heldButton != 0 && component != nullptr && component->getPeer() != nullptr)
            release ({ -50.0f, -50.0f });

        juce::ModifierKeys::currentModifiers = {};
    }

    juce::Point<float> toPeer (juce::Point<float> p) const
    {
        // The peer's coordinates are the top-level component's, scaled by its transform.
        return p.transformedBy (component->getTransform());
    }

    // Each event a few milliseconds after the last, so two clicks in a row count as a double
    // click and separate gestures never merge by accident.
    juce::int64 nextTime()
    {
        lastEventTime = juce::jmax (lastEventTime + 5, juce::Time::currentTimeMillis());
        return lastEventTime;
    }

    juce::Component::SafePointer<juce::Component> component;
    bool ownsWindow = false;
    int heldButton = 0;
    juce::int64 lastEventTime = 0;
};
