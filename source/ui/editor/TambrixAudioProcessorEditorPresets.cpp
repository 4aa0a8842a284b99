/*
 * Drives the preset bar for the active slot: its label, stepping through presets, the drop-down
 * preset menu, and loading a chosen preset. loadPresetList turns the manager's paths into a
 * naturally sorted list and makes sure Default is in it; buildPresetGroups splits that list by
 * folder for the menu. showPresetMenu turns the groups into rows for a call-out box that is a
 * child of the editor. It holds the bar buttons' hover while open, and togglePresetMenu briefly
 * refuses to reopen it after a close. loadPreset keeps the bypass state, records the path on the
 * editor and the processor, refreshes every parameter label and takes a new slot baseline.
 */
#include "ui/editor/TambrixAudioProcessorEditor.h"

#include "ui/editor/PresetCalloutContent.h"

// The preset bar: what it shows for the active slot, stepping through the presets, the preset
// menu under the bar, and loading a preset into the shown slot.

namespace
{
    // For this many ms after togglePresetMenu closes the menu, a further toggle does not reopen
    // it.
    constexpr juce::uint32 reopenBlockMs = 220;
    // The pixel gap between the bottom of the bar and the menu's top-left anchor.
    constexpr float menuGapBelowBar = 6.0f;

    /** The order of every preset list: natural (digit runs compare by value), ignoring case. */
    int compareNaturalIgnoringCase (const juce::String& a, const juce::String& b)
    {
        // The false argument makes the compare ignore case, and digit runs compare by value, so
        // "Pad 2" sorts before "Pad 10".
        return a.compareNatural (b, false);
    }

    bool lessNatural (const juce::String& a, const juce::String& b)
    {
        return compareNaturalIgnoringCase (a, b) < 0;
    }

    bool pathBefore (const PresetEntry& a, const PresetEntry& b)
    {
        return lessNatural (a.path, b.path);
    }

    juce::String displayNameOf (const juce::String& path)
    {
        juce::String folder, name;
        // "Factory/Warm" gives "Warm"; a path without a usable folder part, such as "Default", is
        // shown whole.
        return splitPresetPath (path, folder, name) ? name : path;
    }

    PresetEntry makeEntry (const juce::String& path)
    {
        return { path, displayNameOf (path), isFactoryPresetPath (path) };
    }

    PresetEntry defaultEntry()
    {
        // This entry is marked as factory and always shows the name "Default", whatever the path
        // constant holds.
        return { PresetManager::defaultPresetPath, "Default", true };
    }

    /** Default first (when asked), then by name. */
    bool presetEntryBefore (const PresetEntry& a, const PresetEntry& b, bool defaultFirst)
    {
        // Only the Factory group asks for this; other groups sort purely by display name.
        if (defaultFirst)
        {
            const bool aIsDefault = a.path.equalsIgnoreCase (PresetManager::defaultPresetPath);
            const bool bIsDefault = b.path.equalsIgnoreCase (PresetManager::defaultPresetPath);

            if (aIsDefault != bIsDefault)
                return aIsDefault;
        }

        return lessNatural (a.name, b.name);
    }

    /** The text after the last '/', or the whole path when there is none or it ends the path. */
    juce::String lastPathComponent (const juce::String& path)
    {
        const int slash = path.lastIndexOfChar ('/');
        // "A/B/C" gives "C"; "A/" ends with the slash and is returned unchanged.
        return slash < 0 || slash == path.length() - 1 ? path : path.substring (slash + 1);
    }

    bool isLoadableFile (const juce::File& file)
    {
        return file != juce::File() && file.existsAsFile();
    }

    void setHoverLock (std::initializer_list<BarButton*> buttons, bool locked)
    {
        for (auto* button : buttons)
            button->getProperties().set ("menuHoverLock", locked);
    }
}

bool splitPresetPath (const juce::String& path, juce::String& folder, juce::String& name)
{
    const int firstSlash = path.indexOfChar ('/');

    // A leading slash (index 0), no slash (-1) or a slash as the last character all fail. For
    // "User/Sub/Pad" the folder is "User" and the name is "Pad", taken after the last slash.
    if (firstSlash <= 0 || firstSlash >= path.length() - 1)
        return false;

    folder = path.substring (0, firstSlash);
    name = path.substring (path.lastIndexOfChar ('/') + 1);
    // "A//" passes the slash check but has an empty name, so it still fails.
    return folder.isNotEmpty() && name.isNotEmpty();
}

bool isFactoryPresetPath (const juce::String& path)
{
    const auto cleaned = path.trim().replaceCharacter ('\\', '/');
    // Backslashes are normalised first. Any path with a folder that doesn't start with "User/" in
    // any case counts as factory: "Factory/Bass" is factory, while "user/Bass" and a bare "Bass"
    // are not.
    return cleaned.containsChar ('/') && ! cleaned.substring (0, 5).equalsIgnoreCase ("User/");
}

//==============================================================================
void TambrixAudioProcessorEditor::updatePresetDisplay()
{
    const auto path = PresetManager::pathOrDefault (slotPresetPaths[(size_t) activeSlot].trim());

    juce::String folder, name;

    if (! splitPresetPath (path, folder, name))
        name = path;

    // The marker appears only when the processor reported the active slot as modified.
    if (slotModified[(size_t) activeSlot])
        name << " *";

    const auto text = " " + name + " ";

    // Setting the text only when it differs means repeated calls for an unchanged label change
    // nothing.
    if (presetDisplayButton.getButtonText() != text)
        presetDisplayButton.setButtonText (text);
}

void TambrixAudioProcessorEditor::storeSlotPresetName (int slot)
{
    if (slot != 0 && slot != 1)
        return;

    juce::String pathA, pathB;
    audioProcessor->getSlotPresetNames (pathA, pathB);
    auto path = (slot == 0 ? pathA : pathB).trim();

    // When the processor has no name for the slot, the state tree's presetName property is used;
    // if that is also empty, the slot keeps its current path.
    if (path.isEmpty())
        path = audioProcessor->parameters.state.getProperty ("presetName").toString().trim();

    if (path.isNotEmpty())
        slotPresetPaths[(size_t) slot] = path;
}

void TambrixAudioProcessorEditor::ensureSlotReference (int slot)
{
    if (slot != 0 && slot != 1)
        return;

    const auto s = (size_t) slot;

    // On a slot's first reference, an empty path becomes the default path. A processor baseline is
    // captured only if none exists, and then the editor takes its reference.
    if (! hasSlotReference[s])
    {
        if (slotPresetPaths[s].trim().isEmpty())
            slotPresetPaths[s] = PresetManager::defaultPresetPath;

        if (! audioProcessor->slotHasBaseline[s].load())
            audioProcessor->captureSlotBaseline (slot);

        takeSlotReferenceFromProcessor (slot);
    }

    updatePresetDisplay();
}

//==============================================================================
void TambrixAudioProcessorEditor::loadPresetList()
{
    if (presetManager == nullptr)
        return;

    // The list is rebuilt from scratch; blank paths are dropped.
    presetList.clear();

    for (const auto& listed : presetManager->listPresetPaths())
    {
        const auto path = listed.trim();

        if (path.isNotEmpty())
            presetList.push_back (makeEntry (path));
    }

    // Default is appended after this sort, so when it was missing from the manager it sits last,
    // which is where stepPreset reaches it.
    std::sort (presetList.begin(), presetList.end(), pathBefore);

    const bool hasDefault = std::any_of (presetList.begin(), presetList.end(),
                                         [] (const PresetEntry& e) { return e.path.equalsIgnoreCase (PresetManager::defaultPresetPath); });

    if (! hasDefault)
        presetList.push_back (defaultEntry());

    presetListLoaded = true;
}

PresetGroups TambrixAudioProcessorEditor::buildPresetGroups() const
{
    PresetGroups result;

    for (const auto& entry : presetList)
    {
        juce::String folder, name;

        // Entries without a usable folder stay ungrouped; the others are filed under their folder
        // with the short name.
        if (splitPresetPath (entry.path, folder, name))
            result.groups[folder].push_back ({ entry.path, name, entry.isFactory });
        else
            result.ungrouped.push_back (entry);
    }

    // Groups are only created by pushing an entry, so this removes nothing today but keeps empty
    // headers out if that changes.
    for (auto it = result.groups.begin(); it != result.groups.end();)
        it = it->second.empty() ? result.groups.erase (it) : std::next (it);

    for (auto& [key, entries] : result.groups)
    {
        // Only the folder named Factory (any case) keeps Default at its top.
        const bool defaultFirst = key.equalsIgnoreCase ("Factory");
        std::sort (entries.begin(), entries.end(),
                   [defaultFirst] (const PresetEntry& a, const PresetEntry& b) { return presetEntryBefore (a, b, defaultFirst); });
    }

    std::sort (result.ungrouped.begin(), result.ungrouped.end(), pathBefore);

    // The menu is never left empty: with no presets at all, a lone Default row is offered.
    if (result.groups.empty() && result.ungrouped.empty())
        result.ungrouped.push_back (defaultEntry());

    return result;
}

juce::String TambrixAudioProcessorEditor::defaultPresetPath()
{
    if (! presetListLoaded)
        loadPresetList();

    const auto loadable = [this] (const juce::String& path)
    {
        return presetManager != nullptr && isLoadableFile (presetFileForPath (*presetManager, path));
    };

    // The candidates are tried in order: the default path constant, a bare "Default", then the
    // first loadable entry in list order. If none of them has a file, the constant is returned
    // anyway and the load reports the failure.
    if (loadable (PresetManager::defaultPresetPath))
        return PresetManager::defaultPresetPath;

    if (loadable ("Default"))
        return "Default";

    for (const auto& entry : presetList)
        if (entry.path.isNotEmpty() && loadable (entry.path))
            return entry.path;

    return PresetManager::defaultPresetPath;
}

//==============================================================================
void TambrixAudioProcessorEditor::stepPreset (int direction)
{
    if (! presetListLoaded)
        loadPresetList();

    if (presetManager == nullptr || presetList.empty())
        return;

    const auto shown = slotPresetPaths[(size_t) activeSlot].trim();
    const int n = (int) presetList.size();
    int target = 0;

    const auto indexOf = [this] (const juce::String& path)
    {
        for (size_t i = 0; i < presetList.size(); ++i)
            if (presetList[i].path.equalsIgnoreCase (path))
                return (int) i;

        return -1;
    };

    // failedStepShownPath still equalling the shown path means no other preset has loaded since
    // the failed step.
    if (failedStepPath.isNotEmpty() && shown == failedStepShownPath)
    {
        // The last step hit a preset that would not load: go on from it, so the next press moves
        // past it. When it has left the list meanwhile, its neighbour in list order is next.
        const int failed = indexOf (failedStepPath);

        if (failed >= 0)
        {
            // With n = 5 and the failed preset at index 4, +1 wraps to (4+5+1)%5 = 0.
            target = (failed + n + direction) % n;
        }
        else
        {
            int after = n;

            for (int i = 0; i < n; ++i)
                if (compareNaturalIgnoringCase (presetList[(size_t) i].path, failedStepPath) > 0)
                {
                    after = i;
                    break;
                }

            // With list [A, C, D] and failed "B" now gone, after = 1: +1 goes to C, and -1 goes to
            // index 0 (A). If the failed path sorts past everything, after = n, so +1 wraps to 0
            // and -1 lands on n-1.
            target = direction > 0 ? after % n : (after - 1 + n) % n;
        }
    }
    else
    {
        const auto current = shown.isNotEmpty() ? shown : presetList.front().path;
        // A shown path that isn't in the list counts as index 0, so stepping still moves
        // somewhere.
        const int i = juce::jmax (indexOf (current), 0);
        // Adding n keeps the sum non-negative when stepping back from index 0: (0+5-1)%5 = 4.
        target = (i + n + direction) % n;
    }

    const auto targetPath = presetList[(size_t) target].path;

    if (loadPreset (targetPath))
    {
        failedStepPath.clear();
        failedStepShownPath.clear();
    }
    else
    {
        // The target is remembered with the path shown at the time, so the next press continues
        // from the unloadable preset instead of hitting it again.
        failedStepPath = targetPath;
        failedStepShownPath = shown;
    }
}

//==============================================================================
bool TambrixAudioProcessorEditor::isPresetMenuReopenBlocked() const
{
    return presetMenuReopenBlockStart.isWithin (AnimationClock::sharedNow(), reopenBlockMs);
}

void TambrixAudioProcessorEditor::blockPresetMenuReopen()
{
    presetMenuReopenBlockStart.set (AnimationClock::sharedNow());
}

void TambrixAudioProcessorEditor::togglePresetMenu()
{
    if (beingDestroyed)
        return;

    // An open menu is closed and the reopen block starts; a closed menu opens only once the block
    // has passed.
    if (presetMenuBox.getComponent() != nullptr)
    {
        closePresetMenu();
        blockPresetMenuReopen();
    }
    else if (! isPresetMenuReopenBlocked())
    {
        showPresetMenu();
    }
}

void TambrixAudioProcessorEditor::showPresetMenu()
{
    // A menu under a dialog's dim would take the Return, Escape or click meant for the dialog.
    if (beingDestroyed || dialogCount > 0)
        return;

    // Only one of the two menus is open at a time.
    closeStateMenu();

    if (! presetListLoaded)
        loadPresetList();

    auto built = buildPresetGroups();

    // Factory first, the other folders in natural order.
    std::vector<juce::String> groupOrder;

    for (const auto& group : built.groups)
        groupOrder.push_back (group.first);

    std::sort (groupOrder.begin(), groupOrder.end(), lessNatural);

    const auto factoryKey = std::find_if (groupOrder.begin(), groupOrder.end(),
                                          [] (const juce::String& k) { return k.equalsIgnoreCase ("Factory"); });

    if (factoryKey != groupOrder.end())
        std::rotate (groupOrder.begin(), factoryKey, factoryKey + 1);

    // Files lying directly in the presets folder, unless a factory preset has their name.
    auto trailing = built.ungrouped;

    if (const auto factory = built.groups.find ("Factory"); factory != built.groups.end())
    {
        juce::StringArray factoryNames;

        // The true arguments make these name checks ignore case, so "bright.qorx" beside
        // "Factory/Bright" is hidden.
        for (const auto& entry : factory->second)
            factoryNames.addIfNotAlreadyThere (lastPathComponent (entry.path), true);

        trailing.erase (std::remove_if (trailing.begin(), trailing.end(),
                                        [&] (const PresetEntry& e) { return factoryNames.contains (lastPathComponent (e.path), true); }),
                        trailing.end());
    }

    std::sort (trailing.begin(), trailing.end(), pathBefore);

    std::vector<PresetMenuRow> rows;
    rows.reserve (256);
    const auto current = slotPresetPaths[(size_t) activeSlot].trim();

    const auto addGroup = [&] (const juce::String& key, const std::vector<PresetEntry>& entries)
    {
        // The header carries the folder key, which is also the key into expandedPresetGroups; the
        // label is upper-cased.
        rows.push_back ({ PresetMenuRow::groupHeader, key, key.toUpperCase(), false, false });

        for (const auto& entry : entries)
            rows.push_back ({ PresetMenuRow::preset, entry.path, entry.name, entry.path.equalsIgnoreCase (current),
                              isFactoryPresetPath (entry.path) });
    };

    for (const auto& key : groupOrder)
        addGroup (key, built.groups[key]);

    if (! trailing.empty())
        addGroup ("User", trailing);

    rows.push_back ({ PresetMenuRow::separator, {}, {}, false, false });
    rows.push_back ({ PresetMenuRow::saveAction, {}, {}, false, false });
    rows.push_back ({ PresetMenuRow::deleteAction, {}, {}, false, false });

    // Delete is offered for any path that isn't factory, including an empty one, which
    // showDeletePresetDialog answers with its own message.
    const bool deleteEnabled = ! isFactoryPresetPath (slotPresetPaths[(size_t) activeSlot]);

    int visibleRowCount = 0;
    bool expanded = true;

    // The height counts only rows that will be drawn. Headers, the separator and the action rows
    // always count; a preset counts only if the group above it is expanded, and a group missing
    // from expandedPresetGroups counts as expanded.
    for (const auto& row : rows)
    {
        if (row.kind == PresetMenuRow::groupHeader)
        {
            const auto found = expandedPresetGroups.find (row.key);
            expanded = found == expandedPresetGroups.end() || found->second;
            ++visibleRowCount;
        }
        else if (row.kind != PresetMenuRow::preset || expanded)
        {
            ++visibleRowCount;
        }
    }

    const int contentHeight = QorxDialog::PresetCalloutContent::heightForRows (visibleRowCount);
    const SafePointer<TambrixAudioProcessorEditor> safeThis (this);

    // Every callback goes through the SafePointer, so a menu outliving the editor calls nothing.
    // The expansion map is passed by pointer, so toggles made in the menu persist to its next
    // opening.
    auto content = std::make_unique<QorxDialog::PresetCalloutContent> (
        std::move (rows),
        [safeThis] (const juce::String& path) { if (safeThis != nullptr) safeThis->loadPreset (path); },
        [safeThis] { if (safeThis != nullptr) safeThis->showSavePresetDialog(); },
        [safeThis] { if (safeThis != nullptr) safeThis->showDeletePresetDialog(); },
        deleteEnabled,
        &expandedPresetGroups,
        [safeThis] { if (safeThis != nullptr) safeThis->closePresetMenu(); });

    auto* contentPtr = content.get();

    // The bar buttons are held fully hovered while the menu is open; endMenuHoverLock releases
    // them.
    setHoverLock ({ &previousPresetButton, &presetDisplayButton, &nextPresetButton }, true);

    for (auto* button : { &previousPresetButton, &presetDisplayButton, &nextPresetButton })
        button->setHover (1.0f);

    const int width = QorxDialog::PresetCalloutContent::contentWidth;
    content->setSize (width, contentHeight);

    // The menu starts 80 px left of the previous-preset button, directly under the bar.
    const int x = previousPresetButton.getX() - 80;
    const int top = presetDisplayButton.getBottom();
    const juce::Point<int> anchor (x, top + (int) menuGapBelowBar);

    // A child of the editor, never a window of its own: hosts freeze on native pop-ups.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), { x, top, width, 1 }, this);

    // The look-and-feel is set only when it differs; closePresetMenu clears it again before the
    // box is dismissed.
    if (&box.getLookAndFeel() != calloutLookAndFeel.get())
        box.setLookAndFeel (calloutLookAndFeel.get());

    box.setArrowSize (0.0f);
    // The editor listens to the box so componentVisibilityChanged and componentBeingDeleted see it
    // hide or die.
    box.addComponentListener (this);
    box.setSize (width, contentHeight);

    const auto place = [] (juce::Component& editor, juce::CallOutBox& b, juce::Point<int> point)
    {
        // The editor-local anchor is converted into the box's parent coordinates, or into screen
        // coordinates when the box has no parent.
        const auto inParent = b.getParentComponent() != nullptr ? b.getParentComponent()->getLocalPoint (&editor, point)
                                                                 : editor.localPointToGlobal (point);
        b.setTopLeftPosition (inParent);
        return inParent;
    };

    contentPtr->setAnchorPosition (place (*this, box, anchor));

    // Placement is repeated on later message-loop turns, at 1 and 16 ms, in case the box moves
    // itself after launch. The content is told each new corner, and each step is skipped if the
    // editor or the box has gone.
    for (const int delayMs : { 1, 16 })
    {
        juce::Timer::callAfterDelay (delayMs, [safeThis, safeBox = SafePointer<juce::CallOutBox> (&box),
                                               safeContent = SafePointer<QorxDialog::PresetCalloutContent> (contentPtr), anchor, place]
        {
            if (safeThis == nullptr || safeBox == nullptr)
                return;

            const auto corner = place (*safeThis, *safeBox, anchor);

            if (safeContent != nullptr)
                safeContent->setAnchorPosition (corner);
        });
    }

    // The box starts fully transparent and fades in over 250 ms.
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, 250);

    // Stored so that togglePresetMenu, closePresetMenu and componentBeingDeleted can find it;
    // updateZOrder then re-layers for it.
    presetMenuBox = &box;
    updateZOrder();
}

void TambrixAudioProcessorEditor::closePresetMenu()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr)
        return;

    // Off the message thread, the close is re-posted to it, unless the editor is being torn down.
    if (! messageManager->isThisTheMessageThread())
    {
        if (beingDestroyed)
            return;

        juce::MessageManager::callAsync ([safeThis = SafePointer<TambrixAudioProcessorEditor> (this)]
        {
            if (safeThis != nullptr)
                safeThis->closePresetMenu();
        });

        return;
    }

    if (auto* box = presetMenuBox.getComponent())
    {
        // The fade is stopped and the listener removed before dismissal, so the box's later
        // deletion doesn't call back into the editor.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
        box->removeComponentListener (this);

        // The shared look may die with this editor; the box is deleted later.
        if (&box->getLookAndFeel() == calloutLookAndFeel.get())
            box->setLookAndFeel (nullptr);

        box->dismiss();
    }

    // Cleared even when no box was open, and the hover lock always ends here.
    presetMenuBox = nullptr;
    endMenuHoverLock();
}

void TambrixAudioProcessorEditor::releaseBarButtonHover()
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();

    // Buttons still under the mouse keep their hover; the others drop to zero.
    for (auto* button : { &previousPresetButton, &presetDisplayButton, &nextPresetButton })
        if (! button->getScreenBounds().contains (mouse))
            button->setHover (0.0f);
}

void TambrixAudioProcessorEditor::refreshMenuHoverLock()
{
    // While the box is still showing, the lock stays.
    if (auto* box = presetMenuBox.getComponent(); box != nullptr && box->isShowing())
        return;

    endMenuHoverLock();
}

void TambrixAudioProcessorEditor::endMenuHoverLock()
{
    setHoverLock ({ &previousPresetButton, &presetDisplayButton, &nextPresetButton }, false);

    // During destruction the mouse isn't consulted; hover is simply reset.
    if (beingDestroyed)
    {
        for (auto* button : { &previousPresetButton, &presetDisplayButton, &nextPresetButton })
            button->resetHover();
    }
    else
    {
        releaseBarButtonHover();
    }
}

//==============================================================================
bool TambrixAudioProcessorEditor::loadPreset (const juce::String& path)
{
    if (presetManager == nullptr)
        return false;

    // The menu's own pick callback lands here too, so closing first removes the menu before the
    // new state is shown.
    closePresetMenu();

    auto p = path.trim();

    // An empty path falls back through defaultPresetPath's candidate list.
    if (p.isEmpty())
        p = defaultPresetPath();

    const auto file = presetFileForPath (*presetManager, p);
    // Bypass is read before the load and written back afterwards, so loading a preset never
    // changes bypass; the host is notified only when the value moved.
    const bool wasBypassed = isParameterOn (bypassParam);
    // applyingPreset stays true until this function returns, on the failure path as well.
    const juce::ScopedValueSetter<bool> applying (applyingPreset, true);

    if (! presetManager->loadPresetFile (file))
    {
        // A file that has gone leaves the list, so the menu stops offering it.
        if (! file.existsAsFile())
            loadPresetList();

        showPresetMessage ("Preset not loaded", "We couldn't load this preset. Please try again.");
        return false;
    }

    if (bypassParam != nullptr)
    {
        const float wanted = wasBypassed ? 1.0f : 0.0f;

        if (bypassParam->getValue() != wanted)
            bypassParam->setValueNotifyingHost (wanted);
    }

    // The path is recorded both here and on the processor, so a later handleAsyncUpdate reads back
    // the same name.
    slotPresetPaths[(size_t) activeSlot] = p;
    audioProcessor->setSlotPresetName (activeSlot, p);

    // syncParameterDrivenUi acts only on changes, so the explicit updates that follow redraw these
    // labels even when a value didn't move.
    syncParameterDrivenUi();
    updateLimiterMode();
    updateFilterAndPhaseLabels();
    updateChannelModeLabel();

    presetFlashOverlay.setBounds (presetDisplayButton.getBounds());
    presetFlashOverlay.toFront (false);
    presetFlashOverlay.flash (50, 300, 0.4f, 1);

    // The flash never covers an open dialog.
    if (dialogCount > 0 && topDialog != nullptr)
        topDialog->toFront (true);

    // The slot reference is dropped, a new baseline is captured from the just-loaded state and a
    // new reference is taken from it.
    if (activeSlot == 0 || activeSlot == 1)
    {
        hasSlotReference[(size_t) activeSlot] = false;
        audioProcessor->captureSlotBaseline (activeSlot);
        takeSlotReferenceFromProcessor (activeSlot);
    }

    updatePresetDisplay();
    return true;
}
