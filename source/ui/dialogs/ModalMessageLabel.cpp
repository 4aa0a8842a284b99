/*
 * Draws a label's text as a centred, character-wrapped TextLayout and scrolls it with a private
 * scroll bar when the text is taller than the label. makeLayout builds a layout for a given width,
 * breaking over-wide words first. resized caches that layout and its height and sets the scroll
 * range. paint then draws the cached layout, either offset by the scroll position or centred
 * vertically. Text and colour changes go back through resized, so the cached layout, not the
 * Label's own drawing, decides what shows.
 */
#include "ui/dialogs/ModalMessageLabel.h"

namespace Lumvex::ui
{
namespace
{
    /** JUCE 7's own text layout ignores character wrapping and lets a word wider than the line
        run past the edge (a long preset name or file path would be cut off). Splits every such
        word into pieces that fit, one per line, which is what character wrapping shows. */
    juce::String breakWordsWiderThan (const juce::String& text, const juce::Font& font, float width)
    {
        juce::String result;
        juce::String word;

        const auto flushWord = [&]
        {
            // A word that fits is copied whole, and the layout's word wrap places it.
            if (font.getStringWidthFloat (word) <= width)
            {
                result << word;
                word.clear();
                return;
            }

            juce::String piece;

            for (auto c : word)
            {
                const auto longer = piece + juce::String::charToString (c);

                // Characters are added until one more would exceed the width, and then the line is
                // ended. The non-empty test keeps a single character wider than the line on a line
                // of its own instead of emitting an empty line. With room for 3 characters,
                // "abcdefg" becomes "abc\ndef\ng".
                if (piece.isNotEmpty() && font.getStringWidthFloat (longer) > width)
                {
                    result << piece << "\n";
                    piece = juce::String::charToString (c);
                }
                else
                {
                    piece = longer;
                }
            }

            result << piece;
            word.clear();
        };

        for (auto c : text)
        {
            // Whitespace ends the current word and is copied unchanged, so existing spaces and
            // line breaks survive.
            if (juce::CharacterFunctions::isWhitespace (c))
            {
                flushWord();
                result << juce::String::charToString (c);
            }
            else
            {
                word << juce::String::charToString (c);
            }
        }

        // Flushes the last word, which no whitespace followed.
        flushWord();
        return result;
    }
}

ModalMessageLabel::ModalMessageLabel()
    : juce::Label ({}, {})
{
    // A scale of 1.0 stops the Label squeezing text horizontally.
    setMinimumHorizontalScale (1.0f);
    setEditable (false, false, false);

    // Added hidden; resized shows it only when the text overflows.
    addChildComponent (scrollBar);
    scrollBar.setAutoHide (true);
    scrollBar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0x80ffffff));
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colour (0x00000000));
    scrollBar.setSingleStepSize (20.0);
    scrollBar.addListener (this);
}

ModalMessageLabel::~ModalMessageLabel()
{
    scrollBar.removeListener (this);
}

juce::TextLayout ModalMessageLabel::makeLayout (int width) const
{
    // Text wraps 14 pixels narrower than the label so it never runs under the scroll bar; the
    // width is at least 1, so a zero-width label still lays out.
    const auto lineWidth = (float) juce::jmax (width - textMargin, 1);
    juce::AttributedString text;
    text.append (breakWordsWiderThan (getText(), getFont(), lineWidth), getFont(), findColour (juce::Label::textColourId));
    text.setJustification (juce::Justification::centred);
    text.setWordWrap (juce::AttributedString::byChar);
    text.setLineSpacing (0.0f);

    juce::TextLayout result;
    // The 1e7 height lets every line into the layout; clipping and scrolling happen in paint.
    result.createLayout (text, lineWidth, 1.0e7f);
    return result;
}

int ModalMessageLabel::measureTextHeight (int width) const
{
    // Rounded up and padded by 4, the same 4 that resized adds before deciding to scroll.
    return (int) std::ceil (makeLayout (width).getHeight()) + 4;
}

void ModalMessageLabel::resized()
{
    const auto w = getWidth(), h = getHeight();
    layout = makeLayout (w);
    textHeight = layout.getHeight();

    scrollBar.setBounds (w - 10, 0, 10, h);
    // The range covers the text plus 4, or the label height if that is larger, and the visible
    // window is the label height. Text 300 high in a 200-high label gives a range of 0..304, so
    // the start runs from 0 to 104.
    scrollBar.setRangeLimits (0.0, juce::jmax ((double) textHeight + 4.0, (double) h));
    scrollBar.setCurrentRange (scrollBar.getCurrentRangeStart(), (double) h);
    // The scroll bar's visibility is the scroll state that paint, mouseWheelMove and isScrollable
    // all read.
    scrollBar.setVisible (textHeight + 4.0f > (float) h);
}

void ModalMessageLabel::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    juce::Graphics::ScopedSaveState state (g);
    // Clips off the scroll bar strip at the right edge.
    g.reduceClipRegion (0, 0, juce::jmax (w - textMargin, 0), h);

    // Scrolled text starts at the top, moved up by the scroll position; text that fits is centred,
    // e.g. text 60 high in a 100-high label gives y = 20.
    const auto y = scrollBar.isVisible() ? -(float) scrollBar.getCurrentRangeStart()
                                         : juce::jmax (((float) h - textHeight) / 2.0f, 0.0f);
    layout.draw (g, { 0.0f, y, (float) juce::jmax (w - textMargin, 1), textHeight });
}

void ModalMessageLabel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! scrollBar.isVisible())
        return;

    const auto size = scrollBar.getCurrentRangeSize();
    // A positive deltaY moves toward the start. Smooth (trackpad) deltas get the larger factor.
    const auto start = scrollBar.getCurrentRangeStart() - wheel.deltaY * (wheel.isSmooth ? 512.0 : 140.0);
    scrollBar.setCurrentRange (start, size);
}

void ModalMessageLabel::textWasChanged()
{
    // New text starts at the top, keeping the current window size.
    scrollBar.setCurrentRange (0.0, juce::jmax (scrollBar.getCurrentRangeSize(), 0.0));
    resized();
    repaint();
}

void ModalMessageLabel::colourChanged()
{
    resized();
    repaint();
}

void ModalMessageLabel::scrollBarMoved (juce::ScrollBar*, double)
{
    repaint();
}
} // namespace Lumvex::ui
