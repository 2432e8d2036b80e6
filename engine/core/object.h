// engine/core/object.h — identity of everything that can be destroyed while others refer to it.
//
// Scene objects and components get an ObjectId from one slot table; a handle (Ref<T>) keeps the id
// and reads as empty once the slot's generation moved on, instead of dangling.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <type_traits>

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

// A handle to a scene object or component that reads empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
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
    ObjectId m_id;
};

} // namespace engine
