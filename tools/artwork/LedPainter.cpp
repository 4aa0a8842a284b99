/*
 * Paints the status LED in two parts. drawBezel is the unlit chrome bezel with a dark lens, static
 * and centred on any point. paint is the lit lens with its glow, centred in the 64 x 64 image.
 * Both use the class's lensRadius, so a lit lens drawn on the same centre as a bezel covers the
 * bezel's dark lens exactly.
 */
#include "LedPainter.h"

namespace
{
    juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
    {
        return juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    }
}

void LedPainter::drawBezel (juce::Graphics& g, juce::Point<float> centre)
{
    // Drop shadow on the enclosure.
    {
        // A radial gradient centred 1.5 below the LED fades to transparent at bezelRadius + 3 =
        // 11.5. The ellipse has the same radius, so the shadow vanishes at its edge.
        juce::ColourGradient shadow (juce::Colours::black.withAlpha (0.45f), centre.x, centre.y + 1.5f,
                                     juce::Colours::transparentBlack, centre.x, centre.y + 1.5f + bezelRadius + 3.0f, true);
        g.setGradientFill (shadow);
        g.fillEllipse (circle (centre.translated (0.0f, 1.5f), bezelRadius + 3.0f));
    }

    // Chrome ring, lit from above.
    juce::ColourGradient ring (juce::Colour (0xfff2f2f4), centre.x, centre.y - bezelRadius,
                               juce::Colour (0xff4a4a50), centre.x, centre.y + bezelRadius, false);
    // Close stops at 0.45 and 0.55 put a darker band across the middle of the top-lit ring.
    ring.addColour (0.45, juce::Colour (0xff9a9aa2));
    ring.addColour (0.55, juce::Colour (0xff6d6d75));
    g.setGradientFill (ring);
    g.fillEllipse (circle (centre, bezelRadius));

    juce::ColourGradient innerRing (juce::Colour (0xff3a3a40), centre.x, centre.y - lensRadius - 1.2f,
                                    juce::Colour (0xffd8d8de), centre.x, centre.y + lensRadius + 1.2f, false);
    g.setGradientFill (innerRing);
    // The inner ring, radius lensRadius + 1.2 = 6.7, shades dark at top and light at bottom, the
    // opposite way to the outer ring.
    g.fillEllipse (circle (centre, lensRadius + 1.2f));

    // Unlit lens: dark red glass with a small reflection.
    juce::ColourGradient lens (juce::Colour (0xff6a1418), centre.x - 1.5f, centre.y - 1.5f,
                               juce::Colour (0xff250507), centre.x + lensRadius, centre.y + lensRadius, true);
    // The radial centre sits 1.5 up and left of the lens centre, so the glass is lightest toward
    // the top left.
    g.setGradientFill (lens);
    g.fillEllipse (circle (centre, lensRadius));

    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.fillEllipse (circle (centre.translated (-1.8f, -2.0f), 1.3f));
}

void LedPainter::paint (juce::Graphics& g) const
{
    // The centre of the 64 x 64 image.
    const juce::Point<float> centre (32.0f, 32.0f);

    // Glow spilling over the enclosure.
    {
        // The glow fills a 30-point radius circle, spanning 2 to 62 in the image. Alpha falls from
        // 0.55 at the centre to 0.42 at 5.4 points (0.18), 0.12 at 13.5 points (0.45) and 0 at the
        // rim.
        juce::ColourGradient glow (juce::Colour (0xffff2a3a).withAlpha (0.55f), centre.x, centre.y,
                                   juce::Colour (0xffff2a3a).withAlpha (0.0f), centre.x + 30.0f, centre.y, true);
        glow.addColour (0.18, juce::Colour (0xffff3446).withAlpha (0.42f));
        glow.addColour (0.45, juce::Colour (0xffff3446).withAlpha (0.12f));
        g.setGradientFill (glow);
        g.fillEllipse (circle (centre, 30.0f));
    }

    // The lit lens, hot in the middle.
    juce::ColourGradient lens (juce::Colour (0xfffff2ec), centre.x, centre.y,
                               juce::Colour (0xffc8101c), centre.x + lensRadius, centre.y, true);
    lens.addColour (0.35, juce::Colour (0xffff8a80));
    lens.addColour (0.7, juce::Colour (0xffff2b36));
    g.setGradientFill (lens);
    // The lens radius matches drawBezel's dark lens.
    g.fillEllipse (circle (centre, lensRadius));

    g.setColour (juce::Colours::white.withAlpha (0.75f));
    g.fillEllipse (circle (centre.translated (-1.8f, -2.0f), 1.2f));

    g.setColour (juce::Colour (0xff7a0a12).withAlpha (0.6f));
    // A stroke of width 0.5 at radius 5.3 lies on the lens edge and darkens its rim.
    g.drawEllipse (circle (centre, lensRadius - 0.2f), 0.5f);
}
