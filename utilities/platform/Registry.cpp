#include "Registry.h"

#include "AtomicFileWriter.h"
#include "NamedInterProcessLock.h"
#include "SpecialFolders.h"
#include "utilities/DamagedFile.h"
#include "utilities/XmlControlCharacters.h"
#include "utilities/XmlText.h"

#include <sys/stat.h>

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace brackvane_utilities
{
namespace
{
const juce::Identifier keyTag ("RegistryKey");
const juce::Identifier valueTag ("Value");
const juce::Identifier idAttribute ("id");
const juce::Identifier nameAttribute ("name");
const juce::Identifier typeAttribute ("type");
const juce::Identifier dwordAttribute ("dword");
const juce::Identifier qwordAttribute ("qword");
const juce::Identifier textAttribute ("text");
const juce::Identifier hexAttribute ("hex");

/** Holds the store's lock (NamedInterProcessLock on a lock file in the store's folder), which
    excludes the threads of this process and other processes. A lock file that can't be locked
    leaves only the threads excluded: nothing may be written then. */
class StoreLock
{
public:
    StoreLock() : lock ("registry store", RegistryKey::rootFolder().getChildFile (".lock")), locked (lock.enter()) {}
    ~StoreLock() { lock.exit(); }

    bool mayWrite() const noexcept { return locked; }

private:
    NamedInterProcessLock lock;
    const bool locked;
};

/** A file-name form of one key component: letters, digits, ' ', '_', '-' and inner '.' stay;
    every other byte becomes %XX, so "..", "/" or a leading '.' cannot name anything but a plain
    file in its folder. */
juce::String escapeComponent (const std::string& component)
{
    juce::String result;

    for (std::size_t i = 0; i < component.size(); ++i)
    {
        const auto c = static_cast<unsigned char> (component[i]);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                           || c == ' ' || c == '_' || c == '-' || (c == '.' && i > 0);

        if (plain)
            result << static_cast<char> (c);
        else
            result << "%" << juce::String::toHexString (static_cast<int> (c)).paddedLeft ('0', 2).toUpperCase();
    }

    return result;
}

const char* typeName (std::uint32_t type)
{
    switch (type)
    {
        case regSz:     return "REG_SZ";
        case regBinary: return "REG_BINARY";
        case regDword:  return "REG_DWORD";
        case regQword:  return "REG_QWORD";
        default:        return nullptr;
    }
}

std::uint32_t typeFromName (const juce::String& name)
{
    for (auto type : { regNone, regSz, regBinary, regDword, regQword })
        if (auto* known = typeName (type); known != nullptr && name == known)
            return type;

    return static_cast<std::uint32_t> (name.getLargeIntValue());
}

template <typename Int>
Int readLittleEndian (const juce::MemoryBlock& data)
{
    Int value = 0;

    for (std::size_t i = sizeof (Int); i-- > 0;)
        value = static_cast<Int> ((value << 8) | static_cast<unsigned char> (data[i]));

    return value;
}

template <typename Int>
juce::MemoryBlock writeLittleEndian (Int value)
{
    juce::MemoryBlock data (sizeof (Int));

    for (std::size_t i = 0; i < sizeof (Int); ++i)
        data[i] = static_cast<char> ((value >> (8 * i)) & 0xff);

    return data;
}

/** A text value is written readably when it is valid UTF-8 with exactly one NUL, at its end, and
    holds no character that XML can't hold (control characters but tab and line breaks). */
bool isPlainText (const juce::MemoryBlock& data)
{
    const auto size = data.getSize();

    if (size == 0 || data[size - 1] != 0)
        return false;

    const auto* bytes = static_cast<const char*> (data.getData());

    if (std::strlen (bytes) != size - 1 || ! juce::CharPointer_UTF8::isValidString (bytes, static_cast<int> (size - 1)))
        return false;

    for (juce::CharPointer_UTF8 p (bytes); ! p.isEmpty();)
        if (XmlControlCharacters::isForbidden (p.getAndAdvance()))
            return false;

    return true;
}

/** Records a value in its element: numbers and texts in a readable form, anything else as hex. */
void storeData (juce::XmlElement& element, std::uint32_t type, const juce::MemoryBlock& data)
{
    if (auto* name = typeName (type))
        element.setAttribute (typeAttribute, name);
    else
        element.setAttribute (typeAttribute, juce::String (static_cast<juce::int64> (type)));

    if (type == regDword && data.getSize() == 4)
        element.setAttribute (dwordAttribute, juce::String (readLittleEndian<std::uint32_t> (data)));
    else if (type == regQword && data.getSize() == 8)
        element.setAttribute (qwordAttribute, juce::String (readLittleEndian<std::uint64_t> (data)));
    else if (type == regSz && isPlainText (data))
        element.setAttribute (textAttribute, juce::String::fromUTF8 (static_cast<const char*> (data.getData()), static_cast<int> (data.getSize() - 1)));
    else
        element.setAttribute (hexAttribute, juce::String::toHexString (data.getData(), static_cast<int> (data.getSize()), 0));
}

juce::MemoryBlock loadData (const juce::XmlElement& element)
{
    if (element.hasAttribute (dwordAttribute))
        return writeLittleEndian (static_cast<std::uint32_t> (element.getStringAttribute (dwordAttribute).getLargeIntValue()));

    if (element.hasAttribute (qwordAttribute))
        return writeLittleEndian (static_cast<std::uint64_t> (std::strtoull (element.getStringAttribute (qwordAttribute).toRawUTF8(), nullptr, 10)));

    if (element.hasAttribute (textAttribute))
    {
        const auto text = element.getStringAttribute (textAttribute).toStdString();
        return juce::MemoryBlock (text.c_str(), text.size() + 1);
    }

    juce::MemoryBlock data;
    data.loadFromHexString (element.getStringAttribute (hexAttribute));
    return data;
}

juce::XmlElement* findValue (const juce::XmlElement& key, const std::string& name)
{
    const auto wanted = juce::String::fromUTF8 (name.c_str(), static_cast<int> (name.size()));

    for (auto* value : key.getChildWithTagNameIterator (valueTag))
        if (value->getStringAttribute (nameAttribute).equalsIgnoreCase (wanted))
            return value;

    return nullptr;
}

enum class KeyFile { missing, readable, damaged };

using KeyElement = std::shared_ptr<const juce::XmlElement>;

/** What stat tells of a key file; a write renames a new file over it, so the inode changes too. */
struct KeyFileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {};

    static std::optional<KeyFileStamp> of (const juce::File& file)
    {
        struct stat info {};

        if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
            return std::nullopt;

        return KeyFileStamp { info.st_dev, info.st_ino, info.st_size, info.st_mtim };
    }

    bool operator== (const KeyFileStamp& other) const noexcept
    {
        return device == other.device && inode == other.inode && size == other.size
               && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

/** The last parse of each key file, kept while the file's stamp stays the same. */
class ParsedKeys
{
public:
    KeyElement find (const juce::String& path, const KeyFileStamp& stamp) const
    {
        const std::lock_guard<std::mutex> hold (lock);
        const auto found = keys.find (path);
        return found != keys.end() && found->second.stamp == stamp ? found->second.key : nullptr;
    }

    void keep (const juce::String& path, const KeyFileStamp& stamp, KeyElement key)
    {
        const std::lock_guard<std::mutex> hold (lock);
        keys[path] = { stamp, std::move (key) };
    }

    void forget (const juce::String& path)
    {
        const std::lock_guard<std::mutex> hold (lock);
        keys.erase (path);
    }

private:
    struct Entry { KeyFileStamp stamp; KeyElement key; };

    mutable std::mutex lock;
    std::map<juce::String, Entry> keys;
};

ParsedKeys& parsedKeys()
{
    static ParsedKeys keys;
    return keys;
}

/** Reads a key file, or takes its last parse when the file has not changed since; `reason` tells
    why a damaged one (there, but not a key) can't be read. An empty file holds nothing to keep
    and counts as missing. */
KeyFile readKeyFile (const juce::File& file, KeyElement& key, juce::String& reason)
{
    const auto stamp = KeyFileStamp::of (file);
    const auto path = file.getFullPathName();

    if (! stamp.has_value() || stamp->size == 0)
    {
        parsedKeys().forget (path);
        return KeyFile::missing;
    }

    if ((key = parsedKeys().find (path, *stamp)) != nullptr)
        return KeyFile::readable;

    std::unique_ptr<juce::XmlElement> parsed (parseXmlFile (file, &reason));

    if (parsed != nullptr && (! parsed->hasTagName (keyTag) || parsed->getStringAttribute (idAttribute).isEmpty()))
    {
        parsed.reset();
        reason = "not a registry key";
    }

    if (parsed == nullptr)
        return KeyFile::damaged;

    key = std::move (parsed);

    // Kept only when the file read is still the one stamped: a file replaced meanwhile is read again next time.
    if (KeyFileStamp::of (file) == stamp)
        parsedKeys().keep (path, *stamp, key);

    return KeyFile::readable;
}

KeyElement readKeyFile (const juce::File& file)
{
    KeyElement key;
    juce::String reason;
    readKeyFile (file, key, reason);
    return key;
}

bool writeKeyFile (const juce::File& file, const juce::XmlElement& key)
{
    const auto text = key.toString().toStdString();
    return AtomicFileWriter::replaceFile (file, text.data(), text.size()).wasOk();
}

/** What a change made of a key. */
enum class KeyChange { refused, unchanged, changed };

/** Rereads the key under the store's lock, applies the change and writes the key back when the
    change altered it. False when the key is gone (or was made again since it was opened), the
    change refuses, or the file cannot be written. */
template <typename Change>
bool changeKey (const juce::File& file, const juce::String& identity, Change&& change)
{
    StoreLock lock;
    const auto current = readKeyFile (file);

    if (! lock.mayWrite() || current == nullptr || current->getStringAttribute (idAttribute) != identity)
        return false;

    juce::XmlElement key (*current);

    switch (change (key))
    {
        case KeyChange::refused:   return false;
        case KeyChange::unchanged: return true;
        case KeyChange::changed:   break;
    }

    parsedKeys().forget (file.getFullPathName());
    return writeKeyFile (file, key);
}

bool isValidPath (const std::string& keyPath)
{
    if (keyPath.empty())
        return false;

    for (std::size_t start = 0;;)
    {
        const auto end = keyPath.find ('\\', start);

        if (end == start || start == keyPath.size())
            return false; // an empty component

        if (end == std::string::npos)
            return true;

        start = end + 1;
    }
}
} // namespace

RegistryKey::RegistryKey (juce::File f, juce::String id) : file (std::move (f)), identity (std::move (id)) {}

RegistryKey::~RegistryKey() = default;

juce::File RegistryKey::rootFolder()
{
    return SpecialFolders::userApplicationData().getChildFile ("Brackvane").getChildFile ("Registry");
}

juce::File RegistryKey::fileForKey (const std::string& keyPath)
{
    if (! isValidPath (keyPath))
        return {};

    auto file = rootFolder();
    std::size_t start = 0;

    for (auto end = keyPath.find ('\\'); end != std::string::npos; start = end + 1, end = keyPath.find ('\\', start))
        file = file.getChildFile (escapeComponent (keyPath.substr (start, end - start)));

    return file.getChildFile (escapeComponent (keyPath.substr (start)) + ".xml");
}

std::unique_ptr<RegistryKey> RegistryKey::createOrOpen (const std::string& keyPath)
{
    const auto file = fileForKey (keyPath);

    if (file == juce::File())
        return {};

    StoreLock lock;
    KeyElement existing;
    juce::String reason;

    switch (readKeyFile (file, existing, reason))
    {
        case KeyFile::readable:
            return std::unique_ptr<RegistryKey> (new RegistryKey (file, existing->getStringAttribute (idAttribute)));

        case KeyFile::damaged:
        {
            if (! lock.mayWrite())
                return {};

            // Kept for whoever wants to recover its values; the key starts again empty.
            const auto aside = setAsideDamagedFile (file);
            juce::Logger::writeToLog ("Registry: the key file " + file.getFullPathName() + " could not be read (" + reason + "); "
                                      + (aside != juce::File() ? "it was moved to " + aside.getFullPathName()
                                                               : juce::String ("it could not be moved aside and is left as it is")));
            if (aside == juce::File())
                return {};

            break;
        }

        case KeyFile::missing:
            break;
    }

    juce::XmlElement key (keyTag);
    const auto id = juce::Uuid().toString();
    key.setAttribute (idAttribute, id);

    if (! lock.mayWrite() || ! writeKeyFile (file, key))
        return {};

    return std::unique_ptr<RegistryKey> (new RegistryKey (file, id));
}

bool RegistryKey::deleteKey (const std::string& keyPath)
{
    const auto file = fileForKey (keyPath);

    if (file == juce::File())
        return false;

    StoreLock lock;
    parsedKeys().forget (file.getFullPathName());
    return lock.mayWrite() && file.existsAsFile() && file.deleteFile();
}

bool RegistryKey::setValue (const std::string& name, std::uint32_t type, const void* data, std::uint32_t size)
{
    return changeKey (file, identity, [&] (juce::XmlElement& key) {
        const auto wanted = juce::String::fromUTF8 (name.c_str(), static_cast<int> (name.size()));
        auto* value = findValue (key, name);

        juce::XmlElement stored (valueTag);
        stored.setAttribute (nameAttribute, value != nullptr ? value->getStringAttribute (nameAttribute) : wanted);
        storeData (stored, type, juce::MemoryBlock (data, data != nullptr ? size : 0));

        if (value != nullptr && value->isEquivalentTo (&stored, true))
            return KeyChange::unchanged;

        if (value == nullptr)
            value = key.createNewChildElement (valueTag);

        *value = stored;
        return KeyChange::changed;
    });
}

bool RegistryKey::deleteValue (const std::string& name)
{
    return changeKey (file, identity, [&] (juce::XmlElement& key) {
        auto* value = findValue (key, name);

        if (value == nullptr)
            return KeyChange::refused;

        key.removeChildElement (value, true);
        return KeyChange::changed;
    });
}

bool RegistryKey::queryValue (const std::string& name, std::uint32_t& type, void* buffer, std::uint32_t& size) const
{
    auto key = readKeyFile (file);

    if (key == nullptr)
    {
        // A file being replaced is read again once the writer is done.
        StoreLock lock;
        key = readKeyFile (file);
    }

    if (key == nullptr || key->getStringAttribute (idAttribute) != identity)
        return false;

    const auto* value = findValue (*key, name);

    if (value == nullptr)
        return false;

    const auto data = loadData (*value);
    const auto needed = static_cast<std::uint32_t> (data.getSize());
    type = typeFromName (value->getStringAttribute (typeAttribute));

    if (buffer != nullptr && needed > size)
    {
        size = needed;
        return false;
    }

    if (buffer != nullptr && needed > 0)
        std::memcpy (buffer, data.getData(), needed);

    size = needed;
    return true;
}

} // namespace brackvane_utilities
