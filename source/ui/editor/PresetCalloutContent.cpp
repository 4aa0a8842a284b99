/*
 * Implements the preset callout's list model. It keeps every row it was given and a visible subset
 * that hides the presets under collapsed group headers. Each header's open state lives in a map
 * the caller may supply, so it can outlast one callout. Clicks toggle groups, choose presets, or
 * run the save and delete actions, and then call the close function through a safe pointer. The
 * content resizes itself and its callout box to the visible rows while holding the box at one
 * position, and paints each row with its selection, its hover state from the HoverListBox, its
 * icons and its enabled state.
 */
#include "ui/editor/PresetCalloutContent.h"

#include "presets/FactoryPresets.h"
#include "ui/toolkit/EmbeddedFonts.h"
#include "ui/toolkit/PanelStyle.h"

namespace QorxDialog
{
namespace
{
    constexpr juce::uint32 panelColour = 0xff4c4c4c, selectedRowColour = 0xff1c1c1c, hoverRowColour = 0xd98e8e8e,
                           disabledTextColour = 0xff1c1c1c, scrollTrackColour = 0xff383838;

    void drawFolderIcon (juce::Graphics& g, juce::Rectangle<float> box)
    {
        // Draws in the largest square centred in the box; an empty box draws nothing.
        const float s = juce::jmin (box.getWidth(), box.getHeight());

        if (s <= 0.0f)
            return;

        const float left = box.getX() + (box.getWidth() - s) / 2.0f, top = box.getY() + (box.getHeight() - s) / 2.0f;
        // The corner radius is 18% of the side, capped at 3. With s = 20, r is 3, the tab top is
        // 3.6 below the square's top and the body top is 6.6 below it.
        const float r = juce::jmin (0.18f * s, 3.0f), yb = top + 0.33f * s, yt = top + 0.18f * s;

        // One closed outline in the caller's colour: along the body's top edge, up over the tab,
        // across to the right edge, then round the four rounded corners back to the start.
        juce::Path p;
        p.startNewSubPath (left + r, yb);
        p.lineTo (left + 0.1f * s, yb);
        p.lineTo (left + 0.2f * s, yt);
        p.lineTo (left + 0.65f * s, yt);
        p.lineTo (left + 0.75f * s, yb);
        p.lineTo (left + s - r, yb);
        p.quadraticTo (left + s, yb, left + s, yb + r);
        p.lineTo (left + s, top + s - r);
        p.quadraticTo (left + s, top + s, left + s - r, top + s);
        p.lineTo (left + r, top + s);
        p.quadraticTo (left, top + s, left, top + s - r);
        p.lineTo (left, yb + r);
        p.quadraticTo (left, yb, left + r, yb);
        g.strokePath (p, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void drawCheckMark (juce::Graphics& g, juce::Rectangle<float> box)
    {
        // Two strokes through three points placed at fractions of the box: from the left middle
        // down to the tick's bottom, then up to the top right.
        juce::Path p;
        p.startNewSubPath (box.getX() + 0.15f * box.getWidth(), box.getY() + 0.55f * box.getHeight());
        p.lineTo (box.getX() + 0.4f * box.getWidth(), box.getY() + 0.8f * box.getHeight());
        p.lineTo (box.getX() + 0.85f * box.getWidth(), box.getY() + 0.2f * box.getHeight());
        g.setColour (juce::Colours::white);
        g.strokePath (p, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

const char* const PresetCalloutContent::warningText
    = "Some factory presets couldn't be updated. If this continues, contact support.";

//==============================================================================
PresetCalloutContent::PresetCalloutContent (std::vector<PresetMenuRow>&& rows,
                                            std::function<void (const juce::String&)> presetChosen,
                                            std::function<void()> save,
                                            std::function<void()> deleteCurrent,
                                            bool canDelete,
                                            std::map<juce::String, bool>* groupStateMap,
                                            std::function<void()> close)
    : visibleRows (std::move (rows)),
      externalGroupStates (groupStateMap),
      onPresetChosen (std::move (presetChosen)),
      onSave (std::move (save)),
      onDelete (std::move (deleteCurrent)),
      onClose (std::move (close)),
      deleteEnabled (canDelete),
      list ("PresetList", this)
{
    setOpaque (false);
    addAndMakeVisible (list);
    list.setRowHeight (rowHeight);

    // One vertical single step moves exactly one row.
    if (auto* viewport = list.getViewport())
        viewport->setSingleStepSizes (20, rowHeight);

    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    list.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    list.getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, juce::Colour (scrollTrackColour));

    // allRows keeps the full list for every rebuild. visibleRows, which received the moved rows,
    // is recomputed from it just below.
    allRows = visibleRows;

    for (const auto& row : allRows)
        if (row.kind == PresetMenuRow::groupHeader)
            groupStates().emplace (groupKeyOf (row), true); // keeps a stored state

    rebuildVisibleRows();

    // The first layout repeats this selection and scrolls to it, once the list has real bounds.
    if (const int selected = firstSelectedPresetRow(); selected >= 0)
    {
        list.selectRow (selected, true, true);
        selectCurrentOnFirstLayout = true;
    }

    setWantsKeyboardFocus (true);
}

PresetCalloutContent::~PresetCalloutContent()
{
    // Detaches the model so the list no longer calls back into this content while it is destroyed.
    list.setModel (nullptr);
}

//==============================================================================
std::map<juce::String, bool>& PresetCalloutContent::groupStates()
{
    // The caller's map, when given, lets the open states outlive this callout; otherwise the
    // member map is used.
    return externalGroupStates != nullptr ? *externalGroupStates : ownGroupStates;
}

const std::map<juce::String, bool>& PresetCalloutContent::groupStates() const
{
    return externalGroupStates != nullptr ? *externalGroupStates : ownGroupStates;
}

juce::String PresetCalloutContent::groupKeyOf (const PresetMenuRow& row)
{
    // Headers without a key are identified by their label, so such headers with equal labels share
    // one state.
    return row.key.isNotEmpty() ? row.key : row.label;
}

int PresetCalloutContent::firstSelectedPresetRow() const
{
    for (size_t i = 0; i < visibleRows.size(); ++i)
        if (visibleRows[i].kind == PresetMenuRow::preset && visibleRows[i].selected)
            return (int) i;

    return -1;
}

int PresetCalloutContent::heightForRows (int visibleRowCount)
{
    // The row count is clamped to 0..maxVisibleRows, so longer lists scroll: 3 rows give 3 *
    // rowHeight + 2 * margin.
    return rowHeight * juce::jlimit (0, maxVisibleRows, visibleRowCount) + 2 * margin;
}

void PresetCalloutContent::setAnchorPosition (juce::Point<int> position)
{
    anchorPosition = position;
    anchored = true;
}

//==============================================================================
bool PresetCalloutContent::isGroupExpanded (const PresetMenuRow& header) const
{
    const auto& states = groupStates();
    const auto found = states.find (groupKeyOf (header));
    // A header with no stored state counts as expanded.
    return found == states.end() || found->second;
}

void PresetCalloutContent::toggleGroup (const PresetMenuRow& header)
{
    const bool expanded = isGroupExpanded (header);
    const auto key = groupKeyOf (header);
    groupStates()[key] = ! expanded;
    lastToggledGroupKey = key;
    scrollToToggledGroup = true;
    rebuildVisibleRows();
}

void PresetCalloutContent::rebuildVisibleRows()
{
    auto* viewport = list.getViewport();
    // Saved before the rows change, so a rebuild does not make the list jump to the top.
    const auto viewPosition = viewport != nullptr ? viewport->getViewPosition() : juce::Point<int>();
    const bool toggled = scrollToToggledGroup;
    // Cleared here, so only the rebuild right after a toggle scrolls to that header.
    scrollToToggledGroup = false;

    visibleRows.clear();
    bool expanded = true;

    // Each header sets whether the presets after it are shown, up to the next header. Presets
    // before any header, separators and actions are always kept.
    for (const auto& row : allRows)
    {
        if (row.kind == PresetMenuRow::groupHeader)
            expanded = isGroupExpanded (row);
        else if (row.kind == PresetMenuRow::preset && ! expanded)
            continue;

        visibleRows.push_back (row);
    }

    list.updateContent();
    // fitToRows may resize both this content and its box; the saved view position is restored
    // after that.
    fitToRows();

    if (viewport != nullptr)
    {
        auto target = viewPosition;

        if (toggled)
        {
            for (size_t i = 0; i < visibleRows.size(); ++i)
            {
                if (visibleRows[i].kind == PresetMenuRow::groupHeader && groupKeyOf (visibleRows[i]) == lastToggledGroupKey)
                {
                    // Puts the toggled header at the top: a header at visible index 5 scrolls to 5
                    // * rowHeight.
                    target = { viewPosition.x, (int) i * rowHeight };
                    break;
                }
            }
        }

        viewport->setViewPosition (target);
    }

    if (const int selected = firstSelectedPresetRow(); selected >= 0)
    {
        list.selectRow (selected, true, true);

        // After a toggle the header's scroll wins, and the selected preset is not scrolled to.
        if (! toggled)
            scrollRowNearTop (selected);
    }
    else
    {
        // With no visible current preset, for example because its group is collapsed, no row stays
        // highlighted.
        list.deselectAllRows();
    }

    repaint();
}

void PresetCalloutContent::scrollRowNearTop (int row)
{
    if (auto* viewport = list.getViewport())
        viewport->setViewPosition (viewport->getViewPositionX(), juce::jmax (row - 1, 0) * rowHeight);
    else
        list.scrollToEnsureRowIsOnscreen (row);
}

void PresetCalloutContent::fitToRows()
{
    const int h = heightForRows ((int) visibleRows.size());

    // Inside a CallOutBox, the box is resized together with the content.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
    {
        // Once set, the anchor fixes where the box sits; otherwise its current position is kept.
        const auto position = anchored ? anchorPosition : box->getPosition();

        if (h != getHeight())
        {
            setSize (getWidth(), h);
            box->setSize (getWidth(), h);
        }

        box->setTopLeftPosition (position);

        // The box re-centres itself on its target when its content changes size; put it back once
        // that has happened.
        juce::Timer::callAfterDelay (1, [safeBox = juce::Component::SafePointer<juce::CallOutBox> (box), position]
        {
            // The safe pointer makes the deferred call do nothing if the box has been deleted by
            // then.
            if (auto* b = safeBox.getComponent())
                b->setTopLeftPosition (position);
        });
    }
    else
    {
        // Without a box, as during construction, only the content's own height changes.
        setSize (getWidth(), h);
    }
}

//==============================================================================
void PresetCalloutContent::resized()
{
    // The inner area inside the margin, never negative.
    const int w = juce::jmax (getWidth() - 2 * margin, 0), h = juce::jmax (getHeight() - 2 * margin, 0);
    int listTop = margin, listHeight = h;

    // The atomic flag is read on each layout. While it is set, the warning label is shown above
    // the list and the list moves down by the label's height.
    if (shippedPresetSyncFailed.load())
    {
        addAndMakeVisible (warningLabel);
        warningLabel.setFont (juce::Font (14.0f));
        warningLabel.setColour (juce::Label::textColourId, juce::Colours::white);
        warningLabel.setText (warningText, juce::dontSendNotification);
        // The label takes at most half the inner height: an inner height of 300 caps it at 150.
        const int labelHeight = juce::jmin (warningLabel.measureTextHeight (w), h / 2);
        warningLabel.setBounds (margin, margin, w, labelHeight);
        listTop = labelHeight + margin;
        listHeight = h - labelHeight;
    }
    else
    {
        warningLabel.setVisible (false);
    }

    list.setBounds (margin, listTop, w, listHeight);

    // Runs once, the first time the list has real bounds, to select the current preset and scroll
    // it near the top.
    if (selectCurrentOnFirstLayout)
    {
        selectCurrentOnFirstLayout = false;

        if (const int selected = firstSelectedPresetRow(); selected >= 0)
        {
            list.selectRow (selected, true, true);
            scrollRowNearTop (selected);
        }
    }
}

void PresetCalloutContent::paint (juce::Graphics& g)
{
    auto style = makeCalloutPanelStyle (juce::Colour (panelColour));
    style.cornerRadius = cornerRadius;
    drawShadowedPanel (g, getLocalBounds().toFloat(), style);
}

//==============================================================================
int PresetCalloutContent::getNumRows()
{
    return (int) visibleRows.size();
}

void PresetCalloutContent::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // Row numbers outside visibleRows draw nothing.
    if (rowNumber < 0 || rowNumber >= (int) visibleRows.size())
        return;

    const auto& row = visibleRows[(size_t) rowNumber];
    // The inner width leaves 10 px at each side for the text.
    const int iw = juce::jmax (width - 20, 0);

    const bool isAction = row.kind == PresetMenuRow::saveAction || row.kind == PresetMenuRow::deleteAction;
    // The current preset is always dark. Save is dark only while the list has it selected, and
    // delete only while it is selected and enabled.
    const bool darkBackground = (row.kind == PresetMenuRow::preset && row.selected)
                             || (row.kind == PresetMenuRow::saveAction && rowIsSelected)
                             || (row.kind == PresetMenuRow::deleteAction && rowIsSelected && deleteEnabled);
    // Hover applies to presets and actions only, and darkBackground takes the colour when both
    // apply.
    const bool hovered = (row.kind == PresetMenuRow::preset || isAction) && rowNumber == list.hoveredRow;

    if (darkBackground || hovered)
    {
        g.setColour (juce::Colour (darkBackground ? selectedRowColour : hoverRowColour));
        g.fillRoundedRectangle (juce::Rectangle<float> (4.0f, 2.0f, (float) juce::jmax (width - 8, 0), (float) juce::jmax (height - 4, 0)),
                                cornerRadius);
    }

    const auto textFlags = juce::Justification::centredLeft;

    switch (row.kind)
    {
        case PresetMenuRow::groupHeader:
        {
            g.setColour (juce::Colours::white);
            g.setFont (makeBoldFontNoFallback (18.0f));
            // The text leaves up to 26 px at the right for the folder icon.
            g.drawText (row.label, 10, 0, iw - juce::jmin (iw, 26), height, textFlags, true);
            // The icon is brighter while the group is open.
            g.setColour (juce::Colours::white.withAlpha (isGroupExpanded (row) ? 0.9f : 0.45f));
            drawFolderIcon (g, juce::Rectangle<float> ((float) (iw - 10), 6.0f, 20.0f, (float) juce::jmax (height - 12, 0)));
            break;
        }

        case PresetMenuRow::preset:
        {
            g.setFont (makeMediumFont (17.0f));

            if (row.selected)
            {
                const int mark = juce::jmin (iw, 16);
                drawCheckMark (g, juce::Rectangle<float> (12.0f, 6.0f, (float) juce::jmax (mark - 4, 0), (float) juce::jmax (height - 12, 0)));
                g.setColour (juce::Colours::white);
                // A selected label starts after the mark; an unselected label is indented with
                // leading spaces instead.
                g.drawText ("  " + row.label, mark + 10, 0, iw - mark, height, textFlags, true);
            }
            else
            {
                g.setColour (juce::Colours::white);
                g.drawText ("       " + row.label, 10, 0, iw, height, textFlags, true);
            }

            break;
        }

        case PresetMenuRow::separator:
        {
            g.setColour (juce::Colours::black);
            g.fillRect (8, height / 2, juce::jmax (width - 16, 0), 1);
            break;
        }

        case PresetMenuRow::saveAction:
        case PresetMenuRow::deleteAction:
        {
            // Save is always enabled; delete follows deleteEnabled.
            const bool enabled = row.kind == PresetMenuRow::saveAction || deleteEnabled;
            g.setFont (makeMediumFont (17.0f));
            g.setColour (enabled ? juce::Colours::white : juce::Colour (disabledTextColour));
            g.drawText (row.kind == PresetMenuRow::saveAction ? "Save Preset" : "Delete Current Preset",
                        10, 0, iw, height, textFlags, true);
            break;
        }

        default:
            break;
    }
}

void PresetCalloutContent::closeAfterAction (juce::Component::SafePointer<PresetCalloutContent> safeThis)
{
    // The action may have closed the menu and deleted the content already.
    if (safeThis == nullptr)
        return;

    if (auto close = safeThis->onClose) // a copy: closing may delete the content
        close();
}

void PresetCalloutContent::listBoxItemClicked (int rowNumber, const juce::MouseEvent&)
{
    if (rowNumber < 0 || rowNumber >= (int) visibleRows.size())
        return;

    const auto row = visibleRows[(size_t) rowNumber]; // a copy: the rows may be rebuilt below
    juce::Component::SafePointer<PresetCalloutContent> safeThis (this);

    switch (row.kind)
    {
        case PresetMenuRow::groupHeader:
            // toggleGroup rebuilds visibleRows, but the copied row stays valid.
            toggleGroup (row);
            // Headers and separators never stay selected.
            list.deselectAllRows();
            break;

        case PresetMenuRow::separator:
            list.deselectAllRows();
            break;

        case PresetMenuRow::preset:
            list.selectRow (rowNumber, true, true);

            // A copy of the callback, because choosing may close the menu and destroy this object
            // along with its members.
            if (auto chosen = onPresetChosen)
                chosen (row.key);

            // Every preset and action click ends by closing the menu. If the action already
            // removed it, closeAfterAction does nothing.
            closeAfterAction (safeThis);
            break;

        case PresetMenuRow::saveAction:
            if (auto save = onSave)
                save();

            closeAfterAction (safeThis);
            break;

        case PresetMenuRow::deleteAction:
            // A disabled delete runs nothing but still closes the menu.
            if (deleteEnabled)
                if (auto remove = onDelete)
                    remove();

            closeAfterAction (safeThis);
            break;

        default:
            break;
    }
}
} // namespace QorxDialog
