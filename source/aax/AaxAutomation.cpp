/*
 * Binds editor controls to parameters and, under the AAX wrapper, tags each bound control with its
 * parameter's index so the gesture shield can report it; it also decides whether the host's
 * automation chord is held. Both attachment makers go through makeTaggedAttachment, which creates
 * the framework attachment first and then calls tagControlWithParameter on the same control.
 */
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

        // Any earlier tag is removed first, so a control rebound to a missing or non-automatable
        // parameter carries no stale index.
        component.getProperties().remove (qorxAaxAutomationParameter);

        if (auto* parameter = tree.getParameter (parameterId))
            if (parameter->isAutomatable())
                component.getProperties().set (qorxAaxAutomationParameter, parameter->getParameterIndex());
    }

    int isAutomationModifierChordHeld()
    {
        const auto keys = readPhysicalKeyState();

        // Ctrl and the system key must both be down, with Shift and the right and middle buttons
        // all up; Alt then only chooses 2 over 1, so Ctrl+Win gives 1 and Ctrl+Win+Alt gives 2.
        if (! keys.ctrl || ! keys.systemKey || keys.shift || keys.rightButton || keys.middleButton)
            return 0;

        return keys.alt ? 2 : 1;
    }

    namespace
    {
        // Callers get an empty pointer for an unknown id and must allow for a control with no
        // attachment and no tag.
        template <typename Attachment, typename Control>
        std::unique_ptr<Attachment> makeTaggedAttachment (juce::AudioProcessorValueTreeState& tree,
                                                          const juce::String& parameterId, Control& control)
        {
            // A parameter the tree lacks binds nothing (the framework would assert).
            if (tree.getParameter (parameterId) == nullptr)
                return {};

            auto attachment = std::make_unique<Attachment> (tree, parameterId, control);
            tagControlWithParameter (control, tree, parameterId);
            return attachment;
        }
    }

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
        makeSliderAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, juce::Slider& slider)
    {
        return makeTaggedAttachment<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, parameterId, slider);
    }

    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
        makeButtonAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, juce::Button& button)
    {
        return makeTaggedAttachment<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, parameterId, button);
    }
}
