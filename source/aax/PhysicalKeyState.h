#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qorxAaxAutomation
{
    /** The keys and mouse buttons the host's automation chord is made of, as physically held
        right now (not as the last event reported them). */
    struct PhysicalKeyState
    {
        bool ctrl = false;
        bool systemKey = false;     // either Windows key; the command key on macOS
        bool shift = false;
        bool alt = false;
        bool leftButton = false;
        bool rightButton = false;
        bool middleButton = false;
    };

    /** Reads the physical state: the asynchronous key state on Windows; elsewhere the framework's
        real-time modifiers (Linux has no key the framework reports for the Windows key, so
        systemKey is never held there). */
    PhysicalKeyState readPhysicalKeyState();

    /** Replaces the reader (tests press keys this way); an empty function restores the platform's. */
    void setPhysicalKeyStateSource (std::function<PhysicalKeyState()> source);
}
