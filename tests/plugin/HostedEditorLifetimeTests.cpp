// The bundle's editor as a host treats it: opened and closed over and over while audio runs and
// parameters move from other threads, made and destroyed off the message thread, and closed with
// updates still pending. Runs on a display of its own (ctest starts it under Xvfb).

#include "DemoSignal.h"
#include "support/ImageMeasures.h"
#include "HostedPluginFixture.h"
#include "hostkit/BackgroundAudio.h"
#include "hostkit/EditorWindow.h"
#include "hostkit/MessageLoop.h"

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

using tambrixhost::BackgroundAudio;
using tambrixhost::EditorWindow;
using tambrixhost::MessageLoop;
using tambrixhost::ScreenConnection;

namespace tambrixtest
{
namespace
{
    juce::AudioBuffer<float> demoSignal (double sampleRate)
    {
        const auto demo = tambrixhost::DemoSignal::generate (sampleRate, 2);
        juce::AudioBuffer<float> buffer ((int) demo.size(), (int) demo.front().size());

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.copyFrom (channel, 0, demo[(size_t) channel].data(), buffer.getNumSamples());

        return buffer;
    }

    int countThreads()
    {
        return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
    }

    /** The thread count once it is back at most at limit, or after ten seconds: a thread that was
        told to stop may take a moment to end on a loaded machine, one that never ends still counts.
    */
    int countThreadsOnceSettled (int limit)
    {
        MessageLoop::runUntil ([&] { return countThreads() <= limit; }, 10000);
        return countThreads();
    }

    int countOpenFiles()
    {
        return juce::File ("/proc/self/fd").getNumberOfChildFiles (juce::File::findFilesAndDirectories);
    }

    /** Resident memory of this process in MiB. */
    double residentMiB()
    {
        const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), false);
        return (double) fields[1].getLargeIntValue() * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
    }

    /** Pixels that differ between two captures of the same size inside an area. */
    void savePicture (const juce::String& name, const juce::Image& image)
    {
        const auto folder = juce::File (TAMBRIX_TEST_OUTPUT_DIR).getChildFile ("plugin");
        folder.createDirectory();
        const auto file = folder.getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (image, stream);
    }

    /** Runs work on a thread of its own while this (the message) thread keeps the message loop
        going, as a host's would: JUCE's hosting takes the message manager lock for some calls.
    */
    void runOnAnotherThread (const std::function<void()>& work)
    {
        std::atomic<bool> done { false };
        std::thread thread ([&] { work(); done = true; });

        // ctest's time limit ends a hang.
        while (! MessageLoop::runUntil ([&] { return done.load(); }, 1000)) {}

        thread.join();
    }

    /** Moves every plug-in parameter from a thread of its own, with gestures, as host automation
        and control surfaces do, until stopped.
    */
    class AutomationThread
    {
    public:
        explicit AutomationThread (tambrixhost::HostedPlugin& plugin)
            : parameters (plugin.getPluginParameters()),
              thread ([this] { run(); })
        {
        }

        ~AutomationThread()
        {
            stop();
        }

        void stop()
        {
            keepGoing = false;

            if (thread.joinable())
                thread.join();
        }

        int getChanges() const noexcept { return changes.load(); }

    private:
        void run()
        {
            juce::Random random (1234);

            while (keepGoing)
            {
                auto* parameter = parameters[random.nextInt (parameters.size())];
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (random.nextFloat());
                parameter->endChangeGesture();
                ++changes;
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        }

        const juce::Array<juce::AudioProcessorParameter*> parameters;
        std::atomic<bool> keepGoing { true };
        std::atomic<int> changes { 0 };
        std::thread thread;
    };

    /** Counts the change gestures the plug-in reports to the host, over all its parameters. */
    class GestureCounter : private juce::AudioProcessorParameter::Listener
    {
    public:
        explicit GestureCounter (tambrixhost::HostedPlugin& pluginToWatch)
            : parameters (pluginToWatch.getPluginParameters())
        {
            for (auto* parameter : parameters)
                parameter->addListener (this);
        }

        ~GestureCounter() override
        {
            for (auto* parameter : parameters)
                parameter->removeListener (this);
        }

        std::atomic<int> begun { 0 }, ended { 0 };

    private:
        void parameterValueChanged (int, float) override {}

        void parameterGestureChanged (int, bool starting) override
        {
            ++(starting ? begun : ended);
        }

        const juce::Array<juce::AudioProcessorParameter*> parameters;
    };

    /** Where the user clicks to open the two panels, in the editor's own pixels. */
    const juce::Point<int> settingsButtonCentre { 479, 32 };
    const juce::Point<int> infoHitboxCentre { 80, 32 };
    const juce::Rectangle<int> settingsPanelArea { 256, 72, 240, 344 };
    const juce::Rectangle<int> infoPanelArea { 8, 72, 240, 288 };
    const juce::Point<int> awayFromEverything { 300, 500 };
    const juce::Point<int> sensitivityKnobCentre { 190, 152 };
    const juce::Point<int> hpfKnobCentre { 304, 304 };
    const juce::Rectangle<int> inputMeterArea { 64, 176, 8, 176 };
    const juce::Rectangle<int> outputMeterArea { 440, 176, 8, 176 };

}

//==============================================================================
class HostedEditorLifetime : public HostedPluginTest
{
protected:
    void SetUp() override
    {
        HostedPluginTest::SetUp();

        juce::String error;
        screen = ScreenConnection::open (error);
        ASSERT_NE (screen, nullptr) << error;

        // The first editor of a process makes what the framework keeps for as long as the module
        // is loaded (a hidden window, the thread that serves it): one is opened and closed first,
        // so that the counts the tests compare start from there, whichever test runs first.
        auto window = openEditor();
        ASSERT_NE (window, nullptr);
        MessageLoop::runFor (50);
        window.reset();
        MessageLoop::runFor (50);
    }

    void TearDown() override
    {
        screen.reset();
        HostedPluginTest::TearDown();
    }

    std::unique_ptr<EditorWindow> openEditor()
    {
        juce::String error;
        auto window = EditorWindow::open (plugin->getInstance(), 1.0f, error);
        EXPECT_NE (window, nullptr) << error;
        return window;
    }

    /** The editor as the screen shows it once the plug-in has drawn it (it draws in its own time). */
    static juce::Image waitForPicture (EditorWindow& window)
    {
        juce::Image picture;
        MessageLoop::runUntil ([&] { picture = window.capture(); return picture.isValid() && ! EditorWindow::isBlank (picture); }, 3000);
        return picture;
    }

    /** The pedal editor (not the generic stand-in) has the "+" button and the info hit-box. */
    static bool isPedalEditor (EditorWindow& window)
    {
        return window.getEditorArea().getWidth() == 512 && window.getEditorArea().getHeight() == 528;
    }

    std::unique_ptr<ScreenConnection> screen;
};

TEST_F (HostedEditorLifetime, OpensAndClosesTwoHundredTimesWhileAudioAndAutomationRun)
{
    constexpr int cycles = 200;

    // The first opening loads what every later one shares (images, fonts); what stays after it is
    // the baseline.
    {
        auto window = openEditor();
        ASSERT_NE (window, nullptr);

        const auto picture = waitForPicture (*window);
        ASSERT_TRUE (picture.isValid());
        EXPECT_FALSE (EditorWindow::isBlank (picture)) << "the hosted editor drew nothing";
        savePicture ("hosted-editor-first-opening", picture);
    }

    MessageLoop::runFor (50);
    const auto windowsBefore = screen->countWindows();

    juce::String error;
    auto audio = BackgroundAudio::start (*plugin, demoSignal (48000.0), 48000.0, 256, error);
    ASSERT_NE (audio, nullptr) << error;
    AutomationThread automation (*plugin);

    GestureCounter gestures (*plugin);
    int heldDrags = 0;

    const auto dragWithoutLetGo = [&] (EditorWindow& window, juce::Point<int> start)
    {
        window.pressMouse (start);
        MessageLoop::runFor (10);

        for (int step = 1; step <= 3; ++step)
        {
            window.moveMouseTo (start.translated (0, -5 * step));
            MessageLoop::runFor (10);
        }

        ++heldDrags;
    };

    const auto threadsWhileRunning = countThreads();
    const auto filesWhileRunning = countOpenFiles();
    double memoryAfterWarmUp = 0.0;
    int panelsOpened = 0, pedalEditors = 0;
    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        auto window = openEditor();
        ASSERT_NE (window, nullptr) << "cycle " << cycle;

        // Long enough for the 16 ms timer to tick a few times, varied so the close lands at
        // different points of the editor's work.
        MessageLoop::runFor (20 + (cycle % 4) * 10);

        if (isPedalEditor (*window))
        {
            ++pedalEditors;

            // Every fourth cycle the panels open, and some closes land in the middle of their
            // animations.
            if (cycle % 4 == 1)
            {
                ASSERT_TRUE (window->click (settingsButtonCentre)) << "the X server cannot fake a click";
                MessageLoop::runFor (cycle % 8 == 1 ? 5 : 60);
                ASSERT_TRUE (window->click (infoHitboxCentre));
                MessageLoop::runFor (cycle % 8 == 1 ? 5 : 60);
                ++panelsOpened;

                // Now and then a small knob of the settings panel is being dragged, its value
                // overlay showing, when the window goes.
                if (cycle % 8 == 5)
                    dragWithoutLetGo (*window, hpfKnobCentre);
            }

            // Every fourth cycle the window closes while a pedal knob is held.
            if (cycle % 4 == 3)
                dragWithoutLetGo (*window, sensitivityKnobCentre);
        }

        window.reset();
        screen->setButton (1, false);

        if (cycle == 20)
            memoryAfterWarmUp = residentMiB();
    }

    const auto elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    const auto memoryGrowth = residentMiB() - memoryAfterWarmUp;

    automation.stop();
    MessageLoop::runFor (100);

    std::cout << "[ measured ] " << cycles << " openings and closings in " << elapsedSeconds << " s ("
              << (1000.0 * elapsedSeconds / cycles) << " ms each), " << pedalEditors << " pedal editors, "
              << panelsOpened << " with the panels opened, " << heldDrags << " closed in the middle of a drag, "
              << automation.getChanges() << " automated changes, "
              << audio->getBlocksProcessed() << " audio blocks; resident memory grew by " << memoryGrowth
              << " MiB after cycle 20 (to " << residentMiB() << " MiB)" << std::endl;

    EXPECT_GT (automation.getChanges(), cycles);
    EXPECT_GT (audio->getBlocksProcessed(), cycles) << "the audio thread stalled";
    EXPECT_EQ (plugin->getInstance().getActiveEditor(), nullptr);
    EXPECT_EQ (gestures.begun.load(), gestures.ended.load()) << "change gestures were left open";

    // Nothing the editors made outlives them: no window, no thread, no open file, no memory that
    // grows with every opening (a leak of one editor's images or components per cycle would).
    EXPECT_EQ (screen->countWindows(), windowsBefore);
    EXPECT_LE (countThreadsOnceSettled (threadsWhileRunning), threadsWhileRunning);
    EXPECT_LE (countOpenFiles(), filesWhileRunning);
    EXPECT_LT (memoryGrowth, 24.0);

    audio.reset();
}

TEST_F (HostedEditorLifetime, PanelsOpenWhenTheUserClicksTheirButtons)
{
    auto window = openEditor();
    ASSERT_NE (window, nullptr);

    if (! isPedalEditor (*window))
        GTEST_SKIP() << "the bundle still shows the generic editor; its panels come with the pedal editor";

    ASSERT_TRUE (window->moveMouseTo (awayFromEverything));
    MessageLoop::runFor (400);
    const auto closed = window->capture();
    ASSERT_TRUE (closed.isValid());

    ASSERT_TRUE (window->click (settingsButtonCentre));
    ASSERT_TRUE (window->moveMouseTo (awayFromEverything));
    MessageLoop::runFor (600);
    const auto settingsOpen = window->capture();
    savePicture ("hosted-editor-settings-panel", settingsOpen);

    EXPECT_GT (countChangedPixels (closed, settingsOpen, settingsPanelArea), settingsPanelArea.getWidth() * settingsPanelArea.getHeight() / 4)
        << "the settings panel did not appear after a click on \"+\"";

    ASSERT_TRUE (window->click (infoHitboxCentre));
    ASSERT_TRUE (window->moveMouseTo (awayFromEverything));
    MessageLoop::runFor (600);
    const auto infoOpen = window->capture();
    savePicture ("hosted-editor-info-panel", infoOpen);

    EXPECT_GT (countChangedPixels (closed, infoOpen, infoPanelArea), infoPanelArea.getWidth() * infoPanelArea.getHeight() / 4)
        << "the info panel did not appear after a click on the logo";

    // The window closes with a panel open; nothing must be left behind.
    window.reset();
    MessageLoop::runFor (100);
    EXPECT_EQ (plugin->getInstance().getActiveEditor(), nullptr);
}

TEST_F (HostedEditorLifetime, ADragReportsPairedGesturesEvenWhenTheWindowClosesInTheMiddle)
{
    auto& sensitivity = parameter ("tbrxPedalSensitivity");
    GestureCounter gestures (*plugin);

    auto window = openEditor();
    ASSERT_NE (window, nullptr);

    if (! isPedalEditor (*window))
        GTEST_SKIP() << "the bundle still shows the generic editor";

    waitForPicture (*window);

    const auto drag = [&]
    {
        const auto before = sensitivity.getValue();
        EXPECT_TRUE (window->pressMouse (sensitivityKnobCentre));
        MessageLoop::runFor (30);

        for (int step = 1; step <= 8; ++step)
        {
            window->moveMouseTo (sensitivityKnobCentre.translated (0, -6 * step));
            MessageLoop::runFor (15);
        }

        MessageLoop::runFor (50);
        EXPECT_NE (sensitivity.getValue(), before) << "dragging the sensitivity knob up did not move it";
    };

    // A whole drag: one gesture, begun and ended.
    drag();
    ASSERT_TRUE (screen->setButton (1, false));
    MessageLoop::runFor (100);
    EXPECT_GE (gestures.begun.load(), 1);
    EXPECT_EQ (gestures.begun.load(), gestures.ended.load());

    // The host closes the window while the button is still down: the gesture must still end,
    // or the host's automation stays in touch mode.
    drag();
    EXPECT_EQ (gestures.begun.load(), gestures.ended.load() + 1) << "the drag did not begin a gesture";
    window.reset();
    ASSERT_TRUE (screen->setButton (1, false));
    MessageLoop::runFor (200);

    EXPECT_EQ (gestures.begun.load(), gestures.ended.load()) << "a gesture begun by a drag stayed open after the window closed";

    // The release reached no window; the first click in the next window must still count.
    window = openEditor();
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (window->moveMouseTo (awayFromEverything));
    const auto closed = waitForPicture (*window);
    ASSERT_TRUE (window->click (settingsButtonCentre));
    ASSERT_TRUE (window->moveMouseTo (awayFromEverything));

    // Waits for the panel as a user would (its fade takes far longer under memcheck).
    const auto panelPixels = settingsPanelArea.getWidth() * settingsPanelArea.getHeight() / 4;
    int changed = 0;
    MessageLoop::runUntil ([&] { changed = countChangedPixels (closed, window->capture(), settingsPanelArea); return changed > panelPixels; }, 3000);
    EXPECT_GT (changed, panelPixels) << "the first click after a window closed mid-drag was lost";
}

TEST_F (HostedEditorLifetime, MetersLightWhileTheHostPlaysAndFallWhenItStops)
{
    auto window = openEditor();
    ASSERT_NE (window, nullptr);

    if (! isPedalEditor (*window))
        GTEST_SKIP() << "the bundle still shows the generic editor, which has no meters";

    ASSERT_TRUE (window->moveMouseTo (awayFromEverything));
    MessageLoop::runFor (300);
    const auto quiet = waitForPicture (*window);

    juce::Image playing;

    {
        juce::String error;
        auto audio = BackgroundAudio::start (*plugin, demoSignal (48000.0), 48000.0, 256, error);
        ASSERT_NE (audio, nullptr) << error;
        MessageLoop::runFor (1500);
        playing = window->capture();
    }

    savePicture ("hosted-editor-playing", playing);
    EXPECT_GT (meanBrightness (playing, inputMeterArea), meanBrightness (quiet, inputMeterArea) + 20.0f) << "the input meter stayed dark";
    EXPECT_GT (meanBrightness (playing, outputMeterArea), meanBrightness (quiet, outputMeterArea) + 20.0f) << "the output meter stayed dark";

    // With the host stopped the meters fall back.
    MessageLoop::runFor (3000);
    const auto stopped = window->capture();
    EXPECT_LT (meanBrightness (stopped, inputMeterArea), meanBrightness (quiet, inputMeterArea) + 5.0f) << "the input meter did not fall back";
}

TEST_F (HostedEditorLifetime, EditorMadeOnAnotherThreadWithTheMessageManagerLocked)
{
    // A host may build the plug-in's window on a worker thread holding its message manager lock.
    // The view must still be closed on the host's message thread: VST3 allows IPlugView calls on
    // that thread only, and a JUCE plug-in on Linux takes its own lock through the host's run loop
    // when its editor goes, which cannot run while the host's lock is held elsewhere.
    const auto windowsBefore = screen->countWindows();
    const auto threadsBefore = countThreads();

    juce::String error;
    auto audio = BackgroundAudio::start (*plugin, demoSignal (48000.0), 48000.0, 256, error);
    ASSERT_NE (audio, nullptr) << error;

    constexpr int rounds = 10;

    for (int round = 0; round < rounds; ++round)
    {
        std::unique_ptr<EditorWindow> window;
        juce::String failure;

        runOnAnotherThread ([&]
        {
            const juce::MessageManagerLock lock;
            window = EditorWindow::open (plugin->getInstance(), 1.0f, failure);
        });

        ASSERT_NE (window, nullptr) << "round " << round << ": the editor could not be made off the message thread: " << failure;

        // The editor's timers run on the message thread meanwhile.
        MessageLoop::runFor (40 + 10 * (round % 3));

        if (round == 0)
        {
            const auto picture = waitForPicture (*window);
            ASSERT_TRUE (picture.isValid());
            EXPECT_FALSE (EditorWindow::isBlank (picture)) << "an editor made off the message thread drew nothing";
        }

        window.reset();
    }

    // Whatever the closed editors left queued runs now, and must find nothing to touch.
    MessageLoop::runFor (200);
    audio.reset();
    MessageLoop::runFor (50);

    EXPECT_EQ (plugin->getInstance().getActiveEditor(), nullptr);
    EXPECT_EQ (screen->countWindows(), windowsBefore);
    EXPECT_LE (countThreadsOnceSettled (threadsBefore), threadsBefore);
}

TEST_F (HostedEditorLifetime, EditorClosedWithUpdatesStillPendingLeavesNothingRunning)
{
    const auto windowsBefore = screen->countWindows();
    const auto threadsBefore = countThreads();

    juce::MemoryBlock otherState;
    {
        auto other = loadBuiltPlugin();
        ASSERT_NE (other, nullptr);

        for (auto* parameter : other->getPluginParameters())
            tambrixhost::HostedPlugin::setNormalisedValue (*parameter, 0.8f);

        other->getInstance().getStateInformation (otherState);
    }

    auto& instance = plugin->getInstance();
    const auto parameters = plugin->getPluginParameters();

    // Each round queues work for the editor (parameter changes from another thread, a state
    // restored by the host, audio that moves the meters) and closes it before the message loop
    // has delivered any of it.
    for (int round = 0; round < 12; ++round)
    {
        auto window = openEditor();
        ASSERT_NE (window, nullptr);
        MessageLoop::runFor (30);

        // Parameter changes from another thread reach the editor through asynchronous updates.
        std::thread automation ([&]
        {
            for (auto* parameter : parameters)
                tambrixhost::HostedPlugin::setNormalisedValue (*parameter, (float) ((round * 7 + parameter->getParameterIndex()) % 10) / 10.0f);
        });

        automation.join();

        // JUCE's hosting restores a state under the message manager lock, from any thread.
        if (round % 3 == 1)
            runOnAnotherThread ([&] { instance.setStateInformation (otherState.getData(), (int) otherState.getSize()); });

        if (round % 3 == 2)
            instance.setStateInformation (otherState.getData(), (int) otherState.getSize());

        if (round % 2 == 0)
        {
            juce::String error;
            auto audio = BackgroundAudio::start (*plugin, demoSignal (48000.0), 48000.0, 64, error);
            ASSERT_NE (audio, nullptr) << error;
            audio->waitForBlocks (20, 2000);
            window.reset();
        }
        else
        {
            window.reset();
        }

        MessageLoop::runFor (40);
    }

    MessageLoop::runFor (200);

    EXPECT_EQ (instance.getActiveEditor(), nullptr);
    EXPECT_EQ (screen->countWindows(), windowsBefore);
    EXPECT_LE (countThreadsOnceSettled (threadsBefore), threadsBefore);
}

} // namespace tambrixtest
