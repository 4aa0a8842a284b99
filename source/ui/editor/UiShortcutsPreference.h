#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

/*  The keyboard-shortcuts preference: a two-byte file ("1\n" on, "0\n" off) per user and product,
    and the process-wide registry through which an editor hands a change to every other open
    editor of the same product and plug-in format. Message thread only, except the file helpers. */

/** The preference file of a product (under the user's application-data folder, "Lumvex"). */
juce::File uiShortcutsPrefsOptions (const juce::String& productName);

/** Reads the file into state (bit 0 on/off, bit 1 set: it came from the user); false, state
    untouched, when the file is missing or holds anything but "0\n" or "1\n". */
bool readUiShortcutsPref (std::atomic<int>& state, const juce::String& productName);

/** Sets state first, then writes the file through a temporary file; false when the write failed. */
bool writeUiShortcutsPref (std::atomic<int>& state, const juce::File& file, bool enabled);

namespace qorxUiShortcuts
{
    /** One open editor's entry in the process-wide registry. */
    class Subscription
    {
    public:
        Subscription() = default;
        ~Subscription();

        /** Lists this subscription (never under the standalone wrapper). */
        void subscribe (std::atomic<int>* state, const juce::String& productName, int wrapperType,
                        std::function<void()> onChanged);
        void unsubscribe();

        std::atomic<int>* shortcutsState = nullptr;
        juce::String productName;
        int wrapperType = 0;
        std::function<void()> onChanged;

        JUCE_DECLARE_NON_COPYABLE (Subscription)
    };
}

/** Gives every other subscribed editor of the same product and format the new value and tells it. */
void broadcastUiShortcuts (std::atomic<int>* senderState, const juce::String& productName, int wrapperType, bool enabled);
