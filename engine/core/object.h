// engine/core/object.h — identity of everything that can be destroyed while others refer to it.
//
// Scene objects and components get an ObjectId from one slot table; a handle (Ref<T>) keeps the id
// and reads as empty once the slot's generation moved on, instead of dangling.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

struct ObjectId {
    uint32_t index = 0; // 0 = null
    uint32_t generation = 0;
    constexpr bool isNull() const { return index == 0; }
    friend constexpr bool operator==(ObjectId, ObjectId) = default;
    friend constexpr auto operator<=>(ObjectId, ObjectId) = default;
};

class Object {
public:
    ObjectId id() const { return m_id; }
    virtual ~Object();

protected:
    Object();
    // A copy is a new object with an identity of its own.
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }

private:
    ObjectId m_id;
};

// The live object of `id`, or nullptr once it was destroyed. Main thread only.
Object* resolveObject(ObjectId id);
bool isValid(ObjectId id);

namespace detail {
// While instantiate() copies components, every handle copied into the copy notes where it lives, so
// that afterwards a handle that reflection never reached (and so never remapped) can be found.
// Main thread only; null the rest of the time, when a handle copy costs one test of it.
class RefCopyLog {
public:
    struct Entry {
        const ObjectId* handle;
        const Object* owner; // the component being copied when the handle was
    };
    void setOwner(const Object* owner) { m_owner = owner; }
    void noteCopy(const ObjectId* handle) {
        if (m_owner) m_entries.push_back({handle, m_owner});
    }
    void noteGone(const ObjectId* handle) {
        // Temporaries die right after they are made: look from the back.
        for (size_t i = m_entries.size(); i-- > 0;)
            if (m_entries[i].handle == handle) {
                m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    const Object* m_owner = nullptr;
    std::vector<Entry> m_entries;
};
// Per thread, so a worker copying handles never races instantiate() on the main thread.
inline thread_local RefCopyLog* refCopyLog = nullptr;
} // namespace detail

// A handle to a scene object or component that reads empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(const Ref& other) : m_id(other.m_id) { noteCopy(); }
    Ref& operator=(const Ref& other) {
        m_id = other.m_id;
        noteCopy();
        return *this;
    }
    ~Ref() {
        if (detail::refCopyLog) detail::refCopyLog->noteGone(&m_id);
    }
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_id(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    Ref(T& target) : m_id(static_cast<const Object&>(target).id()) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(resolveObject(m_id)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    ObjectId id() const { return m_id; }
    // Reference remapping (instantiate) rewrites the id of a copied target.
    void setId(ObjectId id) { m_id = id; }

private:
    void noteCopy() {
        if (detail::refCopyLog) detail::refCopyLog->noteCopy(&m_id);
    }

    ObjectId m_id;
};

} // namespace engine
