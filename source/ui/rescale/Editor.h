#pragma once

#include "ui/rescale/Surface.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qorxRescale
{
    /** Holds the message-manager lock while a host closes the window from another thread, until
        the last base of the wrapper is gone. First base, so it is destroyed last. */
    struct TeardownLock
    {
        std::unique_ptr<juce::MessageManagerLock> messageManagerLock;
    };

    /**
        The editor the host sees: a thin frame around the surface that scales the main editor.
        It sizes itself to the size the surface asks for (the host follows through the plug-in
        wrapper) and passes the host's automation queries on to the main editor, so the main
        editor answers them exactly as it would without the frame.
    */
    class Editor : private TeardownLock,
                   public juce::AudioProcessorEditor,
                   public juce::Timer
    {
    public:
        /** mainEditorShowsDialog tells whether the main editor has one of its own in-window
            dialogs open; the size menu stays shut while it does. */
        Editor (juce::AudioProcessor& processor, std::unique_ptr<juce::AudioProcessorEditor> mainEditor,
                const juce::String& editorName, const juce::Font& menuFont,
                std::function<bool()> mainEditorShowsDialog = {});
        ~Editor() override;

        void resized() override;
        void setControlHighlight (ParameterControlHighlightInfo) override;
        int getControlParameterIndex (juce::Component&) override;
        bool supportsHostMIDIControllerPresence (bool hostMIDIControllerIsAvailable) override;

        /** Every 200 ms: the main editor carries the host context the host set on this frame. */
        void timerCallback() override;

        juce::AudioProcessorEditor& getMainEditor() const noexcept { return *mainEditor; }

        // Not owned: the surface owns it and outlives every use here.
        juce::AudioProcessorEditor* mainEditor = nullptr;
        Surface surface;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
    };
}
