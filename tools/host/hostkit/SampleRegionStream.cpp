/*
 * Presents a host-built header followed by one region of an underlying file as a single seekable
 * stream. Positions below the header's size are served from the header in memory, and later ones
 * map to regionStart plus the distance past the header. Reads never go past the region's end, and
 * any file read that returns less than asked sets cutShort.
 */
#include "hostkit/SampleRegionStream.h"

#include <cstring>

namespace tambrixhost
{

SampleRegionStream::SampleRegionStream (juce::MemoryBlock headerToPresent, std::unique_ptr<juce::InputStream> fileToRead,
                                        juce::int64 start, juce::int64 bytes)
    : header (std::move (headerToPresent)), file (std::move (fileToRead)), regionStart (start), regionBytes (bytes)
{
}

bool SampleRegionStream::wasCutShort() const
{
    return cutShort;
}

juce::int64 SampleRegionStream::getTotalLength()
{
    return (juce::int64) header.getSize() + regionBytes;
}

bool SampleRegionStream::isExhausted()
{
    return position >= getTotalLength();
}

juce::int64 SampleRegionStream::getPosition()
{
    return position;
}

bool SampleRegionStream::setPosition (juce::int64 newPosition)
{
    // Out-of-range requests are clamped to the stream's ends rather than refused, so this always
    // reports success.
    position = juce::jlimit ((juce::int64) 0, getTotalLength(), newPosition);
    return true;
}

int SampleRegionStream::read (void* destination, int maximumBytesToRead)
{
    auto* out = static_cast<char*> (destination);
    const auto headerBytes = (juce::int64) header.getSize();
    // A negative maximum counts as zero. With a 44-byte header, a 1000-byte region, position 1040
    // and a request for 100, only 4 bytes are wanted.
    const auto wanted = (int) juce::jmin ((juce::int64) juce::jmax (0, maximumBytesToRead), getTotalLength() - position);
    auto done = 0;

    if (position < headerBytes && wanted > 0)
    {
        done = (int) juce::jmin ((juce::int64) wanted, headerBytes - position);
        std::memcpy (out, static_cast<const char*> (header.getData()) + position, (size_t) done);
        position += done;
    }

    if (done < wanted)
    {
        // Every byte of the region was in the file when it was opened: a short read means it is gone.
        const auto fromFile = wanted - done;
        // With a 44-byte header, position 50 and regionStart 2000, this reads file offset 2006.
        const auto filePosition = regionStart + position - headerBytes;
        // Sequential reads skip the seek when the file already stands at the right offset.
        const auto positioned = file->getPosition() == filePosition || file->setPosition (filePosition);
        const auto got = positioned ? juce::jmax (0, file->read (out + done, fromFile)) : 0;

        if (got < fromFile)
            cutShort = true;

        done += got;
        position += got;
    }

    return done;
}

} // namespace tambrixhost
