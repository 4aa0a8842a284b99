#include "untrusted/BoundedFileReader.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
    // Bytes that differ from one position to the next, so a shifted or partial read shows.
    juce::MemoryBlock patternOf (size_t size)
    {
        juce::MemoryBlock bytes (size);

        for (size_t i = 0; i < size; ++i)
            bytes[i] = (char) (i * 7 + i / 251);

        return bytes;
    }

    /** A file of the pattern in the temporary home, removed after the test. */
    struct PatternFile
    {
        explicit PatternFile (size_t size)
            : contents (patternOf (size))
        {
            EXPECT_TRUE (file.getFile().replaceWithData (contents.getData(), contents.getSize()));
        }

        bool truncateTo (off_t size) const
        {
            return ::truncate (file.getFile().getFullPathName().toRawUTF8(), size) == 0;
        }

        const juce::MemoryBlock contents;
        const juce::TemporaryFile file { juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("read-me.bin") };
    };

    constexpr juce::int64 cap = 1 << 24;
}

TEST (BoundedFileReader, AFileThatShrinksAfterOpeningIsAFailureNotAShorterFile)
{
    // What arrives from a file that shrank (or whose read failed) midway is cut short: a preset or
    // an input used so would be another one.
    const struct { const char* what; size_t size; off_t shrunkTo; } cases[] = {
        { "a preset emptied", 600, 0 },
        { "a preset cut in the middle", 600, 300 },
        { "a large file losing its last byte", (3 << 20) + 5, (3 << 20) + 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PatternFile pattern (c.size);
        std::unique_ptr<juce::InputStream> stream;
        ASSERT_EQ (BoundedFileReader::open (pattern.file.getFile(), cap, stream), BoundedFileReader::Outcome::opened);
        ASSERT_TRUE (pattern.truncateTo (c.shrunkTo));

        juce::MemoryBlock bytes ("left over", 9);
        EXPECT_EQ (BoundedFileReader::readOpened (*stream, cap, bytes), BoundedFileReader::Outcome::failed);
        EXPECT_TRUE (bytes.isEmpty());
    }
}

TEST (BoundedFileReader, AFileThatGrowsAfterOpeningIsReadAsItWasWhenOpened)
{
    PatternFile pattern (600);
    std::unique_ptr<juce::InputStream> stream;
    ASSERT_EQ (BoundedFileReader::open (pattern.file.getFile(), 600, stream), BoundedFileReader::Outcome::opened);
    ASSERT_TRUE (pattern.file.getFile().appendText (juce::String::repeatedString ("more", 1000)));

    juce::MemoryBlock bytes;
    EXPECT_EQ (BoundedFileReader::readOpened (*stream, 600, bytes), BoundedFileReader::Outcome::opened);
    EXPECT_EQ (bytes, pattern.contents);

    // And a whole read of an untouched file gives it all.
    EXPECT_EQ (BoundedFileReader::readAll (pattern.file.getFile(), cap, bytes), BoundedFileReader::Outcome::opened);
    EXPECT_EQ (bytes.getSize(), 600 + 4000u);
}
