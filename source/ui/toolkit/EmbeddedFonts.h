#pragma once

#include <juce_graphics/juce_graphics.h>

//==============================================================================
/*  The four typefaces compiled into the library and the font factories every text of the
    interface is set with. No text asks for a font installed on the computer.

    The typefaces are made once, on first use, and live until the library unloads.
*/

/** The family name our fonts ask for ("Montserrat"). */
const juce::String& montserratTypefaceName();

/** Each returns a new reference to the shared typeface, creating it on the first call.
    A null pointer means the framework could not read the embedded data. */
juce::Typeface::Ptr getMontserratMediumTypeface();
juce::Typeface::Ptr getMontserratLightTypeface();
juce::Typeface::Ptr getMontserratBoldTypeface();
juce::Typeface::Ptr getJostBlackTypeface();

/** Makes sure all four typefaces exist (Medium, Light, Bold, Jost Black). */
void preloadTypefaces();

//==============================================================================
/** Montserrat Medium without glyph fallback: the font of most texts. */
juce::Font makeMediumFontNoFallback (float height);

/** Montserrat Medium with the framework's glyph fallback (preset list rows). */
juce::Font makeMediumFont (float height);

/** Montserrat Bold without glyph fallback (brand line, list headers, version label). */
juce::Font makeBoldFontNoFallback (float height);

//==============================================================================
/** Chooses the embedded typeface for a font from its lower-cased typeface name:
    "montserrat" -> Light if the name also says "light", else Bold for bold fonts, else Medium;
    otherwise "jost" -> Jost Black; otherwise Medium. */
juce::Typeface::Ptr findEmbeddedTypeface (const juce::Font& font);

/** What our look-and-feels answer for a font: all four typefaces made, then findEmbeddedTypeface's
    choice, else Montserrat Medium. Null only when no embedded typeface could be read, for the
    caller to let the framework choose. */
juce::Typeface::Ptr findLookAndFeelTypeface (const juce::Font& font);

//==============================================================================
/** What a font factory asks for. JUCE 7 has no juce::FontOptions, so this record carries the
    same choices (family, height, style, typeface, fallback) into makeEmbeddedFont. */
struct EmbeddedFontOptions
{
    juce::String familyName;
    float height = 15.0f;
    int styleFlags = juce::Font::plain;
    juce::Typeface::Ptr typeface;
    bool fallbackEnabled = false;
};

/** Builds a font the way FontOptions (name, height, style) + withTypeface + withFallbackEnabled
    would: with a typeface, the font takes the typeface's own name and style.

    JUCE 7 cannot switch glyph fallback per font: its only fallback is the process-wide
    Font::setFallbackFontName, which every typeface made from font data consults for missing
    glyphs. fallbackEnabled is therefore recorded for intent only and all fonts share that
    process-wide behaviour. */
juce::Font makeEmbeddedFont (const EmbeddedFontOptions& options);
