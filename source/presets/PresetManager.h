#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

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
    juce::AudioProcessorValueTreeState* tree = nullptr;
    std::atomic<bool>* stateChangeFlag = nullptr;
    std::atomic<bool>* presetLoadFlag = nullptr;
    std::function<void (const juce::String&)> onPresetLoaded;
    juce::File presetsRoot;
    juce::File factoryFolder;
    juce::File userFolder;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
