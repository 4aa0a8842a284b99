#include "ui/editor/TambrixAudioProcessorEditor.h"

// The preset bar: what it shows for the active slot, and the preset navigation behind it.

bool splitPresetPath (const juce::String& path, juce::String& folder, juce::String& name)
{
    const int firstSlash = path.indexOfChar ('/');

    if (firstSlash <= 0 || firstSlash >= path.length() - 1)
        return false;

    folder = path.substring (0, firstSlash);
    name = path.substring (path.lastIndexOfChar ('/') + 1);
    return folder.isNotEmpty() && name.isNotEmpty();
}

bool isFactoryPresetPath (const juce::String& path)
{
    const auto cleaned = path.trim().replaceCharacter ('\\', '/');
    return cleaned.containsChar ('/') && ! cleaned.substring (0, 5).equalsIgnoreCase ("User/");
}

//==============================================================================
void TambrixAudioProcessorEditor::updatePresetDisplay()
{
    auto path = slotPresetPaths[(size_t) activeSlot].trim();

    if (path.isEmpty())
        path = "Factory/Default";

    juce::String folder, name;

    if (! splitPresetPath (path, folder, name))
        name = path;

    if (slotModified[(size_t) activeSlot])
        name << " *";

    const auto text = " " + name + " ";

    if (presetDisplayButton.getButtonText() != text)
        presetDisplayButton.setButtonText (text);
}

void TambrixAudioProcessorEditor::storeSlotPresetName (int slot)
{
    if (slot != 0 && slot != 1)
        return;

    juce::String pathA, pathB;
    audioProcessor->getSlotPresetNames (pathA, pathB);
    auto path = (slot == 0 ? pathA : pathB).trim();

    if (path.isEmpty())
        path = audioProcessor->parameters.state.getProperty ("presetName").toString().trim();

    if (path.isNotEmpty())
        slotPresetPaths[(size_t) slot] = path;
}

void TambrixAudioProcessorEditor::ensureSlotReference (int slot)
{
    if (slot != 0 && slot != 1)
        return;

    const auto s = (size_t) slot;

    if (! hasSlotReference[s])
    {
        if (slotPresetPaths[s].trim().isEmpty())
            slotPresetPaths[s] = "Factory/Default";

        if (! audioProcessor->slotHasBaseline[s].load())
            audioProcessor->captureSlotBaseline (slot);

        for (size_t j = 0; j < slotReference[s].size(); ++j)
            slotReference[s][j] = audioProcessor->slotBaselines[s][j].load();

        slotModified[s] = audioProcessor->slotDirty[s].load();
        hasSlotReference[s] = audioProcessor->slotHasBaseline[s].load();
    }

    updatePresetDisplay();
}

//==============================================================================
// Preset stepping and the preset menu arrive with the preset browser; until then the bar shows
// the slot's preset and the menu never opens.

void TambrixAudioProcessorEditor::loadPresetList() {}
void TambrixAudioProcessorEditor::stepPreset (int) {}
void TambrixAudioProcessorEditor::togglePresetMenu() {}
void TambrixAudioProcessorEditor::loadPreset (const juce::String&) {}

void TambrixAudioProcessorEditor::closePresetMenu()
{
    if (auto* box = presetMenuBox.getComponent())
        box->dismiss();

    presetMenuBox = nullptr;
}

void TambrixAudioProcessorEditor::refreshMenuHoverLock() {}
