#include "ArtworkPainter.h"
#include "EditorLayout.h"
#include "LayoutPreview.h"
#include "PedalBackgroundPainter.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <iostream>
#include <map>

namespace
{
    using PrintedText = PedalBackgroundPainter::PrintedText;

    // At 75 % interface size print with capitals under about five pixels breaks up; 7 points
    // at 100 % keeps it over five.
    constexpr float minimumCapHeightPoints = 7.0f;
    constexpr float pixelsPerPoint = ArtworkPainter::pixelsPerPoint;

    juce::String describe (const PrintedText& item)
    {
        return "\"" + item.text + "\" at " + item.area.toString();
    }

    /** The item printed alone, in white, on a transparent canvas of the background's pixel size,
        exactly as the generator prints it there. */
    juce::Image printAlone (const PrintedText& item, const juce::String& text)
    {
        juce::Image image (juce::Image::ARGB,
                           juce::roundToInt ((float) EditorLayout::canvasWidth * pixelsPerPoint),
                           juce::roundToInt ((float) EditorLayout::canvasHeight * pixelsPerPoint),
                           true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (pixelsPerPoint));

        auto copy = item;
        copy.text = text;
        copy.colour = juce::Colours::white;
        copy.draw (g);
        return image;
    }

    /** The pixels at least half covered by ink: what a reader sees as the letters. */
    juce::Rectangle<int> inkBounds (const juce::Image& image)
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                if (pixels.getPixelColour (x, y).getAlpha() >= 128)
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y);
                }
            }
        }

        if (right < 0)
            return {};

        return { left, top, right - left + 1, bottom - top + 1 };
    }

    juce::Rectangle<float> inPoints (juce::Rectangle<int> pixels)
    {
        return pixels.toFloat() / pixelsPerPoint;
    }

    /** Only the capitals and figures of a text: the lower-case "d" of "dB" reaches above the
        capitals, a sign sits between the lines. */
    juce::String capitalsAndFigures (const juce::String& text)
    {
        return text.retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    }

    /** What the editor draws over the background, in points: print there would be hidden or
        fight with it. The faders' rectangles hold their own scales, so for them only the thumb's
        path (its circle, 32 points across while hovered, over the whole travel) and the caption
        count; the info panel's hit area is transparent and carries the brand mark on purpose. */
    std::vector<EditorLayout::Control> obstacles()
    {
        std::vector<EditorLayout::Control> result;

        for (const auto& control : EditorLayout::canvasControls())
        {
            const juce::String name (control.name);

            if (name != "inputFader" && name != "outputFader" && name != "infoPanelHitbox")
                result.push_back (control);
        }

        const auto thumbRadius = 16.0f;

        for (const auto& fader : { EditorLayout::inputFader(), EditorLayout::outputFader() })
        {
            const auto top = EditorLayout::faderYForDb (fader, EditorLayout::faderMaximumDb) - thumbRadius;
            const auto bottom = EditorLayout::faderYForDb (fader, EditorLayout::faderMinimumDb) + thumbRadius;
            result.push_back ({ "fader thumb travel", { EditorLayout::faderCentreX (fader) - thumbRadius, top,
                                                        thumbRadius * 2.0f, bottom - top } });
            // The caption is one line centred in its band, on the plate the background gives it.
            result.push_back ({ "fader caption", EditorLayout::faderCaptionArea (fader).withSizeKeepingCentre (80.0f, 24.0f) });
        }

        // The tray the top-bar buttons sit in is a recess of its own.
        const auto tray = EditorLayout::previousPresetButton().getUnion (EditorLayout::settingsButton()).expanded (6.0f);
        result.push_back ({ "button tray", tray });

        return result;
    }

    struct MeasuredText
    {
        PrintedText item;
        juce::Rectangle<float> ink;     // points
        float capHeightPixels;          // in the 2x image
    };

    const std::vector<MeasuredText>& measuredText()
    {
        static const auto measured = []
        {
            std::vector<MeasuredText> result;

            for (const auto& item : PedalBackgroundPainter::printedText())
            {
                const auto capitals = inkBounds (printAlone (item, capitalsAndFigures (item.text)));
                result.push_back ({ item, inPoints (inkBounds (printAlone (item, item.text))), (float) capitals.getHeight() });
            }

            return result;
        }();

        return measured;
    }
}

//==============================================================================
TEST (PrintedText, CarriesEveryLabelFigureAndName)
{
    std::map<juce::String, int> counts;

    for (const auto& item : PedalBackgroundPainter::printedText())
        ++counts[item.text];

    const std::map<juce::String, int> expected {
        { "TAMBRIX", 2 }, { "COMPRESSOR", 2 }, { "SENSITIVITY", 1 }, { "OUTPUT", 1 }, { "SNAP", 1 }, { "dB", 2 },
        { "+30", 2 }, { "+20", 2 }, { "+10", 2 }, { "0", 2 }, { "-10", 2 }, { "-20", 2 }, { "-30", 2 },
    };

    EXPECT_EQ (counts, expected);
}

TEST (PrintedText, CapitalsAndFiguresStandAtLeastSevenPointsTall)
{
    const auto minimumPixels = minimumCapHeightPoints * pixelsPerPoint;

    for (const auto& measured : measuredText())
    {
        std::cout << std::left << std::setw (14) << measured.item.text.toStdString()
                  << " cap height " << measured.capHeightPixels << " px at 2x ("
                  << measured.capHeightPixels / pixelsPerPoint << " px at 100 %, "
                  << measured.capHeightPixels * 0.75f / pixelsPerPoint << " px at 75 %), ink "
                  << measured.ink.toString() << "\n";

        EXPECT_GE (measured.capHeightPixels, minimumPixels) << describe (measured.item);
    }
}

TEST (PrintedText, PrintsWhollyInsideItsOwnArea)
{
    for (const auto& measured : measuredText())
    {
        const auto& item = measured.item;

        // drawText drops the glyphs that do not fit the width: the whole word must fit.
        EXPECT_LE (item.font.getStringWidthFloat (item.text), item.area.getWidth()) << describe (item);

        ASSERT_FALSE (measured.ink.isEmpty()) << describe (item);
        EXPECT_TRUE (item.area.expanded (1.0f / pixelsPerPoint).contains (measured.ink))
            << describe (item) << " inks " << measured.ink.toString();
    }
}

TEST (PrintedText, StaysClearOfTheControlsAndOfOtherPrint)
{
    const auto& all = measuredText();
    const auto controls = obstacles();

    for (size_t i = 0; i < all.size(); ++i)
    {
        const auto& ink = all[i].ink;

        for (const auto& control : controls)
            EXPECT_FALSE (ink.intersects (control.bounds))
                << describe (all[i].item) << " inks " << ink.toString() << ", over " << control.name << " " << control.bounds.toString();

        // A point of air at least between two texts.
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE (ink.expanded (1.0f).intersects (all[j].ink))
                << describe (all[i].item) << " touches " << describe (all[j].item);

        EXPECT_TRUE (EditorLayout::canvas().contains (ink)) << describe (all[i].item);
    }
}

//==============================================================================
namespace
{
    juce::Image embeddedImage (const char* resourceName)
    {
        int size = 0;

        if (const auto* data = BinaryData::getNamedResource (resourceName, size))
            return juce::ImageFileFormat::loadFrom (data, (size_t) size);

        return {};
    }

    /** The 2x composite drawn into the canvas at an interface scale, with the framework's own
        resampling, as a scaled editor draws its background. */
    juce::Image atInterfaceScale (const juce::Image& composite, float scale)
    {
        const auto width = juce::roundToInt ((float) EditorLayout::canvasWidth * scale);
        const auto height = juce::roundToInt ((float) EditorLayout::canvasHeight * scale);
        juce::Image image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (composite, EditorLayout::canvas());
        return image;
    }
}

TEST (PrintedText, CommittedBackgroundPreviewsAtSeventyFiveAndHundredPercent)
{
    const auto background = embeddedImage ("PEDALS_BG_png");
    const auto knob = embeddedImage ("DAZ_PEDALS_OD_KNOB_png");
    const auto led = embeddedImage ("ELE_PEDALS_OD_LED_png");
    const auto footswitch = embeddedImage ("DAZ_PEDALS_CMP_TOGGLE_png");

    ASSERT_TRUE (background.isValid() && knob.isValid() && led.isValid() && footswitch.isValid());

    const auto composite = LayoutPreview (background, knob, led, footswitch).renderControls();
    const auto folder = juce::File (TAMBRIX_TEST_OUTPUT_DIR).getChildFile ("artwork");
    ASSERT_TRUE (folder.createDirectory());

    for (const auto percent : { 75, 100 })
    {
        const auto preview = atInterfaceScale (composite, (float) percent / 100.0f);
        EXPECT_EQ (preview.getWidth(), EditorLayout::canvasWidth * percent / 100);

        const auto file = folder.getChildFile ("background-" + juce::String (percent) + "-percent.png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk()) << file.getFullPathName();
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (preview, stream)) << file.getFullPathName();
    }
}
