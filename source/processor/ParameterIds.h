#pragma once

/** The identifiers of the plug-in's parameters. They are stored in hosts' projects and in preset
    files, so they must never change.
*/
namespace ParameterIds
{
    inline constexpr auto bypassOn            = "bypassOn";
    inline constexpr auto inputGain           = "inputGain";
    inline constexpr auto outputGain          = "outputGain";
    inline constexpr auto pedalSensitivity    = "tbrxPedalSensitivity";
    inline constexpr auto pedalSnap           = "tbrxPedalSnap";
    inline constexpr auto pedalOutput         = "tbrxPedalOutput";
    inline constexpr auto limiterButton       = "limiterButton";
    inline constexpr auto channelMode         = "channelMode";
    inline constexpr auto hpfHz               = "hpfHz";
    inline constexpr auto lpfHz               = "lpfHz";
    inline constexpr auto filterButton        = "filterButton";
    inline constexpr auto wetPolarity         = "wetPolarity";
    inline constexpr auto msDelayForPhase     = "msDelayForPhase";
    inline constexpr auto globalMix           = "globalMix";

    /** Filter values that mean "this filter is off". Active cutoffs are whole hertz from 10 to 20000. */
    inline constexpr float highPassOffValue   = 0.0f;
    inline constexpr float lowPassOffValue    = 20001.0f;
    inline constexpr float lowestCutoffHz     = 10.0f;
    inline constexpr float highestCutoffHz    = 20000.0f;
}
