#pragma once

#include <juce_graphics/juce_graphics.h>

//==============================================================================
/**
    Deterministic noise for the surface textures: the same seed gives the same pixels on every
    machine and every run, so the committed images can be checked byte for byte.
*/
class ProceduralNoise
{
public:
    explicit ProceduralNoise (juce::uint32 seed);

    /** Uncorrelated noise in -1..1 for one lattice point. */
    float white (int x, int y) const;

    /** Smooth value noise in -1..1 (lattice spacing 1). */
    float smooth (float x, float y) const;

    /** Brushed-metal streaks in -1..1: long along x, fine across y. */
    float brushed (int x, int y) const;

    /** Adds noise to the pixels of image that lie under mask (a single-channel image of the same
        size; null means everywhere). amount is in 8-bit levels at full mask. */
    template <typename NoiseFunction>
    static void addToImage (juce::Image& image, const juce::Image& mask, float amount, NoiseFunction&& noise)
    {
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        const auto hasMask = mask.isValid();
        std::unique_ptr<juce::Image::BitmapData> maskPixels;

        if (hasMask)
            maskPixels = std::make_unique<juce::Image::BitmapData> (mask, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < pixels.height; ++y)
        {
            for (int x = 0; x < pixels.width; ++x)
            {
                const auto coverage = hasMask ? (float) *maskPixels->getPixelPointer (x, y) / 255.0f : 1.0f;

                if (coverage <= 0.0f)
                    continue;

                const auto delta = noise (x, y) * amount * coverage;
                auto colour = pixels.getPixelColour (x, y);
                const auto alpha = colour.getFloatAlpha();

                // Work on straight colour so a texture never brightens transparent pixels.
                auto shift = [delta, alpha] (juce::uint8 c)
                {
                    return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) c + delta * alpha));
                };

                pixels.setPixelColour (x, y, juce::Colour::fromRGBA (shift (colour.getRed()),
                                                                     shift (colour.getGreen()),
                                                                     shift (colour.getBlue()),
                                                                     colour.getAlpha()));
            }
        }
    }

private:
    juce::uint32 hash (int x, int y) const;

    juce::uint32 seed;
};
