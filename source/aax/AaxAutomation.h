#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The component property that carries a control's parameter index in the AAX build. */
extern const juce::Identifier qorxAaxAutomationParameter;

namespace qorxAaxAutomation
{
    /** Under the AAX wrapper only: stores the index of the parameter with this id on the component
        (when the tree has it and it is automatable), so the gesture shield can report it. Does
        nothing under any other wrapper. */
    void tagControlWithParameter (juce::Component& component, juce::AudioProcessorValueTreeState& tree,
                                  const juce::String& parameterId);

    /** The host's automation chord: Ctrl with a Windows key, no Shift, no right or middle button.
        1 when held, 2 when Alt is held too, else 0. */
    int isAutomationModifierChordHeld();

    /** A slider attachment, then the tag. */
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
        makeSliderAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, juce::Slider& slider);

    /** A button attachment, then the tag. */
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
        makeButtonAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, juce::Button& button);
}
