/*
 * Puts one guard and one changed flag in front of a replaceable storage backend. The typed
 * accessors pass a pointer to the matching backend method into the private set and get templates,
 * which check for a backend and then make the call. Either open or setBackend must supply a
 * backend before values can be stored or read.
 */
#include "Preferences.h"

#include "WindowsPreferences.h"

namespace brackvane_utilities
{

Preferences::Preferences() = default;
Preferences::~Preferences() = default;

bool Preferences::open (const std::string& identifier, const std::string& company, const std::string& product)
{
    // Destroys the old backend before the new one is made, so the two never overlap; if creation
    // gives null, none is left. The changed flag carries over.
    backend.reset();
    backend = createWindowsPreferences (identifier, company, product);
    return backend != nullptr;
}

void Preferences::setBackend (std::unique_ptr<NativePreferences> newBackend)
{
    // Takes ownership and destroys the previous backend without calling its save. Passing null
    // returns the object to its state before open.
    backend = std::move (newBackend);
}

bool Preferences::save()
{
    if (backend == nullptr)
        return false;

    // Cleared before the outcome is known, so only the returned value tells whether the backend's
    // save succeeded.
    changed = false;
    return backend->save();
}

void Preferences::clear()
{
    if (backend == nullptr)
        return;

    backend->clear();
    changed = true;
}

void Preferences::removeValue (const std::string& key)
{
    if (backend == nullptr)
        return;

    backend->removeValue (key);
    changed = true;
}

// Value is deduced from both the method pointer and the argument, so the two types must match
// exactly.
template <typename Value>
bool Preferences::set (bool (NativePreferences::*setter) (const std::string&, Value), const std::string& key, Value value)
{
    if (backend == nullptr)
        return false;

    changed = true;
    return (backend.get()->*setter) (key, value);
}

template <typename Value>
bool Preferences::get (bool (NativePreferences::*getter) (const std::string&, Value&), const std::string& key, Value& value)
{
    // Without a backend the call is skipped, which leaves the caller's fallback in value.
    return backend != nullptr && (backend.get()->*getter) (key, value);
}

bool Preferences::setBool (const std::string& key, bool value) { return set (&NativePreferences::setBool, key, value); }
bool Preferences::getBool (const std::string& key, bool& value) { return get (&NativePreferences::getBool, key, value); }
bool Preferences::setInt (const std::string& key, std::int32_t value) { return set (&NativePreferences::setInt, key, value); }
bool Preferences::getInt (const std::string& key, std::int32_t& value) { return get (&NativePreferences::getInt, key, value); }
bool Preferences::setUnsigned (const std::string& key, std::uint32_t value) { return set (&NativePreferences::setUnsigned, key, value); }
bool Preferences::getUnsigned (const std::string& key, std::uint32_t& value) { return get (&NativePreferences::getUnsigned, key, value); }
bool Preferences::setFloat (const std::string& key, float value) { return set (&NativePreferences::setFloat, key, value); }
bool Preferences::getFloat (const std::string& key, float& value) { return get (&NativePreferences::getFloat, key, value); }
bool Preferences::setDouble (const std::string& key, double value) { return set (&NativePreferences::setDouble, key, value); }
bool Preferences::getDouble (const std::string& key, double& value) { return get (&NativePreferences::getDouble, key, value); }

// Written out because set cannot deduce one Value here: the setter gives const std::string&, the
// argument std::string.
bool Preferences::setString (const std::string& key, const std::string& value)
{
    if (backend == nullptr)
        return false;

    changed = true;
    return backend->setString (key, value);
}

bool Preferences::getString (const std::string& key, std::string& value) { return get (&NativePreferences::getString, key, value); }

void Preferences::setChanged (bool c) { changed = c; }
bool Preferences::isChanged() const { return changed; }

} // namespace brackvane_utilities
