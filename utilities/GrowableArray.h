#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace brackvane_utilities
{

/** A contiguous array of values whose capacity only grows.

    The engine keeps its lists here rather than in standard containers: the block is made once
    at set-up (`reserve`) and the audio thread then only appends within the capacity, which never
    allocates. Appending to a full array grows it by `growBy` elements (1 in every array of the
    system) and copies the whole block, so arrays that grow large are reserved up front.

    New slots are default-constructed and then take the fill value the caller gives. Element
    access does no bounds test: callers stay below size(). If growing fails (std::bad_alloc) the
    exception reaches the caller and the array keeps its old block, size and capacity.
*/
template <typename T>
class GrowableArray
{
public:
    /** An empty array: no block, size 0, capacity 0, grows by 1. */
    GrowableArray() = default;

    /** An empty array that grows by the given step when `add` meets a full block (at least 1). */
    explicit GrowableArray (std::uint64_t growStep) : growBy (growStep > 0 ? growStep : 1) {}

    ~GrowableArray() = default;

    GrowableArray (const GrowableArray&) = delete;
    GrowableArray& operator= (const GrowableArray&) = delete;

    /** Makes the capacity at least n. Every old slot is kept (also those at or above size), the
        new slots take `fill`, and size is unchanged. Nothing happens when capacity >= n. */
    void reserve (std::uint64_t n, const T& fill = T())
    {
        if (n <= allocated)
            return;

        std::unique_ptr<T[]> block (new T[n]);

        for (std::uint64_t i = 0; i < allocated; ++i)
            block[i] = elements[i];

        for (std::uint64_t i = allocated; i < n; ++i)
            block[i] = fill;

        elements = std::move (block);
        allocated = n;
    }

    /** Appends item at index size, growing a full array by growBy first, and returns the
        element just stored. Never allocates while size < capacity. */
    T& add (const T& item)
    {
        if (used < allocated)
        {
            elements[used] = item;
        }
        else
        {
            T copy (item); // item may live in the block that is about to be replaced
            reserve (allocated + growBy, T());
            elements[used] = std::move (copy);
        }

        return elements[used++];
    }

    T& operator[] (std::uint64_t index) noexcept { return elements[index]; }
    const T& operator[] (std::uint64_t index) const noexcept { return elements[index]; }

    /** Number of elements in use. */
    std::uint64_t size() const noexcept { return used; }

    /** Number of elements in the block. */
    std::uint64_t capacity() const noexcept { return allocated; }

    /** The step by which a full array grows on `add`. */
    std::uint64_t getGrowBy() const noexcept { return growBy; }

    /** The block itself (null while the capacity is 0), for loops that run over it directly. */
    T* data() noexcept { return elements.get(); }
    const T* data() const noexcept { return elements.get(); }

    T* begin() noexcept { return elements.get(); }
    T* end() noexcept { return elements.get() + used; }
    const T* begin() const noexcept { return elements.get(); }
    const T* end() const noexcept { return elements.get() + used; }

private:
    template <typename> friend class OwnedGrowableArray;

    std::unique_ptr<T[]> elements;
    std::uint64_t used = 0;
    std::uint64_t allocated = 0;
    std::uint64_t growBy = 1;
};

/** A growable array of pointers to objects it owns and deletes.

    Engine objects are deleted through their virtual destructors, heap-allocated functions are
    destroyed and freed. Objects are deleted when `resize` cuts them off, on `clear` and when the
    array is destroyed; the block itself stays until destruction. A slot below size is either
    null or holds an object the array owns, never one it has already deleted.
*/
template <typename T>
class OwnedGrowableArray
{
public:
    /** An empty array: no block, size 0, capacity 0, grows by 1. */
    OwnedGrowableArray() = default;

    /** An empty array that grows by the given step when `add` meets a full block (at least 1). */
    explicit OwnedGrowableArray (std::uint64_t growStep) : pointers (growStep) {}

    /** Deletes every object below size, then frees the block. */
    ~OwnedGrowableArray() { clear(); }

    OwnedGrowableArray (const OwnedGrowableArray&) = delete;
    OwnedGrowableArray& operator= (const OwnedGrowableArray&) = delete;

    /** Makes the capacity at least n; new slots (all at or above size) take `fill`, which the
        array does not own until a `resize` or `add` brings it below size. */
    void reserve (std::uint64_t n, T* fill = nullptr) { pointers.reserve (n, fill); }

    /** Appends an object the array then owns and returns it. If growing fails the exception
        reaches the caller, which still owns the object. */
    T* add (T* item) { return pointers.add (item); }

    /** Sets the size to n. Objects at n and above are deleted and their slots set to null; slots
        from the old size up to n take `fill`. A non-null fill can be owned only once, so it goes
        into the first new slot and any further new slots are null. */
    void resize (std::uint64_t n, T* fill = nullptr)
    {
        const auto oldSize = pointers.size();
        pointers.reserve (n, fill);

        for (auto i = n; i < oldSize; ++i)
            deleteSlot (i);

        for (auto i = oldSize; i < n; ++i)
            pointers[i] = (i == oldSize ? fill : nullptr);

        setSize (n);
    }

    /** Deletes every object below size and sets size to 0; the block and capacity stay. */
    void clear()
    {
        for (std::uint64_t i = 0; i < pointers.size(); ++i)
            deleteSlot (i);

        setSize (0);
    }

    /** The slot at index (below size). Storing into it hands the object to the array; the
        caller deletes or stores elsewhere whatever it overwrites. */
    T*& operator[] (std::uint64_t index) noexcept { return pointers[index]; }
    T* operator[] (std::uint64_t index) const noexcept { return pointers[index]; }

    std::uint64_t size() const noexcept { return pointers.size(); }
    std::uint64_t capacity() const noexcept { return pointers.capacity(); }
    std::uint64_t getGrowBy() const noexcept { return pointers.getGrowBy(); }

    T** begin() noexcept { return pointers.begin(); }
    T** end() noexcept { return pointers.end(); }
    T* const* begin() const noexcept { return pointers.begin(); }
    T* const* end() const noexcept { return pointers.end(); }

private:
    void deleteSlot (std::uint64_t index)
    {
        T* object = pointers[index];
        pointers[index] = nullptr;
        delete object;
    }

    // The value form has no way to change its size; the owned form does, within the block.
    void setSize (std::uint64_t n) noexcept { pointers.used = n; }

    GrowableArray<T*> pointers;
};

} // namespace brackvane_utilities
