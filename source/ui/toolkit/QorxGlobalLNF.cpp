#include "ui/toolkit/QorxGlobalLNF.h"

#include "ui/toolkit/EmbeddedFonts.h"

juce::Typeface::Ptr QorxGlobalLNF::getTypefaceForFont (const juce::Font& font)
{
    preloadTypefaces();

    if (auto typeface = findEmbeddedTypeface (font))
        return typeface;

    if (auto medium = getMontserratMediumTypeface())
        return medium;

    // Not even the default face could be read: let the framework choose.
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}
