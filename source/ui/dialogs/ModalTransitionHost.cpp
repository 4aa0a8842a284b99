/*
 * Dims whatever lies beneath a full-size component and fades a body layer in and out, handing the
 * dim between stacked sibling hosts so that only one paints it. startFadeIn takes the dim from the
 * sibling that holds it and starts a 16 ms timer. advanceFade moves the layer's alpha and the dim
 * level along an eased 250 ms curve. beginDismiss reverses the fade, hands the dim to the topmost
 * other host and runs its completion when the fade ends. All timing is read through now, from a
 * source that can be replaced.
 */
#include "ui/dialogs/ModalTransitionHost.h"

#include "ui/toolkit/AnimationClock.h"

namespace Lumvex::ui
{
namespace
{
    std::function<double()>& defaultTimeSource()
    {
        // Empty unless setDefaultTimeSource has filled it, so by default a host's now() falls back
        // to the animation clock.
        static std::function<double()> source;
        return source;
    }

    /** The layer the body lives in; it tells its host when the focus enters or leaves it. */
    struct FadeLayer : public juce::Component
    {
        void focusOfChildComponentChanged (FocusChangeType) override
        {
            if (onFocusChange != nullptr)
                onFocusChange();
        }

        std::function<void()> onFocusChange;
    };
}

ModalTransitionHost::ModalTransitionHost()
    : timeSource (defaultTimeSource())
{
    auto layer = std::make_unique<FadeLayer>();
    // Captures this; the destructor clears this callback before fadeLayer is destroyed.
    layer->onFocusChange = [this] { bodyFocusChanged(); };
    fadeLayer = std::move (layer);
    fadeLayer->setVisible (true);
    // A click on the dimmed area does nothing, not even move the focus.
    fadeLayer->setMouseClickGrabsKeyboardFocus (false);
    // Added at alpha 0, so the body stays invisible until advanceFade raises the alpha.
    addChildComponent (*fadeLayer);
    fadeLayer->setAlpha (0.0f);

    setOpaque (false);
    setMouseClickGrabsKeyboardFocus (false);
    // The host takes clicks on itself, but its children get none from this setting;
    // EmbeddedDialogHost turns child clicks back on.
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (true);
}

ModalTransitionHost::~ModalTransitionHost()
{
    stopTimer();

    // Cleared so the layer, destroyed below, cannot call back into a host that is being destroyed.
    if (auto* layer = dynamic_cast<FadeLayer*> (fadeLayer.get()))
        layer->onFocusChange = nullptr;

    setLookAndFeel (nullptr);

    onDismissed = nullptr;
    fadeLayer.reset();
}

//==============================================================================
void ModalTransitionHost::setTimeSource (std::function<double()> source)
{
    timeSource = std::move (source);
}

void ModalTransitionHost::setDefaultTimeSource (std::function<double()> source)
{
    defaultTimeSource() = std::move (source);
}

double ModalTransitionHost::now() const
{
    return timeSource != nullptr ? timeSource() : AnimationClock::sharedNowHiRes();
}

juce::uint8 ModalTransitionHost::dimAlphaFor (float dimLevel) noexcept
{
    // Scaled by 0.55 and clamped: level 1 gives 0.55 * 255 = 140.25, which rounds to 140, and
    // level 0 or below gives 0.
    const auto x = 0.55f * dimLevel;

    if (x <= 0.0f)
        return 0;

    if (x >= 1.0f)
        return 255;

    return (juce::uint8) juce::roundToInt (x * 255.0f);
}

//==============================================================================
void ModalTransitionHost::startFadeIn()
{
    // With no sibling painting the dim, the dim starts from 0.
    levelStart = 0.0f;

    if (auto* parent = getParentComponent())
    {
        // A sibling still painting the dim stops, and its level becomes this host's start, so the
        // dim continues from where it was. If several siblings are painting, the last in child
        // order sets the start.
        for (auto* child : parent->getChildren())
        {
            auto* other = dynamic_cast<ModalTransitionHost*> (child);

            if (other == nullptr || other == this || ! other->showing)
                continue;

            levelStart = other->level;
            other->showing = false;
            other->repaint();
        }
    }

    showing = true;
    level = levelStart;
    fadeStartMs = now();
    startTimer (frameMs);
}

void ModalTransitionHost::beginDismiss (std::function<void()> onDone)
{
    // Only the first call counts; the onDone of a later call is dropped.
    if (dismissing)
        return;

    dismissing = true;
    onDismissed = std::move (onDone);
    // The fade-out starts from the layer's current alpha, so dismissing during a fade-in does not
    // jump to full.
    dismissStartAlpha = fadeLayer != nullptr ? fadeLayer->getAlpha() : 0.0f;
    levelStart = level;

    // If a host below takes the dim here, this host stops painting, and its own falling level goes
    // unseen.
    passDimToHostBelow();

    if (fadeLayer != nullptr)
        fadeLayer->setEnabled (false);

    fadeStartMs = now();
    startTimer (frameMs);
}

void ModalTransitionHost::passDimToHostBelow()
{
    auto* parent = getParentComponent();

    if (! showing || parent == nullptr)
        return;

    // Walks from the front down, so the topmost other host that is not fading out receives the
    // dim.
    for (int i = parent->getNumChildComponents(); --i >= 0;)
    {
        auto* other = dynamic_cast<ModalTransitionHost*> (parent->getChildComponent (i));

        if (other == nullptr || other == this || other->dismissing)
            continue;

        // The host below keeps the dim where it is; only this body fades out.
        other->showing = true;
        other->level = level;
        other->levelStart = level;
        showing = false;
        other->repaint();
        return;
    }
}

void ModalTransitionHost::timerCallback()
{
    advanceFade();
}

void ModalTransitionHost::advanceFade()
{
    if (! isTimerRunning())
        return;

    // t is the fade's progress from AnimationClock, eased by smoothStep; the fade ends once t
    // reaches 1.
    const auto t = AnimationClock::progress (now(), fadeStartMs, fadeMs);
    const auto f = AnimationClock::smoothStep (t);

    if (fadeLayer != nullptr)
        fadeLayer->setAlpha (dismissing ? (1.0f - f) * dismissStartAlpha : f);

    // A fade-in rises from levelStart to 1, and a fade-out falls from levelStart to 0. Taking over
    // at 0.4, halfway (f 0.5) gives 0.7.
    level = dismissing ? (1.0f - f) * levelStart : levelStart + (1.0f - levelStart) * f;
    repaint();

    if (t < 1.0f)
        return;

    // Stopped before the completion runs, so isFading is already false inside it.
    stopTimer();

    if (dismissing)
    {
        // The completion may delete this host: nothing touches it afterwards.
        auto done = std::move (onDismissed);
        onDismissed = nullptr;

        if (done != nullptr)
            done();
    }
}

//==============================================================================
void ModalTransitionHost::paint (juce::Graphics& g)
{
    if (! showing)
        return;

    // Only the host holding the dim paints, so stacked hosts never darken twice.
    g.fillAll (juce::Colours::black.withAlpha (dimAlphaFor (level)));
}
} // namespace Lumvex::ui
