/*
 * Empties a call-out box's background and border, and hands out one instance shared for as long as
 * any holder keeps it.
 */
#include "ui/toolkit/TransparentCalloutLookAndFeel.h"

void TransparentCalloutLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&)
{
}

int TransparentCalloutLookAndFeel::getCallOutBoxBorderSize (const juce::CallOutBox&)
{
    return 0;
}

std::shared_ptr<TransparentCalloutLookAndFeel> getSharedCalloutLookAndFeel()
{
    struct Holder
    {
        juce::SpinLock lock;
        std::weak_ptr<TransparentCalloutLookAndFeel> instance;
    };

    static Holder holder;

    // The lock makes the check and the creation one step, so callers racing after the last release
    // still get the same new instance.
    const juce::SpinLock::ScopedLockType scopedLock (holder.lock);

    if (auto existing = holder.instance.lock())
        return existing;

    auto created = std::make_shared<TransparentCalloutLookAndFeel>();
    holder.instance = created;
    return created;
}
