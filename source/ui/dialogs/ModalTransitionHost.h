#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Lumvex::ui
{
//==============================================================================
/**
    A full-size layer laid over the editor that dims everything beneath it and fades the dialog
    body inside its fadeLayer in and out over 250 ms.

    Several hosts can be open at once; only one of them paints the dim, and that duty moves from
    host to host (a newer host takes it over as it fades in, an older one takes it back when the
    newer one fades out), so the dim never jumps.

    Fades read a millisecond time source: by default the framework's high-resolution counter;
    tests replace it through setDefaultTimeSource (for hosts made afterwards) or setTimeSource.
    Message thread only.
*/
class ModalTransitionHost : public juce::Component,
                            private juce::Timer
{
public:
    ModalTransitionHost();
    ~ModalTransitionHost() override;

    /** Starts the fade-in of a host that has just been added to its parent and brought to the
        front: takes the dim over from the host that paints it (at the level it has reached) and
        fades the body in from transparent. */
    void startFadeIn();

    /** Starts the fade-out once; onDone runs when it has ended. A second call is ignored and its
        onDone dropped unrun. The body takes no input from now on. */
    void beginDismiss (std::function<void()> onDone);

    /** When this host paints the dim, hands it to the topmost other host that is not fading
        out, at this host's level. beginDismiss does this; an owner that removes a host without
        its fade-out calls it first, so the dim does not vanish from under the dialog below. */
    void passDimToHostBelow();

    /** One step of the running fade at the time source's current time (the timer's body);
        does nothing when no fade runs. */
    void advanceFade();

    //==============================================================================
    void paint (juce::Graphics&) override;

    //==============================================================================
    /** The current dim level, 0..1; the dim is black at 0.55 times this alpha. */
    float getDimLevel() const noexcept { return level; }

    /** Whether this host is the one that paints the dim. */
    bool isPaintingDim() const noexcept { return showing; }

    bool isDismissing() const noexcept { return dismissing; }
    bool isFading() const noexcept { return isTimerRunning(); }

    /** The layer the body lives in; its alpha is the body's fade. */
    juce::Component* getFadeLayer() const noexcept { return fadeLayer.get(); }

    /** The alpha byte that paint uses for a dim level. */
    static juce::uint8 dimAlphaFor (float dimLevel) noexcept;

    //==============================================================================
    /** Time source of this host's fades, in milliseconds; empty restores the default. */
    void setTimeSource (std::function<double()> source);

    /** Time source given to hosts made from now on; empty restores the high-resolution counter. */
    static void setDefaultTimeSource (std::function<double()> source);

    static constexpr int fadeMs = 250;
    static constexpr int frameMs = 16;

protected:
    void timerCallback() override;

    /** Called when the keyboard focus enters or leaves the body's layer. */
    virtual void bodyFocusChanged() {}

    std::unique_ptr<juce::Component> fadeLayer;

private:
    double now() const;

    std::function<void()> onDismissed;
    double fadeStartMs = 0.0;
    float dismissStartAlpha = 0.0f;
    float levelStart = 0.0f;
    float level = 0.0f;
    bool dismissing = false;
    bool showing = true;
    std::function<double()> timeSource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalTransitionHost)
};
} // namespace Lumvex::ui
