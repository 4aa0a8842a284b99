/*
 * A look-and-feel that draws rotary sliders as a knob image turned to the slider's angle and
 * fitted to its box, and that looks for fonts among the embedded typefaces first. Both fall back
 * to LookAndFeel_V4.
 */
#include "ui/toolkit/VoskLookAndFeel.h"

#include "ui/toolkit/EmbeddedFonts.h"

#include <BinaryData.h>

VoskLookAndFeel::VoskLookAndFeel()
{
    preloadTypefaces();
    knobImage = loadEmbeddedKnobImage();
}

VoskLookAndFeel::VoskLookAndFeel (juce::Image knobImageToUse)
{
    preloadTypefaces();
    knobImage = std::move (knobImageToUse);
}

VoskLookAndFeel::~VoskLookAndFeel()
{
    knobImage = {};
}

juce::Image VoskLookAndFeel::loadEmbeddedKnobImage()
{
    int size = 0;

    // The resource is looked up by name. A null result leaves the image invalid, and the
    // framework's cache returns the same decoded image for repeated data.
    if (const auto* data = BinaryData::getNamedResource ("DAZ_PEDALS_OD_KNOB_png", size))
        return juce::ImageCache::getFromMemory (data, size);

    return {};
}

juce::Typeface::Ptr VoskLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (auto typeface = findLookAndFeelTypeface (font))
        return typeface;

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

void VoskLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // Without a usable image, the knob is drawn as the framework's default rotary slider.
    if (! knobImage.isValid() || knobImage.getWidth() <= 0 || knobImage.getHeight() <= 0)
    {
        juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider);
        return;
    }

    const auto imageWidth = (float) knobImage.getWidth();
    const auto imageHeight = (float) knobImage.getHeight();
    // Interpolates linearly between the two angles. With sliderPos 0.5, start −2.5 and end 2.5,
    // the angle is 0.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    // Takes the smaller ratio so the whole image fits with its aspect kept. A 200×100 image in a
    // 100×100 box gets scale 0.5, drawing at 100×50 and 25 down.
    const auto scale = juce::jmin ((float) height / imageHeight, (float) width / imageWidth);

    // The image is rotated about its own centre first, so scaling and centring in the box do not
    // move the pivot.
    const auto transform = juce::AffineTransform::rotation (angle, imageWidth * 0.5f, imageHeight * 0.5f)
                               .scaled (scale)
                               .translated ((float) x + ((float) width - scale * imageWidth) * 0.5f,
                                            (float) y + ((float) height - scale * imageHeight) * 0.5f);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // Passing false draws the image's own colours instead of filling its alpha with the current
    // brush.
    g.drawImageTransformed (knobImage, transform, false);
}
