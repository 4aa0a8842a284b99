/*
 * Presents a main editor to the host inside a frame: the constructor gives ownership to the
 * surface, which scales it, and the surface's size requests become this editor's own bounds.
 * Automation queries go straight to the main editor, and the host context is copied to it on each
 * 200 ms tick.
 */
#include "ui/rescale/Editor.h"

namespace qorxRescale
{
    Editor::Editor (juce::AudioProcessor& p, std::unique_ptr<juce::AudioProcessorEditor> editorToWrap,
                    const juce::String& editorName, const juce::Font& menuFont,
                    std::function<bool()> mainEditorShowsDialog)
        : juce::AudioProcessorEditor (p),
          mainEditor (editorToWrap.get()),
          surface (std::move (editorToWrap), editorName, menuFont,
                   [this] (int width, int height) { setBounds (getX(), getY(), width, height); })
    {
        jassert (mainEditor != nullptr);
        surface.contentShowsDialog = std::move (mainEditorShowsDialog);
        surface.setVisible (true);
        addAndMakeVisible (surface);
        // The frame is not on screen yet, so every size counts as fitting and a saved 150 is
        // requested as is; the request reaches setBounds through the lambda above.
        surface.applyPercent (surface.savedPercent, false);
        startTimer (200);
    }

    Editor::~Editor()
    {
        // A host may close the window from another thread: the surface, the main editor and the
        // framework's base then all go under the message-manager lock.
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

        // The lock is taken only when this thread does not already hold it. It lives in
        // TeardownLock, the first base, so it outlasts the members and the other bases.
        if (messageManager != nullptr && ! messageManager->currentThreadHasLockedMessageManager())
            messageManagerLock = std::make_unique<juce::MessageManagerLock>();

        stopTimer();
    }

    void Editor::resized()
    {
        surface.setBounds (0, 0, getWidth(), getHeight());
    }

    void Editor::setControlHighlight (ParameterControlHighlightInfo info)
    {
        mainEditor->setControlHighlight (info);
    }

    int Editor::getControlParameterIndex (juce::Component& component)
    {
        return mainEditor->getControlParameterIndex (component);
    }

    bool Editor::supportsHostMIDIControllerPresence (bool hostMIDIControllerIsAvailable)
    {
        return mainEditor->supportsHostMIDIControllerPresence (hostMIDIControllerIsAvailable);
    }

    void Editor::timerCallback()
    {
        // Polling means a context the host sets on this frame reaches the main editor within one
        // tick.
        mainEditor->setHostContext (getHostContext());
    }
}
