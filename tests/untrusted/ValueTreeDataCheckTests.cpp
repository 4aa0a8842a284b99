#include <gtest/gtest.h>

#include "untrusted/ValueTreeDataCheck.h"

#include <juce_data_structures/juce_data_structures.h>

// The check guards the framework's own ValueTree reader against damaged data: every tree the
// framework writes must pass, and data that would make the reader loop for minutes, reserve
// gigabytes or read past the end must not.

namespace
{
    using Bytes = std::vector<juce::uint8>;

    juce::MemoryBlock written (const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        return out.getMemoryBlock();
    }

    bool check (const juce::MemoryBlock& block) { return isWellFormedValueTreeData (block.getData(), block.getSize()); }
    bool check (const Bytes& bytes) { return isWellFormedValueTreeData (bytes.data(), bytes.size()); }

    /** The private data the VST3 wrapper writes when it owns the host's bypass. */
    juce::ValueTree wrapperPrivateData (bool bypass)
    {
        juce::ValueTree tree ("JUCEPrivateData");
        tree.setProperty ("Bypass", bypass, nullptr);
        return tree;
    }

    /** A tree holding every kind of value the writer knows, and children two levels deep. */
    juce::ValueTree everyValueType()
    {
        juce::ValueTree tree ("Root");
        juce::Array<juce::var> inner { 1, "two", juce::var() };
        juce::Array<juce::var> array { 7, 2.5, true, juce::var (inner), juce::var (juce::Array<juce::var>()), juce::var (juce::MemoryBlock ("ab", 2)) };

        tree.setProperty ("int", -123456, nullptr)
            .setProperty ("largeInt", std::numeric_limits<int>::max(), nullptr)
            .setProperty ("true", true, nullptr)
            .setProperty ("false", false, nullptr)
            .setProperty ("double", -0.125, nullptr)
            .setProperty ("int64", (juce::int64) 0x123456789ABLL, nullptr)
            .setProperty ("string", juce::String (juce::CharPointer_UTF8 ("gr\xc3\xbc\xc3\x9f")), nullptr)
            .setProperty ("emptyString", juce::String(), nullptr)
            .setProperty ("array", array, nullptr)
            .setProperty ("binary", juce::var (juce::MemoryBlock (300, true)), nullptr)
            .setProperty ("emptyBinary", juce::var (juce::MemoryBlock()), nullptr)
            .setProperty ("void", juce::var(), nullptr)
            .setProperty ("undefined", juce::var::undefined(), nullptr);

        juce::ValueTree child ("Child");
        child.setProperty ("id", "a", nullptr);
        child.appendChild (juce::ValueTree ("Grandchild"), nullptr);
        tree.appendChild (child, nullptr);
        tree.appendChild (juce::ValueTree ("Empty"), nullptr);
        return tree;
    }

    /** Trees nested this many levels deep (the root is level 1). */
    juce::ValueTree nestedTrees (int levels)
    {
        juce::ValueTree root ("Level");
        auto innermost = root;

        for (int level = 2; level <= levels; ++level)
        {
            juce::ValueTree child ("Level");
            innermost.appendChild (child, nullptr);
            innermost = child;
        }

        return root;
    }

    /** A tree whose one property holds arrays nested so that the innermost is at this level. */
    juce::ValueTree nestedArrays (int levels)
    {
        juce::var value = juce::Array<juce::var> { 1 };

        for (int level = 3; level <= levels; ++level)
            value = juce::Array<juce::var> { value };

        juce::ValueTree tree ("Arrays");
        tree.setProperty ("nested", value, nullptr);
        return tree;
    }

    //==============================================================================
    struct WrittenTree
    {
        const char* name;
        juce::ValueTree (*make)();
    };

    class WrittenTreeTest : public testing::TestWithParam<WrittenTree> {};

    TEST_P (WrittenTreeTest, IsAcceptedAndReadsBackTheSame)
    {
        const auto tree = GetParam().make();
        const auto block = written (tree);

        EXPECT_TRUE (check (block));
        auto readBack = juce::ValueTree::readFromData (block.getData(), block.getSize());

        // The framework's tree comparison hands memcmp a null pointer for an empty binary value
        // (undefined behaviour), so that one is compared on its own.
        if (tree.hasProperty ("emptyBinary"))
        {
            const auto* binary = readBack.getProperty ("emptyBinary").getBinaryData();
            ASSERT_NE (binary, nullptr);
            EXPECT_EQ (binary->getSize(), 0u);
            readBack.removeProperty ("emptyBinary", nullptr);
        }

        auto expected = tree.createCopy();
        expected.removeProperty ("emptyBinary", nullptr);
        EXPECT_TRUE (readBack.isEquivalentTo (expected));
    }

    INSTANTIATE_TEST_SUITE_P (ValueTreeDataCheck, WrittenTreeTest, testing::Values (
        WrittenTree { "WrapperBypassOn", [] { return wrapperPrivateData (true); } },
        WrittenTree { "WrapperBypassOff", [] { return wrapperPrivateData (false); } },
        WrittenTree { "NoPropertiesNoChildren", [] { return juce::ValueTree ("x"); } },
        WrittenTree { "EveryValueType", everyValueType },
        WrittenTree { "TreesAtTheDepthLimit", [] { return nestedTrees (valueTreeDataMaximumDepth); } },
        WrittenTree { "ArraysAtTheDepthLimit", [] { return nestedArrays (valueTreeDataMaximumDepth); } }),
        [] (const testing::TestParamInfo<WrittenTree>& param) { return std::string (param.param.name); });

    TEST (ValueTreeDataCheck, IgnoresBytesAfterTheTreeAsTheReaderDoes)
    {
        auto block = written (wrapperPrivateData (true));
        block.append ("\xff\xff\x7f", 3);
        EXPECT_TRUE (check (block));
    }

    TEST (ValueTreeDataCheck, RefusesEveryTruncationOfAWrittenTree)
    {
        const auto block = written (everyValueType());

        for (size_t size = 0; size < block.getSize(); ++size)
        {
            // A copy of exactly this size, so that reading a byte past it shows in sanitizer builds.
            const juce::MemoryBlock prefix (block.getData(), size);
            EXPECT_FALSE (isWellFormedValueTreeData (prefix.getData(), size)) << size << " of " << block.getSize() << " bytes";
        }
    }

    TEST (ValueTreeDataCheck, RefusesNestingBeyondTheLimit)
    {
        EXPECT_FALSE (check (written (nestedTrees (valueTreeDataMaximumDepth + 1))));
        EXPECT_FALSE (check (written (nestedArrays (valueTreeDataMaximumDepth + 1))));
    }

    TEST (ValueTreeDataCheck, RefusesNoData)
    {
        EXPECT_FALSE (isWellFormedValueTreeData (nullptr, 0));
        EXPECT_FALSE (isWellFormedValueTreeData ("", 0));
    }

    //==============================================================================
    // Hand-made damage. A count is a length byte (the sign in its top bit) and that many
    // little-endian bytes: 0 is 0, 1,1 is 1, 4,FF,FF,FF,7F is 2^31-1, 0x81,1 is -1. A value is
    // its size (marker included), its marker (1 int, 2 true, 5 string, 7 array, 8 binary...), its bytes.
    struct DamagedTree
    {
        const char* name;
        Bytes bytes;
    };

    TEST (ValueTreeDataCheck, HandMadeBytesFollowTheWriter)
    {
        juce::ValueTree tree ("x");
        tree.setProperty ("a", true, nullptr);
        const Bytes bytes { 'x', 0, 1, 1, 'a', 0, 1, 1, 2, 0 };

        EXPECT_EQ (written (tree), juce::MemoryBlock (bytes.data(), bytes.size()));
        EXPECT_TRUE (check (bytes));
    }

    class DamagedTreeTest : public testing::TestWithParam<DamagedTree> {};

    TEST_P (DamagedTreeTest, IsRefused)
    {
        EXPECT_FALSE (check (GetParam().bytes));
    }

    INSTANTIATE_TEST_SUITE_P (ValueTreeDataCheck, DamagedTreeTest, testing::Values (
        // The reader would loop 2^31 times over the exhausted stream.
        DamagedTree { "HugePropertyCount", { 'x', 0, 4, 0xFF, 0xFF, 0xFF, 0x7F } },
        // The reader reserves room for the children before reading one: 16 GB for 0x50000000.
        DamagedTree { "HugeChildCount", { 'x', 0, 0, 4, 0xFF, 0xFF, 0xFF, 0x7F } },
        DamagedTree { "ChildCountReservingGigabytesBeforeARealChild", { 'x', 0, 0, 4, 0, 0, 0, 0x50, 'y', 0, 0, 0 } },
        // An array value of 6 bytes whose element count says 2^31-1: the reader would add
        // void elements until memory runs out.
        DamagedTree { "HugeArrayElementCount", { 'x', 0, 1, 1, 'a', 0, 1, 6, 7, 4, 0xFF, 0xFF, 0xFF, 0x7F, 0 } },
        DamagedTree { "OneChildMoreThanBytesLeft", { 'x', 0, 0, 1, 5, 'y', 0, 0, 0 } },
        DamagedTree { "NegativePropertyCount", { 'x', 0, 0x81, 1, 0 } },
        DamagedTree { "NegativeChildCount", { 'x', 0, 0, 0x81, 1 } },
        DamagedTree { "NegativeValueSize", { 'x', 0, 1, 1, 'a', 0, 0x81, 2, 5, 'b', 0, 0 } },
        DamagedTree { "NegativeArrayElementCount", { 'x', 0, 1, 1, 'a', 0, 1, 3, 7, 0x81, 1, 0 } },
        DamagedTree { "CountAsLargeAsAllOfAnInt", { 'x', 0, 4, 0xFF, 0xFF, 0xFF, 0xFF } },
        DamagedTree { "CountLongerThanFourBytes", { 'x', 0, 5, 1, 0, 0, 0, 0, 0 } },
        DamagedTree { "BinaryClaimingGigabytes", { 'x', 0, 1, 1, 'a', 0, 4, 0xFF, 0xFF, 0xFF, 0x7F, 8, 1, 2, 0 } },
        DamagedTree { "StringLongerThanTheData", { 'x', 0, 1, 1, 'a', 0, 1, 9, 5, 'a', 'b', 0, 0 } },
        // The reader ignores an array's size and reads its elements from the stream.
        DamagedTree { "ArrayElementsOutsideTheArraySize", { 'x', 0, 1, 1, 'a', 0, 1, 3, 7, 1, 1, 1, 1, 2, 0 } },
        DamagedTree { "ArrayElementsShortOfTheArraySize", { 'x', 0, 1, 1, 'a', 0, 1, 5, 7, 1, 1, 0, 0, 0 } },
        DamagedTree { "IntOfTheWrongSize", { 'x', 0, 1, 1, 'a', 0, 1, 2, 1, 9, 0 } },
        DamagedTree { "UnknownValueMarker", { 'x', 0, 1, 1, 'a', 0, 1, 1, 10, 0 } },
        DamagedTree { "EmptyType", { 0, 0, 0 } },
        DamagedTree { "EmptyPropertyName", { 'x', 0, 1, 1, 0, 1, 1, 2, 0 } },
        DamagedTree { "EmptyChildType", { 'x', 0, 0, 1, 1, 0, 0, 0 } },
        DamagedTree { "UnterminatedType", { 'x', 'y', 'z' } }),
        [] (const testing::TestParamInfo<DamagedTree>& param) { return std::string (param.param.name); });
}

//==============================================================================
// The VST3 wrapper's private data: what the wrapper writes (its bypass, as a bool), with a
// little room, and nothing else. The framework's reader slows down in the square of the number
// of property names, so a well-formed tree is not enough.
namespace
{
    /** A tree of the wrapper's type with one string property making it exactly this long. */
    juce::MemoryBlock wrapperPrivateDataOfSize (size_t size)
    {
        const auto withText = [] (int length)
        {
            juce::ValueTree tree ("JUCEPrivateData");
            tree.setProperty ("Bypass", false, nullptr).setProperty ("note", juce::String::repeatedString ("n", length), nullptr);
            return written (tree);
        };

        // The value's size field takes one more byte beyond 255.
        const auto length = (int) (size - withText (0).getSize()) - 1;
        return withText (length);
    }

    juce::ValueTree withProperties (int count)
    {
        auto tree = wrapperPrivateData (true);

        for (int i = 1; i < count; ++i)
            tree.setProperty ("p" + juce::String (i), i, nullptr);

        return tree;
    }

    struct PrivateDataCase
    {
        const char* name;
        juce::MemoryBlock (*make)();
        bool accepted;
    };

    class Vst3WrapperPrivateDataTest : public testing::TestWithParam<PrivateDataCase> {};

    TEST_P (Vst3WrapperPrivateDataTest, IsAcceptedOnlyWhenShapedAsTheWrapperWritesIt)
    {
        const auto block = GetParam().make();
        EXPECT_EQ (isVst3WrapperPrivateData (block.getData(), block.getSize()), GetParam().accepted);
    }

    INSTANTIATE_TEST_SUITE_P (ValueTreeDataCheck, Vst3WrapperPrivateDataTest, testing::Values (
        PrivateDataCase { "WrapperBypassOn", [] { return written (wrapperPrivateData (true)); }, true },
        PrivateDataCase { "WrapperBypassOff", [] { return written (wrapperPrivateData (false)); }, true },
        PrivateDataCase { "EveryKindOfSimpleValue", []
        {
            auto tree = wrapperPrivateData (true);
            tree.setProperty ("int", -3, nullptr)
                .setProperty ("int64", (juce::int64) 1 << 40, nullptr)
                .setProperty ("double", 0.5, nullptr)
                .setProperty ("string", "text", nullptr)
                .setProperty ("void", juce::var(), nullptr)
                .setProperty ("undefined", juce::var::undefined(), nullptr)
                .setProperty ("false", false, nullptr);
            return written (tree);
        }, true },
        PrivateDataCase { "TheMostProperties", [] { return written (withProperties ((int) vst3WrapperPrivateDataMaximumProperties)); }, true },
        PrivateDataCase { "OnePropertyMore", [] { return written (withProperties ((int) vst3WrapperPrivateDataMaximumProperties + 1)); }, false },
        PrivateDataCase { "AtTheSizeLimit", [] { return wrapperPrivateDataOfSize (vst3WrapperPrivateDataMaximumSize); }, true },
        PrivateDataCase { "OneByteOverTheSizeLimit", [] { return wrapperPrivateDataOfSize (vst3WrapperPrivateDataMaximumSize + 1); }, false },
        PrivateDataCase { "AnotherType", []
        {
            juce::ValueTree tree ("PrivateData");
            tree.setProperty ("Bypass", true, nullptr);
            return written (tree);
        }, false },
        PrivateDataCase { "TheTypeWithMoreAfterIt", []
        {
            juce::ValueTree tree ("JUCEPrivateDataX");
            tree.setProperty ("Bypass", true, nullptr);
            return written (tree);
        }, false },
        PrivateDataCase { "AChild", []
        {
            auto tree = wrapperPrivateData (true);
            tree.appendChild (juce::ValueTree ("Child"), nullptr);
            return written (tree);
        }, false },
        PrivateDataCase { "AnArray", []
        {
            auto tree = wrapperPrivateData (true);
            tree.setProperty ("array", juce::Array<juce::var> { 1 }, nullptr);
            return written (tree);
        }, false },
        PrivateDataCase { "BinaryData", []
        {
            auto tree = wrapperPrivateData (true);
            tree.setProperty ("binary", juce::var (juce::MemoryBlock (4, true)), nullptr);
            return written (tree);
        }, false },
        // Only the tree's own checks stand between these and the reader.
        PrivateDataCase { "ClaimingBillionsOfProperties", []
        {
            const Bytes bytes { 'J', 'U', 'C', 'E', 'P', 'r', 'i', 'v', 'a', 't', 'e', 'D', 'a', 't', 'a', 0, 4, 0xFF, 0xFF, 0xFF, 0x7F };
            return juce::MemoryBlock (bytes.data(), bytes.size());
        }, false }),
        [] (const testing::TestParamInfo<PrivateDataCase>& param) { return std::string (param.param.name); });

    TEST (ValueTreeDataCheck, RefusesEveryTruncationOfTheWrapperPrivateData)
    {
        const auto block = written (wrapperPrivateData (true));

        for (size_t size = 0; size < block.getSize(); ++size)
        {
            const juce::MemoryBlock prefix (block.getData(), size);
            EXPECT_FALSE (isVst3WrapperPrivateData (prefix.getData(), size)) << size << " of " << block.getSize() << " bytes";
        }

        EXPECT_FALSE (isVst3WrapperPrivateData (nullptr, 0));
    }
}
