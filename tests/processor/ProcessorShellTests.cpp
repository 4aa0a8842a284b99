#include <gtest/gtest.h>

#include "processor/TambrixAudioProcessor.h"

TEST (ProcessorShell, AnswersItsName)
{
    TambrixAudioProcessor processor;
    EXPECT_EQ (processor.getName(), juce::String ("TAMBRIX"));
}
