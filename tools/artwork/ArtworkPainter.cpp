/*
 * Turns a painter's drawing in points into a bitmap: render creates a cleared image sized from
 * getPointBounds, scales the context by pixelsPerPoint and lets the subclass paint.
 */
#include "ArtworkPainter.h"

juce::Image ArtworkPainter::createImage() const
{
    auto bounds = getPointBounds();

    // A 48 x 48 point painter gets a 96 x 96 pixel image, RGB when opaque.
    return juce::Image (isOpaque() ? juce::Image::RGB : juce::Image::ARGB,
                        juce::roundToInt ((float) bounds.getWidth() * pixelsPerPoint),
                        juce::roundToInt ((float) bounds.getHeight() * pixelsPerPoint),
                        true,
                        juce::SoftwareImageType());
}

void ArtworkPainter::scaleToPixels (juce::Graphics& g)
{
    g.addTransform (juce::AffineTransform::scale (pixelsPerPoint));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
}

juce::Image ArtworkPainter::render() const
{
    auto image = createImage();

    {
        // The inner scope ends the Graphics context before the image is returned.
        juce::Graphics g (image);
        scaleToPixels (g);
        paint (g);
    }

    return image;
}
