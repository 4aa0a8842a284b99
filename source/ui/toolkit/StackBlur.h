#pragma once

#include <juce_graphics/juce_graphics.h>

//==============================================================================
/*  StackBlur: a blur whose cost does not depend on the radius, because it keeps running sums
    of a triangular kernel ((r + 1 - |i|) / (r + 1)^2) instead of re-reading the window.
    Each routine runs the horizontal pass over every row, then the vertical pass over every
    column, in place; pixels beyond an edge repeat the edge pixel. The radius is clamped to
    1..254 (the range the multiplier tables cover); 0 or an empty image leaves it unchanged.
*/

/** Blurs a single-channel image. */
void stackBlurSingleChannel (juce::Image& image, int radius);

/** Blurs the three channels of an RGB image. */
void stackBlurRgb (juce::Image& image, int radius);

/** Blurs all four channels of an ARGB image (premultiplied, so colour and coverage stay matched). */
void stackBlurArgb (juce::Image& image, int radius);

/** Blurs with the routine for the image's pixel format. */
void stackBlurImage (juce::Image& image, int radius);

/** The divisor of a radius, (r + 1)^2, is applied as (sum * multiplier) >> shift. */
struct StackBlurScale
{
    juce::uint32 multiplier;
    int shift;
};

/** The multiplier and shift for a radius in 0..254. */
StackBlurScale getStackBlurScale (int radius) noexcept;
