/*
 * Stores preferences as values of one registry key, SOFTWARE\company\product, opened or created in
 * the constructor. The typed setters go through writeValue and the getters through readValue, the
 * numeric ones by way of readExactly. Both return false when the key could not be opened, so
 * callers see a failed call rather than a crash.
 */
#include "WindowsPreferences.h"

#include <cstring>
#include <vector>

namespace brackvane_utilities
{

WindowsPreferences::WindowsPreferences (const std::string& company, const std::string& product)
    : keyPath ("SOFTWARE\\" + company + "\\" + product),
      key (RegistryKey::createOrOpen (keyPath))
{
}

WindowsPreferences::~WindowsPreferences() = default;

bool WindowsPreferences::save()
{
    // Nothing is buffered here: each setter has already passed its value to the key.
    return true;
}

void WindowsPreferences::clear()
{
    if (! keyPath.empty())
        RegistryKey::deleteKey (keyPath);
}

void WindowsPreferences::removeValue (const std::string& name)
{
    // Null data is what makes writeValue delete; the type and size are not used on that path.
    writeValue (name, regNone, nullptr, 0);
}

bool WindowsPreferences::writeValue (const std::string& name, std::uint32_t type, const void* data, std::uint32_t size)
{
    if (key == nullptr)
        return false;

    // Null data means delete, so a setter must pass a real pointer even for an empty value.
    return data != nullptr ? key->setValue (name, type, data, size) : key->deleteValue (name);
}

bool WindowsPreferences::readValue (const std::string& name, std::uint32_t& type, void* buffer, std::uint32_t& size)
{
    return key != nullptr && key->queryValue (name, type, buffer, size);
}

// Taking capacity by value gives readValue a variable to refer to, so the getters can pass a plain
// sizeof.
bool WindowsPreferences::readExactly (const std::string& name, void* buffer, std::uint32_t capacity)
{
    std::uint32_t type = 0;
    return readValue (name, type, buffer, capacity);
}

bool WindowsPreferences::setBool (const std::string& name, bool value)
{
    const std::uint32_t word = value ? 1 : 0;
    return writeValue (name, regDword, &word, sizeof word);
}

bool WindowsPreferences::getBool (const std::string& name, bool& value)
{
    // Starts from the caller's value, so a default survives a read that leaves the word untouched.
    // Any nonzero word then counts as true.
    std::uint32_t word = value ? 1 : 0;
    const auto found = readExactly (name, &word, sizeof word);
    value = word != 0;
    return found;
}

bool WindowsPreferences::setInt (const std::string& name, std::int32_t value)
{
    return writeValue (name, regDword, &value, sizeof value);
}

bool WindowsPreferences::getInt (const std::string& name, std::int32_t& value)
{
    return readExactly (name, &value, sizeof value);
}

bool WindowsPreferences::setUnsigned (const std::string& name, std::uint32_t value)
{
    return writeValue (name, regDword, &value, sizeof value);
}

bool WindowsPreferences::getUnsigned (const std::string& name, std::uint32_t& value)
{
    return readExactly (name, &value, sizeof value);
}

bool WindowsPreferences::setFloat (const std::string& name, float value)
{
    // Stores the four bytes of the float unchanged, not a rounded number: 1.0f appears in the
    // registry as the DWORD 0x3f800000. getFloat copies the same bytes back.
    return writeValue (name, regDword, &value, sizeof value);
}

bool WindowsPreferences::getFloat (const std::string& name, float& value)
{
    return readExactly (name, &value, sizeof value);
}

bool WindowsPreferences::setDouble (const std::string& name, double value)
{
    // The eight bytes of the double fill a QWORD in the same way.
    return writeValue (name, regQword, &value, sizeof value);
}

bool WindowsPreferences::getDouble (const std::string& name, double& value)
{
    return readExactly (name, &value, sizeof value);
}

bool WindowsPreferences::setString (const std::string& name, const std::string& value)
{
    // The size counts the terminator, so "abc" writes 4 bytes. An empty text still has a non-null
    // pointer and 1 byte, and is therefore stored rather than deleted.
    return writeValue (name, regSz, value.c_str(), static_cast<std::uint32_t> (value.size() + 1));
}

bool WindowsPreferences::getString (const std::string& name, std::string& value)
{
    char buffer[maxTextBytes] = {};
    std::uint32_t type = regSz;
    std::uint32_t size = maxTextBytes;

    if (! readValue (name, type, buffer, size))
        return false;

    // Stops at the first NUL or after size bytes, so the text reads the same with or without a
    // stored terminator. On a failed read the caller's value has been left alone.
    value.assign (buffer, strnlen (buffer, size));
    return true;
}

// The unnamed first argument is ignored; only company and product select the key.
std::unique_ptr<Preferences::NativePreferences> createWindowsPreferences (const std::string&,
                                                                         const std::string& company,
                                                                         const std::string& product)
{
    return std::make_unique<WindowsPreferences> (company, product);
}

} // namespace brackvane_utilities
