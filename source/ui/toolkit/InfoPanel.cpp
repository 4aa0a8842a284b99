/*
 * Draws the default shadowed panel style with 12-pixel corners, and caches itself as an image.
 */
#include "ui/toolkit/InfoPanel.h"

#include "ui/toolkit/PanelStyle.h"

InfoPanel::InfoPanel()
{
    setBufferedToImage (true);
}

void InfoPanel::paint (juce::Graphics& g)
{
    auto style = makeDefaultPanelStyle();
    style.cornerRadius = 12.0f;
    drawShadowedPanel (g, getLocalBounds().toFloat(), style);
}
