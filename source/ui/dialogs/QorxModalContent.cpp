/*
 * Paints every dialog body as a shadowed panel in the default panel style with the dialogs' own
 * corner radius. Measures the width of one line of text from its glyphs.
 */
#include "ui/dialogs/QorxModalContent.h"

#include "ui/toolkit/PanelStyle.h"

namespace QorxDialog
{
QorxModalContent::QorxModalContent()
{
    setOpaque (false);
}

QorxModalContent::~QorxModalContent() = default;

void QorxModalContent::paint (juce::Graphics& g)
{
    auto style = makeDefaultPanelStyle();
    style.cornerRadius = panelCornerRadius;
    drawShadowedPanel (g, getLocalBounds().toFloat(), style);
}

int measureTextWidth (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // Excluding whitespace drops trailing spaces, and ceil rounds up: a box 101.2 wide gives 102.
    return (int) std::ceil (glyphs.getBoundingBox (0, -1, false).getWidth());
}
} // namespace QorxDialog
