#pragma once

#include <cstddef>

/** True when the bytes start with a ValueTree in the binary form ValueTree::writeToStream writes,
    one that ValueTree::readFromData reads without trouble.

    The framework's reader trusts every count it finds: a damaged tree claiming two billion
    properties makes it loop for minutes, a huge child count reserves gigabytes. This walks the
    same format with bounds: every count (properties, children, array elements, value sizes) is
    non-negative and no larger than the bytes left, since each element takes at least one; names
    are non-empty and terminated; values have the sizes the writer gives them; trees and arrays
    nest at most valueTreeDataMaximumDepth levels; nothing is read past the end. Bytes after the
    tree are ignored, as the reader ignores them.
*/
bool isWellFormedValueTreeData (const void* data, std::size_t numBytes);

/** The deepest nesting of trees and arrays accepted; the root tree is level 1. */
inline constexpr int valueTreeDataMaximumDepth = 64;

/** True when the bytes hold private data of the kind JUCE's VST3 wrapper appends to the state it
    gives the host: a well-formed tree of the type "JUCEPrivateData" with at most
    vst3WrapperPrivateDataMaximumProperties properties of simple values (no arrays, no binary
    data), no children, in at most vst3WrapperPrivateDataMaximumSize bytes.

    The wrapper writes one property (its bypass). The framework's reader takes time in the square
    of the number of distinct property names, so a well-formed tree of a few megabytes with a
    name in every few bytes would freeze the host for minutes; anything beyond what the wrapper
    writes is refused.
*/
bool isVst3WrapperPrivateData (const void* data, std::size_t numBytes);

inline constexpr std::size_t vst3WrapperPrivateDataMaximumProperties = 8;
inline constexpr std::size_t vst3WrapperPrivateDataMaximumSize = 4096;
