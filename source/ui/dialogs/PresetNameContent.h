#pragma once

#include "ui/dialogs/TextInputContent.h"

namespace QorxDialog
{
//==============================================================================
/**
    The body that asks for a preset name: 480 x 192, message and field centred between the header
    and the "SAVE" and "CANCEL" buttons.
*/
class PresetNameContent : public TextInputContent
{
public:
    PresetNameContent (const juce::String& title, const juce::String& message, const juce::String& initialText);
    ~PresetNameContent() override;

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameContent)
};
} // namespace QorxDialog
