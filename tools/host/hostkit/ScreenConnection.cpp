/*
 * Holds one Xlib display connection through which a window's on-screen pixels are read and the
 * pointer is moved and clicked. open accepts only a screen with colour masks and records whether
 * the XTest extension is present. capture turns a window-relative area into root coordinates,
 * reads those pixels from the root window and converts each one through per-channel masks into an
 * RGB image. Pointer moves and button events go through XTest, and each is followed by XSync.
 * setUpHostProcess is meant to run before any other Xlib call.
 */
#include "hostkit/ScreenConnection.h"

#include <cstdlib>
#include <functional>

// After JUCE: Xlib's macros (None, Bool, Status) must not reach JUCE's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace tambrixhost
{

namespace
{
    /** Where a channel mask's lowest bit lies and how many bits it has. */
    struct ChannelMask
    {
        // The mask is shifted right until its lowest set bit reaches bit 0, and what remains is
        // the channel's largest value: 0x00ff0000 gives shift 16 and maximum 0xff. A zero mask
        // leaves both at 0.
        explicit ChannelMask (unsigned long mask)
        {
            if (mask == 0)
                return;

            while ((mask & 1u) == 0)
            {
                mask >>= 1;
                ++shift;
            }

            maximum = mask;
        }

        juce::uint8 read (unsigned long pixel) const
        {
            if (maximum == 0)
                return 0;

            // Scales the channel to 0..255: a 5-bit channel (maximum 31) holding 16 gives 16 * 255
            // / 31 = 131.
            return (juce::uint8) (((pixel >> shift) & maximum) * 255u / maximum);
        }

        int shift = 0;
        unsigned long maximum = 0;
    };

    // Swallows every protocol error, so Xlib's default handler, which prints a message and exits,
    // is never reached.
    int ignoreProtocolError (::Display*, XErrorEvent*)
    {
        return 0;
    }
}

void ScreenConnection::setUpHostProcess()
{
    // XInitThreads must come before any other Xlib call in the process to take effect.
    XInitThreads();
    XSetErrorHandler (ignoreProtocolError);
}

struct ScreenConnection::Native
{
    ::Display* display = nullptr;
    bool canFakeInput = false;
};

//==============================================================================
std::unique_ptr<ScreenConnection> ScreenConnection::open (juce::String& error)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        const auto* name = std::getenv ("DISPLAY");
        error = juce::String ("cannot open the X display")
              + (name != nullptr && *name != 0 ? " '" + juce::String (name) + "'" : juce::String (" (DISPLAY is not set)"))
              + "; run it under xvfb-run -a";
        return nullptr;
    }

    // Pictures are read back as red, green and blue: a palette screen cannot give them.
    const auto screen = DefaultScreen (display);
    const auto* visual = DefaultVisual (display, screen);

    // A depth below 15 or no red mask means a palette or greyscale visual. The display is closed
    // here because no ScreenConnection will own it.
    if (DefaultDepth (display, screen) < 15 || visual == nullptr || visual->red_mask == 0)
    {
        error = "the X display's screen has " + juce::String (DefaultDepth (display, screen))
              + "-bit colour; it needs 24-bit colour (xvfb-run -s \"-screen 0 1280x1024x24\")";
        XCloseDisplay (display);
        return nullptr;
    }

    auto native = std::make_unique<Native>();
    native->display = display;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // canFakeInput gates moveToOnScreen and setButton, which return false rather than call into an
    // absent extension.
    native->canFakeInput = XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor) != 0;

    return std::unique_ptr<ScreenConnection> (new ScreenConnection (std::move (native)));
}

ScreenConnection::ScreenConnection (std::unique_ptr<Native> n) : native (std::move (n)) {}

ScreenConnection::~ScreenConnection()
{
    XCloseDisplay (native->display);
}

bool ScreenConnection::locate (juce::uint64 window, juce::Point<int> position, juce::Point<int>& onScreen) const
{
    int x = 0, y = 0;
    ::Window child = 0;
    const auto root = DefaultRootWindow (native->display);

    // A zero result, when the window is on another screen or its query fails, is reported as not
    // located. The child window found is not used.
    if (XTranslateCoordinates (native->display, (::Window) window, root, position.x, position.y, &x, &y, &child) == 0)
        return false;

    onScreen = { x, y };
    return true;
}

//==============================================================================
juce::Image ScreenConnection::capture (juce::uint64 window, juce::Rectangle<int> area, juce::String& error)
{
    auto* display = native->display;
    // Waits until the server has handled all requests sent so far, so the pixels read back include
    // them.
    XSync (display, False);

    juce::Point<int> topLeft;

    // Only the area's top-left is translated; its width and height are kept as given.
    if (area.isEmpty() || ! locate (window, area.getPosition(), topLeft))
    {
        error = "the window is not on the screen";
        return {};
    }

    // The root window holds what the screen shows, the plug-in's own child windows included.
    const auto screen = DefaultScreen (display);
    const juce::Rectangle<int> screenArea (0, 0, DisplayWidth (display, screen), DisplayHeight (display, screen));
    const auto onScreen = juce::Rectangle<int> (topLeft.x, topLeft.y, area.getWidth(), area.getHeight());

    const auto screenSize = juce::String (screenArea.getWidth()) + " x " + juce::String (screenArea.getHeight());
    const auto areaSize = juce::String (area.getWidth()) + " x " + juce::String (area.getHeight());

    // A screen smaller than the area needs a larger one; an area that would fit but lies partly
    // outside needs its window put elsewhere, which a larger screen may not cure.
    if (area.getWidth() > screenArea.getWidth() || area.getHeight() > screenArea.getHeight())
    {
        error = "the editor (" + areaSize + ") does not fit on the screen (" + screenSize + "); give the display a larger screen";
        return {};
    }

    // On a 1280 x 1024 screen, a 400 x 300 area at 1000, 100 ends at x 1400 and is refused,
    // although it would fit elsewhere.
    if (! screenArea.contains (onScreen))
    {
        error = "the editor (" + areaSize + " at " + juce::String (onScreen.getX()) + ", " + juce::String (onScreen.getY())
              + ") is partly off the screen (" + screenSize + "); its window must lie where the editor fits";
        return {};
    }

    auto* image = XGetImage (display, DefaultRootWindow (display), onScreen.getX(), onScreen.getY(),
                             (unsigned int) onScreen.getWidth(), (unsigned int) onScreen.getHeight(),
                             AllPlanes, ZPixmap);

    if (image == nullptr)
    {
        error = "the X server did not hand back the screen's pixels";
        return {};
    }

    if (image->red_mask == 0 || image->green_mask == 0 || image->blue_mask == 0 || image->depth < 15)
    {
        error = "the screen has " + juce::String (image->depth) + "-bit colour without red, green and blue channels; "
                "give the display a 24-bit screen";
        XDestroyImage (image);
        return {};
    }

    const ChannelMask red (image->red_mask), green (image->green_mask), blue (image->blue_mask);
    // Pixels are left uncleared because the loop below writes every one of them.
    juce::Image result (juce::Image::RGB, onScreen.getWidth(), onScreen.getHeight(), false);

    {
        // The bitmap data goes out of scope before the image is returned, so all the writes are in
        // the image by then.
        const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < result.getHeight(); ++y)
        {
            for (int x = 0; x < result.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (image, x, y);
                pixels.setPixelColour (x, y, juce::Colour (red.read (pixel), green.read (pixel), blue.read (pixel)));
            }
        }
    }

    XDestroyImage (image);
    return result;
}

int ScreenConnection::countWindows()
{
    XSync (native->display, False);

    // Held in a std::function so the lambda can call itself for each child.
    std::function<int (::Window)> countBelow = [&] (::Window window)
    {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int numChildren = 0;

        // A window whose tree cannot be queried, for instance one destroyed meanwhile, adds
        // nothing below it.
        if (XQueryTree (native->display, window, &root, &parent, &children, &numChildren) == 0)
            return 0;

        // Counts direct children and then everything below them; the root itself is not counted.
        int count = (int) numChildren;

        for (unsigned int i = 0; i < numChildren; ++i)
            count += countBelow (children[i]);

        if (children != nullptr)
            XFree (children);

        return count;
    };

    return countBelow (DefaultRootWindow (native->display));
}

bool ScreenConnection::moveTo (juce::uint64 window, juce::Point<int> position)
{
    juce::Point<int> onScreen;
    return locate (window, position, onScreen) && moveToOnScreen (onScreen);
}

bool ScreenConnection::moveToOnScreen (juce::Point<int> onScreen)
{
    if (! native->canFakeInput)
        return false;

    // Screen number -1 moves the pointer on the screen it is currently on.
    XTestFakeMotionEvent (native->display, -1, onScreen.x, onScreen.y, CurrentTime);
    XSync (native->display, False);
    return true;
}

bool ScreenConnection::setButton (int button, bool down)
{
    if (! native->canFakeInput)
        return false;

    // The sync makes sure the server has processed the press or release before this returns.
    XTestFakeButtonEvent (native->display, (unsigned int) button, down ? True : False, CurrentTime);
    XSync (native->display, False);
    return true;
}

bool ScreenConnection::click (juce::uint64 window, juce::Point<int> position, int button)
{
    // Evaluation stops at the first failure: no press follows a failed move, and no release
    // follows a failed press.
    return moveTo (window, position) && setButton (button, true) && setButton (button, false);
}

} // namespace tambrixhost
