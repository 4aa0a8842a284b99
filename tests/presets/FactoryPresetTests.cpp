#include "presets/EmbeddedResources.h"
#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    struct ExpectedFactoryPreset
    {
        const char* resourceName;
        const char* fileName;
        size_t size;
        const char* text;
    };

    // The compiled-in factory presets, byte for byte ("\n" line ends, no byte-order mark).
    const ExpectedFactoryPreset expectedFactoryPresets[] =
    {
        { "Default_qorx", "Default.qorx", 677,
R"(<?xml version="1.0" encoding="UTF-8"?>

<TAMBRIXParamsV1 filterOffSentinelsVersion="1">
  <PARAM id="bypassOn" value="0.0"/>
  <PARAM id="channelMode" value="0.0"/>
  <PARAM id="filterButton" value="0.0"/>
  <PARAM id="globalMix" value="100.0"/>
  <PARAM id="hpfHz" value="0.0"/>
  <PARAM id="inputGain" value="0.0"/>
  <PARAM id="limiterButton" value="0.0"/>
  <PARAM id="lpfHz" value="20001.0"/>
  <PARAM id="msDelayForPhase" value="0.00"/>
  <PARAM id="outputGain" value="0.0"/>
  <PARAM id="tbrxPedalSensitivity" value="5.0"/>
  <PARAM id="tbrxPedalSnap" value="50.0"/>
  <PARAM id="tbrxPedalOutput" value="0.0"/>
  <PARAM id="wetPolarity" value="0.0"/>
</TAMBRIXParamsV1>
)" },
        { "Punchy_Pancakes_qorx", "Punchy Pancakes.qorx", 678,
R"(<?xml version="1.0" encoding="UTF-8"?>

<TAMBRIXParamsV1 filterOffSentinelsVersion="1">
  <PARAM id="bypassOn" value="0.0"/>
  <PARAM id="channelMode" value="0.0"/>
  <PARAM id="filterButton" value="0.0"/>
  <PARAM id="globalMix" value="100.0"/>
  <PARAM id="hpfHz" value="35.0"/>
  <PARAM id="inputGain" value="0.0"/>
  <PARAM id="limiterButton" value="0.0"/>
  <PARAM id="lpfHz" value="18000.0"/>
  <PARAM id="msDelayForPhase" value="0.00"/>
  <PARAM id="outputGain" value="0.0"/>
  <PARAM id="tbrxPedalSensitivity" value="7.5"/>
  <PARAM id="tbrxPedalSnap" value="38.0"/>
  <PARAM id="tbrxPedalOutput" value="1.5"/>
  <PARAM id="wetPolarity" value="0.0"/>
</TAMBRIXParamsV1>
)" },
        { "Glue_Factory_qorx", "Glue Factory.qorx", 679,
R"(<?xml version="1.0" encoding="UTF-8"?>

<TAMBRIXParamsV1 filterOffSentinelsVersion="1">
  <PARAM id="bypassOn" value="0.0"/>
  <PARAM id="channelMode" value="0.0"/>
  <PARAM id="filterButton" value="1.0"/>
  <PARAM id="globalMix" value="92.0"/>
  <PARAM id="hpfHz" value="20.0"/>
  <PARAM id="inputGain" value="0.0"/>
  <PARAM id="limiterButton" value="0.0"/>
  <PARAM id="lpfHz" value="16000.0"/>
  <PARAM id="msDelayForPhase" value="0.00"/>
  <PARAM id="outputGain" value="-0.5"/>
  <PARAM id="tbrxPedalSensitivity" value="6.2"/>
  <PARAM id="tbrxPedalSnap" value="64.0"/>
  <PARAM id="tbrxPedalOutput" value="-1.5"/>
  <PARAM id="wetPolarity" value="0.0"/>
</TAMBRIXParamsV1>
)" },
        { "Drumzilla_Hug_qorx", "Razidovad Eva.qorx", 678,
R"(<?xml version="1.0" encoding="UTF-8"?>

<TAMBRIXParamsV1 filterOffSentinelsVersion="1">
  <PARAM id="bypassOn" value="0.0"/>
  <PARAM id="channelMode" value="0.0"/>
  <PARAM id="filterButton" value="0.0"/>
  <PARAM id="globalMix" value="100.0"/>
  <PARAM id="hpfHz" value="45.0"/>
  <PARAM id="inputGain" value="0.0"/>
  <PARAM id="limiterButton" value="1.0"/>
  <PARAM id="lpfHz" value="19000.0"/>
  <PARAM id="msDelayForPhase" value="0.00"/>
  <PARAM id="outputGain" value="0.0"/>
  <PARAM id="tbrxPedalSensitivity" value="8.8"/>
  <PARAM id="tbrxPedalSnap" value="28.0"/>
  <PARAM id="tbrxPedalOutput" value="2.0"/>
  <PARAM id="wetPolarity" value="0.0"/>
</TAMBRIXParamsV1>
)" },
        { "Whisper_Smasher_qorx", "Whisper Smasher.qorx", 678,
R"(<?xml version="1.0" encoding="UTF-8"?>

<TAMBRIXParamsV1 filterOffSentinelsVersion="1">
  <PARAM id="bypassOn" value="0.0"/>
  <PARAM id="channelMode" value="0.0"/>
  <PARAM id="filterButton" value="1.0"/>
  <PARAM id="globalMix" value="85.0"/>
  <PARAM id="hpfHz" value="60.0"/>
  <PARAM id="inputGain" value="6.0"/>
  <PARAM id="limiterButton" value="1.0"/>
  <PARAM id="lpfHz" value="15000.0"/>
  <PARAM id="msDelayForPhase" value="0.25"/>
  <PARAM id="outputGain" value="-2.0"/>
  <PARAM id="tbrxPedalSensitivity" value="9.2"/>
  <PARAM id="tbrxPedalSnap" value="82.0"/>
  <PARAM id="tbrxPedalOutput" value="0.5"/>
  <PARAM id="wetPolarity" value="0.0"/>
</TAMBRIXParamsV1>
)" },
    };
}

TEST (FactoryPresets, EmbeddedCopiesHoldExactlyTheShippedBytes)
{
    for (const auto& expected : expectedFactoryPresets)
    {
        ASSERT_EQ (std::strlen (expected.text), expected.size) << expected.fileName;

        int size = -1;
        const auto* data = lookupEmbeddedResource (expected.resourceName, size);

        ASSERT_NE (data, nullptr) << expected.resourceName;
        ASSERT_EQ ((size_t) size, expected.size) << expected.resourceName;
        EXPECT_EQ (std::memcmp (data, expected.text, expected.size), 0) << expected.resourceName;
    }
}

TEST (FactoryPresets, GeneratedTextsDifferFromTheEmbeddedOnesOnlyWhereTheyShould)
{
    for (const auto& expected : expectedFactoryPresets)
    {
        auto embedded = juce::String::fromUTF8 (expected.text);
        auto generatedExpectation = embedded.replace ("<TAMBRIXParamsV1 filterOffSentinelsVersion=\"1\">", "<TAMBRIXParamsV1>");

        // The generated Default predates the filter Off values.
        if (juce::String (expected.fileName) == "Default.qorx")
            generatedExpectation = generatedExpectation.replace ("id=\"hpfHz\" value=\"0.0\"", "id=\"hpfHz\" value=\"10.0\"")
                                                       .replace ("id=\"lpfHz\" value=\"20001.0\"", "id=\"lpfHz\" value=\"20000.0\"");

        EXPECT_EQ (generateFactoryPresetXml (expected.fileName), generatedExpectation) << expected.fileName;
        EXPECT_EQ (generateFactoryPresetXml (juce::String (expected.fileName).toUpperCase()), generatedExpectation);
    }

    EXPECT_TRUE (generateFactoryPresetXml ("Drumzilla Hug.qorx").isEmpty());
    EXPECT_TRUE (generateFactoryPresetXml ("Default").isEmpty());
    EXPECT_TRUE (generateFactoryPresetXml ({}).isEmpty());
    EXPECT_EQ (getFactoryPresetFileNames(),
               juce::StringArray ({ "Default.qorx", "Punchy Pancakes.qorx", "Glue Factory.qorx", "Razidovad Eva.qorx", "Whisper Smasher.qorx" }));
}

TEST (EmbeddedResources, OnlyResourceNamesAreKeys)
{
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
    struct { const char* fileName; int size; } fonts[] =
    {
        { "JostBlack.ttf", 61692 }, { "MontserratBold.ttf", 335788 },
        { "MontserratLight.ttf", 330888 }, { "MontserratMedium.ttf", 330872 },
    };

    for (int i = 0; i < embeddedResourceCount; ++i)
    {
        const juce::String fileName (embeddedResourceFileNames[i]);
        int size = 0;
        const auto* data = lookupEmbeddedResource (embeddedResourceNames[i], size);

        ASSERT_NE (data, nullptr) << embeddedResourceNames[i] << " is not compiled in";
        EXPECT_GT (size, 0);

        if (fileName.endsWith (".png"))
        {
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
