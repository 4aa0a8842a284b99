#include "presets/PresetManager.h"

#include "presets/PresetDocument.h"

namespace
{
    constexpr auto presetExtension = ".qorx";

    /** Clears the two state-change flags in the order the audio path expects, also when the
        apply in between throws.
    */
    struct StateChangeFlagsGuard
    {
        StateChangeFlagsGuard (std::atomic<bool>* stateChange, std::atomic<bool>* presetLoad)
            : stateChangeFlag (stateChange), presetLoadFlag (presetLoad)
        {
            if (presetLoadFlag != nullptr)
                presetLoadFlag->store (true);

            if (stateChangeFlag != nullptr)
                stateChangeFlag->store (true);
        }

        ~StateChangeFlagsGuard()
        {
            if (stateChangeFlag != nullptr)
                stateChangeFlag->store (false);

            if (presetLoadFlag != nullptr)
                presetLoadFlag->store (false);
        }

        std::atomic<bool>* stateChangeFlag;
        std::atomic<bool>* presetLoadFlag;

        JUCE_DECLARE_NON_COPYABLE (StateChangeFlagsGuard)
    };
}

//==============================================================================
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& treeToUse,
                              const juce::String& makerName,
                              const juce::String& productName,
                              std::atomic<bool>* stateChangeFlagToUse,
                              std::atomic<bool>* presetLoadFlagToUse,
                              std::function<void (const juce::String&)> onPresetLoadedCallback)
    : tree (&treeToUse),
      stateChangeFlag (stateChangeFlagToUse),
      presetLoadFlag (presetLoadFlagToUse),
      onPresetLoaded (std::move (onPresetLoadedCallback))
{
    const auto applicationData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    if (applicationData != juce::File())
    {
        presetsRoot = applicationData.getChildFile (makerName).getChildFile (productName).getChildFile ("Presets");
        factoryFolder = presetsRoot.getChildFile ("Factory");
        userFolder = presetsRoot.getChildFile ("User");
    }
}

//==============================================================================
juce::String PresetManager::presetPathForFile (const juce::File& file) const
{
    auto path = file.getRelativePathFrom (presetsRoot).replace ("\\", "/");
    const auto extensionStart = path.lastIndexOf (presetExtension);

    if (extensionStart >= 0)
        path = path.substring (0, extensionStart);

    return path;
}

bool PresetManager::loadPresetFile (const juce::File& file)
{
    if (tree == nullptr || ! file.existsAsFile())
        return false;

    // Preset files are a few hundred bytes; anything near this size is not one of ours.
    if (file.getSize() <= 0 || file.getSize() > (juce::int64) maximumDocumentBytes)
        return false;

    // Parsed from text rather than from the file, so that a DTD can never pull in other files.
    const auto xml = parseUntrustedXml (file.loadFileAsString());

    if (xml == nullptr || ! validatePresetXml (*xml, *tree))
        return false;

    auto state = juce::ValueTree::fromXml (*xml);

    if (! state.isValid() || state.getType() != tree->state.getType())
        return false;

    if (! sanitisePresetState (state, *tree, {}))
        return false;

    state.removeProperty ("isStateA", nullptr);
    state.removeProperty ("presetName", nullptr);

    {
        StateChangeFlagsGuard flags (stateChangeFlag, presetLoadFlag);

        if (auto* bypass = tree->getParameter ("bypassOn"))
        {
            const auto currentBypass = bypass->getNormalisableRange().convertFrom0to1 (bypass->getValue());
            setParamValue (state, "bypassOn", (double) currentBypass);
        }

        tree->replaceState (state);
    }

    if (onPresetLoaded)
        onPresetLoaded (presetPathForFile (file));

    return true;
}

//==============================================================================
PresetSaveResult PresetManager::ensureWritableTarget (const juce::File& file)
{
    const auto parent = file.getParentDirectory();

    if (file == juce::File() || (! parent.isDirectory() && ! parent.createDirectory().wasOk()))
        return { 2, "Failed to create preset parent directory." };

    if (! (file.existsAsFile() ? file : parent).hasWriteAccess())
        return { 3, "Write access denied for preset target." };

    return {};
}

PresetSaveResult PresetManager::savePresetFile (const juce::File& file)
{
    const auto writable = ensureWritableTarget (file);

    if (! writable.wasSaved())
        return writable;

    if (tree == nullptr)
        return { 7, "Could not serialise preset state." };

    auto state = tree->copyState();
    state.removeProperty ("isStateA", nullptr);
    state.removeProperty ("presetName", nullptr);

    const auto xml = state.createXml();

    if (xml == nullptr)
        return { 7, "Could not serialise preset state." };

    juce::TemporaryFile temporary (file, 0);

    {
        juce::FileOutputStream stream (temporary.getFile(), 32768);

        if (! stream.openedOk())
            return { 4, "Failed to open temporary preset file." };

        xml->writeTo (stream, {});
        stream.flush();

        if (! stream.getStatus().wasOk())
            return { 5, "Failed while writing temporary preset file." };
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return { 6, "Failed to replace preset target with temporary file." };

    return {};
}
