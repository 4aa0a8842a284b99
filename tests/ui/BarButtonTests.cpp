/*
 * Tests BarButton's hover fade, mouse and key handling, and painting, using a hand-set clock and
 * offscreen renders. The fixture's button reads the shared value now as its clock. Tests call
 * setHover to set a target and then tickAt, which moves now and advances the fade to that time.
 * The look tests sample pixels of renders that are also saved as snapshots: fill at the left edge,
 * text colours over the whole image, and the ring at the top centre.
 */
#include "ToolkitTestSupport.h"
#include "UiSnapshot.h"
#include "ui/toolkit/BarButton.h"
#include "ui/toolkit/EmbeddedFonts.h"

#include <gtest/gtest.h>

namespace
{
    using toolkitTest::isNear;

    // Every render is this size, so sample points derive from it: the top-centre ring pixel is at
    // x = 70, and the fill sample is at y = 18.
    constexpr int buttonWidth = 140, buttonHeight = 36;

    /** Counts the opaque pixels within tolerance of a colour (the bar is opaque, so text pixels
        are too; the empty rounded corners do not count). */
    int countPixelsNear (const juce::Image& image, juce::uint32 rgb, int tolerance = 12)
    {
        // Each pixel is compared with the colour forced opaque, so transparent corner pixels never
        // match even when their RGB is close.
        int count = 0;

        // Rows and columns are both scanned in full, so the count covers text anywhere in the bar.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += isNear (image.getPixelAt (x, y), rgb | 0xff000000u, tolerance) ? 1 : 0;

        // A count of 0 means the colour never appears within the tolerance, which is how the look
        // test checks that a text colour is absent.
        return count;
    }

    /** A visible button inside a parent, with a clock the test sets by hand. It is not on the
        desktop (a bare X server without a window manager rejects JUCE 7's window properties),
        so it is not "showing": fades are driven through advanceHover, and hoverTimerTick shows
        what the timer does for a button that is off screen. */
    class BarButtonTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The lambda captures this, so the button's clock reads whatever now holds when
            // setHover records a fade's start time.
            button.clock.setSource ([this] { return now; });
            button.setBounds (10, 10, buttonWidth, buttonHeight);
            window.setBounds (0, 0, 200, 80);
            // The window is never put on the desktop, so the button is visible but isShowing()
            // stays false.
            window.addAndMakeVisible (button);
        }

        /** Advances the fade as the timer does at a time. */
        void tickAt (juce::uint32 timeMs)
        {
            now = timeMs;
            // The fade is advanced directly at the given time rather than by the timer, so every
            // step is deterministic.
            button.advanceHover (timeMs);
        }

        /** Sets the hover amount to a settled value through a complete fade. */
        void settleHover (float target)
        {
            button.setHover (target);
            // A fade always lasts 250 ms whatever its distance, so this leaves hover exactly at
            // the target.
            tickAt (now + 250);
        }

        juce::MouseEvent makeEvent (juce::ModifierKeys mods, bool isDown)
        {
            // (20, 15) lies inside the 140 x 36 button, so the event lands on it.
            const juce::Point<float> position (20.0f, 15.0f);
            // The button is both the event component and the originator, and the click count is 1
            // only for a press.
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                     &button, &button, juce::Time::getCurrentTime(), position,
                                     juce::Time::getCurrentTime(), isDown ? 1 : 0, false);
        }

        juce::Image render() { return uiSnapshot::renderComponent (button); }

        // The first test adds offsets to this base: 5000 + 50, 5000 + 125 and so on.
        juce::uint32 now = 5000;
        juce::Component window;
        // It is declared after window, so it is destroyed first, while its parent still exists.
        BarButton button { "Default", makeMediumFontNoFallback (15.0f) };
    };
}

//==============================================================================
TEST_F (BarButtonTest, HoverFadesLinearlyOver250MillisecondsOnItsOwnTimer)
{
    // setHover only sets a target and starts the timer; the value stays 0 until a tick moves it.
    button.setHover (1.0f);
    EXPECT_TRUE (button.isHoverAnimating());
    EXPECT_TRUE (button.isHoverTimerRunning());
    EXPECT_FLOAT_EQ (button.getHover(), 0.0f);

    // The fade is linear from its start time: 50 / 250 gives 0.2, and later 125 / 250 gives 0.5.
    tickAt (5000 + 50);
    EXPECT_NEAR (button.getHover(), 0.2f, 1.0e-6f);
    tickAt (5000 + 125);
    EXPECT_NEAR (button.getHover(), 0.5f, 1.0e-6f);
    EXPECT_TRUE (button.isHoverTimerRunning());

    tickAt (5000 + 250);
    EXPECT_FLOAT_EQ (button.getHover(), 1.0f);
    EXPECT_FALSE (button.isHoverAnimating());
    EXPECT_FALSE (button.isHoverTimerRunning()) << "the timer runs only while fading";

    // A new request mid-fade starts from where the hover is.
    button.setHover (0.0f);
    // The fade starts at 5250 and falls from 1 to 0; 100 ms of 250 leaves 1 - 0.4 = 0.6.
    tickAt (now + 100);
    EXPECT_NEAR (button.getHover(), 0.6f, 1.0e-6f);
    button.setHover (1.0f);
    // A fade from 0.6 to 1 still takes 250 ms, so 125 ms in is halfway: 0.6 + 0.2 = 0.8.
    tickAt (now + 125);
    EXPECT_NEAR (button.getHover(), 0.8f, 1.0e-6f);

    // Targets are clamped.
    button.setHover (7.0f);
    // Targets are clamped to the range 0 to 1.
    EXPECT_FLOAT_EQ (button.getHoverTarget(), 1.0f);
    button.setHover (-2.0f);
    EXPECT_FLOAT_EQ (button.getHoverTarget(), 0.0f);
}

TEST_F (BarButtonTest, FadeTimesSurviveTheCounterWrappingAround)
{
    // 0xffffff80 is 128 below 2^32, so the expectations assume elapsed time is taken modulo 2^32.
    now = 0xffffff80u;          // 128 ms before the 32-bit counter wraps
    button.setHover (1.0f);
    // 2 - 0xffffff80 wraps to 130 ms, giving a hover of 0.52.
    tickAt (0x00000000u + 2);   // 130 ms later
    EXPECT_NEAR (button.getHover(), 130.0f / 250.0f, 1.0e-6f);
    // 122 + 128 is 250 ms, so the fade has ended.
    tickAt (0x00000000u + 122); // 250 ms later
    EXPECT_FLOAT_EQ (button.getHover(), 1.0f);
    EXPECT_FALSE (button.isHoverAnimating());
}

TEST_F (BarButtonTest, ResetHoverStopsAtOnce)
{
    // After 100 ms hover is 0.4, so the reset cuts a fade that is partway through.
    button.setHover (1.0f);
    tickAt (now + 100);
    button.resetHover();

    EXPECT_FLOAT_EQ (button.getHover(), 0.0f);
    EXPECT_FLOAT_EQ (button.getHoverTarget(), 0.0f);
    EXPECT_FALSE (button.isHoverAnimating());
    EXPECT_FALSE (button.isHoverTimerRunning());
}

TEST_F (BarButtonTest, AButtonThatStopsShowingMidFadeStopsItsTimerAndKeepsItsHover)
{
    // After this tick hover sits at 0.4, partway to 1.
    button.setHover (1.0f);
    tickAt (now + 100);
    const auto hoverBefore = button.getHover();

    // The check relies on the fixture keeping the button off the desktop.
    ASSERT_FALSE (button.isShowing());
    // The tick for a button that is not showing stops the timer and ends the fade, but leaves the
    // value where it is rather than jumping to the target.
    button.hoverTimerTick (now + 100);

    EXPECT_FALSE (button.isHoverTimerRunning());
    EXPECT_FALSE (button.isHoverAnimating());
    EXPECT_FLOAT_EQ (button.getHover(), hoverBefore);
}

TEST_F (BarButtonTest, MenuHoverLockKeepsTheButtonLit)
{
    // Entering the button sets the target to 1; 250 ms later hover is fully lit.
    button.mouseEnter (makeEvent ({}, false));
    tickAt (now + 250);
    ASSERT_FLOAT_EQ (button.getHover(), 1.0f);

    // The lock is a property on the component, so an owner can set it without any other API.
    button.getProperties().set ("menuHoverLock", true);

    button.mouseExit (makeEvent ({}, false));
    tickAt (now + 250);
    EXPECT_FLOAT_EQ (button.getHover(), 1.0f) << "leaving the button while its menu is open";

    // While locked, a request for 0 is stored as a target of 1.
    button.setHover (0.0f);
    EXPECT_FLOAT_EQ (button.getHoverTarget(), 1.0f) << "every request becomes 1";
    tickAt (now + 250);
    EXPECT_FLOAT_EQ (button.getHover(), 1.0f);

    // The owner clears the lock, then lets the hover go.
    button.getProperties().set ("menuHoverLock", false);
    button.setHover (0.0f);
    tickAt (now + 250);
    EXPECT_FLOAT_EQ (button.getHover(), 0.0f);

    // This checks that mouseExit targets 0 again now that the lock is gone.
    button.mouseEnter (makeEvent ({}, false));
    button.mouseExit (makeEvent ({}, false));
    EXPECT_FLOAT_EQ (button.getHoverTarget(), 0.0f) << "unlocked, leaving fades out";
}

TEST_F (BarButtonTest, RightClickGoesToTheMenuAndNeverClicks)
{
    int clicks = 0, menuCalls = 0;
    bool menuSawRightButton = false;
    button.onClick = [&clicks] { ++clicks; };
    // The callback records whether the event it received carried the right button, so the test can
    // tell the original press was passed on.
    button.menuCallback = [&] (const juce::MouseEvent& e)
    {
        ++menuCalls;
        menuSawRightButton = e.mods.isRightButtonDown();
    };

    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

    // A right press goes only to menuCallback; the base button never gets mouseDown, yet the hover
    // target still becomes 1.
    button.mouseDown (makeEvent (right, true));
    EXPECT_EQ (menuCalls, 1);
    EXPECT_TRUE (menuSawRightButton);
    EXPECT_FALSE (button.isDown()) << "the framework button never saw the press";
    EXPECT_FLOAT_EQ (button.getHoverTarget(), 1.0f);

    // This mouse-up carries no modifiers, yet no click follows because the press was never
    // started.
    button.mouseUp (makeEvent ({}, false));
    EXPECT_EQ (clicks, 0) << "the mouse-up of a right-click is swallowed";

    // A later left-click works normally, and does not reach the menu.
    button.mouseDown (makeEvent (left, true));
    EXPECT_TRUE (button.isDown());
    button.mouseUp (makeEvent ({}, false));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (menuCalls, 1);

    // Without a callback a right-click still does not click.
    button.menuCallback = nullptr;
    // With menuCallback null, a right press is still kept from the base button.
    button.mouseDown (makeEvent (right, true));
    button.mouseUp (makeEvent ({}, false));
    EXPECT_EQ (clicks, 1);
}

TEST_F (BarButtonTest, KeysGoOnToTheEditor)
{
    // A false return means the key was not consumed, so it passes on to the parent components.
    EXPECT_FALSE (button.keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
}

//==============================================================================
namespace
{
    // One row of the look table: a setup applied to a fresh button, an optional settled hover, and
    // the colours expected in the render.
    struct LookCase
    {
        const char* name;
        std::function<void (BarButton&)> setUp;
        // A value of 0 skips the fade; any other value is settled through a full 250 ms.
        float hover;
        // Compared within 1 per channel, both with getCurrentFillColour and with the painted
        // pixel.
        juce::uint32 expectedFill;
        juce::uint32 expectedText;      // a text colour that must appear
        juce::uint32 absentText;        // a text colour that must not appear (0: none)
        bool ringVisible;               // white ring on the top edge
    };
}

TEST_F (BarButtonTest, PlainAndFilledLooksPaintTheirColours)
{
    // Each row's colours are opaque ARGB values; a text colour of 0 means nothing is forbidden.
    const LookCase cases[] = {
        { "bar-plain-idle", [] (BarButton&) {}, 0.0f, 0xff4c4c4c, 0xff1c1c1c, 0xfff2f0e9, false },
        { "bar-plain-active", [] (BarButton& b) { b.setActive (true); }, 0.0f, 0xff4c4c4c, 0xfff2f0e9, 0xff1c1c1c, false },
        { "bar-plain-toggled", [] (BarButton& b) { b.setToggleState (true, juce::dontSendNotification); }, 0.0f, 0xff4c4c4c, 0xfff2f0e9, 0xff1c1c1c, false },
        { "bar-plain-light-text", [] (BarButton& b) { b.lightText = true; }, 0.0f, 0xff4c4c4c, 0xfff2f0e9, 0xff1c1c1c, false },
        { "bar-plain-hover-ring", [] (BarButton&) {}, 1.0f, 0xff4c4c4c, 0xff1c1c1c, 0, true },
        { "bar-plain-hover-no-ring", [] (BarButton& b) { b.setHoverFillEnabled (false); }, 1.0f, 0xff4c4c4c, 0xff1c1c1c, 0, false },
        { "bar-plain-hover-background-idle", [] (BarButton& b) { b.hoverBackground = true; }, 0.0f, 0xff383838, 0xff1c1c1c, 0, false },
        { "bar-plain-hover-background-hovered", [] (BarButton& b) { b.hoverBackground = true; }, 1.0f, 0xff4c4c4c, 0xff1c1c1c, 0, false },
        { "bar-plain-disabled-toggled",
          [] (BarButton& b) { b.hoverBackground = true; b.setToggleState (true, juce::dontSendNotification); b.setEnabled (false); },
          1.0f, 0xff383838, 0xff1c1c1c, 0xfff2f0e9, false },
        { "bar-filled-idle", [] (BarButton& b) { b.setFilledStyle(); }, 0.0f, 0xff2d2d2d, 0xffffffff, 0, false },
        { "bar-filled-hovered", [] (BarButton& b) { b.setFilledStyle(); }, 1.0f, 0xff4c4c4c, 0xffffffff, 0, false },
        { "bar-filled-accent-hovered", [] (BarButton& b) { b.setFilledStyle(); b.setAccentStyle(); }, 1.0f, 0xffd368ac, 0xffffffff, 0, false },
        { "bar-filled-bright-custom-hovered",
          [] (BarButton& b) { b.setFilledStyle(); b.setCustomColours (juce::Colour (0xffe0e0e0), juce::Colour (0xff2040c0)); },
          1.0f, 0xffffffff, 0xff2040c0, 0, false },
        { "bar-filled-bright-auto-contrast",
          [] (BarButton& b) { b.setFilledStyle(); b.setCustomColours (juce::Colour (0xfff2f0e9), juce::Colour (0xff2040c0)); b.setOutlined (true); },
          0.0f, 0xfff2f0e9, 0xff000000, 0xff2040c0, false },
        { "bar-filled-dark-auto-contrast",
          [] (BarButton& b) { b.setFilledStyle(); b.setCustomColours (juce::Colour (0xff203040), juce::Colour (0xff000000)); b.setOutlined (true); },
          0.0f, 0xff203040, 0xffffffff, 0, false },
        { "bar-filled-shortcut-accent",
          [] (BarButton& b) { b.setFilledStyle(); b.setAccentStyle(); b.setOutlined (true);
                              // The shortcut case pairs the accent fill with a custom text colour.
                              b.setCustomColours (juce::Colour (0xffd368ac), juce::Colour (0xff1a6e1a));
                              // With the role property "ShortCut", the accent fill 0xffd368ac is
                              // expected to paint as 0xffdc91c2 when hovered.
                              b.getProperties().set ("role", "ShortCut"); },
          1.0f, 0xffdc91c2, 0xff1a6e1a, 0, false },
        { "bar-filled-light-text",
          [] (BarButton& b) { b.setFilledStyle(); b.setCustomColours (juce::Colour (0xfff2f0e9), juce::Colour (0xff000000)); b.lightText = true; },
          0.0f, 0xfff2f0e9, 0xffffffff, 0xff000000, false },
    };

    // Each case uses its own button, so setters from one row never carry over to the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BarButton local ("Default", makeMediumFontNoFallback (15.0f));
        // It shares the fixture's clock, so the fade below is timed from now.
        local.clock.setSource ([this] { return now; });
        local.setBounds (10, 40, buttonWidth, buttonHeight);
        // It is placed below the fixture's button in the same parent, so it is also visible but
        // not showing.
        window.addAndMakeVisible (local);
        c.setUp (local);

        if (c.hover > 0.0f)
        {
            // advanceHover is called at now + 250 without changing now, which completes the whole
            // 250 ms fade.
            local.setHover (c.hover);
            local.advanceHover (now + 250);
        }

        const auto image = uiSnapshot::renderComponent (local);
        // The snapshot is saved before any assertion, so a failing case still leaves its image.
        uiSnapshot::saveSnapshot (c.name, image);
        // The button is removed from the window before it goes out of scope at the end of the
        // iteration.
        window.removeChildComponent (&local);

        // The fill is checked as reported and as painted at x = 6, mid-height, clear of the text
        // and the rounded corners.
        EXPECT_TRUE (isNear (local.getCurrentFillColour(), c.expectedFill, 1)) << local.getCurrentFillColour().toDisplayString (true);
        EXPECT_TRUE (isNear (image.getPixelAt (6, buttonHeight / 2), c.expectedFill, 1)) << image.getPixelAt (6, buttonHeight / 2).toDisplayString (true);
        // More than 15 pixels within 12 of the text colour must be present.
        EXPECT_GT (countPixelsNear (image, c.expectedText), 15) << "text colour missing";

        if (c.absentText != 0)
        {
            EXPECT_EQ (countPixelsNear (image, c.absentText), 0) << "wrong text colour present";
        }

        const auto top = image.getPixelAt (buttonWidth / 2, 0);

        // With the ring, the top-centre pixel must be within 8 of white; without it, within 1 of
        // the fill.
        const auto expectedTop = c.ringVisible ? 0xffffffffu : c.expectedFill;
        EXPECT_TRUE (isNear (top, expectedTop, c.ringVisible ? 8 : 1)) << top.toDisplayString (true);
    }
}

TEST_F (BarButtonTest, OutlinedPlainBarKeepsAWhiteRingBecauseItsBarIsNeverBright)
{
    // The plain bar is always grey, so the ring stays white there; the contrast rule shows on
    // the fill it is given.
    button.setOutlined (true);
    // The outline is on with hover at 1; the top edge stays white because a fill of 0xff4c4c4c is
    // not bright.
    settleHover (1.0f);
    EXPECT_TRUE (isNear (render().getPixelAt (buttonWidth / 2, 0), 0xffffffff, 8));
    // isBright is static, so the contrast rule can be checked on colours alone; the pink pair from
    // the shortcut case falls on opposite sides.
    EXPECT_FALSE (BarButton::isBright (juce::Colour (0xff4c4c4c)));
    EXPECT_TRUE (BarButton::isBright (juce::Colour (0xfff2f0e9)));
    EXPECT_TRUE (BarButton::isBright (juce::Colour (0xffdc91c2)));
    EXPECT_FALSE (BarButton::isBright (juce::Colour (0xffd368ac)));
}

TEST_F (BarButtonTest, CornerFlagsRoundOnlyTheirCorners)
{
    // Flags name the corners clockwise from top-left.
    struct Case { const char* name; bool tl, tr, br, bl; float radius; };
    const Case cases[] = {
        { "bar-corners-all", true, true, true, true, 12.0f },
        { "bar-corners-left-of-pair", true, false, false, true, 12.0f },
        { "bar-corners-right-of-pair", false, true, true, false, 12.0f },
        { "bar-corners-none", false, false, false, false, 12.0f },
        { "bar-corners-radius-zero", true, true, true, true, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // All four flags and the radius are set in every case, because the fixture's button keeps
        // them across iterations.
        button.setRoundedCorners (c.tl, c.tr, c.br, c.bl);
        button.setCornerRadius (c.radius);
        // Hover at 1 paints the ring, which the square-corner check expects to find.
        settleHover (1.0f);

        const auto image = render();
        uiSnapshot::saveSnapshot (c.name, image);

        // A radius of 0 makes every corner square, even when its flag is set.
        const auto rounded = [&c] (bool flag) { return flag && c.radius > 0.0f; };
        const struct { int x, y; bool round; } corners[] = {
            { 0, 0, rounded (c.tl) }, { buttonWidth - 1, 0, rounded (c.tr) },
            { buttonWidth - 1, buttonHeight - 1, rounded (c.br) }, { 0, buttonHeight - 1, rounded (c.bl) },
        };

        for (const auto& corner : corners)
        {
            const auto pixel = image.getPixelAt (corner.x, corner.y);

            if (corner.round)
            {
                // A rounded corner leaves its outermost pixel fully transparent.
                EXPECT_EQ (pixel.getAlpha(), 0) << corner.x << "," << corner.y;
            }
            else
            {
                // A square corner is painted, and the ring makes it near white, within 16.
                EXPECT_TRUE (isNear (pixel, 0xffffffff, 16)) << "square corner with the ring over it at " << corner.x << "," << corner.y
                                                             << ": " << pixel.toDisplayString (true);
            }
        }
    }
}

TEST_F (BarButtonTest, TextIsInsetJustifiedAndShortenedWithAnEllipsis)
{
    // Columns are scanned left to right, returning the first x with any pixel within 40 of the
    // text colour, or -1 if none is found.
    const auto firstTextColumn = [] (const juce::Image& image)
    {
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (isNear (image.getPixelAt (x, y), 0xff1c1c1c, 40))
                    return x;

        return -1;
    };

    button.textJustification = juce::Justification::centredLeft;
    button.textInset = 14;
    const auto leftAligned = render();
    uiSnapshot::saveSnapshot ("bar-text-left-inset", leftAligned);
    // With an inset of 14, glyph side bearings allow the first ink to fall up to x = 17.
    EXPECT_GE (firstTextColumn (leftAligned), 14);
    EXPECT_LE (firstTextColumn (leftAligned), 17);

    button.textJustification = juce::Justification::centred;
    button.textInset = 0;
    // Centred, "Default" starts well clear of the left edge.
    EXPECT_GT (firstTextColumn (render()), 30);

    // Too long for the bar: shortened, ending in an ellipsis rather than cut mid-glyph.
    button.setButtonText ("Whisper Smasher With A Very Long Name");
    const auto shortened = render();
    uiSnapshot::saveSnapshot ("bar-text-ellipsis", shortened);

    // The reference is drawn in the same font across the full width with ellipses allowed, so it
    // shows the text shortened as JUCE's drawText would shorten it.
    juce::Image clipped (juce::Image::ARGB, buttonWidth, buttonHeight, true);
    {
        juce::Graphics g (clipped);
        g.setFont (makeMediumFontNoFallback (15.0f));
        g.setColour (juce::Colour (0xff1c1c1c));
        g.drawText (button.getButtonText(), 0, 0, buttonWidth, buttonHeight, juce::Justification::centred, true);
    }

    // Opaque reference pixels are counted, and so are those of them where the bar's render is near
    // the text colour.
    int textPixels = 0, matching = 0;

    for (int y = 0; y < buttonHeight; ++y)
        for (int x = 0; x < buttonWidth; ++x)
            if (clipped.getPixelAt (x, y).getAlpha() > 128)
            {
                ++textPixels;
                matching += isNear (shortened.getPixelAt (x, y), 0xff1c1c1c, 60) ? 1 : 0;
            }

    // Requiring more than 50 text pixels keeps the ratio below meaningful.
    ASSERT_GT (textPixels, 50);
    // If more than 90% match, the bar drew the same shortened string in the same place: with 200
    // reference pixels, more than 180 must match.
    EXPECT_GT (matching, textPixels * 9 / 10) << "the bar draws the same shortened text";

    // The ellipsis: the text stays clear of the bar's right end.
    for (int y = 0; y < buttonHeight; ++y)
        EXPECT_FALSE (isNear (shortened.getPixelAt (buttonWidth - 2, y), 0xff1c1c1c, 40));
}
