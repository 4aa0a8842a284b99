#pragma once

#include <juce_graphics/juce_graphics.h>

//==============================================================================
/**
    The product's embedded typefaces, read straight from the compiled-in font data, so the
    printed labels never depend on the fonts installed on the machine that runs the generator.
*/
class ArtworkFonts
{
public:
    static juce::Font montserratMedium (float height, float tracking = 0.0f);
    static juce::Font montserratBold (float height, float tracking = 0.0f);
    static juce::Font jostBlack (float height, float tracking = 0.0f);

    /** The same font sized so that its capitals stand capHeight tall. Print is specified by cap
        height because that is what decides whether a label still reads at a small interface size. */
    static juce::Font withCapHeight (const juce::Font& font, float capHeight);

    /** How tall the font's capitals stand, from the outline of an "H". */
    static float getCapHeight (const juce::Font& font);

private:
    static juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height, float tracking);
};
