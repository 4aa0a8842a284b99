#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace tambrixhost
{

/** A connection of our own to the X server that shows the host's windows, used to look at and
    touch a window as a person at the screen would: read back its pixels from the screen and move
    and click the pointer over it.

    A hosted plug-in draws its editor into a window of its own inside the host's window, with its
    own copy of JUCE, so neither the host's component tree nor its painting reaches it; the screen
    and the pointer do.
*/
class ScreenConnection
{
public:
    /** Call first in main, before any plug-in is loaded: makes Xlib safe for the several threads
        and connections a host and its plug-ins use, and keeps X protocol errors (which JUCE
        causes and ignores, e.g. asking a window manager that is not there) from ending the
        process. JUCE does both only for its own applications, not for a plain main().
    */
    static void setUpHostProcess();

    /** Connects to the display named by DISPLAY; nullptr, with a one-line reason, when there is none. */
    static std::unique_ptr<ScreenConnection> open (juce::String& error);

    ~ScreenConnection();

    /** The pixels on screen inside an area of a window (in the window's physical pixels), with
        everything the window contains, as the screen shows it. An invalid image, with a one-line
        reason in error, on failure (e.g. the area is not all on screen).
    */
    juce::Image capture (juce::uint64 window, juce::Rectangle<int> area, juce::String& error);

    /** Moves the pointer to a position in a window and presses and releases a button there
        (1 = left), as the server would deliver a real click. False when the server cannot fake input.
    */
    bool click (juce::uint64 window, juce::Point<int> position, int button = 1);

    /** Moves the pointer to a position in a window. */
    bool moveTo (juce::uint64 window, juce::Point<int> position);

    /** Moves the pointer to a position on the screen (root window pixels), wherever windows are:
        a drag goes on to where it was meant to go even if the window under it moves.
    */
    bool moveToOnScreen (juce::Point<int> onScreen);

    /** Where a position in a window (its physical pixels) is on the screen now; false when the
        window is not there.
    */
    bool locate (juce::uint64 window, juce::Point<int> position, juce::Point<int>& onScreen) const;

    /** Presses or releases a pointer button (1 = left) wherever the pointer is. */
    bool setButton (int button, bool down);

    /** How many windows exist on the screen, at any depth: a window left behind by a closed
        editor shows up here.
    */
    int countWindows();

private:
    struct Native;
    explicit ScreenConnection (std::unique_ptr<Native>);

    std::unique_ptr<Native> native;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScreenConnection)
};

} // namespace tambrixhost
