/*
 * Blurs images in place with the stack blur, sweeping each line once while running sums gain one
 * entering pixel and lose one leaving pixel, so the cost per pixel does not grow with the radius.
 * blurImage checks the format and radius, then runs blurLine over every row and then every column,
 * all sharing one scratch stack; the scale table is built on first use.
 */
#include "ui/toolkit/StackBlur.h"

#include <array>
#include <vector>

namespace
{
    // Larger radii are clamped to this, and the scale table has one entry for each radius 0..254.
    constexpr int maxRadius = 254;

    /** The classic tables: for each radius the divisor d = (r + 1)^2 becomes a multiplier in
        (256, 512] and a shift, so that (sum * m) >> s is sum / d rounded down, without a division
        per pixel. Built from that rule instead of being spelled out. */
    std::array<StackBlurScale, maxRadius + 1> makeScaleTable()
    {
        std::array<StackBlurScale, maxRadius + 1> table {};

        for (int radius = 0; radius <= maxRadius; ++radius)
        {
            const auto divisor = (juce::uint64) ((radius + 1) * (radius + 1));
            int shift = 0;

            // Finds the smallest shift with 2^shift above 256·d. For r = 1, d = 4: 2^10 = 1024 is
            // not above 1024, so shift = 11 and the multiplier is 2048 / 4 = 512; a sum of 1020
            // gives (1020 · 512) >> 11 = 255.
            while ((juce::uint64 (1) << shift) <= 256 * divisor)
                ++shift;

            const auto power = juce::uint64 (1) << shift;
            table[(size_t) radius] = { (juce::uint32) ((power + divisor - 1) / divisor), shift };
        }

        return table;
    }

    const std::array<StackBlurScale, maxRadius + 1>& getScaleTable()
    {
        static const auto table = makeScaleTable();
        return table;
    }

    /** Blurs one row or column of count pixels, each numChannels bytes, step bytes apart.
        The stack holds the 2r + 1 pixels of the window; values are read ahead of the pixel being
        written, so the line can be blurred in place. */
    template <size_t numChannels>
    void blurLine (juce::uint8* line, int count, int step, int radius, StackBlurScale scale,
                   std::vector<juce::uint8>& stack)
    {
        const auto stackSize = 2 * radius + 1;
        const auto lastIndex = count - 1;
        juce::uint64 sum[numChannels] = {}, sumIn[numChannels] = {}, sumOut[numChannels] = {};

        auto pixelAt = [line, step] (int index) { return line + (size_t) index * (size_t) step; };
        auto stackAt = [&stack] (int index) { return stack.data() + (size_t) index * numChannels; };

        // The window starts centred on pixel 0, and its left half is all copies of that pixel.
        // Slots 0..r weigh 1..r+1, and sumOut holds those r + 1 values.
        for (int i = 0; i <= radius; ++i)
        {
            const auto* source = pixelAt (0);
            auto* slot = stackAt (i);

            for (size_t c = 0; c < numChannels; ++c)
            {
                slot[c] = source[c];
                sum[c] += (juce::uint64) source[c] * (juce::uint64) (i + 1);
                sumOut[c] += source[c];
            }
        }

        // Slots r+1..2r take pixels 1..r with weights r..1 into sumIn, repeating the last pixel on
        // short lines. For r = 1 the first sum is 3·p0 + p1, a total weight of 4 = (r + 1)^2.
        for (int i = 1; i <= radius; ++i)
        {
            const auto* source = pixelAt (juce::jmin (i, lastIndex));
            auto* slot = stackAt (i + radius);

            for (size_t c = 0; c < numChannels; ++c)
            {
                slot[c] = source[c];
                sum[c] += (juce::uint64) source[c] * (juce::uint64) (radius + 1 - i);
                sumIn[c] += source[c];
            }
        }

        auto stackPointer = radius;
        auto readIndex = juce::jmin (radius, lastIndex);

        // Each step writes the centre and takes one weight off the left half. It then swaps the
        // oldest slot for the pixel r + 1 ahead and moves the centre from the right half to the
        // left.
        for (int index = 0; index < count; ++index)
        {
            auto* target = pixelAt (index);

            for (size_t c = 0; c < numChannels; ++c)
            {
                target[c] = (juce::uint8) ((sum[c] * scale.multiplier) >> scale.shift);
                sum[c] -= sumOut[c];
            }

            // The slot r behind the centre, wrapped round the ring, holds the pixel that leaves
            // the window.
            auto stackStart = stackPointer + stackSize - radius;

            if (stackStart >= stackSize)
                stackStart -= stackSize;

            auto* leaving = stackAt (stackStart);

            // Stops at the last pixel, so past the end of the line the edge pixel keeps entering.
            if (readIndex < lastIndex)
                ++readIndex;

            const auto* entering = pixelAt (readIndex);

            for (size_t c = 0; c < numChannels; ++c)
            {
                sumOut[c] -= leaving[c];
                leaving[c] = entering[c];
                sumIn[c] += entering[c];
                sum[c] += sumIn[c];
            }

            if (++stackPointer >= stackSize)
                stackPointer = 0;

            // The new centre changes sides, moving from the incoming half to the outgoing half.
            const auto* centre = stackAt (stackPointer);

            for (size_t c = 0; c < numChannels; ++c)
            {
                sumOut[c] += centre[c];
                sumIn[c] -= centre[c];
            }
        }
    }

    template <size_t numChannels>
    void blurImage (juce::Image& image, int radius, juce::Image::PixelFormat expectedFormat)
    {
        if (! image.isValid() || image.getFormat() != expectedFormat || radius < 1)
            return;

        radius = juce::jmin (radius, maxRadius);
        const auto scale = getStackBlurScale (radius);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
        // One scratch stack of 2r + 1 pixels is reused by every line.
        std::vector<juce::uint8> stack ((size_t) (2 * radius + 1) * numChannels);

        jassert ((size_t) data.pixelStride >= numChannels);

        // Rows are blurred first, then columns over the row-blurred result. The step is the byte
        // distance between neighbours in each direction.
        for (int y = 0; y < data.height; ++y)
            blurLine<numChannels> (data.getLinePointer (y), data.width, data.pixelStride, radius, scale, stack);

        for (int x = 0; x < data.width; ++x)
            blurLine<numChannels> (data.getPixelPointer (x, 0), data.height, data.lineStride, radius, scale, stack);
    }
}

StackBlurScale getStackBlurScale (int radius) noexcept
{
    // A radius outside the table takes the nearest end entry.
    return getScaleTable()[(size_t) juce::jlimit (0, maxRadius, radius)];
}

void stackBlurSingleChannel (juce::Image& image, int radius)
{
    blurImage<1> (image, radius, juce::Image::SingleChannel);
}

void stackBlurRgb (juce::Image& image, int radius)
{
    blurImage<3> (image, radius, juce::Image::RGB);
}

void stackBlurArgb (juce::Image& image, int radius)
{
    blurImage<4> (image, radius, juce::Image::ARGB);
}

void stackBlurImage (juce::Image& image, int radius)
{
    // Each typed routine checks the format again, so calling one on another format does nothing.
    switch (image.getFormat())
    {
        case juce::Image::RGB:           stackBlurRgb (image, radius); break;
        case juce::Image::ARGB:          stackBlurArgb (image, radius); break;
        case juce::Image::SingleChannel: stackBlurSingleChannel (image, radius); break;
        case juce::Image::UnknownFormat:
        default:                         break;
    }
}
