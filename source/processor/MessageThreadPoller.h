#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace Lumvex::rt
{
/** Turns a flag that any thread may raise (the audio thread included) into one call of a stored
    function on the message thread. Raising is a single atomic store: no lock, no allocation, no
    posted message, so it is safe anywhere. Any number of raises between two ticks give one call.

    The owner starts the timer once it is fully built.
*/
class MessageThreadPoller : public juce::Timer
{
public:
    explicit MessageThreadPoller (std::function<void()> callbackToRun);
    ~MessageThreadPoller() override;

    /** Asks for one call of the callback on a coming tick. Callable from any thread. */
    void raise() noexcept { pending.store (true); }

    /** Drops a raise that has not been served yet. */
    void clearPending() noexcept { pending.store (false); }

    bool isPending() const noexcept { return pending.load(); }

    /** Runs the callback when a raise is outstanding. The flag is cleared first, so a raise made
        while the callback runs is served on the next tick.
    */
    void timerCallback() override;

    /** Work is owed. */
    std::atomic<bool> pending { false };

private:
    std::function<void()> callback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageThreadPoller)
};
}
