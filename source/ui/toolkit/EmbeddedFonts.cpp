/*
 * EmbeddedFonts creates each of the four typefaces from data compiled into the binary, once, on
 * first use. Each typeface is kept in a holder that is never freed. The getters hand out
 * references to these shared typefaces. The font factories preload all four and then build fonts
 * through makeEmbeddedFont. findEmbeddedTypeface and findLookAndFeelTypeface map a requested font
 * to one of the embedded typefaces by its lower-cased name.
 */
#include "ui/toolkit/EmbeddedFonts.h"

#include <BinaryData.h>

namespace
{
    /** A holder that is never released: the typeface must outlive every font and look-and-feel,
        including those destroyed by static destructors at library unload. */
    juce::Typeface::Ptr& makeTypefaceHolder (const char* data, int size)
    {
        auto* holder = new juce::Typeface::Ptr (juce::Typeface::createSystemTypefaceFor (data, (size_t) size));
        return *holder;
    }
}

const juce::String& montserratTypefaceName()
{
    static const juce::String name ("Montserrat");
    return name;
}

juce::Typeface::Ptr getMontserratMediumTypeface()
{
    // A function-local static reference is initialised once, on the first call, and C++ makes that
    // initialisation thread-safe.
    static auto& holder = makeTypefaceHolder (BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize);
    // Returning the holder's pointer by value adds a reference, while the holder keeps its own.
    return holder;
}

juce::Typeface::Ptr getMontserratLightTypeface()
{
    static auto& holder = makeTypefaceHolder (BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize);
    return holder;
}

juce::Typeface::Ptr getMontserratBoldTypeface()
{
    static auto& holder = makeTypefaceHolder (BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize);
    return holder;
}

juce::Typeface::Ptr getJostBlackTypeface()
{
    static auto& holder = makeTypefaceHolder (BinaryData::JostBlack_ttf, BinaryData::JostBlack_ttfSize);
    return holder;
}

void preloadTypefaces()
{
    getMontserratMediumTypeface();
    getMontserratLightTypeface();
    getMontserratBoldTypeface();
    getJostBlackTypeface();
}

//==============================================================================
juce::Font makeEmbeddedFont (const EmbeddedFontOptions& options)
{
    if (options.typeface == nullptr)
        return juce::Font (options.familyName, options.height, options.styleFlags);

    // A font made from a typeface takes that typeface's name and style, so styleFlags and
    // fallbackEnabled have no effect on this path.
    juce::Font font (options.typeface);
    font.setHeight (options.height);
    return font;
}

juce::Font makeMediumFontNoFallback (float height)
{
    preloadTypefaces();
    // Medium and Bold differ only in the style flag and typeface passed. The last field is the
    // fallback flag.
    return makeEmbeddedFont ({ montserratTypefaceName(), height, juce::Font::plain, getMontserratMediumTypeface(), false });
}

juce::Font makeMediumFont (float height)
{
    preloadTypefaces();
    return makeEmbeddedFont ({ montserratTypefaceName(), height, juce::Font::plain, getMontserratMediumTypeface(), true });
}

juce::Font makeBoldFontNoFallback (float height)
{
    preloadTypefaces();
    return makeEmbeddedFont ({ montserratTypefaceName(), height, juce::Font::bold, getMontserratBoldTypeface(), false });
}

//==============================================================================
juce::Typeface::Ptr findEmbeddedTypeface (const juce::Font& font)
{
    // Matching is by substring on the lower-cased name. For example, "Montserrat Light" gives
    // Light, a bold "Montserrat" gives Bold, and "Arial" gives Medium.
    const auto name = font.getTypefaceName().toLowerCase();

    if (name.contains ("montserrat"))
    {
        if (name.contains ("light"))
            return getMontserratLightTypeface();

        return font.isBold() ? getMontserratBoldTypeface() : getMontserratMediumTypeface();
    }

    if (name.contains ("jost"))
        return getJostBlackTypeface();

    return getMontserratMediumTypeface();
}

juce::Typeface::Ptr findLookAndFeelTypeface (const juce::Font& font)
{
    preloadTypefaces();

    // A null choice falls back to Medium, which is itself null only when its embedded data could
    // not be read.
    if (auto typeface = findEmbeddedTypeface (font))
        return typeface;

    return getMontserratMediumTypeface();
}
