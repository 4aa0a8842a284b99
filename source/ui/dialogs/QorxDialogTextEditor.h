#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace QorxDialog
{
//==============================================================================
/**
    The dialogs' text field. Return goes to onReturn when it is set. Its right-click menu opens
    inside the plug-in window, never as a separate desktop window.
*/
class QorxDialogTextEditor : public juce::TextEditor
{
public:
    QorxDialogTextEditor();
    ~QorxDialogTextEditor() override;

    void returnPressed() override;
    void mouseDown (const juce::MouseEvent&) override;

    std::function<void()> onReturn;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorxDialogTextEditor)
};
} // namespace QorxDialog
