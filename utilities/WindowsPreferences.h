#pragma once

#include "Preferences.h"
#include "platform/Registry.h"

namespace brackvane_utilities
{

/** The preferences backend on the per-user registry store: each value is one named value of the
    key "SOFTWARE\<company>\<product>", written through at once (save has nothing left to do).

    Types: bool, int, unsigned and float as REG_DWORD (a float's bit pattern, not a conversion),
    double as REG_QWORD, text as REG_SZ with its terminating NUL. Getters read into a buffer of
    4 (bool, int, unsigned, float), 8 (double) or 1024 (text) bytes without checking the stored
    type: data that does not fit reads as missing, so a text of 1024 bytes or more is missing.

    When the key cannot be created every operation fails quietly (save still answers true).
*/
class WindowsPreferences : public Preferences::NativePreferences
{
public:
    /** Capacity of the text getter's buffer, terminating NUL included. */
    static constexpr std::uint32_t maxTextBytes = 1024;

    WindowsPreferences (const std::string& company, const std::string& product);
    ~WindowsPreferences() override;

    bool save() override;

    /** Deletes the whole key. The handle stays on the deleted key, so later operations fail
        until the store is opened again. */
    void clear() override;

    void removeValue (const std::string& key) override;
    bool setBool (const std::string& key, bool value) override;
    bool getBool (const std::string& key, bool& value) override;
    bool setInt (const std::string& key, std::int32_t value) override;
    bool getInt (const std::string& key, std::int32_t& value) override;
    bool setUnsigned (const std::string& key, std::uint32_t value) override;
    bool getUnsigned (const std::string& key, std::uint32_t& value) override;
    bool setFloat (const std::string& key, float value) override;
    bool getFloat (const std::string& key, float& value) override;
    bool setDouble (const std::string& key, double value) override;
    bool getDouble (const std::string& key, double& value) override;
    bool setString (const std::string& key, const std::string& value) override;
    bool getString (const std::string& key, std::string& value) override;

    /** Stores size bytes under the name; without data, removes the value of that name. */
    virtual bool writeValue (const std::string& name, std::uint32_t type, const void* data, std::uint32_t size);

    /** Reads the value into the buffer (capacity in size); see RegistryKey::queryValue. */
    virtual bool readValue (const std::string& name, std::uint32_t& type, void* buffer, std::uint32_t& size);

    const std::string& getKeyPath() const noexcept { return keyPath; }

private:
    bool readExactly (const std::string& name, void* buffer, std::uint32_t capacity);

    std::string keyPath;
    std::unique_ptr<RegistryKey> key;
};

/** The backend that Preferences::open installs: a WindowsPreferences for company and product
    (the plug-in identifier is not used). */
std::unique_ptr<Preferences::NativePreferences> createWindowsPreferences (const std::string& identifier,
                                                                         const std::string& company,
                                                                         const std::string& product);

} // namespace brackvane_utilities
