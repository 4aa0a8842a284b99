#pragma once

#include "ui/dialogs/ModalTransitionHost.h"
#include "ui/dialogs/QorxModalContent.h"

#include <functional>
#include <memory>

namespace QorxDialog
{
//==============================================================================
/**
    The host of one dialog body: owns it, centres it in the faded layer, turns Escape into a
    cancel and Return into a confirmation, and ticks the body every 16 ms.

    Results leave through finish, which posts the call of onResult to the message loop; the
    guard that lets only the first result through is the caller's (see showEmbedded).
*/
class EmbeddedDialogHost : public Lumvex::ui::ModalTransitionHost,
                           private juce::MultiTimer
{
public:
    EmbeddedDialogHost (std::unique_ptr<QorxModalContent> content, std::function<void (int)> onResult);
    ~EmbeddedDialogHost() override;

    /** Posts a call of onResult with result to the message loop; nothing without a result
        function or a message manager. Keeps no state: two calls post twice. */
    void finish (int result);

    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    /** Focus given to the host goes on to the control inside that last had it (the name field
        the user was typing in), so it survives the window losing and regaining the focus and a
        dialog above closing. */
    void focusGained (FocusChangeType) override;

    QorxModalContent* getContent() const noexcept { return content.get(); }

    /** Receives the result code: 1 confirms, 0 cancels. */
    std::function<void (int)> onResult;

    static constexpr int defaultBodyWidth = 480, defaultBodyHeight = 384, tickTimerId = 1;

private:
    void bodyFocusChanged() override;
    using Lumvex::ui::ModalTransitionHost::timerCallback;
    void timerCallback (int timerId) override;

    std::unique_ptr<QorxModalContent> content;
    juce::Component::SafePointer<juce::Component> lastFocusedInside;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedDialogHost)
};
} // namespace QorxDialog
