// Costs of the shadowed panel and the bar button: a repaint must stay cheap once a panel size
// has been blurred, and the one-time blur must not depend on the radius.
#include "ui/toolkit/BarButton.h"
#include "ui/toolkit/EmbeddedFonts.h"
#include "ui/toolkit/PanelStyle.h"
#include "ui/toolkit/SoftShadow.h"
#include "ui/toolkit/StackBlur.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    // Times repaints of one panel size after an untimed warm-up draw; blursDuringRepaints is the
    // number of shadow images made inside the timed loop, so any value above zero means repaints
    // are still blurring.
    void panelRepaint (benchmark::State& state)
    {
        auto style = makeDefaultPanelStyle();
        style.cornerRadius = 12.0f;
        juce::Image target (juce::Image::ARGB, 360, 260, true);
        const juce::Rectangle<float> bounds (30.0f, 30.0f, 300.0f, 200.0f);

        {
            // Drawn in its own scope so this Graphics is gone before timing starts, and so the
            // one-time shadow for this size is made outside the loop.
            juce::Graphics warmUp (target);
            drawShadowedPanel (warmUp, bounds, style);
        }

        // Read after the warm-up, so only images made by the timed draws are counted.
        const auto madeBefore = getShadowImagesMadeCount();

        for (auto _ : state)
        {
            juce::Graphics g (target);
            g.setColour (juce::Colours::black);
            drawShadowedPanel (g, bounds, style);
        }

        state.counters["blursDuringRepaints"] = (double) (getShadowImagesMadeCount() - madeBefore);
    }

    void panelRepaintWithoutShadows (benchmark::State& state)
    {
        auto style = makeDefaultPanelStyle();
        style.cornerRadius = 12.0f;
        // Both shadow colours get zero alpha, giving a figure to set against panelRepaint for the
        // same bounds and radius.
        style.shadow1Colour = style.shadow1Colour.withAlpha ((juce::uint8) 0);
        style.shadow2Colour = style.shadow2Colour.withAlpha ((juce::uint8) 0);
        juce::Image target (juce::Image::ARGB, 360, 260, true);
        const juce::Rectangle<float> bounds (30.0f, 30.0f, 300.0f, 200.0f);

        for (auto _ : state)
        {
            juce::Graphics g (target);
            drawShadowedPanel (g, bounds, style);
        }
    }

    void shadowImageFirstUse (benchmark::State& state)
    {
        // Each registered Arg (2, 32, 52 and 254) is a blur radius, so the timings show whether
        // making a shadow image grows with the radius.
        const auto radius = (int) state.range (0);

        // DoNotOptimize keeps the returned image from being discarded, so the blur is really done
        // each iteration.
        for (auto _ : state)
            benchmark::DoNotOptimize (makeShadowImage (316, 216, 12.0f, juce::Colour (0x7a000000), radius));
    }

    void stackBlurArgbImage (benchmark::State& state)
    {
        const auto radius = (int) state.range (0);
        juce::Image image (juce::Image::ARGB, 400, 300, true);

        for (auto _ : state)
            stackBlurArgb (image, radius);

        // Items are pixels: 400 × 300 = 120000 per iteration, so the report shows a pixel rate for
        // each radius.
        state.SetItemsProcessed (state.iterations() * 400 * 300);
    }

    void barButtonPaint (benchmark::State& state)
    {
        BarButton button ("Whisper Smasher", makeMediumFontNoFallback (15.0f));
        button.setBounds (0, 0, 180, 36);
        juce::Image target (juce::Image::ARGB, 180, 36, true);

        for (auto _ : state)
        {
            juce::Graphics g (target);
            // Paints the component straight into the image with no window; the bounds set above
            // give it its size.
            button.paintEntireComponent (g, false);
        }
    }
}

BENCHMARK (panelRepaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (panelRepaintWithoutShadows)->Unit (benchmark::kMicrosecond);
BENCHMARK (shadowImageFirstUse)->Arg (2)->Arg (32)->Arg (52)->Arg (254)->Unit (benchmark::kMillisecond);
BENCHMARK (stackBlurArgbImage)->Arg (2)->Arg (52)->Arg (254)->Unit (benchmark::kMillisecond);
BENCHMARK (barButtonPaint)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // JUCE's GUI side must be up before any benchmark makes images, graphics contexts or
    // components, and stays up until main returns.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
