#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Installed as a component's cached image, it records every area the component or any of its
    children asks to repaint, in the component's coordinates, and paints nothing itself: install
    it only while measuring. */
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    explicit RepaintRecorder (juce::Rectangle<int> wholeArea) : whole (wholeArea) {}

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { areas.add (whole); return true; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return true; }
    void releaseResources() override {}

    juce::RectangleList<int> areas;

private:
    juce::Rectangle<int> whole;
};
