/*
 * Renders the confirm and preset-name dialogs over the pedal backdrop on the shared dialog stage,
 * saves each render as a snapshot, and checks a few of its pixels. Each test shows a body through
 * the stage's show, then steps the manual fade clock by 250 ms so every running fade advances,
 * then renders the whole stage. A reference to a button or field is taken before the body is moved
 * into show, because the local unique_ptr is empty after the move.
 */
#include "DialogTestStage.h"
#include "ToolkitTestSupport.h"
#include "UiSnapshot.h"

#include "BinaryData.h"

#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/PresetNameContent.h"

using namespace dialogTest;
using QorxDialog::ConfirmContent;
using QorxDialog::PresetNameContent;

/*  Renders of the dialogs over the pedal, for a person to judge; each also checks the few pixels
    that show the picture is what it claims to be. */
namespace
{
    class DialogPictureTest : public DialogStageTest
    {
    protected:
        void SetUp() override
        {
            DialogStageTest::SetUp();
            int size = 0;

            // getNamedResource writes the resource length into size. When it returns null, the
            // backdrop stays invalid and the assertion below ends the test before its body runs.
            if (const auto* data = BinaryData::getNamedResource ("PEDALS_BG_png", size))
                stage.backdrop = juce::ImageCache::getFromMemory (data, size);

            ASSERT_TRUE (stage.backdrop.isValid());
        }

        /** The accent pink of a hovered button appears nowhere in a settled dialog; the dark
            button fill does. */
        static int countButtonFill (const juce::Image& image, juce::Rectangle<int> area)
        {
            // Counts the pixels inside area that are within a tolerance of 3 of the dark fill
            // 0xff2d2d2d.
            return toolkitTest::countPixels (image, [] (juce::Colour c) { return toolkitTest::isNear (c, 0xff2d2d2d, 3); }, area);
        }
    };
}

TEST_F (DialogPictureTest, OneAndTwoButtonConfirmations)
{
    // Both button texts are empty, and only confirmButton is checked for this body.
    auto one = std::make_unique<ConfirmContent> ("Save preset", "We couldn't save your preset. Please try again.", "", "");
    auto& lone = one->confirmButton;
    show (std::move (one));
    advance (250.0);
    const auto oneImage = render();
    uiSnapshot::saveSnapshot ("dialog-confirm-one-button", oneImage);
    // The bound 128 * 32 / 2 is 2048 pixels, half of a 128 by 32 area, so most of the button must
    // show the settled dark fill.
    EXPECT_GT (countButtonFill (oneImage, stage.getLocalArea (&lone, lone.getLocalBounds())), 128 * 32 / 2);
    // Removing the first host here leaves only the two-button dialog in the next render.
    remove (*hosts.front());

    auto two = std::make_unique<ConfirmContent> ("Delete preset", "Delete \"Glue Factory Copy\"? This cannot be undone.", "Delete", "Cancel");
    auto& cancel = two->cancelButton;
    show (std::move (two));
    advance (250.0);
    const auto twoImage = render();
    uiSnapshot::saveSnapshot ("dialog-confirm-two-buttons", twoImage);
    EXPECT_GT (countButtonFill (twoImage, stage.getLocalArea (&cancel, cancel.getLocalBounds())), 128 * 32 / 2);
}

TEST_F (DialogPictureTest, PresetNameWithTextAndCaret)
{
    auto body = std::make_unique<PresetNameContent> ("Save preset", "Name your preset.", "");
    auto& field = body->textField;
    show (std::move (body));
    advance (250.0);

    // The click at the field's centre comes before typing; the focus assertion below confirms that
    // the field took the keys.
    driver->click (driver->centreOf (field));
    driver->type ("Warm Bass Glue");
    ASSERT_EQ (field.getText(), juce::String ("Warm Bass Glue"));
    ASSERT_TRUE (field.hasKeyboardFocus (true));

    const auto image = render();
    uiSnapshot::saveSnapshot ("dialog-preset-name", image);

    // The caret is a pink bar right of the text.
    const auto fieldArea = stage.getLocalArea (&field, field.getLocalBounds());
    // Counts only pixels inside the field that are within a tolerance of 40 of the accent pink
    // 0xffd368ac.
    const auto pink = toolkitTest::countPixels (image, [] (juce::Colour c) { return toolkitTest::isNear (c, 0xffd368ac, 40); }, fieldArea);
    EXPECT_GT (pink, 10) << "caret visible";
}

TEST_F (DialogPictureTest, TwoStackedDialogs)
{
    show (std::make_unique<PresetNameContent> ("Save preset", "Name your preset.", "Glue Factory"));
    advance (250.0);
    // The confirm opens over the still-open name dialog, so two full-stage hosts are stacked.
    show (std::make_unique<ConfirmContent> ("Overwrite preset", "A preset named \"Glue Factory\" already exists. Overwrite it?", "Overwrite", "Cancel"));
    advance (250.0);

    const auto image = render();
    uiSnapshot::saveSnapshot ("dialog-two-stacked", image);
    // The backdrop is rescaled to the stage's 512 by 528 size, as the stage's fill draws it, and
    // overlaid once with black at alpha 140. A second dim layer would make pixel (6, 6) darker
    // than this, beyond the tolerance of 3.
    EXPECT_TRUE (toolkitTest::closeTo (image.getPixelAt (6, 6),
                                       stage.backdrop.rescaled (512, 528).getPixelAt (6, 6).overlaidWith (juce::Colours::black.withAlpha ((juce::uint8) 140)), 3))
        << "one dim over the window, not two";
}
