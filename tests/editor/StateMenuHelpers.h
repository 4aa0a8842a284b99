#pragma once

#include "EditorFixture.h"
#include "ui/editor/QorxStateMenu.h"
#include "ui/editor/StateClipboard.h"

/*  Working the A/B state menu as a user does: a right-button press on A or B opens it, a click on
    a row uses it. */
namespace editorTest
{
    inline juce::CallOutBox* openStateMenuBox (TambrixAudioProcessorEditor& editor)
    {
        return dynamic_cast<juce::CallOutBox*> (editor.stateMenuBox.getComponent());
    }

    /** The open menu's rows, or nothing when no menu is open. */
    inline QorxStateMenu* openStateMenu (TambrixAudioProcessorEditor& editor)
    {
        if (auto* box = openStateMenuBox (editor))
            for (auto* child : box->getChildren())
                if (auto* menu = dynamic_cast<QorxStateMenu*> (child))
                    return menu;

        return nullptr;
    }

    /** Right-button press on a slot button, then the menu's fade-in. */
    inline QorxStateMenu* rightClickSlot (UserDriver& driver, TambrixAudioProcessorEditor& editor, int slot)
    {
        driver.rightClick (driver.centreOf (slot == 0 ? editor.slotAButton : editor.slotBButton));
        UserDriver::pump (400); // the 250 ms fade, with room for a busy machine
        return openStateMenu (editor);
    }

    /** Clicks a row of the open menu and lets its flash and the menu's fade run. */
    inline void clickRow (UserDriver& driver, BarButton& row, int settleMs = 400)
    {
        driver.click (driver.centreOf (row));
        UserDriver::pump (settleMs);
    }

    /** Empties the process-wide clipboard, as in a fresh process. */
    inline void clearStateClipboard()
    {
        auto& clipboard = StateClipboard::get();
        const juce::ScopedLock lock (clipboard.lock);
        clipboard.state.reset();
        clipboard.presetPath = {};
        clipboard.modified = false;
        clipboard.hasReference = false;
        clipboard.reference.clear();
    }

    /** The tracked parameters' normalised values, in the processor's tracked order. */
    inline std::vector<float> trackedValues (TambrixAudioProcessor& p)
    {
        std::vector<float> values;

        for (const auto& id : p.trackedParameterIds)
            values.push_back (parameter (p, id).getValue());

        return values;
    }

    /** Moves every tracked parameter away from its default, as a host's automation does. */
    inline void moveEveryTrackedParameter (TambrixAudioProcessor& p, float lowTarget = 0.2f, float highTarget = 0.8f)
    {
        for (const auto& id : p.trackedParameterIds)
        {
            auto& param = parameter (p, id);
            const auto& range = param.getNormalisableRange();
            const float target = param.getDefaultValue() < 0.5f ? highTarget : lowTarget;
            param.setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 (target))));
        }
    }

    /** Opens a second window beside the first: the framework gives a press only to the window
        that is really under it. */
    inline void putOnDesktopAt (juce::Component& topLevel, juce::Point<int> position)
    {
        topLevel.setTopLeftPosition (position);
        topLevel.addToDesktop (0);
        topLevel.setVisible (true);
    }

    /** Runs the message loop until the button highlight has faded out (at most a second). */
    inline void waitForFlashToEnd (TambrixAudioProcessorEditor& editor)
    {
        for (int waited = 0; waited < 1000 && editor.buttonFlashOverlay.isVisible(); waited += 20)
            UserDriver::pump (20);
    }

    inline bool flashIsOver (TambrixAudioProcessorEditor& editor, juce::Component& button)
    {
        const auto& overlay = editor.buttonFlashOverlay;
        return overlay.isVisible() && overlay.getParentComponent() == button.getParentComponent()
            && overlay.getBounds() == button.getBounds();
    }
}
