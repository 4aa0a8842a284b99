// Feeds arbitrary bytes to the preset store as a preset file. A refused file must leave the live
// state exactly as it was; a loaded one must leave the bypass alone, report its path and leave
// the active slot clean.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialise (1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace FuzzSupport;
    auto& processor = *processors()[0];
    auto& store = *processor.presetManager;

    const auto file = store.userFolder.getChildFile ("Fuzz Input.qorx");

    if (! file.replaceWithData (data, size))
        fail ("could not write the input file");

    // Start every run from a different bypass and a different slot name, so that both are checked.
    processor.parameters.getParameter ("bypassOn")->setValueNotifyingHost (size % 2 == 0 ? 1.0f : 0.0f);
    processor.setSlotPresetName (processor.getActiveSlot(), "User/Before");
    processor.handleAsyncUpdate();

    const auto before = snapshot (processor);
    const auto bypassBefore = processor.parameters.getParameter ("bypassOn")->getValue();

    const auto loaded = store.loadPresetFile (file);
    checkLiveStateIsSane (processor);
    processor.handleAsyncUpdate();

    if (! loaded)
    {
        check (snapshot (processor) == before, "a refused preset changed the live state");
        return 0;
    }

    check (processor.parameters.getParameter ("bypassOn")->getValue() == bypassBefore, "a preset changed the bypass");
    check (! processor.slotDirty[(size_t) processor.getActiveSlot()].load(), "a freshly loaded preset left its slot modified");

    juce::String pathA, pathB;
    processor.getSlotPresetNames (pathA, pathB);
    check ((processor.getActiveSlot() == 0 ? pathA : pathB) == "User/Fuzz Input", "the loaded preset's path was not reported");
    return 0;
}
