#pragma once

/*  Under a bare X server (Xvfb, no window manager) the window-manager atoms JUCE asks for by name
    without creating them do not exist, so JUCE sets window properties with atom 0 and the server
    ends the process with BadAtom. Creating them first, as any window manager would, makes a test
    display behave like a desktop. Does nothing without a display. */
void createWindowManagerAtoms();
