// engine/core/reflect.h — a component's data is declared once: the member and its reflected name
// in one statement.
//
//   class CarSelector final : public engine::Component {
//       ENGINE_COMPONENT(CarSelector)
//       ENGINE_FIELD(int, CarSelected) = 0; // browsed car index
//       ENGINE_FIELD(std::vector<Cars>, car);
//       void operations(OperationVisitor& o) override { o("Next", &CarSelector::Next); }
//   };
//
//   struct Cars {               // a record type (a struct in a list)
//       ENGINE_RECORD(Cars)
//       ENGINE_FIELD(std::string, name);
//   };
//
// The automation console reads and writes fields by path, widget bindings and named messages call
// operations by name, and instantiate() remaps the references it finds through fields(). A list kept
// apart from the members drifts: a reference left out of it kept pointing into the template after
// instantiate, and nothing failed. A member that is not declared with ENGINE_FIELD is invisible to all
// three, so keep runtime state (caches, handles of routines) private and plain.
//
// A field's type is one macro argument: a type with a comma in it takes a `using` alias first.
// Values computed by getters and setters go in `void computedFields(FieldVisitor& v)` with property<>.
// A derived component lists its base's fields first, then its own.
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
// Called with the target id of each reference a value holds; it may change the id.
using ReferenceFn = std::function<void(ObjectId& target)>;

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
    void (*references)(void* value, const ReferenceFn& fn); // nullptr: holds no references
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
    // Every reference inside the value, lists and records included.
    void forEachReference(const ReferenceFn& fn) const {
        if (m_ops && m_ops->references) m_ops->references(m_value, fn);
    }
    void remap(const RefRemap& map) const {
        forEachReference([&map](ObjectId& target) {
            if (auto it = map.find(target); it != map.end()) target = it->second;
        });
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
void listReferences(void* v, const ReferenceFn& fn) {
    for (auto& item : *static_cast<List*>(v)) FieldRef::of(item).forEachReference(fn);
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
            [](void* v, const ReferenceFn& fn) {
                auto& ref = *static_cast<U*>(v);
                ObjectId target = ref.id();
                fn(target);
                if (target != ref.id()) ref.setId(target);
            }};
        return &ops;
    } else if constexpr (IsVector<U>::value || IsArray<U>::value) {
        static const FieldOps ops{"list", &listText<U>, nullptr, &listChild<U>,
                                  &listReferences<U>};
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
            [](void* v, const ReferenceFn& fn) {
                struct Walker final : FieldVisitor {
                    const ReferenceFn* fn;
                    void visit(std::string_view, FieldRef f) override { f.forEachReference(*fn); }
                } walker;
                walker.fn = &fn;
                static_cast<U*>(v)->fields(walker);
            }};
        return &ops;
    } else {
        static_assert(sizeof(U) == 0, "this field type cannot be reflected: give it ENGINE_RECORD and "
                                      "ENGINE_FIELDs, or keep it a plain private member");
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

// ---- Declared fields ----
//
// Each ENGINE_FIELD adds an overload of the static function engineFieldList whose rank is one above
// the previous field's and whose return type is the list so far plus this field. Asking for the
// highest rank then picks the last overload declared before that point: inside a member function body
// (where the whole class is visible) that is the full list. Derived classes see their base's
// overloads until their first own field hides them with a list that already holds the base's fields.

namespace detail {

template <int N>
struct FieldRank : FieldRank<N - 1> {};
template <>
struct FieldRank<0> {};
inline constexpr int kMaxDeclaredFields = 160;

template <class... Fields>
struct FieldList {
    static constexpr int size = sizeof...(Fields);
    template <class Self>
    static void visit(Self& self, FieldVisitor& v) {
        (v(Fields::name, Fields::get(self)), ...);
    }
    template <class Self>
    static void copy(Self& to, const Self& from) {
        ((Fields::get(to) = Fields::get(from)), ...);
    }
};

template <class List, class Field>
struct AppendField;
template <class... Fields, class Field>
struct AppendField<FieldList<Fields...>, Field> {
    using type = FieldList<Fields..., Field>;
};

// Called from inside the class (the list's overloads may be private there).
template <class List, class Self>
void visitDeclaredFields(Self& self, FieldVisitor& v) {
    List::visit(self, v);
    if constexpr (requires { self.computedFields(v); }) self.computedFields(v);
}

} // namespace detail
} // namespace engine

#define ENGINE_DETAIL_FIELDS_SO_FAR decltype(engineFieldList(::engine::detail::FieldRank<::engine::detail::kMaxDeclaredFields>{}))

// Starts the field list of a type that is not a component (components get theirs from Component).
#define ENGINE_RECORD(Type)                                                                                  \
    static ::engine::detail::FieldList<> engineFieldList(::engine::detail::FieldRank<0>);                   \
    void fields(::engine::FieldVisitor& v) { ::engine::detail::visitDeclaredFields<ENGINE_DETAIL_FIELDS_SO_FAR>(*this, v); }

// In a copy constructor that must leave runtime state behind, copies every declared field, so the
// copy never lists the fields a second time: X(const X& other) : Component(other) { ENGINE_COPY_FIELDS(other); }
#define ENGINE_COPY_FIELDS(other) ENGINE_DETAIL_FIELDS_SO_FAR::copy(*this, other)

// Declares a member and reflects it under its own name: ENGINE_FIELD(float, Speed) = 90;
#define ENGINE_FIELD(Type, Name)                                                                             \
    struct EngineField_##Name {                                                                              \
        static constexpr const char* name = #Name;                                                           \
        template <class Self>                                                                                \
        static auto& get(Self& self) {                                                                       \
            return self.Name;                                                                                \
        }                                                                                                    \
    };                                                                                                       \
    static_assert(ENGINE_DETAIL_FIELDS_SO_FAR::size < ::engine::detail::kMaxDeclaredFields,                  \
                  "too many fields for one type: raise kMaxDeclaredFields or group them in a record");      \
    static typename ::engine::detail::AppendField<ENGINE_DETAIL_FIELDS_SO_FAR, EngineField_##Name>::type     \
        engineFieldList(::engine::detail::FieldRank<ENGINE_DETAIL_FIELDS_SO_FAR::size + 1>);                 \
    Type Name
