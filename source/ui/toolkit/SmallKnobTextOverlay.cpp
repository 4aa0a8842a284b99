/*
 * Shows a knob's label, or its value while the knob is in use, through a four-state machine: idle,
 * interacting, holding, fading. The value text is cached on begin, on each refresh and on release;
 * tick moves holding into fading after the hold time and runs the fade back down to idle. paint
 * cross-fades label and value using textAlpha, so every state draws through the same code path.
 */
#include "ui/toolkit/SmallKnobTextOverlay.h"

#include "ui/toolkit/EmbeddedFonts.h"

#include <cmath>

namespace
{
    constexpr juce::uint32 holdMs = 1500;
    constexpr int fadeMs = 250;

    // Rounds to the nearest integer, halves to even (998.5 -> 998, 999.5 -> 1000).
    juce::String roundedInteger (double v)
    {
        return juce::String ((juce::int64) std::nearbyint (v));
    }
}

SmallKnobTextOverlay::SmallKnobTextOverlay()
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
}

SmallKnobTextOverlay::~SmallKnobTextOverlay() = default;

void SmallKnobTextOverlay::beginInteraction()
{
    state = interacting;
    // Starting from any state, a mid-fade restart included, snaps the value straight to full
    // opacity.
    textAlpha = 1.0f;
    text = formatValueText();
    repaint();
}

void SmallKnobTextOverlay::refreshText()
{
    if (state != interacting)
        return;

    text = formatValueText();
    repaint();
}

void SmallKnobTextOverlay::endInteraction (juce::uint32 nowMs)
{
    if (state != interacting)
        return;

    // From here on refreshText is ignored, so the text stays at the value the knob had at release.
    releaseMs = nowMs;
    state = holding;
    text = formatValueText();
    textAlpha = 1.0f;
    repaint();
}

void SmallKnobTextOverlay::resetToIdle()
{
    state = idle;
    textAlpha = 0.0f;
    repaint();
}

void SmallKnobTextOverlay::tick (juce::uint32 nowMs)
{
    if (state == holding)
    {
        // The fade begins on the first tick at or after 1500 ms, starting from whatever alpha is
        // current.
        if (AnimationClock::elapsed (nowMs, releaseMs) < holdMs)
            return;

        fadeFromAlpha = textAlpha;
        state = fading;
        fadeStartMs = nowMs;
    }

    if (state != fading)
        return;

    const auto t = AnimationClock::progress (nowMs, fadeStartMs, fadeMs);
    // The fade is linear: 125 ms into the 250 ms fade gives t = 0.5 and alpha 0.5 when starting
    // from 1.
    textAlpha = fadeFromAlpha * (1.0f - t);

    if (t >= 1.0f)
    {
        // Ending at exactly 0 and idle means paint draws only the label.
        state = idle;
        textAlpha = 0.0f;
    }

    repaint();
}

juce::String SmallKnobTextOverlay::formatValueText() const
{
    if (slider == nullptr)
        return {};

    const auto v = slider->getValue();

    // Percent mode ignores textFromValueFunction: for example, 49.5 shows as "50%".
    if (formatMode == 1)
        return roundedInteger (v) + "%";

    if (slider->textFromValueFunction != nullptr)
    {
        const auto t = slider->textFromValueFunction (v).trim();

        // "off" in any case becomes "OFF"; text already ending in hz is kept as it is; otherwise
        // hz is appended, so "120" becomes "120hz".
        if (t.equalsIgnoreCase ("off"))
            return "OFF";

        if (t.endsWithIgnoreCase ("hz"))
            return t;

        return t + "hz";
    }

    return roundedInteger (v) + "hz";
}

void SmallKnobTextOverlay::paint (juce::Graphics& g)
{
    g.setFont (textFont);

    // The two weights always sum to 1: at alpha 0.3, the label draws at 0.7 and the value at 0.3;
    // near-zero layers are skipped.
    const auto valueWeight = juce::jlimit (0.0f, 1.0f, textAlpha);
    const auto labelWeight = juce::jlimit (0.0f, 1.0f, 1.0f - valueWeight);
    const auto bounds = getLocalBounds();

    if (labelWeight > 0.001f)
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.setColour (juce::Colours::white.withAlpha (labelWeight));
        g.drawText (label, bounds, juce::Justification::centred, false);
    }

    if (valueWeight > 0.001f)
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.setColour (juce::Colours::white.withAlpha (valueWeight));
        // Before any text has been cached, the value is formatted live.
        g.drawText (text.isNotEmpty() ? text : formatValueText(), bounds, juce::Justification::centred, false);
    }
}
