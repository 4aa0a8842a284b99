#include "ui/toolkit/SoftShadow.h"

#include "ui/toolkit/StackBlur.h"

#include <atomic>
#include <map>
#include <tuple>

namespace
{
    struct ShadowKey
    {
        juce::int32 width, height, cornerRadiusHundredths, blurRadius, colour;

        bool operator< (const ShadowKey& other) const noexcept
        {
            return std::tie (width, height, cornerRadiusHundredths, blurRadius, colour)
                 < std::tie (other.width, other.height, other.cornerRadiusHundredths, other.blurRadius, other.colour);
        }
    };

    using ShadowCache = std::map<ShadowKey, juce::Image>;

    /** Never destroyed: its images may be drawn by editors closing during library unload. */
    ShadowCache& getShadowCache()
    {
        static auto* cache = new ShadowCache();
        return *cache;
    }

    std::atomic<int> shadowImagesMade { 0 };

    /** Keeps only the coverage: black at the image's alpha. The shadows are always drawn with the
        context's default opaque black brush, so blending this image gives the same pixels as
        filling the brush through the image's alpha, at a fraction of the software renderer's cost
        (no clip region is built from the image on every repaint). */
    juce::Image toBlackMask (juce::Image image)
    {
        if (! image.isValid())
            return image;

        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

        for (int y = 0; y < data.height; ++y)
            for (int x = 0; x < data.width; ++x)
            {
                auto* pixel = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));
                pixel->setARGB (pixel->getAlpha(), 0, 0, 0);
            }

        return image;
    }
}

int getShadowImageMargin (int blurRadius) noexcept
{
    return juce::jmax (2 * blurRadius + 6, 6);
}

juce::Image makeShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius)
{
    ++shadowImagesMade;

    const auto margin = getShadowImageMargin (blurRadius);
    juce::Image image (juce::Image::ARGB, width + 2 * margin, height + 2 * margin, true);

    {
        juce::Graphics g (image);
        g.setColour (colour);
        g.fillRoundedRectangle ((float) margin, (float) margin, (float) width, (float) height, cornerRadius);
    }

    if (image.getWidth() > 0 && image.getHeight() > 0 && blurRadius > 0)
        stackBlurImage (image, juce::jlimit (2, 254, blurRadius));

    return image;
}

const juce::Image& getShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius)
{
    width = juce::jmax (width, 1);
    height = juce::jmax (height, 1);
    blurRadius = juce::jmax (blurRadius, 2);

    const ShadowKey key { width, height, juce::roundToInt (cornerRadius * 100.0f), blurRadius, (juce::int32) colour.getARGB() };
    auto& cache = getShadowCache();

    if (auto found = cache.find (key); found != cache.end())
        return found->second;

    return cache.emplace (key, toBlackMask (makeShadowImage (width, height, cornerRadius, colour, blurRadius))).first->second;
}

void drawCachedShadow (juce::Graphics& g, juce::Rectangle<float> panelBounds, float cornerRadius,
                       juce::Colour colour, int blurRadius, float spread, float offsetY)
{
    if (colour.getAlpha() == 0)
        return;

    const auto radius = juce::jmax (blurRadius, 2);
    const auto shapeWidth = juce::roundToInt (juce::jmax (panelBounds.getWidth() + 2.0f * spread, 0.0f));
    const auto shapeHeight = juce::roundToInt (juce::jmax (panelBounds.getHeight() + 2.0f * spread, 0.0f));
    const auto& image = getShadowImage (juce::jmax (shapeWidth, 1), juce::jmax (shapeHeight, 1), cornerRadius, colour, radius);

    const auto margin = getShadowImageMargin (radius);
    const auto left = juce::roundToInt (panelBounds.getX() - spread) - margin;
    const auto top = juce::roundToInt (panelBounds.getY() - spread + offsetY) - margin;

    if (! image.isValid() || g.isClipEmpty())
        return;

    // Blending the black mask at the brush's opacity equals filling the (black) brush through
    // the image's alpha.
    g.drawImageAt (image, left, top, false);
}

size_t getShadowCacheSize()
{
    return getShadowCache().size();
}

int getShadowImagesMadeCount() noexcept
{
    return shadowImagesMade.load();
}
