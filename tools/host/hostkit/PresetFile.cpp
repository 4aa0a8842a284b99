/*
 * Turns a preset name or a preset file path into checked parameter values, then applies them to a
 * hosted plug-in. A name goes through resolve, which keeps it below Factory/ or User/ inside the
 * presets folder and adds the extension. A path goes straight to read, which loads at most
 * maximumDocumentBytes and hands them to parse. parse accepts only a rootTag root holding empty
 * PARAM elements, each with an id and a strict decimal value, so the caller gets every value or
 * none. apply sets each named parameter and defaults the rest, leaving bypass alone.
 */
#include "hostkit/PresetFile.h"

#include "untrusted/BoundedFileReader.h"
#include "untrusted/UntrustedXml.h"
#include "untrusted/UserDataFolder.h"

#include <cmath>
#include <unordered_map>

namespace tambrixhost
{

namespace
{
    // Loading a preset never switches the plug-in's bypass, whatever the file says.
    const juce::String bypassIdentifier { "bypassOn" };

    // The first segment of every preset name must be one of these, matched with case, so
    // "factory/Default" is refused.
    const juce::StringArray presetRoots { "Factory", "User" };
}

juce::File PresetFile::getPresetsFolder()
{
    return UserDataFolder::locate()
               .getChildFile ("Lumvex")
               .getChildFile ("TAMBRIX")
               .getChildFile ("Presets");
}

bool PresetFile::isFilePath (const juce::String& nameOrPath)
{
    return nameOrPath.trim().endsWithIgnoreCase (fileExtension);
}

PresetFile::Lookup PresetFile::resolve (const juce::String& name, const juce::File& presetsFolder,
                                        juce::File& file, juce::String& error)
{
    const auto text = name.trim();

    if (text.isEmpty())
    {
        error = "empty preset name";
        return Lookup::refused;
    }

    // A preset path names a file below the presets folder and must stay inside it.
    if (text.containsChar ('\\') || juce::File::isAbsolutePath (text) || text.startsWithChar ('~'))
    {
        error = "not a preset path: '" + text + "' (use a name like Factory/Default or a path to a .qorx file)";
        return Lookup::refused;
    }

    // Each segment between slashes is checked on its own below, e.g. "User/Drums/Kick" gives User,
    // Drums and Kick.
    auto parts = juce::StringArray::fromTokens (text, "/", {});

    for (auto& part : parts)
    {
        // Refusing "." and ".." here keeps a name from climbing out of its root before any path is
        // built.
        if (part.isEmpty() || part == "." || part == ".." || part.containsAnyOf ("\r\n\t"))
        {
            error = "not a preset path: '" + text + "' (it must stay inside the presets folder)";
            return Lookup::refused;
        }
    }

    // A bare root such as "Factory" is refused: a preset is a file below a root, never the root
    // itself.
    if (parts.size() < 2 || ! presetRoots.contains (parts[0]))
    {
        error = "not a preset path: '" + text + "' (it starts with Factory/ or User/)";
        return Lookup::refused;
    }

    // The extension goes on the whole text, so "Factory/Default" becomes
    // <presets>/Factory/Default.qorx.
    file = presetsFolder.getChildFile (text + fileExtension);

    // A second check on the built path, after the checks on the text.
    if (! file.isAChildOf (presetsFolder))
    {
        error = "not a preset path: '" + text + "' (it must stay inside the presets folder)";
        return Lookup::refused;
    }

    if (! file.existsAsFile())
    {
        error = "no such preset: " + text + " (looked for " + file.getFullPathName() + ")";
        return Lookup::missing;
    }

    return Lookup::found;
}

// Accepts "1.5e-3", ".5" and "5.", and refuses ".", "1e", "0x10", "inf" and "nan". The grammar is
// walked by hand before any conversion.
bool PresetFile::parseStrictDecimal (const juce::String& text, double& result)
{
    const auto s = text.trim();
    auto p = s.getCharPointer();

    if (*p == '+' || *p == '-')
        ++p;

    int mantissaDigits = 0;

    while (juce::CharacterFunctions::isDigit (*p)) { ++p; ++mantissaDigits; }

    if (*p == '.')
    {
        ++p;

        while (juce::CharacterFunctions::isDigit (*p)) { ++p; ++mantissaDigits; }
    }

    if (mantissaDigits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;

        if (*p == '+' || *p == '-')
            ++p;

        int exponentDigits = 0;

        while (juce::CharacterFunctions::isDigit (*p)) { ++p; ++exponentDigits; }

        if (exponentDigits == 0)
            return false;
    }

    // Anything after the number, as in "1.5dB", leaves characters here and fails.
    if (! p.isEmpty())
        return false;

    result = s.getDoubleValue();
    // A number that fits the grammar but does not convert to a finite double is still refused.
    return std::isfinite (result);
}

PresetFile::Lookup PresetFile::read (const juce::String& path, std::vector<Value>& values, juce::String& error)
{
    juce::MemoryBlock bytes;

    // The plug-in's own reader and parser: what it would refuse, the host refuses too.
    const auto outcome = BoundedFileReader::readPath (path, (juce::int64) maximumDocumentBytes, bytes);

    if (outcome == BoundedFileReader::Outcome::missing)
    {
        error = "no such preset file: " + path;
        return Lookup::missing;
    }

    // Only bytes that were opened reach parse; every other outcome becomes a failure, with
    // too-large named apart.
    const auto parsed = outcome == BoundedFileReader::Outcome::opened ? parse (bytes, path, values)
                      : outcome == BoundedFileReader::Outcome::tooLarge ? juce::Result::fail ("not a preset file (too large): " + path)
                      : juce::Result::fail ("cannot read the preset " + path + ": " + BoundedFileReader::describe (outcome));

    // On success this clears error, since an ok Result carries an empty message.
    error = parsed.getErrorMessage();
    return parsed.wasOk() ? Lookup::found : Lookup::refused;
}

juce::Result PresetFile::parse (const juce::MemoryBlock& bytes, const juce::String& path, std::vector<Value>& values)
{
    juce::String parseError;
    const auto root = parseUntrustedXmlUtf8 (bytes.getData(), bytes.getSize(), &parseError);

    if (root == nullptr)
        return juce::Result::fail ("malformed preset " + path + ": " + parseError);

    if (! root->hasTagName (rootTag))
        return juce::Result::fail ("not a preset file: " + path + " (its root is <" + root->getTagName()
                                   + ">, not <" + rootTag + ">)");

    // Values gather here and reach the caller only at the end, so on any failure the caller's
    // vector is untouched.
    std::vector<Value> read;

    // Where each id was read, so a repeat is found at once: a 1 MB file holds over 30,000 ids.
    std::unordered_map<juce::String, size_t> positionsById;

    for (auto* child : root->getChildIterator())
    {
        if (child->isTextElement())
            return juce::Result::fail ("malformed preset " + path + ": unexpected text");

        if (! child->hasTagName ("PARAM"))
            return juce::Result::fail ("malformed preset " + path + ": unexpected element <" + child->getTagName() + ">");

        const auto id = child->getStringAttribute ("id");
        const auto valueText = child->getStringAttribute ("value");
        double value = 0.0;

        if (child->getFirstChildElement() != nullptr)
            return juce::Result::fail ("malformed preset " + path + ": PARAM " + id + " has content");

        // A missing value attribute is told apart from an empty one; the empty one fails the
        // number check below instead.
        if (id.isEmpty() || ! child->hasAttribute ("value"))
            return juce::Result::fail ("malformed preset " + path + ": PARAM without id or value");

        if (! parseStrictDecimal (valueText, value))
            return juce::Result::fail ("malformed preset " + path + ": '" + valueText + "' is not a number (PARAM " + id + ")");

        // A repeated id with the same value is accepted and dropped; "0.5" and "0.50" count as the
        // same.
        const auto [earlier, isNew] = positionsById.emplace (id, read.size());

        if (isNew)
            read.push_back ({ id, value });
        else if (read[earlier->second].plainValue != value)
            return juce::Result::fail ("malformed preset " + path + ": two different values for " + id);
    }

    values = std::move (read);
    return juce::Result::ok();
}

juce::Result PresetFile::apply (HostedPlugin& plugin, const std::vector<Value>& values)
{
    // Every parameter starts at its default, so one the file does not name returns to its default.
    std::map<juce::AudioProcessorParameter*, float> targets;

    for (auto* parameter : plugin.getPluginParameters())
        targets[parameter] = parameter->getDefaultValue();

    for (auto& value : values)
    {
        auto* parameter = plugin.findParameter (value.id);

        // This fails before any parameter is set, so a bad name changes nothing.
        if (parameter == nullptr || plugin.isWrapperBypass (*parameter))
            return juce::Result::fail ("the preset names a parameter the plug-in does not have: " + value.id);

        targets[parameter] = HostedPlugin::normalisedValueForPlainValue (*parameter, value.plainValue);
    }

    // Bypass is dropped last, so it keeps its state even when the file names it.
    if (auto* bypass = plugin.findParameter (bypassIdentifier))
        targets.erase (bypass);

    for (auto& [parameter, normalised] : targets)
        HostedPlugin::setNormalisedValue (*parameter, normalised);

    return juce::Result::ok();
}

} // namespace tambrixhost
