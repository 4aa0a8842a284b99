#pragma once

#include "ui/toolkit/QorxGlobalLNF.h"

#include <memory>

//==============================================================================
/**
    Strips a juce::CallOutBox of its background, arrow and border, so that its content fills
    the box and draws its own panel.
*/
class TransparentCalloutLookAndFeel : public QorxGlobalLNF
{
public:
    TransparentCalloutLookAndFeel() = default;

    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override;
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentCalloutLookAndFeel)
};

/** The call-out look shared by every open editor. Holders keep it alive; when the last one lets
    go it is destroyed, and the next call makes a new one. Safe to call from any thread. */
std::shared_ptr<TransparentCalloutLookAndFeel> getSharedCalloutLookAndFeel();
