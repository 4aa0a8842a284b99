/*
 * Renders each artwork painter to a PNG in an output directory and can also compose three preview
 * images from four of those renders. `run` checks the arguments and creates the directory. It then
 * walks the painters in a fixed order, writing each image through `writePng` and printing its size
 * and byte count. Each image is kept in a map under its file name, so the preview step can fetch
 * the background, knob, LED and footswitch by the same names. `main` turns argv into UTF-8 strings
 * and clears the DeletedAtShutdown objects before returning the exit code.
 */
#include "FootswitchPainter.h"
#include "LayoutGridPainter.h"
#include "LayoutPreview.h"
#include "LedPainter.h"
#include "OverdriveKnobPainter.h"
#include "PedalBackgroundPainter.h"
#include "WhiteKnobPainter.h"

#include <iostream>
#include <map>

namespace
{
    /** Writes through a temporary file, so an interrupted run never leaves half an image. */
    bool writePng (const juce::Image& image, const juce::File& target)
    {
        juce::TemporaryFile temporary (target);

        {
            // The stream lives in its own scope so it is closed before the temporary replaces the
            // target; every early return leaves the target untouched.
            juce::FileOutputStream stream (temporary.getFile());

            if (! stream.openedOk())
                return false;

            juce::PNGImageFormat png;

            if (! png.writeImageToStream (image, stream))
                return false;

            stream.flush();

            if (stream.getStatus().failed())
                return false;
        }

        return temporary.overwriteTargetFileWithTemporary();
    }

    int usage()
    {
        std::cerr << "usage: tambrix-artwork OUTPUT_DIR [--preview PREVIEW_DIR]\n";
        // Exit code 2 marks bad usage, apart from 1 for file errors.
        return 2;
    }

    int run (const juce::StringArray& args)
    {
        // Only "DIR" or "DIR --preview PDIR" pass; for example "DIR --preview" alone has two
        // arguments and gets the usage text.
        if (args.size() != 1 && ! (args.size() == 3 && args[1] == "--preview"))
            return usage();

        const auto outputDir = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);

        if (! outputDir.createDirectory())
        {
            std::cerr << "cannot create " << outputDir.getFullPathName() << "\n";
            return 1;
        }

        const PedalBackgroundPainter background;
        const OverdriveKnobPainter knob;
        const LedPainter led;
        const FootswitchPainter footswitch;
        const WhiteKnobPainter whiteKnob;
        const LayoutGridPainter grid;

        // The first write that fails ends the run, so painters later in this list are not written.
        const ArtworkPainter* painters[] = { &background, &grid, &led, &footswitch, &knob, &whiteKnob };
        std::map<juce::String, juce::Image> rendered;

        for (auto* painter : painters)
        {
            auto image = painter->render();
            const auto target = outputDir.getChildFile (painter->getFileName());

            if (! writePng (image, target))
            {
                std::cerr << "cannot write " << target.getFullPathName() << "\n";
                return 1;
            }

            std::cout << painter->getFileName() << ": " << image.getWidth() << " x " << image.getHeight()
                      << ", " << target.getSize() << " bytes\n";
            // The map's operator[] is used below with these same names, so each lookup finds an
            // image stored here.
            rendered[painter->getFileName()] = image;
        }

        if (args.size() == 3)
        {
            const auto previewDir = juce::File::getCurrentWorkingDirectory().getChildFile (args[2]);

            // Unlike the output directory, this failure prints no message.
            if (! previewDir.createDirectory())
                return 1;

            const LayoutPreview preview (rendered[background.getFileName()],
                                         rendered[knob.getFileName()],
                                         rendered[led.getFileName()],
                                         rendered[footswitch.getFileName()]);

            // The `||` chain stops at the first failed write, so later previews are not attempted.
            if (! writePng (preview.renderControls(), previewDir.getChildFile ("preview-controls.png"))
                || ! writePng (preview.renderOutlines(), previewDir.getChildFile ("preview-outlines.png"))
                || ! writePng (preview.renderBypassed(), previewDir.getChildFile ("preview-bypassed.png")))
            {
                std::cerr << "cannot write the previews\n";
                return 1;
            }
        }

        return 0;
    }
}

int main (int argc, char* argv[])
{
    juce::StringArray args;

    // Starts at 1 to skip the program name.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto result = run (args);

    // Releases the glyph and typeface caches before the statics go away.
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
