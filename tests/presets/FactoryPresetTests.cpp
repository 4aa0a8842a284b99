/*
 * Holds the shipped factory preset files as tables and checks three things against them: the
 * compiled-in resources, the preset generator and the resource lookup. Each ExpectedFactoryPreset
 * rebuilds its whole file from the shared id list and its own value strings. Its stated size is
 * checked first, so an error in the table shows up apart from a mismatch in the build. The lookup
 * tests pin down what counts as a key and walk the parallel name tables to prove each entry is
 * compiled in.
 */
#include "presets/EmbeddedResources.h"
#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

namespace
{
    // The parameters in the order the preset files list them.
    const char* const parameterIdsInFileOrder[] =
    {
        "bypassOn", "channelMode", "filterButton", "globalMix", "hpfHz",
        "inputGain", "limiterButton", "lpfHz", "msDelayForPhase", "outputGain",
        "tbrxPedalSensitivity", "tbrxPedalSnap", "tbrxPedalOutput", "wetPolarity"
    };

    // resourceName is the lookup key and fileName the installed name, and the two need not share a
    // stem, as the Razidovad Eva row shows.
    struct ExpectedFactoryPreset
    {
        const char* resourceName;
        const char* fileName;
        size_t size;
        // Sized from the id list, so each row gives exactly one value per id, read in the same
        // order.
        const char* values[std::size (parameterIdsInFileOrder)];  // as written in the file, in file order

        /** The whole file: "\n" line ends, no byte-order mark. */
        std::string text() const
        {
            // Worked size: the header line and blank line take 40 bytes, the root open tag 48 and
            // the close tag 19. The 14 PARAM lines take 26 bytes each plus their ids, which total
            // 156. That comes to 627 fixed bytes, and Default's values add 50, giving its 677.
            std::string result = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
                                 "<TAMBRIXParamsV1 filterOffSentinelsVersion=\"1\">\n";

            for (size_t i = 0; i < std::size (parameterIdsInFileOrder); ++i)
                result += std::string ("  <PARAM id=\"") + parameterIdsInFileOrder[i] + "\" value=\"" + values[i] + "\"/>\n";

            return result + "</TAMBRIXParamsV1>\n";
        }
    };

    // The compiled-in factory presets, byte for byte.
    const ExpectedFactoryPreset expectedFactoryPresets[] =
    {
        { "Default_qorx", "Default.qorx", 677,
          { "0.0", "0.0", "0.0", "100.0", "0.0", "0.0", "0.0", "20001.0", "0.00", "0.0", "5.0", "50.0", "0.0", "0.0" } },
        { "Punchy_Pancakes_qorx", "Punchy Pancakes.qorx", 678,
          { "0.0", "0.0", "0.0", "100.0", "35.0", "0.0", "0.0", "18000.0", "0.00", "0.0", "7.5", "38.0", "1.5", "0.0" } },
        { "Glue_Factory_qorx", "Glue Factory.qorx", 679,
          { "0.0", "0.0", "1.0", "92.0", "20.0", "0.0", "0.0", "16000.0", "0.00", "-0.5", "6.2", "64.0", "-1.5", "0.0" } },
        { "Drumzilla_Hug_qorx", "Razidovad Eva.qorx", 678,
          { "0.0", "0.0", "0.0", "100.0", "45.0", "0.0", "1.0", "19000.0", "0.00", "0.0", "8.8", "28.0", "2.0", "0.0" } },
        { "Whisper_Smasher_qorx", "Whisper Smasher.qorx", 678,
          { "0.0", "0.0", "1.0", "85.0", "60.0", "6.0", "1.0", "15000.0", "0.25", "-2.0", "9.2", "82.0", "0.5", "0.0" } },
    };
}

TEST (FactoryPresets, EmbeddedCopiesHoldExactlyTheShippedBytes)
{
    for (const auto& expected : expectedFactoryPresets)
    {
        const auto text = expected.text();
        // Checks the rebuilt text before touching the lookup, so a wrong row fails here and not as
        // a byte mismatch below.
        ASSERT_EQ (text.size(), expected.size) << expected.fileName;

        int size = -1;
        const auto* data = lookupEmbeddedResource (expected.resourceName, size);

        ASSERT_NE (data, nullptr) << expected.resourceName;
        ASSERT_EQ ((size_t) size, expected.size) << expected.resourceName;
        // Reached only when both sizes match, since ASSERT_EQ stops the loop otherwise, so memcmp
        // never reads past either buffer.
        EXPECT_EQ (std::memcmp (data, text.data(), expected.size), 0) << expected.resourceName;
    }
}

TEST (FactoryPresets, GeneratedTextsDifferFromTheEmbeddedOnesOnlyWhereTheyShould)
{
    for (const auto& expected : expectedFactoryPresets)
    {
        auto embedded = juce::String::fromUTF8 (expected.text().c_str());
        // The generator writes no filterOffSentinelsVersion attribute, so the expectation drops it
        // from the root tag.
        auto generatedExpectation = embedded.replace ("<TAMBRIXParamsV1 filterOffSentinelsVersion=\"1\">", "<TAMBRIXParamsV1>");

        // The generated Default predates the filter Off values.
        if (juce::String (expected.fileName) == "Default.qorx")
            generatedExpectation = generatedExpectation.replace ("id=\"hpfHz\" value=\"0.0\"", "id=\"hpfHz\" value=\"10.0\"")
                                                       .replace ("id=\"lpfHz\" value=\"20001.0\"", "id=\"lpfHz\" value=\"20000.0\"");

        EXPECT_EQ (generateFactoryPresetXml (expected.fileName), generatedExpectation) << expected.fileName;
        // An upper-cased file name gives the same text, so the generator matches names without
        // regard to case.
        EXPECT_EQ (generateFactoryPresetXml (juce::String (expected.fileName).toUpperCase()), generatedExpectation);
    }

    // Only installed file names select a preset. The file-style form of a resource name, a name
    // without its extension and an empty name all give empty text.
    EXPECT_TRUE (generateFactoryPresetXml ("Drumzilla Hug.qorx").isEmpty());
    EXPECT_TRUE (generateFactoryPresetXml ("Default").isEmpty());
    EXPECT_TRUE (generateFactoryPresetXml ({}).isEmpty());
    // Punchy Pancakes before Glue Factory shows the list keeps table order rather than sorting.
    EXPECT_EQ (getFactoryPresetFileNames(),
               juce::StringArray ({ "Default.qorx", "Punchy Pancakes.qorx", "Glue Factory.qorx", "Razidovad Eva.qorx", "Whisper Smasher.qorx" }));
}

TEST (EmbeddedResources, OnlyResourceNamesAreKeys)
{
    // Keys match resource names exactly: file names, a different case, a trailing space, an empty
    // string and an unlisted name all miss. Each miss sets size to 0, which the starting 42 makes
    // visible, and the null key below is handled the same way.
    for (const char* notAKey : { "Default.qorx", "Razidovad Eva.qorx", "default_qorx", "Default_qorx ", "", "PEDALS Grid.png" })
    {
        int size = 42;
        EXPECT_EQ (lookupEmbeddedResource (notAKey, size), nullptr) << notAKey;
        EXPECT_EQ (size, 0);
    }

    int size = 42;
    EXPECT_EQ (lookupEmbeddedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (EmbeddedResources, EveryTableEntryIsCompiledIn)
{
    // Byte counts of the font resources; entries not named here get only the non-empty check.
    struct { const char* fileName; int size; } fonts[] =
    {
        { "JostBlack.ttf", 61692 }, { "MontserratBold.ttf", 335788 },
        { "MontserratLight.ttf", 330888 }, { "MontserratMedium.ttf", 330872 },
    };

    // embeddedResourceNames and embeddedResourceFileNames are parallel arrays,
    // embeddedResourceCount long, indexed by the same i.
    for (int i = 0; i < embeddedResourceCount; ++i)
    {
        const juce::String fileName (embeddedResourceFileNames[i]);
        int size = 0;
        const auto* data = lookupEmbeddedResource (embeddedResourceNames[i], size);

        ASSERT_NE (data, nullptr) << embeddedResourceNames[i] << " is not compiled in";
        EXPECT_GT (size, 0);

        if (fileName.endsWith (".png"))
        {
            // Each .png resource must begin with the eight-byte PNG file signature.
            EXPECT_EQ (std::memcmp (data, "\x89PNG\r\n\x1a\n", 8), 0) << fileName;
        }

        for (const auto& font : fonts)
        {
            if (fileName == font.fileName)
            {
                EXPECT_EQ (size, font.size) << fileName;
            }
        }
    }
}
