#pragma once

#include "ui/dialogs/QorxModalContent.h"

#include <functional>
#include <memory>

class TambrixAudioProcessorEditor;

/*  The dialog API: every question and message is drawn inside the editor, never in a window of
    its own and never through a modal loop.

    A result function runs at most once, on the message thread, and only while the editor and
    the dialog still exist: at once inside the click or the name field's Return that ends the
    dialog, one turn of the message loop later for Escape or Return handled by the dialog's host.
    After it has run the dialog fades out and is removed. 1 confirms, 0 cancels. */
namespace QorxDialog
{
    /** Receives the body (still alive and unchanged) and the result code. */
    using BodyResult = std::function<void (QorxModalContent*, int)>;

    /** Connects a body's controls to the finishing function; called with the body, its host and
        a copy of the finishing function. */
    using Wiring = std::function<void (QorxModalContent*, juce::Component*, std::function<void (int)>)>;

    /** Puts a body into a new host on top of the editor's dialog stack and fades it in. Without
        an editor, a body, a message manager, or off the message thread, the body is deleted and
        neither function is ever called. */
    void showEmbedded (TambrixAudioProcessorEditor* editor, std::unique_ptr<QorxModalContent> content,
                       Wiring wire, BodyResult bodyResult);

    /** A question or a message with one or two buttons. An empty confirmText shows "OK"; an empty
        cancelText shows no cancel button (Escape still cancels). */
    void showConfirm (TambrixAudioProcessorEditor* editor, const juce::String& title, const juce::String& message,
                      const juce::String& confirmText, const juce::String& cancelText,
                      std::function<void (int)> onResult);

    /** Asks for a preset name; the default name is selected so that typing replaces it. The
        callback gets the code and the field's text at the moment of the result. Any text is
        handed on as typed: the caller decides whether it can be used. */
    void showPresetName (TambrixAudioProcessorEditor* editor, const juce::String& title, const juce::String& message,
                         const juce::String& defaultName, std::function<void (int, const juce::String&)> onResult);

    /** The same dialog for a caller that needs only the code. */
    void showPresetName (TambrixAudioProcessorEditor* editor, const juce::String& title, const juce::String& message,
                         const juce::String& defaultName, std::function<void (int)> onResult);
}
