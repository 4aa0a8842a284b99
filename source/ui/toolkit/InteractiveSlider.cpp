/*
 * A slider without a text box whose drag sensitivity follows Shift. A disabled slider ignores
 * drags.
 */
#include "ui/toolkit/InteractiveSlider.h"

InteractiveSlider::InteractiveSlider()
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setTextBoxIsEditable (false);
}

InteractiveSlider::~InteractiveSlider() = default;

void InteractiveSlider::mouseDrag (const juce::MouseEvent& e)
{
    setMouseDragSensitivity (e.mods.isShiftDown() ? fineDragExtent : dragExtent);

    if (isEnabled())
        juce::Slider::mouseDrag (e);
}
