#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qorxAaxAutomation
{
    /** A component that holds several parameters answers which one lies under a point, for the
        host's automation chord-click. */
    class ParameterHitTest
    {
    public:
        virtual ~ParameterHitTest() = default;

        /** The index of the parameter at a point in the component's own coordinates. */
        virtual int getParameterIndexAt (juce::Point<int> localPosition) = 0;
    };
}
