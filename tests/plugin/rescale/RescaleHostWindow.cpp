#include "RescaleHostWindow.h"

namespace tambrixtest
{

std::unique_ptr<RescaleHostWindow> RescaleHostWindow::open (juce::AudioPluginInstance& instance, HostAnswer answer, juce::String& error)
{
    auto screen = tambrixhost::ScreenConnection::open (error);

    if (screen == nullptr)
        return nullptr;

    std::unique_ptr<juce::AudioProcessorEditor> view (instance.createEditorIfNeeded());

    if (view == nullptr)
    {
        error = "the plug-in did not create its editor";
        return nullptr;
    }

    return std::unique_ptr<RescaleHostWindow> (new RescaleHostWindow (std::move (view), std::move (screen), answer));
}

RescaleHostWindow::RescaleHostWindow (std::unique_ptr<juce::AudioProcessorEditor> v,
                                      std::unique_ptr<tambrixhost::ScreenConnection> s, HostAnswer a)
    : answer (a), screen (std::move (s)), view (std::move (v))
{
    // The first size is the one the plug-in reports when the view is made, as hosts take it.
    shownSize = { view->getWidth(), view->getHeight() };
    setSize (shownSize.x, shownSize.y);
    view->addComponentListener (this);
    addAndMakeVisible (*view);
    setTopLeftPosition (0, 0); // so that the smallest test screens still hold the whole window
    addToDesktop (0);
    setVisible (true);
}

RescaleHostWindow::~RescaleHostWindow()
{
    if (embedded != nullptr)
        embedded->removeComponentListener (this);

    view->removeComponentListener (this);

    // The plug-in's window lives inside ours: it goes first, as hosts do it.
    removeChildComponent (view.get());
    view.reset();
}

void RescaleHostWindow::childBoundsChanged (juce::Component* child)
{
    // JUCE's view resizes itself to the plug-in's request and then tells the plug-in the size it
    // ended with; whatever this window sets here is what the plug-in is told.
    if (child != view.get() || answering)
        return;

    const juce::ScopedValueSetter<bool> inAnswer (answering, true);
    ++sizeRequests;

    switch (answer)
    {
        case HostAnswer::adopt:
            shownSize = { view->getWidth(), view->getHeight() };
            break;
        case HostAnswer::refuse:
            break;
        case HostAnswer::changeOnce:
            shownSize = changedSize;
            answer = HostAnswer::adopt;
            break;
    }

    view->setSize (shownSize.x, shownSize.y);
    setSize (shownSize.x, shownSize.y);
}

void RescaleHostWindow::componentChildrenChanged (juce::Component&)
{
    // JUCE's view puts the plug-in's X window in a child of its own once it is on screen.
    if (embedded == nullptr && view->getNumChildComponents() > 0)
    {
        embedded = view->getChildComponent (0);
        embedded->addComponentListener (this);
    }
}

void RescaleHostWindow::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // JUCE's view sizes the plug-in's own X window to the request whatever the host answered;
    // a host that does not take a size keeps that window at its own size too, at once, before
    // the plug-in can see the other size.
    if (&component == embedded.getComponent() && wasResized
        && (component.getWidth() != shownSize.x || component.getHeight() != shownSize.y))
        component.setSize (shownSize.x, shownSize.y);
}

bool RescaleHostWindow::click (juce::Point<int> positionInEditor)
{
    auto* peer = getPeer();
    return peer != nullptr && screen->click ((juce::uint64) (juce::pointer_sized_uint) peer->getNativeHandle(), positionInEditor);
}

juce::Image RescaleHostWindow::capture()
{
    auto* peer = getPeer();
    juce::String error;
    return peer != nullptr ? screen->capture ((juce::uint64) (juce::pointer_sized_uint) peer->getNativeHandle(),
                                              juce::Rectangle<int> (shownSize.x, shownSize.y), error)
                           : juce::Image();
}

} // namespace tambrixtest
