/*
 * Paints the knob in layers from back to front inside an 80 x 80 rectangle about the point (40,
 * 40). The layers are a dark skirt with 60 lighter facets, a radial fall-off, a shoulder, a turned
 * cap, the pointer and a final outline. Each gradient and ring is centred on that point, so only
 * the pointer changes when the image is rotated.
 */
#include "OverdriveKnobPainter.h"

void OverdriveKnobPainter::paint (juce::Graphics& g) const
{
    const juce::Point<float> centre (40.0f, 40.0f);
    const auto circle = [centre] (float radius)
    {
        // Square of side 2r about the centre; for example r = 31 spans 9 to 71 on both axes.
        return juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    };

    // Knurled skirt: alternating facets around the rim.
    constexpr int teeth = 60;
    const auto skirtRadius = bodyRadius;

    g.setColour (juce::Colour (0xff0b0b0c));
    g.fillEllipse (circle (skirtRadius));

    for (int i = 0; i < teeth; ++i)
    {
        const auto a0 = juce::MathConstants<float>::twoPi * (float) i / (float) teeth;
        // A tooth pitch is 2π/60, or 6 degrees, so each facet covers 3 degrees and leaves a 3
        // degree dark gap.
        const auto a1 = a0 + juce::MathConstants<float>::twoPi / (float) teeth * 0.5f;

        juce::Path facet;
        // The inner proportion 0.80 keeps each facet to a ring from about 24.5 to 30.6 points,
        // which the 24.5-point shoulder then covers on its inner side.
        facet.addPieSegment (circle (skirtRadius - 0.4f), a0, a1, 0.80f);
        g.setColour (juce::Colour (0xff232326));
        g.fillPath (facet);
    }

    // Soft fall-off towards the rim so the skirt reads as rounded.
    {
        juce::ColourGradient rim (juce::Colours::transparentBlack, centre.x, centre.y,
                                  juce::Colours::black.withAlpha (0.55f), centre.x + skirtRadius, centre.y, true);
        // Clear out to 0.78 of the radius, about 24.2 points, so the darkening to 0.55 alpha falls
        // only on the facets.
        rim.addColour (0.78, juce::Colours::transparentBlack);
        g.setGradientFill (rim);
        g.fillEllipse (circle (skirtRadius));
    }

    // Shoulder between skirt and cap.
    const auto shoulderRadius = 24.5f;
    {
        juce::ColourGradient shoulder (juce::Colour (0xff2c2c30), centre.x, centre.y,
                                       juce::Colour (0xff0e0e10), centre.x + shoulderRadius, centre.y, true);
        shoulder.addColour (0.86, juce::Colour (0xff1b1b1e));
        g.setGradientFill (shoulder);
        g.fillEllipse (circle (shoulderRadius));
    }

    // Polished bevel on the shoulder's edge, lit evenly all round.
    g.setColour (juce::Colours::white.withAlpha (0.09f));
    g.drawEllipse (circle (shoulderRadius - 0.6f), 1.0f);

    // Machined cap with fine concentric turning marks.
    const auto capRadius = 21.5f;
    {
        juce::ColourGradient cap (juce::Colour (0xff303034), centre.x, centre.y,
                                  juce::Colour (0xff1a1a1d), centre.x + capRadius, centre.y, true);
        g.setGradientFill (cap);
        g.fillEllipse (circle (capRadius));

        // 26 rings, at radii 2, 2.75 and so on up to 20.75; 0.75 is exact in binary, so the sum
        // does not drift.
        for (float r = 2.0f; r < capRadius; r += 0.75f)
        {
            const auto shade = ((int) (r * 4.0f) % 3 == 0) ? juce::Colours::white.withAlpha (0.035f)
                                                           : juce::Colours::black.withAlpha (0.05f);
            g.setColour (shade);
            g.drawEllipse (circle (r), 0.35f);
        }

        g.setColour (juce::Colours::white.withAlpha (0.10f));
        // A light ring just inside the cap and a dark one just outside set it off from the
        // shoulder.
        g.drawEllipse (circle (capRadius - 0.3f), 0.6f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawEllipse (circle (capRadius + 0.4f), 0.8f);
    }

    // Pointer: an inlaid cream line from near the centre out across the skirt.
    {
        juce::Path pointer;
        // 3.2 wide about x = 40; with bodyRadius 31 it runs from y = 10.2, on the skirt, down to
        // 32.2, 7.8 points above the centre.
        pointer.addRoundedRectangle (centre.x - 1.6f, centre.y - bodyRadius + 1.2f, 3.2f, bodyRadius - 9.0f, 1.6f);

        g.setColour (juce::Colours::black.withAlpha (0.5f));
        // Stroking before filling lets the fill cover the inner half of the stroke, which leaves a
        // 0.5-point dark edge.
        g.strokePath (pointer, juce::PathStrokeType (1.0f));
        g.setColour (juce::Colour (0xfff4f1ea));
        g.fillPath (pointer);
    }

    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawEllipse (circle (skirtRadius - 0.35f), 0.7f);
}
