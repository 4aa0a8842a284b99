/*
 * Saves component renders as PNG files and gathers them on one contact sheet after the whole run.
 * saveSnapshot writes each PNG at once and keeps a copy in a process-wide registry under a
 * file-safe name. A global gtest environment calls writeContactSheet in its TearDown, which lays
 * every kept image out in a grid, in first-save order.
 */
#include "support/UiSnapshot.h"

#include "ui/toolkit/EmbeddedFonts.h"

#include <gtest/gtest.h>

#include <map>

namespace uiSnapshot
{
    namespace
    {
        // order keeps first-save order for the sheet, and images holds the newest copy per file
        // name, so a repeated name keeps its first position but shows its latest render.
        struct Registry
        {
            juce::StringArray order;
            std::map<juce::String, juce::Image> images;
        };

        Registry& getRegistry()
        {
            // One registry for the whole process, filled by every test and read by the tear-down.
            static Registry registry;
            return registry;
        }

        // Each character other than a letter, digit, '-' or '_' becomes '-', so "Knob / hover"
        // becomes "Knob---hover", and an empty name becomes "unnamed". Distinct names can map to
        // one file name and then share an entry.
        juce::String toFileName (const juce::String& name)
        {
            juce::String safe;

            for (auto c : name)
                safe << (juce::CharacterFunctions::isLetterOrDigit (c) || c == '-' || c == '_' ? juce::String::charToString (c) : "-");

            return safe.isEmpty() ? juce::String ("unnamed") : safe;
        }

        bool writePng (const juce::Image& image, const juce::File& file)
        {
            // Removed first because a FileOutputStream on an existing file writes from its end,
            // which would leave the old bytes ahead of the new PNG.
            file.deleteFile();
            juce::FileOutputStream stream (file);

            if (! stream.openedOk())
                return false;

            juce::PNGImageFormat png;
            return png.writeImageToStream (image, stream);
        }

        void drawCheckerboard (juce::Graphics& g, juce::Rectangle<int> area)
        {
            constexpr int cell = 8;
            g.setColour (juce::Colour (0xffc8c8c8));
            g.fillRect (area);
            g.setColour (juce::Colour (0xff9a9a9a));

            // Odd rows shift by one cell. The row index is (y - top) / 8, and its parity times 8
            // offsets x, so the row at top + 8 starts at left + 8.
            for (int y = area.getY(); y < area.getBottom(); y += cell)
                for (int x = area.getX() + (((y - area.getY()) / cell) % 2) * cell; x < area.getRight(); x += 2 * cell)
                    g.fillRect (juce::Rectangle<int> (x, y, cell, cell).getIntersection (area));
        }

        /** Writes the sheet when the whole test run is over. */
        class ContactSheetEnvironment : public testing::Environment
        {
        public:
            void TearDown() override { writeContactSheet(); }
        };

        // Registered during static initialisation so that the tear-down runs after all tests.
        // gtest owns the environment and deletes it.
        [[maybe_unused]] auto* const contactSheetEnvironment = testing::AddGlobalTestEnvironment (new ContactSheetEnvironment());
    }

    juce::File getOutputFolder()
    {
        auto folder = juce::File (TAMBRIX_TEST_OUTPUT_DIR).getChildFile (TAMBRIX_TEST_AREA);
        folder.createDirectory();
        return folder;
    }

    void saveSnapshot (const juce::String& name, const juce::Image& image)
    {
        if (! image.isValid())
        {
            ADD_FAILURE() << "snapshot " << name << " is not a valid image";
            return;
        }

        auto& registry = getRegistry();
        const auto fileName = toFileName (name);

        if (! registry.order.contains (fileName))
            registry.order.add (fileName);

        // A deep copy, so later painting into the caller's image does not change what the sheet
        // shows.
        registry.images[fileName] = image.createCopy();

        EXPECT_TRUE (writePng (image, getOutputFolder().getChildFile (fileName + ".png"))) << "cannot write snapshot " << fileName;
    }

    juce::Image renderComponent (juce::Component& component, float scale)
    {
        // Rounded and kept at least 1 pixel each way, so a 0x0 component at scale 2 still gives a
        // 1x1 image.
        const auto width = juce::jmax (1, juce::roundToInt ((float) component.getWidth() * scale));
        const auto height = juce::jmax (1, juce::roundToInt ((float) component.getHeight() * scale));
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, false);
        return image;
    }

    juce::File writeContactSheet()
    {
        auto& registry = getRegistry();
        auto file = getOutputFolder().getChildFile ("contact-sheet.png");

        // With nothing saved, no sheet is written and a path that nothing here creates is
        // returned.
        if (registry.order.isEmpty())
            return getOutputFolder().getChildFile ("no-contact-sheet");

        constexpr int cellSize = 240, labelHeight = 30, gap = 10, columns = 5;
        const auto count = registry.order.size();
        // Rows round up. 7 snapshots over 5 columns give (7 + 4) / 5 = 2 rows, so the sheet is 10
        // + 5 * 250 = 1260 wide and 10 + 2 * 280 = 570 high.
        const auto rows = (count + columns - 1) / columns;
        const auto cellWidth = cellSize + gap, cellHeight = cellSize + labelHeight + gap;

        juce::Image sheet (juce::Image::RGB, gap + columns * cellWidth, gap + rows * cellHeight, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff202024));
        g.setFont (makeMediumFontNoFallback (12.0f));

        for (int i = 0; i < count; ++i)
        {
            const auto& name = registry.order[i];
            const auto& image = registry.images[name];
            const juce::Rectangle<int> cell (gap + (i % columns) * cellWidth, gap + (i / columns) * cellHeight, cellSize, cellSize);

            // Small renders are enlarged by whole steps so that single pixels stay readable.
            auto scale = juce::jmin ((float) cell.getWidth() / (float) image.getWidth(),
                                     (float) cell.getHeight() / (float) image.getHeight());
            // A 100x70 render gets min(2.4, 3.43) = 2.4, floored to 2, so it is drawn at 200x140.
            // A 300x600 render keeps 0.4 and shrinks to 120x240.
            if (scale > 1.0f)
                scale = std::floor (scale);

            const auto drawn = juce::Rectangle<int> (juce::roundToInt ((float) image.getWidth() * scale),
                                                     juce::roundToInt ((float) image.getHeight() * scale))
                                   .withCentre (cell.getCentre());

            drawCheckerboard (g, drawn);
            // Enlargements use low-quality resampling so that each pixel stays a sharp square.
            // Shrunk images are smoothed.
            g.setImageResamplingQuality (scale >= 1.0f ? juce::Graphics::lowResamplingQuality : juce::Graphics::highResamplingQuality);
            g.drawImage (image, drawn.toFloat());

            g.setColour (juce::Colours::white);
            g.drawFittedText (name, cell.getX(), cell.getBottom() + 2, cell.getWidth(), labelHeight - 4,
                              juce::Justification::centredTop, 2);
        }

        writePng (sheet, file);
        return file;
    }
}
