#include "ui/toolkit/QorxGlobalLNF.h"

#include "ui/toolkit/EmbeddedFonts.h"

juce::Typeface::Ptr QorxGlobalLNF::getTypefaceForFont (const juce::Font& font)
{
    if (auto typeface = findLookAndFeelTypeface (font))
        return typeface;

    // Not even the default face could be read: let the framework choose.
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}
