/*
 * Builds a static scene of the toolkit's controls at their editor positions over the embedded
 * pedal background, then checks the rendered pixels and saves snapshots. PedalScene owns every
 * control, a shared ManualClock and the knob look-and-feel; frames() advances the clock and ticks
 * the animated controls, so tests call it before rendering to let fades settle. Some controls sit
 * inside an InfoPanel, which is how the last test shows that the panel's cached image is redrawn
 * when a child changes.
 */
#include "ToolkitTestSupport.h"
#include "UiSnapshot.h"

#include "BinaryData.h"

#include "ui/toolkit/EphemeralOverlay.h"
#include "ui/toolkit/IOVerticalSlider.h"
#include "ui/toolkit/InfoPanel.h"
#include "ui/toolkit/InteractiveSlider.h"
#include "ui/toolkit/LumvexWhiteSmallKnobVectorLNF.h"
#include "ui/toolkit/MsDelayForPhaseControl.h"
#include "ui/toolkit/SimpleVUMeter.h"
#include "ui/toolkit/SmallKnobTextOverlay.h"
#include "ui/toolkit/ToggleImageButton.h"
#include "ui/toolkit/VoskLookAndFeel.h"

#include <gtest/gtest.h>

using namespace toolkitTest;

namespace
{
    juce::Image embeddedImage (const char* resourceName)
    {
        int size = 0;

        // If the resource is missing, an empty Image is returned instead; paint falls back to a
        // flat colour in that case.
        if (const auto* data = BinaryData::getNamedResource (resourceName, size))
            return juce::ImageCache::getFromMemory (data, size);

        return {};
    }

    /** The controls of this toolkit placed as the editor places them, on the pedal background,
        so a person can judge them together. Not the editor itself: no parameters, no wiring. */
    struct PedalScene : public juce::Component
    {
        PedalScene()
        {
            setSize (512, 528);
            background = embeddedImage ("PEDALS_BG_png");

            for (auto* knob : { &sensitivityKnob, &outputKnob, &snapKnob })
            {
                // setUpKnob runs before each knob is given its range, so later setRange calls for
                // the small knobs override its default of 0 to 1.
                setUpKnob (*knob);
                knob->setLookAndFeel (&pedalKnobLook);
                addAndMakeVisible (*knob);
            }

            sensitivityKnob.setBounds (150, 112, 80, 80);
            outputKnob.setBounds (277, 112, 80, 80);
            snapKnob.setBounds (215, 192, 80, 80);
            sensitivityKnob.setValue (0.3);
            outputKnob.setValue (0.5);
            snapKnob.setValue (0.8);

            // Both states use the same image, so the toggle looks the same whatever its state.
            bypassToggle.onImage = bypassToggle.offImage = embeddedImage ("DAZ_PEDALS_CMP_TOGGLE_png");
            bypassToggle.setBounds (232, 360, 48, 48);
            addAndMakeVisible (bypassToggle);

            for (auto* fader : { &inputFader, &outputFader })
            {
                fader->setRange (-24.0, 24.0, 0.1);
                // Values are shown with one decimal and a dB suffix, e.g. 6.0 shows as "6.0 dB".
                fader->textFromValueFunction = [] (double v) { return juce::String (v, 1) + " dB"; };
                fader->clock.setSource (clock.source());
                addAndMakeVisible (*fader);
            }

            inputFader.setBounds (28, 146, 80, 298);
            outputFader.setBounds (404, 146, 80, 298);
            inputFader.setValue (6.0);
            outputFader.setValue (-12.0);

            for (auto* meter : { &inputMeter, &outputMeter })
            {
                meter->clock.setSource (clock.source());
                addAndMakeVisible (*meter);
            }

            inputMeter.setBounds (64, 176, 8, 176);
            outputMeter.setBounds (440, 176, 8, 176);
            // The input meter is driven to full level and the output meter to 0.45; the first test
            // checks their colours at the top.
            inputMeter.setSources ([] { return 1.0f; }, [] { return true; });
            outputMeter.setSources ([] { return 0.45f; }, [] { return true; });

            addAndMakeVisible (settingsPanel);
            settingsPanel.setBounds (256, 72, 240, 344);
            settingsPanel.addAndMakeVisible (delayControl);
            // Coordinates here are relative to the settings panel, so on screen the control starts
            // at (256 + 124, 72 + 104).
            delayControl.setBounds (124, 104, 60, 32);
            delayControl.setValue (1.25f);

            int x = 16;

            for (auto* knob : { &hpfKnob, &mixKnob, &lpfKnob })
            {
                setUpKnob (*knob);
                knob->setLookAndFeel (&getWhiteSmallKnobLookAndFeel());
                // Knobs step 72 pixels, placing them at x = 16, 88 and 160 inside the panel, with
                // the text overlays under them on the same columns.
                knob->setBounds (x, 200, 64, 64);
                settingsPanel.addAndMakeVisible (*knob);
                x += 72;
            }

            hpfKnob.setRange (0.0, 20000.0);
            mixKnob.setRange (0.0, 100.0);
            // The range ends one past 20000, so that top value can be shown as "Off" by the text
            // function below; the knob is set there.
            lpfKnob.setRange (10.0, 20001.0);
            hpfKnob.setValue (120.0);
            mixKnob.setValue (100.0);
            lpfKnob.setValue (20001.0);
            lpfKnob.textFromValueFunction = [] (double v) { return v > 20000.0 ? juce::String ("Off") : juce::String (v, 0); };

            x = 16;
            const char* labels[] = { "hpf", "mix", "lpf" };
            juce::Slider* knobs[] = { &hpfKnob, &mixKnob, &lpfKnob };
            SmallKnobTextOverlay* texts[] = { &hpfText, &mixText, &lpfText };

            for (int i = 0; i < 3; ++i)
            {
                texts[i]->slider = knobs[i];
                texts[i]->label = labels[i];
                // Only the mix text, index 1, uses format mode 1.
                texts[i]->formatMode = i == 1 ? 1 : 0;
                texts[i]->setBounds (x, 272, 64, 16);
                settingsPanel.addAndMakeVisible (*texts[i]);
                x += 72;
            }

            // Only the hpf text is put in its interaction state; the other two texts show their
            // resting state.
            hpfText.beginInteraction(); // one knob shown as if being turned

            bypassDim.colour = juce::Colours::black;
            bypassDim.setBounds (0, 64, 512, 464);
            bypassDim.clock.setSource (clock.source());
            // Added hidden, so the dimmer shows only after fadeInAndHold is called on it.
            addChildComponent (bypassDim);
        }

        ~PedalScene() override
        {
            // Clears the look-and-feel pointers of all six knobs, so none still refers to either
            // look-and-feel while the scene is torn down.
            for (auto* knob : { &sensitivityKnob, &outputKnob, &snapKnob, &hpfKnob, &mixKnob, &lpfKnob })
                knob->setLookAndFeel (nullptr);
        }

        static void setUpKnob (juce::Slider& knob)
        {
            knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
            // The rotary arc runs from 1.25 pi to 2.75 pi, and the knob stops at both ends.
            knob.setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
            knob.setRange (0.0, 1.0);
        }

        void frames (int count)
        {
            for (int i = 0; i < count; ++i)
            {
                // Each frame is 16 ms; the meters' tick takes no time argument.
                clock.nowMs += 16;
                bypassDim.tick (clock.nowMs);
                inputFader.tick (clock.nowMs);
                outputFader.tick (clock.nowMs);
                delayControl.tick (clock.nowMs);
                inputMeter.tick();
                outputMeter.tick();
            }
        }

        void paint (juce::Graphics& g) override
        {
            if (background.isValid())
                g.drawImage (background, getLocalBounds().toFloat());
            else
                g.fillAll (juce::Colour (0xff1d1d1f));
        }

        ManualClock clock;
        juce::Image background;
        VoskLookAndFeel pedalKnobLook;
        InteractiveSlider sensitivityKnob, outputKnob, snapKnob, hpfKnob, mixKnob, lpfKnob;
        ToggleImageButton bypassToggle { "bypassOn" };
        IOVerticalSlider inputFader { "IN" }, outputFader { "OUT" };
        SimpleVUMeter inputMeter, outputMeter;
        InfoPanel settingsPanel;
        MsDelayForPhaseControl delayControl;
        SmallKnobTextOverlay hpfText, mixText, lpfText;
        EphemeralOverlay bypassDim;
    };
}

TEST (ToolkitScene, ControlsDrawTogetherAtTheirEditorPlaces)
{
    PedalScene scene;
    scene.frames (40);

    // At the default scale, scene pixels line up with the coordinates checked below.
    const auto image = uiSnapshot::renderComponent (scene);
    uiSnapshot::saveSnapshot ("scene-pedal", image);
    uiSnapshot::saveSnapshot ("scene-pedal-200", uiSnapshot::renderComponent (scene, 2.0f));

    // The full input meter is red at its top, the output meter at 0.45 is not.
    EXPECT_GT (image.getPixelAt (68, 178).getRed(), 150);
    EXPECT_LT (image.getPixelAt (68, 178).getGreen(), 90);
    EXPECT_LT (image.getPixelAt (444, 178).getRed(), 80);

    // The delay pill is light (a non-zero delay) inside the settings panel.
    EXPECT_TRUE (closeTo (image.getPixelAt (256 + 124 + 6, 72 + 104 + 16), juce::Colour (0xffe6e7e8), 3));

    // Fader thumbs: +6 dB of -24..24 sits at 62.5 % of the track.
    EXPECT_GT (image.getPixelAt (28 + 40, 146 + 30 + juce::roundToInt (0.375 * 176)).getBrightness(), 0.95f);
}

TEST (ToolkitScene, BypassDimmerDarkensEverythingBelowTheTopBar)
{
    PedalScene scene;
    scene.frames (40);
    const auto before = uiSnapshot::renderComponent (scene);

    scene.bypassDim.fadeInAndHold (0.72f);
    // 20 frames (320 ms) let the fade-in reach its held level of 0.72.
    scene.frames (20);
    const auto dimmed = uiSnapshot::renderComponent (scene);
    uiSnapshot::saveSnapshot ("scene-pedal-bypassed", dimmed);

    for (auto p : { juce::Point<int> (68, 300), juce::Point<int> (256 + 150, 72 + 120), juce::Point<int> (20, 500) })
    {
        const auto a = before.getPixelAt (p.x, p.y);
        const auto b = dimmed.getPixelAt (p.x, p.y);
        // A black overlay at 0.72 leaves 1 - 0.72 = 0.28 of the brightness, within 0.03.
        EXPECT_NEAR (b.getBrightness(), a.getBrightness() * 0.28f, 0.03f) << p.toString();
    }

    // The dimmer's bounds start at y 64, so the top bar at y 20 must stay exactly the same.
    EXPECT_EQ (before.getPixelAt (256, 20), dimmed.getPixelAt (256, 20)) << "the top bar stays undimmed";
}

TEST (ToolkitScene, PanelImageCacheFollowsChangesOfItsChildren)
{
    PedalScene scene;
    const juce::Point<int> pill (256 + 124 + 6, 72 + 104 + 16);
    EXPECT_TRUE (closeTo (uiSnapshot::renderComponent (scene).getPixelAt (pill.x, pill.y), juce::Colour (0xffe6e7e8), 3));

    // Only a child of the settings panel changes, so the panel's cached image must be redrawn for
    // the pill to show its new colour.
    scene.delayControl.setValue (0.0f);
    EXPECT_TRUE (closeTo (uiSnapshot::renderComponent (scene).getPixelAt (pill.x, pill.y), juce::Colour (0xff2d2d2d), 3))
        << "a stale panel image would still show the light pill";

    // Rendering at another scale redraws the cache at that scale.
    const auto doubled = uiSnapshot::renderComponent (scene, 2.0f);
    // At scale 2 the same point lies at doubled coordinates and must show the new, dark pill too.
    EXPECT_TRUE (closeTo (doubled.getPixelAt (pill.x * 2, pill.y * 2), juce::Colour (0xff2d2d2d), 3));
}
