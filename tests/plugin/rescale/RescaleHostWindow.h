#pragma once

#include "hostkit/ScreenConnection.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tambrixtest
{

/** How the host answers the plug-in's request for a new window size. */
enum class HostAnswer
{
    adopt,      // the window takes the size, as hosts normally do
    refuse,     // the window keeps its size
    changeOnce  // the window takes a size of the host's own choosing, once, then adopts again
};

/** A host's window around the bundle's editor (JUCE's VST3 hosting view), on the desktop, that
    answers the plug-in's size requests as the test chooses. The plug-in is told the size the
    window really has, as the VST3 protocol asks of a host.

    Message thread only; must go before the plug-in instance.
*/
class RescaleHostWindow : public juce::Component,
                          private juce::ComponentListener
{
public:
    /** Opens the instance's editor in a window; nullptr, with a reason, when it cannot. */
    static std::unique_ptr<RescaleHostWindow> open (juce::AudioPluginInstance& instance, HostAnswer answer, juce::String& error);

    ~RescaleHostWindow() override;

    void childBoundsChanged (juce::Component*) override;

    /** The size the host window shows the editor at. */
    juce::Point<int> viewSize() const { return { view->getWidth(), view->getHeight() }; }

    /** A left click through the X server's pointer at a point of the editor. */
    bool click (juce::Point<int> positionInEditor);

    /** The editor as the screen shows it. */
    juce::Image capture();

    HostAnswer answer = HostAnswer::adopt;
    juce::Point<int> changedSize { 600, 620 };
    int sizeRequests = 0;

private:
    void componentChildrenChanged (juce::Component&) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    RescaleHostWindow (std::unique_ptr<juce::AudioProcessorEditor>, std::unique_ptr<tambrixhost::ScreenConnection>, HostAnswer);

    std::unique_ptr<tambrixhost::ScreenConnection> screen;
    std::unique_ptr<juce::AudioProcessorEditor> view;
    juce::Component::SafePointer<juce::Component> embedded;
    juce::Point<int> shownSize;
    bool answering = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RescaleHostWindow)
};

} // namespace tambrixtest
