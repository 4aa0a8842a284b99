/*
 * Tests the integer stack blur, the cached soft-shadow images and the shadowed-panel drawing built
 * on them. The blur is checked against its scale table and against a direct triangular blur
 * written here, across pixel formats, sizes and radii, including the edge cases at 0 and above
 * 254. The shadow cache is checked through its global counters (images made, cache size), always
 * as differences from a reading taken at the start of each test, because the cache persists
 * between tests. Panel tests render into transparent ARGB images and compare them against the
 * rounded outline, the no-shadow style and saved snapshots.
 */
#include "ToolkitTestSupport.h"
#include "UiSnapshot.h"
#include "ui/toolkit/PanelStyle.h"
#include "ui/toolkit/SoftShadow.h"
#include "ui/toolkit/StackBlur.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    using toolkitTest::samePixels;

    //==============================================================================
    /** A straightforward blur with the same triangular kernel, edge repeat and integer scaling:
        the running sums of the real routine must give exactly these numbers. */
    std::vector<int> referenceBlur (const std::vector<int>& pixels, int width, int height, int channels, int radius)
    {
        // Each pass multiplies its weighted sum by this scale and shifts it, truncating after
        // every pass just as the real routine must for results to match exactly.
        const auto scale = getStackBlurScale (radius);
        // One separable pass over the whole buffer, laid out row by row with interleaved channels,
        // the same order that readRaw produces.
        auto blurPass = [&] (const std::vector<int>& source, bool horizontal)
        {
            std::vector<int> result (source.size());

            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < channels; ++c)
                    {
                        juce::uint64 sum = 0;

                        // Triangular weights: for radius 2 they are 1, 2, 3, 2, 1, which add up to
                        // 9 = (radius + 1)^2, the divisor the scale replaces.
                        for (int i = -radius; i <= radius; ++i)
                        {
                            // Clamping the coordinate repeats the edge pixel for taps that fall
                            // outside the image, so a 1-pixel-wide image blurs to itself
                            // horizontally.
                            const auto sx = horizontal ? juce::jlimit (0, width - 1, x + i) : x;
                            const auto sy = horizontal ? y : juce::jlimit (0, height - 1, y + i);
                            // The sum is held in 64 bits so that the later multiplication by the
                            // scale multiplier cannot wrap.
                            sum += (juce::uint64) source[(size_t) ((sy * width + sx) * channels + c)] * (juce::uint64) (radius + 1 - std::abs (i));
                        }

                        result[(size_t) ((y * width + x) * channels + c)] = (int) ((sum * scale.multiplier) >> scale.shift);
                    }

            return result;
        };

        // Horizontal first, then vertical on the horizontal result; the per-pass truncation makes
        // this order part of the expected numbers.
        return blurPass (blurPass (pixels, true), false);
    }

    int channelsOf (juce::Image::PixelFormat format)
    {
        // Any format other than ARGB and RGB counts as one channel, which covers SingleChannel.
        return format == juce::Image::ARGB ? 4 : format == juce::Image::RGB ? 3 : 1;
    }

    std::vector<int> readRaw (const juce::Image& image)
    {
        // Reads bytes in memory order through getPixelPointer, so channel order follows the bitmap
        // layout rather than any A, R, G, B naming.
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        const auto channels = channelsOf (image.getFormat());
        std::vector<int> pixels;

        for (int y = 0; y < data.height; ++y)
            for (int x = 0; x < data.width; ++x)
                for (int c = 0; c < channels; ++c)
                    pixels.push_back (data.getPixelPointer (x, y)[c]);

        return pixels;
    }

    /** Random bytes, kept valid for premultiplied ARGB (no channel above its alpha). */
    void fillRandom (juce::Image& image, juce::Random& random)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        const auto channels = channelsOf (image.getFormat());

        for (int y = 0; y < data.height; ++y)
            for (int x = 0; x < data.width; ++x)
            {
                auto* pixel = data.getPixelPointer (x, y);

                for (int c = 0; c < channels; ++c)
                    pixel[c] = (juce::uint8) random.nextInt (256);

                // Only ARGB needs the premultiplied rule; RGB and single-channel bytes stay fully
                // random.
                if (image.getFormat() == juce::Image::ARGB)
                {
                    auto* argb = reinterpret_cast<juce::PixelARGB*> (pixel);
                    const auto alpha = argb->getAlpha();
                    // Clamping each colour to the alpha keeps every pixel a valid premultiplied
                    // value, so the blur is never fed inputs that the real images cannot hold.
                    argb->setARGB (alpha, (juce::uint8) juce::jmin<int> (alpha, argb->getRed()),
                                   (juce::uint8) juce::jmin<int> (alpha, argb->getGreen()),
                                   (juce::uint8) juce::jmin<int> (alpha, argb->getBlue()));
                }
            }
    }

    //==============================================================================
    juce::Image renderPanel (juce::Rectangle<float> bounds, const PanelStyle& style, int width, int height,
                             juce::Colour background = juce::Colours::transparentBlack)
    {
        // Cleared to transparent, so any alpha left after drawing comes from the background or the
        // panel.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);

        if (! background.isTransparent())
            g.fillAll (background);

        // Set before drawing so the shadow tests can show which brush colour the shadows actually
        // use.
        g.setColour (juce::Colours::black); // the brush a paint routine starts with
        drawShadowedPanel (g, bounds, style);
        return image;
    }

    /** True when no corner of pixel (x, y) lies inside the outline. */
    bool pixelIsOutside (const juce::Path& outline, int x, int y)
    {
        const float fx = (float) x, fy = (float) y;
        // Testing all four corners makes a pixel "outside" only if the outline misses it entirely;
        // pixels merely touched by an antialiased edge are excluded.
        return ! (outline.contains (fx, fy) || outline.contains (fx + 1.0f, fy)
                  || outline.contains (fx, fy + 1.0f) || outline.contains (fx + 1.0f, fy + 1.0f));
    }

    PanelStyle withoutShadows (PanelStyle style)
    {
        // Zero alpha is enough to suppress a layer: the transparent-colour test shows such a layer
        // draws nothing and makes no image.
        style.shadow1Colour = style.shadow1Colour.withAlpha ((juce::uint8) 0);
        style.shadow2Colour = style.shadow2Colour.withAlpha ((juce::uint8) 0);
        return style;
    }

    // Draws a single cached shadow layer on its own, so a test can inspect it without the fill,
    // the border or the other layer.
    juce::Image renderShadowLayer (juce::Rectangle<float> bounds, int width, int height, float corner,
                                   juce::Colour colour, int blurRadius, float spread, float offsetY)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::black);
        drawCachedShadow (g, bounds, corner, colour, blurRadius, spread, offsetY);
        return image;
    }
}

//==============================================================================
TEST (StackBlur, ScaleTableMatchesTheClassicValuesAndKeepsFlatAreasFlat)
{
    struct Known { int radius; juce::uint32 multiplier; int shift; };
    // Each entry pairs a radius with the multiplier and shift that getStackBlurScale must return
    // for it.
    const Known known[] = { { 0, 512, 9 }, { 1, 512, 11 }, { 2, 456, 12 }, { 4, 328, 13 },
                            { 6, 335, 14 }, { 21, 271, 17 }, { 22, 496, 18 }, { 254, 259, 24 } };

    for (const auto& k : known)
    {
        EXPECT_EQ (getStackBlurScale (k.radius).multiplier, k.multiplier) << "radius " << k.radius;
        EXPECT_EQ (getStackBlurScale (k.radius).shift, k.shift) << "radius " << k.radius;
    }

    // A flat value v sums to v (r + 1)^2 and must come back as v exactly, for every radius.
    for (int radius = 0; radius <= 254; ++radius)
    {
        const auto scale = getStackBlurScale (radius);
        // For radius 1 the divisor is 4 and the scale is 512 >> 11, so v * 4 * 512 >> 11 gives
        // back v; radius 0 gives v * 512 >> 9 = v.
        const auto divisor = (juce::uint64) ((radius + 1) * (radius + 1));

        // 1, 127, 254 and 255 cover the smallest value, the middle and the top, where rounding
        // down in the scale would first show.
        for (juce::uint64 value : { 1u, 127u, 254u, 255u })
            ASSERT_EQ ((value * divisor * scale.multiplier) >> scale.shift, value) << "radius " << radius;
    }
}

TEST (StackBlur, EveryFormatMatchesTheDirectTriangularBlur)
{
    struct Case { juce::Image::PixelFormat format; int width, height, radius; };
    // The cases cover width 1 and height 1 (pure edge repeat along one axis), a radius larger than
    // the image (17 on width 9, 254 on 20 by 20) and each of the three formats.
    const Case cases[] = {
        { juce::Image::ARGB, 37, 23, 1 },   { juce::Image::ARGB, 37, 23, 5 },
        { juce::Image::ARGB, 9, 31, 17 },   { juce::Image::ARGB, 1, 12, 3 },
        { juce::Image::RGB, 29, 19, 4 },    { juce::Image::RGB, 12, 1, 6 },
        { juce::Image::SingleChannel, 41, 17, 2 }, { juce::Image::SingleChannel, 20, 20, 254 },
    };

    // A fixed seed keeps the random pixels, and any failure, reproducible.
    juce::Random random (1234);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height) + " channels " + juce::String (channelsOf (c.format))
                      + " radius " + juce::String (c.radius));

        juce::Image image (c.format, c.width, c.height, true);
        fillRandom (image, random);
        // The expected result is computed from the pixels before the blur, because stackBlurImage
        // works in place.
        const auto expected = referenceBlur (readRaw (image), c.width, c.height, channelsOf (c.format), c.radius);

        stackBlurImage (image, c.radius);
        EXPECT_EQ (readRaw (image), expected);
    }
}

// Three contracts: radius 0 is a no-op, any radius above 254 gives the radius-254 result, and a
// routine called on the wrong pixel format returns without changing anything.
TEST (StackBlur, RadiusZeroLeavesTheImageAndRadiiAbove254BlurAt254)
{
    juce::Random random (99);
    juce::Image original (juce::Image::SingleChannel, 30, 30, true);
    fillRandom (original, random);

    auto untouched = original.createCopy();
    stackBlurSingleChannel (untouched, 0);
    EXPECT_EQ (readRaw (untouched), readRaw (original));

    auto atLimit = original.createCopy();
    auto above = original.createCopy();
    stackBlurSingleChannel (atLimit, 254);
    // 1000 must give the same result as 254, not an error or a larger kernel.
    stackBlurSingleChannel (above, 1000);
    EXPECT_EQ (readRaw (above), readRaw (atLimit));

    // The wrong routine for a format must not touch the pixels.
    auto wrongFormat = original.createCopy();
    // stackBlurArgb on a SingleChannel image must leave every byte unchanged.
    stackBlurArgb (wrongFormat, 4);
    EXPECT_EQ (readRaw (wrongFormat), readRaw (original));
}

//==============================================================================
TEST (PanelStyle, StyleMakersGiveTheListedColours)
{
    // Pins the default panel style field by field, so a change to the maker shows up here rather
    // than only in the snapshots.
    const auto panel = makeDefaultPanelStyle();
    EXPECT_EQ (panel.fillTop.getARGB(), 0xde0f0f12u);
    EXPECT_EQ (panel.fillBottom.getARGB(), 0xd1030305u);
    EXPECT_EQ (panel.shadow1Colour.getARGB(), 0x7a000000u);
    EXPECT_EQ (panel.shadow2Colour.getARGB(), 0x3b000000u);
    EXPECT_EQ (panel.shadow1Radius, 52);
    EXPECT_EQ (panel.shadow2Radius, 32);
    EXPECT_FLOAT_EQ (panel.cornerRadius, 18.0f);

    // The callout style is derived from the colour passed in; these values pin what
    // makeCalloutPanelStyle produces for this one base colour.
    const auto callout = makeCalloutPanelStyle (juce::Colour (0xff4c4c4c));
    EXPECT_EQ (callout.shadow2Colour.getARGB(), 0x246e6e6eu);
    EXPECT_EQ (callout.fillTop.getARGB(), 0xe6646464u);
    EXPECT_EQ (callout.fillBottom.getARGB(), 0xd63d3d3du);
    EXPECT_EQ (callout.borderColour.getARGB(), 0x2effffffu);
    EXPECT_EQ (callout.shadow1Radius, 36);
    EXPECT_FLOAT_EQ (callout.shadow1OffsetY, 10.0f);
}

//==============================================================================
TEST (SoftShadow, EachDistinctPanelSizeIsBlurredOnce)
{
    auto style = makeDefaultPanelStyle();
    style.cornerRadius = 12.0f;
    const juce::Rectangle<float> bounds (30.0f, 30.0f, 171.0f, 97.0f);

    // The counters are global and grow across tests, so only the differences from these readings
    // are checked.
    const auto madeBefore = getShadowImagesMadeCount();
    const auto entriesBefore = getShadowCacheSize();

    renderPanel (bounds, style, 240, 160);
    // A panel has two shadow layers, each blurred into its own image on first use.
    EXPECT_EQ (getShadowImagesMadeCount() - madeBefore, 2) << "one blur per shadow layer";
    EXPECT_EQ (getShadowCacheSize() - entriesBefore, 2u);

    // Repainting, also elsewhere on screen, reuses both images.
    renderPanel (bounds, style, 240, 160);
    // Moving the panel leaves the cache key unchanged, since only the size and look are part of
    // it, so no image is made.
    renderPanel (bounds.translated (7.0f, 3.0f), style, 240, 160);
    EXPECT_EQ (getShadowImagesMadeCount() - madeBefore, 2);

    // A new size needs its own pair.
    renderPanel (bounds.withWidth (172.0f), style, 240, 160);
    EXPECT_EQ (getShadowImagesMadeCount() - madeBefore, 4);
    EXPECT_EQ (getShadowCacheSize() - entriesBefore, 4u);
}

TEST (SoftShadow, CacheKeyClampsAndRounds)
{
    const auto colour = juce::Colour (0x55102030);

    {
        SCOPED_TRACE ("corner radii equal to the hundredth share one image, made with the first radius");
        const auto before = getShadowImagesMadeCount();
        // Both radii round to 9.00, so the second call finds the first entry and returns the same
        // object; the image was made with 9.001.
        const auto& first = getShadowImage (61, 33, 9.001f, colour, 8);
        const auto& second = getShadowImage (61, 33, 9.004f, colour, 8);
        EXPECT_EQ (&first, &second);
        EXPECT_EQ (getShadowImagesMadeCount() - before, 1);

        // 9.01 rounds to a different hundredth, so it gets its own entry.
        getShadowImage (61, 33, 9.01f, colour, 8);
        EXPECT_EQ (getShadowImagesMadeCount() - before, 2);
    }

    {
        SCOPED_TRACE ("blur radius 0 and 1 behave as 2");
        const auto before = getShadowImagesMadeCount();
        // The blur radius is raised to at least 2 before use, so the margin is 2 * 2 + 6 = 10 on
        // each side, which is why the width is 44 + 20.
        const auto& atTwo = getShadowImage (44, 21, 4.0f, colour, 2);
        EXPECT_EQ (&getShadowImage (44, 21, 4.0f, colour, 0), &atTwo);
        EXPECT_EQ (&getShadowImage (44, 21, 4.0f, colour, 1), &atTwo);
        EXPECT_EQ (getShadowImagesMadeCount() - before, 1);
        EXPECT_EQ (atTwo.getWidth(), 44 + 2 * 10);

        const juce::Rectangle<float> panel (40.0f, 40.0f, 44.0f, 21.0f);
        // The clamp also holds when drawing, so radius 0 draws exactly what radius 2 draws.
        EXPECT_TRUE (samePixels (renderShadowLayer (panel, 140, 110, 4.0f, colour, 0, 0.0f, 3.0f),
                                 renderShadowLayer (panel, 140, 110, 4.0f, colour, 2, 0.0f, 3.0f)));
    }

    {
        SCOPED_TRACE ("an empty panel still gets a 1 by 1 shape plus margins");
        // Width 0 and height -5 are raised to 1, and radius 5 gives a margin of 2 * 5 + 6 = 16, so
        // the image is 33 by 33 and shares its key with a 1 by 1 panel.
        const auto& empty = getShadowImage (0, -5, 3.0f, colour, 5);
        EXPECT_EQ (empty.getWidth(), 1 + 2 * 16);
        EXPECT_EQ (empty.getHeight(), 1 + 2 * 16);
        EXPECT_EQ (&getShadowImage (1, 1, 3.0f, colour, 5), &empty);
    }

    {
        SCOPED_TRACE ("colour and blur radius are part of the key");
        const auto before = getShadowImagesMadeCount();
        getShadowImage (77, 20, 6.0f, colour, 6);
        // An alpha change of a single step is a new key, as is a blur radius one higher.
        getShadowImage (77, 20, 6.0f, colour.withAlpha ((juce::uint8) 0x56), 6);
        getShadowImage (77, 20, 6.0f, colour, 7);
        EXPECT_EQ (getShadowImagesMadeCount() - before, 3);
    }
}

TEST (SoftShadow, RadiusAbove254BlursAt254ButKeepsTheFullMargin)
{
    const auto colour = juce::Colour (0xff000000);
    const auto& limit = getShadowImage (20, 10, 2.0f, colour, 254);
    const auto& above = getShadowImage (20, 10, 2.0f, colour, 300);

    // The margin follows the requested radius, 2 * 254 + 6 = 514 per side here, even though the
    // blur itself stops at 254.
    EXPECT_EQ (limit.getWidth(), 20 + 2 * (2 * 254 + 6));
    EXPECT_EQ (above.getWidth(), 20 + 2 * (2 * 300 + 6));

    // Both margins are wider than the blur reaches, so the blurred shape itself is the same.
    const auto extra = (2 * 300 + 6) - (2 * 254 + 6);
    // Cutting the limit image's bounds out of the larger image, shifted by 92, lines the two
    // blurred shapes up pixel for pixel.
    const auto cropped = above.getClippedImage (limit.getBounds().translated (extra, extra));
    EXPECT_TRUE (samePixels (cropped.createCopy(), limit));
}

TEST (SoftShadow, LayerSitsUnderTheGrownAndLoweredOutline)
{
    const juce::Rectangle<float> panel (60.0f, 50.0f, 80.0f, 40.0f);
    const auto colour = juce::Colour (0x80000000);
    const auto image = renderShadowLayer (panel, 200, 170, 6.0f, colour, 4, 5.0f, 12.0f);

    // Alpha-weighted centroid of the layer, taking pixel centres at x + 0.5 and y + 0.5.
    double total = 0, sumX = 0, sumY = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto alpha = (double) image.getPixelAt (x, y).getAlpha();
            total += alpha;
            sumX += alpha * (x + 0.5);
            sumY += alpha * (y + 0.5);
        }

    ASSERT_GT (total, 0.0);
    EXPECT_NEAR (sumX / total, panel.getCentreX(), 0.5) << "no horizontal offset";
    // The centroid lies 12 pixels below the panel's centre: the offset moves the layer, and the
    // spread grows it evenly on all sides.
    EXPECT_NEAR (sumY / total, panel.getCentreY() + 12.0f, 0.5);

    // Deep inside the grown shape the mask carries the layer's alpha; far outside, nothing.
    EXPECT_NEAR (image.getPixelAt ((int) panel.getCentreX(), (int) panel.getCentreY() + 12).getAlpha(), 0x80, 1);
    // That point lies 90 + 12 + 5 + 8 + 2 = 117: past the offset, the spread and twice the blur
    // radius (the reach of the two passes), plus 2 pixels of slack, so no alpha may reach it.
    EXPECT_EQ (image.getPixelAt ((int) panel.getCentreX(), (int) panel.getBottom() + 12 + 5 + 2 * 4 + 2).getAlpha(), 0);
    // Three pixels below the lowered edge is still inside the 5-pixel spread, so it must carry
    // some alpha.
    EXPECT_GT (image.getPixelAt ((int) panel.getCentreX(), (int) panel.getBottom() + 12 + 3).getAlpha(), 0);

    // A transparent layer colour draws nothing and makes no image.
    const auto before = getShadowImagesMadeCount();
    const auto nothing = renderShadowLayer (panel, 200, 170, 6.0f, juce::Colour (0x00ff0000), 4, 5.0f, 12.0f);
    EXPECT_EQ (getShadowImagesMadeCount(), before);
    // The output must be identical to a freshly cleared image, so not a single pixel may be
    // touched.
    EXPECT_TRUE (samePixels (nothing, juce::Image (juce::Image::ARGB, 200, 170, true)));
}

TEST (SoftShadow, DrawsTheSameAsFillingTheBlackBrushThroughTheShadowMask)
{
    // The reference: the layer's own image (in its own colour) used as a clip mask for the
    // default opaque black brush.
    struct Case { juce::Colour colour; int radius; float spread, offsetY; };
    const Case cases[] = {
        { juce::Colour (0x7a000000), 52, 8.0f, 16.0f },
        { juce::Colour (0x246e6e6e), 24, 2.0f, 2.0f },     // a light colour still shadows in black
        { juce::Colour (0xffd368ac), 3, 0.0f, -4.0f },
    };

    const juce::Rectangle<float> panel (70.0f, 60.0f, 120.0f, 80.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.colour.toDisplayString (true));
        const auto drawn = renderShadowLayer (panel, 260, 240, 12.0f, c.colour, c.radius, c.spread, c.offsetY);

        // Builds the same mask the layer uses: the panel grown by the spread on each side, rounded
        // to whole pixels, in the layer's own colour.
        const auto mask = makeShadowImage (juce::roundToInt (panel.getWidth() + 2 * c.spread), juce::roundToInt (panel.getHeight() + 2 * c.spread),
                                           12.0f, c.colour, c.radius);
        // The image extends this far past the shape on each side, so the mask is placed this much
        // up and to the left of the grown outline.
        const auto margin = 2 * c.radius + 6;
        juce::Image expected (juce::Image::ARGB, 260, 240, true);
        {
            juce::Graphics g (expected);
            // For the first case this is round(70 - 8) - 110 = -48 in x and round(60 - 8 + 16) -
            // 110 = -42 in y.
            g.reduceClipRegion (mask, juce::AffineTransform::translation ((float) (juce::roundToInt (panel.getX() - c.spread) - margin),
                                                                          (float) (juce::roundToInt (panel.getY() - c.spread + c.offsetY) - margin)));
            g.setColour (juce::Colours::black);
            g.fillAll();
        }

        // Largest alpha difference seen; one level of rounding between the two paths is allowed.
        int worst = 0;

        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 260; ++x)
            {
                const auto a = drawn.getPixelAt (x, y), b = expected.getPixelAt (x, y);
                worst = juce::jmax (worst, std::abs (a.getAlpha() - b.getAlpha()));
                // The layer colour only shapes the mask; even for light or coloured layers, the
                // red, green and blue sums must stay 0.
                ASSERT_EQ (a.getRed() + a.getGreen() + a.getBlue(), 0) << "shadows are black";
            }

        EXPECT_LE (worst, 1);
    }
}

//==============================================================================
TEST (ShadowedPanel, NothingIsDrawnOutsideTheOutline)
{
    struct Case { const char* name; PanelStyle style; juce::Rectangle<float> bounds; };

    auto panel = makeDefaultPanelStyle();
    panel.cornerRadius = 12.0f;
    auto list = makeCalloutPanelStyle (juce::Colour (0xff4c4c4c));
    list.cornerRadius = 12.0f;

    // The fractional origin of the second case checks that edge pixels are still handled when the
    // outline is not pixel-aligned.
    const Case cases[] = {
        { "panel-default-style", makeDefaultPanelStyle(), { 40.0f, 30.0f, 220.0f, 140.0f } },
        { "panel-radius-12", panel, { 40.5f, 30.25f, 180.0f, 90.0f } },
        { "panel-callout-style", list, { 40.0f, 30.0f, 220.0f, 140.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = renderPanel (c.bounds, c.style, 300, 220);

        juce::Path outline;
        // The reference outline is the panel's own rounded rectangle, so every shadow must be
        // clipped to it and show only through the fill.
        outline.addRoundedRectangle (c.bounds, c.style.cornerRadius);

        int outsideInk = 0, insideOpaque = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                // Pixels that the antialiased edge partly covers fall into neither count: corners
                // inside, centre outside.
                if (pixelIsOutside (outline, x, y))
                    outsideInk += image.getPixelAt (x, y).getAlpha() != 0 ? 1 : 0;
                else if (outline.contains ((float) x + 0.5f, (float) y + 0.5f))
                    insideOpaque += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
            }

        EXPECT_EQ (outsideInk, 0);
        // Interior pixels must be painted over at least 90 % of the bounds' area; the rounded
        // corners take away only a little.
        EXPECT_GT (insideOpaque, (int) (c.bounds.getWidth() * c.bounds.getHeight() * 0.9f));

        // The rounded corner itself stays empty.
        EXPECT_EQ (image.getPixelAt ((int) c.bounds.getX() + 1, (int) c.bounds.getY() + 1).getAlpha(), 0);

        // The snapshot is rendered again over an opaque background, so the translucent fill and
        // the shadows can be judged by eye.
        uiSnapshot::saveSnapshot (c.name, renderPanel (c.bounds, c.style, 300, 220, juce::Colour (0xff8a6d3b)));
    }
}

TEST (ShadowedPanel, AnEmptyPanelDrawsNothing)
{
    // Both a zero-size panel and one of zero width with some height must leave every pixel
    // transparent, shadows included.
    for (auto bounds : { juce::Rectangle<float> (50.0f, 40.0f, 0.0f, 0.0f), juce::Rectangle<float> (50.0f, 40.0f, 0.0f, 30.0f) })
    {
        const auto image = renderPanel (bounds, makeDefaultPanelStyle(), 120, 100);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
    }
}

TEST (ShadowedPanel, ShadowsShowThroughTheFillAndTheBandsShadeTopAndBottom)
{
    auto style = makeDefaultPanelStyle();
    style.cornerRadius = 12.0f;
    const juce::Rectangle<float> bounds (20.0f, 20.0f, 200.0f, 120.0f);
    const auto background = juce::Colour (0xffd0d0d0);

    const auto withShadow = renderPanel (bounds, style, 240, 160, background);
    const auto plain = renderPanel (bounds, withoutShadows (style), 240, 160, background);

    const int cx = (int) bounds.getCentreX();
    // Sum of the three channels, from 0 to 765; the thresholds of 6 below are in these units.
    const auto lightness = [] (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); };

    // Over a light background, the translucent fill lets the shadow darken the interior.
    const auto shaded = withShadow.getPixelAt (cx, (int) bounds.getCentreY());
    const auto unshaded = plain.getPixelAt (cx, (int) bounds.getCentreY());
    // The only difference between the two images is the shadow layers, so any darkening at the
    // centre comes from them, seen through the fill.
    EXPECT_LT (lightness (shaded), lightness (unshaded) - 6);

    // Without shadows: the top (highlight, lighter fill) is lighter than the bottom (shade, darker fill).
    EXPECT_GT (lightness (plain.getPixelAt (cx, (int) bounds.getY() + 6)),
               lightness (plain.getPixelAt (cx, (int) bounds.getBottom() - 6)) + 6);

    // The border line is lighter than the fill just inside it.
    EXPECT_GT (lightness (plain.getPixelAt (cx, (int) bounds.getY())),
               lightness (plain.getPixelAt (cx, (int) bounds.getY() + 3)));

    uiSnapshot::saveSnapshot ("panel-over-light-background", withShadow);
    uiSnapshot::saveSnapshot ("panel-over-light-background-no-shadow", plain);
}
