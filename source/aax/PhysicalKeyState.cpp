/*
 * Reports which chord keys and mouse buttons are physically down. readPhysicalKeyState uses the
 * replaceable source whenever one is set and reads the platform otherwise;
 * setPhysicalKeyStateSource installs or clears it. The function-local static holds one source
 * shared by every caller in the process.
 */
#include "aax/PhysicalKeyState.h"

#if JUCE_WINDOWS
 #include <windows.h>
#endif

namespace qorxAaxAutomation
{
    namespace
    {
        std::function<PhysicalKeyState()>& keyStateSource()
        {
            static std::function<PhysicalKeyState()> source;
            return source;
        }

        PhysicalKeyState readPlatformKeyState()
        {
            PhysicalKeyState state;

           #if JUCE_WINDOWS
            // The high bit of GetAsyncKeyState's result is set while the key is down at the moment
            // of the call, whatever the message queue has seen.
            const auto down = [] (int virtualKey) { return (GetAsyncKeyState (virtualKey) & 0x8000) != 0; };
            state.ctrl = down (VK_CONTROL);
            state.systemKey = down (VK_LWIN) || down (VK_RWIN);
            state.shift = down (VK_SHIFT);
            state.alt = down (VK_MENU);
            state.leftButton = down (VK_LBUTTON);
            state.rightButton = down (VK_RBUTTON);
            state.middleButton = down (VK_MBUTTON);
           #else
            // The real-time modifiers are read at call time rather than taken from the last event.
            const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();
            state.shift = mods.isShiftDown();
            state.alt = mods.isAltDown();
            state.leftButton = mods.isLeftButtonDown();
            state.rightButton = mods.isRightButtonDown();
            state.middleButton = mods.isMiddleButtonDown();
            #if JUCE_MAC
             state.ctrl = mods.isCtrlDown();
             state.systemKey = mods.isCommandDown();
            #else
             state.ctrl = mods.isCtrlDown();
             state.systemKey = false;
            #endif
           #endif

            return state;
        }
    }

    PhysicalKeyState readPhysicalKeyState()
    {
        // An empty std::function tests false, so a cleared source falls through to the platform
        // reading.
        if (auto& source = keyStateSource())
            return source();

        return readPlatformKeyState();
    }

    void setPhysicalKeyStateSource (std::function<PhysicalKeyState()> source)
    {
        keyStateSource() = std::move (source);
    }
}
