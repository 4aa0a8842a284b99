/*
 * Turns a seed and integer lattice coordinates into repeatable noise: hash mixes both into 32
 * bits, white maps those to -1..1, smooth blends the four surrounding white values, and brushed
 * sums two smooth layers stretched along x.
 */
#include "ProceduralNoise.h"

ProceduralNoise::ProceduralNoise (juce::uint32 seedToUse)
    : seed (seedToUse)
{
}

juce::uint32 ProceduralNoise::hash (int x, int y) const
{
    // A small integer hash: cheap, well mixed and identical on every platform.
    auto h = (juce::uint32) x * 374761393u + (juce::uint32) y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float ProceduralNoise::white (int x, int y) const
{
    // The low 16 bits (0..65535) divided by 32767.5 give 0..2, so 0 maps to -1 and 65535 to 1.
    return (float) (hash (x, y) & 0xffffu) / 32767.5f - 1.0f;
}

float ProceduralNoise::smooth (float x, float y) const
{
    const auto x0 = (int) std::floor (x);
    const auto y0 = (int) std::floor (y);
    const auto fx = x - (float) x0;
    const auto fy = y - (float) y0;
    // Smoothstep weighting (3f² − 2f³) flattens the blend at each lattice point, hiding the grid;
    // fx 0.5 still gives 0.5.
    const auto sx = fx * fx * (3.0f - 2.0f * fx);
    const auto sy = fy * fy * (3.0f - 2.0f * fy);

    const auto top = juce::jmap (sx, white (x0, y0), white (x0 + 1, y0));
    const auto bottom = juce::jmap (sx, white (x0, y0 + 1), white (x0 + 1, y0 + 1));
    return juce::jmap (sy, top, bottom);
}

float ProceduralNoise::brushed (int x, int y) const
{
    const auto streak = smooth ((float) x / 90.0f, (float) y) * 0.7f
                      + smooth ((float) x / 23.0f, (float) y * 1.7f + 11.0f) * 0.3f;
    return juce::jlimit (-1.0f, 1.0f, streak);
}
