#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <string>

namespace brackvane_utilities
{

/** Value types of the registry store, numbered as the Windows registry numbers them. */
enum RegistryValueType : std::uint32_t
{
    regNone = 0,
    regSz = 1,      // text: its UTF-8 bytes with the terminating NUL (stored as hex when XML can't hold it)
    regBinary = 3,
    regDword = 4,   // 4 bytes, little-endian
    regQword = 11   // 8 bytes, little-endian
};

/** An open key of the per-user registry store: a flat set of named, typed byte values.

    Keys are named by paths of '\'-separated components below the user's root
    ("SOFTWARE\Brackvane\Vantor 2"). Each key is one XML file under the user configuration
    folder (see fileForKey); every write rereads the file, changes one value and replaces the
    file atomically, so a crash never leaves a half-written key and values written by another
    handle or process are never lost. A write that would store what the key already holds leaves
    the file alone. Writes of all keys are serialised within the process and across processes by
    a lock file in the store's folder; when that can't be locked, every write fails.

    The last parse of each key file is kept for the process while the file's stamp (device, inode,
    size and modification time) stays the same, so reads parse a file again only after it was
    replaced or changed, by this process or another.

    A handle remembers which key it opened: once the key is deleted, every operation through the
    handle fails, even after a key of the same path is created again (as an open registry handle
    on a deleted key does).

    Value names are matched ignoring ASCII case. Nothing throws.
*/
class RegistryKey
{
public:
    ~RegistryKey();

    /** Opens the key, creating it (and its file) when it does not exist. Null when the path is
        empty or has an empty component, or the file cannot be created. A key file that can't be
        read is moved aside ("<name>.damaged", see setAsideDamagedFile) and reported through the
        logger, and the key starts empty; null when it can't be moved. */
    static std::unique_ptr<RegistryKey> createOrOpen (const std::string& keyPath);

    /** Deletes the key and all its values. False when there is no such key or it cannot be removed. */
    static bool deleteKey (const std::string& keyPath);

    /** The file that holds the key's values (whether or not it exists); an empty file for an
        invalid path. Components are escaped so that no key name can leave the store's folder. */
    static juce::File fileForKey (const std::string& keyPath);

    /** The folder that holds every key file. */
    static juce::File rootFolder();

    /** Stores size bytes of data under the name with the given type (any number), replacing a
        value of that name. False when the key was deleted or the file cannot be written. */
    bool setValue (const std::string& name, std::uint32_t type, const void* data, std::uint32_t size);

    /** Removes the value of that name. False when there is none or the key was deleted. */
    bool deleteValue (const std::string& name);

    /** Reads the value of that name into the buffer. On entry size is the buffer's capacity; on
        success type and size tell what was read. A value larger than the buffer is not read
        (false, buffer untouched, size set to the size needed); a null buffer asks only for the
        type and size. False for a missing value or a deleted key. */
    bool queryValue (const std::string& name, std::uint32_t& type, void* buffer, std::uint32_t& size) const;

private:
    RegistryKey (juce::File file, juce::String identity);

    juce::File file;
    juce::String identity; // the key's id as it was opened; a recreated key has another
};

} // namespace brackvane_utilities
