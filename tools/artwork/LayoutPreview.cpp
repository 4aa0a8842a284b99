/*
 * Composites the rendered artwork images into full-canvas previews for checking by eye. Each
 * render copies the background into an opaque image of its pixel size, then scales the context by
 * pixelsPerPoint so EditorLayout rectangles can be used in points. It then calls paintControls.
 * renderOutlines draws on top of renderControls' result, and renderBypassed passes the flag that
 * swaps the LED for the footswitch image and dims the pedal. The background is drawn unscaled
 * before the transform, so it must already be at pixel resolution.
 */
#include "LayoutPreview.h"

#include "ArtworkFonts.h"
#include "ArtworkPainter.h"
#include "EditorLayout.h"

LayoutPreview::LayoutPreview (juce::Image backgroundToUse, juce::Image knobToUse, juce::Image ledToUse, juce::Image footswitchToUse)
    : background (std::move (backgroundToUse)),
      knob (std::move (knobToUse)),
      led (std::move (ledToUse)),
      footswitch (std::move (footswitchToUse))
{
}

juce::Image LayoutPreview::renderControls() const
{
    // The background is drawn before addTransform so it is not scaled a second time.
    juce::Image image (juce::Image::RGB, background.getWidth(), background.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.drawImageAt (background, 0, 0);
    g.addTransform (juce::AffineTransform::scale (ArtworkPainter::pixelsPerPoint));
    paintControls (g, false);
    return image;
}

juce::Image LayoutPreview::renderBypassed() const
{
    juce::Image image (juce::Image::RGB, background.getWidth(), background.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.drawImageAt (background, 0, 0);
    g.addTransform (juce::AffineTransform::scale (ArtworkPainter::pixelsPerPoint));
    paintControls (g, true);
    return image;
}

juce::Image LayoutPreview::renderOutlines() const
{
    auto image = renderControls();
    juce::Graphics g (image);
    // A new context starts untransformed, so the point scale is applied again before drawing
    // outlines.
    g.addTransform (juce::AffineTransform::scale (ArtworkPainter::pixelsPerPoint));

    const auto hairline = 1.0f / ArtworkPainter::pixelsPerPoint;
    int index = 0;

    for (const auto& control : EditorLayout::canvasControls())
    {
        // Hue cycles through 8 steps, so with 16 controls each colour appears twice. Control 0 and
        // control 8 (previousPresetButton and ledImage) share hue 0.
        const auto colour = juce::Colour::fromHSV ((float) (index++ % 8) / 8.0f, 0.85f, 1.0f, 1.0f);
        g.setColour (colour);
        g.drawRect (control.bounds, hairline);
        g.setFont (ArtworkFonts::montserratMedium (5.0f));
        // The label sits in a 7-point band along the top of each rectangle, nudged 1 right and 0.5
        // down off the outline.
        g.drawText (control.name, control.bounds.withHeight (7.0f).translated (1.0f, 0.5f),
                    juce::Justification::topLeft, false);
    }

    return image;
}

void LayoutPreview::paintKnob (juce::Graphics& g, juce::Rectangle<float> area, float position) const
{
    // As the pedal knobs' look-and-feel does it: rotate about the image centre, scale to fit, centre.
    const auto angle = EditorLayout::knobStartAngle + position * (EditorLayout::knobEndAngle - EditorLayout::knobStartAngle);
    const auto w = (float) knob.getWidth();
    const auto h = (float) knob.getHeight();
    // A uniform scale fits the whole image inside the area. For example, a 160-pixel image in an
    // 80-point area gives s = 0.5, one image pixel per device pixel after the 2x context scale.
    const auto s = juce::jmin (area.getHeight() / h, area.getWidth() / w);

    // The transform rotates in image space about the image's own centre, then scales, then shifts
    // so the scaled image is centred in area.
    g.drawImageTransformed (knob, juce::AffineTransform::rotation (angle, w * 0.5f, h * 0.5f)
                                      .scaled (s)
                                      .translated (area.getX() + (area.getWidth() - s * w) * 0.5f,
                                                   area.getY() + (area.getHeight() - s * h) * 0.5f));
}

void LayoutPreview::paintControls (juce::Graphics& g, bool bypassed) const
{
    // These contexts were not set up by ArtworkPainter::scaleToPixels, so the resampling quality
    // is set here.
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    paintKnob (g, EditorLayout::sensitivityKnob(), 0.0f);
    paintKnob (g, EditorLayout::outputKnob(), 1.0f);
    paintKnob (g, EditorLayout::snapKnob(), 0.5f);

    if (bypassed)
    {
        // The opacity is restored right after so the strips and buttons drawn later stay solid.
        g.setOpacity (0.85f);
        g.drawImage (footswitch, EditorLayout::bypassToggle(), juce::RectanglePlacement::stretchToFit);
        g.setOpacity (1.0f);
    }
    else
    {
        // The LED image keeps its aspect ratio and is centred in its 64 x 64 rectangle.
        g.drawImage (led, EditorLayout::led(), juce::RectanglePlacement::centred);
    }

    // Meters and faders: the meter bar, the white thumb and the caption, as the controls draw them.
    auto paintStrip = [&] (juce::Rectangle<float> meter, juce::Rectangle<float> fader, float level, float db, const char* caption)
    {
        g.setColour (juce::Colour (0xff2d2d2d));
        g.fillRoundedRectangle (meter, 3.0f);

        // The bar keeps the bottom level fraction of the meter. At 0.62 on the 176-point meter,
        // 66.88 points are trimmed from the top, leaving 109.12.
        const auto bar = meter.withTrimmedTop (meter.getHeight() * (1.0f - level));
        // The gradient spans the whole meter, not the bar, so colours stay fixed in place whatever
        // the level. The stops at 8/176 and 24/176 hold the first colour for the top 8 points,
        // then blend to white by 24.
        juce::ColourGradient gradient (juce::Colour (0xffc01c2c), meter.getCentreX(), meter.getY(),
                                       juce::Colours::white, meter.getCentreX(), meter.getBottom(), false);
        gradient.addColour (8.0 / meter.getHeight(), juce::Colour (0xffc01c2c));
        gradient.addColour (24.0 / meter.getHeight(), juce::Colours::white);
        g.setGradientFill (gradient);
        g.fillRoundedRectangle (bar, 3.0f);

        // Input at 0 dB puts the thumb at (68, 264). Output at -12 dB gives proportion 0.3, so
        // (444, 146 + 30 + 0.7 * 176 = 299.2).
        const auto centre = juce::Point<float> (EditorLayout::faderCentreX (fader), EditorLayout::faderYForDb (fader, db));
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        // A flattened shadow ellipse is drawn 12 points below the thumb centre, before the thumb,
        // so the thumb covers its upper part.
        g.fillEllipse (juce::Rectangle<float> (32.4f, 10.8f).withCentre (centre.translated (0.0f, 12.0f)));
        g.setColour (juce::Colours::white);
        g.fillEllipse (juce::Rectangle<float> (24.0f, 24.0f).withCentre (centre));

        g.setFont (ArtworkFonts::montserratMedium (18.0f));
        g.drawText (caption, EditorLayout::faderCaptionArea (fader), juce::Justification::centred, false);
    };

    paintStrip (EditorLayout::inputMeter(), EditorLayout::inputFader(), 0.62f, 0.0f, "IN");
    paintStrip (EditorLayout::outputMeter(), EditorLayout::outputFader(), 0.9f, -12.0f, "OUT");

    // Top bar buttons in their plain look with the idle background.
    auto paintButton = [&] (juce::Rectangle<float> area, const juce::String& text, bool left, bool right)
    {
        juce::Path shape;
        // The four flags round top-left, top-right, bottom-left and bottom-right. Rounding only
        // the left or right corners lets abutting buttons join into one pill: 134 to 378 for the
        // preset bar, 386 to 454 for the slots.
        shape.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), 12.0f, 12.0f,
                                   left, right, left, right);
        g.setColour (juce::Colour (0xff383838));
        g.fillPath (shape);
        g.setColour (juce::Colour (0xfff2f0e9));
        // Single-character labels use 18 points, longer ones such as "Default" use 17.
        g.setFont (ArtworkFonts::montserratMedium (text.length() > 1 ? 17.0f : 18.0f));
        g.drawText (text, area, juce::Justification::centred, false);
    };

    paintButton (EditorLayout::previousPresetButton(), "<", true, false);
    paintButton (EditorLayout::presetDisplayButton(), "Default", false, false);
    paintButton (EditorLayout::nextPresetButton(), ">", false, true);
    paintButton (EditorLayout::slotAButton(), "A", true, false);
    paintButton (EditorLayout::slotBButton(), "B", false, true);
    paintButton (EditorLayout::settingsButton(), "+", true, true);

    // The dimmer is drawn last, over everything below the top bar, including the footswitch image.
    // The top bar stays undimmed.
    if (bypassed)
    {
        g.setColour (juce::Colours::black.withAlpha (0.72f));
        g.fillRect (EditorLayout::canvas().withTrimmedTop (EditorLayout::topBarHeight));
    }
}
