#include "model/ValueTreeReader.h"
#include "utilities/XmlText.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <mutex>

namespace Morvex
{
namespace
{
/** Walks the binary value-tree form without building anything, checking every count against
    the bytes left. The layout is the framework's: a tree is its type (a NUL-terminated text),
    a compressed property count, per property a name (NUL-terminated) and a value, a compressed
    child count and the children; a value is a compressed byte count followed by a marker byte
    and its payload. */
class BinaryTreeCheck
{
public:
    BinaryTreeCheck (const void* data, std::size_t size) : bytes (static_cast<const std::uint8_t*> (data)), end (size) {}

    /** The bytes a well-formed tree took (after a successful tree call). */
    std::size_t consumed() const noexcept { return position; }

    bool tree (int depth)
    {
        if (depth > ValueTreeReader::maxDepth || ! nonEmptyText())
            return false;

        int numProperties = 0;

        if (! count (numProperties))
            return false;

        for (int i = 0; i < numProperties; ++i)
            if (! nonEmptyText() || ! value (depth))
                return false;

        int numChildren = 0;

        if (! count (numChildren))
            return false;

        for (int i = 0; i < numChildren; ++i)
            if (! tree (depth + 1))
                return false;

        return true;
    }

private:
    std::size_t remaining() const noexcept { return end - position; }

    bool skip (std::size_t n)
    {
        if (n > remaining())
            return false;

        position += n;
        return true;
    }

    /** A NUL-terminated text with at least one character before the NUL. */
    bool nonEmptyText()
    {
        const auto* start = bytes + position;
        const auto* nul = static_cast<const std::uint8_t*> (std::memchr (start, 0, remaining()));

        if (nul == nullptr || nul == start)
            return false;

        position += static_cast<std::size_t> (nul - start) + 1;
        return true;
    }

    /** A compressed int: a size byte (1 to 4 bytes follow, top bit for negative), or 0. Every
        item it counts needs at least one byte, so a count beyond the bytes left is corrupt. */
    bool count (int& result)
    {
        if (remaining() < 1)
            return false;

        const auto sizeByte = bytes[position++];
        const int numBytes = sizeByte & 0x7f;

        if (numBytes > 4 || (sizeByte & 0x80) != 0 || remaining() < static_cast<std::size_t> (numBytes))
            return false;

        std::uint32_t n = 0;

        for (int i = numBytes; --i >= 0;)
            n = (n << 8) | bytes[position + static_cast<std::size_t> (i)];

        position += static_cast<std::size_t> (numBytes);

        if (n > remaining())
            return false;

        result = static_cast<int> (n);
        return true;
    }

    bool value (int depth)
    {
        int numBytes = 0;

        if (! count (numBytes) || numBytes == 0 || depth > ValueTreeReader::maxDepth)
            return false;

        const auto marker = bytes[position];
        const auto payload = static_cast<std::size_t> (numBytes - 1);
        position += 1;

        switch (marker)
        {
            case 1:  return payload == 4 && skip (4);          // int
            case 2:                                              // true
            case 3:                                              // false
            case 9:  return payload == 0;                        // undefined
            case 4:                                              // double
            case 6:  return payload == 8 && skip (8);          // int64
            case 5:                                              // string
            case 8:  return skip (payload);                      // binary
            case 7:                                              // array
            {
                const auto arrayEnd = position + payload;

                if (payload > remaining())
                    return false;

                int numItems = 0;

                if (! count (numItems))
                    return false;

                for (int i = 0; i < numItems; ++i)
                    if (! value (depth + 1))
                        return false;

                return position == arrayEnd;
            }
            default: return false;
        }
    }

    const std::uint8_t* bytes;
    std::size_t end;
    std::size_t position = 0;
};

/** The tree of checked binary bytes (isSafeBinaryTree), building of each type in limits only the
    first children of the root up to its limit; the others are stepped over unbuilt. */
juce::ValueTree readCheckedBinary (const juce::MemoryBlock& bytes, const brackvane_utilities::XmlChildLimits& limits)
{
    juce::MemoryInputStream stream (bytes, false);

    if (limits.empty())
        return juce::ValueTree::readFromStream (stream);

    juce::ValueTree root (stream.readString());
    const int numProperties = stream.readCompressedInt();

    for (int i = 0; i < numProperties; ++i)
    {
        const juce::Identifier name (stream.readString());
        root.setProperty (name, juce::var::readFromStream (stream), nullptr);
    }

    const int numChildren = stream.readCompressedInt();
    const auto* data = static_cast<const char*> (bytes.getData());
    std::map<std::string, int> counts;

    for (int i = 0; i < numChildren; ++i)
    {
        const auto start = (std::size_t) stream.getPosition();
        const std::string type (data + start); // NUL-terminated: checked

        if (const auto limit = limits.find (type); limit != limits.end() && ++counts[type] > limit->second)
        {
            BinaryTreeCheck skipped (data + start, bytes.getSize() - start);
            skipped.tree (1);
            stream.setPosition ((juce::int64) (start + skipped.consumed()));
            continue;
        }

        root.appendChild (juce::ValueTree::readFromStream (stream), nullptr);
    }

    return root;
}
} // namespace

bool ValueTreeReader::looksLikeXml (const juce::MemoryBlock& bytes)
{
    return bytes.getSize() >= 5 && std::memcmp (bytes.getData(), "<?xml", 5) == 0;
}

std::unique_ptr<juce::XmlElement> ValueTreeReader::parseXml (const juce::MemoryBlock& bytes, bool outerElementOnly)
{
    if (! looksLikeXml (bytes))
        return {};

    const auto text = juce::String::createStringFromData (bytes.getData(), static_cast<int> (bytes.getSize()));
    return brackvane_utilities::parseXmlText (text, outerElementOnly, maxDepth);
}

bool ValueTreeReader::isSafeBinaryTree (const juce::MemoryBlock& bytes)
{
    BinaryTreeCheck check (bytes.getData(), bytes.getSize());
    return check.tree (0);
}

juce::ValueTree ValueTreeReader::read (const juce::MemoryBlock& bytes)
{
    return read (bytes, {});
}

juce::ValueTree ValueTreeReader::read (const juce::MemoryBlock& bytes, const brackvane_utilities::XmlChildLimits& rootChildLimits)
{
    if (auto tree = readXml (bytes, rootChildLimits); tree.isValid())
        return tree;

    if (! isSafeBinaryTree (bytes))
        return {};

    return readCheckedBinary (bytes, rootChildLimits);
}

juce::ValueTree ValueTreeReader::readXml (const juce::MemoryBlock& bytes)
{
    return readXml (bytes, {});
}

juce::ValueTree ValueTreeReader::readXml (const juce::MemoryBlock& bytes, const brackvane_utilities::XmlChildLimits& rootChildLimits)
{
    // Each new instance reads the same default instrument: the last XML tree read is kept, and
    // the same bytes read with the same limits give a copy of it instead of a second parse. A
    // copy shares nothing that its reader could change. Large texts (a state of many sounds) are
    // not kept: the copy would cost more than it saves and stay for good.
    constexpr std::size_t largestKept = 1 << 20;
    static std::mutex lastReadLock;
    static juce::MemoryBlock lastBytes;
    static brackvane_utilities::XmlChildLimits lastLimits;
    static juce::ValueTree lastTree;

    {
        const std::lock_guard<std::mutex> lock (lastReadLock);

        if (lastTree.isValid() && lastLimits == rootChildLimits && lastBytes == bytes)
            return lastTree.createCopy();
    }

    if (! looksLikeXml (bytes))
        return {};

    const auto text = juce::String::createStringFromData (bytes.getData(), static_cast<int> (bytes.getSize()));
    auto tree = brackvane_utilities::parseXmlTextAsTree (text, rootChildLimits, nullptr, maxDepth);

    if (tree.isValid() && bytes.getSize() <= largestKept)
    {
        const std::lock_guard<std::mutex> lock (lastReadLock);
        lastBytes = bytes;
        lastLimits = rootChildLimits;
        lastTree = tree.createCopy();
    }

    return tree;
}

} // namespace Morvex
