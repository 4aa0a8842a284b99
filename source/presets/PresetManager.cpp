#include "presets/PresetManager.h"

#include "untrusted/BoundedFileReader.h"
#include "untrusted/UserDataFolder.h"
#include "presets/PresetDocument.h"
#include "presets/EmbeddedResources.h"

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
    const auto applicationData = UserDataFolder::locate();

    if (applicationData != juce::File())
    {
        presetsRoot = applicationData.getChildFile (makerName).getChildFile (productName).getChildFile ("Presets");
        factoryFolder = presetsRoot.getChildFile ("Factory");
        userFolder = presetsRoot.getChildFile ("User");
    }

    createFoldersAndInstallFactoryPresets();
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
    if (tree == nullptr)
        return false;

    // Preset files are a few hundred bytes; anything near the cap is not one of ours, and a pipe
    // or a device named like a preset is never opened. Parsed from memory rather than from the
    // file, so that a DTD can never pull in other files.
    juce::MemoryBlock bytes;

    if (BoundedFileReader::readAll (file, (juce::int64) maximumDocumentBytes, bytes) != BoundedFileReader::Outcome::opened)
        return false;

    const auto xml = parseUntrustedXmlUtf8 (bytes.getData(), bytes.getSize());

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

//==============================================================================
// Folders, factory presets, listing and preset paths

namespace
{
    // The generated factory texts are written by the first store of the process only.
    std::atomic<bool> generatedFactoryPresetsWritten { false };

    constexpr auto defaultPresetFileName = "Default.qorx";
}

void PresetManager::createFoldersAndInstallFactoryPresets()
{
    // Without an application-data folder there is nowhere to work; the sync reports that.
    if (presetsRoot != juce::File())
    {
        presetsRoot.createDirectory();
        factoryFolder.createDirectory();
        userFolder.createDirectory();

        bool expected = false;

        if (generatedFactoryPresetsWritten.compare_exchange_strong (expected, true))
            for (auto& fileName : getFactoryPresetFileNames())
                writeGeneratedFactoryPreset (fileName, generateFactoryPresetXml (fileName),
                                             fileName.equalsIgnoreCase (defaultPresetFileName));
    }

    syncShippedPresets (presetsRoot, getShippedPresetList());

    if (factoryFolder != juce::File() && ! factoryFolder.getChildFile (defaultPresetFileName).existsAsFile())
        saveCurrentAsDefault();
}

bool PresetManager::loadDefaultPreset()
{
    if (factoryFolder == juce::File())
        return false;

    const auto file = factoryFolder.getChildFile (defaultPresetFileName);

    if (! file.existsAsFile())
        return false;

    loadPresetFile (file);
    return true;
}

void PresetManager::saveCurrentAsDefault()
{
    if (factoryFolder != juce::File())
        savePresetFile (factoryFolder.getChildFile (defaultPresetFileName));
}

bool PresetManager::writeGeneratedFactoryPreset (const juce::String& fileName, const juce::String& text, bool overwrite)
{
    if (factoryFolder == juce::File())
        return false;

    const auto file = factoryFolder.getChildFile (fileName);

    if (! file.isAChildOf (factoryFolder))
        return false;

    if (! overwrite && file.existsAsFile())
        return true;

    // Through the shared writer, which (unlike File::replaceWithData) notices a failed write.
    return text.isNotEmpty() && writeFileAtomically (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

ShippedPresetSyncReport PresetManager::syncShippedPresets (const juce::File& root, const juce::Array<ShippedPresetEntry>& entries)
{
    ShippedPresetSyncReport report;

    const auto publishOutcome = [&report]
    {
        shippedPresetSyncFailed = report.missingResources != 0 || report.writeFailures != 0
                               || report.deleteFailures != 0 || ! report.markerWritten;
    };

    try
    {
        const auto rootUsable = root != juce::File()
                             && (root.isDirectory() || root.createDirectory().wasOk())
                             && root.isDirectory()
                             && root.hasWriteAccess();

        if (! rootUsable)
        {
            report.writeFailures = 1;
            publishOutcome();
            return report;
        }

        const auto marker = root.getChildFile (shippedPresetMarkerFileName);
        const auto userFolder = root.getChildFile ("User");

        // A marker that is not a small regular file (oversized, a pipe, a link to a device, a
        // folder) is not ours: it lists nothing to delete, and a complete sync writes the real list
        // over it as over a missing one (a folder stays, so that write fails).
        juce::StringArray previous;
        juce::MemoryBlock markerBytes;

        if (BoundedFileReader::readAll (marker, (juce::int64) maximumDocumentBytes, markerBytes) == BoundedFileReader::Outcome::opened)
            previous.addLines (juce::String::createStringFromData (markerBytes.getData(), (int) markerBytes.getSize()));

        juce::StringArray shipped;
        juce::Array<juce::File> shippedFiles;

        for (const auto& entry : entries)
        {
            const auto relativePath = normalisePresetRelativePath (entry.relativePath);

            if (! isShippablePresetPath (relativePath))
            {
                ++report.writeFailures;
                continue;
            }

            shipped.addIfNotAlreadyThere (relativePath);

            int size = 0;
            auto* data = lookupEmbeddedResource (entry.resourceName.toRawUTF8(), size);

            if (data == nullptr || size < 1)
            {
                for (int i = 0; i < embeddedResourceCount; ++i)
                {
                    if (entry.resourceName.equalsIgnoreCase (embeddedResourceFileNames[i]))
                    {
                        data = lookupEmbeddedResource (embeddedResourceNames[i], size);
                        break;
                    }
                }
            }

            if (data == nullptr || size < 1)
            {
                ++report.missingResources;
                continue;
            }

            const auto target = root.getChildFile (relativePath);

            if (! target.isAChildOf (root) || target.isAChildOf (userFolder))
            {
                ++report.writeFailures;
                continue;
            }

            shippedFiles.add (target);

            if (fileMatchesData (target, data, (size_t) size))
                continue;

            if (! writeFileAtomically (target, data, (size_t) size))
                ++report.writeFailures;
        }

        if (report.missingResources == 0 && report.writeFailures == 0)
        {
            for (const auto& line : previous)
            {
                const auto name = normalisePresetRelativePath (line);

                if (! isShippablePresetPath (name) || shipped.contains (name))
                    continue;

                const auto stale = root.getChildFile (name);

                // Compared as files too: on file systems that ignore case, a line that differs
                // from a shipped path only in case names a file that was just installed.
                if (! stale.isAChildOf (root) || stale.isAChildOf (userFolder)
                    || shippedFiles.contains (stale) || ! stale.existsAsFile())
                    continue;

                if (! stale.deleteFile())
                    ++report.deleteFailures;
            }

            if (report.deleteFailures == 0)
            {
                shipped.sortNatural();
                auto text = shipped.joinIntoString ("\n");

                if (shipped.size() > 0)
                    text << "\n";

                // An unchanged marker is left alone, so that a host scanning the plug-in does not
                // rewrite it for every instance it creates.
                const auto bytes = text.toRawUTF8();
                const auto numBytes = text.getNumBytesAsUTF8();

                report.markerWritten = fileMatchesData (marker, bytes, numBytes)
                                    || writeFileAtomically (marker, bytes, numBytes);

                if (! report.markerWritten)
                    ++report.writeFailures;
            }
        }
    }
    catch (...)
    {
    }

    publishOutcome();
    return report;
}

juce::StringArray PresetManager::listPresetPaths() const
{
    juce::StringArray paths;

    if (presetsRoot == juce::File() || ! presetsRoot.isDirectory())
        return paths;

    // Linked folders are followed (users keep presets elsewhere), but a link back up the tree
    // must not turn the walk into an endless one.
    for (const auto& file : presetsRoot.findChildFiles (juce::File::findFiles, true, "*.qorx",
                                                        juce::File::FollowSymlinks::noCycles))
        paths.add (presetPathForFile (file));

    paths.sortNatural();
    return paths;
}

//==============================================================================
juce::File presetFileForPath (PresetManager& store, const juce::String& path)
{
    const auto& root = store.presetsRoot;

    if (root == juce::File())
        return {};

    auto s = path.trim().replace ("\\", "/");

    if (s.endsWithIgnoreCase (presetExtension))
    {
        const auto extensionStart = s.lastIndexOf (presetExtension);

        if (extensionStart >= 0)
            s = s.substring (0, extensionStart);

        s = s.trim();
    }

    // The result must stay inside its folder: getChildFile follows ".." parts and takes paths that
    // start with "/" or "~" as absolute, and preset paths come from menus, files and hosts.
    const auto childOf = [] (const juce::File& folder, const juce::String& relativePath) -> juce::File
    {
        // A leading "./" keeps a name such as "~Chill" relative.
        const auto file = folder.getChildFile ("./" + relativePath);
        return file.isAChildOf (folder) ? file : juce::File();
    };

    if (! s.containsChar ('/'))
    {
        const auto user = childOf (store.userFolder, s + presetExtension);

        if (user.existsAsFile())
            return user;

        const auto factory = childOf (store.factoryFolder, s + presetExtension);

        if (factory.existsAsFile())
            return factory;

        return user;
    }

    // Paths with a folder part may start with "/" or "~" on purpose to escape; those are refused.
    if (juce::File::isAbsolutePath (s))
        return {};

    return childOf (root, s + presetExtension);
}

PresetSaveResult saveUserPreset (PresetManager& store, const juce::String& name, juce::String& savedPath)
{
    savedPath.clear();
    const auto trimmed = name.trim();

    if (trimmed.isEmpty())
        return { 1, "Preset name cannot be empty." };

    if (trimmed.startsWithIgnoreCase ("Factory/"))
        return { 1, "Cannot save into Factory." };

    const auto path = "User/" + trimmed;
    const auto file = presetFileForPath (store, path);

    if (file == juce::File() || store.userFolder == juce::File() || ! file.isAChildOf (store.userFolder))
        return { 1, "Invalid user preset path." };

    const auto result = store.savePresetFile (file);

    if (! result.wasSaved())
        return result;

    if (file.existsAsFile() && file.getSize() > 0)
    {
        savedPath = path;
        return {};
    }

    return { 6, "We couldn't save your preset. Please try again." };
}
