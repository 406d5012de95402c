#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace brackvane_utilities
{

/** A flat set of named, typed values that survive from one run to the next.

    The facade forwards every operation to its backend (a NativePreferences made by open) and
    keeps a changed flag: every operation that modifies the store sets it, whether or not the
    backend succeeded, and save() clears it. Getters take the caller's value by reference as the
    fallback and leave it unchanged when nothing is read.

    Before open (or when no backend could be made) every operation answers false and changes
    nothing. Keys are the stored value names (UTF-8). No lock: one owner, one thread at a time.
*/
class Preferences
{
public:
    /** A storage backend. Setters return whether the value was stored, getters whether it was
        found; a getter that finds nothing leaves the caller's value as it was. */
    class NativePreferences
    {
    public:
        virtual ~NativePreferences() = default;

        virtual bool save() = 0;
        virtual void clear() = 0;
        virtual void removeValue (const std::string& key) = 0;
        virtual bool setBool (const std::string& key, bool value) = 0;
        virtual bool getBool (const std::string& key, bool& value) = 0;
        virtual bool setInt (const std::string& key, std::int32_t value) = 0;
        virtual bool getInt (const std::string& key, std::int32_t& value) = 0;
        virtual bool setUnsigned (const std::string& key, std::uint32_t value) = 0;
        virtual bool getUnsigned (const std::string& key, std::uint32_t& value) = 0;
        virtual bool setFloat (const std::string& key, float value) = 0;
        virtual bool getFloat (const std::string& key, float& value) = 0;
        virtual bool setDouble (const std::string& key, double value) = 0;
        virtual bool getDouble (const std::string& key, double& value) = 0;
        virtual bool setString (const std::string& key, const std::string& value) = 0;
        virtual bool getString (const std::string& key, std::string& value) = 0;
    };

    Preferences();
    virtual ~Preferences();

    Preferences (const Preferences&) = delete;
    Preferences& operator= (const Preferences&) = delete;

    /** Replaces the backend with a new registry backend for company and product (the identifier
        is not used by it). True when a backend exists afterwards, which holds even when its key
        could not be opened: that shows only in the later operations. */
    virtual bool open (const std::string& identifier, const std::string& company, const std::string& product);

    /** Clears the changed flag and returns the backend's save. */
    virtual bool save();

    /** Removes every value (the registry backend deletes its whole key). Sets the changed flag. */
    virtual void clear();

    /** Removes the value of that name. Sets the changed flag. */
    virtual void removeValue (const std::string& key);

    virtual bool setBool (const std::string& key, bool value);
    virtual bool getBool (const std::string& key, bool& value);
    virtual bool setInt (const std::string& key, std::int32_t value);
    virtual bool getInt (const std::string& key, std::int32_t& value);
    virtual bool setUnsigned (const std::string& key, std::uint32_t value);
    virtual bool getUnsigned (const std::string& key, std::uint32_t& value);
    virtual bool setFloat (const std::string& key, float value);
    virtual bool getFloat (const std::string& key, float& value);
    virtual bool setDouble (const std::string& key, double value);
    virtual bool getDouble (const std::string& key, double& value);
    virtual bool setString (const std::string& key, const std::string& value);
    virtual bool getString (const std::string& key, std::string& value);

    virtual void setChanged (bool changed);
    virtual bool isChanged() const;

    /** Installs a backend made elsewhere (the preferences document makes its own). */
    void setBackend (std::unique_ptr<NativePreferences> backend);

private:
    template <typename Value>
    bool set (bool (NativePreferences::*setter) (const std::string&, Value), const std::string& key, Value value);

    template <typename Value>
    bool get (bool (NativePreferences::*getter) (const std::string&, Value&), const std::string& key, Value& value);

    bool changed = false;
    std::unique_ptr<NativePreferences> backend;
};

} // namespace brackvane_utilities
