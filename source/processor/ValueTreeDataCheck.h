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
