/*
 * Deletes, copies, finds and names the objects of the global world, and exposes them to reflection
 * by name. Deferred deletion only queues ids, while copying runs in strict stages: clone the
 * hierarchy, rewrite references through an id map, then register the clones so their callbacks can
 * start. Searches scan the world's object and component lists, where destroyed entries can linger,
 * so they filter as they go. Templates share the object list but are built on first request and
 * found only by their registered name.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <utility>

#include "engine/core/assert.h"
#include "engine/core/detail/world.h"
#include "engine/core/log.h"

namespace engine {

using detail::world;

// ---- Lifetime ----

void destroy(SceneObject& object) { world().destroyQueue.push_back(object.id()); }

void destroy(Component& component) {
    // SceneObject keeps a raw pointer to its Transform and dereferences it unchecked, so the
    // Transform must live as long as its object. The return after the assert keeps that rule when
    // the assert does not stop execution.
    ENGINE_ASSERT(!dynamic_cast<Transform*>(&component) && "destroy the object, not its Transform");
    if (dynamic_cast<Transform*>(&component)) return;
    world().destroyQueue.push_back(component.id());
}

void destroyNow(SceneObject& object) { detail::destroyObjectNow(object); }

void destroyNow(Component& component) {
    ENGINE_ASSERT(!dynamic_cast<Transform*>(&component) && "destroy the object, not its Transform");
    if (dynamic_cast<Transform*>(&component)) return;
    detail::destroyComponentNow(component);
}

// ---- Copies ----

namespace {

// Copies one object, then its children depth first, recording each original id and its copy's id
// in `map`. Clones are collected in `copies` but stay unregistered, because their references may
// still lead to the original. The copy is made as a non-template, so copying a template gives
// ordinary scene objects.
SceneObject& copyHierarchy(const SceneObject& source, SceneObject* parent, RefRemap& map,
                           std::vector<Component*>& copies) {
    SceneObject& copy = *ComponentAccess::make(source.name(), false);
    copy.setTag(source.tag());
    copy.setLayer(source.layer());
    copy.setStatic(source.isStatic());
    copy.setActive(source.active());
    map[source.id()] = copy.id();
    // The copy's constructor already made its Transform, so that one is mapped by hand here and
    // skipped in the component loop.
    map[source.transform().id()] = copy.transform().id();
    if (parent) copy.transform().setParent(&parent->transform(), false);
    // The local pose is written after parenting, so the copy ends with the source's local values
    // whatever setParent did to them.
    copy.transform().setLocalPosition(source.transform().localPosition());
    copy.transform().setLocalRotation(source.transform().localRotation());
    copy.transform().setLocalScale(source.transform().localScale());
    for (auto& c : source.components()) {
        if (dynamic_cast<const Transform*>(c.get()) || ComponentAccess::destroyed(*c)) continue;
        // While the owner is set, handles logged during clone() are attributed to this source
        // component; reportUnmappedHandles needs that to name it.
        if (detail::refCopyLog) detail::refCopyLog->setOwner(c.get());
        std::unique_ptr<Component> clone = c->clone();
        if (detail::refCopyLog) detail::refCopyLog->setOwner(nullptr);
        Component& added = *clone;
        ComponentAccess::owner(added) = &copy;
        // Inserted directly instead of through addComponent, which would register the clone at
        // once, before its references are remapped. `added` stays valid because moving the
        // unique_ptr does not move the component.
        ComponentAccess::components(copy).push_back(std::move(clone));
        map[c->id()] = added.id();
        copies.push_back(&added);
    }
    for (Transform* child : source.transform().children()) copyHierarchy(child->object(), &copy, map, copies);
    return copy;
}

// Passed to Component::fields, it rewrites each visited field through the id map. `map` must be
// set before the first visit, since it is dereferenced unchecked.
struct Remapper final : FieldVisitor {
    const RefRemap* map = nullptr;
    void visit(std::string_view, FieldRef field) override { field.remap(*map); }
};

// A handle that reflection did not reach still points at the original: the copy would drive the
// template (or a destroyed object) instead of itself. Names each such component once.
void reportUnmappedHandles(const SceneObject& original, const detail::RefCopyLog& log, const RefRemap& map) {
    std::vector<const Object*> reported;
    for (const detail::RefCopyLog::Entry& e : log.entries()) {
        // A handle whose value is still a key of the map holds an original's id. This only means
        // something after remapping: before it, every internal reference would match.
        if (!map.contains(*e.handle) || std::ranges::find(reported, e.owner) != reported.end()) continue;
        reported.push_back(e.owner);
        // The cast relies on copyHierarchy passing setOwner nothing but components or null.
        const auto* component = static_cast<const Component*>(e.owner);
        logError("SCENE: the copy of " + std::string(component->typeName()) + " on " + component->object().path() +
                 " (instantiate of " + original.path() +
                 ") still refers into the original: declare that reference with ENGINE_FIELD");
    }
    ENGINE_ASSERT(reported.empty() && "a component holds a reference that is not an ENGINE_FIELD (see the log)");
}

// Copies, places the copy's root when a pose is given, remaps, and only then lets callbacks run.
SceneObject& instantiateWith(const SceneObject& original, SceneObject* parent, const Pose* pose) {
    RefRemap map;
    std::vector<Component*> copies;
    detail::beginDeferredCreation();
    detail::RefCopyLog copiedHandles;
    // The previous log is kept and put back afterwards, so a copy made while another is in
    // progress does not take over the outer one's log.
    detail::RefCopyLog* outerLog = std::exchange(detail::refCopyLog, &copiedHandles);
    SceneObject& copy = copyHierarchy(original, parent, map, copies);
    if (pose) copy.transform().setPositionAndRotation(pose->position, pose->rotation);
    // References into the copied hierarchy now point into the copy; the rest stay as they were.
    Remapper remapper;
    remapper.map = &map;
    // Must wait until the whole hierarchy is copied: a component near the root may refer to a
    // child whose id enters the map only later.
    for (Component* c : copies) c->fields(remapper);
    reportUnmappedHandles(original, copiedHandles, map);
    detail::refCopyLog = outerLog;
    // Registration follows the order of copying, so a parent's components come before its
    // children's.
    for (Component* c : copies) detail::registerComponent(*c);
    detail::endDeferredCreation();
    return copy;
}

} // namespace

// Without a pose, the root keeps the source's local pose, now relative to `parent`.
SceneObject& instantiate(const SceneObject& original, SceneObject* parent) {
    return instantiateWith(original, parent, nullptr);
}

SceneObject& instantiate(const SceneObject& original, Vector3 position, Quaternion rotation, SceneObject* parent) {
    const Pose pose{position, rotation};
    return instantiateWith(original, parent, &pose);
}

// ---- Templates ----

void registerTemplate(std::string name, TemplateBuilder builder) {
    // Registering a name again replaces the builder, but a template already built from the old one
    // is still what findTemplate returns.
    detail::registrations().templates[std::move(name)] = std::move(builder);
}

std::vector<std::string> templateNames() {
    std::vector<std::string> names;
    for (const auto& [name, builder] : detail::registrations().templates) names.push_back(name);
    return names;
}

// Returns the template built earlier if its stored id still resolves, otherwise runs the builder
// and stores the new id. Keeping an id instead of a pointer means a template that has been
// destroyed is simply built again.
SceneObject* findTemplate(std::string_view name) {
    auto& w = world();
    if (auto it = w.builtTemplates.find(name); it != w.builtTemplates.end())
        if (auto* o = dynamic_cast<SceneObject*>(resolveObject(it->second))) return o;
    auto& templates = detail::registrations().templates;
    auto it = templates.find(name);
    if (it == templates.end()) return nullptr;
    SceneObject& root = SceneObject::createTemplate(std::string(name));
    // switchScene destroys every root without this flag, templates included.
    ComponentAccess::kept(root) = true; // an asset, not part of any one scene
    it->second(root);
    w.builtTemplates[std::string(name)] = root.id();
    return &root;
}

// ---- Finding ----

namespace {
// Holes in the object list (destroyed, not yet compacted) read as null.
bool live(const std::unique_ptr<SceneObject>& o) {
    // Templates are added to the same list as scene objects, so they have to be filtered out here.
    return o && !ComponentAccess::destroyed(*o) && !o->isTemplate();
}
} // namespace

// Inactive roots are included, since live() does not look at the active flag; findObject therefore
// reaches inactive roots too.
std::vector<SceneObject*> rootObjects() {
    std::vector<SceneObject*> roots;
    for (auto& o : world().objects)
        if (live(o) && !o->parent()) roots.push_back(o.get());
    return roots;
}

// For "Canvas/Shop/Buy" the slash is at 6, so the root name is "Canvas" and "Shop/Buy" is looked
// up below it. Root names may repeat: if the first "Canvas" has no such descendant, the next one
// is tried.
SceneObject* findObject(std::string_view path) {
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (SceneObject* root : rootObjects()) {
        if (root->name() != rootName) continue;
        if (slash == std::string_view::npos) return root;
        if (SceneObject* found = root->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

SceneObject* findWithTag(std::string_view tag) {
    for (auto& o : world().objects)
        if (live(o) && o->tag() == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<SceneObject*> findAllWithTag(std::string_view tag) {
    std::vector<SceneObject*> found;
    for (auto& o : world().objects)
        if (live(o) && o->tag() == tag && o->activeInHierarchy()) found.push_back(o.get());
    return found;
}

// Components added to a template are not registered by addComponent, so they do not appear here.
std::vector<Component*> allComponents(bool includeInactive) {
    std::vector<Component*> found;
    for (Component* c : world().components) {
        if (!c || ComponentAccess::destroyed(*c)) continue;
        SceneObject* owner = ComponentAccess::owner(*c);
        if (!includeInactive && !owner->activeInHierarchy()) continue;
        found.push_back(c);
    }
    return found;
}

void quitScene() {
    // onQuit may destroy other components, so ids are gathered first and resolved again just
    // before each call; those already gone are skipped. Inactive components are told as well.
    std::vector<ObjectId> ids;
    for (Component* c : allComponents(true)) ids.push_back(c->id());
    for (ObjectId id : ids)
        if (auto* c = dynamic_cast<Component*>(resolveObject(id))) c->onQuit();
    detail::resetEngine();
}

// ---- Reflection through references ----

Object* findObjectForReference(std::string_view text) {
    // "@Player" looks for the tag "Player" and finds active objects only, while a plain path can
    // also find inactive ones.
    if (!text.empty() && text.front() == '@') return findWithTag(text.substr(1));
    return findObject(text);
}

// A component is written as its object's path, so the text does not say which component was meant.
std::string referencePath(const Object* target) {
    if (!target) return "null";
    if (auto* o = dynamic_cast<const SceneObject*>(target)) return o->path();
    if (auto* c = dynamic_cast<const Component*>(target)) return c->object().path();
    return "null";
}

// Null or a target that is not a SceneObject gives an empty list. The Transform is part of the
// result.
std::vector<Object*> componentsOfObject(Object* target) {
    std::vector<Object*> found;
    if (auto* o = dynamic_cast<SceneObject*>(target))
        for (auto& c : o->components())
            if (!ComponentAccess::destroyed(*c)) found.push_back(c.get());
    return found;
}

namespace {

// The lambdas cast the void pointer straight back to Component*, so a FieldRef using these ops
// must be made from exactly a Component*, not a pointer to a derived type. The static keeps the
// table's address valid for every FieldRef that holds it.
const FieldOps& componentOps() {
    static const FieldOps ops{
        "component", [](const void* v) { return referencePath(static_cast<const Component*>(v)); }, nullptr,
        [](void* v, std::string_view name, FieldRef& out) {
            return objectChildField(static_cast<Component*>(v), name, out);
        },
        nullptr};
    return ops;
}

const FieldOps& objectOps() {
    static const FieldOps ops{
        "object", [](const void* v) { return referencePath(static_cast<const SceneObject*>(v)); }, nullptr,
        [](void* v, std::string_view name, FieldRef& out) {
            return objectChildField(static_cast<SceneObject*>(v), name, out);
        },
        nullptr};
    return ops;
}

struct ObjectProperties {
    SceneObject* o;
};

} // namespace

// Resolves one name step on an object or component and fills `out` only when it returns true. On
// an object the built-in properties are tried first, so a component whose type name equals one of
// them cannot be reached this way.
bool objectChildField(Object* target, std::string_view name, FieldRef& out) {
    if (auto* o = dynamic_cast<SceneObject*>(target)) {
        if (name == "name") out = property<&SceneObject::name, &SceneObject::setName>(*o);
        else if (name == "tag") out = property<&SceneObject::tag, &SceneObject::setTag>(*o);
        else if (name == "layer") out = property<&SceneObject::layer, &SceneObject::setLayer>(*o);
        else if (name == "active") out = property<&SceneObject::active, &SceneObject::setActive>(*o);
        else if (name == "activeInHierarchy") out = property<&SceneObject::activeInHierarchy>(*o);
        else if (name == "isStatic") out = property<&SceneObject::isStatic, &SceneObject::setStatic>(*o);
        else if (Component* c = o->getComponent(name)) out = FieldRef(c, &componentOps());
        else return false;
        return true;
    }
    if (auto* c = dynamic_cast<Component*>(target)) {
        // The component's own fields come first, so a field named "enabled" or "object" hides the
        // built-in meaning below.
        if (findField(*c, name, out)) return true;
        if (name == "enabled") {
            out = property<&Component::enabled, &Component::setEnabled>(*c);
            return true;
        }
        if (name == "object" || name == "gameObject") {
            out = FieldRef(&c->object(), &objectOps());
            return true;
        }
        // A component reference also answers for its object ("MoneyText.active").
        return objectChildField(&c->object(), name, out);
    }
    return false;
}

} // namespace engine
