#include "ui/editor/TambrixAudioProcessorEditor.h"

// The A/B slots as the editor shows them: selecting a slot and each slot's reference values.

void TambrixAudioProcessorEditor::selectSlot (int slot)
{
    slot = juce::jlimit (0, 1, slot);

    if (slot == 0)
        audioProcessor->switchToSlotA();
    else
        audioProcessor->switchToSlotB();

    slotAButton.setActive (slot == 0);
    slotBButton.setActive (slot == 1);
    activeSlot = slot;
    storeSlotPresetName (slot);
    ensureSlotReference (activeSlot);
    updatePresetDisplay();
}

bool TambrixAudioProcessorEditor::loadSlotReference (int slot)
{
    if (slot != 0 && slot != 1)
        return false;

    juce::ValueTree tree;

    if (! audioProcessor->getSlotStateTree (slot, tree))
        return false;

    const auto s = (size_t) slot;
    juce::String pathA, pathB;
    audioProcessor->getSlotPresetNames (pathA, pathB);
    const auto path = slot == 0 ? pathA : pathB;
    slotPresetPaths[s] = path.isEmpty() ? juce::String ("Factory/Default") : path;

    if (audioProcessor->slotHasBaseline[s].load())
    {
        for (size_t j = 0; j < slotReference[s].size(); ++j)
            slotReference[s][j] = audioProcessor->slotBaselines[s][j].load();
    }
    else
    {
        hasSlotReference[s] = false;

        for (size_t j = 0; j < slotReference[s].size(); ++j)
        {
            auto* parameter = trackedParams[j];

            if (parameter == nullptr)
            {
                slotReference[s][j] = 0.0f;
                continue;
            }

            // Stored slots keep their values as PARAM children, so a property named after the
            // parameter is rare; without one the parameter's current value stands in.
            const juce::Identifier id (audioProcessor->trackedParameterIds[j]);
            const juce::var* found = nullptr;

            std::function<void (const juce::ValueTree&)> search = [&] (const juce::ValueTree& node)
            {
                if (found != nullptr)
                    return;

                if (const auto* value = node.getPropertyPointer (id))
                {
                    found = value;
                    return;
                }

                for (const auto& child : node)
                    search (child);
            };

            search (tree);
            float value = parameter->getValue();

            if (found != nullptr)
            {
                const double raw = found->isString() ? found->toString().getDoubleValue() : (double) *found;

                if (std::isfinite (raw))
                {
                    value = parameter->convertTo0to1 ((float) raw);
                    value = std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;

                    if (std::abs (value) < 1.0e-12f)
                        value = 0.0f;
                }
            }

            slotReference[s][j] = value;
        }
    }

    hasSlotReference[s] = true;
    slotModified[s] = audioProcessor->slotDirty[s].load();
    return true;
}

void TambrixAudioProcessorEditor::refreshAfterSlotChange (int slot)
{
    if (slot != 0 && slot != 1)
        return;

    const auto s = (size_t) slot;

    if (! loadSlotReference (slot))
    {
        storeSlotPresetName (slot);
        slotModified[s] = audioProcessor->slotDirty[s].load();
        hasSlotReference[s] = audioProcessor->slotHasBaseline[s].load();

        if (hasSlotReference[s])
            for (size_t j = 0; j < slotReference[s].size(); ++j)
                slotReference[s][j] = audioProcessor->slotBaselines[s][j].load();
    }

    updatePresetDisplay();
    repaint();
}

//==============================================================================
// The state menu and its flashes arrive with the A/B interface.

void TambrixAudioProcessorEditor::showStateMenu (int, juce::Component&) {}

void TambrixAudioProcessorEditor::closeStateMenu()
{
    if (auto* box = stateMenuBox.getComponent())
        box->dismiss();

    stateMenuBox = nullptr;
}

void TambrixAudioProcessorEditor::flashButtonHighlight (juce::Component&, float) {}
void TambrixAudioProcessorEditor::flashSlotButton (int) {}
