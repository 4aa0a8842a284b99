/*
 * Draws a chrome hex-nut footswitch with a washer and a domed cap, either resting or pushed in.
 * Layers go shadow, nut with shaded facets and outline, washer with turned rings, then cap, so
 * each covers the one before. drawSwitch is static and takes any centre and state. paint draws
 * only the pushed-in state, centred in this painter's 48 x 48 bounds.
 */
#include "FootswitchPainter.h"

namespace
{
    juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
    {
        // The square of side 2r centred on centre, used as the bounds of circular fills and
        // strokes.
        return juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    }

    juce::Path hexagon (juce::Point<float> centre, float radius)
    {
        juce::Path path;

        for (int i = 0; i < 6; ++i)
        {
            // Corners fall every 60 degrees starting at angle 0, so the hexagon has points at left
            // and right and flat edges top and bottom.
            const auto angle = juce::MathConstants<float>::pi / 3.0f * (float) i;
            const juce::Point<float> corner (centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle));

            if (i == 0)
                path.startNewSubPath (corner);
            else
                path.lineTo (corner);
        }

        path.closeSubPath();
        // Softens the six points with a 1.6 corner radius.
        return path.createPathWithRoundedCorners (1.6f);
    }

    void fillVerticalChrome (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> area,
                             juce::Colour top, juce::Colour middle, juce::Colour bottom)
    {
        // The stops at 0.48 and 0.52 put an abrupt step from middle to a darker middle just at the
        // midline, on top of the top-to-bottom blend.
        juce::ColourGradient gradient (top, area.getCentreX(), area.getY(), bottom, area.getCentreX(), area.getBottom(), false);
        gradient.addColour (0.48, middle);
        gradient.addColour (0.52, middle.darker (0.25f));
        g.setGradientFill (gradient);
        g.fillPath (path);
    }
}

void FootswitchPainter::drawSwitch (juce::Graphics& g, juce::Point<float> centre, bool pressed)
{
    // Sized so the pushed-in image (48 x 48 points) covers the resting switch completely.
    const auto nutRadius = 22.5f;
    const auto washerRadius = 16.5f;
    // The pushed-in cap is drawn smaller than the resting one.
    const auto capRadius = pressed ? 11.6f : 12.4f;

    // Shadow of the nut on the enclosure; the pushed-in image lies over the resting switch,
    // whose shadow is already there.
    if (! pressed)
    {
        // A radial gradient centred 3 below the switch fades to transparent at radius nutRadius +
        // 4 = 26.5. The ellipse uses the same radius, so the shadow vanishes at its edge. At that
        // size it would spill past a 48 x 48 image, which only draws the pressed state.
        juce::ColourGradient shadow (juce::Colours::black.withAlpha (0.5f), centre.x, centre.y + 3.0f,
                                     juce::Colours::transparentBlack, centre.x, centre.y + 3.0f + nutRadius + 4.0f, true);
        g.setGradientFill (shadow);
        g.fillEllipse (circle (centre.translated (0.0f, 3.0f), nutRadius + 4.0f));
    }

    // Hex nut.
    const auto nut = hexagon (centre, nutRadius);
    fillVerticalChrome (g, nut, circle (centre, nutRadius),
                        juce::Colour (0xffe4e4e8), juce::Colour (0xff9c9ca4), juce::Colour (0xff55555c));

    for (int i = 0; i < 6; ++i)
    {
        // Each flat catches the light differently.
        const auto angle = juce::MathConstants<float>::pi / 3.0f * ((float) i + 0.5f);
        const auto light = 0.5f - 0.5f * std::sin (angle);

        juce::Path facet;
        facet.startNewSubPath (centre);
        facet.lineTo (centre.x + nutRadius * std::cos (angle - juce::MathConstants<float>::pi / 6.0f),
                      centre.y + nutRadius * std::sin (angle - juce::MathConstants<float>::pi / 6.0f));
        facet.lineTo (centre.x + nutRadius * std::cos (angle + juce::MathConstants<float>::pi / 6.0f),
                      centre.y + nutRadius * std::sin (angle + juce::MathConstants<float>::pi / 6.0f));
        facet.closeSubPath();

        g.saveState();
        // Each facet triangle reaches the unrounded hexagon corners, so clipping to the rounded
        // nut keeps it inside the outline. Restoring the state after each facet resets the clip.
        g.reduceClipRegion (nut);
        g.setColour (light > 0.5f ? juce::Colours::white.withAlpha ((light - 0.5f) * 0.25f)
                                  : juce::Colours::black.withAlpha ((0.5f - light) * 0.35f));
        g.fillPath (facet);
        g.restoreState();
    }

    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.strokePath (nut, juce::PathStrokeType (0.7f));

    // Washer: a turned ring around the plunger.
    {
        juce::ColourGradient washer (juce::Colour (0xff5a5a62), centre.x, centre.y - washerRadius,
                                     juce::Colour (0xffd4d4da), centre.x, centre.y + washerRadius, false);
        g.setGradientFill (washer);
        g.fillEllipse (circle (centre, washerRadius));

        // The rings run from capRadius + 1 to just inside the washer in 0.8 steps. At rest that is
        // 13.4, 14.2, 15.0 and 15.8; pressed, 12.6 is added.
        for (float r = capRadius + 1.0f; r < washerRadius - 0.4f; r += 0.8f)
        {
            g.setColour (juce::Colours::black.withAlpha (0.07f));
            g.drawEllipse (circle (centre, r), 0.3f);
        }

        g.setColour (juce::Colours::black.withAlpha (0.55f));
        // A dark groove drawn just outside the cap edge.
        g.drawEllipse (circle (centre, capRadius + 0.9f), 1.2f);
    }

    // Cap: a polished dome at rest; pushed in it sits lower and catches less light.
    if (pressed)
    {
        // The pressed cap gets a top-to-bottom gradient plus a radial white sheen. The sheen is
        // centred 0.45 of the radius below the middle and fades out over 0.6 of the radius.
        juce::ColourGradient cap (juce::Colour (0xff55555c), centre.x, centre.y - capRadius,
                                  juce::Colour (0xffb8b8c0), centre.x, centre.y + capRadius, false);
        g.setGradientFill (cap);
        g.fillEllipse (circle (centre, capRadius));

        juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.35f), centre.x, centre.y + capRadius * 0.45f,
                                    juce::Colours::transparentWhite, centre.x, centre.y + capRadius * 0.45f + capRadius * 0.6f, true);
        g.setGradientFill (sheen);
        g.fillEllipse (circle (centre, capRadius));
    }
    else
    {
        // The resting dome is radial, from a highlight point up and left of centre out to the
        // point one radius right of and below centre. Stops at 0.35 and 0.75 shape the falloff.
        juce::ColourGradient cap (juce::Colour (0xfff7f7fa), centre.x - 2.5f, centre.y - 3.5f,
                                  juce::Colour (0xff5c5c64), centre.x + capRadius, centre.y + capRadius, true);
        cap.addColour (0.35, juce::Colour (0xffc6c6cc));
        cap.addColour (0.75, juce::Colour (0xff82828a));
        g.setGradientFill (cap);
        g.fillEllipse (circle (centre, capRadius));

        g.setColour (juce::Colours::white.withAlpha (0.85f));
        // A small specular spot, offset up-left like the gradient's highlight.
        g.fillEllipse (circle (centre.translated (-3.2f, -4.0f), 2.0f));
    }

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // The cap outline is drawn in both states.
    g.drawEllipse (circle (centre, capRadius), 0.6f);
}

void FootswitchPainter::paint (juce::Graphics& g) const
{
    // Centred in the 48 x 48 image, the 22.5 nut radius leaves a 1.5 point margin on each side.
    drawSwitch (g, { 24.0f, 24.0f }, true);
}
