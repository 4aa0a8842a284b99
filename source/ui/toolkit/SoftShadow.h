#pragma once

#include <juce_graphics/juce_graphics.h>

//==============================================================================
/*  Soft drop shadows of rounded rectangles. Blurring is expensive, so each distinct shadow image
    (size, corner radius, blur radius, colour) is made once and kept in a process-wide cache for
    the life of the library; a repaint costs one mask fill per layer.
    Message thread only: the cache is not locked.
*/

/** Draws one shadow layer of a panel: the panel's outline grown by spread on every side and moved
    down by offsetY, blurred by blurRadius (at least 2), in black at the layer colour's alpha
    (times the current opacity). Draws nothing when the colour's alpha is 0. The layer colour's
    red, green and blue only tell cache entries apart: shadows are always black. */
void drawCachedShadow (juce::Graphics& g, juce::Rectangle<float> panelBounds, float cornerRadius,
                       juce::Colour colour, int blurRadius, float spread, float offsetY);

/** The cached shadow for a key, made on a miss: makeShadowImage's image reduced to black at its
    alpha. Width, height and blur radius are clamped to at least 1, 1 and 2; corner radii equal to
    the hundredth share an entry. */
const juce::Image& getShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius);

/** Makes one shadow image: a rounded rectangle of width × height in the colour, with a margin of
    max (2 × blurRadius + 6, 6) on every side, blurred at blurRadius clamped to 2..254. */
juce::Image makeShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius);

/** The margin makeShadowImage leaves around the shape for a blur radius. */
int getShadowImageMargin (int blurRadius) noexcept;

/** How many entries the cache holds, and how many shadow images have been made (each one blur). */
size_t getShadowCacheSize();
int getShadowImagesMadeCount() noexcept;
