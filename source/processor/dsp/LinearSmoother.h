#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Lumvex::dsp
{

/** A linear parameter ramp that behaves exactly like the framework's SmoothedValue<float> with
    linear smoothing, including the newer rule that a target approximately equal to the current
    one starts no ramp (the installed framework version compares exactly, so we keep our own).
*/
class LinearSmoother
{
public:
    /** Sets the ramp to floor (seconds x sampleRate) steps and jumps to the current target. */
    void reset (double sampleRate, double rampLengthSeconds) noexcept
    {
        reset ((int) std::floor (rampLengthSeconds * sampleRate));
    }

    void reset (int numSteps) noexcept
    {
        stepsToTarget = numSteps;
        setCurrentAndTargetValue (target);
    }

    void setCurrentAndTargetValue (float newValue) noexcept
    {
        target = currentValue = newValue;
        countdown = 0;
    }

    /** Sets the ramp length and jumps to the value with no ramp pending. */
    void jumpTo (double sampleRate, double rampLengthSeconds, float value) noexcept
    {
        reset (sampleRate, rampLengthSeconds);
        setCurrentAndTargetValue (value);
    }

    void setTargetValue (float newValue) noexcept
    {
        if (approximatelyEqual (newValue, target))
            return;

        if (stepsToTarget <= 0)
        {
            setCurrentAndTargetValue (newValue);
            return;
        }

        target = newValue;
        countdown = stepsToTarget;
        step = (target - currentValue) / (float) countdown;
    }

    float getNextValue() noexcept
    {
        if (countdown <= 0)
            return target;

        --countdown;

        if (countdown > 0)
            currentValue += step;
        else
            currentValue = target;

        return currentValue;
    }

    float skip (int numSamples) noexcept
    {
        if (numSamples >= countdown)
        {
            setCurrentAndTargetValue (target);
            return target;
        }

        currentValue += step * (float) numSamples;
        countdown -= numSamples;
        return currentValue;
    }

    /** Writes the next numSamples values into dest: the same values, in the same order, as
        numSamples calls of getNextValue. */
    void fill (float* dest, int numSamples) noexcept
    {
        const auto rampSamples = countdown > 1 ? (numSamples < countdown - 1 ? numSamples : countdown - 1) : 0;

        if (rampSamples > 0)
            currentValue = writeRamp (dest, currentValue, step, rampSamples);

        countdown -= rampSamples;
        auto i = rampSamples;

        if (i < numSamples && countdown == 1)
        {
            countdown = 0;
            currentValue = target;
            dest[i++] = target;
        }

        const auto last = target;

        for (; i < numSamples; ++i)
            dest[i] = last;
    }

    /** What a buffer that keeps its contents between blocks holds from fillKeeping: the steady
        value (as bits, so that any value compares exactly) and how many samples of it. */
    struct SteadyFill
    {
        std::uint32_t bits = 0;
        int length = 0;     // 0: the buffer holds no steady run
    };

    /** fill for a buffer that keeps its contents between blocks: a steady ramp whose value the
        buffer already holds for numSamples writes nothing. Returns true when it wrote dest. */
    bool fillKeeping (float* dest, int numSamples, SteadyFill& kept) noexcept
    {
        if (countdown > 0)
        {
            kept.length = 0;
            fill (dest, numSamples);
            return true;
        }

        // Steady: fill would write the target everywhere and change nothing here.
        std::uint32_t bits;
        std::memcpy (&bits, &target, sizeof (bits));

        if (kept.length >= numSamples && kept.bits == bits)
            return false;

        std::fill (dest, dest + numSamples, target);
        kept = { bits, numSamples };
        return true;
    }

    /** The same as numSamples calls of getNextValue, without writing the values anywhere. */
    void advance (int numSamples) noexcept
    {
        auto value = currentValue;
        const auto increment = step;
        const auto rampSamples = countdown > 1 ? (numSamples < countdown - 1 ? numSamples : countdown - 1) : 0;
        int r = 0;

        for (; r + 4 <= rampSamples; r += 4)
        {
            value += increment;
            value += increment;
            value += increment;
            value += increment;
        }

        for (; r < rampSamples; ++r)
            value += increment;

        countdown -= rampSamples;
        currentValue = value;

        if (rampSamples < numSamples && countdown == 1)
        {
            countdown = 0;
            currentValue = target;
        }
    }

    bool isSmoothing() const noexcept           { return countdown > 0; }
    float getCurrentValue() const noexcept      { return currentValue; }
    float getTargetValue() const noexcept       { return target; }
    int getRampLengthInSteps() const noexcept   { return stepsToTarget; }
    int getRemainingSteps() const noexcept      { return countdown; }

    /** Writes value + increment, + increment again, ... (count values, each addition rounded in
        turn) to dest and returns the last one. */
    static float writeRamp (float* dest, float value, float increment, int count) noexcept;

    static bool approximatelyEqual (float a, float b) noexcept
    {
        if (! (std::isfinite (a) && std::isfinite (b)))
            return a == b;

        const auto diff = std::abs (a - b);
        return diff <= std::numeric_limits<float>::min()
            || diff <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
    }

private:
    float currentValue = 0.0f, target = 0.0f, step = 0.0f;
    int countdown = 0, stepsToTarget = 0;
};

} // namespace Lumvex::dsp
