/*
 * Exercises the modal host that fades a dialog body and a shared black dim in and out over a
 * stage. It is driven through the DialogStageTest fixture's show, advance, close and remove
 * helpers and its simulated keyboard and mouse driver. Results from keys reach a collector
 * callback only after the message loop is drained, so each key test drains before it checks.
 * Stacked hosts are checked to hand the single dim painter between them at its current level
 * rather than restarting it. A fade-out is checked to finish once, run its completion once and
 * then remove its host.
 */
#include "DialogTestStage.h"
#include "ToolkitTestSupport.h"

#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/PresetNameContent.h"

using namespace dialogTest;
using QorxDialog::ConfirmContent;
using QorxDialog::EmbeddedDialogHost;

namespace
{
    // Builds a two-button confirmation body; the title has a default so that stacked-dialog tests
    // can tell their bodies apart by passing their own.
    std::unique_ptr<ConfirmContent> question (const juce::String& title = "Delete preset")
    {
        return std::make_unique<ConfirmContent> (title, "Delete \"Glue\"? This cannot be undone.", "Delete", "Cancel");
    }

    /** A body that leaves Return to the focused control unless Ctrl is held. */
    struct ReturnIgnoringBody : public ConfirmContent
    {
        // The cancel label is left empty; the key table uses this body for its one-button note
        // case.
        ReturnIgnoringBody() : ConfirmContent ("Note", "Read this first.", "OK", {}) {}
        // Returning false leaves plain Return to the focused control; the key table shows that
        // Ctrl+Return still confirms.
        bool confirmsOnReturnKey() override { return false; }
    };

    /** Records every result a host hands out. */
    struct Results
    {
        // The lambda captures this, so a Results must outlive every host given its collector until
        // the queued results are drained.
        std::function<void (int)> collector()
        {
            return [this] (int r) { codes.push_back (r); };
        }

        // Codes in arrival order; the tests expect 0 for cancel and 1 for confirm.
        std::vector<int> codes;
    };

    // Sample point near the top-left corner, outside the centred body, where only the dim covers
    // the window.
    const juce::Point<float> dimCorner { 6.0f, 6.0f };
}

//==============================================================================
TEST_F (DialogStageTest, BodyAndDimFadeInTogetherOver250Milliseconds)
{
    auto& host = show (question());
    // At show time both the body layer and the dim start fully transparent while the fade timer
    // runs.
    EXPECT_FLOAT_EQ (host.getFadeLayer()->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ (host.getDimLevel(), 0.0f);
    EXPECT_TRUE (host.isFading());

    // This is half of the 250 ms fade, and smoothstep of 0.5 is exactly 0.5.
    advance (125.0);
    EXPECT_NEAR (host.getFadeLayer()->getAlpha(), 0.5f, 0.01f) << "smooth step at the half-way point";
    EXPECT_NEAR (host.getDimLevel(), 0.5f, 1.0e-4f);
    // At 187.5 ms the fraction is 0.75, and 0.75 squared times (3 - 1.5) gives 0.84375, so the dim
    // follows the smoothstep curve and not a straight line.
    advance (62.5);
    EXPECT_NEAR (host.getDimLevel(), 0.84375f, 1.0e-4f);

    advance (62.5);
    EXPECT_FLOAT_EQ (host.getDimLevel(), 1.0f);
    EXPECT_FLOAT_EQ (host.getFadeLayer()->getAlpha(), 1.0f);
    EXPECT_FALSE (host.isFading()) << "the fade timer stops when the fade is done";

    const auto image = render();
    EXPECT_TRUE (toolkitTest::closeTo (image.getPixelAt (6, 6), dimmedStage (1.0f), 2))
        << toolkitTest::describe (image.getPixelAt (6, 6)) << ": black at 0.55 over the window";
    // Full level maps to an alpha of 140 out of 255, the 0.55 of 255 (140.25) the message above
    // names.
    EXPECT_EQ (Lumvex::ui::ModalTransitionHost::dimAlphaFor (1.0f), 140);
}

TEST_F (DialogStageTest, BodyIsCentredAtItsOwnSizeAndAnEmptyBodyGetsTheDefaultSize)
{
    auto& sized = show (question());
    // The 480-by-180 body keeps its own size with equal margins: 16 + 480 + 16 gives a 512-wide
    // stage and 174 + 180 + 174 a 528-tall one.
    EXPECT_EQ (sized.getContent()->getBounds(), juce::Rectangle<int> (16, 174, 480, 180));

    auto& empty = show (std::make_unique<QorxDialog::QorxModalContent>());
    // A body with no size of its own gets 480 by 384, centred the same way (72 + 384 + 72 = 528),
    // while the fade layer covers the whole stage.
    EXPECT_EQ (empty.getContent()->getBounds(), juce::Rectangle<int> (16, 72, 480, 384));
    EXPECT_EQ (empty.getFadeLayer()->getBounds(), stage.getLocalBounds());
}

//==============================================================================
TEST_F (DialogStageTest, EscapeAndReturnReachTheHostAndPostTheirResult)
{
    // Each row names the key and modifiers, which body to show, whether the host reports the key
    // as consumed, and the result codes expected after draining.
    struct Case
    {
        const char* what;
        int keyCode;
        juce::ModifierKeys mods;
        bool bodyTakesReturn;
        bool consumed;
        std::vector<int> expected;
    };

    const Case cases[] = {
        { "Escape cancels", juce::KeyPress::escapeKey, {}, true, true, { 0 } },
        { "Return confirms", juce::KeyPress::returnKey, {}, true, true, { 1 } },
        { "Return left alone when the body does not take it", juce::KeyPress::returnKey, {}, false, false, {} },
        { "Ctrl+Return confirms all the same", juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, false, true, { 1 } },
        { "Escape cancels a one-button note", juce::KeyPress::escapeKey, {}, false, true, { 0 } },
        { "other keys pass", 'x', {}, true, false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Results results;
        std::unique_ptr<QorxDialog::QorxModalContent> body;

        // A body that takes Return is the two-button question; otherwise the Return-ignoring note
        // is shown.
        if (c.bodyTakesReturn)
            body = question();
        else
            body = std::make_unique<ReturnIgnoringBody>();

        auto& host = show (std::move (body), results.collector());
        // Waits out the full fade-in so that the host holds focus before any key is sent.
        advance (250.0);
        ASSERT_TRUE (host.hasKeyboardFocus (false));

        // Only the 'x' row passes a text character; Escape and Return are sent with none.
        EXPECT_EQ (driver->key (c.keyCode, c.mods, c.keyCode == 'x' ? 'x' : 0), c.consumed);
        EXPECT_TRUE (results.codes.empty()) << "a key's result arrives on a later turn of the message loop";

        UserDriver::drainMessages();
        EXPECT_EQ (results.codes, c.expected);

        // Removing the host before the next row gives each case a fresh stage while this row's
        // Results is still alive.
        remove (host);
    }
}

TEST_F (DialogStageTest, ReturnOnAFocusedButtonReachesTheHostAndConfirmsEvenOnCancel)
{
    Results results;
    auto body = question();
    // A reference is kept because the body is moved into the host on the next line.
    auto& cancel = body->cancelButton;
    auto& host = show (std::move (body), results.collector());
    advance (250.0);

    // With focus on Cancel, Return still goes to the host and confirms with 1 rather than acting
    // as Cancel.
    cancel.grabKeyboardFocus();
    ASSERT_TRUE (cancel.hasKeyboardFocus (false));
    EXPECT_TRUE (driver->key (juce::KeyPress::returnKey));
    UserDriver::drainMessages();
    EXPECT_EQ (results.codes, std::vector<int> { 1 });
    juce::ignoreUnused (host);
}

TEST_F (DialogStageTest, KeysDuringTheFadeOutAreSwallowedAndTheBodyTakesNoClicks)
{
    Results results;
    int clicks = 0;
    auto body = question();
    auto& confirm = body->confirmButton;
    confirm.onClick = [&clicks] { ++clicks; };
    auto& host = show (std::move (body), results.collector());
    advance (250.0);

    // Starts the fade-out; from here the host reports every key as consumed but posts nothing, and
    // the disabled body ignores the click on Confirm.
    close (host);
    EXPECT_TRUE (driver->key (juce::KeyPress::escapeKey));
    EXPECT_TRUE (driver->key (juce::KeyPress::returnKey));
    EXPECT_TRUE (driver->key ('a', {}, 'a'));
    driver->click (driver->centreOf (confirm));
    UserDriver::drainMessages();

    EXPECT_TRUE (results.codes.empty());
    EXPECT_EQ (clicks, 0) << "a fading body is disabled";
}

TEST_F (DialogStageTest, EscapeTwiceBeforeTheFadeOutPostsTwice)
{
    // The host keeps no state of its own; the show function's guard drops the second result.
    Results results;
    show (question(), results.collector());
    advance (250.0);

    driver->key (juce::KeyPress::escapeKey);
    driver->key (juce::KeyPress::escapeKey);
    UserDriver::drainMessages();
    EXPECT_EQ (results.codes, (std::vector<int> { 0, 0 }));
}

TEST_F (DialogStageTest, ClickOnTheDimmedAreaDoesNothing)
{
    Results results;
    auto& host = show (question(), results.collector());
    advance (250.0);

    driver->click (dimCorner);
    // (500, 520) lies below and to the right of the body, which spans x 16 to 496 and y 174 to
    // 354, so this click also lands only on the dim.
    driver->click ({ 500.0f, 520.0f });
    UserDriver::drainMessages();

    EXPECT_TRUE (results.codes.empty());
    // Neither click starts a dismiss or posts a result.
    EXPECT_FALSE (host.isDismissing());
    EXPECT_TRUE (host.hasKeyboardFocus (false)) << "the focus stays where it was";
}

//==============================================================================
TEST_F (DialogStageTest, FadeOutEndsOnceAndRunsItsCompletionOnce)
{
    auto& host = show (question());
    advance (100.0);
    // Values reached 100 ms into the fade-in, used to show that the fade-out starts from them
    // rather than from full.
    const auto alphaReached = host.getFadeLayer()->getAlpha();
    const auto levelReached = host.getDimLevel();

    int firstDone = 0, secondDone = 0;
    host.beginDismiss ([&firstDone] { ++firstDone; });
    // A second call while a dismiss is under way is dropped along with its completion.
    host.beginDismiss ([&secondDone] { ++secondDone; });

    // A fade-out that begins during the fade-in starts from where the fade-in was.
    advance (1.0);
    EXPECT_NEAR (host.getFadeLayer()->getAlpha(), alphaReached, 0.01f);
    EXPECT_NEAR (host.getDimLevel(), levelReached, 0.01f);

    // 1 + 249 ms makes a full 250 ms fade-out, after which both values are zero and the first
    // completion has run.
    advance (249.0);
    EXPECT_FLOAT_EQ (host.getFadeLayer()->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ (host.getDimLevel(), 0.0f);
    EXPECT_EQ (firstDone, 1);
    EXPECT_EQ (secondDone, 0) << "only the first beginDismiss counts";

    // More time does not run the completion a second time.
    advance (100.0);
    EXPECT_EQ (firstDone, 1);
}

TEST_F (DialogStageTest, AHostDeletedMidFadeRunsNoCompletion)
{
    int done = 0;
    auto& host = show (question());
    advance (250.0);
    host.beginDismiss ([&done] { ++done; });
    advance (100.0);

    // Deleting the host 100 ms into its fade-out must cancel its pending completion.
    remove (host);
    advance (500.0);
    UserDriver::pump (40); // any timer message still queued for it
    EXPECT_EQ (done, 0);
}

//==============================================================================
TEST_F (DialogStageTest, TheDimPassesBetweenStackedHostsWithoutJumping)
{
    auto& first = show (question ("First"));
    advanceInFrames (250.0);
    // The first host owns the dim at full level before the second arrives.
    ASSERT_FLOAT_EQ (first.getDimLevel(), 1.0f);

    // A second dialog over a fully shown one keeps the dim at full level while its body fades in.
    auto& second = show (question ("Second"));
    // Exactly one host paints the dim; it moves to the new top host, which starts at the first
    // host's level so that no step shows.
    expectOneDimPainter();
    EXPECT_TRUE (second.isPaintingDim());
    EXPECT_FALSE (first.isPaintingDim());
    EXPECT_FLOAT_EQ (second.getDimLevel(), 1.0f);

    // Halfway through the second body's fade-in, the dim stays at 1 while the body alpha is at
    // 0.5.
    advance (125.0);
    EXPECT_FLOAT_EQ (second.getDimLevel(), 1.0f);
    EXPECT_NEAR (second.getFadeLayer()->getAlpha(), 0.5f, 0.01f);
    advanceInFrames (125.0);

    {
        const auto image = render();
        EXPECT_TRUE (toolkitTest::closeTo (image.getPixelAt (6, 6), dimmedStage (1.0f), 2))
            << toolkitTest::describe (image.getPixelAt (6, 6)) << ": one dim, not two on top of each other";
    }

    // Closing the top one hands the dim back at its level; only the top body fades out.
    close (second);
    EXPECT_TRUE (first.isPaintingDim());
    EXPECT_FLOAT_EQ (first.getDimLevel(), 1.0f);
    // After 125 ms the lower host's dim is still full while the top body's alpha has fallen to
    // 0.5.
    advanceInFrames (125.0);
    EXPECT_FLOAT_EQ (first.getDimLevel(), 1.0f);
    EXPECT_NEAR (second.getFadeLayer()->getAlpha(), 0.5f, 0.01f);
    // 150 more ms carries the fade-out past 250 ms, so the top host is gone.
    advanceInFrames (150.0);
    ASSERT_EQ (hosts.size(), 1u) << "the top host is removed when its fade-out ends";

    // Closing the last one fades the dim out with the body.
    close (first);
    // With no host left above it, the last host fades dim and body together, so halfway gives 0.5.
    advance (125.0);
    EXPECT_NEAR (first.getDimLevel(), 0.5f, 1.0e-4f);
    advance (125.0);
    EXPECT_TRUE (hosts.empty());
}

TEST_F (DialogStageTest, ADialogShownWhileTheLastFadesOutTakesTheDimOverWhereItIs)
{
    auto& leaving = show (question ("Leaving"));
    advance (250.0);
    close (leaving);
    advance (125.0);
    // Halfway through the fade-out the dim is at 0.5.
    const auto reached = leaving.getDimLevel();
    ASSERT_NEAR (reached, 0.5f, 1.0e-4f);

    auto& arriving = show (question ("Arriving"));
    expectOneDimPainter();
    EXPECT_FALSE (leaving.isPaintingDim());
    // The arriving host takes over the dim at 0.5 and fades it up from there rather than from 0.
    EXPECT_FLOAT_EQ (arriving.getDimLevel(), reached);

    advanceInFrames (125.0);
    // 125 ms later the leaving host has completed its 250 ms fade-out and left.
    EXPECT_TRUE (hosts.size() == 1u && hosts.front().get() == &arriving) << "the old host finished and left";
    EXPECT_GT (arriving.getDimLevel(), reached);
    advanceInFrames (125.0);
    EXPECT_FLOAT_EQ (arriving.getDimLevel(), 1.0f);
}

TEST_F (DialogStageTest, ClosingTheLowerOfTwoLeavesTheDimWithTheTopOne)
{
    // A dialog opened from another's result: the old one fades out beneath the new one.
    auto& lower = show (question ("Lower"));
    advance (250.0);
    auto& upper = show (question ("Upper"));
    close (lower);
    // Although the upper host arrived before the lower one closed, the dim stays with the upper
    // one while the lower fades out beneath it.
    EXPECT_TRUE (upper.isPaintingDim());
    EXPECT_FALSE (lower.isPaintingDim());
    advanceInFrames (250.0);
    ASSERT_EQ (hosts.size(), 1u);
    EXPECT_FLOAT_EQ (upper.getDimLevel(), 1.0f);
}
