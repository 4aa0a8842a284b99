#pragma once

#include "hostkit/ScreenConnection.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tambrixhost
{

/** A hosted plug-in's editor in a top-level window on the desktop, as a host shows it, with the
    means to look at it and click into it the way a person at the screen would.

    Create, use and destroy on the message thread (or with the message manager locked). The
    window must go before the plug-in instance does.
*/
class EditorWindow : public juce::DocumentWindow
{
public:
    /** Opens the instance's editor in a window on screen, the host content scale set to scale
        (1 = 100 %). nullptr, with a one-line reason, when there is no display or no editor.
    */
    static std::unique_ptr<EditorWindow> open (juce::AudioPluginInstance& instance, float scale, juce::String& error);

    ~EditorWindow() override;

    juce::AudioProcessorEditor& getEditor() noexcept { return *editor; }

    /** The editor's area in the window's physical pixels: its size is what the plug-in asked for. */
    juce::Rectangle<int> getEditorArea() const;

    /** Where the editor's top-left corner is on the screen now (physical pixels); false when the
        window is not on the screen.
    */
    bool locateEditor (juce::Point<int>& topLeftOnScreen) const;

    /** The editor as the screen shows it now, plug-in drawing included; invalid, with a
        one-line reason in error, on failure.
    */
    juce::Image capture (juce::String& error);

    /** capture, for callers that only need to know whether it worked. */
    juce::Image capture();

    /** True when every pixel of a capture has the same colour: the editor drew nothing to see. */
    static bool isBlank (const juce::Image& picture);

    /** A left click at a position in the editor's physical pixels, through the X server's pointer. */
    bool click (juce::Point<int> positionInEditor);

    /** Moves the pointer over the editor (or, with a point outside it, away from it). */
    bool moveMouseTo (juce::Point<int> positionInEditor);

    /** Presses the left button at a position in the editor and keeps it down (a drag begins). */
    bool pressMouse (juce::Point<int> positionInEditor);

    /** The connection this window is looked at through. */
    ScreenConnection& getScreen() noexcept { return *screen; }

    void closeButtonPressed() override {}

private:
    EditorWindow (std::unique_ptr<juce::AudioProcessorEditor>, std::unique_ptr<ScreenConnection>);

    juce::uint64 getWindowHandle() const;

    /** Where the window's top-left corner is put on the desktop, and stays. */
    const juce::Point<int> placedAt { 32, 32 };

    std::unique_ptr<ScreenConnection> screen;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorWindow)
};

} // namespace tambrixhost
