/*
 * Defines a file-local look-and-feel for small knobs and a single static instance, handed out by
 * reference through getWhiteSmallKnobLookAndFeel. drawRotarySlider fills a disc the size of the
 * bounds' smaller side and places a dot on it by the slider's position.
 */
#include "ui/toolkit/LumvexWhiteSmallKnobVectorLNF.h"

namespace
{
    class LumvexWhiteSmallKnobVectorLNF : public juce::LookAndFeel_V4
    {
    public:
        LumvexWhiteSmallKnobVectorLNF() = default;
        ~LumvexWhiteSmallKnobVectorLNF() override = default;

        void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override
        {
            const auto diameter = (float) juce::jmin (width, height);
            const auto centreX = (float) x + (float) width * 0.5f;
            const auto centreY = (float) y + (float) height * 0.5f;
            const auto radius = diameter * 0.5f;

            g.setColour (juce::Colour (0xffe6e7e8));
            g.fillEllipse (centreX - radius, centreY - radius, diameter, diameter);

            // Measured from the middle of the range, so the middle is at twelve o'clock whatever the
            // start and end angles are.
            const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle)
                             - (rotaryStartAngle + rotaryEndAngle) * 0.5f
                             - juce::MathConstants<float>::halfPi;

            // The dot is a quarter of the radius across, centred at 0.625 of the radius from the
            // middle.
            const auto dotRadius = radius * 0.125f;
            const auto dotX = centreX + std::cos (angle) * 0.625f * radius;
            const auto dotY = centreY + std::sin (angle) * 0.625f * radius;

            g.setColour (juce::Colour (0xff2d2d2d));
            g.fillEllipse (dotX - dotRadius, dotY - dotRadius, dotRadius * 2.0f, dotRadius * 2.0f);
        }

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LumvexWhiteSmallKnobVectorLNF)
    };

    LumvexWhiteSmallKnobVectorLNF whiteSmallKnobLookAndFeel;
}

juce::LookAndFeel& getWhiteSmallKnobLookAndFeel()
{
    return whiteSmallKnobLookAndFeel;
}
