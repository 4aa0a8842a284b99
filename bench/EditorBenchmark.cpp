// Cost of the plug-in window: opening it (construction plus the first full paint, the first time
// in a process and again with the images in the cache), one 16 ms tick with nothing changing, and
// one tick while audio runs with the repaint it causes, all at 100 % in the software renderer.
//
// Run under a display: xvfb-run -a build/bench/EditorBenchmark

#include "BenchmarkMain.h"
#include "support/RepaintRecorder.h"

#include "processor/TambrixAudioProcessor.h"
#include "ui/editor/TambrixAudioProcessorEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    TambrixAudioProcessor& sharedProcessor()
    {
        static TambrixAudioProcessor processor;
        return processor;
    }

    void paintWhole (juce::Component& editor, juce::Image& image)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
    }

    void openFirstTime (benchmark::State& state)
    {
        juce::Image image (juce::Image::ARGB, 512, 528, true);

        for (auto _ : state)
        {
            // The first opening in the process: nothing decoded yet.
            juce::ImageCache::releaseUnusedImages();
            TambrixAudioProcessorEditor editor (sharedProcessor());
            paintWhole (editor, image);
            benchmark::ClobberMemory();
        }
    }

    void openAgain (benchmark::State& state)
    {
        juce::Image image (juce::Image::ARGB, 512, 528, true);
        auto keepImagesCached = std::make_unique<TambrixAudioProcessorEditor> (sharedProcessor());

        for (auto _ : state)
        {
            TambrixAudioProcessorEditor editor (sharedProcessor());
            paintWhole (editor, image);
            benchmark::ClobberMemory();
        }
    }

    void quietTick (benchmark::State& state)
    {
        auto& processor = sharedProcessor();
        processor.audioRunning = false;
        processor.inputMeterPosition = 0.0f;
        processor.outputMeterPosition = 0.0f;
        TambrixAudioProcessorEditor editor (processor);

        for (int i = 0; i < 60; ++i)
            editor.timerCallback();

        for (auto _ : state)
        {
            editor.lastTickMs.clear(); // every tick takes the meter and bus poll too
            editor.timerCallback();
        }
    }


    void audioTickWithPaint (benchmark::State& state)
    {
        auto& processor = sharedProcessor();
        TambrixAudioProcessorEditor editor (processor);
        editor.setVisible (true); // repaints travel only through visible components
        juce::Image image (juce::Image::ARGB, 512, 528, true);
        paintWhole (editor, image);
        int repaintedPixels = 0, ticks = 0;
        juce::uint32 fakeNow = juce::Time::getMillisecondCounter();
        auto* dirty = new RepaintRecorder (editor.getLocalBounds());
        editor.setCachedComponentImage (dirty);
        processor.audioRunning = true;
        int frame = 0;

        for (auto _ : state)
        {
            // A level that keeps moving, as music does.
            const float level = 0.5f + 0.4f * std::sin ((float) frame++ * 0.37f);
            processor.inputMeterPosition = level;
            processor.outputMeterPosition = level * 0.9f;
            dirty->areas.clear();

            // The timer's steps with a clock that advances 16 ms per tick, as the real timer's
            // does (iterations here are much closer together than 16 ms).
            fakeNow += 16;
            editor.tickAnimations (fakeNow);
            editor.syncParameterDrivenUi();
            editor.audioRunning = true;
            editor.inputMeter.tick (fakeNow);
            editor.outputMeter.tick (fakeNow);

            const auto areas = dirty->areas;
            editor.setCachedComponentImage (nullptr);
            ++ticks;

            for (const auto& area : areas)
                repaintedPixels += area.getWidth() * area.getHeight();

            {
                juce::Graphics g (image);

                for (const auto& area : areas)
                {
                    juce::Graphics::ScopedSaveState save (g);
                    g.reduceClipRegion (area);
                    editor.paintEntireComponent (g, false);
                }
            }

            dirty = new RepaintRecorder (editor.getLocalBounds());
            editor.setCachedComponentImage (dirty);
            benchmark::ClobberMemory();
        }

        editor.setCachedComponentImage (nullptr);
        processor.audioRunning = false;
        state.counters["repaintedPixelsPerTick"] = ticks > 0 ? (double) repaintedPixels / ticks : 0.0;
    }
}

BENCHMARK (openFirstTime)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (openAgain)->Unit (benchmark::kMillisecond);
BENCHMARK (quietTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (audioTickWithPaint)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    return runBenchmarksInTemporaryHome (argc, argv);
}
