#include "untrusted/ValueTreeDataCheck.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
    // The type markers var::writeToStream puts in front of a value's bytes.
    enum ValueMarker : std::uint8_t
    {
        intMarker = 1,
        boolTrueMarker = 2,
        boolFalseMarker = 3,
        doubleMarker = 4,
        stringMarker = 5,
        int64Marker = 6,
        arrayMarker = 7,
        binaryMarker = 8,
        undefinedMarker = 9
    };

    /** What a tree may hold beyond being well formed. */
    struct TreeShape
    {
        int maximumDepth;
        std::size_t maximumPropertiesPerTree;
        bool simpleValuesOnly; // no arrays, no binary data
    };

    constexpr TreeShape anyWellFormedTree { valueTreeDataMaximumDepth, std::numeric_limits<std::size_t>::max(), false };

    /** Walks one tree without building it; every read is bounded by the end of the data. */
    class BoundedTreeWalker
    {
    public:
        BoundedTreeWalker (const std::uint8_t* start, std::size_t size, const TreeShape& allowedShape)
            : bytes (start), end (size), shape (allowedShape)
        {
        }

        bool tree (int depth)
        {
            std::size_t numProperties = 0, numChildren = 0;

            if (depth > shape.maximumDepth || ! name() || ! count (numProperties)
                || numProperties > shape.maximumPropertiesPerTree)
                return false;

            for (std::size_t i = 0; i < numProperties; ++i)
                if (! name() || ! value (depth))
                    return false;

            if (! count (numChildren))
                return false;

            for (std::size_t i = 0; i < numChildren; ++i)
                if (! tree (depth + 1))
                    return false;

            return true;
        }

    private:
        std::size_t bytesLeft() const { return end - position; }

        /** A compressed int as OutputStream::writeCompressedInt writes a non-negative one: a length
            byte of 0 to 4 (a negative number would carry the sign bit) and that many
            little-endian bytes.
        */
        bool count (std::size_t& result)
        {
            if (bytesLeft() == 0)
                return false;

            const auto length = bytes[position++];

            if (length > 4 || length > bytesLeft())
                return false;

            std::uint32_t number = 0;

            for (int i = 0; i < length; ++i)
                number |= (std::uint32_t) bytes[position++] << (8 * i);

            if (number > (std::uint32_t) std::numeric_limits<int>::max() || number > bytesLeft())
                return false;

            result = number;
            return true;
        }

        /** A non-empty, zero-terminated string: a type or a property name. */
        bool name()
        {
            const auto* terminator = static_cast<const std::uint8_t*> (std::memchr (bytes + position, 0, bytesLeft()));

            if (terminator == nullptr || terminator == bytes + position)
                return false;

            position = (std::size_t) (terminator - bytes) + 1;
            return true;
        }

        /** A var: its size (marker included), its marker, then its bytes. */
        bool value (int depth)
        {
            std::size_t size = 0;

            if (! count (size))
                return false;

            if (size == 0)
                return true; // void

            const auto marker = bytes[position++];
            const auto payload = size - 1;

            switch (marker)
            {
                case boolTrueMarker:
                case boolFalseMarker:
                case undefinedMarker:
                    return payload == 0;

                case intMarker:
                    return payload == 4 && skip (payload);

                case int64Marker:
                case doubleMarker:
                    return payload == 8 && skip (payload);

                case stringMarker:
                    return skip (payload);

                case binaryMarker:
                    return ! shape.simpleValuesOnly && skip (payload);

                case arrayMarker:
                {
                    if (shape.simpleValuesOnly)
                        return false;

                    // The reader ignores the array's size and reads its elements from the stream,
                    // so the elements must fill exactly the size the array claims.
                    BoundedTreeWalker elements (bytes + position, payload, shape);
                    return elements.elementsFillEverything (depth + 1) && skip (payload);
                }

                default:
                    return false; // the writer writes no other marker
            }
        }

        bool elementsFillEverything (int depth)
        {
            std::size_t numElements = 0;

            if (depth > shape.maximumDepth || ! count (numElements))
                return false;

            for (std::size_t i = 0; i < numElements; ++i)
                if (! value (depth))
                    return false;

            return bytesLeft() == 0;
        }

        bool skip (std::size_t numBytes)
        {
            if (numBytes > bytesLeft())
                return false;

            position += numBytes;
            return true;
        }

        const std::uint8_t* bytes;
        std::size_t end;
        const TreeShape& shape;
        std::size_t position = 0;
    };
}

bool isWellFormedValueTreeData (const void* data, std::size_t numBytes)
{
    if (data == nullptr)
        return false;

    BoundedTreeWalker walker (static_cast<const std::uint8_t*> (data), numBytes, anyWellFormedTree);
    return walker.tree (1);
}

bool isVst3WrapperPrivateData (const void* data, std::size_t numBytes)
{
    // The wrapper writes one property, so a few leave room without letting the reader's
    // per-name cost grow; one level means no children.
    constexpr TreeShape wrapperShape { 1, vst3WrapperPrivateDataMaximumProperties, true };
    constexpr char wrapperType[] = "JUCEPrivateData"; // with its terminator, as written

    if (data == nullptr || numBytes > vst3WrapperPrivateDataMaximumSize || numBytes < sizeof (wrapperType)
        || std::memcmp (data, wrapperType, sizeof (wrapperType)) != 0)
        return false;

    BoundedTreeWalker walker (static_cast<const std::uint8_t*> (data), numBytes, wrapperShape);
    return walker.tree (1);
}
