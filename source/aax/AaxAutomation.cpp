#include "aax/AaxAutomation.h"

#include "aax/PhysicalKeyState.h"

const juce::Identifier qorxAaxAutomationParameter ("qorxAaxAutomationParameter");

namespace qorxAaxAutomation
{
    void tagControlWithParameter (juce::Component& component, juce::AudioProcessorValueTreeState& tree,
                                  const juce::String& parameterId)
    {
        if (tree.processor.wrapperType != juce::AudioProcessor::wrapperType_AAX)
            return;

        component.getProperties().remove (qorxAaxAutomationParameter);

        if (auto* parameter = tree.getParameter (parameterId))
            if (parameter->isAutomatable())
                component.getProperties().set (qorxAaxAutomationParameter, parameter->getParameterIndex());
    }

    int isAutomationModifierChordHeld()
    {
        const auto keys = readPhysicalKeyState();

        if (! keys.ctrl || ! keys.systemKey || keys.shift || keys.rightButton || keys.middleButton)
            return 0;

        return keys.alt ? 2 : 1;
    }

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
        makeSliderAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, juce::Slider& slider)
    {
        if (tree.getParameter (parameterId) == nullptr)
            return {};

        auto attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, parameterId, slider);
        tagControlWithParameter (slider, tree, parameterId);
        return attachment;
    }

    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
        makeButtonAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, juce::Button& button)
    {
        if (tree.getParameter (parameterId) == nullptr)
            return {};

        auto attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, parameterId, button);
        tagControlWithParameter (button, tree, parameterId);
        return attachment;
    }
}
