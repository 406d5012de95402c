#pragma once

#include <atomic>
#include <cstdint>

namespace Morvex
{

/** Base of the engine's shared objects (samples, sample data, multisamples, sounds).

    A new object holds one reference, its creator's. Whoever stores a pointer takes a reference
    and gives it back with decReferenceCount; the last one deletes the object through its
    virtual destructor. Counting is atomic and lock-free, so any thread may take or drop one.
*/
class ReferenceCountedObject
{
public:
    ReferenceCountedObject() = default;
    virtual ~ReferenceCountedObject() = default;

    ReferenceCountedObject (const ReferenceCountedObject&) = delete;
    ReferenceCountedObject& operator= (const ReferenceCountedObject&) = delete;

    /** Adds one reference and returns the new count. */
    virtual std::int64_t incReferenceCount() { return ++referenceCount; }

    /** Drops one reference and returns the new count; at 0 the object deletes itself and must
        not be touched again. */
    virtual std::int64_t decReferenceCount()
    {
        const auto remaining = --referenceCount;

        if (remaining == 0)
            delete this;

        return remaining;
    }

    virtual std::int64_t getReferenceCount() const { return referenceCount.load(); }

private:
    std::atomic<std::int64_t> referenceCount { 1 };
};

} // namespace Morvex
