/*
 * Builds the two panel styles and paints a panel from a style. drawShadowedPanel reduces the clip
 * to the rounded outline, then draws both cached shadow layers, the vertical gradient fill, a
 * highlight band fading down from the top, a shade band fading in towards the bottom, and finally
 * the border. The styles are plain values that the draw routine only reads, so a caller can tweak
 * one freely before drawing.
 */
#include "ui/toolkit/PanelStyle.h"

#include "ui/toolkit/SoftShadow.h"

namespace
{
    // The byte replaces the colour's alpha outright, so any alpha the base colour carried is
    // dropped.
    juce::Colour withAlphaByte (juce::Colour colour, juce::uint8 alpha)
    {
        return colour.withAlpha (alpha);
    }
}

PanelStyle makeDefaultPanelStyle()
{
    PanelStyle style;
    style.shadow1Colour = juce::Colour (0x7a000000);
    style.shadow1Radius = 52;
    style.shadow1Spread = 8.0f;
    style.shadow1OffsetY = 16.0f;
    style.shadow2Colour = juce::Colour (0x3b000000);
    style.shadow2Radius = 32;
    style.shadow2Spread = 4.0f;
    style.shadow2OffsetY = 5.0f;
    style.fillTop = juce::Colour::fromFloatRGBA (0.06f, 0.06f, 0.07f, 0.87f);
    style.fillBottom = juce::Colour::fromFloatRGBA (0.01f, 0.01f, 0.02f, 0.82f);
    style.borderColour = juce::Colour (0x33ffffff);
    style.highlightColour = juce::Colour (0x1affffff);
    style.shadeColour = juce::Colour (0x3d000000);
    style.cornerRadius = 18.0f;
    style.borderThickness = 1.0f;
    return style;
}

// Only the second shadow and the two fill colours follow the base: it is brightened or darkened
// and then given a fixed alpha byte, so the base's own alpha never reaches the panel.
PanelStyle makeCalloutPanelStyle (juce::Colour base)
{
    PanelStyle style;
    style.shadow1Colour = juce::Colour (0x4c000000);
    style.shadow1Radius = 36;
    style.shadow1Spread = 5.0f;
    style.shadow1OffsetY = 10.0f;
    style.shadow2Colour = withAlphaByte (base.brighter (0.24f), 0x24);
    style.shadow2Radius = 24;
    style.shadow2Spread = 2.0f;
    style.shadow2OffsetY = 2.0f;
    style.fillTop = withAlphaByte (base.brighter (0.16f), 0xe6);
    style.fillBottom = withAlphaByte (base.darker (0.24f), 0xd6);
    style.borderColour = juce::Colour (0x2effffff);
    style.highlightColour = juce::Colour (0x08ffffff);
    style.shadeColour = juce::Colour (0x2e000000);
    style.cornerRadius = 18.0f;
    style.borderThickness = 1.0f;
    return style;
}

void drawShadowedPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelStyle& style)
{
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const auto corner = style.cornerRadius;

    juce::Path outline;
    outline.addRoundedRectangle (bounds, corner);

    // The saved state restores the caller's clip on return; the clip is reduced before the
    // shadows, so no shadow pixel lands outside the outline.
    juce::Graphics::ScopedSaveState saveState (g);
    g.reduceClipRegion (outline);

    // Shadows go first and the translucent fill on top, so the fill tints both layers rather than
    // being covered by them.
    drawCachedShadow (g, bounds, corner, style.shadow1Colour, style.shadow1Radius, style.shadow1Spread, style.shadow1OffsetY);
    drawCachedShadow (g, bounds, corner, style.shadow2Colour, style.shadow2Radius, style.shadow2Spread, style.shadow2OffsetY);

    g.setGradientFill (juce::ColourGradient (style.fillTop, x, y, style.fillBottom, x, y + h, false));
    g.fillRoundedRectangle (bounds, corner);

    // The bands are inset 1.5 pixels on every side so they stay inside the border; jmax keeps a
    // panel narrower or shorter than 3 pixels at zero size instead of a negative one.
    const auto innerX = x + 1.5f, innerY = y + 1.5f;
    const auto innerW = juce::jmax (w - 3.0f, 0.0f), innerH = juce::jmax (h - 3.0f, 0.0f);
    const auto centreX = innerX + innerW * 0.5f;

    // With h = 100, innerH is 97, so the highlight covers y + 1.5 to y + 47.5 and the shade (52
    // high, top at y + 46.5) reaches y + 98.5: the two bands overlap by one pixel.
    const auto highlightHeight = juce::jmin (innerH, 0.46f * h);
    g.setGradientFill (juce::ColourGradient (style.highlightColour, centreX, innerY,
                                             style.highlightColour.withAlpha (0.0f), centreX, innerY + highlightHeight, false));
    g.fillRect (juce::Rectangle<float> (innerX, innerY, innerW, highlightHeight));

    const auto shadeHeight = juce::jmin (innerH, 0.52f * h);
    const auto shadeTop = innerY + innerH - shadeHeight;
    g.setGradientFill (juce::ColourGradient (style.shadeColour.withAlpha (0.0f), centreX, shadeTop,
                                             style.shadeColour, centreX, shadeTop + shadeHeight, false));
    g.fillRect (juce::Rectangle<float> (innerX, shadeTop, innerW, shadeHeight));

    g.setColour (style.borderColour);
    // Stroking half a pixel inside the bounds keeps a 1-pixel border entirely within the clip;
    // stroked on the bounds themselves, its outer half would be clipped away.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), corner, style.borderThickness);
}
