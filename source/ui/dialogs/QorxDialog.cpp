/*
 * Opens dialog bodies inside the editor and routes their single result back. showEmbedded wraps a
 * body in an EmbeddedDialogHost, gives the host a Finisher as onResult, pushes the host onto the
 * editor and starts its fade. A wiring function then connects the body's controls to the same
 * Finisher. showConfirm and showPresetName supply the body, the wiring and the translation of the
 * result. All copies of a Finisher share one delivered flag, so Escape, Return and button clicks
 * together deliver at most once, after which closeDialog removes the host.
 */
#include "ui/dialogs/QorxDialog.h"

#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/dialogs/PresetNameContent.h"
#include "ui/editor/TambrixAudioProcessorEditor.h"

#include <atomic>

namespace QorxDialog
{
namespace
{
    /** The one function every way of ending a dialog calls. Copies share the delivered flag;
        none holds the editor, the host or the body alive. */
    struct Finisher
    {
        // Shared by every copy, so the first call from any path marks delivery for all of them.
        std::shared_ptr<std::atomic<bool>> delivered;
        juce::Component::SafePointer<TambrixAudioProcessorEditor> editor;
        juce::Component::SafePointer<juce::Component> host;
        // A raw pointer, read only after deliver has found the host still alive; the host owns the
        // body.
        QorxModalContent* body = nullptr;
        BodyResult bodyResult;

        void operator() (int result) const
        {
            // The first call is the only one that can deliver, even when it then finds the
            // editor gone.
            if (delivered->exchange (true))
                return;

            if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
                return;

            // On the message thread the result is delivered at once; from another thread it is
            // posted as a copy of this Finisher, carrying the SafePointers.
            if (juce::MessageManager::existsAndIsCurrentThread())
            {
                deliver (result);
                return;
            }

            juce::MessageManager::callAsync ([copy = *this, result] { copy.deliver (result); });
        }

        void deliver (int result) const
        {
            if (editor == nullptr || host == nullptr)
                return;

            if (bodyResult != nullptr && body != nullptr)
                bodyResult (body, result);

            // The result function may have closed the editor or removed the dialog itself.
            if (editor != nullptr && host != nullptr)
                TambrixAudioProcessorEditor::closeDialog (editor.getComponent(), host.getComponent());
        }
    };

    void useBodyLookAndFeel (juce::Component& host, QorxModalContent& body)
    {
        // Set only when it differs, so the framework announces the change once.
        if (&host.getLookAndFeel() != &body.dialogLookAndFeel)
            host.setLookAndFeel (&body.dialogLookAndFeel);
    }
}

//==============================================================================
void showEmbedded (TambrixAudioProcessorEditor* editor, std::unique_ptr<QorxModalContent> content,
                   Wiring wire, BodyResult bodyResult)
{
    // Nothing opens without an editor, a body and a call on the message thread; otherwise the body
    // is destroyed along with its unique_ptr.
    if (editor == nullptr || content == nullptr || ! juce::MessageManager::existsAndIsCurrentThread())
        return;

    auto* body = content.get();
    // Made with no result function; the Finisher is set just below, once the host's address exists
    // for the SafePointer.
    auto host = std::make_unique<EmbeddedDialogHost> (std::move (content), nullptr);
    auto* rawHost = host.get();
    juce::Component::SafePointer<juce::Component> safeHost (rawHost);

    Finisher finish { std::make_shared<std::atomic<bool>> (false), editor, safeHost, body, std::move (bodyResult) };
    rawHost->onResult = finish;

    // pushDialog takes ownership; safeHost is checked next in case the editor did not keep the
    // host.
    editor->pushDialog (std::move (host));

    if (safeHost == nullptr)
        return;

    // Started only once the host has a parent, since startFadeIn searches its parent's children
    // for the host holding the dim.
    rawHost->startFadeIn();

    // Wiring runs last, with the host already in the editor, so a control in the body can take
    // keyboard focus.
    if (wire != nullptr)
        wire (body, rawHost, finish);
}

void showConfirm (TambrixAudioProcessorEditor* editor, const juce::String& title, const juce::String& message,
                  const juce::String& confirmText, const juce::String& cancelText,
                  std::function<void (int)> onResult)
{
    auto body = std::make_unique<ConfirmContent> (title, message, confirmText, cancelText);

    // Forwards only the code; the body is not needed.
    auto result = [onResult = std::move (onResult)] (QorxModalContent*, int code)
    {
        if (onResult != nullptr)
            onResult (code);
    };

    auto wiring = [] (QorxModalContent* content, juce::Component* host, std::function<void (int)> finish)
    {
        auto* confirm = dynamic_cast<ConfirmContent*> (content);

        if (confirm == nullptr || host == nullptr)
            return;

        // Both buttons call the same Finisher, so the first click wins.
        confirm->confirmButton.onClick = [finish] { finish (1); };
        confirm->cancelButton.onClick = [finish] { finish (0); };
        useBodyLookAndFeel (*host, *confirm);
    };

    showEmbedded (editor, std::move (body), std::move (wiring), std::move (result));
}

void showPresetName (TambrixAudioProcessorEditor* editor, const juce::String& title, const juce::String& message,
                     const juce::String& defaultName, std::function<void (int, const juce::String&)> onResult)
{
    auto body = std::make_unique<PresetNameContent> (title, message, defaultName);

    auto result = [onResult = std::move (onResult)] (QorxModalContent* content, int code)
    {
        if (onResult == nullptr)
            return;

        // The name is read from the field during delivery, before closeDialog removes the host and
        // its body.
        auto* nameBody = dynamic_cast<PresetNameContent*> (content);
        onResult (code, nameBody != nullptr ? nameBody->textField.getText() : juce::String());
    };

    auto wiring = [] (QorxModalContent* content, juce::Component* host, std::function<void (int)> finish)
    {
        auto* nameBody = dynamic_cast<PresetNameContent*> (content);

        if (nameBody == nullptr || host == nullptr)
            return;

        nameBody->confirmButton.onClick = [finish] { finish (1); };
        nameBody->cancelButton.onClick = [finish] { finish (0); };
        useBodyLookAndFeel (*host, *nameBody);

        // Typing replaces the default name.
        auto& field = nameBody->textField;
        field.grabKeyboardFocus();
        field.setCaretPosition (0);
        field.setHighlightedRegion ({ 0, field.getTotalNumChars() });

        // Submitting the field confirms, just like the SAVE button.
        nameBody->onSubmit = [finish] { finish (1); };
    };

    showEmbedded (editor, std::move (body), std::move (wiring), std::move (result));
}

void showPresetName (TambrixAudioProcessorEditor* editor, const juce::String& title, const juce::String& message,
                     const juce::String& defaultName, std::function<void (int)> onResult)
{
    // Adapts a code-only callback to the overload that also passes the name, dropping the name.
    showPresetName (editor, title, message, defaultName,
                    [onResult = std::move (onResult)] (int code, const juce::String&)
                    {
                        if (onResult != nullptr)
                            onResult (code);
                    });
}
} // namespace QorxDialog
