// tambrix-host: loads a built TAMBRIX.vst3 (or any VST3 effect) through JUCE's VST3 hosting, lists
// its parameters, renders audio offline and takes pictures of its editor as a host shows it.

#include "DemoSignal.h"
#include "hostkit/AudioFileIO.h"
#include "hostkit/BackgroundAudio.h"
#include "hostkit/EditorWindow.h"
#include "hostkit/HostedPlugin.h"
#include "hostkit/KernelPath.h"
#include "hostkit/MessageLoop.h"
#include "hostkit/OutputFile.h"
#include "hostkit/PresetFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <unistd.h>

namespace tambrixhost
{
namespace
{
    enum ExitCode
    {
        success = 0,
        failure = 1,
        usageError = 2,
        presetMissing = 3
    };

    const char* const usage =
        "usage:\n"
        "  tambrix-host params BUNDLE\n"
        "  tambrix-host render BUNDLE --out OUT.wav [--in IN.wav] [--preset NAME] [--set ID=VALUE ...]\n"
        "                      [--sr RATE] [--block N] [--channels 1|2]\n"
        "  tambrix-host snapshot BUNDLE --out OUT.png [--preset NAME] [--set ID=VALUE ...]\n"
        "                        [--audio] [--in IN.wav] [--channels 1|2] [--scale PERCENT] [--settle MS]\n"
        "\n"
        "Without --in, render uses a built-in 10-second demo (drums, bass, a chord).\n"
        "snapshot opens the editor in a window on the X display (run it under\n"
        "  xvfb-run -a -s \"-screen 0 1280x1024x24\"; larger for --scale above 150), lets it\n"
        "  settle (default 500 ms) and writes what the screen shows as a PNG. --audio plays the demo\n"
        "  (--in a file) through the plug-in meanwhile, so meters show; --scale sets the host's\n"
        "  content scale (default 100).\n"
        "--preset takes a preset path such as \"Factory/Glue Factory\" (below\n"
        "  " "<user application data>/Lumvex/TAMBRIX/Presets) or a path to a .qorx file.\n"
        "--set values are typed as in the plug-in (\"-3\", \"Aggro\", \"120\", \"Off\") and apply after --preset.\n"
        "  A choice takes its name in any case, never a number; a switch also takes 1/0, true/false.\n"
        "render writes a 32-bit float WAV. Exit codes: 0 done, 1 error, 2 bad command line (a --set\n"
        "  the plug-in does not have or cannot read included), 3 preset not found.\n";

    struct Failure
    {
        int exitCode;
        juce::String message;
    };

    [[noreturn]] void fail (int exitCode, const juce::String& message)
    {
        throw Failure { exitCode, message };
    }

    /** The rates the plug-in is run at, from --sr or from an --in file. */
    constexpr int lowestSampleRate = 8000;
    constexpr int highestSampleRate = 384000;

    /** A name or message made safe for one line on a terminal: control characters (a newline, an
        escape sequence that would redraw the screen) are written as hexadecimal escapes.
    */
    juce::String escapeControlCharacters (const juce::String& text)
    {
        juce::String escaped;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (c < 0x20 || c == 0x7f)
                escaped << "\\x" << juce::String::toHexString ((int) c).paddedLeft ('0', 2);
            else if (c >= 0x80 && c < 0xa0)
                escaped << "\\u00" << juce::String::toHexString ((int) c);
            else
                escaped << juce::String::charToString (c);
        }

        return escaped;
    }

    //==============================================================================
    struct Options
    {
        juce::File bundle;

        // As given: the kernel resolves them, so "linked/../x" is not cleaned into "x" as text.
        juce::String input, output;
        juce::String preset;

        // A --preset file, read as the command starts (a preset name is looked up after loading).
        std::vector<PresetFile::Value> presetFileValues;
        juce::StringArray setNames, setValues;
        std::optional<double> sampleRate;
        int blockSize = 512;
        std::optional<int> channels;

        // snapshot only
        bool audio = false;
        int scalePercent = 100;
        int settleMilliseconds = 500;
    };

    int parseInteger (const juce::String& flag, const juce::String& text, int minimum, int maximum)
    {
        const auto trimmed = text.trim();

        if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789") || trimmed.length() > 9)
            fail (usageError, flag + " needs a whole number, not '" + text + "'");

        const auto value = trimmed.getIntValue();

        if (value < minimum || value > maximum)
            fail (usageError, flag + (maximum == minimum + 1 ? " must be " + juce::String (minimum) + " or " + juce::String (maximum)
                                                               : " must be between " + juce::String (minimum) + " and " + juce::String (maximum)));

        return value;
    }

    /** The plug-in bundle where its path leads when the command starts: loading a plug-in may
        change the working folder, and a path is never cleaned as text ("linked/../x" is beside
        where linked leads).
    */
    juce::File bundleArgument (const juce::String& text)
    {
        int errorNumber = 0;
        const auto resolved = KernelPath::resolve (text, errorNumber);

        if (errorNumber == ENOENT || errorNumber == ENOTDIR)
            fail (failure, "no such plug-in bundle: " + text);

        if (resolved.isEmpty())
            fail (failure, "cannot reach the plug-in bundle " + text + ": " + juce::String (std::strerror (errorNumber)).toLowerCase());

        return juce::File (resolved);
    }

    std::vector<PresetFile::Value> readPresetFile (const juce::String& path)
    {
        std::vector<PresetFile::Value> values;
        juce::String error;
        const auto lookup = PresetFile::read (path, values, error);

        if (lookup != PresetFile::Lookup::found)
            fail (lookup == PresetFile::Lookup::missing ? presetMissing : failure, error);

        return values;
    }

    /** Reads the options of render or snapshot; each takes only the flags in its usage. */
    Options parseOptions (const juce::StringArray& args)
    {
        const auto command = args[0];
        const auto isSnapshot = command == "snapshot";
        const juce::StringArray allowed = isSnapshot
            ? juce::StringArray { "--out", "--preset", "--set", "--audio", "--in", "--channels", "--scale", "--settle" }
            : juce::StringArray { "--out", "--preset", "--set", "--in", "--sr", "--block", "--channels" };

        Options options;

        if (args.size() < 2 || args[1].startsWith ("--"))
            fail (usageError, command + " needs the path of a plug-in bundle");

        bool haveOutput = false;

        for (int i = 2; i < args.size(); ++i)
        {
            const auto flag = args[i];

            if (! flag.startsWith ("--"))
                fail (usageError, "unexpected argument '" + flag + "'");

            if (! allowed.contains (flag))
                fail (usageError, "unknown option '" + flag + "'" + (isSnapshot ? " for snapshot" : ""));

            if (flag == "--audio")
            {
                options.audio = true;
                continue;
            }

            if (i + 1 >= args.size())
                fail (usageError, flag + " needs a value");

            const auto value = args[++i];

            if (flag == "--in")
            {
                // An empty path (an unset shell variable) must not quietly render the demo.
                if (value.isEmpty())
                    fail (usageError, "--in needs the path of an audio file");

                options.input = value;
            }
            else if (flag == "--out")
            {
                options.output = value;
                haveOutput = value.isNotEmpty();
            }
            else if (flag == "--preset")
            {
                // An empty name (an unset shell variable) must not quietly render without the preset.
                if (value.trim().isEmpty())
                    fail (usageError, "--preset needs a preset name such as \"Factory/Glue Factory\" or a .qorx file");

                options.preset = value;
            }
            else if (flag == "--set")
            {
                const auto equals = value.indexOfChar ('=');

                if (equals <= 0)
                    fail (usageError, "--set takes ID=VALUE, not '" + value + "'");

                options.setNames.add (value.substring (0, equals).trim());
                options.setValues.add (value.substring (equals + 1));
            }
            else if (flag == "--sr")
            {
                options.sampleRate = (double) parseInteger (flag, value, lowestSampleRate, highestSampleRate);
            }
            else if (flag == "--block")
            {
                options.blockSize = parseInteger (flag, value, 1, 65536);
            }
            else if (flag == "--channels")
            {
                options.channels = parseInteger (flag, value, 1, 2);
            }
            else if (flag == "--scale")
            {
                options.scalePercent = parseInteger (flag, value.trim().trimCharactersAtEnd ("%"), 50, 400);
            }
            else if (flag == "--settle")
            {
                options.settleMilliseconds = parseInteger (flag, value, 0, 60000);
            }
        }

        if (! haveOutput)
            fail (usageError, command + (isSnapshot ? " needs --out OUT.png" : " needs --out OUT.wav"));

        if (isSnapshot && ! options.output.endsWithIgnoreCase (".png"))
            fail (usageError, "snapshot writes a PNG: --out must end in .png");

        // A file to play means playing it.
        if (options.input.isNotEmpty())
            options.audio = true;

        // Found before the plug-in loads, which may move the working folder: each path means
        // what it meant where the command started.
        options.bundle = bundleArgument (args[1]);

        if (PresetFile::isFilePath (options.preset))
            options.presetFileValues = readPresetFile (options.preset);

        return options;
    }

    //==============================================================================
    /** Fits a file's channels to the plug-in's: stereo folds to the mean of both sides, mono is
        doubled; of more channels, the first two are left and right (--channels 1 takes their mean)
        and the rest are left out.
    */
    void fitChannels (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& destination)
    {
        const auto numSamples = destination.getNumSamples();

        if (source.getNumChannels() == destination.getNumChannels())
        {
            for (int channel = 0; channel < destination.getNumChannels(); ++channel)
                destination.copyFrom (channel, 0, source, channel, 0, numSamples);
        }
        else if (destination.getNumChannels() == 1)
        {
            destination.copyFrom (0, 0, source.getReadPointer (0), numSamples, 0.5f);
            destination.addFrom (0, 0, source, 1, 0, numSamples, 0.5f);
        }
        else
        {
            const auto hasRight = source.getNumChannels() > 1;
            destination.copyFrom (0, 0, source, 0, 0, numSamples);
            destination.copyFrom (1, 0, source, hasRight ? 1 : 0, 0, numSamples);
        }
    }

    juce::AudioBuffer<float> makeDemo (double sampleRate, int channels)
    {
        const auto demo = DemoSignal::generate (sampleRate, channels);
        juce::AudioBuffer<float> buffer ((int) demo.size(), (int) demo.front().size());

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.copyFrom (channel, 0, demo[(size_t) channel].data(), buffer.getNumSamples());

        return buffer;
    }

    /** The audio to play: the built-in demo, held in memory, or an --in file, read a block at a
        time at its own rate with its channels fitted to --channels.
    */
    class InputAudio
    {
    public:
        double sampleRate = 0.0;
        int numChannels = 0;
        juce::int64 numSamples = 0;

        /** Fills the destination with the samples from start on, in its channel count. */
        juce::Result read (juce::AudioBuffer<float>& destination, juce::int64 start)
        {
            const auto length = destination.getNumSamples();

            if (file == nullptr)
            {
                for (int channel = 0; channel < destination.getNumChannels(); ++channel)
                    destination.copyFrom (channel, 0, demo, channel, (int) start, length);

                return juce::Result::ok();
            }

            fileBlock.setSize ((int) file->numChannels, length, false, false, true);

            // The reader fills a short read with silence: a file that shrank while it was read is refused.
            if (! file->read (&fileBlock, 0, length, start, true, true) || file->wasCutShort())
                return juce::Result::fail ("could not read the samples of " + name);

            fitChannels (fileBlock, destination);
            return juce::Result::ok();
        }

        juce::AudioBuffer<float> demo;
        std::unique_ptr<SampleRegionReader> file;
        juce::String name;

    private:
        juce::AudioBuffer<float> fileBlock;
    };

    /** A bar on stderr for renders that take a while; quiet when stderr is not a terminal. */
    class ProgressBar
    {
    public:
        void update (double fraction)
        {
            if (! enabled || juce::Time::getMillisecondCounterHiRes() - startTime < 300.0)
                return;

            const auto percent = juce::jlimit (0, 100, (int) (fraction * 100.0));

            if (percent == lastPercent)
                return;

            lastPercent = percent;
            constexpr int width = 40;
            const auto filled = percent * width / 100;
            std::cerr << "\rrendering [" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), '.')
                      << "] " << percent << "%" << std::flush;
            drawn = true;
        }

        ~ProgressBar()
        {
            if (drawn)
                std::cerr << "\r" << std::string (60, ' ') << "\r" << std::flush;
        }

    private:
        const bool enabled = isatty (STDERR_FILENO) != 0;
        const double startTime = juce::Time::getMillisecondCounterHiRes();
        int lastPercent = -1;
        bool drawn = false;
    };

    std::unique_ptr<HostedPlugin> loadPlugin (const juce::File& bundle, double sampleRate, int blockSize)
    {
        juce::String error;
        auto plugin = HostedPlugin::load (bundle, sampleRate, blockSize, error);

        if (plugin == nullptr)
            fail (failure, error);

        return plugin;
    }

    //==============================================================================
    int runParams (const juce::StringArray& args)
    {
        if (args.size() != 2)
            fail (usageError, "params takes exactly one bundle path");

        auto plugin = loadPlugin (bundleArgument (args[1]), DemoSignal::defaultSampleRate, 512);
        const auto& parameters = plugin->getParameters();

        juce::StringArray ids, names, labels;

        for (auto* parameter : parameters)
        {
            ids.add (plugin->getIdentifier (*parameter));
            names.add (parameter->getName (256));
            labels.add (parameter->getLabel().isNotEmpty() ? parameter->getLabel() : "-");
        }

        const auto widthOf = [] (const juce::StringArray& column, const juce::String& heading)
        {
            auto width = heading.length();

            for (auto& entry : column)
                width = juce::jmax (width, entry.length());

            return width + 2;
        };

        const auto idWidth = widthOf (ids, "id");
        const auto nameWidth = widthOf (names, "name");
        const auto labelWidth = widthOf (labels, "label");

        std::cout << "# " << juce::String ("index").paddedRight (' ', 6)
                  << juce::String ("id").paddedRight (' ', idWidth)
                  << juce::String ("vst3 id").paddedRight (' ', 12)
                  << juce::String ("name").paddedRight (' ', nameWidth)
                  << juce::String ("label").paddedRight (' ', labelWidth)
                  << juce::String ("default").paddedRight (' ', 10)
                  << juce::String ("default text").paddedRight (' ', 16)
                  << "steps\n";

        for (int i = 0; i < parameters.size(); ++i)
        {
            auto& parameter = *parameters.getUnchecked (i);
            const auto defaultValue = parameter.getDefaultValue();
            const auto steps = parameter.getNumSteps() == juce::AudioProcessor::getDefaultNumParameterSteps()
                                   ? juce::String ("continuous")
                                   : juce::String (parameter.getNumSteps());

            std::cout << "  " << juce::String (i).paddedRight (' ', 6)
                      << ids[i].paddedRight (' ', idWidth)
                      << juce::String (HostedPlugin::getVst3Id (parameter)).paddedRight (' ', 12)
                      << names[i].paddedRight (' ', nameWidth)
                      << labels[i].paddedRight (' ', labelWidth)
                      << juce::String (defaultValue, 6).paddedRight (' ', 10)
                      << ("\"" + parameter.getText (defaultValue, 1024).trim() + "\"").paddedRight (' ', 16)
                      << steps
                      << (plugin->isWrapperBypass (parameter) ? "  (bypass added by the VST3 wrapper)" : "")
                      << "\n";
        }

        return success;
    }

    /** Opens the audio to play, checking a file's rate and channels before any work is done. */
    InputAudio openInput (const Options& options)
    {
        InputAudio input;
        input.sampleRate = options.sampleRate.value_or (DemoSignal::defaultSampleRate);

        if (options.input.isEmpty())
        {
            input.demo = makeDemo (input.sampleRate, options.channels.value_or (2));
            input.numChannels = input.demo.getNumChannels();
            input.numSamples = input.demo.getNumSamples();
            return input;
        }

        if (auto opened = AudioFileIO::openForReading (options.input, input.file); opened.failed())
            fail (failure, opened.getErrorMessage());

        input.name = options.input;
        const auto fileRate = input.file->sampleRate;
        const auto fileChannels = (int) input.file->numChannels;

        // A rate --sr would refuse is refused for a file too: the plug-in is never run at it.
        if (! input.file->hasWholeSampleRate() || fileRate < lowestSampleRate || fileRate > highestSampleRate)
        {
            char rateText[32];
            std::snprintf (rateText, sizeof (rateText), "%.15g", fileRate); // 22050.75, not 22050.8

            fail (usageError, options.input + " is at " + juce::String (rateText) + " Hz; the rate must be a whole number between "
                                  + juce::String (lowestSampleRate) + " and " + juce::String (highestSampleRate) + " Hz");
        }

        if (options.sampleRate.has_value() && *options.sampleRate != fileRate)
            fail (usageError, "--sr " + juce::String (*options.sampleRate) + " differs from the input's rate ("
                                  + juce::String (fileRate) + " Hz); resampling is not supported");

        if (! options.channels.has_value() && fileChannels > 2)
            fail (failure, options.input + " has " + juce::String (fileChannels)
                               + " channels; the plug-in takes 1 or 2 (choose with --channels)");

        input.sampleRate = fileRate;
        input.numChannels = options.channels.value_or (fileChannels);
        input.numSamples = input.file->lengthInSamples;
        return input;
    }

    /** The start of the audio to play, in memory, as much as a snapshot can play before its
        picture is taken (it loops what it has, so a shorter file is played whole, repeatedly).
    */
    juce::AudioBuffer<float> loadSnapshotAudio (const Options& options, double& sampleRate, int playMilliseconds)
    {
        auto input = openInput (options);
        sampleRate = input.sampleRate;
        const auto playable = (juce::int64) std::ceil (input.sampleRate * playMilliseconds / 1000.0);
        juce::AudioBuffer<float> audio (input.numChannels, (int) juce::jmin (input.numSamples, playable));

        if (auto read = input.read (audio, 0); read.failed())
            fail (failure, read.getErrorMessage());

        return audio;
    }

    /** --preset, then every --set in order, as a user would set them. */
    void applyPresetAndSettings (HostedPlugin& plugin, const Options& options)
    {
        // The plug-in writes its factory presets when it starts, so preset names resolve after loading.
        if (options.preset.isNotEmpty())
        {
            auto values = options.presetFileValues;
            auto presetPath = options.preset;

            if (! PresetFile::isFilePath (options.preset))
            {
                juce::File presetFile;
                juce::String error;
                const auto lookup = PresetFile::resolve (options.preset, PresetFile::getPresetsFolder(), presetFile, error);

                if (lookup == PresetFile::Lookup::missing)
                    fail (presetMissing, error);

                if (lookup == PresetFile::Lookup::refused)
                    fail (usageError, error);

                presetPath = presetFile.getFullPathName();
                values = readPresetFile (presetPath);
            }

            if (auto applied = PresetFile::apply (plugin, values); applied.failed())
                fail (failure, applied.getErrorMessage() + " (" + presetPath + ")");

            std::cerr << "preset " << escapeControlCharacters (options.preset) << "\n";
        }

        for (int i = 0; i < options.setNames.size(); ++i)
        {
            auto* parameter = plugin.findParameter (options.setNames[i]);

            // Both are mistakes on the command line, found only once the plug-in is there to ask.
            if (parameter == nullptr || plugin.isWrapperBypass (*parameter))
                fail (usageError, "unknown parameter '" + options.setNames[i] + "' (tambrix-host params BUNDLE lists them)");

            if (auto set = plugin.setParameterFromText (*parameter, options.setValues[i]); set.failed())
                fail (usageError, options.setNames[i] + ": " + set.getErrorMessage());

            std::cerr << escapeControlCharacters (options.setNames[i]) << " = " << HostedPlugin::getCurrentText (*parameter) << "\n";
        }
    }

    /** Resolves --out once, first: nothing done later (a plug-in that changes the working folder
        while it loads) can move the output, and a call that cannot write fails before any work.
    */
    std::unique_ptr<OutputFile> prepareOutput (const juce::String& path)
    {
        juce::String error;
        auto output = OutputFile::prepare (path, error);

        if (output == nullptr)
            fail (failure, error);

        return output;
    }

    int runRender (const juce::StringArray& args)
    {
        const auto options = parseOptions (args);

        // Everything that can be checked before the work is checked first, so a bad call
        // fails fast and leaves no output behind.
        auto output = prepareOutput (options.output);
        auto input = openInput (options);

        if (auto length = AudioFileIO::checkFloatWavLength (input.numChannels, input.numSamples); length.failed())
            fail (failure, length.getErrorMessage());

        auto plugin = loadPlugin (options.bundle, input.sampleRate, options.blockSize);
        applyPresetAndSettings (*plugin, options);

        if (auto created = output->createTemporary(); created.failed())
            fail (failure, created.getErrorMessage());

        {
            juce::String error;
            auto writer = AudioFileIO::createFloatWavWriter (*output, input.numChannels, input.sampleRate, error);

            if (writer == nullptr)
                fail (failure, error);

            const auto readInput = [&input] (juce::AudioBuffer<float>& destination, juce::int64 start)
            {
                return input.read (destination, start);
            };

            const auto writeOutput = [&writer, &output] (const juce::AudioBuffer<float>& source, juce::int64)
            {
                return writer->writeFromAudioSampleBuffer (source, 0, source.getNumSamples())
                    ? juce::Result::ok()
                    : output->describeFailedWrite();
            };

            ProgressBar progress;
            const auto result = plugin->render (input.numChannels, input.numSamples, input.sampleRate, options.blockSize,
                                                readInput, writeOutput,
                                                [&progress] (double fraction) { progress.update (fraction); });

            if (result.failed())
                fail (failure, result.getErrorMessage());

            // The header is completed as the writer closes.
        }

        if (auto committed = output->commit(); committed.failed())
            fail (failure, committed.getErrorMessage());

        return success;
    }

    //==============================================================================
    /** Writes a PNG through a temporary file beside the target, so a failure leaves nothing behind. */
    juce::Result writePng (OutputFile& output, const juce::Image& image)
    {
        if (auto created = output.createTemporary(); created.failed())
            return created;

        {
            auto stream = output.createStream();
            juce::PNGImageFormat png;

            if (! png.writeImageToStream (image, *stream))
                return output.describeFailedWrite();
        }

        return output.commit();
    }

    int runSnapshot (const juce::StringArray& args)
    {
        const auto options = parseOptions (args);
        auto output = prepareOutput (options.output);

        // A display that cannot show the editor fails the call before any work is done.
        if (juce::String displayError; ScreenConnection::open (displayError) == nullptr)
            fail (failure, displayError);

        double sampleRate = DemoSignal::defaultSampleRate;
        juce::AudioBuffer<float> source;

        // The audio plays in real time until the picture is taken: after the settling time and
        // at most the few seconds more that a busy machine is given to show a frame.
        constexpr int captureMilliseconds = 5000;

        if (options.audio)
            source = loadSnapshotAudio (options, sampleRate, options.settleMilliseconds + 2 * captureMilliseconds);

        auto plugin = loadPlugin (options.bundle, sampleRate, options.blockSize);
        applyPresetAndSettings (*plugin, options);

        juce::Image picture;
        juce::String error;

        {
            auto window = EditorWindow::open (plugin->getInstance(), (float) options.scalePercent / 100.0f, error);

            if (window == nullptr)
                fail (failure, error);

            std::unique_ptr<BackgroundAudio> audio;

            if (options.audio)
            {
                audio = BackgroundAudio::start (*plugin, source, sampleRate, options.blockSize, error);

                if (audio == nullptr)
                    fail (failure, error);
            }

            // The editor's timers, animations and meters run as they would in a host. A busy
            // machine may take longer to show the first frame: up to a few seconds more are given.
            MessageLoop::runFor (options.settleMilliseconds);
            MessageLoop::runUntil ([&]
                                   {
                                       picture = window->capture (error);
                                       return ! picture.isValid() || ! EditorWindow::isBlank (picture);
                                   },
                                   captureMilliseconds);
            audio.reset();
        }

        if (! picture.isValid())
            fail (failure, "could not read the editor back from the screen: " + error);

        if (EditorWindow::isBlank (picture))
            fail (failure, "the editor showed nothing but one colour; no picture written");

        if (auto written = writePng (*output, picture); written.failed())
            fail (failure, written.getErrorMessage());

        std::cout << escapeControlCharacters (options.output) << ": " << picture.getWidth() << " x " << picture.getHeight() << "\n";
        return success;
    }

    int run (const juce::StringArray& args)
    {
        if (args.isEmpty())
            fail (usageError, "no command given (try --help)");

        if (args[0] == "--help" || args[0] == "-h" || args[0] == "help")
        {
            std::cout << usage;
            return success;
        }

        if (args[0] == "params")
            return runParams (args);

        if (args[0] == "render")
            return runRender (args);

        if (args[0] == "snapshot")
            return runSnapshot (args);

        fail (usageError, "unknown command '" + args[0] + "' (try --help)");
    }
}
} // namespace tambrixhost

int main (int argc, char* argv[])
{
    tambrixhost::ScreenConnection::setUpHostProcess();

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    try
    {
        return tambrixhost::run (args);
    }
    catch (const tambrixhost::Failure& failure)
    {
        std::cerr << "tambrix-host: " << tambrixhost::escapeControlCharacters (failure.message) << std::endl;
        return failure.exitCode;
    }
    catch (const std::bad_alloc&)
    {
        std::cerr << "tambrix-host: out of memory" << std::endl;
        return tambrixhost::failure;
    }
    catch (const std::exception& exception)
    {
        std::cerr << "tambrix-host: " << tambrixhost::escapeControlCharacters (juce::String::fromUTF8 (exception.what())) << std::endl;
        return tambrixhost::failure;
    }
    catch (...)
    {
        // Caught so that the stack unwinds: an output half written is removed on the way.
        std::cerr << "tambrix-host: stopped by an unexpected error" << std::endl;
        return tambrixhost::failure;
    }
}
