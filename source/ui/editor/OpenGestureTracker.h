#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** Knows which change gestures the window has begun and not yet ended, so that a window closed
    in the middle of a drag can end them: a host whose gesture never ends leaves the parameter's
    automation in touch mode.

    Sliders are followed through the same drag callbacks their attachments begin and end
    gestures on; controls that make their own gestures report them with began and ended.
    Message thread only.
*/
class OpenGestureTracker : private juce::Slider::Listener
{
public:
    OpenGestureTracker() = default;
    ~OpenGestureTracker() override;

    /** Follows a slider whose attachment makes the gestures of this parameter. */
    void watch (juce::Slider& slider, juce::RangedAudioParameter* parameter);

    /** For controls that begin and end gestures themselves. */
    void began (juce::RangedAudioParameter* parameter);
    void ended (juce::RangedAudioParameter* parameter);

    /** Ends every gesture still open, once, and stops following the sliders. */
    void endOpenGestures();

    /** How many gestures are open now. */
    int getNumOpen() const noexcept { return (int) open.size(); }

private:
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    juce::RangedAudioParameter* parameterOf (juce::Slider* slider) const;
    void stopWatching();

    struct Watched
    {
        juce::Slider* slider;
        juce::RangedAudioParameter* parameter;
    };

    std::vector<Watched> watched;
    std::vector<juce::RangedAudioParameter*> open;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OpenGestureTracker)
};
