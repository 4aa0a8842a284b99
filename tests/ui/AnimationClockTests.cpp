/*
 * Checks the clock helpers: elapsed time as an unsigned difference for 32-bit and double counters,
 * progress clamped to 0..1, a Moment whose unset state differs from time 0, and clocks that follow
 * a shared source unless they have their own.
 */
#include "ui/toolkit/AnimationClock.h"

#include <gtest/gtest.h>

/*  The one comparison of two millisecond-counter times, at the values where a signed or ordered
    comparison breaks: around 2^31 (24.9 days of uptime) and across the wrap at 2^32 (49.7 days). */
namespace
{
    constexpr juce::uint32 half = 0x80000000u;
    constexpr juce::uint32 last = 0xffffffffu;

    struct ElapsedCase
    {
        juce::uint32 start, now, expected;
    };

    // Each expected value is (now - start) modulo 2^32. From last - 99 to 50 is 100 steps to the
    // wrap plus 50, so 150; from 100 to 50 is 2^32 - 50, written last - 49.
    const ElapsedCase elapsedCases[] = {
        { 1000, 1250, 250 },
        { half - 5, half - 5, 0 },
        { half - 5, half + 5, 10 },          // across 2^31
        { 0, half + 5, half + 5 },           // a difference above 2^31 is still a plain count
        { last - 99, last, 99 },
        { last - 99, 50, 150 },              // across the wrap
        { last, 0, 1 },
        { 100, 50, last - 49 },              // an earlier time is a long-ago one, never negative
    };
}

TEST (AnimationClock, ElapsedIsTheUnsignedDifferenceAtEveryCounterValue)
{
    for (const auto& c : elapsedCases)
    {
        SCOPED_TRACE (juce::String (c.start) + " -> " + juce::String (c.now));
        EXPECT_EQ (AnimationClock::elapsed (c.now, c.start), c.expected);

        // The high-resolution counter wraps at the same 2^32 ms when it is the 32-bit count.
        EXPECT_DOUBLE_EQ (AnimationClock::elapsed ((double) c.now, (double) c.start), (double) c.expected);
    }

    // 50.25 - (2^32 - 100.5) is 150.75 - 2^32, which wraps to 150.75, so fractions survive in the
    // double form.
    EXPECT_DOUBLE_EQ (AnimationClock::elapsed (50.25, (double) last - 99.5), 150.75);
    EXPECT_DOUBLE_EQ (AnimationClock::elapsed (8589934592.0 + 40.0, 8589934592.0), 40.0) << "a counter that never wraps";
}

TEST (AnimationClock, ProgressRunsFromZeroToOneAcrossTheWrap)
{
    struct Case
    {
        juce::uint32 start, now;
        float expected;
    };

    // Progress is elapsed time over 250 ms, clamped. From last - 99, a reading of 25 is 125 ms, so
    // 0.5; 150 is 250 ms, so 1; 2000 is 2100 ms, held at 1.
    const Case cases[] = {
        { last - 99, last - 99, 0.0f }, { last - 99, 25, 0.5f }, { last - 99, 150, 1.0f },
        { last - 99, 2000, 1.0f },      { half - 50, half + 75, 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + " -> " + juce::String (c.now));
        EXPECT_FLOAT_EQ (AnimationClock::progress (c.now, c.start, 250), c.expected);
        EXPECT_FLOAT_EQ (AnimationClock::progress ((double) c.now, (double) c.start, 250), c.expected);
    }

    EXPECT_FLOAT_EQ (AnimationClock::progress ((juce::uint32) 5, (juce::uint32) 5, 0), 1.0f) << "no duration is done at once";
}

TEST (AnimationClock, AMomentNotSetIsItsOwnStateNotTimeZero)
{
    struct Case
    {
        const char* name;
        bool set;
        juce::uint32 at, now;
        bool within;
    };

    // A 220 ms window (the preset menu's reopen block) at the counter values that matter.
    const Case cases[] = {
        { "never set, counter above 2^31", false, 0, half + 5, false },
        { "never set, counter 0", false, 0, 0, false },
        { "never set, counter just before the wrap", false, 0, last - 5, false },
        { "set at 0, counter 0", true, 0, 0, true },
        { "set below 2^31, read above it", true, half - 100, half + 100, true },
        { "set below 2^31, ended above it", true, half - 100, half + 120, false },
        { "set before the wrap, read after it", true, last - 99, 100, true },
        { "set before the wrap, last ms", true, last - 99, 119, true },
        { "set before the wrap, ended after it", true, last - 99, 120, false },
        { "set long ago", true, 100, 50, false },
    };

    // The window is half-open. From last - 99, a reading of 119 is 219 ms and inside, while 120 is
    // 220 ms and outside; set at 100 and read at 50 is nearly 2^32 ms ago.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AnimationClock::Moment moment;

        if (c.set)
            moment.set (c.at);

        EXPECT_EQ (moment.isSet(), c.set);
        EXPECT_EQ (moment.isWithin (c.now, 220), c.within);
        // since has a value only once the moment is set, so an unset moment never reports a time
        // since counter 0.
        EXPECT_EQ (moment.since (c.now).has_value(), c.set);

        // Clearing returns the moment to unset, whatever the counter reads.
        moment.clear();
        EXPECT_FALSE (moment.isWithin (c.now, 220));
    }
}

TEST (AnimationClock, EveryClockFollowsTheSharedSourceUnlessItHasItsOwn)
{
    juce::uint32 shared = half + 5;
    // The lambda reads shared by reference, so later changes show through sharedNow and every
    // clock without its own source.
    AnimationClock::setSharedSource ([&shared] { return shared; });

    AnimationClock followsShared, ownSource;
    ownSource.setSource ([] { return (juce::uint32) 77; });

    EXPECT_EQ (AnimationClock::sharedNow(), half + 5);
    EXPECT_DOUBLE_EQ (AnimationClock::sharedNowHiRes(), (double) (half + 5));
    EXPECT_EQ (followsShared.now(), half + 5);
    EXPECT_EQ (ownSource.now(), 77u);

    shared = 3;
    EXPECT_EQ (followsShared.now(), 3u);

    // Resetting also drops the lambda holding a reference to this test's local, which later tests
    // would otherwise call after it is gone.
    AnimationClock::setSharedSource ({});
    const auto framework = juce::Time::getMillisecondCounter();
    // Being within a second of the framework's counter, read just before, shows that the clock
    // follows it again.
    EXPECT_LE (AnimationClock::elapsed (followsShared.now(), framework), 1000u) << "the framework's counter is back";
}
