/*
 * Keeps the keyboard-shortcuts preference in a two-byte file for each product, and passes a change
 * on to the other open editors. The file helpers use bit 0 of the shared state as on/off and set
 * bit 1 whenever a value comes from the file or from the user. Subscriptions add editors to one
 * process-wide registry that is built on first use. broadcastUiShortcuts sets the state of every
 * other entry with the same product and wrapper type, then runs that entry's callback.
 */
#include "ui/editor/UiShortcutsPreference.h"

#include "untrusted/BoundedFileReader.h"
#include "untrusted/UserDataFolder.h"

namespace
{
    // Set when the registry is first used, so unsubscribe never builds the static list just to
    // remove from it.
    std::atomic<bool> registryUsed { false };

    juce::ListenerList<qorxUiShortcuts::Subscription>& uiShortcutsRegistry()
    {
        static juce::ListenerList<qorxUiShortcuts::Subscription> registry;
        registryUsed = true;
        return registry;
    }
}

juce::File uiShortcutsPrefsOptions (const juce::String& productName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Rescale-" + productName + "-Shortcuts";
    options.filenameSuffix = "pref";
    options.folderName = "Lumvex";
    options.osxLibrarySubFolder = "Application Support";
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    const auto defaultFile = options.getDefaultFile();

   #if JUCE_LINUX || JUCE_BSD
    // The framework's Linux default is a folder straight in the home folder; settings belong
    // under the user's configuration folder, beside the interface size.
    return UserDataFolder::locate()
               .getChildFile (options.folderName)
               .getChildFile (defaultFile.getFileName());
   #else
    return defaultFile;
   #endif
}

bool readUiShortcutsPref (std::atomic<int>& state, const juce::String& productName)
{
    const auto file = uiShortcutsPrefsOptions (productName);

    // Only a two-byte regular file can be valid; a pipe or a device at this path is never opened
    // (a pipe would wait for a writer and freeze the window).
    juce::MemoryBlock bytes;

    // A file that is not exactly two bytes, such as a lone "1", is rejected and leaves state
    // unchanged.
    if (BoundedFileReader::readAll (file, 2, bytes) != BoundedFileReader::Outcome::opened || bytes.getSize() != 2)
        return false;

    const auto first = bytes[0];

    if (bytes[1] != '\n' || (first != '0' && first != '1'))
        return false;

    // Bit 1 marks the value as chosen by the user: "1\n" gives 3 and "0\n" gives 2.
    state = (first == '1' ? 1 : 0) | 2;
    return true;
}

bool writeUiShortcutsPref (std::atomic<int>& state, const juce::File& file, bool enabled)
{
    // The state changes before the file is touched, so the new setting applies for this session
    // even if the write fails.
    state = (enabled ? 1 : 0) | 2;

    if (! file.getParentDirectory().createDirectory())
        return false;

    // Writing beside the target and then replacing it means a reader never sees a half-written
    // file.
    juce::TemporaryFile temporary (file);

    {
        // The stream closes at the end of this block, before the temporary file replaces the
        // target.
        juce::FileOutputStream out (temporary.getFile(), 16384);

        if (! out.openedOk())
            return false;

        out.write (enabled ? "1\n" : "0\n", 2);
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}

namespace qorxUiShortcuts
{
    // Leaving the registry on destruction keeps it from holding a pointer to a destroyed
    // subscription.
    Subscription::~Subscription()
    {
        unsubscribe();
    }

    void Subscription::subscribe (std::atomic<int>* state, const juce::String& product, int wrapper,
                                  std::function<void()> changed)
    {
        // Under the standalone wrapper nothing is stored, so shortcutsState stays null and
        // unsubscribe does nothing.
        if (wrapper == juce::AudioProcessor::wrapperType_Standalone)
            return;

        productName = product;
        wrapperType = wrapper;
        onChanged = std::move (changed);
        shortcutsState = state;
        uiShortcutsRegistry().add (this);
    }

    void Subscription::unsubscribe()
    {
        if (shortcutsState == nullptr)
            return;

        if (registryUsed)
            uiShortcutsRegistry().remove (this);

        shortcutsState = nullptr;
        onChanged = nullptr;
    }
}

void broadcastUiShortcuts (std::atomic<int>* senderState, const juce::String& productName, int wrapperType, bool enabled)
{
    uiShortcutsRegistry().call ([&] (qorxUiShortcuts::Subscription& s)
    {
        // The sender is recognised by its state pointer and skipped.
        if (s.shortcutsState == senderState || s.productName != productName || s.wrapperType != wrapperType)
            return;

        // 3 and 2 mean on and off with bit 1 set, the same values readUiShortcutsPref stores.
        if (s.shortcutsState != nullptr)
            *s.shortcutsState = enabled ? 3 : 2;

        if (s.onChanged)
            s.onChanged();
    });
}
