// The processor's A/B slots, their modified tracking and the host's project state. Kept apart
// from the shell and the signal chain so that the state logic reads as one piece.

#include "processor/TambrixAudioProcessor.h"

#include "presets/PresetDocument.h"
#include "processor/SlotDocument.h"

#include <cmath>
#include <limits>

namespace
{
    constexpr size_t maximumSlotBytes = 1048576;
    constexpr int maximumStateBytes = 4194304;
    constexpr int maximumSlotTextCharacters = 2097152;
    constexpr juce::uint32 baselineCaptureSuppressionMs = 200;

    int clampSlot (int slot) noexcept
    {
        return juce::jlimit (0, 1, slot);
    }

    size_t slotIndex (int slot) noexcept
    {
        return (size_t) clampSlot (slot);
    }

    float clamp01 (float x) noexcept
    {
        return juce::jlimit (0.0f, 1.0f, x);
    }

    /** A double as float without the undefined behaviour of an out-of-range cast. */
    float toFloatSaturating (double x) noexcept
    {
        if (std::isnan (x))
            return 0.0f;

        constexpr auto largest = (double) std::numeric_limits<float>::max();
        return (float) juce::jlimit (-largest, largest, x);
    }

    /** MemoryBlock's copy assignment hands a null pointer to memcpy when the source is empty. */
    void copyBlob (juce::MemoryBlock& destination, const juce::MemoryBlock& source)
    {
        if (source.isEmpty())
            destination.reset();
        else
            destination = source;
    }

    bool hasSlotBlobSize (const juce::MemoryBlock& blob) noexcept
    {
        return blob.getSize() >= 1 && blob.getSize() <= maximumSlotBytes;
    }

    /** The parameter tree inside a slot blob, or an invalid tree when the blob is not one. */
    juce::ValueTree slotTreeFromBlob (const juce::MemoryBlock& blob, const juce::Identifier& treeType)
    {
        if (! hasSlotBlobSize (blob))
            return {};

        const auto xml = parseUntrustedXmlBinary (blob.getData(), blob.getSize());

        if (xml == nullptr)
            return {};

        auto tree = juce::ValueTree::fromXml (*xml);

        if (! tree.isValid() || tree.getType() != treeType)
            return {};

        return tree;
    }

    juce::MemoryBlock blobFromTree (const juce::ValueTree& tree)
    {
        juce::MemoryBlock blob;

        if (const auto xml = tree.createXml())
            juce::AudioProcessor::copyXmlToBinary (*xml, blob);

        return blob;
    }

    /** Clears the state-change flags when it goes out of scope, also on an exception. */
    struct StateChangeScope
    {
        explicit StateChangeScope (TambrixAudioProcessor& p) : processor (p)
        {
            processor.stateChangeInProgress.store (true);
            processor.presetLoadInProgress.store (true);
        }

        ~StateChangeScope() { processor.endStateChange(); }

        TambrixAudioProcessor& processor;

        JUCE_DECLARE_NON_COPYABLE (StateChangeScope)
    };

    /** The A or B variant of a state attribute name. */
    juce::String slotAttribute (const char* stem, int slot)
    {
        return juce::String (stem) + (slot == 0 ? "A" : "B");
    }

    /** Decodes JUCE's base-64 form, refusing a declared size outside 1..maximumBytes before
        anything is allocated (the size prefix is outside input).
    */
    bool decodeBase64Blob (const juce::String& text, juce::MemoryBlock& out, size_t maximumBytes)
    {
        const auto dot = text.indexOfChar ('.');

        if (dot < 0)
            return false;

        const auto declaredSize = text.substring (0, dot).getIntValue();

        if (declaredSize < 1 || (size_t) declaredSize > maximumBytes)
            return false;

        return out.fromBase64Encoding (text);
    }
}

//==============================================================================
// Change notification and suppression

void TambrixAudioProcessor::requestChangeNotification() noexcept
{
    changePending.store (true);
    poller.raise();
}

// Clears both flags before raising the notification, so the message-thread work it triggers
// already sees the state change as finished.
void TambrixAudioProcessor::endStateChange() noexcept
{
    presetLoadInProgress.store (false);
    stateChangeInProgress.store (false);
    requestChangeNotification();
}

void TambrixAudioProcessor::suppressDirtyDetection() noexcept
{
    // The counter is in milliseconds and wraps, so the deadline may wrap as well;
    // isDirtyDetectionSuppressed compares with a signed difference to cope with that.
    const auto deadline = juce::Time::getMillisecondCounter() + baselineCaptureSuppressionMs;
    auto current = dirtySuppressUntil.load();

    // The loop only ever moves the deadline later: a caller that arrives while a later deadline is
    // stored leaves it as it is, and a failed exchange reloads current and tries again.
    while (current < deadline && ! dirtySuppressUntil.compare_exchange_weak (current, deadline))
    {
    }
}

bool TambrixAudioProcessor::isDirtyDetectionSuppressed() const noexcept
{
    const auto deadline = dirtySuppressUntil.load();

    // A stored 0 means "not suppressed", as captureSlotBaseline, switchToSlot and
    // setStateInformation reset it.
    if (deadline == 0)
        return false;

    // The unsigned difference read as signed stays correct across wraparound. For example,
    // deadline 100 and now 50 give 50, so it is suppressed; now 150 gives -50, so it is not.
    return (juce::int32) (deadline - juce::Time::getMillisecondCounter()) > 0;
}

//==============================================================================
// Modified tracking

void TambrixAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    // Whatever happens below, the message thread rechecks the active slot within one tick.
    struct RecheckOnExit
    {
        ~RecheckOnExit()
        {
            // Set on every exit, the early returns included, so that refreshSlotDirty can rebuild
            // a mask this call skipped while a state change or suppression was under way.
            owner.dirtyCheckPending.store (true);
            owner.poller.raise();
        }

        TambrixAudioProcessor& owner;
    } recheck { *this };

    // While a slot or preset is being applied, or a baseline captured, the values are in flux, so
    // comparing them with the baseline would mark the slot modified for no reason.
    if (presetLoadInProgress.load() || stateChangeInProgress.load() || isDirtyDetectionSuppressed())
        return;

    size_t j = 0;

    // A linear search over the thirteen tracked IDs. The index found is also the parameter's bit
    // in the difference mask.
    while (j < trackedParameterIds.size() && trackedParameterIds[j] != parameterID)
        ++j;

    // An untracked ID such as bypassOn, or a tracked one the tree lacks, leaves the mask alone.
    if (j == trackedParameterIds.size() || trackedParameters[j] == nullptr)
        return;

    const auto slot = slotIndex (getActiveSlot());

    // With no baseline there is nothing to compare against, so the slot cannot be called modified
    // yet.
    if (! slotHasBaseline[slot].load())
        return;

    const auto value = clamp01 (trackedParameters[j]->getValue());
    const auto equal = valuesEqualForDisplay (parameters, parameterID, value, slotBaselines[slot][j].load());
    // For example, j = 3 gives bit 8; only that bit is set or cleared below.
    const auto bit = (juce::uint32) 1 << j;

    auto mask = slotDiffMasks[slot].load();
    juce::uint32 updated;

    // The compare-exchange loop changes just this parameter's bit, so calls for other parameters
    // racing on other threads keep their own bits.
    do
    {
        updated = equal ? (mask & ~bit) : (mask | bit);
    }
    while (! slotDiffMasks[slot].compare_exchange_weak (mask, updated));

    const auto nowDirty = updated != 0;

    // The editor is told only when the slot flips between clean and modified, not on every
    // parameter move.
    if (slotDirty[slot].exchange (nowDirty) != nowDirty)
    {
        changePending.store (true);
        poller.raise();
    }
}

void TambrixAudioProcessor::refreshSlotDirty (int slot)
{
    const auto s = slotIndex (slot);

    // A slot with no baseline keeps its current flag and mask.
    if (! slotHasBaseline[s].load())
        return;

    juce::uint32 mask = 0;

    // A full rebuild of the mask from the live values. It is used where parameterChanged was
    // silenced or the baseline changed underneath it. A missing parameter never sets its bit.
    for (size_t j = 0; j < trackedParameters.size(); ++j)
    {
        if (auto* parameter = trackedParameters[j])
            if (! valuesEqualForDisplay (parameters, trackedParameterIds[j], clamp01 (parameter->getValue()), slotBaselines[s][j].load()))
                mask |= (juce::uint32) 1 << j;
    }

    slotDiffMasks[s].store (mask);
    const auto nowDirty = mask != 0;

    if (slotDirty[s].exchange (nowDirty) != nowDirty)
    {
        changePending.store (true);
        poller.raise();
    }
}

void TambrixAudioProcessor::captureSlotBaseline (int slot)
{
    const auto s = slotIndex (slot);
    // Suppression covers the stores below, so a listener call cannot compare against a
    // half-written baseline. It is cleared again once the slot is marked clean.
    suppressDirtyDetection();

    for (size_t j = 0; j < trackedParameters.size(); ++j)
        slotBaselines[s][j].store (trackedParameters[j] != nullptr ? clamp01 (trackedParameters[j]->getValue()) : 0.0f);

    slotHasBaseline[s].store (true);
    slotDiffMasks[s].store (0);
    slotDirty[s].store (false);
    dirtySuppressUntil.store (0);
    requestChangeNotification();
}

void TambrixAudioProcessor::ensureSlotBaseline (int slot)
{
    if (! slotHasBaseline[slotIndex (slot)].load())
        captureSlotBaseline (slot);
}

void TambrixAudioProcessor::setSlotPresetNameAndBaseline (int slot, const juce::String& presetPath)
{
    // The name is set before the baseline is captured, so the change message sent at the end of
    // the capture carries both.
    setSlotPresetName (clampSlot (slot), presetPath);
    captureSlotBaseline (clampSlot (slot));
}

void TambrixAudioProcessor::onPresetLoaded (const juce::String& presetPath)
{
    setSlotPresetNameAndBaseline (getActiveSlot(), presetPath);
}

//==============================================================================
// Slot blobs

void TambrixAudioProcessor::captureCurrentState (juce::MemoryBlock& out)
{
    auto state = parameters.copyState();
    // Tags the copy with version 1 of the filter-off sentinel form before the slot-only properties
    // are stripped.
    state.setProperty (filterOffSentinelsVersionProperty, 1, nullptr);
    stripSlotProperties (state);

    out = blobFromTree (state);

    // An empty serialisation is turned into a block with no storage, which copyBlob and
    // hasSlotBlobSize then treat as empty.
    if (out.getSize() == 0)
        out.reset();
}

bool TambrixAudioProcessor::isValidSlotState (const juce::MemoryBlock& state)
{
    return slotTreeFromBlob (state, parameters.state.getType()).isValid();
}

namespace
{
    /** Puts a slot tree into the live parameter tree, keeping the live bypass. The caller has raised
        the state-change flags.
    */
    bool replaceLiveStateWithSlot (juce::AudioProcessorValueTreeState& parameters, const juce::MemoryBlock& blob)
    {
        // Fails without touching the live tree when the blob is too large, is not XML, or holds a
        // tree of another type.
        auto slotState = slotTreeFromBlob (blob, parameters.state.getType());

        if (! slotState.isValid())
            return false;

        const auto live = parameters.copyState();

        // The slot tree is migrated and stripped before it goes live, whatever form it was stored
        // in.
        migrateFilterOffSentinels (slotState);
        stripSlotProperties (slotState);
        // The live bypass value is written into the incoming tree, so switching or loading a slot
        // never changes the bypass.
        copyParamValue (live, slotState, "bypassOn");

        parameters.replaceState (slotState);
        return true;
    }
}

bool TambrixAudioProcessor::applySlotState (const juce::MemoryBlock& state)
{
    // The scope raises the flags before the tree is replaced and clears them on every path, so the
    // notification is sent even when the blob is rejected.
    const StateChangeScope scope (*this);
    return hasSlotBlobSize (state) && replaceLiveStateWithSlot (parameters, state);
}

void TambrixAudioProcessor::switchToSlotA()
{
    switchToSlot (0);
}

void TambrixAudioProcessor::switchToSlotB()
{
    switchToSlot (1);
}

void TambrixAudioProcessor::switchToSlot (int target)
{
    target = clampSlot (target);

    // Switching to the slot that is already active does nothing; in particular its stored blob is
    // not overwritten.
    if (getActiveSlot() == target)
        return;

    const auto left = (size_t) (1 - target);
    const auto entered = (size_t) target;

    {
        const juce::SpinLock::ScopedLockType lock (slotLock);
        // The slot being left takes the live state first, so edits made since it was entered are
        // kept.
        captureCurrentState (slotBlobs[left]);
    }

    juce::MemoryBlock targetState;

    {
        const juce::SpinLock::ScopedLockType lock (slotLock);
        // Copied out under the lock so that the slow replacement below runs without holding the
        // spin lock.
        copyBlob (targetState, slotBlobs[entered]);
    }

    {
        const StateChangeScope scope (*this);

        // On failure the active slot stays as it was. The slot being left has already been saved,
        // so nothing is lost.
        if (! hasSlotBlobSize (targetState) || ! replaceLiveStateWithSlot (parameters, targetState))
            return;

        // Flipped while the listener still ignores changes, so that no late automation is
        // measured against the baseline of the slot just left.
        isStateA.store (target == 0);
    }

    // A slot that has never had a baseline takes its freshly applied values as its clean point.
    if (! slotHasBaseline[entered].load())
        captureSlotBaseline (target);

    // Parameter changes during the replacement were ignored, so the entered slot's mask is rebuilt
    // here against its own baseline.
    refreshSlotDirty (target);
    dirtySuppressUntil.store (0);
    requestChangeNotification();
}

bool TambrixAudioProcessor::getSlotState (int slot, juce::MemoryBlock& out)
{
    const auto s = clampSlot (slot);

    // The active slot's stored blob is refreshed only on a switch or a save, so a fresh capture is
    // the only up-to-date copy.
    if (s == getActiveSlot())
    {
        captureCurrentState (out);
        return isValidSlotState (out);
    }

    {
        const juce::SpinLock::ScopedLockType lock (slotLock);
        copyBlob (out, slotBlobs[(size_t) s]);
    }

    return isValidSlotState (out);
}

bool TambrixAudioProcessor::getSlotStateTree (int slot, juce::ValueTree& out)
{
    // Cleared first, so every failure path leaves out invalid.
    out = {};
    juce::MemoryBlock blob;

    if (! getSlotState (slot, blob))
        return false;

    auto state = slotTreeFromBlob (blob, parameters.state.getType());

    if (! state.isValid())
        return false;

    stripSlotProperties (state);
    out = state;
    return true;
}

bool TambrixAudioProcessor::storeSlotState (int slot, const juce::MemoryBlock& state)
{
    const auto s = clampSlot (slot);
    auto slotState = slotTreeFromBlob (state, parameters.state.getType());

    if (! slotState.isValid())
        return false;

    // Blobs are stored only in stripped form. This is why the stored bytes can differ from the
    // ones passed in.
    stripSlotProperties (slotState);
    const auto stripped = blobFromTree (slotState);

    // An empty serialisation would look like an empty slot, so it is refused.
    if (stripped.getSize() == 0)
        return false;

    {
        const juce::SpinLock::ScopedLockType lock (slotLock);
        copyBlob (slotBlobs[(size_t) s], stripped);
    }

    if (s != getActiveSlot())
    {
        // Only the stored blob changes for an inactive slot; the live tree is left alone.
        requestChangeNotification();
        return true;
    }

    // The return value then reflects whether the live tree accepted the blob, which has already
    // been stored.
    return applySlotState (stripped);
}

void TambrixAudioProcessor::setSlotInfo (int slot, const juce::String& presetPath, bool dirty, bool hasBaseline,
                                         const std::vector<float>& baseline)
{
    const auto s = slotIndex (slot);
    setSlotPresetName ((int) s, presetPath);

    for (size_t j = 0; j < (size_t) numTrackedParameters; ++j)
        slotBaselines[s][j].store (j < baseline.size() ? clamp01 (baseline[j]) : 0.0f);

    slotHasBaseline[s].store (hasBaseline);
    // A slot without a baseline is never stored as modified.
    slotDirty[s].store (hasBaseline && dirty);

    // The active slot's mask is rebuilt against the new baseline on the next tick.
    if ((int) s == getActiveSlot())
        dirtyCheckPending.store (true);

    requestChangeNotification();
}

bool TambrixAudioProcessor::copySlot (int from, int to)
{
    from = clampSlot (from);
    to = clampSlot (to);

    // Copying a slot onto itself reports success and changes nothing.
    if (from == to)
        return true;

    juce::MemoryBlock blob;

    if (! getSlotState (from, blob))
        return false;

    std::vector<float> baseline;

    // The source's baseline, path and flags are read before the store, so the target receives the
    // source's metadata as it was when its blob was read.
    for (auto& value : slotBaselines[(size_t) from])
        baseline.push_back (value.load());

    juce::String pathA, pathB;
    getSlotPresetNames (pathA, pathB);
    const auto path = (from == 0 ? pathA : pathB).trim();
    const auto dirty = slotDirty[(size_t) from].load();
    const auto hasBaseline = slotHasBaseline[(size_t) from].load();

    if (! storeSlotState (to, blob))
        return false;

    // pathOrDefault turns a blank source path into the default preset path.
    setSlotInfo (to, PresetManager::pathOrDefault (path), dirty, hasBaseline, baseline);
    return true;
}

void TambrixAudioProcessor::copyActiveSlotToOther()
{
    copySlot (getActiveSlot(), 1 - getActiveSlot());
}

bool TambrixAudioProcessor::resetSlotToDefaults (int slot)
{
    const auto s = slotIndex (slot);

    auto state = parameters.copyState();
    // The defaults are put into a copy of the live tree, so it keeps the structure that the tree
    // type check in storeSlotState expects.
    setParamsToDefaults (state, parameters);
    stripSlotProperties (state);
    const auto blob = blobFromTree (state);

    if (blob.getSize() == 0)
        return false;

    std::array<float, numTrackedParameters> defaults {};

    // The baseline is the normalised defaults, so the slot is clean by construction, with no need
    // to compare it against the live parameters.
    for (size_t j = 0; j < trackedParameters.size(); ++j)
        defaults[j] = trackedParameters[j] != nullptr ? clamp01 (trackedParameters[j]->getDefaultValue()) : 0.0f;

    // For the active slot this applies the defaults to the live tree as well.
    if (! storeSlotState ((int) s, blob))
        return false;

    setSlotPresetName ((int) s, PresetManager::defaultPresetPath);

    for (size_t j = 0; j < defaults.size(); ++j)
        slotBaselines[s][j].store (defaults[j]);

    slotHasBaseline[s].store (true);
    slotDiffMasks[s].store (0);
    slotDirty[s].store (false);

    // For the active slot the mask is rebuilt on the next tick from the live values, which now
    // hold the defaults.
    if ((int) s == getActiveSlot())
        dirtyCheckPending.store (true);

    requestChangeNotification();
    return true;
}

void TambrixAudioProcessor::fillEmptySlotsOnFirstPrepare()
{
    // Runs only once per processor; later prepares leave the slots alone, even when a slot has
    // been emptied since.
    if (slotsInitialised)
        return;

    bool emptySlots[2] {};

    {
        const juce::SpinLock::ScopedLockType lock (slotLock);
        emptySlots[0] = slotBlobs[0].isEmpty();
        emptySlots[1] = slotBlobs[1].isEmpty();
    }

    if (emptySlots[0] || emptySlots[1])
    {
        juce::MemoryBlock current;
        // Captured outside the lock, since the capture reads the parameter tree. Every empty slot
        // then receives the same blob.
        captureCurrentState (current);

        const juce::SpinLock::ScopedLockType lock (slotLock);

        for (size_t s = 0; s < 2; ++s)
            if (emptySlots[s])
                copyBlob (slotBlobs[s], current);
    }

    slotsInitialised = true;
}

//==============================================================================
// Host project state

juce::String TambrixAudioProcessor::serialiseBaseline (int slot) const
{
    juce::StringArray values;

    for (const auto& value : slotBaselines[slotIndex (slot)])
        values.add (juce::String ((double) value.load(), 9));

    return values.joinIntoString (",");
}

void TambrixAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement root ("TAMBRIXStateV1");
    const auto activeA = isStateA.load();

    const auto* bypass = parameters.getParameter ("bypassOn");
    root.setAttribute ("isStateA", activeA ? "1" : "0");
    // The bypass is stored apart from the slot blobs because slot states always keep the live
    // bypass.
    root.setAttribute ("globalBypassOn", bypass != nullptr && bypass->getValue() >= 0.5f ? "1" : "0");
    root.setAttribute ("uiShortcutsEnabled", (uiShortcutsState.load() & 1) != 0 ? "1" : "0");

    juce::MemoryBlock live;
    // The active slot's stored blob is brought up to date with the live state before it is saved,
    // so the saved project matches what is playing.
    captureCurrentState (live);

    {
        const juce::SpinLock::ScopedLockType lock (slotLock);
        copyBlob (slotBlobs[activeA ? 0 : 1], live);
    }

    juce::MemoryBlock blobA, blobB;

    {
        const juce::SpinLock::ScopedLockType lock (slotLock);
        copyBlob (blobA, slotBlobs[0]);
        copyBlob (blobB, slotBlobs[1]);
    }

    juce::String pathA, pathB;
    getSlotPresetNames (pathA, pathB);
    root.setAttribute ("slotPresetA", pathA);
    root.setAttribute ("slotPresetB", pathB);
    root.setAttribute ("slotDirtyA", slotDirty[0].load() ? "1" : "0");
    root.setAttribute ("slotDirtyB", slotDirty[1].load() ? "1" : "0");
    root.setAttribute ("slotHasBaselineA", slotHasBaseline[0].load() ? "1" : "0");
    root.setAttribute ("slotHasBaselineB", slotHasBaseline[1].load() ? "1" : "0");
    root.setAttribute ("slotBaselineA01", serialiseBaseline (0));
    root.setAttribute ("slotBaselineB01", serialiseBaseline (1));

    // Each slot blob is written as base-64 text in its own child element; readStateSlot reads it
    // back with a check of the size prefix.
    root.createNewChildElement ("STATE_A")->addTextElement (blobA.toBase64Encoding());
    root.createNewChildElement ("STATE_B")->addTextElement (blobB.toBase64Encoding());

    root.setAttribute ("pluginVersion", "1.5.4");
    copyXmlToBinary (root, destData);
}

StateSlotRecord TambrixAudioProcessor::readStateSlot (const juce::XmlElement& root, int slot)
{
    StateSlotRecord record;
    slot = clampSlot (slot);

    // A missing element gives a record with valid false, which setStateInformation handles by
    // mirroring the other slot.
    const auto* element = root.getChildByName (slot == 0 ? "STATE_A" : "STATE_B");

    if (element == nullptr)
        return record;

    const auto text = element->getAllSubText().trim();

    // The text length is checked before decoding, and the declared size before any allocation, so
    // oversized input is refused cheaply.
    if (text.isEmpty() || text.length() > maximumSlotTextCharacters
        || ! decodeBase64Blob (text, record.state, maximumSlotBytes)
        || ! hasSlotBlobSize (record.state))
        return record;

    const auto xml = parseUntrustedXmlBinary (record.state.getData(), record.state.getSize());

    if (xml == nullptr || ! validatePresetXml (*xml, parameters))
        return record;

    // The decoded tree is migrated, checked and then stripped, and record.state is replaced by
    // this cleaned form rather than the bytes the host sent.
    auto state = juce::ValueTree::fromXml (*xml);
    migrateFilterOffSentinels (state);

    if (! sanitisePresetState (state, parameters, { "bypassOn" }))
        return record;

    stripSlotProperties (state);
    record.state = blobFromTree (state);

    if (! hasSlotBlobSize (record.state))
        return record;

    const auto presetAttribute = slotAttribute ("slotPreset", slot);
    // A missing preset attribute falls back to the default path.
    record.presetPath = root.hasAttribute (presetAttribute) ? root.getStringAttribute (presetAttribute) : juce::String (PresetManager::defaultPresetPath);
    record.dirty = leadingIntegerValue (root.getStringAttribute (slotAttribute ("slotDirty", slot))) != 0;

    juce::StringArray tokens;
    tokens.addTokens (root.getStringAttribute (slotAttribute ("slotBaseline", slot) + "01"), ",", "");

    const auto hasBaselineAttribute = slotAttribute ("slotHasBaseline", slot);
    // The saved baseline is used only when its flag is set and exactly thirteen values are
    // present.
    auto baselineUsable = root.hasAttribute (hasBaselineAttribute)
                       && leadingIntegerValue (root.getStringAttribute (hasBaselineAttribute)) != 0
                       && tokens.size() == numTrackedParameters;

    for (int j = 0; baselineUsable && j < numTrackedParameters; ++j)
    {
        double value = 0.0;

        // Any value that fails strict parsing discards the whole baseline; values that parse are
        // clamped to 0..1.
        if (parseStrictDecimal (tokens[j], value))
            record.baseline[(size_t) j] = (float) juce::jlimit (0.0, 1.0, value);
        else
            baselineUsable = false;
    }

    // An unusable baseline cannot back a modified flag, so the slot is loaded as clean.
    if (! baselineUsable)
        record.dirty = false;

    for (size_t j = 0; j < (size_t) numTrackedParameters; ++j)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (trackedParameters[j]);
        auto stored = 0.0f;

        if (parameter != nullptr)
        {
            const auto param = state.getChildWithProperty ("id", trackedParameterIds[j]);
            // The stored plain value is converted without an out-of-range cast, snapped to the
            // parameter's legal values, then normalised, so it compares like a live value.
            const auto plain = param.isValid() ? toFloatSaturating ((double) param.getProperty ("value")) : 0.0f;
            const auto& range = parameter->getNormalisableRange();
            stored = range.convertTo0to1 (range.snapToLegalValue (plain));
        }

        // Without a usable baseline the slot's own values become the baseline. Every bit then
        // stays clear, for example when a token such as "abc" was found above.
        if (! baselineUsable)
            record.baseline[j] = stored;

        // Bit j marks a tracked value that differs from the saved baseline, the same layout that
        // parameterChanged uses.
        if (! valuesEqualForDisplay (parameters, trackedParameterIds[j], stored, record.baseline[j]))
            record.diffMask |= (juce::uint32) 1 << j;
    }

    record.valid = true;
    return record;
}

void TambrixAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Null, empty or oversized data is ignored and leaves the current state untouched.
    if (data == nullptr || sizeInBytes < 1 || sizeInBytes > maximumStateBytes)
        return;

    const auto xml = parseUntrustedXmlBinary (data, (size_t) sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName ("TAMBRIXStateV1"))
        return;

    auto recordA = readStateSlot (*xml, 0);
    auto recordB = readStateSlot (*xml, 1);

    if (! recordA.valid && ! recordB.valid)
        return;

    auto activeA = xml->getBoolAttribute ("isStateA", true);

    // When only one slot is usable it fills both slots and becomes active. For example, an invalid
    // A with a valid B gives two copies of B's state, with B active.
    if (! recordA.valid)
    {
        recordA = recordB;
        activeA = false;
    }
    else if (! recordB.valid)
    {
        recordB = recordA;
        activeA = true;
    }

    // The live tree is replaced first; when that fails, names, baselines and blobs all remain as
    // they were.
    if (! applySlotState (activeA ? recordA.state : recordB.state))
        return;

    setSlotPresetNames (recordA.presetPath, recordB.presetPath);

    const auto shortcutsFromHost = xml->hasAttribute ("uiShortcutsEnabled")
                                       ? leadingIntegerValue (xml->getStringAttribute ("uiShortcutsEnabled"))
                                       : 1;
    auto shortcuts = uiShortcutsState.load();

    // Bit 1 means the user's preference file already chose the shortcut setting, so the host's
    // value is written only while that bit is clear.
    while ((shortcuts & 2) == 0 && ! uiShortcutsState.compare_exchange_weak (shortcuts, shortcutsFromHost != 0 ? 1 : 0))
    {
    }

    const StateSlotRecord* records[2] { &recordA, &recordB };

    for (size_t s = 0; s < 2; ++s)
    {
        for (size_t j = 0; j < (size_t) numTrackedParameters; ++j)
            slotBaselines[s][j].store (records[s]->baseline[j]);

        // Every record carries a baseline, either the saved one or one derived from the slot's
        // values, so both slots are marked as having one.
        slotHasBaseline[s].store (true);
        slotDiffMasks[s].store (records[s]->diffMask);
        slotDirty[s].store (records[s]->dirty);
    }

    {
        const juce::SpinLock::ScopedLockType lock (slotLock);
        copyBlob (slotBlobs[0], recordA.state);
        copyBlob (slotBlobs[1], recordB.state);
    }

    isStateA.store (activeA);
    // The active slot's mask is rebuilt from the live parameters, replacing the one read from the
    // saved project.
    refreshSlotDirty (activeA ? 0 : 1);
    dirtySuppressUntil.store (0);

    // The bypass is set last because applySlotState kept the live bypass. setValueNotifyingHost
    // also reports the change to the host.
    if (xml->hasAttribute ("globalBypassOn"))
        if (auto* bypass = parameters.getParameter ("bypassOn"))
            bypass->setValueNotifyingHost (xml->getBoolAttribute ("globalBypassOn", false) ? 1.0f : 0.0f);

    changePending.store (true);
    poller.raise();
}
