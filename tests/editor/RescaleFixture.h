#pragma once

#include "processor/TambrixAudioProcessor.h"
#include "support/UserDriver.h"
#include "ui/editor/TambrixAudioProcessorEditor.h"
#include "ui/rescale/Editor.h"

#include <gtest/gtest.h>

#include <functional>

/*  The editor as the host gets it from createEditor (the interface-size wrapper around the pedal
    editor) inside a stand-in for the plug-in wrapper's window, which answers size requests the
    way the host chooses: take them, ignore them, or give another size. */
namespace rescaleTest
{
    enum class HostAnswer
    {
        adopt,
        refuse,
        changeOnce
    };

    /** Plays the window the host puts the editor in: the wrapper is its child, and the window's
        own size is what the host has given (the wrapper checks it against what it asked for). */
    class FakeHostWindow : public juce::Component
    {
    public:
        void childBoundsChanged (juce::Component* child) override
        {
            if (child == nullptr || inAnswer)
                return;

            const juce::ScopedValueSetter<bool> answering (inAnswer, true);
            ++requests;
            lastRequest = { child->getWidth(), child->getHeight() };

            switch (answer)
            {
                case HostAnswer::adopt:
                    setSize (child->getWidth(), child->getHeight());
                    break;
                case HostAnswer::refuse:
                    break;
                case HostAnswer::changeOnce:
                    setSize (changedSize.x, changedSize.y);
                    answer = HostAnswer::adopt;
                    break;
            }
        }

        HostAnswer answer = HostAnswer::adopt;
        juce::Point<int> changedSize { 600, 620 };
        juce::Point<int> lastRequest;
        int requests = 0;

    private:
        bool inAnswer = false;
    };

    /** Runs the message loop until the condition holds; false when the time ran out. */
    inline bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return false;

            UserDriver::pump (5);
        }

        return true;
    }

    inline juce::File settingsFile()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getChildFile ("Lumvex")
            .getChildFile ("Rescale-TAMBRIX.settings");
    }

    /** The stored size as the framework's own properties reader sees it; -1 without a file. */
    inline int storedPercent()
    {
        if (! settingsFile().existsAsFile())
            return -1;

        juce::PropertiesFile::Options options;
        juce::PropertiesFile properties (settingsFile(), options);
        return properties.getIntValue ("percent", -1);
    }

    inline void writeSettingsText (const juce::String& text)
    {
        settingsFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (settingsFile().replaceWithText (text));
    }

    inline juce::String storedSettingsXml (int percent)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"percent\" val=\""
             + juce::String (percent) + "\"/>\n</PROPERTIES>\n";
    }

    /** Removes the settings and whatever a test left standing where its folder goes. */
    inline void clearSettings()
    {
        auto folder = settingsFile().getParentDirectory();

        if (folder.existsAsFile())
            folder.deleteFile();
        else
            folder.deleteRecursively();
    }

    class RescaleFixture : public testing::Test
    {
    protected:
        void SetUp() override { clearSettings(); }

        void TearDown() override
        {
            close();
            clearSettings();
        }

        /** Opens the editor as a host does and shows it in the stand-in window. */
        void open (HostAnswer answer = HostAnswer::adopt)
        {
            std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
            testSupport::require (dynamic_cast<qorxRescale::Editor*> (created.get()),
                                  "createEditor does not return the interface-size wrapper");
            wrapper.reset (static_cast<qorxRescale::Editor*> (created.release()));

            pedal = &testSupport::require (dynamic_cast<TambrixAudioProcessorEditor*> (&wrapper->getMainEditor()),
                                           "the wrapper holds no pedal editor");

            host = std::make_unique<FakeHostWindow>();
            host->answer = answer;
            // As a host asks the plug-in for its size when it attaches the view.
            host->setSize (wrapper->getWidth(), wrapper->getHeight());
            host->addAndMakeVisible (*wrapper);
            wrapper->setTopLeftPosition (0, 0);
            driver = std::make_unique<UserDriver> (*host);
            testSupport::requireThat (driver->hasWindow(), "the host window did not get a window on the display");
        }

        void close()
        {
            driver.reset();
            wrapper.reset();
            host.reset();
        }

        qorxRescale::Surface& surface() { return testSupport::require (wrapper.get(), "the editor is not open").surface; }

        /** Waits until the surface has confirmed a size (no request outstanding). */
        bool waitForSettledSize (int timeoutMs = 2000)
        {
            return waitUntil ([this] { return surface().pendingPercent == 0 && surface().currentPercent != 0; }, timeoutMs);
        }

        float scale() const { return (float) wrapper->getWidth() / 512.0f; }

        /** A point of the 512 by 528 canvas where the window shows it now. */
        juce::Point<float> onScreen (juce::Point<float> canvasPoint) const { return canvasPoint * scale(); }

        juce::Point<float> centreOnScreen (const juce::Component& control) const
        {
            const auto inCanvas = pedal->getLocalArea (&control, control.getLocalBounds()).toFloat().getCentre();
            return onScreen (inCanvas);
        }

        juce::Point<float> resizeButtonCentre() const
        {
            return onScreen (surfaceConst().resizeButton.getBounds().toFloat().getCentre());
        }

        /** Where row i of a four-row menu lies. */
        juce::Point<float> menuRowCentre (int index) const
        {
            return onScreen ({ 392.0f + 40.0f, 384.0f + 4.0f + 32.0f * (float) index + 16.0f });
        }

        void openMenu()
        {
            driver->click (resizeButtonCentre());
            UserDriver::pump (300);
            testSupport::requireThat (surface().menuBoxRef != nullptr, "the size menu did not open");
        }

        /** Picks a size from the menu as a user does and waits until the host has taken it. */
        void chooseSize (int percent)
        {
            openMenu();
            int index = 0;

            for (auto p : qorxRescale::allowedPercents)
                if (p < percent)
                    ++index;

            driver->click (menuRowCentre (index));
        }

        const qorxRescale::Surface& surfaceConst() const { return testSupport::require (wrapper.get(), "the editor is not open").surface; }

        TambrixAudioProcessor processor;
        std::unique_ptr<FakeHostWindow> host;
        std::unique_ptr<qorxRescale::Editor> wrapper;
        TambrixAudioProcessorEditor* pedal = nullptr;
        std::unique_ptr<UserDriver> driver;
    };
}
