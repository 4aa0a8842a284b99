#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "presets/FactoryPresets.h"

#include <atomic>
#include <functional>

/** The outcome of a preset save: code 0 means saved and the message is empty; any other code
    carries its fixed message for the editor to show or replace.
*/
struct PresetSaveResult
{
    int code = 0;
    juce::String message;

    bool wasSaved() const noexcept { return code == 0; }
};

//==============================================================================
/** The processor's preset store: the presets folder with its "Factory" and "User" sub-folders,
    and loading and saving single preset files (".qorx").

    The state-change flags are the processor's own: raising them around a load makes the audio
    path pass through and the modified tracking ignore the flood of parameter changes. They are
    atomics because the audio thread and host threads read them while the message thread loads.
*/
class PresetManager
{
public:
    /** The factory Default preset: what a slot names when it names nothing else. */
    static constexpr const char* defaultPresetPath = "Factory/Default";

    /** The path itself, or defaultPresetPath when it is empty. */
    static juce::String pathOrDefault (const juce::String& path) { return path.isEmpty() ? juce::String (defaultPresetPath) : path; }

    PresetManager (juce::AudioProcessorValueTreeState& tree,
                   const juce::String& makerName,
                   const juce::String& productName,
                   std::atomic<bool>* stateChangeFlag,
                   std::atomic<bool>* presetLoadFlag,
                   std::function<void (const juce::String&)> onPresetLoaded);

    //==============================================================================
    /** Loads a preset file into the parameter tree, all or nothing. The file's own bypass value is
        never applied. On success reports the preset path (e.g. "Factory/Default") through
        onPresetLoaded and returns true; on any refusal the tree and the flags are untouched.
    */
    bool loadPresetFile (const juce::File& file);

    /** Writes the live parameter state to the file through a temporary file beside it, so the
        target is either the old file or the complete new one.
    */
    PresetSaveResult savePresetFile (const juce::File& file);

    /** Creates the target's folder when missing and checks write access. */
    PresetSaveResult ensureWritableTarget (const juce::File& file);

    /** The preset path of a file: relative to the presets folder, "/" separators, no extension. */
    juce::String presetPathForFile (const juce::File& file) const;

    //==============================================================================
    // Folders and factory presets

    /** Loads "Factory/Default" when its file exists. Returns whether the file existed, whatever
        the load itself gave.
    */
    bool loadDefaultPreset();

    /** Saves the live state as the factory Default, for when none could be installed. */
    void saveCurrentAsDefault();

    /** Writes the generated text of a factory preset into the Factory folder; an existing file is
        kept unless overwrite is set. Returns whether the file is there with content.
    */
    bool writeGeneratedFactoryPreset (const juce::String& fileName, const juce::String& text, bool overwrite);

    /** Brings the compiled-in factory presets below root up to date: installs missing or changed
        files, and, only after every one of them is in place, deletes the factory presets an
        earlier marker file lists that are no longer shipped and rewrites the marker. Never
        touches "User". Sets shippedPresetSyncFailed from the outcome.
    */
    static ShippedPresetSyncReport syncShippedPresets (const juce::File& root, const juce::Array<ShippedPresetEntry>& entries);

    /** The preset paths of every ".qorx" file below the presets folder, in natural order ignoring
        case ("User/Preset 2" before "User/Preset 10"). Walks the folders on every call.
    */
    juce::StringArray listPresetPaths() const;

    //==============================================================================
    juce::AudioProcessorValueTreeState* tree = nullptr;
    std::atomic<bool>* stateChangeFlag = nullptr;
    std::atomic<bool>* presetLoadFlag = nullptr;
    std::function<void (const juce::String&)> onPresetLoaded;
    juce::File presetsRoot;
    juce::File factoryFolder;
    juce::File userFolder;

private:
    void createFoldersAndInstallFactoryPresets();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};

//==============================================================================
/** The file of a preset path: "User/Kick", "User\\Kick" and "User/Kick.qorx" all name Kick.qorx in
    the User folder; a bare name is looked up in User first, then in Factory, and falls back to
    User. Returns an empty File for a path that would leave the presets folder (".." parts,
    absolute paths, "~") or when there is no presets folder.
*/
juce::File presetFileForPath (PresetManager& store, const juce::String& path);

/** Saves the live state as "User/" + name, replacing an existing file of that name. The name is
    expected to be cleaned by sanitisePresetName already; anything that would land outside the
    User folder is refused with code 1. On success savedPath is the new preset's path; otherwise
    it is empty.
*/
PresetSaveResult saveUserPreset (PresetManager& store, const juce::String& name, juce::String& savedPath);
