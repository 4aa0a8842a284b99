// The window tambrix-host takes its snapshot in, on a screen with no window manager (ctest starts
// this suite under Xvfb alone): its own title bar is the only thing a pointer could move it by.

#include "HostedPluginFixture.h"
#include "hostkit/EditorWindow.h"
#include "hostkit/MessageLoop.h"

using tambrixhost::EditorWindow;
using tambrixhost::MessageLoop;

namespace tambrixtest
{
namespace
{
    /** What the window itself receives of the pointer: a drag on its title bar goes to it. */
    struct PointerRecorder : public juce::MouseListener
    {
        void mouseDrag (const juce::MouseEvent&) override { ++drags; }
        void mouseUp (const juce::MouseEvent&) override { released = true; }

        int drags = 0;
        bool released = false;
    };
}

//==============================================================================
class HostedEditorWindow : public HostedPluginTest
{
protected:
    /** The editor in its window as snapshot opens it, once the plug-in has drawn it. */
    void openAsSnapshotDoes()
    {
        juce::String error;
        window = EditorWindow::open (plugin->getInstance(), 1.0f, error);
        ASSERT_NE (window, nullptr) << error;

        ASSERT_TRUE (MessageLoop::runUntil ([&] { firstPicture = window->capture(); return firstPicture.isValid() && ! EditorWindow::isBlank (firstPicture); },
                                            5000))
            << "the editor never showed on the screen";

        // Once its opening has settled, the editor looks the same from one capture to the next.
        ASSERT_TRUE (MessageLoop::runUntil ([&]
                                            {
                                                const auto previous = firstPicture;
                                                firstPicture = window->capture();
                                                return firstPicture.isValid() && firstPicture.getBounds() == previous.getBounds()
                                                    && countChangedPixels (previous, firstPicture, previous.getBounds()) == 0;
                                            },
                                            5000))
            << "the editor never settled";
        ASSERT_TRUE (window->locateEditor (placed));
    }

    /** The middle of the window's title bar, in the editor's physical pixels (above the editor). */
    juce::Point<int> titleBarGrip() const
    {
        const auto scale = window->getPeer()->getPlatformScaleFactor();
        const auto editorTopLeft = window->getLocalPoint (&window->getEditor(), juce::Point<int>());
        return ((window->getTitleBarArea().getCentre() - editorTopLeft).toDouble() * scale).roundToInt();
    }

    void TearDown() override
    {
        window.reset();
        HostedPluginTest::TearDown();
    }

    std::unique_ptr<EditorWindow> window;
    juce::Image firstPicture;
    juce::Point<int> placed;
};

TEST_F (HostedEditorWindow, StaysWhereItWasPutWhenItsTitleBarIsDragged)
{
    openAsSnapshotDoes();
    ASSERT_FALSE (HasFatalFailure());

    // A person drags the title bar 400 pixels left and 100 down, far enough to take the editor
    // partly off the screen, in small steps as a hand would, and lets go.
    const auto grip = titleBarGrip();
    ASSERT_LT (grip.y, 0) << "the title bar is not above the editor";
    const auto gripOnScreen = placed + grip;
    auto& screen = window->getScreen();

    PointerRecorder pointer;
    window->addMouseListener (&pointer, false);
    ASSERT_TRUE (window->pressMouse (grip));

    for (int step = 1; step <= 20; ++step)
    {
        const auto dragsBefore = pointer.drags;
        ASSERT_TRUE (screen.moveToOnScreen (gripOnScreen.translated (-20 * step, 5 * step)));
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return pointer.drags > dragsBefore; }, 5000))
            << "the window did not receive step " << step << " of the drag";
    }

    // The release comes after every move, so once it is in, the window has seen the whole drag.
    ASSERT_TRUE (screen.setButton (1, false));
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return pointer.released; }, 5000));
    window->removeMouseListener (&pointer);

    juce::Point<int> now;
    ASSERT_TRUE (window->locateEditor (now));
    EXPECT_EQ (now, placed) << "the window moved with the drag";

    // The drag ended over the editor; with the pointer back on the title bar, whatever lit up
    // under it fades away and the editor must look as it did before.
    ASSERT_TRUE (window->moveMouseTo (grip));
    juce::String error;
    juce::Image picture;
    MessageLoop::runUntil ([&]
                           {
                               picture = window->capture (error);
                               return picture.isValid() && picture.getBounds() == firstPicture.getBounds()
                                   && countChangedPixels (firstPicture, picture, firstPicture.getBounds()) == 0;
                           },
                           20000); // a loaded machine may take seconds to run the fade out
    ASSERT_TRUE (picture.isValid()) << error;
    ASSERT_EQ (picture.getBounds(), firstPicture.getBounds());
    EXPECT_EQ (countChangedPixels (firstPicture, picture, firstPicture.getBounds()), 0) << "the editor looks different after the drag";
}

TEST_F (HostedEditorWindow, AWindowMovedPartlyOffTheScreenIsReportedAsMovedNotAsTooSmall)
{
    openAsSnapshotDoes();
    ASSERT_FALSE (HasFatalFailure());

    // Whatever moved it (a window manager started later, a tool), the screen is large enough.
    window->setTopLeftPosition (-300, 40);
    juce::Point<int> now;
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return window->locateEditor (now) && now.x < 0; }, 3000))
        << "the window did not move";

    juce::String error;
    EXPECT_FALSE (window->capture (error).isValid());
    EXPECT_TRUE (error.contains ("not where it was put")) << error;
    EXPECT_TRUE (error.contains ("partly off the screen")) << error;
    EXPECT_FALSE (error.contains ("does not fit")) << error;
}

} // namespace tambrixtest
