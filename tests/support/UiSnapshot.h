#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  Renders of controls that the UI tests save for a person to look at.

    saveSnapshot writes <TAMBRIX_TEST_OUTPUT_DIR>/<suite area>/<name>.png at once and remembers the image;
    when the test run ends, every remembered image is laid out with its name on
    <TAMBRIX_TEST_OUTPUT_DIR>/<suite area>/contact-sheet.png.
*/
namespace uiSnapshot
{
    /** The folder the PNG files go to (created on demand). */
    juce::File getOutputFolder();

    /** Saves one render; a later save under the same name replaces the earlier one. */
    void saveSnapshot (const juce::String& name, const juce::Image& image);

    /** Paints a component (and its children) into a new transparent ARGB image of its size
        times scale. */
    juce::Image renderComponent (juce::Component& component, float scale = 1.0f);

    /** Writes the contact sheet of all snapshots saved so far; runs by itself at the end of the
        test run. Returns the file written, or a non-existent file when there is nothing to show. */
    juce::File writeContactSheet();
}
