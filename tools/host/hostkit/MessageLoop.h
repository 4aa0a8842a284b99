#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace tambrixhost
{

/** Runs the message loop of a command-line host, as a host's main loop would: window events,
    timers, asynchronous callbacks and the plug-in's own event handlers registered with the host.

    Call on the message thread only.
*/
class MessageLoop
{
public:
    /** Dispatches messages for the given time, sleeping briefly whenever none is waiting. */
    static void runFor (int milliseconds);

    /** Dispatches messages until the condition holds or the time is up; returns the condition. */
    static bool runUntil (const std::function<bool()>& condition, int timeoutMilliseconds);
};

} // namespace tambrixhost
