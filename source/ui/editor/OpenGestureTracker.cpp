/*
 * Keeps a list of watched slider and parameter pairs and a list of parameters whose gestures are
 * open. Slider drag callbacks and the began and ended calls add and remove open entries.
 * endOpenGestures detaches from the sliders first and then ends each remaining gesture on its
 * parameter.
 */
#include "ui/editor/OpenGestureTracker.h"

OpenGestureTracker::~OpenGestureTracker()
{
    stopWatching();
}

void OpenGestureTracker::watch (juce::Slider& slider, juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr)
        return;

    watched.push_back ({ &slider, parameter });
    slider.addListener (this);
}

void OpenGestureTracker::began (juce::RangedAudioParameter* parameter)
{
    // Duplicates are kept: two begins of one parameter need two ends, and each ended removes a
    // single entry.
    if (parameter != nullptr)
        open.push_back (parameter);
}

void OpenGestureTracker::ended (juce::RangedAudioParameter* parameter)
{
    const auto found = std::find (open.begin(), open.end(), parameter);

    if (found != open.end())
        open.erase (found);
}

void OpenGestureTracker::endOpenGestures()
{
    stopWatching();

    // exchange empties the open list before the loop, so a second call ends nothing.
    for (auto* parameter : std::exchange (open, {}))
        parameter->endChangeGesture();
}

void OpenGestureTracker::sliderDragStarted (juce::Slider* slider)
{
    began (parameterOf (slider));
}

void OpenGestureTracker::sliderDragEnded (juce::Slider* slider)
{
    ended (parameterOf (slider));
}

juce::RangedAudioParameter* OpenGestureTracker::parameterOf (juce::Slider* slider) const
{
    for (auto& entry : watched)
        if (entry.slider == slider)
            return entry.parameter;

    return nullptr;
}

void OpenGestureTracker::stopWatching()
{
    // Removing the listener from every slider stops drag callbacks from reopening gestures after
    // they are ended.
    for (auto& entry : watched)
        entry.slider->removeListener (this);

    watched.clear();
}
