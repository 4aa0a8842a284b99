#pragma once

#include "EditorFixture.h"

#include "presets/PresetManager.h"
#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/EmbeddedDialogHost.h"
#include "ui/dialogs/PresetNameContent.h"
#include "ui/editor/PresetCalloutContent.h"

#include <map>

/*  The editor over a real presets folder (below the temporary HOME of the test run): the five
    factory presets the store installs, plus user presets each test writes before the editor
    opens. Every user preset sets the input gain to its own value, so a test can tell from the
    parameter which one was loaded. */
namespace presetTest
{
    using namespace editorTest;

    struct UserPreset
    {
        juce::String name;
        float inputGain;
    };

    /** Every file below a folder with its bytes, to show that a fault touched nothing. */
    inline std::map<juce::String, juce::MemoryBlock> snapshotFiles (const juce::File& root)
    {
        std::map<juce::String, juce::MemoryBlock> files;

        for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFiles))
        {
            juce::MemoryBlock bytes;
            entry.getFile().loadFileAsData (bytes);
            files[entry.getFile().getRelativePathFrom (root)] = bytes;
        }

        return files;
    }

    class PresetEditorFixture : public EditorFixture
    {
    public:
        void SetUp() override
        {
            ASSERT_NE (processor.presetManager, nullptr);
            store = processor.presetManager.get();
            ASSERT_TRUE (store->presetsRoot.isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)))
                << "presets must live below the temporary HOME";

            shippedPresetSyncFailed = false;
            store->userFolder.deleteRecursively();
            ASSERT_TRUE (store->userFolder.createDirectory().wasOk());

            for (const auto& preset : userPresets())
                writeUserPreset (preset);

            ASSERT_TRUE (store->loadDefaultPreset());
            processor.setSlotPresetNameAndBaseline (0, "Factory/Default");
            open();
        }

        void TearDown() override
        {
            close();

            // Later tests of the run expect a usable folder again.
            if (store->presetsRoot.existsAsFile())
                store->presetsRoot.deleteFile();

            if (store->userFolder.existsAsFile())
                store->userFolder.deleteFile();

            store->presetsRoot.createDirectory();
            store->userFolder.createDirectory();
            shippedPresetSyncFailed = false;
        }

        /** The user presets of the test; the default is a small set with natural-order names. */
        virtual std::vector<UserPreset> userPresets() const
        {
            return { { "Lead", 3.0f }, { "Preset 2", 4.0f }, { "Preset 10", 5.0f } };
        }

        void writeUserPreset (const UserPreset& preset)
        {
            automate (processor, ParameterIds::inputGain, preset.inputGain);
            const auto result = store->savePresetFile (userFile (preset.name));
            ASSERT_TRUE (result.wasSaved()) << result.message;
        }

        /** "./" keeps a name such as "~Chill" inside the folder. */
        juce::File userFile (const juce::String& name) const { return store->userFolder.getChildFile ("./" + name + ".qorx"); }

        /** What the preset bar shows, without the padding spaces. */
        juce::String shownName() const { return editor->presetDisplayButton.getButtonText().trim(); }

        float inputGain() { return plainValue (processor, ParameterIds::inputGain); }

        //==============================================================================
        void clickNext() { driver->click (centre (editor->nextPresetButton)); runTicks (20); }
        void clickPrevious() { driver->click (centre (editor->previousPresetButton)); runTicks (20); }

        /** A click on the preset name, then time for the menu to appear and settle. */
        void clickPresetName()
        {
            driver->click (centre (editor->presetDisplayButton));
            runTicks (60);
        }

        juce::CallOutBox* menuBox() const { return editor->presetMenuBox.getComponent(); }

        QorxDialog::PresetCalloutContent* openedMenu() const
        {
            auto* box = menuBox();
            return box != nullptr && box->isShowing() ? dynamic_cast<QorxDialog::PresetCalloutContent*> (box->getChildComponent (0))
                                                      : nullptr;
        }

        /** Opens the menu (waiting out the reopen guard) and fails the test when it does not open. */
        QorxDialog::PresetCalloutContent& openMenu()
        {
            if (openedMenu() == nullptr)
            {
                runTicks (240);
                clickPresetName();
                runTicks (250); // the fade-in
            }

            return testSupport::require (openedMenu(), "the preset menu did not open");
        }

        /** Labels of the rows the menu shows, with the check-marked one starred. */
        static juce::StringArray rowTexts (const QorxDialog::PresetCalloutContent& content)
        {
            juce::StringArray texts;

            for (const auto& row : content.visibleRows)
            {
                switch (row.kind)
                {
                    case PresetMenuRow::groupHeader: texts.add ("[" + row.label + "]"); break;
                    case PresetMenuRow::preset: texts.add (row.label + (row.selected ? " *" : "")); break;
                    case PresetMenuRow::separator: texts.add ("---"); break;
                    case PresetMenuRow::saveAction: texts.add ("Save Preset"); break;
                    case PresetMenuRow::deleteAction: texts.add ("Delete Current Preset"); break;
                    default: break;
                }
            }

            return texts;
        }

        /** Where a visible row of the menu is on screen, in editor coordinates; scrolls it into
            view with the wheel first when needed. */
        juce::Point<float> rowPoint (QorxDialog::PresetCalloutContent& content, int row)
        {
            auto& list = content.list;

            for (int attempt = 0; attempt < 40; ++attempt)
            {
                const auto area = list.getRowPosition (row, true);

                if (list.getLocalBounds().contains (area))
                    return editor->getLocalPoint (&list, area.getCentre()).toFloat();

                const auto listCentre = editor->getLocalPoint (&list, list.getLocalBounds().getCentre()).toFloat();
                driver->wheel (listCentre, area.getY() < 0 ? 0.5f : -0.5f);
                runTicks (10);
            }

            ADD_FAILURE() << "row " << row << " could not be scrolled into view";
            return {};
        }

        int rowIndex (const QorxDialog::PresetCalloutContent& content, const juce::String& text)
        {
            const auto index = rowTexts (content).indexOf (text);
            EXPECT_GE (index, 0) << "no menu row " << text;
            return index;
        }

        void clickRow (const juce::String& text)
        {
            auto& content = openMenu();
            const auto point = rowPoint (content, rowIndex (content, text));
            driver->click (point);
            runTicks (60);
        }

        //==============================================================================
        // Dialogs, as the user sees and answers them

        QorxDialog::EmbeddedDialogHost* topHost() const
        {
            if (editor == nullptr)
                return nullptr;

            for (auto it = editor->dialogs.rbegin(); it != editor->dialogs.rend(); ++it)
                if (auto* host = dynamic_cast<QorxDialog::EmbeddedDialogHost*> (it->get()); host != nullptr && ! host->isDismissing())
                    return host;

            return nullptr;
        }

        template <typename Body>
        Body* topBody() const
        {
            auto* host = topHost();
            return host != nullptr ? dynamic_cast<Body*> (host->getContent()) : nullptr;
        }

        /** "Title|Message" of the open question or message, or empty when none is open. */
        juce::String shownDialog() const
        {
            if (auto* confirm = topBody<QorxDialog::ConfirmContent>())
                return confirm->titleLabel.getText() + "|" + confirm->messageLabel.getText();

            if (auto* name = topBody<QorxDialog::PresetNameContent>())
                return name->titleLabel.getText() + "|" + name->messageLabel.getText();

            return {};
        }

        /** Clicks a button of the open dialog and waits out its fade. */
        void answer (bool confirm)
        {
            juce::Component* button = nullptr;

            if (auto* c = topBody<QorxDialog::ConfirmContent>())
                button = confirm ? &c->confirmButton : &c->cancelButton;
            else if (auto* n = topBody<QorxDialog::PresetNameContent>())
                button = confirm ? &n->confirmButton : &n->cancelButton;

            ASSERT_NE (button, nullptr) << "no dialog is open";
            ASSERT_TRUE (button->isShowing());
            driver->click (centre (*button));
            settleDialogs();
        }

        /** Lets opening and closing fades finish. */
        void settleDialogs() { runTicks (320); }

        /** Save Preset from the menu, then the name typed over the proposed one. */
        void saveAs (const juce::String& name)
        {
            clickRow ("Save Preset");
            settleDialogs();
            auto* body = topBody<QorxDialog::PresetNameContent>();
            ASSERT_NE (body, nullptr) << "the name dialog did not open";
            ASSERT_TRUE (body->textField.hasKeyboardFocus (true));
            driver->type (name); // the proposed name is selected, so typing replaces it
            driver->key (juce::KeyPress::returnKey);
            settleDialogs();
        }

        PresetManager* store = nullptr;
    };
}
