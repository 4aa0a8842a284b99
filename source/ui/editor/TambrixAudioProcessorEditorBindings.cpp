#include "ui/editor/TambrixAudioProcessorEditor.h"

// The wires between the window and the processor that are not parameter attachments: the level
// meters, the delay control and the slot buttons' menus. (The attachments are made in the
// constructor, in the order the parameters appear on the pedal.)

void TambrixAudioProcessorEditor::bindMeters()
{
    auto* p = audioProcessor;
    inputMeter.setSources ([p] { return p->inputMeterPosition.load (std::memory_order_relaxed); },
                           [this] { return audioRunning; });
    outputMeter.setSources ([p] { return p->outputMeterPosition.load (std::memory_order_relaxed); },
                            [this] { return audioRunning; });
}

void TambrixAudioProcessorEditor::bindDelayControl()
{
    // Each call looks the parameter up again, so a tree without it costs nothing but a no-op.
    auto& tree = audioProcessor->parameters;

    delayControl.setCallbacks (
        [&tree]
        {
            if (auto* parameter = tree.getParameter (ParameterIds::msDelayForPhase))
                return parameter->convertFrom0to1 (parameter->getValue());

            return 0.0f;
        },
        [&tree] (float ms)
        {
            if (auto* parameter = tree.getParameter (ParameterIds::msDelayForPhase))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (juce::jlimit (0.0f, 6.0f, ms)));
        },
        [this, &tree]
        {
            if (auto* parameter = tree.getParameter (ParameterIds::msDelayForPhase))
            {
                parameter->beginChangeGesture();
                openGestures.began (parameter);
            }
        },
        [this, &tree]
        {
            if (auto* parameter = tree.getParameter (ParameterIds::msDelayForPhase))
            {
                openGestures.ended (parameter);
                parameter->endChangeGesture();
            }
        });
}

void TambrixAudioProcessorEditor::bindSlotMenus()
{
    slotAButton.menuCallback = [this] (const juce::MouseEvent&) { showStateMenu (0, slotAButton); };
    slotBButton.menuCallback = [this] (const juce::MouseEvent&) { showStateMenu (1, slotBButton); };
}
