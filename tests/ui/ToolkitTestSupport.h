#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

/*  Small helpers for the control tests: synthetic mouse events, a repaint counter, a manual
    clock and pixel checks. */
namespace toolkitTest
{
    /** A clock the tests move by hand; controls read it through their AnimationClock. */
    struct ManualClock
    {
        juce::uint32 nowMs = 100000;

        std::function<juce::uint32()> source()
        {
            return [this] { return nowMs; };
        }
    };

    /** A mouse event on a component at a position, as the framework would deliver it. */
    inline juce::MouseEvent mouseEvent (juce::Component& component,
                                        juce::Point<float> position,
                                        juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                        juce::Point<float> mouseDownPosition = {},
                                        int numberOfClicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                                 position, mods,
                                 juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation,
                                 juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY,
                                 &component, &component, now, mouseDownPosition, now,
                                 numberOfClicks, false);
    }

    inline juce::ModifierKeys leftButton (int extraFlags = 0)
    {
        return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extraFlags);
    }

    inline juce::MouseWheelDetails wheelNotch (float deltaY, bool reversed = false)
    {
        juce::MouseWheelDetails wheel;
        wheel.deltaX = 0.0f;
        wheel.deltaY = deltaY;
        wheel.isReversed = reversed;
        wheel.isSmooth = false;
        wheel.isInertial = false;
        return wheel;
    }

    /** Counts every repaint request a visible component makes, through the framework's cached
        image hook (Component::repaint invalidates the cached image first). The component
        takes ownership of the counter. */
    class RepaintCounter : public juce::CachedComponentImage
    {
    public:
        static RepaintCounter& installOn (juce::Component& component)
        {
            auto* counter = new RepaintCounter();
            component.setCachedComponentImage (counter);
            counter->count = 0; // installing it repaints once
            return *counter;
        }

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { ++count; return true; }
        bool invalidate (const juce::Rectangle<int>&) override { ++count; return true; }
        void releaseResources() override {}

        int count = 0;
    };

    /** Paints a component directly into an opaque image filled with a background first. */
    inline juce::Image renderOver (juce::Component& component, juce::Colour background, float scale = 1.0f)
    {
        juce::Image image (juce::Image::ARGB,
                           juce::jmax (1, juce::roundToInt ((float) component.getWidth() * scale)),
                           juce::jmax (1, juce::roundToInt ((float) component.getHeight() * scale)),
                           true);
        juce::Graphics g (image);
        g.fillAll (background);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, false);
        return image;
    }

    inline bool closeTo (juce::Colour actual, juce::Colour expected, int tolerance = 3)
    {
        return std::abs ((int) actual.getRed() - (int) expected.getRed()) <= tolerance
            && std::abs ((int) actual.getGreen() - (int) expected.getGreen()) <= tolerance
            && std::abs ((int) actual.getBlue() - (int) expected.getBlue()) <= tolerance
            && std::abs ((int) actual.getAlpha() - (int) expected.getAlpha()) <= tolerance;
    }

    /** closeTo for a colour written as 0xAARRGGBB, with a tighter default tolerance. */
    inline bool isNear (juce::Colour actual, juce::uint32 expectedArgb, int tolerance = 2)
    {
        return closeTo (actual, juce::Colour (expectedArgb), tolerance);
    }

    /** True when both images have the same size and every pixel is the same. */
    inline bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    inline juce::String describe (juce::Colour c)
    {
        return c.toDisplayString (true);
    }

    /** Centre of mass of the pixels that satisfy a predicate; {-1, -1} when there are none. */
    template <typename Predicate>
    juce::Point<float> centroidOf (const juce::Image& image, Predicate&& matches, int* countOut = nullptr)
    {
        double sx = 0, sy = 0;
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (matches (image.getPixelAt (x, y)))
                {
                    sx += x + 0.5;
                    sy += y + 0.5;
                    ++count;
                }

        if (countOut != nullptr)
            *countOut = count;

        if (count == 0)
            return { -1.0f, -1.0f };

        return { (float) (sx / count), (float) (sy / count) };
    }

    template <typename Predicate>
    int countPixels (const juce::Image& image, Predicate&& matches, juce::Rectangle<int> area = {})
    {
        if (area.isEmpty())
            area = image.getBounds();

        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (matches (image.getPixelAt (x, y)))
                    ++count;

        return count;
    }
}
