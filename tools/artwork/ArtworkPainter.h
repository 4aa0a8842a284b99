#pragma once

#include <juce_graphics/juce_graphics.h>

//==============================================================================
/**
    One image of the editor, painted in points and rendered at twice that size, because the
    editor draws every image into a rectangle half its pixel size.
*/
class ArtworkPainter
{
public:
    static constexpr float pixelsPerPoint = 2.0f;

    virtual ~ArtworkPainter() = default;

    /** The resource file name, e.g. "PEDALS_BG.png". */
    virtual juce::String getFileName() const = 0;

    /** The size in points of the rectangle the image fills on the canvas. */
    virtual juce::Rectangle<int> getPointBounds() const = 0;

    /** Opaque images are stored without an alpha channel, which keeps the files smaller. */
    virtual bool isOpaque() const { return false; }

    /** Paints in points; the graphics context is already scaled to pixels. */
    virtual void paint (juce::Graphics& g) const = 0;

    /** Makes the image. The default paints once; painters that also work on the pixels
        (textures) override it. */
    virtual juce::Image render() const;

protected:
    juce::Image createImage() const;
    static void scaleToPixels (juce::Graphics& g);
};
