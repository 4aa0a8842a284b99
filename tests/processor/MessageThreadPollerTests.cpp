/*
 * Tests a poller that keeps one pending flag: raise() sets it and each timerCallback() runs the
 * stored callback once if the flag is set. The cases check that several raises between ticks give
 * one call, that a raise made inside the callback waits for the next tick, that clearPending()
 * drops a raise, that destruction releases the callback, and that constructing the poller does not
 * start its timer.
 */
#include <gtest/gtest.h>

#include "processor/MessageThreadPoller.h"

#include <memory>

using Lumvex::rt::MessageThreadPoller;

TEST (MessageThreadPoller, RaisesBetweenTicksGiveOneCall)
{
    int calls = 0;
    MessageThreadPoller poller ([&calls] { ++calls; });

    poller.timerCallback();
    EXPECT_EQ (calls, 0) << "nothing raised, nothing owed";

    poller.raise();
    poller.raise();
    poller.timerCallback();
    EXPECT_EQ (calls, 1);

    poller.timerCallback();
    EXPECT_EQ (calls, 1) << "a served raise is not served again";

    poller.raise();
    poller.timerCallback();
    EXPECT_EQ (calls, 2);
}

TEST (MessageThreadPoller, RaiseInsideTheCallbackIsServedOnTheNextTick)
{
    int calls = 0;
    std::unique_ptr<MessageThreadPoller> poller;
    // The callback captures the pointer by reference so it can raise again from inside itself; the
    // pointer is assigned before the first tick, so the call inside the lambda finds a live
    // poller.
    poller = std::make_unique<MessageThreadPoller> ([&]
    {
        if (++calls == 1)
            poller->raise();
    });

    poller->raise();
    poller->timerCallback();
    EXPECT_EQ (calls, 1);
    EXPECT_TRUE (poller->isPending());

    poller->timerCallback();
    EXPECT_EQ (calls, 2);

    poller->timerCallback();
    EXPECT_EQ (calls, 2);
}

TEST (MessageThreadPoller, ClearedRaiseIsNeverServed)
{
    int calls = 0;
    MessageThreadPoller poller ([&calls] { ++calls; });

    poller.raise();
    poller.clearPending();
    poller.timerCallback();
    EXPECT_EQ (calls, 0);
}

TEST (MessageThreadPoller, DestructionDropsAnOutstandingRaiseAndTheCallback)
{
    auto calls = std::make_shared<int> (0);
    auto poller = std::make_unique<MessageThreadPoller> ([calls] { ++*calls; });

    poller->startTimer (16);
    poller->raise();
    // A count of two means the poller keeps its own copy of the callback, and with it one more
    // owner of the counter.
    EXPECT_EQ (calls.use_count(), 2);

    // Destroyed with the timer running and a raise outstanding; no tick has run, so the count must
    // stay zero and the copy inside the poller must be gone.
    poller.reset();

    EXPECT_EQ (*calls, 0);
    EXPECT_EQ (calls.use_count(), 1) << "the stored callback must be released with the poller";
}

TEST (MessageThreadPoller, TimerIsLeftToTheOwner)
{
    MessageThreadPoller poller ([] {});
    EXPECT_FALSE (poller.isTimerRunning());
    EXPECT_FALSE (poller.isPending());
}
