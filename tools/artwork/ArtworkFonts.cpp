/*
 * Builds fonts from typeface data compiled into the binary and sizes them by the height of their
 * capitals. Each public getter loads its typeface once and passes it to makeFont with the
 * requested height and tracking. withCapHeight measures a font through getCapHeight and rescales
 * its height in proportion.
 */
#include "ArtworkFonts.h"

#include <BinaryData.h>

namespace
{
    juce::Typeface::Ptr loadTypeface (const char* data, int size)
    {
        auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        jassert (typeface != nullptr);
        return typeface;
    }
}

juce::Font ArtworkFonts::makeFont (const juce::Typeface::Ptr& typeface, float height, float tracking)
{
    juce::Font font (typeface);
    font.setHeight (height);
    font.setExtraKerningFactor (tracking);
    return font;
}

juce::Font ArtworkFonts::montserratMedium (float height, float tracking)
{
    // A function-local static is initialised on the first call only, so the font data is parsed
    // once and every later call shares the same typeface.
    static auto typeface = loadTypeface (BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize);
    return makeFont (typeface, height, tracking);
}

juce::Font ArtworkFonts::montserratBold (float height, float tracking)
{
    static auto typeface = loadTypeface (BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize);
    return makeFont (typeface, height, tracking);
}

juce::Font ArtworkFonts::jostBlack (float height, float tracking)
{
    static auto typeface = loadTypeface (BinaryData::JostBlack_ttf, BinaryData::JostBlack_ttfSize);
    return makeFont (typeface, height, tracking);
}

float ArtworkFonts::getCapHeight (const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    // The cap height comes from the bounding box of the laid-out "H" outline, which spans baseline
    // to cap line, not from the font's ascent.
    glyphs.addLineOfText (font, "H", 0.0f, 0.0f);

    juce::Path outline;
    glyphs.createPath (outline);
    return outline.getBounds().getHeight();
}

juce::Font ArtworkFonts::withCapHeight (const juce::Font& font, float capHeight)
{
    const auto current = getCapHeight (font);
    jassert (current > 0.0f);
    // Assumes cap height scales linearly with font height. For example, height 20 with a measured
    // cap height of 14 and a target of 7 gives 20 * 7 / 14 = 10.
    return font.withHeight (font.getHeight() * capHeight / current);
}
