// Cost of painting each toolkit control once into an image (the software renderer, as on a host
// without GPU drawing), and of one editor frame of ticks while nothing changes.
//
// Run under a display (e.g. xvfb-run -a build/bench/ToolkitPaintBenchmark).

#include "BinaryData.h"

#include "ui/toolkit/BarButton.h"
#include "ui/toolkit/EmbeddedFonts.h"
#include "ui/toolkit/EphemeralOverlay.h"
#include "ui/toolkit/IOVerticalSlider.h"
#include "ui/toolkit/InfoPanel.h"
#include "ui/toolkit/InteractiveSlider.h"
#include "ui/toolkit/LumvexHitboxLNF.h"
#include "ui/toolkit/LumvexPanelToggleHitboxButton.h"
#include "ui/toolkit/LumvexWhiteSmallKnobVectorLNF.h"
#include "ui/toolkit/MsDelayForPhaseControl.h"
#include "ui/toolkit/PanelStyle.h"
#include "ui/toolkit/SimpleVUMeter.h"
#include "ui/toolkit/SmallKnobTextOverlay.h"
#include "ui/toolkit/ToggleImageButton.h"
#include "ui/toolkit/VoskLookAndFeel.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    // The rotary arc runs from 1.25π to 2.75π, a sweep of 1.5π. A knob at 0.37 of its range
    // therefore points at 1.25π + 0.37 × 1.5π ≈ 1.805π.
    constexpr float knobStart = 1.25f * juce::MathConstants<float>::pi;
    constexpr float knobEnd = 2.75f * juce::MathConstants<float>::pi;

    /** Paints a component into an image of its size times the interface scale (range(0) in
        percent), once per iteration. */
    void paintLoop (benchmark::State& state, juce::Component& component)
    {
        // range(0) is the percent from scaleArgs, so 200 becomes 2.0, and an 80 × 80 knob paints
        // into a 160 × 160 image.
        const auto scale = (float) state.range (0) / 100.0f;
        juce::Image image (juce::Image::ARGB,
                           juce::roundToInt ((float) component.getWidth() * scale),
                           juce::roundToInt ((float) component.getHeight() * scale), true);

        for (auto _ : state)
        {
            // A fresh Graphics each iteration keeps the scale transform from stacking. The image
            // is not cleared between iterations, so each paint draws over the last one's pixels.
            juce::Graphics g (image);
            // The transform lets the component paint in its own logical coordinates while filling
            // the larger image, as a scaled window would.
            g.addTransform (juce::AffineTransform::scale (scale));
            component.paintEntireComponent (g, false);
            benchmark::ClobberMemory();
        }

        // The label keeps the logical size and the percent, e.g. "80x80 at 200%", because the
        // image size alone hides which scale produced it.
        state.SetLabel ((juce::String (component.getWidth()) + "x" + juce::String (component.getHeight())
                         + " at " + juce::String ((int) state.range (0)) + "%").toStdString());
    }

    // Decodes an embedded resource through the image cache, so repeated calls for the same name
    // reuse the decoded image.
    juce::Image loadImage (const char* resourceName)
    {
        int size = 0;

        if (const auto* data = BinaryData::getNamedResource (resourceName, size))
            if (auto image = juce::ImageCache::getFromMemory (data, size); image.isValid())
                return image;

        // If the resource is absent or fails to decode, a 96 × 96 silver disc is painted instead,
        // so the benchmark still has an image to draw.
        juce::Image fallback (juce::Image::ARGB, 96, 96, true);
        juce::Graphics g (fallback);
        g.setColour (juce::Colours::silver);
        g.fillEllipse (fallback.getBounds().toFloat());
        return fallback;
    }

    void scaleArgs (benchmark::internal::Benchmark* b)
    {
        // Every paint benchmark below runs twice, at 100 % and at 200 %.
        b->Arg (100)->Arg (200);
    }
}

//==============================================================================
/** A square rotary knob at a fixed value, drawn by a look-and-feel. */
static void paintKnobLoop (benchmark::State& state, juce::LookAndFeel& lookAndFeel, int size)
{
    InteractiveSlider knob;
    knob.setLookAndFeel (&lookAndFeel);
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // The final true makes the knob stop at the arc's ends rather than wrap around.
    knob.setRotaryParameters (knobStart, knobEnd, true);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.37);
    knob.setBounds (0, 0, size, size);
    paintLoop (state, knob);
    // The look-and-feel is detached before the function returns, while both the knob and the
    // look-and-feel still exist.
    knob.setLookAndFeel (nullptr);
}

static void BM_PaintPedalKnob (benchmark::State& state)
{
    VoskLookAndFeel lookAndFeel;
    paintKnobLoop (state, lookAndFeel, 80);
}
BENCHMARK (BM_PaintPedalKnob)->Apply (scaleArgs);

static void BM_PaintSmallKnob (benchmark::State& state)
{
    paintKnobLoop (state, getWhiteSmallKnobLookAndFeel(), 64);
}
BENCHMARK (BM_PaintSmallKnob)->Apply (scaleArgs);

static void BM_PaintKnobTextOverlay (benchmark::State& state)
{
    InteractiveSlider knob;
    // With a range of 0 to 20001, the value 1200 gives the overlay a multi-digit number to format
    // and draw.
    knob.setRange (0.0, 20001.0);
    knob.setValue (1200.0);
    SmallKnobTextOverlay overlay;
    overlay.slider = &knob;
    overlay.label = "hpf";
    overlay.setBounds (0, 0, 64, 16);
    // Interaction is begun before painting, so the loop measures the overlay in that state rather
    // than idle.
    overlay.beginInteraction();
    paintLoop (state, overlay);
}
BENCHMARK (BM_PaintKnobTextOverlay)->Apply (scaleArgs);

static void BM_PaintFader (benchmark::State& state)
{
    IOVerticalSlider fader ("IN");
    fader.setRange (-24.0, 24.0, 0.1);
    fader.setValue (-3.5);
    fader.setBounds (0, 0, 80, 298);
    // A synthetic left-button press at (40, 100), inside the 80 × 298 fader, with one click, puts
    // the fader into its pressed state before painting.
    fader.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 40.0f, 100.0f },
                                       juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                       &fader, &fader, juce::Time(), { 40.0f, 100.0f }, juce::Time(), 1, false));
    paintLoop (state, fader); // showing the value text, the costlier of the two texts
}
BENCHMARK (BM_PaintFader)->Apply (scaleArgs);

static void BM_PaintToggleImageButton (benchmark::State& state)
{
    ToggleImageButton toggle ("bypassOn");
    // Both states share one image, so toggling would not change what is drawn or its cost.
    toggle.onImage = toggle.offImage = loadImage ("DAZ_PEDALS_CMP_TOGGLE_png");
    toggle.setBounds (0, 0, 48, 48);
    paintLoop (state, toggle);
}
BENCHMARK (BM_PaintToggleImageButton)->Apply (scaleArgs);

static void BM_PaintMeterFull (benchmark::State& state)
{
    SimpleVUMeter meter;
    meter.setBounds (0, 0, 8, 176);
    meter.setVisible (true);
    juce::uint32 now = 1000;
    // The meter reads this local counter by reference, so time advances only when the loop below
    // moves it.
    meter.clock.setSource ([&now] { return now; });
    meter.setSources ([] { return 1.0f; }, [] { return true; });

    // Twenty ticks 250 ms apart advance the clock by 5 s, from 1000 to 6000. That gives the meter,
    // fed a constant 1.0 with audio running, time to reach full level.
    for (int i = 0; i < 20; ++i)
        meter.tick (now += 250);

    paintLoop (state, meter);
}
BENCHMARK (BM_PaintMeterFull)->Apply (scaleArgs);

static void BM_PaintEphemeralOverlay (benchmark::State& state)
{
    EphemeralOverlay overlay;
    overlay.setBounds (0, 0, 512, 464); // the bypass dimmer
    overlay.colour = juce::Colours::black;
    overlay.fadeInAndHold (0.72f);
    // The tick is 300 ms past the current millisecond counter, so the fade toward 0.72 has
    // progressed before painting.
    overlay.tick (juce::Time::getMillisecondCounter() + 300);
    paintLoop (state, overlay);
}
BENCHMARK (BM_PaintEphemeralOverlay)->Apply (scaleArgs);

static void BM_PaintInfoPanel (benchmark::State& state)
{
    InfoPanel panel;
    panel.setBounds (0, 0, 240, 344); // the settings panel; its shadow images are cached after the first paint
    paintLoop (state, panel);
}
BENCHMARK (BM_PaintInfoPanel)->Apply (scaleArgs);

/** The panel drawn again as part of its parent while nothing on it changed (an overlay above it
    repainting, say): its image cache turns that into a blit. */
static void BM_RepaintInfoPanelUnchanged (benchmark::State& state)
{
    juce::Component parent;
    InfoPanel panel;
    parent.setBounds (0, 0, 240, 344);
    // The panel is a visible child, so painting the parent goes through the panel's own painting
    // and image cache.
    parent.addAndMakeVisible (panel);
    panel.setBounds (0, 0, 240, 344);
    paintLoop (state, parent);
}
BENCHMARK (BM_RepaintInfoPanelUnchanged)->Apply (scaleArgs);

/** What the settings panel costs when only the delay control on it repaints (a hover fade): the
    framework repaints the panel under the control's bounds only. */
static void BM_PaintInfoPanelBehindDelayControl (benchmark::State& state)
{
    InfoPanel panel;
    panel.setBounds (0, 0, 240, 344);
    const auto scale = (float) state.range (0) / 100.0f;
    // The image is sized from the panel's 240 × 344 logical size times the scale, matching
    // paintLoop.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (240 * scale), juce::roundToInt (344 * scale), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        // The clip is set after the transform, so it is in panel coordinates: 60 × 32 at (124,
        // 104), the delay control's size, which covers 120 × 64 pixels at 200 %.
        g.reduceClipRegion (124, 104, 60, 32);
        panel.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_PaintInfoPanelBehindDelayControl)->Apply (scaleArgs);

static void BM_PaintHitboxHovered (benchmark::State& state)
{
    LumvexHitboxLNF lookAndFeel;
    LumvexPanelToggleHitboxButton hitbox;
    hitbox.setLookAndFeel (&lookAndFeel);
    hitbox.setBounds (0, 0, 128, 64);
    juce::uint32 now = 1000;
    hitbox.clock.setSource ([&now] { return now; });
    // The hover fade starts at the fixed clock time 1000. Ticking at 1250 moves it along before
    // painting, so the hovered look is what gets measured.
    hitbox.startHoverFade (1.0f);
    hitbox.tick (now + 250);
    paintLoop (state, hitbox);
    hitbox.setLookAndFeel (nullptr);
}
BENCHMARK (BM_PaintHitboxHovered)->Apply (scaleArgs);

static void BM_PaintDelayControl (benchmark::State& state)
{
    MsDelayForPhaseControl delay;
    delay.setBounds (0, 0, 60, 32);
    delay.setValue (1.25f);
    paintLoop (state, delay);
}
BENCHMARK (BM_PaintDelayControl)->Apply (scaleArgs);

static void BM_PaintBarButton (benchmark::State& state)
{
    BarButton button ("Factory/Default", makeMediumFontNoFallback (15.0f));
    button.setBounds (0, 0, 200, 32);
    paintLoop (state, button);
}
BENCHMARK (BM_PaintBarButton)->Apply (scaleArgs);

static void BM_DrawShadowedPanel (benchmark::State& state)
{
    const auto scale = (float) state.range (0) / 100.0f;
    juce::Image image (juce::Image::ARGB, juce::roundToInt (240 * scale), juce::roundToInt (288 * scale), true);
    // Draws the panel shape directly, without a component, so only the shadowed-panel drawing is
    // timed.
    auto style = makeDefaultPanelStyle();
    style.cornerRadius = 12.0f;

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        drawShadowedPanel (g, { 0.0f, 0.0f, 240.0f, 288.0f }, style);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_DrawShadowedPanel)->Apply (scaleArgs);

//==============================================================================
namespace
{
    /** Counts repaint requests of a visible component (the framework invalidates a cached
        image first on every repaint). */
    struct RepaintCounter : public juce::CachedComponentImage
    {
        // Nothing is drawn through this cache; it only counts.
        void paint (juce::Graphics&) override {}
        // Returning true reports the invalidation as handled. Each whole or partial invalidation
        // adds exactly one to the count.
        bool invalidateAll() override { ++count; return true; }
        bool invalidate (const juce::Rectangle<int>&) override { ++count; return true; }
        void releaseResources() override {}
        int64_t count = 0;
    };
}

/** One editor frame (every animated control's tick, the meters included) while nothing moves:
    after the first frames every animation has settled, so these frames must repaint nothing. */
static void BM_IdleFrameTick (benchmark::State& state)
{
    // All the controls given this clock share one time, which only frame() advances.
    juce::uint32 now = 100000;
    const auto clock = [&now] { return now; };

    LumvexPanelToggleHitboxButton hitbox;
    EphemeralOverlay dimmer, presetFlash, buttonFlash;
    IOVerticalSlider inputFader ("IN"), outputFader ("OUT");
    SmallKnobTextOverlay hpfText, mixText, lpfText;
    MsDelayForPhaseControl delay;
    SimpleVUMeter inputMeter, outputMeter;

    std::vector<juce::Component*> all { &hitbox, &dimmer, &presetFlash, &buttonFlash, &inputFader, &outputFader,
                                        &hpfText, &mixText, &lpfText, &delay, &inputMeter, &outputMeter };

    for (auto* c : all)
    {
        c->setBounds (0, 0, 80, 298);
        // Every control is made visible, because repaint requests reach a cached component image
        // only through visible components.
        c->setVisible (true);
    }

    // The two flashes are hidden again and keep their own clocks, while still ticked in each
    // frame.
    presetFlash.setVisible (false);
    buttonFlash.setVisible (false);
    hitbox.clock.setSource (clock);
    dimmer.clock.setSource (clock);
    inputFader.clock.setSource (clock);
    outputFader.clock.setSource (clock);
    delay.clock.setSource (clock);
    inputMeter.clock.setSource (clock);
    outputMeter.clock.setSource (clock);

    dimmer.fadeInAndHold (0.72f);
    // The delay control reads a constant 1.5, and its other callbacks do nothing, so no value
    // change can trigger a repaint.
    delay.setCallbacks ([] { return 1.5f; }, [] (float) {}, [] {}, [] {});
    inputMeter.setSources ([] { return 0.4f; }, [] { return true; });
    outputMeter.setSources ([] { return 0.6f; }, [] { return true; });

    const auto frame = [&]
    {
        // Each frame advances 16 ms, the editor timer's period.
        now += 16;
        hitbox.tick (now);
        dimmer.tick (now);
        presetFlash.tick (now);
        buttonFlash.tick (now);
        inputFader.tick (now);
        outputFader.tick (now);
        hpfText.tick (now);
        mixText.tick (now);
        lpfText.tick (now);
        delay.tick (now);
        inputMeter.tick (now);
        outputMeter.tick (now);
    };

    // One hundred frames are 1.6 s of clock time, enough for the dimmer fade, the hover and the
    // meters to settle before counting starts.
    for (int i = 0; i < 100; ++i)
        frame();

    std::vector<RepaintCounter*> counters;

    for (auto* c : all)
    {
        auto* counter = new RepaintCounter();
        // The component takes ownership of the counter. The raw pointers kept here are only read
        // after the loop, while the components still exist.
        c->setCachedComponentImage (counter);
        // The count is reset after installing the counter, since installing a cached image can
        // itself request a whole repaint that is not part of a frame.
        counter->count = 0;
        counters.push_back (counter);
    }

    for (auto _ : state)
        frame();

    int64_t repaints = 0;

    for (auto* counter : counters)
        repaints += counter->count;

    // This is the total over all iterations, not a per-frame figure. Any value above zero means
    // some settled control still repaints while idle.
    state.counters["repaints"] = (double) repaints;
}
BENCHMARK (BM_IdleFrameTick);

//==============================================================================
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Typefaces are loaded before any benchmark runs, so font loading is not counted in the first
    // paint of text.
    preloadTypefaces();

    benchmark::Initialize (&argc, argv);

    // An argument the benchmark library does not recognise ends the run with 1 before anything is
    // measured.
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
