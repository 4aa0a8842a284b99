/*
 * Tests the ConfirmContent and PresetNameContent dialog bodies. Layout numbers are checked on
 * bodies built directly. Behaviour is checked on a DialogStageTest stage through its driver, which
 * sends clicks, typing, keys and wheel moves: message centring and scrolling, key handling in the
 * name field, the focus outline and character wrapping. brightRows finds the rows of a render that
 * hold light text inside an area.
 */
#include "DialogTestStage.h"
#include "ToolkitTestSupport.h"
#include "UiSnapshot.h"

#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/PresetNameContent.h"

using namespace dialogTest;
using QorxDialog::ConfirmContent;
using QorxDialog::PresetNameContent;

namespace
{
    // The same sentence is repeated, so message length grows in steps and the trailing space is
    // trimmed.
    juce::String repeatedSentence (int times)
    {
        juce::String text;

        for (int i = 0; i < times; ++i)
            text << "The preset folder could not be written, so nothing was saved. ";

        // Trimming the end removes the space left after the last sentence.
        return text.trimEnd();
    }

    /** Rows of a render that hold text pixels (bright on the dark panel) inside an area. */
    juce::Range<int> brightRows (const juce::Image& image, juce::Rectangle<int> area)
    {
        // The first and last rows holding any pixel brighter than 0.6 are found; the break moves
        // on to the next row after the first hit.
        int first = -1, last = -1;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.6f)
                {
                    if (first < 0)
                        first = y;

                    last = y;
                    break;
                }

        // The range is half-open, so end is last + 1; an area with no bright pixel gives an empty
        // range.
        return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
    }
}

//==============================================================================
TEST (DialogContent, ConfirmBodyGrowsWithItsMessageBetween180And360)
{
    struct Case
    {
        const char* what;
        juce::String message;
        int expectedHeight;     // 0: message height + 112
        bool scrolls;
    };

    const Case cases[] = {
        { "short", "Saved.", 180, false },
        { "a few lines", repeatedSentence (6), 0, false },
        { "long", repeatedSentence (40), 360, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ConfirmContent body ("Save preset", c.message, "OK", {});
        // 452 is the label width, 480 less 14 on each side, as the bounds check below confirms.
        const auto needed = body.messageLabel.measureTextHeight (452);
        // The body is the label height plus 112: the label starts at y = 46 and leaves 66 below
        // it. A message needing 100 px gives a body of 212.
        const auto expected = c.expectedHeight > 0 ? c.expectedHeight : needed + 112;

        EXPECT_EQ (body.getWidth(), 480);
        EXPECT_EQ (body.getHeight(), expected);
        EXPECT_EQ (body.messageLabel.getBounds(), juce::Rectangle<int> (14, 46, 452, expected - 112));
        // Only the capped case scrolls: its label is 360 - 112 = 248 px tall, shorter than its
        // text.
        EXPECT_EQ (body.messageLabel.isScrollable(), c.scrolls);

        if (c.expectedHeight == 0)
        {
            // This guards that the middle case really falls between the two limits, so it tests
            // growth rather than a cap.
            EXPECT_TRUE (needed + 112 > 180 && needed + 112 < 360) << needed << ": the case must sit between the limits";
        }
    }
}

TEST (DialogContent, ButtonsAreCapitalisedAndAMissingCancelLeavesOneCentredButton)
{
    struct Case
    {
        const char* confirmText;
        const char* cancelText;
        const char* expectedConfirm;
        bool cancelShown;
        juce::Rectangle<int> confirmBounds;
    };

    // Two 128 px buttons with a 20 px gap span 276 px, centred in 480 from x = 102. A lone button
    // is centred from (480 - 128) / 2 = 176.
    const Case cases[] = {
        { "Delete", "Keep", "DELETE", true, { 102, 126, 128, 32 } },
        { "", "Cancel", "OK", true, { 102, 126, 128, 32 } },
        { "Got it", "", "GOT IT", false, { 176, 126, 128, 32 } },
        { "", "", "OK", false, { 176, 126, 128, 32 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.confirmText) + " / " + c.cancelText);
        // An empty confirm text becomes "OK", and an empty cancel text hides the cancel button.
        ConfirmContent body ("Title", "Short.", c.confirmText, c.cancelText);

        EXPECT_EQ (body.confirmButton.getButtonText(), juce::String (c.expectedConfirm));
        EXPECT_EQ (body.cancelButton.isVisible(), c.cancelShown);
        EXPECT_EQ (body.confirmButton.getBounds(), c.confirmBounds);

        if (c.cancelShown)
        {
            EXPECT_EQ (body.cancelButton.getBounds(), juce::Rectangle<int> (250, 126, 128, 32));
            // The cancel label is upper-cased like the confirm label.
            EXPECT_EQ (body.cancelButton.getButtonText(), juce::String (c.cancelText).toUpperCase());
        }
    }
}

TEST (DialogContent, TitleFollowsTheBrandOnTheHeaderRow)
{
    ConfirmContent body ("Delete preset", "Short.", "OK", {});
    // The brand and title labels share the header row at y = 6; the title starts where the brand
    // ends and stops 12 px from the right edge.
    EXPECT_EQ (body.brandLabel.getText(), juce::String ("Lumvex  |"));
    EXPECT_EQ (body.brandLabel.getY(), 6);
    EXPECT_EQ (body.titleLabel.getY(), 6);
    EXPECT_EQ (body.titleLabel.getX(), body.brandLabel.getRight());
    EXPECT_GT (body.brandLabel.getWidth(), 40);
    EXPECT_EQ (body.titleLabel.getRight(), 480 - 12);
}

//==============================================================================
TEST_F (DialogStageTest, AShortMessageIsCentredAndALongOneStartsAtTheTopAndScrollsWithTheWheel)
{
    // The label reference is taken before ownership moves into show, since shortBody is empty
    // afterwards.
    auto shortBody = std::make_unique<ConfirmContent> ("Note", "Saved.", "OK", juce::String());
    auto& shortLabel = shortBody->messageLabel;
    show (std::move (shortBody));
    advance (250.0);

    {
        // The label's bounds are mapped into stage coordinates so they can index the stage render.
        const auto area = stage.getLocalArea (&shortLabel, shortLabel.getLocalBounds());
        const auto rows = brightRows (render(), area);
        ASSERT_FALSE (rows.isEmpty());
        // The midpoint of the bright rows must lie within 3 px of the label's vertical centre.
        EXPECT_NEAR ((rows.getStart() + rows.getEnd()) / 2.0, area.getCentreY(), 3.0) << "centred vertically";
    }

    // The short dialog's host is removed before the long one is shown.
    remove (*hosts.front());

    auto longBody = std::make_unique<ConfirmContent> ("Error", repeatedSentence (40), "OK", juce::String());
    auto& label = longBody->messageLabel;
    show (std::move (longBody));
    advance (250.0);

    ASSERT_TRUE (label.isScrollable());
    EXPECT_TRUE (label.getScrollBar().isVisible());
    // At the 360 px cap the label is 360 - 112 = 248 px tall.
    EXPECT_EQ (label.getHeight(), 248);
    EXPECT_GT (label.measureTextHeight (label.getWidth()), 248 + 200) << "a long text wraps onto many lines";

    const auto area = stage.getLocalArea (&label, label.getLocalBounds());
    const auto before = render();
    const auto rows = brightRows (before, area);
    ASSERT_FALSE (rows.isEmpty());
    // A text that does not fit starts within 8 px of the top.
    EXPECT_LT (rows.getStart(), area.getY() + 8) << "a text that does not fit starts at the top";
    EXPECT_GE (rows.getEnd(), area.getBottom() - 4) << "and fills the area down to its bottom";

    // One notch down moves the text by 140 pixels per unit of deltaY, through the real window.
    driver->wheel (area.getCentre().toFloat(), -0.5f);
    // A deltaY of -0.5 at 140 px per unit scrolls 70 px down.
    EXPECT_DOUBLE_EQ (label.getScrollPosition(), 70.0);
    EXPECT_FALSE (toolkitTest::samePixels (before, render())) << "the text moved";

    // The wheel cannot scroll past either end.
    for (int i = 0; i < 40; ++i)
        driver->wheel (area.getCentre().toFloat(), -1.0f);

    // After 40 more notches the position is clamped so that the bottom of the 248 px view meets
    // the end of the text; jmax covers text shorter than the view.
    const auto textEnd = (double) label.measureTextHeight (label.getWidth());
    EXPECT_DOUBLE_EQ (label.getScrollPosition() + 248.0, juce::jmax (textEnd, 248.0));

    // A large upward move clamps at the top.
    driver->wheel (area.getCentre().toFloat(), 100.0f);
    EXPECT_DOUBLE_EQ (label.getScrollPosition(), 0.0);

    // A new text scrolls back to the top.
    driver->wheel (area.getCentre().toFloat(), -1.0f);
    ASSERT_GT (label.getScrollPosition(), 0.0);
    // The notification is sent synchronously, so the reset to the top is visible at once.
    label.setText (repeatedSentence (41), juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (label.getScrollPosition(), 0.0);
}

TEST_F (DialogStageTest, AMessageThatFitsIgnoresTheWheel)
{
    auto body = std::make_unique<ConfirmContent> ("Note", repeatedSentence (3), "OK", juce::String());
    auto& label = body->messageLabel;
    show (std::move (body));
    advance (250.0);

    // Three sentences fit, so the label is not scrollable.
    ASSERT_FALSE (label.isScrollable());
    const auto before = render();
    // An unchanged render shows the wheel moved nothing.
    driver->wheel (driver->centreOf (label), -1.0f);
    EXPECT_TRUE (toolkitTest::samePixels (before, render()));
}

//==============================================================================
TEST (DialogContent, PresetNameBodyLaysOutFieldAndButtons)
{
    PresetNameContent body ("Save preset", "Name your preset.", "My Preset");

    EXPECT_EQ (body.getBounds().getWidth(), 480);
    // The height is fixed at 192: the field sits at y = 95 and the buttons at y = 138, centred as
    // in ConfirmContent at x = 102 and x = 250.
    EXPECT_EQ (body.getHeight(), 192);
    EXPECT_EQ (body.textField.getBounds(), juce::Rectangle<int> (24, 95, 432, 32));
    EXPECT_EQ (body.confirmButton.getBounds(), juce::Rectangle<int> (102, 138, 128, 32));
    EXPECT_EQ (body.cancelButton.getBounds(), juce::Rectangle<int> (250, 138, 128, 32));
    EXPECT_EQ (body.confirmButton.getButtonText(), juce::String ("SAVE"));
    EXPECT_EQ (body.cancelButton.getButtonText(), juce::String ("CANCEL"));
    EXPECT_EQ (body.textField.getText(), juce::String ("My Preset"));
    EXPECT_TRUE (body.confirmsOnReturnKey());
}

TEST_F (DialogStageTest, TheNameFieldTakesAnyTextAndKeepsReturnAndEscapeForItself)
{
    int submits = 0;
    std::vector<int> hostResults;
    auto body = std::make_unique<PresetNameContent> ("Save preset", "Name your preset.", "");
    auto& field = body->textField;
    body->onSubmit = [&submits] { ++submits; };
    // The host callback records any result, so keys that reach the host would show up here.
    show (std::move (body), [&hostResults] (int r) { hostResults.push_back (r); });
    advance (250.0);

    driver->click (driver->centreOf (field));
    ASSERT_TRUE (field.hasKeyboardFocus (false));

    // No length limit and no restriction: what the user types is what the field holds; names
    // that cannot be used are refused only after the result.
    const juce::String longName = juce::String::repeatedString ("Ab/:*?", 60);
    driver->type (longName);
    EXPECT_EQ (field.getText(), longName);

    // A true return means the key was consumed by the focused field.
    EXPECT_TRUE (driver->key (juce::KeyPress::returnKey));
    EXPECT_EQ (submits, 1) << "Return in the field submits at once";
    EXPECT_TRUE (driver->key (juce::KeyPress::escapeKey)) << "the field consumes Escape";
    // Pending messages are processed, so a result posted asynchronously to the host would arrive
    // before the check.
    UserDriver::drainMessages();
    EXPECT_TRUE (hostResults.empty()) << "neither key reached the host";
    EXPECT_EQ (submits, 1);
}

TEST_F (DialogStageTest, TheNameFieldShowsItsOutlineOnlyWithTheFocus)
{
    auto body = std::make_unique<PresetNameContent> ("Save preset", "Name your preset.", "Glue");
    auto& field = body->textField;
    auto& confirm = body->confirmButton;
    show (std::move (body));
    advance (250.0);

    const auto edge = [&] (const juce::Image& image)
    {
        // The pixel at the top centre of the field's bounds, mapped into stage coordinates, is
        // where the outline would be drawn.
        const auto p = stage.getLocalPoint (&field, juce::Point<int> (field.getWidth() / 2, 0));
        return image.getPixelAt (p.x, p.y);
    };

    // Focus is moved to the confirm button first, so the field is rendered without focus.
    confirm.grabKeyboardFocus();
    const auto unfocused = edge (render());
    field.grabKeyboardFocus();
    ASSERT_TRUE (field.hasKeyboardFocus (true));
    const auto focused = edge (render());

    EXPECT_LT (unfocused.getBrightness(), 0.3f) << toolkitTest::describe (unfocused) << ": no outline without the focus";
    EXPECT_GT (focused.getBrightness(), 0.8f) << toolkitTest::describe (focused) << ": white outline with the focus";
}

TEST_F (DialogStageTest, AWordWiderThanTheLineWrapsAtCharactersInsteadOfRunningOffTheEdge)
{
    // A single 240-character word with no spaces to break at.
    const auto name = juce::String::repeatedString ("Glue", 60);
    auto body = std::make_unique<ConfirmContent> ("Overwrite preset", "A preset named \"" + name + "\" already exists.", "OK", juce::String());
    auto& label = body->messageLabel;
    // The same 4 is taken from both measurements, so their ratio is compared on equal terms.
    const auto oneLine = label.measureTextHeight (452) - 4;
    show (std::move (body));
    advance (250.0);

    ConfirmContent shortOne ("Overwrite preset", "A preset named \"Glue\" already exists.", "OK", juce::String());
    const auto shortHeight = shortOne.messageLabel.measureTextHeight (452) - 4;
    // The long name must take at least four times the short message's height.
    EXPECT_GE (oneLine, 4 * shortHeight) << "the name takes several lines";

    // Every line of the name reaches close to the right end of the text area: it was broken at a
    // character, not left on one line past the edge.
    const auto image = render();
    // The rightmost 14 px are left out of the searched area.
    const auto area = stage.getLocalArea (&label, label.getLocalBounds()).withTrimmedRight (14);
    const auto rows = brightRows (image, area);
    ASSERT_FALSE (rows.isEmpty());
    // More than 48 rows of text show the message spans several lines.
    EXPECT_GT (rows.getLength(), 3 * 16);
    // More than 20 bright pixels in the last 40 columns show that lines run near the right end.
    const auto rightStrip = area.withLeft (area.getRight() - 40);
    EXPECT_GT (toolkitTest::countPixels (image, [] (juce::Colour c) { return c.getBrightness() > 0.6f; }, rightStrip), 20);
}
