// engine/core/reflect.h — one declaration per component names its fields and operations.
//
//   void fields(FieldVisitor& v) override { v("CarSelected", CarSelected); v("car", car); }
//   void operations(OperationVisitor& o) override { o("Next", &CarSelector::Next); }
//
// The automation console reads and writes fields by path, widget bindings and named messages call
// operations by name, and instantiate() remaps the references it finds through fields().
// A record type (a struct in a list) takes part by having `void fields(FieldVisitor&)` itself.
#pragma once

#include <array>
#include <charconv>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/key_curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Component;
class SceneObject;

// The single argument an operation may take.
using Arg = std::variant<std::monostate, int, float, bool, std::string>;
std::string argToString(const Arg& arg);

// ---- Canonical text of values ----

std::string formatFloat(float v); // up to 7 significant digits
std::string formatValue(int v);
std::string formatValue(float v);
std::string formatValue(bool v);
std::string formatValue(const std::string& v);
std::string formatValue(Vector2 v);
std::string formatValue(Vector3 v);
std::string formatValue(Vector4 v);
std::string formatValue(Color v);
std::string formatValue(Quaternion v);
// Each returns false for text that is not a value of that type.
bool parseValue(std::string_view text, int& out);
bool parseValue(std::string_view text, float& out);
bool parseValue(std::string_view text, bool& out);
bool parseValue(std::string_view text, std::string& out);
bool parseValue(std::string_view text, Vector2& out);
bool parseValue(std::string_view text, Vector3& out);
bool parseValue(std::string_view text, Vector4& out);
bool parseValue(std::string_view text, Color& out);
bool parseValue(std::string_view text, Quaternion& out);

// Converts an argument to an operation's parameter type (text is parsed, numbers convert).
bool convertArg(const Arg& arg, int& out);
bool convertArg(const Arg& arg, float& out);
bool convertArg(const Arg& arg, bool& out);
bool convertArg(const Arg& arg, std::string& out);

// instantiate() hands this to every copied field: old target id -> copy's id.
using RefRemap = std::map<ObjectId, ObjectId>;

// Path lookup for references set from text; implemented by the scene (a path or "null").
Object* findObjectForReference(std::string_view text);
std::string referencePath(const Object* target); // "null" when there is none

// ---- Type-erased field ----

class FieldRef;

struct FieldOps {
    const char* kind; // "int", "float", "list", "record", "reference", ...
    std::string (*toText)(const void* value);
    bool (*fromText)(void* value, std::string_view text); // nullptr: read-only
    // Child by name (record field, list index, referenced object's field); nullptr: no children.
    bool (*child)(void* value, std::string_view name, FieldRef& out);
    void (*remap)(void* value, const RefRemap& map); // nullptr: holds no references
};

class FieldRef {
public:
    FieldRef() = default;
    FieldRef(void* value, const FieldOps* ops) : m_value(value), m_ops(ops) {}
    template <class T>
    static FieldRef of(T& value);

    bool isValid() const { return m_ops != nullptr; }
    const char* kind() const { return m_ops ? m_ops->kind : "none"; }
    std::string toText() const { return m_ops ? m_ops->toText(m_value) : "null"; }
    bool fromText(std::string_view text) const { return m_ops && m_ops->fromText && m_ops->fromText(m_value, text); }
    bool child(std::string_view name, FieldRef& out) const {
        return m_ops && m_ops->child && m_ops->child(m_value, name, out);
    }
    void remap(const RefRemap& map) const {
        if (m_ops && m_ops->remap) m_ops->remap(m_value, map);
    }
    void* raw() const { return m_value; }

private:
    void* m_value = nullptr;
    const FieldOps* m_ops = nullptr;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    template <class T>
    void operator()(std::string_view name, T& value) {
        visit(name, FieldRef::of(value));
    }
    virtual void visit(std::string_view name, FieldRef field) = 0;
};

// Finds a field by name on anything with fields(FieldVisitor&).
template <class Record>
bool findField(Record& record, std::string_view name, FieldRef& out) {
    struct Finder final : FieldVisitor {
        std::string_view wanted;
        FieldRef* found;
        bool hit = false;
        void visit(std::string_view n, FieldRef f) override {
            if (!hit && n == wanted) {
                *found = f;
                hit = true;
            }
        }
    } finder;
    finder.wanted = name;
    finder.found = &out;
    record.fields(finder);
    return finder.hit;
}

// The fields of a component or object, reached through a reference; defined by the scene.
bool objectChildField(Object* target, std::string_view name, FieldRef& out);
// The components of a scene object (as Objects), empty for anything else; defined by the scene.
std::vector<Object*> componentsOfObject(Object* target);

template <class T>
T* objectComponentAs(Object* target) {
    for (Object* c : componentsOfObject(target))
        if (auto* typed = dynamic_cast<T*>(c)) return typed;
    return nullptr;
}

namespace detail {

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) { t.fields(v); };

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

bool parseIndex(std::string_view text, size_t& out);

template <class T>
const FieldOps* fieldOps();

template <class List>
bool listChild(void* v, std::string_view name, FieldRef& out) {
    auto& list = *static_cast<List*>(v);
    size_t i = 0;
    if (!parseIndex(name, i) || i >= list.size()) return false;
    out = FieldRef::of(list[i]);
    return true;
}

template <class List>
void listRemap(void* v, const RefRemap& map) {
    for (auto& item : *static_cast<List*>(v)) FieldRef::of(item).remap(map);
}

template <class List>
std::string listText(const void* v) {
    const auto& list = *static_cast<const List*>(v);
    std::string text = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) text += ", ";
        text += FieldRef::of(const_cast<typename List::value_type&>(list[i])).toText();
    }
    return text + "]";
}

template <class T>
const FieldOps* fieldOps() {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool> || std::is_same_v<U, int> || std::is_same_v<U, float> ||
                  std::is_same_v<U, std::string> || std::is_same_v<U, Vector2> || std::is_same_v<U, Vector3> ||
                  std::is_same_v<U, Vector4> || std::is_same_v<U, Color> || std::is_same_v<U, Quaternion>) {
        static const FieldOps ops{
            "value", [](const void* v) { return formatValue(*static_cast<const U*>(v)); },
            [](void* v, std::string_view t) { return parseValue(t, *static_cast<U*>(v)); }, nullptr, nullptr};
        return &ops;
    } else if constexpr (std::is_same_v<U, double>) {
        static const FieldOps ops{"value",
                                  [](const void* v) { return formatFloat(static_cast<float>(*static_cast<const U*>(v))); },
                                  [](void* v, std::string_view t) {
                                      float f;
                                      if (!parseValue(t, f)) return false;
                                      *static_cast<U*>(v) = f;
                                      return true;
                                  },
                                  nullptr, nullptr};
        return &ops;
    } else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
        // Other integers and enumerations read and write as their number.
        static const FieldOps ops{"value",
                                  [](const void* v) { return std::to_string(static_cast<long long>(*static_cast<const U*>(v))); },
                                  [](void* v, std::string_view t) {
                                      long long n = 0;
                                      auto r = std::from_chars(t.data(), t.data() + t.size(), n);
                                      if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
                                      *static_cast<U*>(v) = static_cast<U>(n);
                                      return true;
                                  },
                                  nullptr, nullptr};
        return &ops;
    } else if constexpr (IsRef<U>::value) {
        static const FieldOps ops{
            "reference",
            [](const void* v) { return referencePath(static_cast<const U*>(v)->get()); },
            [](void* v, std::string_view t) {
                auto& ref = *static_cast<U*>(v);
                if (t == "null") {
                    ref = nullptr;
                    return true;
                }
                using Target = std::remove_pointer_t<decltype(ref.get())>;
                Object* found = findObjectForReference(t);
                auto* typed = dynamic_cast<Target*>(found);
                // A path names an object; a component reference takes that object's component.
                if (!typed && found) typed = objectComponentAs<Target>(found);
                if (!typed) return false;
                ref = typed;
                return true;
            },
            [](void* v, std::string_view name, FieldRef& out) {
                return objectChildField(static_cast<U*>(v)->get(), name, out);
            },
            [](void* v, const RefRemap& map) {
                auto& ref = *static_cast<U*>(v);
                auto it = map.find(ref.id());
                if (it != map.end()) ref.setId(it->second);
            }};
        return &ops;
    } else if constexpr (IsVector<U>::value || IsArray<U>::value) {
        static const FieldOps ops{"list", &listText<U>, nullptr, &listChild<U>,
                                  &listRemap<U>};
        return &ops;
    } else if constexpr (IsSharedPtr<U>::value) {
        // Shared assets (meshes, clips, textures) are copied as they are, never remapped.
        static const FieldOps ops{"asset",
                                  [](const void* v) {
                                      return std::string(*static_cast<const U*>(v) ? "asset" : "null");
                                  },
                                  nullptr, nullptr, nullptr};
        return &ops;
    } else if constexpr (std::is_same_v<U, KeyCurve>) {
        static const FieldOps ops{"curve",
                                  [](const void* v) {
                                      return "curve(" + std::to_string(static_cast<const U*>(v)->length()) + " keys)";
                                  },
                                  nullptr, nullptr, nullptr};
        return &ops;
    } else if constexpr (HasFields<U>) {
        static const FieldOps ops{
            "record", [](const void*) { return std::string("record"); }, nullptr,
            [](void* v, std::string_view name, FieldRef& out) { return findField(*static_cast<U*>(v), name, out); },
            [](void* v, const RefRemap& map) {
                struct Remapper final : FieldVisitor {
                    const RefRemap* map;
                    void visit(std::string_view, FieldRef f) override { f.remap(*map); }
                } remapper;
                remapper.map = &map;
                static_cast<U*>(v)->fields(remapper);
            }};
        return &ops;
    } else {
        static_assert(sizeof(U) == 0, "this field type cannot be reflected: give it fields(FieldVisitor&) or "
                                      "leave it out of fields()");
        return nullptr;
    }
}

} // namespace detail

template <class T>
FieldRef FieldRef::of(T& value) {
    return FieldRef(const_cast<std::remove_cv_t<T>*>(&value), detail::fieldOps<std::remove_cv_t<T>>());
}

// A computed field: read through a getter, written through a setter (nullptr: read-only).
//   v.visit("position", property<&Transform::position, &Transform::setPosition>(*this));
template <auto Getter, auto Setter = nullptr, class Owner>
FieldRef property(Owner& owner) {
    using Value = std::remove_cvref_t<decltype((owner.*Getter)())>;
    static const FieldOps ops{
        "value", [](const void* o) { return formatValue((static_cast<const Owner*>(o)->*Getter)()); },
        [](void* o, std::string_view t) {
            if constexpr (std::is_same_v<decltype(Setter), std::nullptr_t>) {
                return false;
            } else {
                Value v{};
                if (!parseValue(t, v)) return false;
                (static_cast<Owner*>(o)->*Setter)(v);
                return true;
            }
        },
        nullptr, nullptr};
    return FieldRef(&owner, &ops);
}

// ---- Operations ----

enum class ArgKind { None, Int, Float, Bool, String };

struct Operation {
    ArgKind argKind = ArgKind::None;
    // Returns false when the argument does not convert to the parameter.
    std::function<bool(Component& self, const Arg& arg)> invoke;
};

class OperationVisitor {
public:
    virtual ~OperationVisitor() = default;

    template <class C, class R>
    void operator()(std::string_view name, R (C::*fn)()) {
        visit(name, Operation{ArgKind::None, [fn](Component& self, const Arg&) {
                                  (static_cast<C&>(self).*fn)();
                                  return true;
                              }});
    }
    template <class C, class R, class A>
    void operator()(std::string_view name, R (C::*fn)(A)) {
        using P = std::remove_cvref_t<A>;
        static_assert(std::is_same_v<P, int> || std::is_same_v<P, float> || std::is_same_v<P, bool> ||
                          std::is_same_v<P, std::string>,
                      "an operation takes at most one int, float, bool or string");
        ArgKind kind = std::is_same_v<P, int>     ? ArgKind::Int
                       : std::is_same_v<P, float> ? ArgKind::Float
                       : std::is_same_v<P, bool>  ? ArgKind::Bool
                                                  : ArgKind::String;
        visit(name, Operation{kind, [fn](Component& self, const Arg& arg) {
                                  P value{};
                                  if (!convertArg(arg, value)) return false;
                                  (static_cast<C&>(self).*fn)(value);
                                  return true;
                              }});
    }
    virtual void visit(std::string_view name, Operation op) = 0;
};

} // namespace engine
