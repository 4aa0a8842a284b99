#pragma once

#include "processor/TambrixAudioProcessor.h"
#include "support/Require.h"
#include "support/UserDriver.h"
#include "ui/editor/TambrixAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

/*  A processor with its editor in a real window, as a host shows it, plus a record of the change
    gestures the host would receive. */
namespace editorTest
{
    /** Counts begin/end gestures and value changes per parameter index, as a host sees them. */
    struct GestureRecorder : public juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[index]; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            ++begins[index];
            ++open[index];
            maxOpen = juce::jmax (maxOpen, open[index]);
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            ++ends[index];
            --open[index];
        }

        void clear()
        {
            begins.clear();
            ends.clear();
            open.clear();
            changes.clear();
            maxOpen = 0;
        }

        std::map<int, int> begins, ends, open, changes;
        int maxOpen = 0;
    };

    inline juce::RangedAudioParameter& parameter (TambrixAudioProcessor& p, const juce::String& id)
    {
        return testSupport::require (p.parameters.getParameter (id), ("no parameter " + id).toStdString());
    }

    /** Sets a parameter as a host's automation does (no gesture), from the calling thread. */
    inline void automate (TambrixAudioProcessor& p, const juce::String& id, float plainValue)
    {
        auto& param = parameter (p, id);
        param.setValueNotifyingHost (param.convertTo0to1 (plainValue));
    }

    inline float plainValue (TambrixAudioProcessor& p, const juce::String& id)
    {
        auto& param = parameter (p, id);
        return param.convertFrom0to1 (param.getValue());
    }

    /** Every control bound to a parameter, where it lives, and how to find it on an editor. */
    struct BoundControl
    {
        const char* parameterId;
        juce::Component* (*find) (TambrixAudioProcessorEditor&);
        bool inSettingsPanel;
    };

#define TAMBRIX_CONTROL(member) [] (TambrixAudioProcessorEditor& e) -> juce::Component* { return &e.member; }

    inline const BoundControl boundControls[] = {
        { ParameterIds::pedalSensitivity, TAMBRIX_CONTROL (sensitivityKnob), false },
        { ParameterIds::pedalOutput, TAMBRIX_CONTROL (outputKnob), false },
        { ParameterIds::pedalSnap, TAMBRIX_CONTROL (snapKnob), false },
        { ParameterIds::inputGain, TAMBRIX_CONTROL (inputFader), false },
        { ParameterIds::outputGain, TAMBRIX_CONTROL (outputFader), false },
        { ParameterIds::bypassOn, TAMBRIX_CONTROL (bypassToggle), false },
        { ParameterIds::channelMode, TAMBRIX_CONTROL (channelModeButton), true },
        { ParameterIds::limiterButton, TAMBRIX_CONTROL (limiterModeButton), true },
        { ParameterIds::wetPolarity, TAMBRIX_CONTROL (phaseButton), true },
        { ParameterIds::msDelayForPhase, TAMBRIX_CONTROL (delayControl), true },
        { ParameterIds::filterButton, TAMBRIX_CONTROL (filterPlacementButton), true },
        { ParameterIds::hpfHz, TAMBRIX_CONTROL (hpfKnob), true },
        { ParameterIds::globalMix, TAMBRIX_CONTROL (mixKnob), true },
        { ParameterIds::lpfHz, TAMBRIX_CONTROL (lpfKnob), true },
    };

#undef TAMBRIX_CONTROL

    /** Opens or closes the settings panel with a click on its button, as a user would; controls
        under the open panel cannot be reached. */
    inline void showSettingsPanel (UserDriver& driver, TambrixAudioProcessorEditor& editor, bool show)
    {
        if (editor.settingsPanel.isVisible() != show)
        {
            driver.click (driver.centreOf (editor.settingsButton));
            UserDriver::pump (250); // the 200 ms fade
        }

        EXPECT_EQ (editor.settingsPanel.isVisible(), show);
    }

    /** Feeds the processor blocks of a sine on its own thread, in real time, as a host does. */
    class AudioThread
    {
    public:
        AudioThread (TambrixAudioProcessor& p, float amplitude) : processor (p), level (amplitude)
        {
            processor.setPlayConfigDetails (2, 2, 48000.0, 256);
            processor.prepareToPlay (48000.0, 256);
            thread = std::thread ([this] { run(); });
        }

        ~AudioThread() { stop(); }

        void stop()
        {
            running = false;

            if (thread.joinable())
                thread.join();
        }

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            double phase = 0.0;

            while (running)
            {
                for (int i = 0; i < buffer.getNumSamples(); ++i, phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / 48000.0)
                    for (int ch = 0; ch < 2; ++ch)
                        buffer.setSample (ch, i, level * (float) std::sin (phase));

                processor.processBlock (buffer, midi);
                std::this_thread::sleep_for (std::chrono::microseconds (5333));
            }
        }

        TambrixAudioProcessor& processor;
        float level;
        std::atomic<bool> running { true };
        std::thread thread;
    };

    /** The editor's 16 ms tick, run through the message loop for about this long. */
    inline void runTicks (int milliseconds) { UserDriver::pump (milliseconds); }

    class EditorFixture : public testing::Test
    {
    protected:
        void SetUp() override { open(); }
        void TearDown() override { close(); }

        void open()
        {
            editor = std::make_unique<TambrixAudioProcessorEditor> (processor);
            driver = std::make_unique<UserDriver> (*editor);
            testSupport::requireThat (driver->hasWindow(), "the editor did not get a window on the display");
            processor.addListener (&gestures);
        }

        void close()
        {
            processor.removeListener (&gestures);
            driver.reset();
            editor.reset();
        }

        juce::Point<float> centre (const juce::Component& c) const { return driver->centreOf (c); }

        TambrixAudioProcessor processor;
        GestureRecorder gestures;
        std::unique_ptr<TambrixAudioProcessorEditor> editor;
        std::unique_ptr<UserDriver> driver;
    };
}
