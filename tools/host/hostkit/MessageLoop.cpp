#include "hostkit/MessageLoop.h"

namespace juce
{
    // JUCE's Linux message loop step; public in the library but not in its headers. Modal
    // loops are off in this build, so runDispatchLoopUntil is not there to call.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace tambrixhost
{

void MessageLoop::runFor (int milliseconds)
{
    runUntil ([] { return false; }, milliseconds);
}

bool MessageLoop::runUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + (double) juce::jmax (0, timeoutMilliseconds);

    for (;;)
    {
        if (condition())
            return true;

        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
}

} // namespace tambrixhost
