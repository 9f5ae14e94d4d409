/*
 * Turns parsed JSON into trees of scene objects and copies existing trees. Both jobs take two
 * passes: objects and components are made first and references between them are settled
 * afterwards, through recorded fixups when reading and through a map from originals to copies when
 * cloning, because a reference may point at something later in the tree. Reading collects problems
 * as text in the caller's error list and carries on with what it can use. The two jobs meet in
 * template placements, where a loaded template is cloned and the clone is then adjusted from the
 * JSON. The active state is computed last, once the tree hangs in its final place.
 */
#include "engine/core/ObjectBuilder.h"

#include <functional>
#include <unordered_map>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace eng {

namespace {

// Reading context: references by path inside one template or scene.
class BuildContext : public FieldContext {
public:
    Scene* scene = nullptr;           // scene paths: first segment names a root
    SceneObject* templateRoot = nullptr;  // template paths: relative to the root
    // A reference that waits until the whole tree exists. resolve receives the object found at
    // path, or null if there is none, and returns false when it cannot use what it got.
    struct Fixup {
        std::string path;
        std::function<bool(SceneObject*)> resolve;
        std::string where;
    };
    std::vector<Fixup> fixups;

    void AddFixup(const std::string& path, std::function<bool(SceneObject*)> resolve, std::string where) override {
        fixups.push_back({path, std::move(resolve), std::move(where)});
    }

    // A template looks the whole path up from its root. In a scene "Level/Door/Handle" splits into
    // the root "Level" and the rest "Door/Handle", which that root looks up; a path without a
    // slash names the root itself. The first root with a matching name decides: if the rest is not
    // found under it, a later root of the same name is not tried.
    SceneObject* ResolvePath(const std::string& path) const {
        if (templateRoot) return templateRoot->Find(path);
        if (!scene) return nullptr;
        std::string_view p(path);
        size_t slash = p.find('/');
        std::string_view first = p.substr(0, slash);
        for (auto& r : scene->roots())
            if (r->name() == first) return slash == std::string_view::npos ? r.get() : r->Find(p.substr(slash + 1));
        return nullptr;
    }

    // Has to run after the last object is attached, or references to later objects would be
    // reported as dangling. resolve is called even when the path leads nowhere; the extra text in
    // the message tells an object that was found but refused from one that is missing.
    void ResolveAll() {
        for (auto& f : fixups) {
            SceneObject* o = ResolvePath(f.path);
            if (!f.resolve(o) && errors)
                errors->push_back(file + ": " + f.where + ": dangling reference \"" + f.path + "\"" +
                                  (o ? " (no such component there)" : ""));
        }
        fixups.clear();
    }
};

// Copy context: maps originals to copies.
class CloneContext : public FieldContext {
public:
    // Holds objects and components together. The casts below are right because CloneObjects pairs
    // an object with an object and a component with a component. A miss means that the original
    // lies outside the copied tree or that its component could not be created.
    std::unordered_map<const Object*, Object*> map;
    SceneObject* CopyOf(const SceneObject& o) const override {
        auto it = map.find(&o);
        return it == map.end() ? nullptr : static_cast<SceneObject*>(it->second);
    }
    Component* CopyOfComponent(const Component& c) const override {
        auto it = map.find(&c);
        return it == map.end() ? nullptr : static_cast<Component*>(it->second);
    }
};

std::string Join(const std::string& a, const std::string& b) { return a + "/" + b; }

// Messages read file, then path, then text, for example "level.json: /objects/0/layer: unknown
// layer 40". The path mirrors the JSON nesting, with list entries given by index.
void Err(FieldContext& ctx, const std::string& path, const std::string& msg) {
    if (ctx.errors) ctx.errors->push_back(ctx.file + ": " + path + ": " + msg);
}

}  // namespace

// Private access helpers.
class ObjectBuilderAccess {
public:
    static SceneObject* New(std::string name) { return new SceneObject(std::move(name)); }
};

namespace {

SceneObject* NewObject(std::string name) { return ObjectBuilderAccess::New(std::move(name)); }

}  // namespace

struct BuilderImpl {
    // The scene pointer is stored in every object, so moving a tree means walking all of it.
    static void SetScene(SceneObject& o, Scene* s) {
        o.scene_ = s;
        for (auto& c : o.children_) SetScene(*c, s);
    }
    // The subtree takes the scene the parent has at this moment. Trees are built from the leaves
    // up, so the final scene arrives when the root goes through AddRoot; for a placed template
    // this also replaces the pointer to the holder scene.
    static void AddChild(SceneObject& parent, std::unique_ptr<SceneObject> child) {
        child->parent_ = &parent;
        SetScene(*child, parent.scene_);
        parent.children_.push_back(std::move(child));
    }
    static void AddRoot(Scene& scene, std::unique_ptr<SceneObject> root) {
        root->parent_ = nullptr;
        SetScene(*root, &scene);
        scene.roots_.push_back(std::move(root));
    }
    // Slot 0 of the component list owns the transform and transform_ points at the same object, so
    // both must change together. The assignment destroys the old transform with its values, which
    // is why callers replace first and read or copy fields afterwards.
    static void ReplaceTransform(SceneObject& o, std::unique_ptr<Component> t) {
        t->object_ = &o;
        o.transform_ = static_cast<Transform*>(t.get());
        o.components_[0] = std::move(t);
    }
    // The object's contact flags are the union of those of the components added here, so they can
    // be tested without visiting each component.
    static void AddComponentRaw(SceneObject& o, std::unique_ptr<Component> c) {
        c->object_ = &o;
        o.contactCallbacks_ |= c->contactCallbacks_;
        o.components_.push_back(std::move(c));
    }
    // The state within the hierarchy is left out on purpose: it depends on the new parent and is
    // worked out by FixActive.
    static void SetFlags(SceneObject& o, const SceneObject& src) {
        o.tag_ = src.tag_;
        o.layer_ = src.layer_;
        o.activeSelf_ = src.activeSelf_;
    }
    // Reads the parent, so the object must already be attached. A root is treated as if it had an
    // active parent.
    static void FixActive(SceneObject& o) {
        o.SetHierarchyActive(o.parent_ ? o.parent_->activeInHierarchy_ : true);
    }
    static void SetActiveSelf(SceneObject& o, bool a) { o.activeSelf_ = a; }

    // ---- reading ----
    static void ReadComponentFields(Component& c, const Json& j, BuildContext& ctx, const std::string& path,
                                    bool allowType) {
        Fields f = Fields::Reader(j, ctx, path);
        // Bind claims the keys it knows, so what is left over afterwards is unknown to this
        // component. "type" is excused for entries that carry their own type; under "set" the type
        // is already the key of the entry, so a "type" inside it is reported like any other stray
        // key.
        c.Bind(f);
        for (auto& k : f.UnclaimedKeys()) {
            if (allowType && k == "type") continue;
            f.Error("unknown field of " + c.typeName(), k);
        }
    }

    // Serves new objects and template overrides alike: a key that is absent or has a bad value
    // leaves the current value in place, which is the default for a new object and the template's
    // value for a placed one.
    static void ReadCommon(SceneObject& o, const Json& j, BuildContext& ctx, const std::string& path) {
        if (auto it = j.find("name"); it != j.end()) {
            if (it->is_string()) o.name_ = it->get<std::string>();
            else Err(ctx, Join(path, "name"), "expected a string");
        }
        if (auto it = j.find("tag"); it != j.end()) {
            if (!it->is_string()) Err(ctx, Join(path, "tag"), "expected a string");
            else if (!ProjectSettings::Get().IsTag(it->get<std::string>()))
                Err(ctx, Join(path, "tag"), "unknown tag \"" + it->get<std::string>() + "\"");
            else o.tag_ = it->get<std::string>();
        }
        // Takes a number from 0 to 31 or a layer name. 31 is stored, while 32 matches neither
        // branch and is reported as "unknown layer 32".
        if (auto it = j.find("layer"); it != j.end()) {
            if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() < 32) o.layer_ = it->get<int>();
            else if (it->is_string() && ProjectSettings::Get().LayerFromName(it->get<std::string>()) >= 0)
                o.layer_ = ProjectSettings::Get().LayerFromName(it->get<std::string>());
            else Err(ctx, Join(path, "layer"), "unknown layer " + it->dump());
        }
        if (auto it = j.find("active"); it != j.end()) {
            if (it->is_boolean()) o.activeSelf_ = it->get<bool>();
            else Err(ctx, Join(path, "active"), "expected a boolean");
        }
    }

    static void ReadTransform(SceneObject& o, const Json& t, BuildContext& ctx, const std::string& path) {
        if (!t.is_object()) {
            Err(ctx, path, "expected an object");
            return;
        }
        // The transform is exchanged only if the type really differs, so an override that repeats
        // the type of the template keeps the cloned values. After an unknown type the fields are
        // still read into the existing transform, so that their errors show up in the same run.
        if (auto it = t.find("type"); it != t.end()) {
            const TypeEntry* e = it->is_string() ? Registry::Find(it->get<std::string>()) : nullptr;
            if (!e || !e->isTransform) {
                Err(ctx, Join(path, "type"), "unknown transform type " + it->dump());
            } else if (e->type != std::type_index(typeid(*o.transform_))) {
                ReplaceTransform(o, e->createComponent());
            }
        }
        ReadComponentFields(*o.transform_, t, ctx, path, true);
    }

    // `depth` counts the objects above this one in its file; deeper trees are refused before
    // they can exhaust the stack (here and in every walk over the built tree).
    static bool TooDeep(BuildContext& ctx, const std::string& path, int depth) {
        // The root has depth 0, so depths 0 to 99 pass and an object at depth 100 is refused.
        if (depth < ObjectBuilder::kMaxDepth) return false;
        Err(ctx, path, "objects nested deeper than " + std::to_string(ObjectBuilder::kMaxDepth) + " levels");
        return true;
    }

    // Returns null if no object could be made, with the reason already in the error list; the
    // caller then just leaves the entry out. Lesser problems, such as an unknown key or a bad
    // component, are reported and the object is still built.
    static std::unique_ptr<SceneObject> BuildObject(const Json& j, BuildContext& ctx, const std::string& path,
                                                    int depth) {
        if (!j.is_object()) {
            Err(ctx, path, "expected an object");
            return nullptr;
        }
        if (TooDeep(ctx, path, depth)) return nullptr;
        // Branches off before the key check because a placement has other keys: "set" instead of
        // "components", and "children" as an object of paths instead of a list.
        if (j.contains("template")) return PlaceTemplate(j, ctx, path, depth);
        static const char* known[] = {"name", "tag", "layer", "active", "transform", "components", "children"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            for (auto* k : known) ok = ok || it.key() == k;
            if (!ok) Err(ctx, Join(path, it.key()), "unknown key");
        }
        // A new object comes with a transform in slot 0, which ReadTransform and CloneObjects rely
        // on.
        std::unique_ptr<SceneObject> o(NewObject("GameObject"));
        ReadCommon(*o, j, ctx, path);
        if (auto it = j.find("transform"); it != j.end()) ReadTransform(*o, *it, ctx, Join(path, "transform"));
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) Err(ctx, Join(path, "components"), "expected a list");
            else
                for (size_t i = 0; i < it->size(); ++i) {
                    const Json& cj = (*it)[i];
                    std::string cp = Join(Join(path, "components"), std::to_string(i));
                    // The order of the tests matters: indexing a const Json with a missing key is
                    // not allowed, so contains must come first.
                    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                        Err(ctx, cp, "a component needs a \"type\"");
                        continue;
                    }
                    std::string type = cj["type"].get<std::string>();
                    const TypeEntry* e = Registry::Find(type);
                    if (!e || e->isAsset || !e->createComponent) {
                        Err(ctx, Join(cp, "type"), "unknown component type \"" + type + "\"");
                        continue;
                    }
                    if (e->isTransform) {
                        Err(ctx, Join(cp, "type"), "the transform goes under \"transform\"");
                        continue;
                    }
                    // The component is attached before its fields are read, so it already knows
                    // its object when Bind runs. The reference stays valid after the move because
                    // the list holds pointers, not the components themselves.
                    auto c = e->createComponent();
                    Component& ref = *c;
                    AddComponentRaw(*o, std::move(c));
                    ReadComponentFields(ref, cj, ctx, cp, true);
                }
        }
        // A child is attached after its own subtree is complete, and one that could not be built
        // is skipped. Error paths use the index in the JSON list, so they stay right even when
        // earlier entries were skipped.
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) Err(ctx, Join(path, "children"), "expected a list");
            else
                for (size_t i = 0; i < it->size(); ++i)
                    if (auto ch = BuildObject((*it)[i], ctx, Join(Join(path, "children"), std::to_string(i)), depth + 1))
                        AddChild(*o, std::move(ch));
        }
        return o;
    }

    // Changes what the cloned template already has; it adds neither components nor children, and a
    // name that matches nothing is an error.
    static void ApplyOverrides(SceneObject& o, const Json& j, BuildContext& ctx, const std::string& path, int depth) {
        if (TooDeep(ctx, path, depth)) return;
        ReadCommon(o, j, ctx, path);
        if (auto it = j.find("transform"); it != j.end()) ReadTransform(o, *it, ctx, Join(path, "transform"));
        if (auto it = j.find("set"); it != j.end()) {
            if (!it->is_object()) Err(ctx, Join(path, "set"), "expected an object of component types");
            else
                for (auto ci = it->begin(); ci != it->end(); ++ci) {
                    Component* target = nullptr;
                    // The first component that answers to the name is taken, so with two of one
                    // type the second cannot be reached from here. Components without a registry
                    // entry are passed over.
                    for (auto& c : o.components_)
                        if (c->typeEntry() && c->typeEntry()->Named(ci.key())) {
                            target = c.get();
                            break;
                        }
                    if (!target) {
                        Err(ctx, Join(Join(path, "set"), ci.key()), "no component " + ci.key() + " on " + o.name_);
                        continue;
                    }
                    ReadComponentFields(*target, ci.value(), ctx, Join(Join(path, "set"), ci.key()), false);
                }
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_object()) Err(ctx, Join(path, "children"), "expected an object of child paths");
            else
                for (auto ci = it->begin(); ci != it->end(); ++ci) {
                    // The key is a path relative to this object, so "Arm/Hand" reaches a
                    // grandchild directly. depth grows by one for each nested override block, not
                    // for each segment of the path.
                    SceneObject* ch = o.Find(ci.key());
                    if (!ch) Err(ctx, Join(Join(path, "children"), ci.key()), "no child " + ci.key());
                    else ApplyOverrides(*ch, ci.value(), ctx, Join(Join(path, "children"), ci.key()), depth + 1);
                }
        }
    }

    // The template itself stays untouched, so it can be placed any number of times; the overrides
    // go to a fresh clone.
    static std::unique_ptr<SceneObject> PlaceTemplate(const Json& j, BuildContext& ctx, const std::string& path,
                                                      int depth) {
        static const char* known[] = {"template", "name", "tag", "layer", "active", "transform", "set", "children"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            for (auto* k : known) ok = ok || it.key() == k;
            if (!ok) Err(ctx, Join(path, it.key()), "unknown key of a template placement");
        }
        if (!j["template"].is_string()) {
            Err(ctx, Join(path, "template"), "expected a resource path");
            return nullptr;
        }
        std::string tp = j["template"].get<std::string>();
        // The path is resolved against the resource root of the file being read and checked before
        // loading, so a refused path does not get as far as LoadTemplate. Errors quote the path as
        // it was written.
        const std::string resolved = Resources::Resolve(tp, ctx.root);
        if (std::string why; !Resources::InsideRoot(resolved, &why)) {
            Err(ctx, Join(path, "template"), "resource path \"" + tp + "\" is refused: " + why);
            return nullptr;
        }
        SceneObject* proto = Resources::LoadTemplate(resolved);
        if (!proto) {
            Err(ctx, Join(path, "template"), "no template \"" + tp + "\"");
            return nullptr;
        }
        // CloneTree has to attach its result somewhere, so the copy becomes a root of the template
        // scene for a moment.
        Scene& holder = World::Get().templateScene();
        SceneObject* copy = ObjectBuilder::CloneTree(*proto, holder, nullptr);
        // Take it out of the holder; the caller places it.
        std::unique_ptr<SceneObject> owned = holder.roots_.take(*copy);
        // References written in the overrides join the fixups of the placing file, so their paths
        // are looked up from that file's tree and not from the template's root.
        ApplyOverrides(*owned, j, ctx, path, depth);
        return owned;
    }

    // ---- copying ----
    static std::unique_ptr<SceneObject> CloneObjects(const SceneObject& src, CloneContext& ctx,
                                                     std::vector<std::pair<Component*, Component*>>& pairs) {
        // First pass of a copy: creates objects and components and notes each original beside its
        // copy. No component fields are copied here, since a field may refer to an object that has
        // no copy yet.
        std::unique_ptr<SceneObject> o(NewObject(src.name_));
        SetFlags(*o, src);
        ctx.map[&src] = o.get();
        const Component& st = *src.components_[0];
        // A new object starts with a plain Transform, so only another type needs replacing. This
        // comes before the map entry below, which would otherwise point at the destroyed
        // transform.
        if (std::type_index(typeid(st)) != std::type_index(typeid(Transform))) {
            if (auto* e = st.typeEntry()) ReplaceTransform(*o, e->createComponent());
        }
        ctx.map[&st] = o->components_[0].get();
        pairs.push_back({const_cast<Component*>(&st), o->components_[0].get()});
        for (size_t i = 1; i < src.components_.size(); ++i) {
            const Component& sc = *src.components_[i];
            const TypeEntry* e = sc.typeEntry();
            // An unregistered component is logged and left out, so slots can shift: if slot 1 is
            // skipped, slot 2 of the source becomes slot 1 of the copy. That is why pairs are
            // recorded instead of matching by index later.
            if (!e || !e->createComponent) {
                Log::Error("Instantiate: component " + DemangledName(typeid(sc)) + " on " + src.name_ +
                           " is not registered and cannot be copied");
                continue;
            }
            auto c = e->createComponent();
            ctx.map[&sc] = c.get();
            pairs.push_back({const_cast<Component*>(&sc), c.get()});
            AddComponentRaw(*o, std::move(c));
        }
        // Children are linked by hand because the scene is set once for the whole tree when the
        // root is attached; AddChild would walk every subtree again at each level.
        for (auto& ch : src.children_) {
            auto cc = CloneObjects(*ch, ctx, pairs);
            cc->parent_ = o.get();
            o->children_.push_back(std::move(cc));
        }
        return o;
    }
};

SceneObject& ObjectBuilder::CreateLive(std::string name, std::string_view transformType) {
    std::unique_ptr<SceneObject> o(NewObject(std::move(name)));
    // An unknown transform type is logged and the object is still created, with the transform it
    // started with.
    if (!transformType.empty()) {
        const TypeEntry* e = Registry::Find(transformType);
        if (e && e->isTransform && e->createComponent) BuilderImpl::ReplaceTransform(*o, e->createComponent());
        else Log::Error("CreateObject: unknown transform type \"" + std::string(transformType) + "\"");
    }
    SceneObject& ref = *o;
    BuilderImpl::AddRoot(World::Get().activeScene(), std::move(o));
    World::Get().RegisterCreated(ref, true);
    return ref;
}

SceneObject* ObjectBuilder::CloneTree(const SceneObject& src, Scene& scene, SceneObject* parent) {
    CloneContext ctx;
    std::vector<std::pair<Component*, Component*>> pairs;
    auto root = BuilderImpl::CloneObjects(src, ctx, pairs);
    // Second pass: the map is complete now, so a reference to any copied object or component finds
    // its copy, whichever comes first in the tree.
    for (auto& [s, d] : pairs) CopyFields(*s, *d, ctx);
    SceneObject* raw = root.get();
    // With a parent the scene argument is not used; the copy takes the parent's scene.
    if (parent) BuilderImpl::AddChild(*parent, std::move(root));
    else BuilderImpl::AddRoot(scene, std::move(root));
    BuilderImpl::FixActive(*raw);
    return raw;
}

SceneObject& ObjectBuilder::InstantiateLive(const SceneObject& original, Transform* parent, const Pose* pose, bool) {
    Scene& scene = parent && parent->object().scene() ? *parent->object().scene() : World::Get().activeScene();
    SceneObject* copy = CloneTree(original, scene, parent ? &parent->object() : nullptr);
    // The pose is set before registration, so whatever registration starts finds the copy in its
    // place.
    if (pose) {
        copy->transform().setPosition(pose->position);
        copy->transform().setRotation(pose->rotation);
    }
    World::Get().RegisterCreated(*copy, true);
    return *copy;
}

SceneObject* ObjectBuilder::BuildTemplate(const Json& j, const std::string& file, Scene& scene,
                                          std::vector<std::string>& errors, std::string_view resourceRoot) {
    BuildContext ctx;
    ctx.file = file;
    ctx.errors = &errors;
    ctx.root = std::string(resourceRoot);
    auto root = BuilderImpl::BuildObject(j, ctx, "", 0);
    if (!root) return nullptr;
    // Set only now because the root did not exist before; the paths in a template are relative to
    // it. A tree is returned even if errors were added, so a non-null result alone does not mean
    // the file was clean.
    ctx.templateRoot = root.get();
    ctx.ResolveAll();
    SceneObject* raw = root.get();
    BuilderImpl::AddRoot(scene, std::move(root));
    BuilderImpl::FixActive(*raw);
    return raw;
}

bool ObjectBuilder::BuildScene(const Json& j, const std::string& file, Scene& scene, std::vector<std::string>& errors) {
    // The list may already hold errors from elsewhere, so success is judged by whether it grew.
    size_t before = errors.size();
    BuildContext ctx;
    ctx.file = file;
    ctx.errors = &errors;
    ctx.scene = &scene;
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        errors.push_back(file + ": : a scene is an object with an \"objects\" list");
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects" && it.key() != "resourceRoot")
            errors.push_back(file + ": /" + it.key() + ": unknown key");
    // Read before the objects because placements resolve their template paths with it. A single
    // folder name such as "shared" is accepted; "shared/props" is refused for its slash.
    if (auto it = j.find("resourceRoot"); it != j.end()) {
        if (it->is_string() && Resources::PlainRelative(it->get<std::string>()) &&
            it->get<std::string>().find('/') == std::string::npos)
            ctx.root = it->get<std::string>();
        else errors.push_back(file + ": /resourceRoot: expected the name of a resource root (a plain folder name)");
    }
    const Json& objs = j["objects"];
    // Roots enter the scene as they are built, so a false result can still leave objects in it.
    // Only the early return above leaves the scene as it was.
    for (size_t i = 0; i < objs.size(); ++i)
        if (auto o = BuilderImpl::BuildObject(objs[i], ctx, "/objects/" + std::to_string(i), 0)) {
            SceneObject* raw = o.get();
            BuilderImpl::AddRoot(scene, std::move(o));
            BuilderImpl::FixActive(*raw);
        }
    // Waits for the last root so that the first object in the list can refer to the last.
    ctx.ResolveAll();
    return errors.size() == before;
}

}  // namespace eng
