/*
 * Checks the embedded typeface getters, the font factories and findEmbeddedTypeface, then renders
 * sample text in each face. typefaceFor maps the local Face values to the four getters so that the
 * tables can name an expected face. Every check compares raw typeface pointers, so two calls agree
 * only if they return one shared object. The rendering test saves snapshots and compares the ink
 * totals of the weights.
 */
#include "UiSnapshot.h"
#include "ui/toolkit/EmbeddedFonts.h"

#include <gtest/gtest.h>

namespace
{
    enum class Face { medium, light, bold, jost };

    juce::Typeface::Ptr typefaceFor (Face face)
    {
        switch (face)
        {
            case Face::medium: return getMontserratMediumTypeface();
            case Face::light:  return getMontserratLightTypeface();
            case Face::bold:   return getMontserratBoldTypeface();
            case Face::jost:   return getJostBlackTypeface();
        }

        // Reached only for a value outside the four enumerators.
        return nullptr;
    }

    /** Counts pixels with any ink, as a measure of how heavy a text renders. */
    int countInk (const juce::Image& image)
    {
        // Sums alpha instead of counting pixels: a solid pixel adds 255 and an antialiased edge
        // adds less. For a 360 by 48 image the total is at most 4,406,400, so the 11 / 10 scaling
        // below still fits in an int.
        int ink = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ink += image.getPixelAt (x, y).getAlpha();

        return ink;
    }

    int countDifferentPixels (const juce::Image& a, const juce::Image& b)
    {
        // Walks only a's size. Both images compared here come from renderText, so they share its
        // 360 by 48 size.
        int different = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                different += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

        return different;
    }

    juce::Image renderText (const juce::Font& font, const juce::String& text)
    {
        // The final true clears the image to transparent, so all alpha afterwards comes from the
        // drawn text.
        juce::Image image (juce::Image::ARGB, 360, 48, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::black);
        g.setFont (font);
        g.drawText (text, image.getBounds(), juce::Justification::centredLeft, false);
        return image;
    }
}

TEST (EmbeddedFonts, AllFourTypefacesLoadAsDistinctObjects)
{
    preloadTypefaces();

    const Face faces[] = { Face::medium, Face::light, Face::bold, Face::jost };

    for (auto a : faces)
    {
        ASSERT_NE (typefaceFor (a), nullptr);
        // Two calls to the same getter must return one object.
        EXPECT_EQ (typefaceFor (a).get(), typefaceFor (a).get()) << "a getter made a second typeface";

        for (auto b : faces)
        {
            if (a != b)
            {
                // Every ordered pair of different faces, 12 in all, must give different objects.
                EXPECT_NE (typefaceFor (a).get(), typefaceFor (b).get());
            }
        }
    }

    EXPECT_EQ (montserratTypefaceName(), "Montserrat");
    EXPECT_TRUE (getMontserratMediumTypeface()->getName().containsIgnoreCase ("montserrat"));
    EXPECT_TRUE (getJostBlackTypeface()->getName().containsIgnoreCase ("jost"));
}

TEST (EmbeddedFonts, FactoriesUseTheSharedTypefacesAndMakeNoSecondOne)
{
    struct Case
    {
        const char* name;
        juce::Font (*factory) (float);
        Face face;
        bool bold;
    };

    const Case cases[] = {
        { "makeMediumFontNoFallback", makeMediumFontNoFallback, Face::medium, false },
        { "makeMediumFont",           makeMediumFont,           Face::medium, false },
        { "makeBoldFontNoFallback",   makeBoldFontNoFallback,   Face::bold,   true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Two heights show that the factory reuses one typeface whatever the size, while each font
        // keeps its own height.
        const auto first = c.factory (18.0f);
        const auto second = c.factory (11.5f);

        EXPECT_EQ (first.getTypefacePtr().get(), typefaceFor (c.face).get());
        EXPECT_EQ (second.getTypefacePtr().get(), first.getTypefacePtr().get());
        EXPECT_FLOAT_EQ (first.getHeight(), 18.0f);
        EXPECT_FLOAT_EQ (second.getHeight(), 11.5f);
        EXPECT_EQ (first.isBold(), c.bold);
        EXPECT_TRUE (first.getTypefaceName().containsIgnoreCase ("montserrat")) << first.getTypefaceName();
    }
}

TEST (EmbeddedFonts, LookupFollowsTheLowerCasedTypefaceName)
{
    struct Case
    {
        const char* typefaceName;
        bool bold;
        Face expected;
    };

    // Sets the lookup rule, case-insensitive and by substring. A name containing "light" picks
    // Light, even when bold. "jost" picks Jost unless "montserrat" also appears, in which case
    // Montserrat wins. Bold picks Bold only for a Montserrat name without "light". Any other name
    // falls back to Medium, including Arial in bold and the empty name.
    const Case cases[] = {
        { "Montserrat",            false, Face::medium },
        { "Montserrat",            true,  Face::bold },
        { "MONTSERRAT LIGHT",      false, Face::light },
        { "Montserrat Light",      true,  Face::light },
        { "montserrat-lightitalic", false, Face::light },
        { "SomeMontserratBuild",   false, Face::medium },
        { "Jost",                  false, Face::jost },
        { "JOST Black",            true,  Face::jost },
        { "Jost Montserrat",       false, Face::medium },
        { "Montserrat over Jost",  true,  Face::bold },
        { "Arial",                 false, Face::medium },
        { "Arial",                 true,  Face::medium },
        { "",                      false, Face::medium },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.typefaceName) + (c.bold ? " bold" : " plain"));
        // This juce::Font constructor takes a family name, a height and style flags, so the lookup
        // sees only the name and the bold flag.
        const juce::Font font (c.typefaceName, 14.0f, c.bold ? juce::Font::bold : juce::Font::plain);
        EXPECT_EQ (findEmbeddedTypeface (font).get(), typefaceFor (c.expected).get());
    }
}

TEST (EmbeddedFonts, FactoryFontsResolveBackToTheirOwnTypeface)
{
    // A font that lost its typeface (e.g. after a style change) finds it again by name.
    EXPECT_EQ (findEmbeddedTypeface (makeMediumFontNoFallback (14.0f)).get(), getMontserratMediumTypeface().get());
    EXPECT_EQ (findEmbeddedTypeface (makeBoldFontNoFallback (14.0f)).get(), getMontserratBoldTypeface().get());
    // A font built directly from the Jost typeface must resolve back to that same object.
    EXPECT_EQ (findEmbeddedTypeface (juce::Font (getJostBlackTypeface())).get(), getJostBlackTypeface().get());
}

TEST (EmbeddedFonts, WithoutATypefaceTheFontKeepsFamilyHeightAndStyle)
{
    // The aggregate passes a null pointer beside the family, height 21 and bold style. The
    // resulting font must still carry all three.
    const auto font = makeEmbeddedFont ({ montserratTypefaceName(), 21.0f, juce::Font::bold, nullptr, false });

    EXPECT_EQ (font.getTypefaceName(), "Montserrat");
    EXPECT_FLOAT_EQ (font.getHeight(), 21.0f);
    EXPECT_TRUE (font.isBold());
}

TEST (EmbeddedFonts, TextRendersWithTheEmbeddedGlyphs)
{
    const juce::String text ("Glue Factory 0.42 dB");
    const auto medium = renderText (makeMediumFontNoFallback (24.0f), text);
    const auto bold = renderText (makeBoldFontNoFallback (24.0f), text);
    const auto light = renderText (juce::Font (getMontserratLightTypeface()).withHeight (24.0f), text);
    const auto jost = renderText (juce::Font (getJostBlackTypeface()).withHeight (24.0f), text);

    uiSnapshot::saveSnapshot ("fonts-montserrat-medium", medium);
    uiSnapshot::saveSnapshot ("fonts-montserrat-bold", bold);
    uiSnapshot::saveSnapshot ("fonts-montserrat-light", light);
    uiSnapshot::saveSnapshot ("fonts-jost-black", jost);

    const auto mediumInk = countInk (medium);
    // A positive medium total keeps the ratio checks below from passing on an empty render.
    EXPECT_GT (mediumInk, 0);

    // The weights must really differ, which shows each face draws with its own outlines.
    EXPECT_GT (countInk (bold), mediumInk * 11 / 10);
    // Uses integer maths: a medium total of 100000 gives 110000 as bold's lower bound and 95000 as
    // light's upper bound.
    EXPECT_LT (countInk (light), mediumInk * 95 / 100);
    // Jost is compared by the count of differing pixels instead of ink, out of 17,280 pixels per
    // image.
    EXPECT_GT (countDifferentPixels (jost, medium), 500);
    EXPECT_GT (countDifferentPixels (jost, bold), 500);
}
