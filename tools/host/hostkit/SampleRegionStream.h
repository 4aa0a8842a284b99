#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tambrixhost
{

/** What the framework's audio reader is given in place of an input file: a small header made by
    the host, followed by one region of the file (its samples), read from the file as they are
    asked for. The reader sees nothing else of the file.
*/
class SampleRegionStream final : public juce::InputStream
{
public:
    /** Presents header, then the bytes of file from regionStart on, regionBytes of them; the
        region must lie inside the file as it was opened.
    */
    SampleRegionStream (juce::MemoryBlock header, std::unique_ptr<juce::InputStream> file,
                        juce::int64 regionStart, juce::int64 regionBytes);

    /** True once a read inside the region came back with less than the file held when it was
        opened (it shrank, or the read failed): the reader takes the missing end for silence.
    */
    bool wasCutShort() const;

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;
    int read (void* destination, int maximumBytesToRead) override;

private:
    const juce::MemoryBlock header;
    const std::unique_ptr<juce::InputStream> file;
    const juce::int64 regionStart;
    const juce::int64 regionBytes;
    juce::int64 position = 0;
    bool cutShort = false;

    JUCE_DECLARE_NON_COPYABLE (SampleRegionStream)
};

} // namespace tambrixhost
