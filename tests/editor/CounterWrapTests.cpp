#include "PresetTestSupport.h"
#include "RescaleFixture.h"

#include "support/HeldAnimationClock.h"

using editorTest::runTicks;

/*  The window after weeks of uptime: the framework's 32-bit millisecond counter passes 2^31
    after 24.9 days and wraps to 0 after 49.7. The test sets the counter that the editor, the
    size wrapper, the dialogs and the controls read, and moves it on by hand. */
namespace
{
    constexpr juce::uint32 belowHalf = 0x80000000u - 5;  // 24.9 days, just before 2^31
    constexpr juce::uint32 aboveHalf = 0x80000000u + 5;  // just after 2^31
    constexpr juce::uint32 beforeWrap = 0xffffffffu - 99; // 100 ms before the wrap at 2^32

    juce::String describe (juce::uint32 counter)
    {
        return "counter " + juce::String ((juce::int64) counter);
    }

    //==============================================================================
    class PresetMenuAtLongUptime : public presetTest::PresetEditorFixture
    {
    public:
        /** Reopens the editor with the counter at a value: a window opened that long after boot. */
        void reopenAt (juce::uint32 counterValue)
        {
            close();
            counter.nowMs = counterValue;
            open();
            runTicks (30);
        }

        void pressP()
        {
            driver->key (juce::KeyPress ('p', {}, 'p'));
            runTicks (30);
        }

        bool menuShows() const { return openedMenu() != nullptr; }

    protected:
        HeldAnimationClock counter { belowHalf };
    };

    struct Opener
    {
        const char* name;
        void (PresetMenuAtLongUptime::*open)();
    };
}

//==============================================================================
TEST_F (PresetMenuAtLongUptime, TheNameAndPOpenTheMenuAtAnyCounterValue)
{
    const Opener openers[] = { { "click on the preset name", &PresetMenuAtLongUptime::clickPresetName },
                               { "P", &PresetMenuAtLongUptime::pressP } };

    for (const auto start : { belowHalf, aboveHalf, beforeWrap })
    {
        for (const auto& opener : openers)
        {
            SCOPED_TRACE (describe (start) + ", " + opener.name);
            reopenAt (start);

            (this->*opener.open)();
            ASSERT_TRUE (menuShows()) << "the first request of a fresh window is never blocked";

            pressP();
            ASSERT_FALSE (menuShows());

            // After the reopen block, here across 2^31 or across the wrap, it opens again.
            counter.nowMs += 300;
            (this->*opener.open)();
            EXPECT_TRUE (menuShows());

            // And Save and Delete are there to be chosen.
            if (auto* menu = openedMenu())
            {
                EXPECT_GE (rowIndex (*menu, "Save Preset"), 0);
                EXPECT_GE (rowIndex (*menu, "Delete Current Preset"), 0);
            }

            pressP();
        }
    }
}

TEST_F (PresetMenuAtLongUptime, TheReopenBlockLastsItsFullTimeAcrossTwoToThe31AndTheWrap)
{
    struct Attempt
    {
        juce::uint32 afterCloseMs;
        bool byClick;
        bool opens;
    };

    // The block runs 220 ms from the close: every request before that is ignored.
    const Attempt attempts[] = { { 1, true, false }, { 150, false, false }, { 150, true, false },
                                 { 219, false, false }, { 220, false, true } };

    for (const auto closedAt : { 0x80000000u - 100, beforeWrap })
    {
        SCOPED_TRACE (describe (closedAt));
        reopenAt (closedAt);
        clickPresetName();
        ASSERT_TRUE (menuShows());
        pressP();
        ASSERT_FALSE (menuShows());

        for (const auto& attempt : attempts)
        {
            SCOPED_TRACE (juce::String (attempt.afterCloseMs) + " ms after the close" + (attempt.byClick ? ", click" : ", P"));
            counter.nowMs = closedAt + attempt.afterCloseMs;

            if (attempt.byClick)
                clickPresetName();
            else
                pressP();

            EXPECT_EQ (menuShows(), attempt.opens);
        }

        // A block that has ended is over for good, not again one counter lap (49.7 days) later.
        const auto blockedAt = counter.nowMs;
        pressP();
        ASSERT_FALSE (menuShows());
        counter.nowMs = blockedAt + 300;
        runTicks (40);
        counter.nowMs = blockedAt + 100; // that is, 2^32 - 200 ms later
        pressP();
        EXPECT_TRUE (menuShows()) << "a block ended a lap ago came back";
        pressP();
    }
}

TEST_F (PresetMenuAtLongUptime, FlashesAndDialogFadesFinishAcrossTheWrap)
{
    reopenAt (beforeWrap);

    // The flash of a preset load and the bypass dim run their course across the wrap.
    driver->click (centre (editor->nextPresetButton));
    runTicks (20);
    ASSERT_TRUE (editor->presetFlashOverlay.isVisible()) << "the load did not flash the bar";
    driver->click (centre (editor->bypassToggle));
    runTicks (20);
    ASSERT_TRUE (isParameterOn (editor->bypassParam));

    counter.advance (400);
    EXPECT_FALSE (editor->presetFlashOverlay.isVisible()) << "the flash never ended";
    EXPECT_NEAR (editor->bypassDimOverlay.getAlpha(), 0.72f, 0.01f) << "the dim never reached its level";

    // A dialog opened just before the wrap fades in across it and, once answered, goes away. The
    // menu is opened below 2^31 so that this part does not depend on the reopen block.
    counter.nowMs = belowHalf;
    clickPresetName();
    ASSERT_TRUE (menuShows());
    counter.nowMs = beforeWrap;
    driver->click (rowPoint (*openedMenu(), rowIndex (*openedMenu(), "Save Preset")));
    runTicks (30);
    auto* host = topHost();
    ASSERT_NE (host, nullptr) << "Save Preset did not open the name dialog";

    counter.advance (300);
    EXPECT_FLOAT_EQ (host->getFadeLayer()->getAlpha(), 1.0f) << "the dialog's body never became visible";

    auto* nameDialog = topBody<QorxDialog::PresetNameContent>();
    ASSERT_NE (nameDialog, nullptr);
    driver->click (centre (nameDialog->cancelButton));
    runTicks (30);
    counter.advance (300);
    EXPECT_TRUE (editor->dialogs.empty()) << "the cancelled dialog never went away";
}

//==============================================================================
namespace
{
    class SizeWrapperAtLongUptime : public rescaleTest::RescaleFixture
    {
    protected:
        HeldAnimationClock counter { belowHalf };
    };
}

TEST_F (SizeWrapperAtLongUptime, AnUnansweredRequestIsGivenUpAndTheMenuFadesInAcrossTheWrap)
{
    using namespace rescaleTest;

    counter.nowMs = beforeWrap - 400;
    open();
    ASSERT_TRUE (waitForSettledSize());

    // A size the host never takes, asked 200 ms before the wrap, is given up 1.5 s after the
    // request: not sooner, and not never.
    host->answer = HostAnswer::refuse;
    openMenu();
    counter.advance (300);
    driver->click (menuRowCentre (2));
    const auto requestedAt = counter.nowMs;
    ASSERT_EQ (surface().pendingPercent, 150);

    counter.nowMs = requestedAt + 1400;
    UserDriver::pump (450); // two of the wrapper's 200 ms ticks
    EXPECT_EQ (surface().pendingPercent, 150) << "given up before 1.5 s";

    counter.nowMs = requestedAt + 1500;
    ASSERT_TRUE (waitUntil ([this] { return surface().pendingPercent == 0; }, 1000)) << "never given up";
    EXPECT_EQ (surface().currentPercent, 100);
    EXPECT_EQ (storedPercent(), -1);

    // The menu's fade-in, started 100 ms before the wrap (a whole counter period later), ends
    // after it.
    counter.nowMs = beforeWrap;
    driver->click (resizeButtonCentre());
    UserDriver::pump (20);
    auto* box = surface().menuBoxRef.getComponent();
    ASSERT_NE (box, nullptr) << "the size menu did not open";
    counter.advance (300);
    EXPECT_EQ (surface().menuState, qorxRescale::MenuState::Open);
    EXPECT_FLOAT_EQ (box->getAlpha(), 1.0f) << "the size menu stayed see-through";
}
