/*
 * Paints a 62-point disc centred in the 64-point canvas, shaded from near-white at the centre to
 * grey at the rim, with a thin darker outline and a dark dot above the centre.
 */
#include "WhiteKnobPainter.h"

void WhiteKnobPainter::paint (juce::Graphics& g) const
{
    const juce::Point<float> centre (32.0f, 32.0f);
    const auto radius = 31.0f;
    const auto disc = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

    juce::ColourGradient body (juce::Colour (0xfff3f4f5), centre.x, centre.y,
                               juce::Colour (0xffd6d7d9), centre.x + radius, centre.y, true);
    body.addColour (0.7, juce::Colour (0xffe6e7e8));
    g.setGradientFill (body);
    g.fillEllipse (disc);

    g.setColour (juce::Colour (0xffb9babd));
    g.drawEllipse (disc.reduced (0.4f), 0.8f);

    // Same proportions as the vector knob: dot radius r / 8 on a circle of 5r / 8.
    const auto dotRadius = radius * 0.125f;
    // With radius 31 the dot sits 19.375 points above the centre with radius 3.875, so it spans
    // 15.5 to 23.25 points up, well inside the rim.
    const juce::Point<float> dotCentre (centre.x, centre.y - radius * 0.625f);
    g.setColour (juce::Colour (0xff2d2d2d));
    g.fillEllipse (juce::Rectangle<float> (dotRadius * 2.0f, dotRadius * 2.0f).withCentre (dotCentre));
}
