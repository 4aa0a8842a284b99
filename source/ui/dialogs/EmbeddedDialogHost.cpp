/*
 * Hosts one dialog body inside the transition host's fade layer, turns keys into results, restores
 * the body's last focused control and ticks its animations. The constructor moves the body into
 * fadeLayer and starts a 16 ms MultiTimer that is separate from the base class's fade Timer. Key
 * presses and the buttons wired elsewhere both end in finish, which posts onResult to the message
 * loop. bodyFocusChanged records focus moves inside the layer, and focusGained uses that record to
 * restore focus.
 */
#include "ui/dialogs/EmbeddedDialogHost.h"

#include "ui/toolkit/AnimationClock.h"

namespace QorxDialog
{
EmbeddedDialogHost::EmbeddedDialogHost (std::unique_ptr<QorxModalContent> body, std::function<void (int)> resultFunction)
    : onResult (std::move (resultFunction)),
      content (std::move (body))
{
    setOpaque (false);
    // The body gets the clicks; a click on the dimmed area lands here and does nothing.
    setInterceptsMouseClicks (true, true);
    setMouseClickGrabsKeyboardFocus (false);

    if (content != nullptr)
    {
        content->setVisible (true);
        // As a child of fadeLayer, the body fades with the layer's alpha, and its focus changes
        // reach bodyFocusChanged.
        fadeLayer->addAndMakeVisible (*content);
    }

    setWantsKeyboardFocus (true);
    // The MultiTimer id keeps this tick apart from the base class's juce::Timer, which drives the
    // fade.
    juce::MultiTimer::startTimer (tickTimerId, 16);
}

EmbeddedDialogHost::~EmbeddedDialogHost()
{
    // Stopped first, so no tick reaches the body while it is being destroyed below.
    juce::MultiTimer::stopTimer (tickTimerId);

    // The look-and-feel in use is the body's own member.
    setLookAndFeel (nullptr);

    content.reset();
    onResult = nullptr;
}

void EmbeddedDialogHost::finish (int result)
{
    if (onResult == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    // The callback is copied into the lambda, so it still runs if this host is deleted before the
    // message loop reaches it.
    juce::MessageManager::callAsync ([callback = onResult, result] { callback (result); });
}

bool EmbeddedDialogHost::keyPressed (const juce::KeyPress& key)
{
    // While fading out, every key is swallowed, so no second result is produced from the keyboard.
    if (isDismissing())
        return true;

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        finish (0);
        return true;
    }

    // Return confirms only when the body allows it, or with the command modifier held.
    if (key.getKeyCode() == juce::KeyPress::returnKey
        && content != nullptr
        && (content->confirmsOnReturnKey() || key.getModifiers().isCommandDown()))
    {
        finish (1);
        return true;
    }

    return false;
}

void EmbeddedDialogHost::resized()
{
    fadeLayer->setBounds (getLocalBounds());

    if (content == nullptr)
        return;

    // A body with no size yet gets 480 x 384. A 480 x 180 body in an 800 x 600 host lands at (160,
    // 210).
    const auto w = content->getWidth() > 0 ? content->getWidth() : defaultBodyWidth;
    const auto h = content->getHeight() > 0 ? content->getHeight() : defaultBodyHeight;
    content->setBounds ((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
}

void EmbeddedDialogHost::focusGained (FocusChangeType)
{
    auto* target = lastFocusedInside.getComponent();

    // The SafePointer becomes null once that control is deleted; a hidden or disabled control is
    // skipped, so focus stays on the host.
    if (target != nullptr && ! isDismissing() && target->isShowing() && target->isEnabled())
        target->grabKeyboardFocus();
}

void EmbeddedDialogHost::bodyFocusChanged()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    // Only components inside the fade layer are stored, so focus moving elsewhere keeps the last
    // body control remembered.
    if (focused != nullptr && fadeLayer != nullptr && fadeLayer->isParentOf (focused))
        lastFocusedInside = focused;
}

void EmbeddedDialogHost::timerCallback (int)
{
    if (content != nullptr)
        content->tick (AnimationClock::sharedNow());
}
} // namespace QorxDialog
