/*
 * Gives the main editor a way to answer an AAX host's query for the parameter under a control.
 * Under AAX a transparent GestureShield covers every child: its hitTest claims a point only while
 * the left button and the automation chord are physically held, no modal component is open, and
 * findParameterAt finds a tagged or ParameterHitTest control there. mouseDown then records that
 * index in lastParameterIndex, which getControlParameterIndex returns when asked about the shield.
 * The shield keeps the editor's size and returns to the front whenever the editor's children
 * change.
 */
#include "aax/AutomationEditor.h"

#include "aax/AaxAutomation.h"
#include "aax/ParameterHitTest.h"
#include "aax/PhysicalKeyState.h"

namespace qorxAaxAutomation
{
    Editor::Editor (juce::AudioProcessor& p)
        : juce::AudioProcessorEditor (p)
    {
        if (p.wrapperType == juce::AudioProcessor::wrapperType_AAX)
            gestureShield = std::make_unique<GestureShield> (*this);
    }

    Editor::~Editor()
    {
        // Before the framework's editor base goes: the shield listens to this component.
        gestureShield.reset();
    }

    int Editor::getControlParameterIndex (juce::Component& component)
    {
        // Only the shield itself has an answer; every other component, and every query outside
        // AAX, gets -1.
        if (gestureShield != nullptr && &component == gestureShield.get())
            return gestureShield->lastParameterIndex;

        return -1;
    }

    //==============================================================================
    Editor::GestureShield::GestureShield (Editor& editorToCover)
        : owner (editorToCover)
    {
        setMouseClickGrabsKeyboardFocus (false);
        // The shield takes clicks itself; it has no children, so the second flag only keeps that
        // so.
        setInterceptsMouseClicks (true, false);
        setWantsKeyboardFocus (false);
        setAccessible (false);
        setVisible (true);
        owner.addAndMakeVisible (this);
        setBounds (0, 0, owner.getWidth(), owner.getHeight());
        owner.addComponentListener (this);
    }

    Editor::GestureShield::~GestureShield()
    {
        owner.removeComponentListener (this);
    }

    bool Editor::GestureShield::hitTest (int x, int y)
    {
        // findParameterAt asks the editor for the component at the point, which would land on this
        // shield again; refusing hits during the search lets it see the control underneath.
        if (inParameterSearch)
            return false;

        if (! readPhysicalKeyState().leftButton)
            return false;

        if (isAutomationModifierChordHeld() == 0)
            return false;

        // While a modal component is open, clicks stay with it.
        if (juce::Component::getCurrentlyModalComponent() != nullptr)
            return false;

        return findParameterAt ({ x, y }).found;
    }

    void Editor::GestureShield::mouseDown (const juce::MouseEvent& event)
    {
        // Reset first, so a click without the chord, or on no tagged control, leaves -1 behind.
        lastParameterIndex = -1;

        if (isAutomationModifierChordHeld() != 0 && event.mods.isLeftButtonDown()
            && ! event.mods.isRightButtonDown() && ! event.mods.isMiddleButtonDown())
        {
            const auto result = findParameterAt (event.getPosition());
            lastParameterIndex = result.found ? result.index : -1;
        }
    }

    Editor::GestureShield::SearchResult Editor::GestureShield::findParameterAt (juce::Point<int> position)
    {
        const juce::ScopedValueSetter<bool> searching (inParameterSearch, true);

        // The point is moved into the editor's coordinates because the search starts from the
        // editor.
        const auto editorPosition = owner.getLocalPoint (this, position);
        auto* hit = owner.getComponentAt (editorPosition);

        if (hit == nullptr || hit == &owner)
            return {};

        // Text entry is never taken over.
        for (auto* c = hit; c != nullptr && c != &owner; c = c->getParentComponent())
            if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
                return {};

        auto validated = [this] (int index) -> SearchResult
        {
            const auto& list = owner.processor.getParameters();

            if (index >= 0 && index < list.size() && list[index]->isAutomatable())
                return { true, index };

            // The control still claims the click but has no usable index; for example, 7 with only
            // 5 parameters gives { true, -1 }.
            return { true, -1 };
        };

        // Walks from the innermost hit control outward, and the first custom hit test or tag found
        // decides the answer.
        for (auto* c = hit; c != nullptr && c != &owner; c = c->getParentComponent())
        {
            // A disabled control, or one under a disabled parent, ends the search with nothing
            // found, so the shield lets that click through.
            if (! c->isEnabled() || (c->getParentComponent() != nullptr && ! c->getParentComponent()->isEnabled()))
                return {};

            if (auto* custom = dynamic_cast<ParameterHitTest*> (c))
                return validated (custom->getParameterIndexAt (c->getLocalPoint (&owner, editorPosition)));

            if (const auto* tag = c->getProperties().getVarPointer (qorxAaxAutomationParameter))
                return validated ((int) *tag);
        }

        return {};
    }

    void Editor::GestureShield::componentMovedOrResized (juce::Component&, bool, bool)
    {
        setBounds (0, 0, owner.getWidth(), owner.getHeight());
    }

    void Editor::GestureShield::componentChildrenChanged (juce::Component&)
    {
        if (inBringToFront)
            return;

        const juce::ScopedValueSetter<bool> bringing (inBringToFront, true);
        // Bringing itself to front changes the editor's child order, which calls this listener
        // again; the flag stops that recursion, and false keeps keyboard focus where it is.
        toFront (false);
    }
}
