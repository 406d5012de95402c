/*
 * Keeps only a weak pointer to the library, and holds the lock throughout so that simultaneous
 * first callers get the same object.
 */
#include "SharedPresetLibrary.h"

namespace corvant
{

std::shared_ptr<PresetLibrary> getOrCreatePresetLibrary()
{
    static juce::SpinLock lock;
    static std::weak_ptr<PresetLibrary> shared;

    const juce::SpinLock::ScopedLockType sl (lock);

    if (auto library = shared.lock())
        return library;

    auto library = std::make_shared<PresetLibrary>();
    shared = library;
    return library;
}

} // namespace corvant
