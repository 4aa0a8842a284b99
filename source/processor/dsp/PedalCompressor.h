#pragma once

#include "processor/dsp/FastMath.h"
#include "processor/dsp/LinearSmoother.h"

#include <array>
#include <cmath>

namespace Lumvex::dsp
{

/** The pedal's feed-forward compressor: 3:1 with a hard knee, detecting the instantaneous sample
    magnitude and smoothing only the gain. Sensitivity sets threshold and make-up; snap sets the
    attack and release times (and lowers the threshold above 50 %). In stereo it keeps a gain per
    channel and one linked gain (the louder channel decides) and blends them by the unlink amount.
*/
class PedalCompressor
{
public:
    enum GainIndex { leftGain = 0, rightGain = 1, linkedGain = 2 };

    /** Resets the gains to unity and makes the snap ramp jump; the coefficient cache survives. */
    void prepare (double sampleRate, float snapPercent) noexcept;

    void setSnapTarget (float snapPercent) noexcept     { snapAmount.setTargetValue (snapPercent); }
    LinearSmoother& getSnapAmount() noexcept            { return snapAmount; }

    /** Recomputes threshold, make-up and time constants when sensitivity (0..10), the snap
        ramp's current value or the rate changed since the last call. */
    void updateCoefficients (float sensitivity, float sampleRate) noexcept;

    /** The 3:1 gain for a sample magnitude: 1 at or below the threshold, (level / threshold)^(-2/3) above. */
    float computeTarget (float magnitude) const noexcept
    {
        const auto level = magnitude > 1.0e-12f ? magnitude : 1.0e-12f;

        if (level <= compThreshold)
            return 1.0f;

        const auto ratio = level * compInverseThreshold;
        const auto target = 1.0f / FastMath::cbrt (ratio * ratio);
        return target < 0.0f ? 0.0f : (target > 1.0f ? 1.0f : target);
    }

    /** Faster (attack) while more reduction is needed, slower (release) while the gain rises. */
    float smoothGain (float gain, float target) const noexcept
    {
        return gain > target ? oneMinusAttack * target + compAttackCoeff * gain
                             : oneMinusRelease * target + compReleaseCoeff * gain;
    }

    void processMono (float& left) noexcept
    {
        compGain[0] = smoothGain (compGain[0], computeTarget (std::abs (left)));
        left = left * compGain[0] * compMakeup;
    }

    /** u = 0: both channels take the linked gain; u = 1: each channel its own. */
    void processStereo (float& left, float& right, float unlink) noexcept
    {
        const auto magnitudeL = std::abs (left);
        const auto magnitudeR = std::abs (right);
        const auto targetL = computeTarget (magnitudeL);
        const auto targetR = computeTarget (magnitudeR);
        const auto targetLinked = magnitudeL > magnitudeR ? targetL : targetR;

        compGain[0] = smoothGain (compGain[0], targetL);
        compGain[1] = smoothGain (compGain[1], targetR);
        compGain[2] = smoothGain (compGain[2], targetLinked);

        const auto linked = 1.0f - unlink;
        left = compMakeup * left * (unlink * compGain[0] + linked * compGain[2]);
        right = compMakeup * right * (unlink * compGain[1] + linked * compGain[2]);
    }

    void processSample (float& left, float& right, bool stereo, float unlink) noexcept
    {
        if (stereo)
            processStereo (left, right, unlink);
        else
            processMono (left);
    }

    std::array<float, 3>& gains() noexcept          { return compGain; }

    float getThreshold() const noexcept             { return compThreshold; }
    float getMakeup() const noexcept                { return compMakeup; }
    float getAttackCoefficient() const noexcept     { return compAttackCoeff; }
    float getReleaseCoefficient() const noexcept    { return compReleaseCoeff; }

    /** Attack and release in milliseconds for a snap fraction t (0..1). */
    static float attackMilliseconds (float t) noexcept;
    static float releaseMilliseconds (float t) noexcept;

private:
    LinearSmoother snapAmount;

    float compCachedSensitivity = -1.0f, compCachedSnap = -1.0f, compCachedSampleRate = -1.0f;
    float compThreshold = 1.0f, compMakeup = 1.0f, compInverseThreshold = 1.0f;
    float compAttackCoeff = 0.0f, compReleaseCoeff = 0.0f;
    float oneMinusAttack = 1.0f, oneMinusRelease = 1.0f;
    std::array<float, 3> compGain { 1.0f, 1.0f, 1.0f };
};

} // namespace Lumvex::dsp
