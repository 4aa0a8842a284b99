#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qorxAaxAutomation
{
    /**
        Base of the main editor: lets an AAX host find the parameter under a control. Under the AAX
        wrapper a transparent gesture shield lies over every child; it takes only a click made with
        the host's automation chord, remembers the parameter of the tagged control under it and
        answers getControlParameterIndex with it. Under any other wrapper there is no shield and the
        answer is always -1.
    */
    class Editor : public juce::AudioProcessorEditor
    {
    public:
        explicit Editor (juce::AudioProcessor& processor);
        ~Editor() override;

        int getControlParameterIndex (juce::Component& component) override;

        //==============================================================================
        class GestureShield : public juce::Component,
                              private juce::ComponentListener
        {
        public:
            explicit GestureShield (Editor& owner);
            ~GestureShield() override;

            struct SearchResult
            {
                bool found = false;
                int index = -1;
            };

            /** The tagged control under a point in the shield's coordinates. */
            SearchResult findParameterAt (juce::Point<int> position);

            void mouseDown (const juce::MouseEvent&) override;
            bool hitTest (int x, int y) override;

            int lastParameterIndex = -1;

        private:
            void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
            void componentChildrenChanged (juce::Component&) override;

            Editor& owner;
            bool inParameterSearch = false;
            bool inBringToFront = false;

            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GestureShield)
        };

        GestureShield* getGestureShield() const noexcept { return gestureShield.get(); }

    private:
        std::unique_ptr<GestureShield> gestureShield;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
    };
}
