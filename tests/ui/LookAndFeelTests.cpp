/*
 * Tests the look-and-feel classes. They check that typeface requests resolve to embedded faces,
 * that rotary knobs draw at the slider's angle, that hitbox fills track the hover amount, and that
 * one frameless callout look is shared. RotaryFixture sets up a 0..1 rotary slider with no text
 * box on a given look-and-feel and renders it at chosen values, so each test can probe pixels
 * where the angle should put the drawing. Each look-and-feel is declared before the fixture that
 * uses it, and the fixture detaches it on destruction. Rendered images are saved as named
 * snapshots alongside the assertions.
 */
#include "ToolkitTestSupport.h"
#include "UiSnapshot.h"
#include "ui/toolkit/EmbeddedFonts.h"
#include "ui/toolkit/LumvexHitboxLNF.h"
#include "ui/toolkit/LumvexPanelToggleHitboxButton.h"
#include "ui/toolkit/LumvexWhiteSmallKnobVectorLNF.h"
#include "ui/toolkit/QorxGlobalLNF.h"
#include "ui/toolkit/TransparentCalloutLookAndFeel.h"
#include "ui/toolkit/VoskLookAndFeel.h"

#include <BinaryData.h>
#include <thread>
#include <vector>
#include <gtest/gtest.h>

namespace
{
    using toolkitTest::isNear;
    using toolkitTest::samePixels;

    // Used for rotary angles: 1.25π to 2.75π spans 1.5π, three quarters of a turn, centred on 2π
    // at twelve o'clock.
    constexpr float pi = juce::MathConstants<float>::pi;

    /** A rotary slider of the given size drawn by a look-and-feel. */
    struct RotaryFixture
    {
        RotaryFixture (juce::LookAndFeel& lookAndFeel, int size, float startAngle, float endAngle)
        {
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            slider.setRange (0.0, 1.0);
            slider.setRotaryParameters (startAngle, endAngle, true);
            slider.setLookAndFeel (&lookAndFeel);
            slider.setBounds (0, 0, size, size);
        }

        // Clears the slider's pointer to the look-and-feel before the slider is destroyed.
        ~RotaryFixture() { slider.setLookAndFeel (nullptr); }

        // The value is set without notification so no listener runs; the result depends only on
        // the value and the slider's fixed bounds.
        juce::Image render (double value)
        {
            slider.setValue (value, juce::dontSendNotification);
            return uiSnapshot::renderComponent (slider);
        }

        juce::Slider slider;
    };

    /** A 40 × 40 knob: grey disc with a red marker at twelve o'clock. */
    juce::Image makeMarkerKnob()
    {
        // Cleared on creation, so everything outside the disc has alpha 0.
        juce::Image image (juce::Image::ARGB, 40, 40, true);
        juce::Graphics g (image);
        g.setColour (juce::Colour (0xff808080));
        g.fillEllipse (0.0f, 0.0f, 40.0f, 40.0f);
        g.setColour (juce::Colour (0xffff0000));
        // The marker spans x 16..24 and y 2..14, centred horizontally near the top edge, so any
        // rotation moves it away from this spot.
        g.fillRect (16, 2, 8, 12);
        return image;
    }
}

//==============================================================================
TEST (LookAndFeels, TypefaceRequestsAreAnsweredWithTheEmbeddedFaces)
{
    QorxGlobalLNF global;
    VoskLookAndFeel vosk;
    TransparentCalloutLookAndFeel callout;

    struct Case { const char* name; int style; juce::Typeface::Ptr expected; };
    // Known families and styles map to their own faces; an unknown family ("Arial") and the
    // "<Sans-Serif>" placeholder both fall back to Montserrat Medium.
    const Case cases[] = {
        { "Montserrat", juce::Font::plain, getMontserratMediumTypeface() },
        { "Montserrat", juce::Font::bold, getMontserratBoldTypeface() },
        { "Montserrat Light", juce::Font::plain, getMontserratLightTypeface() },
        { "Jost", juce::Font::plain, getJostBlackTypeface() },
        { "Arial", juce::Font::plain, getMontserratMediumTypeface() },
        { "<Sans-Serif>", juce::Font::plain, getMontserratMediumTypeface() },
    };

    // Pointers are compared, so all three look-and-feels must return the very same typeface
    // objects, not merely equal ones.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::Font font (c.name, 14.0f, c.style);
        EXPECT_EQ (global.getTypefaceForFont (font).get(), c.expected.get());
        EXPECT_EQ (vosk.getTypefaceForFont (font).get(), c.expected.get());
        EXPECT_EQ (callout.getTypefaceForFont (font).get(), c.expected.get());
    }
}

TEST (LookAndFeels, AsDefaultLookTheFrameworkResolvesFontsToEmbeddedFaces)
{
    QorxGlobalLNF global;
    // While this is the default look-and-feel, Font::getTypefacePtr resolves through it, as any
    // component's text would.
    juce::LookAndFeel::setDefaultLookAndFeel (&global);

    // Through the framework's own typeface cache, as a Label or a menu would do it.
    const juce::Font boldByName ("Montserrat", 17.0f, juce::Font::bold);
    const juce::Font unknown ("No Such Family", 17.0f, juce::Font::plain);
    const auto boldFace = boldByName.getTypefacePtr();
    const auto unknownFace = unknown.getTypefacePtr();

    // Reset before the checks and before `global` leaves scope, so the default never points at a
    // destroyed object.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    EXPECT_EQ (boldFace.get(), getMontserratBoldTypeface().get());
    EXPECT_EQ (unknownFace.get(), getMontserratMediumTypeface().get());
}

//==============================================================================
TEST (LookAndFeels, PedalKnobDrawsItsImageRotatedToTheSliderAngle)
{
    VoskLookAndFeel lookAndFeel (makeMarkerKnob());
    RotaryFixture knob (lookAndFeel, 80, 1.25f * pi, 2.75f * pi);

    struct Case { double value; int markerX, markerY; const char* name; };
    // Value v maps to 1.25π + v·1.5π: 0.5 gives 2π, 1/6 gives 1.5π and 5/6 gives 2.5π. The
    // 40-pixel image is scaled ×2 about the centre (40, 40), so the marker sits about 13 to 36
    // pixels from the centre along that angle.
    const Case cases[] = {
        { 0.5, 40, 13, "lnf-knob-image-middle" },         // 2π: twelve o'clock
        { 1.0 / 6.0, 13, 40, "lnf-knob-image-nine" },     // 1.5π: nine o'clock
        { 5.0 / 6.0, 67, 40, "lnf-knob-image-three" },    // 2.5π: three o'clock
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The opposite point is mirrored through the centre (80 − x, 80 − y), which shows the
        // marker is drawn once rather than smeared around the disc.
        const auto image = knob.render (c.value);
        uiSnapshot::saveSnapshot (c.name, image);

        // Scaled to fit (40 → 80) and centred: the marker lands where the angle puts it...
        EXPECT_TRUE (isNear (image.getPixelAt (c.markerX, c.markerY), 0xffff0000, 40)) << image.getPixelAt (c.markerX, c.markerY).toDisplayString (true);
        // ... and the opposite side is plain disc.
        EXPECT_TRUE (isNear (image.getPixelAt (80 - c.markerX, 80 - c.markerY), 0xff808080, 4));
    }
}

TEST (LookAndFeels, PedalKnobWithoutItsImageDrawsTheFrameworkKnob)
{
    // The extra parentheses keep this from parsing as a function declaration; an invalid image
    // must make the look-and-feel fall back.
    VoskLookAndFeel broken ((juce::Image()));
    juce::LookAndFeel_V4 framework;

    RotaryFixture brokenKnob (broken, 60, 1.25f * pi, 2.75f * pi);
    RotaryFixture frameworkKnob (framework, 60, 1.25f * pi, 2.75f * pi);

    const auto drawn = brokenKnob.render (0.3);
    uiSnapshot::saveSnapshot ("lnf-knob-image-missing", drawn);

    // Matching LookAndFeel_V4 pixel for pixel would also pass if both were blank, so the count
    // below requires real drawing.
    EXPECT_TRUE (samePixels (drawn, frameworkKnob.render (0.3)));
    int ink = 0;

    for (int y = 0; y < drawn.getHeight(); ++y)
        for (int x = 0; x < drawn.getWidth(); ++x)
            ink += drawn.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

    EXPECT_GT (ink, 300) << "the framework's arc and thumb";
}

TEST (LookAndFeels, PedalKnobLoadsTheEmbeddedImage)
{
    int size = 0;

    // getNamedResource returns null when no resource has that name; ASSERT stops the test before
    // the look-and-feel is examined.
    ASSERT_NE (BinaryData::getNamedResource ("DAZ_PEDALS_OD_KNOB_png", size), nullptr) << "knob image not embedded";

    // Default construction must pick up the embedded image by itself.
    VoskLookAndFeel lookAndFeel;
    ASSERT_TRUE (lookAndFeel.getKnobImage().isValid());

    RotaryFixture knob (lookAndFeel, 90, 1.25f * pi, 2.75f * pi);
    const auto image = knob.render (0.25);
    uiSnapshot::saveSnapshot ("lnf-knob-pedal-embedded", image);
    // The centre of a 90-pixel knob lies inside the image and must be nearly opaque.
    EXPECT_GT (image.getPixelAt (45, 45).getAlpha(), 200);
}

//==============================================================================
TEST (LookAndFeels, SmallKnobDotFollowsTheMiddleOfTheRange)
{
    // The expected clockAngle is the slider angle minus the midpoint of its range. For
    // 1.25π..2.75π at 0.0: 1.25π − 2π = −0.75π. For 0..π at 1.0: π − 0.5π = 0.5π.
    struct Case { float start, end; double value; float clockAngle; const char* name; };
    // clockAngle: where the dot must sit, clockwise from twelve o'clock.
    const Case cases[] = {
        { 1.25f * pi, 2.75f * pi, 0.5, 0.0f,         "lnf-small-knob-middle" },
        { 1.25f * pi, 2.75f * pi, 0.0, -0.75f * pi,  "lnf-small-knob-min" },     // about seven-thirty
        { 1.25f * pi, 2.75f * pi, 1.0, 0.75f * pi,   "lnf-small-knob-max" },     // about four-thirty
        { 0.0f, pi, 0.5, 0.0f,                       "lnf-small-knob-other-range-middle" },
        { 0.0f, pi, 1.0, 0.5f * pi,                  "lnf-small-knob-other-range-max" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh slider per case, since the rotary range differs between cases.
        RotaryFixture knob (getWhiteSmallKnobLookAndFeel(), 100, c.start, c.end);
        const auto image = knob.render (c.value);
        uiSnapshot::saveSnapshot (c.name, image);

        // The dot sits at 0.625 of the 50-pixel radius, 31.25 pixels from the centre. For
        // clockAngle 0 that is (50, 18.75), which is sampled at pixel (50, 18).
        const auto dotX = 50.0f + std::sin (c.clockAngle) * 0.625f * 50.0f;
        const auto dotY = 50.0f - std::cos (c.clockAngle) * 0.625f * 50.0f;

        EXPECT_TRUE (isNear (image.getPixelAt ((int) dotX, (int) dotY), 0xff2d2d2d)) << image.getPixelAt ((int) dotX, (int) dotY).toDisplayString (true);
        // The mirror point of the dot and the centre must both show the disc colour, so only one
        // dot is drawn.
        EXPECT_TRUE (isNear (image.getPixelAt ((int) (100.0f - dotX), (int) (100.0f - dotY)), 0xffe6e7e8));
        EXPECT_TRUE (isNear (image.getPixelAt (50, 50), 0xffe6e7e8));
        EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0) << "outside the disc";
    }
}

//==============================================================================
TEST (LookAndFeels, HitboxFillFollowsTheHoverAmount)
{
    // The values show 204 per unit of hover, clamped to the byte range: 2.0 would give 408 and
    // yields 255, and −1.0 yields 0.
    EXPECT_EQ (LumvexHitboxLNF::getFillAlphaForHover (0.5f), 102);
    EXPECT_EQ (LumvexHitboxLNF::getFillAlphaForHover (1.0f), 204);
    EXPECT_EQ (LumvexHitboxLNF::getFillAlphaForHover (0.0f), 0);
    EXPECT_EQ (LumvexHitboxLNF::getFillAlphaForHover (2.0f), 255);
    EXPECT_EQ (LumvexHitboxLNF::getFillAlphaForHover (-1.0f), 0);

    LumvexHitboxLNF lookAndFeel;
    LumvexPanelToggleHitboxButton button;
    juce::uint32 now = 1000;
    // The button reads this captured variable as its clock, so the fade started below begins at
    // time 1000.
    button.clock.setSource ([&now] { return now; });
    button.setButtonText ("SETTINGS");
    button.setLookAndFeel (&lookAndFeel);
    button.setBounds (0, 0, 120, 40);

    struct Case { juce::uint32 elapsedMs; int expectedAlpha; const char* name; };
    const Case cases[] = {
        { 0, 0, "lnf-hitbox-idle" },
        { 125, 102, "lnf-hitbox-half-hover" },   // smoothstep (0.5) = 0.5
        { 250, 204, "lnf-hitbox-full-hover" },
    };

    // With a target of 1.0, a 125 ms tick gives hover 0.5 and alpha 102, and 250 ms gives the full
    // 204.
    button.startHoverFade (1.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // tick takes an absolute time, so each case is measured from the fade's start at 1000.
        button.tick (1000 + c.elapsedMs);
        const auto image = uiSnapshot::renderComponent (button);
        uiSnapshot::saveSnapshot (c.name, image);

        const auto centre = image.getPixelAt (60, 20);
        EXPECT_NEAR (centre.getAlpha(), c.expectedAlpha, 1);

        if (c.expectedAlpha > 0)
        {
            EXPECT_TRUE (isNear (centre.withAlpha ((juce::uint8) 255), 0xff1c1c1c, 3));
            // (Note for the rounded-corner check below.) The top-left pixel must stay empty, which
            // shows the fill is a rounded rectangle.
            EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";
        }

        // No text: every pixel is the plain fill or empty.
        for (int y = 4; y < 36; ++y)
            for (int x = 4; x < 116; ++x)
                ASSERT_NEAR (image.getPixelAt (x, y).getAlpha(), c.expectedAlpha, 1) << x << "," << y;
    }

    // Detaches the look-and-feel before the locals go out of scope.
    button.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (LookAndFeels, CalloutLookHasNoFrameAndIsSharedWhileHeld)
{
    // Two calls while both results are held must return one object.
    auto first = getSharedCalloutLookAndFeel();
    auto second = getSharedCalloutLookAndFeel();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first.get(), second.get());

    // Given a parent, the box stays inside it instead of opening a window of its own.
    juce::Component parent;
    parent.setSize (300, 300);
    juce::Label content;
    content.setSize (50, 30);
    juce::CallOutBox box (content, { 100, 100, 10, 10 }, &parent);
    // A zero border means the box draws no frame around its content.
    EXPECT_EQ (first->getCallOutBoxBorderSize (box), 0);

    juce::Image image (juce::Image::ARGB, 80, 60, true);
    {
        juce::Graphics g (image);
        juce::Path outline;
        outline.addRectangle (0.0f, 0.0f, 80.0f, 60.0f);
        juce::Image cached;
        first->drawCallOutBoxBackground (box, g, outline, cached);
    }

    // Drawing the background over the full outline must leave every pixel transparent: no fill and
    // no frame.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);

    // Observes the shared object without keeping it alive.
    std::weak_ptr<TransparentCalloutLookAndFeel> watcher = first;
    first.reset();
    EXPECT_FALSE (watcher.expired()) << "still held by the second editor";
    second.reset();
    EXPECT_TRUE (watcher.expired()) << "destroyed with its last holder";

    // A call after the last holder is gone builds a new object; the watcher stays expired, so the
    // old one is not revived.
    auto next = getSharedCalloutLookAndFeel();
    ASSERT_NE (next, nullptr);
    EXPECT_TRUE (watcher.expired());
}

TEST (LookAndFeels, CalloutLookIsOneObjectForConcurrentCallers)
{
    // Holding one reference keeps the shared object alive, so every concurrent call must return
    // this same pointer.
    auto held = getSharedCalloutLookAndFeel();
    std::vector<std::thread> threads;
    std::atomic<int> mismatches { 0 };

    // Eight threads make 2000 calls each; the atomic counter collects mismatches without a data
    // race.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back ([&]
        {
            for (int i = 0; i < 2000; ++i)
                if (getSharedCalloutLookAndFeel().get() != held.get())
                    ++mismatches;
        });

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (mismatches.load(), 0);
}
