#pragma once

#include "ui/editor/HoverListBox.h"
#include "ui/editor/PresetMenuRow.h"
#include "ui/dialogs/ModalMessageLabel.h"

#include <functional>
#include <map>
#include <vector>

namespace QorxDialog
{
//==============================================================================
/**
    What the preset menu's call-out box shows: one collapsible header per preset folder, the
    presets of the expanded folders with a check mark at the current one, a separator and the
    "Save Preset" and "Delete Current Preset" rows. A warning line sits above the list while the
    factory presets could not be brought up to date.

    It does no preset work: it reports the chosen path, the two actions and a close request
    through its callbacks. The folders' expanded states live in a map the caller owns, so they
    survive between openings. The content sizes itself (and its box) to its rows, at most 14
    rows high, and keeps the box at the anchor it was given.
*/
class PresetCalloutContent : public juce::Component,
                             public juce::ListBoxModel
{
public:
    PresetCalloutContent (std::vector<PresetMenuRow>&& rows,
                          std::function<void (const juce::String&)> onPresetChosen,
                          std::function<void()> onSave,
                          std::function<void()> onDelete,
                          bool deleteEnabled,
                          std::map<juce::String, bool>* groupStates,
                          std::function<void()> onClose);
    ~PresetCalloutContent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

    /** Where the box's top-left corner belongs in its parent. */
    void setAnchorPosition (juce::Point<int> position);

    void rebuildVisibleRows();
    bool isGroupExpanded (const PresetMenuRow& header) const;
    void toggleGroup (const PresetMenuRow& header);
    void fitToRows();
    void scrollRowNearTop (int row);

    /** Content height for a number of visible rows: 28 each, at most 14, plus the margins. */
    static int heightForRows (int visibleRowCount);

    static constexpr int rowHeight = 28, maxVisibleRows = 14, margin = 4, contentWidth = 406;
    static constexpr float cornerRadius = 12.0f;

    static const char* const warningText;

    Lumvex::ui::ModalMessageLabel warningLabel;
    std::vector<PresetMenuRow> visibleRows;
    std::vector<PresetMenuRow> allRows;
    std::map<juce::String, bool>* externalGroupStates = nullptr;
    std::map<juce::String, bool> ownGroupStates;
    std::function<void (const juce::String&)> onPresetChosen;
    std::function<void()> onSave, onDelete, onClose;
    bool deleteEnabled = false;
    juce::Point<int> anchorPosition;
    bool anchored = false;
    bool selectCurrentOnFirstLayout = false;
    juce::String lastToggledGroupKey;
    bool scrollToToggledGroup = false;
    HoverListBox list;

private:
    std::map<juce::String, bool>& groupStates();
    const std::map<juce::String, bool>& groupStates() const;
    static juce::String groupKeyOf (const PresetMenuRow& row);
    int firstSelectedPresetRow() const;
    static void closeAfterAction (juce::Component::SafePointer<PresetCalloutContent> safeThis);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCalloutContent)
};
} // namespace QorxDialog
