/*
 * Checks the AAX gesture shield over the editor. A faked Ctrl+Windows chord, with or without Alt,
 * clicked on a bound control must make the shield report that control's parameter index and leave
 * the parameter unchanged. Shift or the right button lets clicks through to the control, and a
 * VST3 editor has no shield at all. Processors are built as a chosen wrapper type. The physical
 * key state reaches the chord query through a replaceable source that HeldKeys installs for its
 * lifetime.
 */
#include "EditorFixture.h"

#include "aax/AaxAutomation.h"
#include "aax/PhysicalKeyState.h"

using namespace editorTest;

namespace
{
    std::unique_ptr<TambrixAudioProcessor> makeProcessorAs (juce::AudioProcessor::WrapperType type)
    {
        // The wrapper type is taken by the next processor constructed, so it is reset to undefined
        // right after, keeping later processors from inheriting it.
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        auto p = std::make_unique<TambrixAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return p;
    }

    /** Holds keys for the shield's physical key query; released when it goes. */
    struct HeldKeys
    {
        explicit HeldKeys (qorxAaxAutomation::PhysicalKeyState state)
        {
            // The lambda captures the state by value, so the reported keys stay fixed until the
            // source is replaced.
            qorxAaxAutomation::setPhysicalKeyStateSource ([state] { return state; });
        }

        // An empty function removes the source again, so a held chord never leaks into later
        // checks.
        ~HeldKeys() { qorxAaxAutomation::setPhysicalKeyStateSource ({}); }
    };

    qorxAaxAutomation::PhysicalKeyState chord (bool alt = false, bool shift = false, bool right = false)
    {
        // Ctrl, the system key and the left button make the basic chord; the flags add Alt, Shift
        // or the right button to it.
        qorxAaxAutomation::PhysicalKeyState s;
        s.ctrl = true;
        s.systemKey = true;
        s.alt = alt;
        s.shift = shift;
        s.leftButton = true;
        s.rightButton = right;
        return s;
    }


    juce::Point<float> centreInEditor (TambrixAudioProcessorEditor& editor, juce::Component& c)
    {
        // The centre of a control in the editor's coordinates, which is where the driver clicks.
        return editor.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
    }
}

TEST (AaxAutomation, ChordClickOnEveryBoundControlReportsItsParameterAndMovesNothing)
{
    auto processor = makeProcessorAs (juce::AudioProcessor::wrapperType_AAX);
    TambrixAudioProcessorEditor editor (*processor);
    UserDriver driver (editor);
    ASSERT_TRUE (driver.hasWindow());
    auto* shield = editor.getGestureShield();
    ASSERT_NE (shield, nullptr);

    showSettingsPanel (driver, editor, true);
    // Opening the settings panel must not put its components above the shield.
    EXPECT_EQ (editor.getIndexOfChildComponent (shield), editor.getNumChildComponents() - 1) << "the shield stays in front";

    for (const auto& c : boundControls)
    {
        SCOPED_TRACE (c.parameterId);
        showSettingsPanel (driver, editor, c.inSettingsPanel);
        auto& param = parameter (*processor, c.parameterId);
        const float before = param.getValue();

        {
            // The keys are held only inside this scope, so the fake key state is gone again before
            // the message loop is pumped.
            HeldKeys keys (chord());
            driver.click (centreInEditor (editor, *c.find (editor)), juce::ModifierKeys::ctrlModifier);
        }

        UserDriver::pump (60);
        EXPECT_EQ (editor.getControlParameterIndex (*shield), param.getParameterIndex());
        EXPECT_EQ (param.getValue(), before) << "the control under the shield does not see the click";
    }

    // Ctrl+Windows+Alt counts as the chord too.
    {
        HeldKeys keys (chord (true));
        driver.click (centreInEditor (editor, editor.snapKnob), juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
    }
    EXPECT_EQ (editor.getControlParameterIndex (*shield), parameter (*processor, ParameterIds::pedalSnap).getParameterIndex());

    // The background has no parameter: the click passes through and the last answer stays.
    {
        HeldKeys keys (chord());
        // (20, 500) is background with no bound control under it.
        driver.click ({ 20.0f, 500.0f }, juce::ModifierKeys::ctrlModifier);
    }
    EXPECT_EQ (editor.getControlParameterIndex (*shield), parameter (*processor, ParameterIds::pedalSnap).getParameterIndex());

    // Any other component is answered with -1.
    EXPECT_EQ (editor.getControlParameterIndex (editor.sensitivityKnob), -1);
    EXPECT_EQ (editor.getControlParameterIndex (editor), -1);
}

TEST (AaxAutomation, ShiftOrTheRightButtonLetTheClickThrough)
{
    auto processor = makeProcessorAs (juce::AudioProcessor::wrapperType_AAX);
    TambrixAudioProcessorEditor editor (*processor);
    UserDriver driver (editor);
    ASSERT_TRUE (driver.hasWindow());
    auto& sensitivity = parameter (*processor, ParameterIds::pedalSensitivity);

    // Once with Shift and once with the right button added to the chord.
    for (const auto& keys : { chord (false, true, false), chord (false, false, true) })
    {
        sensitivity.setValueNotifyingHost (0.3f);
        HeldKeys held (keys);
        const auto at = centreInEditor (editor, editor.sensitivityKnob);
        driver.doubleClick (at); // reaches the knob: back to the default
        UserDriver::pump (60);
        EXPECT_NEAR (sensitivity.getValue(), sensitivity.getDefaultValue(), 1e-4f);
    }

    // Every HeldKeys has gone by now, and with no source the chord query answers 0.
    EXPECT_EQ (qorxAaxAutomation::isAutomationModifierChordHeld(), 0);
}

TEST (AaxAutomation, Vst3HasNoShieldAndNoTags)
{
    auto processor = makeProcessorAs (juce::AudioProcessor::wrapperType_VST3);
    TambrixAudioProcessorEditor editor (*processor);
    EXPECT_EQ (editor.getGestureShield(), nullptr);

    // Walks the whole component tree recursively, so nested controls are checked too.
    std::function<void (juce::Component&)> check = [&] (juce::Component& c)
    {
        EXPECT_FALSE (c.getProperties().contains (qorxAaxAutomationParameter)) << c.getName();
        EXPECT_EQ (editor.getControlParameterIndex (c), -1);

        for (auto* child : c.getChildren())
            check (*child);
    };

    check (editor);
}

TEST (AaxAutomation, ChordValues)
{
    struct Case
    {
        qorxAaxAutomation::PhysicalKeyState keys;
        int expected;
    };

    // Starts from the full chord and applies one change, so each case alters the chord in exactly
    // one way.
    auto without = [] (auto change) { auto s = chord(); change (s); return s; };

    // Alt gives 2; dropping Ctrl or the system key, or adding Shift, the right button or the
    // middle button, gives 0.
    const Case cases[] = {
        { chord(), 1 },
        { chord (true), 2 },
        { without ([] (auto& s) { s.ctrl = false; }), 0 },
        { without ([] (auto& s) { s.systemKey = false; }), 0 },
        { without ([] (auto& s) { s.shift = true; }), 0 },
        { without ([] (auto& s) { s.rightButton = true; }), 0 },
        { without ([] (auto& s) { s.middleButton = true; }), 0 },
    };

    for (const auto& c : cases)
    {
        HeldKeys held (c.keys);
        EXPECT_EQ (qorxAaxAutomation::isAutomationModifierChordHeld(), c.expected);
    }
}
