// Cost of drawing the plug-in window through the interface-size wrapper, in the software renderer:
// a full repaint of the whole window at 75, 100, 150 and 200 %, and at 200 % the repaint one
// meter movement causes (only the meters' areas, scaled), as the window would paint it.
//
// Run under a display: xvfb-run -a build/bench/RescaleBenchmark

#include "BenchmarkMain.h"
#include "support/RepaintRecorder.h"

#include "processor/TambrixAudioProcessor.h"
#include "ui/editor/TambrixAudioProcessorEditor.h"
#include "ui/rescale/Editor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    TambrixAudioProcessor& sharedProcessor()
    {
        static TambrixAudioProcessor processor;
        return processor;
    }

    /** The window as a host gets it, at a size. */
    std::unique_ptr<qorxRescale::Editor> openAt (int percent)
    {
        std::unique_ptr<qorxRescale::Editor> wrapper (dynamic_cast<qorxRescale::Editor*> (sharedProcessor().createEditor()));
        wrapper->surface.applyPercent (percent, false);
        wrapper->setVisible (true); // repaints travel only through visible components
        return wrapper;
    }

    void fullRepaint (benchmark::State& state)
    {
        const auto percent = (int) state.range (0);
        auto wrapper = openAt (percent);
        juce::Image image (juce::Image::ARGB, wrapper->getWidth(), wrapper->getHeight(), true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            wrapper->paintEntireComponent (g, false);
            benchmark::ClobberMemory();
        }

        state.counters["pixels"] = (double) image.getWidth() * image.getHeight();
    }


    void meterRepaintAt200 (benchmark::State& state)
    {
        auto& processor = sharedProcessor();
        auto wrapper = openAt (200);
        auto& pedal = dynamic_cast<TambrixAudioProcessorEditor&> (wrapper->getMainEditor());
        juce::Image image (juce::Image::ARGB, wrapper->getWidth(), wrapper->getHeight(), true);

        {
            juce::Graphics g (image);
            wrapper->paintEntireComponent (g, false);
        }

        double repaintedPixels = 0.0;
        int ticks = 0, frame = 0;
        juce::uint32 fakeNow = juce::Time::getMillisecondCounter();
        processor.audioRunning = true;
        pedal.audioRunning = true;

        for (auto _ : state)
        {
            // A level that keeps moving, as music does; only the meters change.
            const float level = 0.5f + 0.4f * std::sin ((float) frame++ * 0.37f);
            processor.inputMeterPosition = level;
            processor.outputMeterPosition = level * 0.9f;

            auto* dirty = new RepaintRecorder (wrapper->getLocalBounds());
            wrapper->setCachedComponentImage (dirty);
            dirty->areas.clear(); // installing it asked for a whole repaint; only the tick's count
            fakeNow += 16;
            pedal.inputMeter.tick (fakeNow);
            pedal.outputMeter.tick (fakeNow);
            const auto areas = dirty->areas;
            wrapper->setCachedComponentImage (nullptr);

            ++ticks;

            for (const auto& area : areas)
                repaintedPixels += (double) area.getWidth() * area.getHeight();

            juce::Graphics g (image);

            for (const auto& area : areas)
            {
                juce::Graphics::ScopedSaveState save (g);
                g.reduceClipRegion (area);
                wrapper->paintEntireComponent (g, false);
            }

            benchmark::ClobberMemory();
        }

        processor.audioRunning = false;
        state.counters["repaintedPixelsPerTick"] = ticks > 0 ? repaintedPixels / ticks : 0.0;
    }
}

BENCHMARK (fullRepaint)->Arg (75)->Arg (100)->Arg (150)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK (meterRepaintAt200)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    return runBenchmarksInTemporaryHome (argc, argv);
}
