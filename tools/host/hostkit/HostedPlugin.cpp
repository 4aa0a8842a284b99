#include "hostkit/HostedPlugin.h"

#include "untrusted/BoundedFileReader.h"

#include <algorithm>
#include <optional>

namespace tambrixhost
{

namespace
{
    // Text that no parameter reads as a value: what a parameter makes of it is its "unreadable" answer.
    const juce::String unreadableProbe { "?" };

    bool isContinuous (const juce::AudioProcessorParameter& parameter)
    {
        return parameter.getNumSteps() == juce::AudioProcessor::getDefaultNumParameterSteps()
            || parameter.getNumSteps() < 2;
    }

    float stepValue (const juce::AudioProcessorParameter& parameter, int step)
    {
        return (float) step / (float) (parameter.getNumSteps() - 1);
    }

    /** Splits "-3.5 dB" into "-3.5" and "dB"; false when the text does not start with a plain decimal number. */
    bool splitNumberAndUnit (const juce::String& text, juce::String& number, juce::String& unit)
    {
        auto p = text.getCharPointer();
        int length = 0;

        if (*p == '+' || *p == '-')
        {
            ++p;
            ++length;
        }

        int digits = 0;
        bool seenPoint = false;

        for (;; ++p, ++length)
        {
            const auto c = *p;

            if (c >= '0' && c <= '9')
                ++digits;
            else if (c == '.' && ! seenPoint)
                seenPoint = true;
            else
                break;
        }

        if (digits == 0)
            return false;

        number = text.substring (0, length);
        unit = text.substring (length).trim();

        // A unit is letters or a percent sign only: "1e5" and "12abc3" are not numbers with units.
        return unit.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ%");
    }

    /** For a continuous parameter: whether the value it made of the text is what the text means. */
    bool readsAsValue (const juce::AudioProcessorParameter& parameter, const juce::String& text, float value)
    {
        const auto unreadable = parameter.getValueForText (unreadableProbe);

        // A different answer than for unreadable text means the parameter understood the text.
        if (value != unreadable)
            return true;

        // The same answer is fine when the text names that very value ("Off", "0.00 dB") ...
        if (parameter.getText (value, 1024).trim().equalsIgnoreCase (text))
            return true;

        // ... or is a number that happens to land there ("0", "0 dB", a cutoff below the range).
        juce::String number, unit;

        if (splitNumberAndUnit (text, number, unit))
            return unit.isEmpty() || parameter.getValueForText (number) == unreadable;

        return false;
    }

    /** Words for a switch's two states: the first of each pair is off, the second on. */
    const std::pair<const char*, const char*> switchWords[] = {
        { "off", "on" }, { "false", "true" }, { "no", "yes" }, { "0", "1" }
    };

    /** For a choice or a switch: the step the text names. A choice answers any text it cannot
        read with its first choice, so that answer counts only for the choice's own name; a switch
        that reads "on", "true", "yes" or "1" also takes their opposites for off. A number is never
        taken as a choice's position: where it lands is not what the user meant.
    */
    std::optional<float> readStep (const juce::AudioProcessorParameter& parameter, const juce::String& text)
    {
        // Its own names, typed in any case.
        for (int step = 0; step < parameter.getNumSteps(); ++step)
            if (parameter.getText (stepValue (parameter, step), 1024).trim().equalsIgnoreCase (text))
                return stepValue (parameter, step);

        const auto value = parameter.getValueForText (text);

        if (! std::isfinite (value))
            return {};

        if (value != parameter.getValueForText (unreadableProbe))
            return juce::jlimit (0.0f, 1.0f, value);

        if (parameter.getNumSteps() != 2)
            return {};

        const auto isOffWord = std::any_of (std::begin (switchWords), std::end (switchWords),
                                            [&] (const auto& words) { return text.equalsIgnoreCase (words.first); });
        const auto readsOnWords = std::any_of (std::begin (switchWords), std::end (switchWords),
                                               [&] (const auto& words) { return parameter.getValueForText (words.second) != value; });

        if (isOffWord && readsOnWords)
            return juce::jlimit (0.0f, 1.0f, value);

        return {};
    }

    /** A plain number as text that any number parser reads: fixed notation, no exponent. */
    juce::String formatPlainNumber (double value)
    {
        value = juce::jlimit (-1.0e9, 1.0e9, value);

        if (value == std::round (value))
            return juce::String ((juce::int64) value);

        auto text = juce::String (value, 9);

        while (text.endsWithChar ('0'))
            text = text.dropLastCharacters (1);

        return text.trimCharactersAtEnd (".");
    }

    bool parseUnsigned (const juce::String& text, juce::uint32& result)
    {
        if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 10)
            return false;

        const auto value = text.getLargeIntValue();

        if (value > (juce::int64) std::numeric_limits<juce::uint32>::max())
            return false;

        result = (juce::uint32) value;
        return true;
    }
}

//==============================================================================
std::unique_ptr<HostedPlugin> HostedPlugin::load (const juce::File& bundle, double sampleRate, int blockSize,
                                                  juce::String& error)
{
    if (! bundle.exists())
    {
        error = "no such plug-in bundle: " + bundle.getFullPathName();
        return nullptr;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;

    if (format.fileMightContainThisPluginType (bundle.getFullPathName()))
        format.findAllTypesForFile (descriptions, bundle.getFullPathName());

    if (descriptions.isEmpty())
    {
        error = "not a VST3 plug-in: " + bundle.getFullPathName();
        return nullptr;
    }

    juce::String creationError;
    auto instance = format.createInstanceFromDescription (*descriptions.getFirst(), sampleRate, blockSize, creationError);

    if (instance == nullptr)
    {
        error = "could not create the plug-in in " + bundle.getFullPathName()
              + (creationError.isNotEmpty() ? ": " + creationError : juce::String());
        return nullptr;
    }

    return std::unique_ptr<HostedPlugin> (new HostedPlugin (std::move (instance), bundle));
}

HostedPlugin::HostedPlugin (std::unique_ptr<juce::AudioPluginInstance> loaded, const juce::File& bundle)
    : instance (std::move (loaded))
{
    recoverIdentifiers (bundle);
}

HostedPlugin::~HostedPlugin() = default;

//==============================================================================
const juce::Array<juce::AudioProcessorParameter*>& HostedPlugin::getParameters() const
{
    return instance->getParameters();
}

juce::Array<juce::AudioProcessorParameter*> HostedPlugin::getPluginParameters() const
{
    juce::Array<juce::AudioProcessorParameter*> result;

    for (auto* parameter : getParameters())
        if (! isWrapperBypass (*parameter))
            result.add (parameter);

    return result;
}

bool HostedPlugin::isWrapperBypass (const juce::AudioProcessorParameter& parameter) const
{
    return &parameter == instance->getBypassParameter();
}

juce::uint32 HostedPlugin::getVst3Id (const juce::AudioProcessorParameter& parameter)
{
    if (auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter))
    {
        juce::uint32 id = 0;

        if (parseUnsigned (hosted->getParameterID(), id))
            return id;
    }

    return (juce::uint32) parameter.getParameterIndex();
}

juce::uint32 HostedPlugin::vst3IdForIdentifier (const juce::String& identifier)
{
    // JUCE's VST3 wrapper turns a parameter identifier into its ParamID with String::hashCode,
    // clearing the top bit for hosts that dislike negative ids.
    return (juce::uint32) identifier.hashCode() & 0x7fffffffu;
}

void HostedPlugin::recoverIdentifiers (const juce::File& bundle)
{
    // The VST3 interface carries only hashed ids. A JUCE plug-in's saved state and its binary
    // both hold its identifiers as text, so every identifier-like word there whose hash is one
    // of the ids gives that parameter its readable name back. The state comes first: it only
    // holds words the plug-in itself chose.
    std::map<juce::uint32, const juce::AudioProcessorParameter*> parametersById;

    // The wrapper's own bypass has no identifier of the plug-in's to find: waiting for it would
    // read the whole bundle on every load, though the state already named everything else.
    for (auto* parameter : getPluginParameters())
        parametersById[getVst3Id (*parameter)] = parameter;

    const auto allFound = [&] { return identifiersByVst3Id.size() >= parametersById.size(); };

    const auto harvest = [&] (const char* bytes, size_t size)
    {
        const auto isWordStart = [] (char c) { return juce::CharacterFunctions::isLetter (c) || c == '_'; };
        const auto isWordPart  = [] (char c) { return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_'; };

        for (size_t i = 0; i < size && ! allFound();)
        {
            if (! isWordStart (bytes[i]) || (i > 0 && isWordPart (bytes[i - 1])))
            {
                ++i;
                continue;
            }

            auto end = i;

            while (end < size && isWordPart (bytes[end]) && end - i < 128)
                ++end;

            const juce::String word (bytes + i, end - i);
            const auto id = vst3IdForIdentifier (word);

            if (parametersById.count (id) != 0 && identifiersByVst3Id.count (id) == 0)
                identifiersByVst3Id[id] = word;

            i = end;
        }
    };

    juce::MemoryBlock state;
    instance->getStateInformation (state);
    harvest (static_cast<const char*> (state.getData()), state.getSize());

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
    {
        for (auto* child : xml->getChildIterator())
        {
            juce::MemoryBlock decoded;

            if (decoded.fromBase64Encoding (child->getAllSubText().trim()))
                harvest (static_cast<const char*> (decoded.getData()), decoded.getSize());
        }
    }

    if (bundle.isDirectory())
    {
        for (const auto& entry : juce::RangedDirectoryIterator (bundle, true, "*", juce::File::findFiles))
        {
            if (allFound())
                break;

            juce::MemoryBlock binary;

            // Through the same reader as every other input: a pipe inside a bundle is skipped.
            if (BoundedFileReader::readAll (entry.getFile(), ((juce::int64) 1 << 29) - 1, binary) == BoundedFileReader::Outcome::opened)
                harvest (static_cast<const char*> (binary.getData()), binary.getSize());
        }
    }
}

juce::String HostedPlugin::getIdentifier (const juce::AudioProcessorParameter& parameter) const
{
    const auto id = getVst3Id (parameter);
    const auto found = identifiersByVst3Id.find (id);
    return found != identifiersByVst3Id.end() ? found->second : juce::String (id);
}

juce::AudioProcessorParameter* HostedPlugin::findParameter (const juce::String& identifier) const
{
    const auto wanted = identifier.trim();

    if (wanted.isEmpty())
        return nullptr;

    const auto hashed = vst3IdForIdentifier (wanted);
    juce::uint32 numeric = 0;
    const auto isNumeric = parseUnsigned (wanted, numeric);

    for (auto* parameter : getParameters())
    {
        const auto id = getVst3Id (*parameter);

        if (id == hashed || (isNumeric && id == numeric))
            return parameter;
    }

    return nullptr;
}

//==============================================================================
juce::Result HostedPlugin::normalisedValueForText (const juce::AudioProcessorParameter& parameter,
                                                   const juce::String& text, float& normalisedValue)
{
    const auto typed = text.trim();
    juce::StringArray candidates;

    if (typed.isNotEmpty())
        candidates.add (typed);

    // Some parameters print a unit they do not read back ("120 Hz"); accept it as typed.
    const auto label = parameter.getLabel().trim();

    if (label.isNotEmpty() && typed.endsWithIgnoreCase (label) && typed.length() > label.length())
        candidates.add (typed.dropLastCharacters (label.length()).trim());

    for (auto& candidate : candidates)
    {
        if (isContinuous (parameter))
        {
            const auto value = parameter.getValueForText (candidate);

            if (std::isfinite (value) && readsAsValue (parameter, candidate, value))
            {
                normalisedValue = juce::jlimit (0.0f, 1.0f, value);
                return juce::Result::ok();
            }
        }
        else if (const auto step = readStep (parameter, candidate))
        {
            normalisedValue = *step;
            return juce::Result::ok();
        }
    }

    juce::String hint;

    if (isContinuous (parameter))
    {
        hint = "it reads values like '" + parameter.getText (parameter.getDefaultValue(), 1024).trim() + "'";
    }
    else
    {
        juce::StringArray choices;

        for (int step = 0; step < parameter.getNumSteps(); ++step)
            choices.add (parameter.getText (stepValue (parameter, step), 1024).trim());

        hint = "one of " + choices.joinIntoString (", ");
    }

    return juce::Result::fail ("cannot read '" + text + "' as a value of " + parameter.getName (256) + " (" + hint + ")");
}

float HostedPlugin::normalisedValueForPlainValue (const juce::AudioProcessorParameter& parameter, double plainValue)
{
    if (! isContinuous (parameter))
    {
        // Switches and choices store their index.
        const auto lastStep = parameter.getNumSteps() - 1;
        const auto step = juce::jlimit (0, lastStep, (int) std::round (juce::jlimit (-1.0e6, 1.0e6, plainValue)));
        return stepValue (parameter, step);
    }

    return juce::jlimit (0.0f, 1.0f, parameter.getValueForText (formatPlainNumber (plainValue)));
}

void HostedPlugin::setNormalisedValue (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

juce::Result HostedPlugin::setParameterFromText (juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    float value = 0.0f;
    auto result = normalisedValueForText (parameter, text, value);

    if (result.wasOk())
        setNormalisedValue (parameter, value);

    return result;
}

juce::String HostedPlugin::getCurrentText (const juce::AudioProcessorParameter& parameter)
{
    return parameter.getText (parameter.getValue(), 1024).trim();
}

//==============================================================================
juce::Result HostedPlugin::prepare (int numChannels, double sampleRate, int blockSize, bool realtime)
{
    if (numChannels != 1 && numChannels != 2)
        return juce::Result::fail ("the plug-in is run with 1 or 2 channels, not " + juce::String (numChannels));

    if (blockSize < 1)
        return juce::Result::fail ("the block size must be at least 1");

    const auto channelSet = juce::AudioChannelSet::canonicalChannelSet (numChannels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet);
    layout.outputBuses.add (channelSet);

    if (! instance->setBusesLayout (layout))
        return juce::Result::fail ("the plug-in does not accept " + channelSet.getDescription() + " input and output");

    instance->setNonRealtime (! realtime);
    instance->prepareToPlay (sampleRate, blockSize);
    return juce::Result::ok();
}

juce::Result HostedPlugin::render (int numChannels, juce::int64 numSamples, double sampleRate, int blockSize,
                                   const InputSource& readInput, const OutputSink& writeOutput,
                                   const std::function<void (double)>& onProgress,
                                   const std::function<void (juce::int64)>& beforeBlock)
{
    if (auto prepared = prepare (numChannels, sampleRate, blockSize, false); prepared.failed())
        return prepared;

    const juce::ScopeGuard release { [this] { instance->releaseResources(); } };

    // The input is fetched and the output handed on in chunks of whole blocks: the plug-in sees
    // the very blocks it would see in one go, and reading and writing happen in large pieces.
    const auto chunkSize = blockSize * juce::jmax (1, 16384 / blockSize);
    const auto bufferChannels = juce::jmax (instance->getTotalNumInputChannels(),
                                            instance->getTotalNumOutputChannels(), numChannels);
    juce::AudioBuffer<float> chunk (numChannels, chunkSize);
    juce::AudioBuffer<float> block (bufferChannels, blockSize);
    juce::MidiBuffer midi;

    for (juce::int64 chunkStart = 0; chunkStart < numSamples; chunkStart += chunkSize)
    {
        const auto chunkLength = (int) juce::jmin ((juce::int64) chunkSize, numSamples - chunkStart);
        chunk.setSize (numChannels, chunkLength, false, false, true);

        if (auto read = readInput (chunk, chunkStart); read.failed())
            return read;

        for (int offset = 0; offset < chunkLength; offset += blockSize)
        {
            const auto length = juce::jmin (blockSize, chunkLength - offset);

            if (beforeBlock)
                beforeBlock (chunkStart + offset);

            block.setSize (bufferChannels, length, false, false, true);
            block.clear();

            for (int channel = 0; channel < numChannels; ++channel)
                block.copyFrom (channel, 0, chunk, channel, offset, length);

            midi.clear();
            instance->processBlock (block, midi);

            // The processed block takes the place of its input, which is no longer needed.
            for (int channel = 0; channel < numChannels; ++channel)
                chunk.copyFrom (channel, offset, block, channel, 0, length);

            if (onProgress)
                onProgress ((double) (chunkStart + offset + length) / (double) numSamples);
        }

        if (auto written = writeOutput (chunk, chunkStart); written.failed())
            return written;
    }

    return juce::Result::ok();
}

juce::Result HostedPlugin::render (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                                   double sampleRate, int blockSize,
                                   const std::function<void (double)>& onProgress,
                                   const std::function<void (int)>& beforeBlock)
{
    const auto numChannels = input.getNumChannels();
    output.setSize (numChannels, input.getNumSamples());

    const auto copyInput = [&input] (juce::AudioBuffer<float>& destination, juce::int64 start)
    {
        for (int channel = 0; channel < destination.getNumChannels(); ++channel)
            destination.copyFrom (channel, 0, input, channel, (int) start, destination.getNumSamples());

        return juce::Result::ok();
    };

    const auto keepOutput = [&output] (const juce::AudioBuffer<float>& source, juce::int64 start)
    {
        for (int channel = 0; channel < source.getNumChannels(); ++channel)
            output.copyFrom (channel, (int) start, source, channel, 0, source.getNumSamples());

        return juce::Result::ok();
    };

    std::function<void (juce::int64)> atBlock;

    if (beforeBlock)
        atBlock = [&beforeBlock] (juce::int64 start) { beforeBlock ((int) start); };

    return render (numChannels, input.getNumSamples(), sampleRate, blockSize, copyInput, keepOutput, onProgress, atBlock);
}

} // namespace tambrixhost
