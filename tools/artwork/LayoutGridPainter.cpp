/*
 * Paints a transparent grid over the full canvas bounds: hairlines every 8 and every 32 points,
 * then the two centre lines in the accent colour.
 */
#include "LayoutGridPainter.h"

void LayoutGridPainter::paint (juce::Graphics& g) const
{
    const auto bounds = getPointBounds().toFloat();
    // At 2 pixels per point, half a point is exactly one pixel.
    const auto hairline = 1.0f / pixelsPerPoint;

    // Lines are one pixel wide and sit on pixel boundaries, so they stay crisp.
    auto drawLines = [&] (int step, juce::Colour colour)
    {
        g.setColour (colour);

        for (int x = 0; x <= (int) bounds.getWidth(); x += step)
            g.fillRect (juce::Rectangle<float> ((float) x, 0.0f, hairline, bounds.getHeight()));

        for (int y = 0; y <= (int) bounds.getHeight(); y += step)
            g.fillRect (juce::Rectangle<float> (0.0f, (float) y, bounds.getWidth(), hairline));
    };

    // The 32-point lines coincide with every fourth 8-point line. Both colours are translucent, so
    // the stronger line blends over the faint one there.
    drawLines (8, juce::Colour (0x2600c8ff));
    drawLines (32, juce::Colour (0x5900c8ff));

    g.setColour (juce::Colour (0xb3d368ac));
    // The centres (256, 264) are multiples of 8, so the centre lines are drawn over existing grid
    // lines.
    g.fillRect (juce::Rectangle<float> (bounds.getCentreX(), 0.0f, hairline, bounds.getHeight()));
    g.fillRect (juce::Rectangle<float> (0.0f, bounds.getCentreY(), bounds.getWidth(), hairline));
}
