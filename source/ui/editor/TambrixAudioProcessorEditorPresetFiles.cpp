#include "ui/editor/TambrixAudioProcessorEditor.h"

#include "presets/PresetNaming.h"
#include "ui/dialogs/QorxDialog.h"

// Saving the current state as a user preset, overwriting one after asking, and deleting the shown
// user preset. Every answer comes back from a dialog inside the editor; each callback checks that
// the editor still exists.

namespace
{
    const juce::String invalidNameTitle ("Invalid Name");
    const juce::String invalidNameMessage ("This preset name can't be used. Please choose another name.");
    const juce::String saveFailedMessage ("We couldn't save your preset. Please try again.");
    const juce::String deleteTitle ("Delete Preset");

    juce::String quoted (const juce::String& text)
    {
        return "\"" + text + "\"";
    }

    /** The user preset file that already answers to a name: the exact one, else one whose name
        differs only in letter case (on a case-sensitive disk both could exist, and a copy of the
        folder onto another computer would then lose one of them). */
    juce::File findExistingUserPreset (PresetManager& store, const juce::String& name)
    {
        const auto exact = presetFileForPath (store, "User/" + name);

        if (exact.existsAsFile())
            return exact;

        if (store.userFolder.isDirectory())
            for (const auto& entry : juce::RangedDirectoryIterator (store.userFolder, false, "*.qorx", juce::File::findFiles))
                if (entry.getFile().getFileNameWithoutExtension().equalsIgnoreCase (name))
                    return entry.getFile();

        return {};
    }
}

//==============================================================================
void TambrixAudioProcessorEditor::showPresetMessage (const juce::String& title, const juce::String& message)
{
    QorxDialog::showConfirm (this, title, message, "OK", {}, [] (int) {});
}

void TambrixAudioProcessorEditor::showSavePresetDialog()
{
    if (! presetListLoaded)
        loadPresetList();

    const auto current = slotPresetPaths[(size_t) activeSlot].trim();
    juce::String defaultName ("My Preset");

    if (current.isNotEmpty() && ! current.equalsIgnoreCase (PresetManager::defaultPresetPath))
    {
        juce::String folder, name;

        if (! splitPresetPath (current, folder, name))
            name = current;

        if (name.trim().isNotEmpty())
            defaultName = name.trim();
    }

    QorxDialog::showPresetName (this, "Save Preset", "Enter a name for the new preset", defaultName,
                                [safeThis = SafePointer<TambrixAudioProcessorEditor> (this)] (int code, const juce::String& text)
                                {
                                    if (safeThis != nullptr)
                                        safeThis->confirmOverwritePreset (code, text);
                                });
}

void TambrixAudioProcessorEditor::confirmOverwritePreset (int code, const juce::String& text)
{
    if (code != 1)
    {
        repaint();
        return;
    }

    juce::String ignoredReason;
    auto cleaned = sanitisePresetName (text, ignoredReason).trim();

    if (cleaned.isEmpty() || presetManager == nullptr)
    {
        showPresetMessage (invalidNameTitle, invalidNameMessage);
        repaint();
        return;
    }

    // Looked up the way the store resolves the name, so the question is about the file that
    // would really be replaced.
    const auto existing = findExistingUserPreset (*presetManager, cleaned);

    if (existing == juce::File() || existing.isDirectory())
    {
        savePresetWithName (cleaned);
        repaint();
        return;
    }

    // Overwriting keeps the existing file's own spelling of the name.
    cleaned = existing.getFileNameWithoutExtension();

    QorxDialog::showConfirm (this, "Overwrite Preset", quoted (cleaned) + " already exists. Overwrite it?", "OVERWRITE", "CANCEL",
                             [safeThis = SafePointer<TambrixAudioProcessorEditor> (this), cleaned] (int answer)
                             {
                                 if (safeThis == nullptr)
                                     return;

                                 if (answer == 1)
                                     safeThis->savePresetWithName (cleaned);

                                 safeThis->repaint();
                             });
}

void TambrixAudioProcessorEditor::savePresetWithName (const juce::String& name)
{
    if (presetManager == nullptr)
        return;

    juce::String savedPath;
    const auto result = saveUserPreset (*presetManager, name, savedPath);

    if (result.code == 0)
    {
        loadPresetList();
        loadPreset (savedPath);
        return;
    }

    if (result.code == 1)
        showPresetMessage (invalidNameTitle, invalidNameMessage);
    else if (result.code >= 2 && result.code <= 6)
        showPresetMessage ("Preset not saved", saveFailedMessage);
    else if (result.code == 7)
        showPresetMessage ("Save Failed", saveFailedMessage);
    else
        showPresetMessage ("Save Failed", {});
}

//==============================================================================
void TambrixAudioProcessorEditor::showDeletePresetDialog()
{
    if (! presetListLoaded)
        loadPresetList();

    const auto path = slotPresetPaths[(size_t) activeSlot];

    if (path.isEmpty())
    {
        showPresetMessage (deleteTitle, "No preset selected. Select a preset to delete.");
        return;
    }

    if (isFactoryPresetPath (path))
    {
        showPresetMessage (deleteTitle, "Factory presets cannot be deleted.");
        return;
    }

    juce::String folder, name;

    if (! splitPresetPath (path, folder, name))
        name = path;

    QorxDialog::showConfirm (this, deleteTitle, "Are you sure you want to permanently delete\n" + quoted (name) + "?", "Delete", "Cancel",
                             [safeThis = SafePointer<TambrixAudioProcessorEditor> (this)] (int code)
                             {
                                 if (safeThis != nullptr)
                                     safeThis->deletePresetConfirmed (code);
                             });
}

void TambrixAudioProcessorEditor::deletePresetConfirmed (int code)
{
    if (code != 1)
    {
        repaint();
        return;
    }

    // The preset shown now, which may have changed while the question was open.
    const auto path = slotPresetPaths[(size_t) activeSlot];

    const auto deleted = [&]
    {
        if (presetManager == nullptr || path.isEmpty() || isFactoryPresetPath (path))
            return false;

        const auto file = presetFileForPath (*presetManager, path);

        if (file == juce::File() || ! file.exists() || file.isDirectory())
            return true; // nothing left to delete

        if (file.isAChildOf (presetManager->factoryFolder) || ! file.isAChildOf (presetManager->userFolder))
            return false;

        return file.deleteFile();
    }();

    if (! deleted)
    {
        showPresetMessage (deleteTitle, "We couldn't delete this preset. Please try again.");
        return;
    }

    loadPresetList();
    loadPreset (PresetManager::defaultPresetPath);
    repaint();
}
