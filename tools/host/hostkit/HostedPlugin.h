#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <memory>

namespace tambrixhost
{

/** One instance of a VST3 plug-in loaded from its bundle through JUCE's VST3 hosting, with the
    operations the offline host and the plug-in tests need: parameter look-up, setting values the
    way a user types them, and offline rendering in blocks.

    Must be created, used and destroyed on the message thread.
*/
class HostedPlugin
{
public:
    /** Loads the plug-in in a .vst3 bundle, ready to run at the given rate and block size.
        Returns nullptr, with a one-line description in error, when the path is not a plug-in.
    */
    static std::unique_ptr<HostedPlugin> load (const juce::File& bundle, double sampleRate, int blockSize,
                                               juce::String& error);

    ~HostedPlugin();

    juce::AudioPluginInstance& getInstance() noexcept { return *instance; }

    /** Every parameter the host sees, in host order (the wrapper's own bypass included). */
    const juce::Array<juce::AudioProcessorParameter*>& getParameters() const;

    /** The parameters the plug-in declares itself: all but the wrapper's bypass. */
    juce::Array<juce::AudioProcessorParameter*> getPluginParameters() const;

    /** True for the bypass switch that the VST3 wrapper adds on top of the plug-in's parameters. */
    bool isWrapperBypass (const juce::AudioProcessorParameter& parameter) const;

    /** The VST3 parameter id (ParamID) of a hosted parameter. */
    static juce::uint32 getVst3Id (const juce::AudioProcessorParameter& parameter);

    /** The VST3 id that a JUCE plug-in gives the parameter with this identifier (the wrapper hashes it). */
    static juce::uint32 vst3IdForIdentifier (const juce::String& identifier);

    /** The plug-in's own identifier of a parameter ("inputGain") when it could be recovered,
        otherwise its VST3 id as a number.
    */
    juce::String getIdentifier (const juce::AudioProcessorParameter& parameter) const;

    /** Finds a parameter by the plug-in's identifier or by its VST3 id; nullptr when none matches. */
    juce::AudioProcessorParameter* findParameter (const juce::String& identifier) const;

    /** Works out the normalised value for text typed by a user ("-3", "Aggro", "Off", "120 Hz")
        through the parameter's own text-to-value conversion. Fails for text the parameter cannot
        read. A choice takes its names in any case and never a number (a choice reads any text it
        does not know as its first choice); a switch also takes 1/0, on/off, true/false as it reads them.
    */
    static juce::Result normalisedValueForText (const juce::AudioProcessorParameter& parameter,
                                                const juce::String& text, float& normalisedValue);

    /** Normalised value for a plain (denormalised) value, as stored in preset files: the index of
        a discrete parameter, otherwise the number read through the parameter's text conversion.
    */
    static float normalisedValueForPlainValue (const juce::AudioProcessorParameter& parameter, double plainValue);

    /** Sets a parameter as if the user moved it. */
    static void setNormalisedValue (juce::AudioProcessorParameter& parameter, float normalisedValue);

    /** Sets a parameter from text; see normalisedValueForText. */
    juce::Result setParameterFromText (juce::AudioProcessorParameter& parameter, const juce::String& text);

    /** The parameter's current value as the plug-in prints it. */
    static juce::String getCurrentText (const juce::AudioProcessorParameter& parameter);

    /** Sets the plug-in's input and output to numChannels (1 or 2) and prepares it to process
        blocks of at most blockSize samples at sampleRate, in real time or offline.
    */
    juce::Result prepare (int numChannels, double sampleRate, int blockSize, bool realtime);

    /** Supplies the input for the samples from start on, as many as the buffer holds, one
        channel per buffer channel. Fails with a one-line reason.
    */
    using InputSource = std::function<juce::Result (juce::AudioBuffer<float>& destination, juce::int64 start)>;

    /** Takes the output for the samples from start on, as many as the buffer holds. */
    using OutputSink = std::function<juce::Result (const juce::AudioBuffer<float>& source, juce::int64 start)>;

    /** Runs numSamples samples through the plug-in in blocks of at most blockSize samples, with
        the plug-in's input and output set to numChannels (1 or 2), taking the input from
        readInput and handing the output to writeOutput a few blocks at a time, so that the
        memory needed does not depend on the length. onProgress, when given, receives the
        fraction done after every block; beforeBlock, when given, runs before each block with
        its first sample (for automation).
    */
    juce::Result render (int numChannels, juce::int64 numSamples, double sampleRate, int blockSize,
                         const InputSource& readInput, const OutputSink& writeOutput,
                         const std::function<void (double)>& onProgress = {},
                         const std::function<void (juce::int64)>& beforeBlock = {});

    /** Renders the whole input in memory (see the other render); the output has the input's size. */
    juce::Result render (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                         double sampleRate, int blockSize,
                         const std::function<void (double)>& onProgress = {},
                         const std::function<void (int)>& beforeBlock = {});

private:
    HostedPlugin (std::unique_ptr<juce::AudioPluginInstance>, const juce::File& bundle);
    void recoverIdentifiers (const juce::File& bundle);

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::map<juce::uint32, juce::String> identifiersByVst3Id;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostedPlugin)
};

} // namespace tambrixhost
