/*
 * Test helpers that read and write parameters in plain units and move project state in and out of
 * the processor. Plain values go through each parameter's range to and from the normalised 0..1
 * value the processor stores. States are binary blobs in the framework's XML-in-binary format:
 * capture and restore call getStateInformation and setStateInformation, and binaryFromXml or
 * parseState convert between blobs and XML. slotXml writes slot documents as text, and
 * runPendingUpdate runs the processor's async update at once.
 */
#pragma once

#include <gtest/gtest.h>

#include "processor/TambrixAudioProcessor.h"

#include <map>

/** Small helpers shared by the state tests: plain-value access to parameters, and hand-made
    project states and slot blobs for the repair rules.
*/
namespace StateTestHelpers
{
    inline juce::RangedAudioParameter& parameter (TambrixAudioProcessor& processor, const juce::String& id)
    {
        /* The id must name a parameter registered in processor.parameters. */
        auto* p = processor.parameters.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    inline void setPlain (TambrixAudioProcessor& processor, const juce::String& id, float plainValue)
    {
        auto& p = parameter (processor, id);
        /* The plain value is mapped through the parameter's range to 0..1, and the host is
           notified as it would be for a user edit. */
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    inline float getPlain (TambrixAudioProcessor& processor, const juce::String& id)
    {
        auto& p = parameter (processor, id);
        return p.convertFrom0to1 (p.getValue());
    }

    inline float normalised (TambrixAudioProcessor& processor, const juce::String& id, float plainValue)
    {
        return parameter (processor, id).convertTo0to1 (plainValue);
    }

    /** Every parameter's plain value, by id. */
    inline std::map<juce::String, float> plainValues (TambrixAudioProcessor& processor)
    {
        std::map<juce::String, float> values;

        /* Parameters that are not RangedAudioParameter have no plain range, so they are left out
           of the map. */
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                values[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());

        return values;
    }

    /** Runs what the poller would run on its next tick. */
    inline void runPendingUpdate (TambrixAudioProcessor& processor)
    {
        /* The pending flag is cleared before the update runs directly, so the test does not wait
           for the poller's tick. */
        processor.poller.clearPending();
        processor.handleAsyncUpdate();
    }

    inline juce::MemoryBlock binaryFromXml (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        /* This is the same framing that getXmlFromBinary reads back in parseState. */
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }

    inline juce::MemoryBlock binaryFromXmlText (const juce::String& xmlText)
    {
        auto xml = juce::parseXML (xmlText);
        jassert (xml != nullptr);
        return binaryFromXml (*xml);
    }

    /** A slot document with the given PARAM values; the others are left out. */
    inline juce::String slotXml (const std::map<juce::String, juce::String>& values, bool withSentinelVersion = true)
    {
        juce::String text ("<TAMBRIXParamsV1");

        if (withSentinelVersion)
            text << " filterOffSentinelsVersion=\"1\"";

        text << ">";

        /* The map is sorted, so the PARAMs appear in id order, and values are inserted without
           escaping; for example {{"x","2"}} gives <TAMBRIXParamsV1
           filterOffSentinelsVersion="1"><PARAM id="x" value="2"/></TAMBRIXParamsV1>. */
        for (const auto& [id, value] : values)
            text << "<PARAM id=\"" << id << "\" value=\"" << value << "\"/>";

        return text + "</TAMBRIXParamsV1>";
    }

    inline juce::MemoryBlock stateFromXml (const juce::XmlElement& root)
    {
        return binaryFromXml (root);
    }

    inline juce::XmlElement parseState (const juce::MemoryBlock& state)
    {
        /* The result is null when the blob is not in that framing. */
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        jassert (xml != nullptr);
        return *xml;
    }

    inline void restore (TambrixAudioProcessor& processor, const juce::MemoryBlock& state)
    {
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    inline void restore (TambrixAudioProcessor& processor, const juce::XmlElement& root)
    {
        restore (processor, stateFromXml (root));
    }

    inline juce::MemoryBlock capture (TambrixAudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    /** The value of a PARAM inside a slot tree, or NaN. */
    inline double paramValue (const juce::ValueTree& tree, const juce::String& id)
    {
        const auto child = tree.getChildWithProperty ("id", id);
        /* A missing PARAM returns NaN, which fails any equality check, so tests detect it with
           std::isnan. */
        return child.isValid() ? (double) child.getProperty ("value") : std::nan ("");
    }

    inline juce::File dataFile (const juce::String& name)
    {
        return juce::File (TAMBRIX_TEST_DATA_DIR).getChildFile (name);
    }
}
