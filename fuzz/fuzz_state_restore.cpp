// Feeds arbitrary bytes to setStateInformation, as a host restoring a damaged or hostile project
// would. A state the restore refuses must leave the live state exactly as it was; one it takes
// must leave a sane processor whose own saved state restores the same way into another instance.

#include "FuzzSupport.h"

#include "presets/PresetDocument.h"

namespace
{

    /** Whether the restore should take this input: the framing and root are right and at least
        one slot reads. Worked out without calling setStateInformation.
    */
    bool restoreShouldAccept (TambrixAudioProcessor& processor, const uint8_t* data, size_t size)
    {
        if (size < 1 || size > 4194304)
            return false;

        const auto xml = parseUntrustedXmlBinary (data, size);

        if (xml == nullptr || ! xml->hasTagName ("TAMBRIXStateV1"))
            return false;

        return processor.readStateSlot (*xml, 0).valid || processor.readStateSlot (*xml, 1).valid;
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialise (2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace FuzzSupport;
    auto& processor = *processors()[0];

    const auto before = snapshot (processor);
    const auto shouldAccept = restoreShouldAccept (processor, data, size);

    processor.setStateInformation (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));
    checkLiveStateIsSane (processor);
    processor.handleAsyncUpdate();

    const auto after = snapshot (processor);

    if (! shouldAccept)
    {
        check (after == before, "a refused state changed the live state");
        return 0;
    }

    check (processor.slotHasBaseline[0].load() && processor.slotHasBaseline[1].load(), "a restored slot has no baseline");

    // What this instance saves now, another instance restores to the same place.
    auto& echo = *processors()[1];
    echo.setStateInformation (after.state.getData(), (int) after.state.getSize());
    checkLiveStateIsSane (echo);

    const auto echoed = snapshot (echo);
    check (echo.isStateA.load() == processor.isStateA.load(), "the active slot did not survive a save and restore");
    check (echoed.presetA == after.presetA && echoed.presetB == after.presetB, "preset paths did not survive a save and restore");

    for (const auto& [id, value] : after.values)
        check (std::abs (echoed.values.at (id) - value) <= 1.0e-5f, "a parameter did not survive a save and restore");

    return 0;
}
