#include "hostkit/EditorWindow.h"

namespace tambrixhost
{

std::unique_ptr<EditorWindow> EditorWindow::open (juce::AudioPluginInstance& instance, float scale, juce::String& error)
{
    auto screen = ScreenConnection::open (error);

    if (screen == nullptr)
        return nullptr;

    if (! instance.hasEditor())
    {
        error = instance.getName() + " has no editor";
        return nullptr;
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

    if (editor == nullptr)
    {
        error = instance.getName() + " did not create its editor";
        return nullptr;
    }

    // What a host does for a display scaled by the user: the plug-in is told the content scale
    // and sizes its own window to match.
    if (scale != 1.0f)
        editor->setScaleFactor (scale);

    return std::unique_ptr<EditorWindow> (new EditorWindow (std::move (editor), std::move (screen)));
}

EditorWindow::EditorWindow (std::unique_ptr<juce::AudioProcessorEditor> e, std::unique_ptr<ScreenConnection> s)
    : juce::DocumentWindow (e->getAudioProcessor()->getName(), juce::Colours::darkgrey, juce::DocumentWindow::closeButton, true),
      screen (std::move (s)),
      editor (std::move (e))
{
    // No window manager runs under Xvfb, so the title bar is drawn by the window itself.
    setUsingNativeTitleBar (false);
    setResizable (false, false);
    setContentNonOwned (editor.get(), true);

    // Nothing may move the window by its title bar: without a window manager the window would
    // follow a drag off the screen, and the editor could no longer be read back from it.
    setDraggable (false);
    setTopLeftPosition (placedAt);
    setVisible (true);
    toFront (false);
}

EditorWindow::~EditorWindow()
{
    // The plug-in's window lives inside ours: it is detached (by deleting the editor) while ours
    // still exists, as hosts do.
    clearContentComponent();
    editor.reset();
}

juce::uint64 EditorWindow::getWindowHandle() const
{
    auto* peer = getPeer();
    return peer != nullptr ? (juce::uint64) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

juce::Rectangle<int> EditorWindow::getEditorArea() const
{
    const auto scale = getPeer() != nullptr ? getPeer()->getPlatformScaleFactor() : 1.0;
    const auto logical = getLocalArea (editor.get(), editor->getLocalBounds());
    return (logical.toDouble() * scale).getSmallestIntegerContainer();
}

bool EditorWindow::locateEditor (juce::Point<int>& topLeftOnScreen) const
{
    const auto window = getWindowHandle();
    return window != 0 && screen->locate (window, getEditorArea().getPosition(), topLeftOnScreen);
}

juce::Image EditorWindow::capture (juce::String& error)
{
    const auto window = getWindowHandle();

    if (window == 0)
    {
        error = "the editor's window is not on the desktop";
        return {};
    }

    auto picture = screen->capture (window, getEditorArea(), error);

    if (! picture.isValid() && getScreenPosition() != placedAt)
        error = "the editor's window is not where it was put (" + placedAt.toString() + "): something moved it to "
              + getScreenPosition().toString() + ", and " + error;

    return picture;
}

juce::Image EditorWindow::capture()
{
    juce::String ignored;
    return capture (ignored);
}

bool EditorWindow::click (juce::Point<int> positionInEditor)
{
    const auto window = getWindowHandle();
    return window != 0 && screen->click (window, getEditorArea().getPosition() + positionInEditor);
}

bool EditorWindow::moveMouseTo (juce::Point<int> positionInEditor)
{
    const auto window = getWindowHandle();
    return window != 0 && screen->moveTo (window, getEditorArea().getPosition() + positionInEditor);
}

bool EditorWindow::pressMouse (juce::Point<int> positionInEditor)
{
    return moveMouseTo (positionInEditor) && screen->setButton (1, true);
}

bool EditorWindow::isBlank (const juce::Image& picture)
{
    const auto first = picture.getPixelAt (0, 0);

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (picture.getPixelAt (x, y) != first)
                return false;

    return true;
}

} // namespace tambrixhost
