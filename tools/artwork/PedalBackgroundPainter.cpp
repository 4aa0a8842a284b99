#include "PedalBackgroundPainter.h"

#include "ArtworkFonts.h"
#include "EditorLayout.h"
#include "FootswitchPainter.h"
#include "LedPainter.h"
#include "OverdriveKnobPainter.h"
#include "ProceduralNoise.h"

namespace
{
    // Palette
    const juce::Colour chassisTop (0xff27282c);
    const juce::Colour chassisBottom (0xff18191c);
    const juce::Colour topBarTop (0xff151518);
    const juce::Colour topBarBottom (0xff0f0f11);
    const juce::Colour wellColour (0xff101113);
    const juce::Colour enclosureLight (0xffdb74b5);
    const juce::Colour enclosureDark (0xffb5508e);
    const juce::Colour printInk (0xff2a0c20);
    const juce::Colour cream (0xfff2f0e9);
    const juce::Colour accentPink (0xffd368ac);
    const juce::Colour scaleText (0xffa19fa8);

    constexpr float enclosureCornerRadius = 18.0f;
    constexpr float enclosureWallWidth = 6.0f;

    juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
    {
        return juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    }

    /** A soft inner shadow along the top of a recess and a thin highlight on its lower lip. */
    void drawRecess (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, juce::Colour fill, float depth)
    {
        juce::Path shape;
        shape.addRoundedRectangle (area, cornerRadius);

        g.setColour (fill);
        g.fillPath (shape);

        g.saveState();
        g.reduceClipRegion (shape);

        juce::ColourGradient topShade (juce::Colours::black.withAlpha (0.55f * depth), area.getX(), area.getY(),
                                       juce::Colours::transparentBlack, area.getX(), area.getY() + 7.0f * depth, false);
        g.setGradientFill (topShade);
        g.fillRect (area);

        // An inner ring keeps the sides and the lower edge from looking flat.
        juce::Path ring;
        ring.addRoundedRectangle (area.expanded (2.0f), cornerRadius + 2.0f);
        g.setColour (juce::Colours::black.withAlpha (0.45f * depth));
        g.strokePath (ring, juce::PathStrokeType (4.0f));
        g.restoreState();

        // Lower lip catches the light.
        g.saveState();
        g.reduceClipRegion (area.withTrimmedTop (area.getHeight() * 0.5f).expanded (2.0f).toNearestInt());
        juce::Path lip;
        lip.addRoundedRectangle (area.expanded (0.5f), cornerRadius + 0.5f);
        juce::ColourGradient lipLight (juce::Colours::transparentWhite, area.getX(), area.getCentreY(),
                                       juce::Colours::white.withAlpha (0.10f), area.getX(), area.getBottom(), false);
        g.setGradientFill (lipLight);
        g.strokePath (lip, juce::PathStrokeType (1.0f));
        g.restoreState();
    }

    // Fader scale: ticks either side of the thumb's travel, figures on the outer side.
    constexpr float scaleTickGap = 12.0f;
    constexpr float majorTickLength = 8.0f;
    constexpr float minorTickLength = 5.0f;
    constexpr float scaleFigureGap = 2.5f;
    constexpr float scaleFigureWidth = 26.0f;

    /** The area for one line of print whose capitals are centred on capCentreY: exactly as tall
        as the font, so the line sits where its capitals are meant to be. */
    juce::Rectangle<float> lineArea (const juce::Font& font, float left, float width, float capCentreY)
    {
        const auto baseline = capCentreY + ArtworkFonts::getCapHeight (font) * 0.5f;
        return { left, baseline - font.getAscent(), width, font.getHeight() };
    }

    juce::Rectangle<float> centredLineArea (const juce::Font& font, float width, juce::Point<float> capCentre)
    {
        return lineArea (font, capCentre.x - width * 0.5f, width, capCentre.y);
    }

    juce::Font smallPrint (juce::Font font)
    {
        return ArtworkFonts::withCapHeight (font, PedalBackgroundPainter::smallPrintCapHeight);
    }

    juce::String dbLabel (int db)
    {
        if (db > 0)
            return "+" + juce::String (db);

        return juce::String (db);
    }
}

//==============================================================================
void PedalBackgroundPainter::PrintedText::draw (juce::Graphics& g) const
{
    g.setColour (colour);
    g.setFont (font);
    g.drawText (text, area, justification, false);
}

std::vector<PedalBackgroundPainter::PrintedText> PedalBackgroundPainter::printedText()
{
    std::vector<PrintedText> all;

    for (const auto& group : { topBarText(),
                               faderScaleText (EditorLayout::inputFader(), true),
                               faderScaleText (EditorLayout::outputFader(), false),
                               knobLabels(),
                               brandingText() })
        all.insert (all.end(), group.begin(), group.end());

    return all;
}

//==============================================================================
void PedalBackgroundPainter::paint (juce::Graphics& g) const
{
    paintChassis (g);
    paintSurfaces (g);
    paintHardwareAndPrint (g);
}

juce::Image PedalBackgroundPainter::render() const
{
    auto image = createImage();

    {
        juce::Graphics g (image);
        scaleToPixels (g);
        paintChassis (g);
    }

    // Brushed metal over the chassis and the top bar.
    const ProceduralNoise brushing (0x7a3b1f01u);
    const ProceduralNoise fineGrain (0x7a3b1f02u);
    ProceduralNoise::addToImage (image, {}, 1.0f, [&] (int x, int y)
    {
        return brushing.brushed (x, y) * 4.5f + fineGrain.white (x, y) * 0.8f;
    });

    {
        juce::Graphics g (image);
        scaleToPixels (g);
        paintSurfaces (g);
    }

    // Powder-coat grain on the enclosure only.
    {
        juce::Image mask (juce::Image::SingleChannel, image.getWidth(), image.getHeight(), true, juce::SoftwareImageType());

        {
            juce::Graphics m (mask);
            scaleToPixels (m);
            m.setColour (juce::Colours::white);
            juce::Path outline;
            outline.addRoundedRectangle (enclosureBounds(), enclosureCornerRadius);
            m.fillPath (outline);
        }

        const ProceduralNoise powder (0x7a3b1f03u);
        ProceduralNoise::addToImage (image, mask, 1.0f, [&] (int x, int y)
        {
            return powder.white (x, y) * 2.2f + powder.smooth ((float) x / 3.0f, (float) y / 3.0f) * 1.8f;
        });
    }

    {
        juce::Graphics g (image);
        scaleToPixels (g);
        paintHardwareAndPrint (g);
    }

    return image;
}

//==============================================================================
void PedalBackgroundPainter::paintChassis (juce::Graphics& g) const
{
    const auto canvas = EditorLayout::canvas();

    g.setGradientFill (juce::ColourGradient (chassisTop, 0.0f, EditorLayout::topBarHeight,
                                             chassisBottom, 0.0f, canvas.getBottom(), false));
    g.fillRect (canvas.withTrimmedTop (EditorLayout::topBarHeight));

    g.setGradientFill (juce::ColourGradient (topBarTop, 0.0f, 0.0f, topBarBottom, 0.0f, EditorLayout::topBarHeight, false));
    g.fillRect (canvas.withHeight (EditorLayout::topBarHeight));
}

void PedalBackgroundPainter::paintSurfaces (juce::Graphics& g) const
{
    const auto canvas = EditorLayout::canvas();

    // Light falls from above: the chassis darkens gently towards its corners.
    {
        juce::ColourGradient vignette (juce::Colours::transparentBlack, canvas.getCentreX(), 250.0f,
                                       juce::Colours::black.withAlpha (0.35f), canvas.getRight() + 40.0f, canvas.getBottom() + 40.0f, true);
        g.setGradientFill (vignette);
        g.fillRect (canvas.withTrimmedTop (EditorLayout::topBarHeight));
    }

    paintTopBar (g);

    // Outer edge of the chassis plate.
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.drawLine (0.0f, canvas.getBottom() - 0.5f, canvas.getRight(), canvas.getBottom() - 0.5f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRect (canvas.withTrimmedTop (EditorLayout::topBarHeight + 1.0f), 1.0f);

    paintFaderWell (g, EditorLayout::inputFader(), true);
    paintFaderWell (g, EditorLayout::outputFader(), false);

    const auto chassisScrewInset = 11.0f;
    drawScrew (g, { chassisScrewInset, 78.0f }, 3.8f, 0.35f);
    drawScrew (g, { canvas.getRight() - chassisScrewInset, 78.0f }, 3.8f, 1.10f);
    drawScrew (g, { chassisScrewInset, canvas.getBottom() - chassisScrewInset }, 3.8f, 2.20f);
    drawScrew (g, { canvas.getRight() - chassisScrewInset, canvas.getBottom() - chassisScrewInset }, 3.8f, 0.80f);

    paintEnclosureBody (g);
}

void PedalBackgroundPainter::paintHardwareAndPrint (juce::Graphics& g) const
{
    paintEnclosureEdges (g);

    paintKnobSeat (g, EditorLayout::sensitivityKnob());
    paintKnobSeat (g, EditorLayout::outputKnob());
    paintKnobSeat (g, EditorLayout::snapKnob());

    for (const auto& label : knobLabels())
        label.draw (g);

    LedPainter::drawBezel (g, EditorLayout::led().getCentre());
    FootswitchPainter::drawSwitch (g, EditorLayout::bypassToggle().getCentre(), false);

    paintBranding (g);

    const auto face = enclosureBounds().reduced (enclosureWallWidth);
    const auto inset = 11.0f;
    drawScrew (g, { face.getX() + inset, face.getY() + inset }, 4.6f, 0.6f);
    drawScrew (g, { face.getRight() - inset, face.getY() + inset }, 4.6f, 1.9f);
    drawScrew (g, { face.getX() + inset, face.getBottom() - inset }, 4.6f, 1.2f);
    drawScrew (g, { face.getRight() - inset, face.getBottom() - inset }, 4.6f, 0.2f);
}

//==============================================================================
void PedalBackgroundPainter::paintTopBar (juce::Graphics& g) const
{
    const auto width = (float) EditorLayout::canvasWidth;
    const auto bottom = EditorLayout::topBarHeight;

    // Seam between the top bar and the chassis.
    g.setColour (juce::Colours::black);
    g.fillRect (0.0f, bottom - 1.0f, width, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillRect (0.0f, bottom, width, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.04f));
    g.fillRect (0.0f, 0.0f, width, 1.0f);

    // Tray the preset bar, slot buttons and settings button sit in.
    const auto buttons = EditorLayout::previousPresetButton().getUnion (EditorLayout::settingsButton());
    drawRecess (g, buttons.expanded (6.0f), 18.0f, juce::Colour (0xff08080a), 0.9f);

    for (const auto& text : topBarText())
        text.draw (g);
}

std::vector<PedalBackgroundPainter::PrintedText> PedalBackgroundPainter::topBarText()
{
    // Brand mark inside the info-panel hit area, which the info panel opens from; the line
    // under the name is spaced to the name's width, which keeps it clear of the button tray.
    const auto mark = EditorLayout::infoPanelHitbox();
    const auto centreX = mark.getCentreX();

    const auto name = ArtworkFonts::jostBlack (23.0f, 0.04f);
    const auto kind = smallPrint (ArtworkFonts::montserratBold (1.0f, 0.06f));

    return {
        { "TAMBRIX", name, centredLineArea (name, mark.getWidth(), { centreX, 23.5f }), juce::Justification::centred, cream },
        { "COMPRESSOR", kind, centredLineArea (kind, mark.getWidth(), { centreX, 42.0f }), juce::Justification::centred, accentPink },
    };
}

void PedalBackgroundPainter::paintFaderWell (juce::Graphics& g, juce::Rectangle<float> fader, bool scaleOnLeft) const
{
    const auto centreX = EditorLayout::faderCentreX (fader);
    const auto well = juce::Rectangle<float> (fader.getX() - 6.0f, 138.0f, fader.getWidth() + 12.0f, 284.0f);

    // The well is a dark anodised insert set into the chassis.
    {
        juce::Path shape;
        shape.addRoundedRectangle (well.expanded (1.0f), 17.0f);
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        g.strokePath (shape, juce::PathStrokeType (1.0f));
    }

    drawRecess (g, well, 16.0f, wellColour, 1.0f);

    // Slot the level meter sits in, exactly along the thumb's travel.
    const auto meter = scaleOnLeft ? EditorLayout::inputMeter() : EditorLayout::outputMeter();
    drawRecess (g, meter.expanded (3.0f, 5.0f), 7.0f, juce::Colour (0xff050506), 1.0f);

    // Scale: a tick every 5 dB on both sides of the track, figures every 10 dB on the outer side.
    for (int db = -30; db <= 30; db += 5)
    {
        const auto y = EditorLayout::faderYForDb (fader, (float) db);
        const auto major = db % 10 == 0;
        const auto length = major ? majorTickLength : minorTickLength;

        g.setColour (db == 0 ? accentPink.withAlpha (0.9f)
                             : juce::Colour (0xff6e6c75).withAlpha (major ? 1.0f : 0.75f));
        g.fillRect (juce::Rectangle<float> (centreX - scaleTickGap - length, y - 0.5f, length, 1.0f));
        g.fillRect (juce::Rectangle<float> (centreX + scaleTickGap, y - 0.5f, length, 1.0f));
    }

    for (const auto& text : faderScaleText (fader, scaleOnLeft))
        text.draw (g);

    // A faint plate under the caption band, where the fader writes IN / OUT or its value.
    const auto caption = EditorLayout::faderCaptionArea (fader);
    const auto plate = juce::Rectangle<float> (well.getWidth() - 12.0f, 24.0f)
                         .withCentre ({ centreX, caption.getCentreY() });
    g.setColour (juce::Colours::white.withAlpha (0.025f));
    g.fillRoundedRectangle (plate, 8.0f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawRoundedRectangle (plate.translated (0.0f, -0.5f), 8.0f, 0.8f);
}

std::vector<PedalBackgroundPainter::PrintedText> PedalBackgroundPainter::faderScaleText (juce::Rectangle<float> fader, bool scaleOnLeft)
{
    const auto centreX = EditorLayout::faderCentreX (fader);
    const auto figureInner = scaleTickGap + majorTickLength + scaleFigureGap;
    const auto columnLeft = scaleOnLeft ? centreX - figureInner - scaleFigureWidth : centreX + figureInner;
    const auto justification = scaleOnLeft ? juce::Justification::centredRight : juce::Justification::centredLeft;

    const auto figures = smallPrint (ArtworkFonts::montserratBold (1.0f));
    std::vector<PrintedText> texts;

    // The unit heads the column of figures, above the top of the thumb's travel.
    const auto unit = smallPrint (ArtworkFonts::montserratBold (1.0f, 0.06f));
    texts.push_back ({ "dB", unit, lineArea (unit, columnLeft, scaleFigureWidth, 155.0f), justification, scaleText });

    for (int db = -30; db <= 30; db += 10)
    {
        const auto y = EditorLayout::faderYForDb (fader, (float) db);
        texts.push_back ({ dbLabel (db), figures, lineArea (figures, columnLeft, scaleFigureWidth, y),
                           justification, db == 0 ? accentPink : scaleText });
    }

    return texts;
}

//==============================================================================
juce::Path PedalBackgroundPainter::enclosureFacePath()
{
    juce::Path face;
    face.addRoundedRectangle (enclosureBounds().reduced (enclosureWallWidth), enclosureCornerRadius - enclosureWallWidth);
    return face;
}

void PedalBackgroundPainter::paintEnclosureBody (juce::Graphics& g) const
{
    const auto box = enclosureBounds();

    juce::Path outline;
    outline.addRoundedRectangle (box, enclosureCornerRadius);

    // Cast shadow on the chassis: a tight contact shadow and a wide soft one.
    juce::DropShadow (juce::Colours::black.withAlpha (0.55f), 28, { 0, 12 }).drawForPath (g, outline);
    juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 6, { 0, 3 }).drawForPath (g, outline);

    // Rounded die-cast edge: concentric bands whose slope turns from the side wall to the face,
    // so the top edge catches the light and the bottom one falls into shade.
    constexpr int edgeSteps = 16;

    for (int i = 0; i < edgeSteps; ++i)
    {
        const auto t = (float) i / (float) edgeSteps;
        const auto inset = t * enclosureWallWidth;
        const auto slope = std::pow (1.0f - t, 1.6f);

        juce::ColourGradient band (enclosureLight.brighter (0.55f * slope), box.getX(), box.getY() + inset,
                                   enclosureDark.darker (1.4f * slope), box.getX(), box.getBottom() - inset, false);
        band.addColour (0.5, enclosureLight.interpolatedWith (enclosureDark, 0.5f).darker (0.35f * slope));

        juce::Path ring;
        ring.addRoundedRectangle (box.reduced (inset), enclosureCornerRadius - inset);
        g.setGradientFill (band);
        g.fillPath (ring);
    }

    // Face.
    const auto face = box.reduced (enclosureWallWidth);
    juce::ColourGradient faceFill (enclosureLight, face.getX(), face.getY(), enclosureDark, face.getX(), face.getBottom(), false);
    g.setGradientFill (faceFill);
    g.fillPath (enclosureFacePath());

    // Broad sheen from the upper left.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.13f), face.getX() + 20.0f, face.getY() + 10.0f,
                                juce::Colours::transparentWhite, face.getX() + 260.0f, face.getY() + 280.0f, true);
    g.setGradientFill (sheen);
    g.fillPath (enclosureFacePath());
}

void PedalBackgroundPainter::paintEnclosureEdges (juce::Graphics& g) const
{
    const auto box = enclosureBounds();
    const auto face = box.reduced (enclosureWallWidth);

    // Where the face turns into the wall: a bright lip on top, a shaded one below.
    juce::Path faceEdge;
    faceEdge.addRoundedRectangle (face, enclosureCornerRadius - enclosureWallWidth);

    juce::ColourGradient edge (juce::Colours::white.withAlpha (0.45f), face.getX(), face.getY(),
                               juce::Colours::black.withAlpha (0.35f), face.getX(), face.getBottom(), false);
    edge.addColour (0.12, juce::Colours::white.withAlpha (0.08f));
    edge.addColour (0.85, juce::Colours::transparentBlack);
    g.setGradientFill (edge);
    g.strokePath (faceEdge, juce::PathStrokeType (1.0f));

    juce::Path outline;
    outline.addRoundedRectangle (box.reduced (0.5f), enclosureCornerRadius - 0.5f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

void PedalBackgroundPainter::paintKnobSeat (juce::Graphics& g, juce::Rectangle<float> knob) const
{
    const auto centre = knob.getCentre();
    const auto bodyRadius = OverdriveKnobPainter::bodyRadius;

    // The knob's own shadow, fixed to the light whatever way the knob is turned: a tight contact
    // shadow right at the skirt and a softer one falling downwards.
    {
        juce::ColourGradient contact (juce::Colours::black.withAlpha (0.7f), centre.x, centre.y + 1.0f,
                                      juce::Colours::transparentBlack, centre.x, centre.y + 1.0f + bodyRadius + 2.5f, true);
        contact.addColour (0.86, juce::Colours::black.withAlpha (0.6f));
        g.setGradientFill (contact);
        g.fillEllipse (circle (centre.translated (0.0f, 1.0f), bodyRadius + 2.5f));

        juce::ColourGradient fall (juce::Colours::black.withAlpha (0.35f), centre.x, centre.y + 4.0f,
                                   juce::Colours::transparentBlack, centre.x, centre.y + 4.0f + bodyRadius + 6.0f, true);
        fall.addColour (0.8, juce::Colours::black.withAlpha (0.22f));
        g.setGradientFill (fall);
        g.fillEllipse (circle (centre.translated (0.0f, 4.0f), bodyRadius + 6.0f));
    }

    // Printed scale over the knob's travel: eleven ticks, the ends and the middle longer.
    const auto innerRadius = bodyRadius + 4.5f;
    g.setColour (printInk);

    for (int i = 0; i <= 10; ++i)
    {
        const auto angle = EditorLayout::knobStartAngle
                         + (EditorLayout::knobEndAngle - EditorLayout::knobStartAngle) * (float) i / 10.0f;
        const auto major = i == 0 || i == 5 || i == 10;
        const auto outerRadius = innerRadius + (major ? 4.5f : 3.0f);
        const auto direction = juce::Point<float> (std::sin (angle), -std::cos (angle));

        juce::Path tick;
        tick.startNewSubPath (centre + direction * innerRadius);
        tick.lineTo (centre + direction * outerRadius);
        g.strokePath (tick, juce::PathStrokeType (major ? 1.6f : 1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

std::vector<PedalBackgroundPainter::PrintedText> PedalBackgroundPainter::knobLabels()
{
    // The two upper knobs are labelled above, where the face is free; below them the snap knob
    // leaves too little room for a legible "SENSITIVITY". The snap knob is labelled below.
    const auto font = smallPrint (ArtworkFonts::montserratBold (1.0f, 0.08f));
    const auto halfCap = smallPrintCapHeight * 0.5f;
    const auto width = 100.0f;

    // The printed scale's top tick ends on the knob's rectangle: leave air above it. The lowest
    // ticks end well inside the rectangle, so below a little less is enough.
    auto above = [&] (juce::Rectangle<float> knob)
    {
        return centredLineArea (font, width, { knob.getCentreX(), knob.getY() - 6.0f - halfCap });
    };

    const auto snap = EditorLayout::snapKnob();
    const auto below = centredLineArea (font, width, { snap.getCentreX(), snap.getBottom() + 3.0f + halfCap });

    return {
        { "SENSITIVITY", font, above (EditorLayout::sensitivityKnob()), juce::Justification::centred, printInk },
        { "OUTPUT", font, above (EditorLayout::outputKnob()), juce::Justification::centred, printInk },
        { "SNAP", font, below, juce::Justification::centred, printInk },
    };
}

void PedalBackgroundPainter::paintBranding (juce::Graphics& g) const
{
    const auto centreX = enclosureBounds().getCentreX();

    // A thin printed rule between the switch and the name.
    g.setColour (printInk.withAlpha (0.55f));
    g.fillRect (juce::Rectangle<float> (120.0f, 1.0f).withCentre ({ centreX, 421.0f }));

    for (const auto& text : brandingText())
    {
        // A faint highlight under the lettering lifts it off the powder coat like a screen print.
        auto highlight = text;
        highlight.area = text.area.translated (0.0f, 0.8f);
        highlight.colour = juce::Colours::white.withAlpha (0.18f);
        highlight.draw (g);
        text.draw (g);
    }
}

std::vector<PedalBackgroundPainter::PrintedText> PedalBackgroundPainter::brandingText()
{
    const auto centreX = enclosureBounds().getCentreX();
    const auto width = enclosureBounds().reduced (enclosureWallWidth + 20.0f).getWidth();

    const auto name = ArtworkFonts::jostBlack (38.0f, 0.06f);
    const auto kind = smallPrint (ArtworkFonts::montserratBold (1.0f, 0.42f));

    return {
        { "TAMBRIX", name, centredLineArea (name, width, { centreX, 449.0f }), juce::Justification::centred, printInk },
        { "COMPRESSOR", kind, centredLineArea (kind, width, { centreX, 477.0f }), juce::Justification::centred, printInk.withAlpha (0.85f) },
    };
}

//==============================================================================
void PedalBackgroundPainter::drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillEllipse (circle (centre.translated (0.0f, 0.8f), radius + 0.8f));

    juce::ColourGradient head (juce::Colour (0xffe8e8ec), centre.x - radius * 0.4f, centre.y - radius * 0.5f,
                               juce::Colour (0xff505058), centre.x + radius, centre.y + radius, true);
    head.addColour (0.5, juce::Colour (0xffa0a0a8));
    g.setGradientFill (head);
    g.fillEllipse (circle (centre, radius));

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (circle (centre, radius - 0.2f), 0.5f);

    // Cross recess, each screw turned a little differently.
    const auto reach = radius * 0.62f;
    const auto slotWidth = radius * 0.26f;

    for (int arm = 0; arm < 2; ++arm)
    {
        const auto angle = slotAngle + juce::MathConstants<float>::halfPi * (float) arm;
        const juce::Point<float> direction (std::cos (angle), std::sin (angle));

        juce::Path slot;
        slot.startNewSubPath (centre - direction * reach);
        slot.lineTo (centre + direction * reach);

        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.strokePath (slot, juce::PathStrokeType (slotWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                      juce::AffineTransform::translation (0.0f, 0.4f));
        g.setColour (juce::Colour (0xff2a2a2e));
        g.strokePath (slot, juce::PathStrokeType (slotWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
