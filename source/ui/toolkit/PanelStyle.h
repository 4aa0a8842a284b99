#pragma once

#include <juce_graphics/juce_graphics.h>

//==============================================================================
/**
    Colours and sizes of a floating panel (info and settings panels, dialog bodies, the preset
    list): a rounded rectangle with two soft shadow layers, a vertical gradient fill, a top
    highlight band, a bottom shade band and a thin border.
*/
struct PanelStyle
{
    juce::Colour shadow1Colour;     // outer shadow layer; its alpha sets the layer's strength
    int shadow1Radius = 0;          // blur radius in pixels
    float shadow1Spread = 0.0f;     // grows the outline by this much on every side
    float shadow1OffsetY = 0.0f;    // moves the layer down

    juce::Colour shadow2Colour;
    int shadow2Radius = 0;
    float shadow2Spread = 0.0f;
    float shadow2OffsetY = 0.0f;

    juce::Colour fillTop;           // gradient colour at the top edge
    juce::Colour fillBottom;        // gradient colour at the bottom edge
    juce::Colour borderColour;
    juce::Colour highlightColour;   // top band, fading out downwards
    juce::Colour shadeColour;       // bottom band, fading in downwards
    float cornerRadius = 0.0f;
    float borderThickness = 1.0f;
};

/** The style of the info and settings panels and of the dialog bodies. */
PanelStyle makeDefaultPanelStyle();

/** The style of the preset list, derived from a base colour. */
PanelStyle makeCalloutPanelStyle (juce::Colour base);

/** Draws one panel into bounds. Everything, the shadow layers included, is clipped to the panel's
    rounded outline: the shadows show only through the translucent fill. Call it first in a paint
    routine: the shadows take the context's current brush (opaque black by default). */
void drawShadowedPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelStyle& style);
