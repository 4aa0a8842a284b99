/*
 * Turns single unmodified key presses into editor commands and carries them out. An editor-owned
 * key listener lets through presses meant for a text field or the host, and maps a letter (or
 * Shift with an arrow) to a command id. It hands that id to handleCommandMessage, the one place
 * that acts on these ids. Bit 0 of the processor's shared shortcuts state switches the listener on
 * or off and also sets how the SHORTCUTS button looks.
 */
#include "ui/editor/TambrixAudioProcessorEditor.h"

// Single-key shortcuts and the SHORTCUTS button. Keys become command ids handled by
// handleCommandMessage, so the A/B, bypass, copy and preset actions have one entry point.

namespace
{
    // The ids only need to differ from each other and from 0, because keyPressed uses 0 to mean
    // that no shortcut matched.
    enum CommandIds
    {
        toggleSettingsCommand = 0xB3C1,
        switchSlotCommand = 0xB3C2,
        toggleBypassCommand = 0xB3C3,
        copySlotCommand = 0xB3C4,
        presetMenuCommand = 0xB3CA,
        nextPresetCommand = 0xB3CB,
        previousPresetCommand = 0xB3CC
    };

    class InfoKeyListener : public juce::KeyListener
    {
    public:
        explicit InfoKeyListener (TambrixAudioProcessorEditor& owner) : editor (&owner) {}

        // Returns true only when the press became a command, so an unused key still reaches the
        // rest of the editor and the host.
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            if (editor == nullptr)
                return false;

            // Typing a preset name never triggers a shortcut.
            if (TambrixAudioProcessorEditor::isTextEditorFocused())
                return false;

            // While bit 0 of the shared state is clear, every key passes through.
            if ((editor->audioProcessor->uiShortcutsState.load() & 1) == 0)
                return false;

            // Ctrl, Alt and Command chords belong to the host (copy, save, its own commands).
            const auto mods = key.getModifiers();

            if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
                return false;

            int command = 0;

            // Upper-casing makes 'a' and 'A' the same shortcut, and Shift does not block a letter,
            // so Shift+A also switches slots.
            switch (juce::CharacterFunctions::toUpperCase (key.getTextCharacter()))
            {
                case 'I': command = toggleSettingsCommand; break;
                case 'A': command = switchSlotCommand; break;
                case 'B': command = toggleBypassCommand; break;
                case 'C': command = copySlotCommand; break;
                case 'P': command = presetMenuCommand; break;
                default: break;
            }

            // Arrows are checked only when no letter matched, and only with Shift held.
            if (command == 0 && mods.isShiftDown())
            {
                if (key.getKeyCode() == juce::KeyPress::rightKey)
                    command = nextPresetCommand;
                else if (key.getKeyCode() == juce::KeyPress::leftKey)
                    command = previousPresetCommand;
            }

            if (command == 0)
                return false;

            editor->handleCommandMessage (command);
            return true;
        }

    private:
        juce::Component::SafePointer<TambrixAudioProcessorEditor> editor;
    };
}

void TambrixAudioProcessorEditor::createKeyListener()
{
    // The editor owns the listener through keyListener, so the registered pointer stays valid as
    // long as the editor exists.
    keyListener = std::make_unique<InfoKeyListener> (*this);
    addKeyListener (keyListener.get());
}

void TambrixAudioProcessorEditor::handleCommandMessage (int commandId)
{
    switch (commandId)
    {
        case toggleSettingsCommand:
            // The button is flipped without a notification, so its click handler does not also
            // run; the panel then follows the new state.
            settingsButton.setToggleState (! settingsButton.getToggleState(), juce::dontSendNotification);
            toggleSettingsPanel (settingsButton.getToggleState());
            break;

        case switchSlotCommand:
            // Selects the slot that is not playing: while A is active, isStateA is true and slot 1
            // is chosen.
            selectSlot (audioProcessor->isStateA.load() ? 1 : 0);
            break;

        case toggleBypassCommand:
            if (auto* bypass = audioProcessor->parameters.getParameter (ParameterIds::bypassOn))
            {
                // The gesture brackets the change so the host sees a single edit. A normalized
                // value below 0.5 counts as off and becomes 1.
                bypass->beginChangeGesture();
                bypass->setValueNotifyingHost (bypass->getValue() < 0.5f ? 1.0f : 0.0f);
                bypass->endChangeGesture();
            }
            break;

        case copySlotCommand:
        {
            const int from = audioProcessor->isStateA.load() ? 0 : 1;
            bool copied = false;

            try
            {
                // An exception thrown by the copy is caught and treated the same as a refused
                // copy.
                copied = audioProcessor->copySlot (from, 1 - from);
            }
            catch (...)
            {
                copied = false;
            }

            if (copied)
            {
                refreshAfterSlotChange (1 - activeSlot);
                flashSlotButton (1 - activeSlot);
            }
            else
            {
                // Given -1, flashSlotButton flashes the button of the slot that is not playing,
                // which signals the failed copy.
                flashSlotButton (-1);
            }
            break;
        }

        case presetMenuCommand:
            if (! beingDestroyed)
                togglePresetMenu();
            break;

        case nextPresetCommand:
            // Going through buttonClicked gives the shortcut the same path as a click on the arrow
            // button.
            buttonClicked (&nextPresetButton);
            break;

        case previousPresetCommand:
            buttonClicked (&previousPresetButton);
            break;

        default:
            break;
    }
}

void TambrixAudioProcessorEditor::updateShortcutsButton()
{
    const bool on = (audioProcessor->uiShortcutsState.load() & 1) != 0;
    shortcutsButton.setToggleState (on, juce::dontSendNotification);
    shortcutsButton.setCustomColours (juce::Colour (on ? 0xffd368ac : 0xff2d2d2d), juce::Colours::white);
    shortcutsButton.repaint();
}
