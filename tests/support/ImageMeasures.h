#pragma once

#include <juce_graphics/juce_graphics.h>

/** Mean perceived brightness of an area of a picture, 0..255: how lit a meter or how dimmed the
    pedal looks to a person. */
inline float meanBrightness (const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0.0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.getPixelAt (x, y).getPerceivedBrightness();

    return (float) (255.0 * sum / area.getWidth() / area.getHeight());
}
