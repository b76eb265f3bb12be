/*
 * Turns JSON trees into live objects and live objects back into JSON, for prefabs, scenes and
 * clones. A build runs in two passes inside a world batch: Builder::Build creates objects and
 * components and queues their nodes, then ReadFields fills them in once the ids are known. A
 * TreeContext resolves the references of one prefab instance, scene object or clone, and the
 * Builder owns these contexts until the build is over. Cloning is writing followed by building:
 * AssignIds, WriteNode, then BuildGuarded on the result. BuildGuarded logs a failure and returns
 * null, while InstantiateNode rethrows it.
 */
#include "engine/assets/Prefab.h"

#include <map>
#include <stdexcept>
#include <vector>

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace nb {

// A missing document gives null. The shared_ptr<void> still destroys a Prefab properly, because
// make_shared recorded the type.
std::shared_ptr<void> Prefab::LoadFromResources(const std::string& path) {
    auto j = Resources::LoadJson(path);
    if (!j) return nullptr;
    auto p = std::make_shared<Prefab>();
    p->path = path;
    p->root = j;
    return p;
}

namespace {

// Object ids of one prefab file, plus the live objects a clone may point at.
class TreeContext : public FieldContext {
public:
    explicit TreeContext(std::string file, bool liveRefs = false)
        : file_(std::make_shared<const std::string>(std::move(file))), liveRefs_(liveRefs) {}
    // The instances of one prefab in a build share the file name.
    explicit TreeContext(std::shared_ptr<const std::string> file)
        : file_(std::move(file)), liveRefs_(false) {}
    // '#' searches the objects of this tree, '$' the whole world. Null means not found, which the
    // field visitor turns into an error.
    GameObject* ResolveObject(const std::string& ref) override {
        if (ref.empty()) return nullptr;
        if (ref[0] == '#') {
            auto it = ids.find(ref.substr(1));
            return it == ids.end() ? nullptr : it->second;
        }
        if (ref[0] == '$') {
            // The caller has checked that the rest is digits; an id too large to parse names nothing.
            try {
                return World::Get().FindByInstanceId(std::stoull(ref.substr(1)));
            } catch (const std::out_of_range&) {
                return nullptr;
            }
        }
        return nullptr;
    }
    // An object inside the written tree becomes "#id", so a copy points at its own part; one
    // outside becomes "$" and its instance id, so the copy shares it. go must not be null, which
    // EncodeObjectRef sees to.
    std::string EncodeObject(const GameObject* go) override {
        auto it = localIds.find(go);
        if (it != localIds.end()) return "#" + it->second;
        return "$" + std::to_string(go->GetInstanceID());
    }
    // Keys starting with '&' come from ParkAsset and mean something in this context only; other
    // paths go to the resource store.
    std::shared_ptr<void> LoadAsset(const std::type_info& type, const std::string& path) override {
        if (!path.empty() && path[0] == '&') {
            auto it = parked.find(path);
            return it == parked.end() ? nullptr : it->second;
        }
        return Resources::LoadErased(type, path);
    }
    std::string ParkAsset(std::shared_ptr<void> a) override {
        // Nothing is removed from parked, so its size is always a free number: "&0", then "&1".
        std::string key = "&" + std::to_string(parked.size());
        parked[key] = std::move(a);
        return key;
    }
    std::string file() const override { return *file_; }
    bool AllowsLiveRefs() const override { return liveRefs_; }

    std::map<std::string, GameObject*> ids;
    std::map<const GameObject*, std::string> localIds;
    std::map<std::string, std::shared_ptr<void>> parked;

private:
    std::shared_ptr<const std::string> file_;
    bool liveRefs_;
};

// The node lives as long as the build: in a prefab document the builder holds, or in the
// caller's tree.
struct PendingFields {
    Component* component;
    const Json* node;
    // Owned by Builder::contexts. It decides which ids the fields can name and which file a
    // message blames.
    TreeContext* ctx;
    std::string location;
};

// A prefab document and its file name, looked up once per build for all its instances.
struct PrefabDoc {
    // Shared ownership keeps the nodes that PendingFields points into alive until ReadFields.
    std::shared_ptr<const Json> root;
    std::shared_ptr<const std::string> file;
};

struct Builder {
    // Held by pointer so that a context keeps its address when the vector grows; PendingFields
    // stores that address.
    std::vector<std::unique_ptr<TreeContext>> contexts;
    // Order matters: the fields of a prefab are queued before the overrides of its instance, so
    // the overrides are read last and win.
    std::vector<PendingFields> fields;
    // Inserting into a std::map leaves the other entries in place, so a document being built is
    // not disturbed when a nested prefab is added.
    std::map<std::string, PrefabDoc, std::less<>> docs;
    int depth = 0;
    GameObject* top = nullptr;  // the first object made is the root of the whole build

    [[noreturn]] static void Fail(const TreeContext* ctx, const std::string& where, const std::string& what) {
        throw AssetError(ctx->file(), where, what);
    }

    // Touches only what the node has keys for. Build relies on this for an instance: the prefab's
    // root has applied its own header by then, and the instancing node replaces just the values it
    // lists.
    static void ApplyHeader(const Json& n, GameObject* go, TreeContext* ctx, const std::string& where) {
        if (auto it = n.find("name"); it != n.end()) {
            if (!it->is_string()) Fail(ctx, where + "/name", "expected a string");
            go->name = it->get<std::string>();
            // Components carry the object's name as well, so a rename has to reach them.
            for (auto& c : go->components()) c->name = go->name;
        }
        if (auto it = n.find("tag"); it != n.end()) {
            if (!it->is_string()) Fail(ctx, where + "/tag", "expected a string");
            go->tag = it->get<std::string>();
        }
        if (auto it = n.find("layer"); it != n.end()) {
            if (it->is_string()) {
                int l = Layers::NameToLayer(it->get<std::string>());
                if (l < 0) Fail(ctx, where + "/layer", "unknown layer '" + it->get<std::string>() + "'");
                go->layer = l;
            } else if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() < Layers::Count) {
                go->layer = it->get<int>();
            } else {
                Fail(ctx, where + "/layer", "expected a layer name or number 0-31");
            }
        }
        if (auto it = n.find("active"); it != n.end()) {
            if (!it->is_boolean()) Fail(ctx, where + "/active", "expected a bool");
            go->SetActive(it->get<bool>());
        }
        // The transform reads its three keys straight from the node; its other keys are the
        // header's own.
        if (n.contains("position") || n.contains("rotation") || n.contains("scale")) {
            FieldVisitor v(n, ctx, where);
            go->transform()->Fields(v);
        }
    }

    // Makes the object for one node and for everything below it. Component fields are only queued
    // here, since a reference may name an object that does not exist yet. parent may be null.
    GameObject* Build(const Json& n, Transform* parent, TreeContext* ctx, const std::string& where) {
        if (!n.is_object()) Fail(ctx, where, "expected an object node, found " + std::string(n.type_name()));
        // Counts nested Build calls; an instance node and the prefab root it brings in take one
        // level each. Without the limit a prefab containing itself would recurse until the stack
        // ran out; here the 65th level throws. A throw leaves the count raised, which does no harm
        // because the Builder is dropped with it.
        if (++depth > 64) Fail(ctx, where, "objects nested too deeply (a prefab that includes itself?)");
        GameObject* go = nullptr;
        if (auto pit = n.find("prefab"); pit != n.end()) {
            if (!pit->is_string()) Fail(ctx, where + "/prefab", "expected a prefab path");
            const std::string& path = pit->get_ref<const std::string&>();
            auto dit = docs.find(path);
            // With ten instances of one path in a build, the first loads the document and the
            // other nine reuse the entry.
            if (dit == docs.end()) {
                auto pj = Resources::LoadJson(path);
                if (!pj) Fail(ctx, where + "/prefab", "missing prefab '" + path + "'");
                dit = docs.emplace(
                              path,
                              PrefabDoc{pj, std::make_shared<const std::string>(Resources::FilePath(path))})
                          .first;
            }
            // One context per instance, not per file: two copies of a prefab with the id "door"
            // each resolve "#door" to their own object.
            contexts.push_back(std::make_unique<TreeContext>(dit->second.file));
            // The location starts again at the empty string because messages from here on name the
            // prefab's own file.
            go = Build(*dit->second.root, parent, contexts.back().get(), "");
            ApplyHeader(n, go, ctx, where);
            if (auto oit = n.find("overrides"); oit != n.end()) {
                if (!oit->is_object())
                    Fail(ctx, where + "/overrides", "expected an object of component types");
                for (auto& [key, f] : oit->items()) {
                    // "Type" names a component of the instance root; "Child/Path/Type" one of a
                    // descendant (a guard's cone on its "Cone" child, say).
                    std::string type = key;
                    GameObject* owner = go;
                    // Split at the last slash: "Body/Arm/Light" looks for the child "Body/Arm" and
                    // on it the component "Light". Without a slash the owner stays the instance
                    // root.
                    if (auto slash = key.rfind('/'); slash != std::string::npos) {
                        type = key.substr(slash + 1);
                        Transform* t = go->transform()->Find(key.substr(0, slash));
                        if (!t)
                            Fail(ctx, where + "/overrides/" + key,
                                 "the prefab has no child '" + key.substr(0, slash) + "'");
                        owner = t->gameObject();
                    }
                    // The loop runs to the end, so among several components of the same type the
                    // last one is the target.
                    Component* target = nullptr;
                    for (auto& c : owner->components())
                        if (type == c->TypeName()) target = c.get();
                    if (!target)
                        Fail(ctx, where + "/overrides/" + key, "the prefab has no component '" + key + "'");
                    // Queued with the outer ctx: "#id" in an override means an object of the file
                    // that holds the instance, not one inside the prefab.
                    fields.push_back({target, &f, ctx, where + "/overrides/" + key});
                }
            }
        } else {
            std::string name = n.value("name", std::string("GameObject"));
            go = World::Get().CreateObject(name);
            // Later objects of the build all hang below this one, so a failed build is undone by
            // destroying it. The return value of Build cannot serve for that, as a throw leaves it
            // unset.
            if (!top) top = go;
            if (parent) go->transform()->SetParent(parent, false);
            ApplyHeader(n, go, ctx, where);
            if (auto cit = n.find("components"); cit != n.end()) {
                if (!cit->is_array()) Fail(ctx, where + "/components", "expected an array");
                for (size_t i = 0; i < cit->size(); ++i) {
                    const Json& cj = (*cit)[i];
                    std::string cw = where + "/components/" + std::to_string(i);
                    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                        Fail(ctx, cw, "a component needs a \"type\" name");
                    std::string type = cj["type"].get<std::string>();
                    // An object already has its transform, so an entry of that type fills in the
                    // existing one instead of adding a second.
                    Component* c = type == "Transform" ? go->transform() : go->AddComponentByName(type);
                    if (!c) Fail(ctx, cw + "/type", "unknown component type '" + type + "'");
                    fields.push_back({c, &cj, ctx, std::move(cw)});
                }
            }
        }
        // Runs for instances too: the id then names the instance root in the outer file, while the
        // prefab's ids stay in its own context. If an id is repeated, the last object built takes
        // it.
        if (auto iit = n.find("id"); iit != n.end()) {
            if (!iit->is_string()) Fail(ctx, where + "/id", "expected a string id");
            ctx->ids[iit->get<std::string>()] = go;
        }
        // On an instance these children join the ones the prefab brought along.
        if (auto chit = n.find("children"); chit != n.end()) {
            if (!chit->is_array()) Fail(ctx, where + "/children", "expected an array");
            for (size_t i = 0; i < chit->size(); ++i)
                Build((*chit)[i], go->transform(), ctx, where + "/children/" + std::to_string(i));
        }
        --depth;
        return go;
    }

    // Second pass, after the whole tree stands, so a field may refer to an object further down the
    // file. A key that is absent leaves the field alone, which lets an override list only what it
    // changes.
    void ReadFields() {
        for (auto& p : fields) {
            FieldVisitor v(*p.node, p.ctx, p.location);
            v.SetObject(p.component->gameObject());
            p.component->Fields(v);
            // These two keys belong to the builder, not to the component: Build used the type, and
            // enabled is handled next.
            v.ReportUnread({"type", "enabled"});
            if (auto it = p.node->find("enabled"); it != p.node->end()) {
                auto* bh = dynamic_cast<Behaviour*>(p.component);
                if (!it->is_boolean() || !bh)
                    throw AssetError(p.ctx->file(), p.location + "/enabled",
                                     "expected a bool on a behaviour");
                bh->SetEnabled(it->get<bool>());
            }
        }
    }
};

// Builds a tree and owns rootCtx for that time. pos and rot may be null; when given they are
// applied after the fields, so they replace what the node says. An exception derived from
// std::exception ends as a log line and a null result.
GameObject* BuildGuarded(const Json& node, std::unique_ptr<TreeContext> rootCtx, Transform* parent,
                         const Vector3* pos, const Quaternion* rot) {
    World& w = World::Get();
    Builder b;
    // Taken before the move below empties rootCtx.
    TreeContext* ctx = rootCtx.get();
    b.contexts.push_back(std::move(rootCtx));
    w.BeginBatch();
    GameObject* root = nullptr;
    std::weak_ptr<ObjectHandle> rootHandle;
    try {
        root = b.Build(node, parent, ctx, "");
        // The root may be dead once the batch has ended, and the raw pointer could not tell. The
        // weak handle can be asked without touching the object.
        rootHandle = root->handle();
        b.ReadFields();
        if (pos) root->transform()->SetPosition(*pos);
        if (rot) root->transform()->SetRotation(*rot);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Instantiate failed: ") + e.what());
        // The partial tree never woke, so removing it runs no hook.
        if (b.top) w.DestroyImmediate(b.top);
        w.EndBatch();
        return nullptr;
    }
    w.EndBatch();
    return IsDead(rootHandle) ? nullptr : root;
}

}  // namespace

// For callers that want the error itself: the partial tree is removed and the batch closed as in
// BuildGuarded, then the exception goes on. The file name serves for messages.
GameObject* InstantiateNode(const Json& node, const std::string& file, Transform* parent) {
    World& w = World::Get();
    Builder b;
    b.contexts.push_back(std::make_unique<TreeContext>(file));
    w.BeginBatch();
    GameObject* root = nullptr;
    try {
        root = b.Build(node, parent, b.contexts.back().get(), "");
        b.ReadFields();
    } catch (...) {
        if (b.top) w.DestroyImmediate(b.top);
        w.EndBatch();
        throw;
    }
    w.EndBatch();
    return root;
}

// A prefab without a document gives null, with nothing logged.
GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    if (!prefab.root) return nullptr;
    return BuildGuarded(*prefab.root, std::make_unique<TreeContext>(Resources::FilePath(prefab.path)), parent,
                        nullptr, nullptr);
}

GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!prefab.root) return nullptr;
    return BuildGuarded(*prefab.root, std::make_unique<TreeContext>(Resources::FilePath(prefab.path)), parent,
                        &position, &rotation);
}

namespace {
// Numbers the tree parent first: a root, its child, that child's child and a second child get 0,
// 1, 2 and 3. The size is read before the new entry goes in, so the root gets 0. This has to cover
// the whole tree before WriteNode starts, or a reference to an object not yet numbered would be
// written as a live "$" one.
void AssignIds(const GameObject* go, TreeContext& ctx) {
    ctx.localIds[go] = std::to_string(ctx.localIds.size());
    for (Transform* t : go->transform()->children()) AssignIds(t->gameObject(), ctx);
}

// Writes the same shape that Build reads. Every object below go needs its number from AssignIds
// first.
Json WriteNode(const GameObject* go, TreeContext& ctx) {
    Json n = Json::object();
    n["name"] = go->name;
    n["id"] = ctx.localIds[go];
    n["tag"] = go->tag.str();
    n["layer"] = go->layer;
    n["active"] = go->activeSelf();
    Json comps = Json::array();
    for (auto& c : go->components()) {
        Json cj = Json::object();
        cj["type"] = c->TypeName();
        FieldVisitor v(FieldVisitor::Mode::Write, cj, &ctx);
        c->Fields(v);
        // The transform's values go on the node itself, where ApplyHeader looks for them, and it
        // gets no entry among the components.
        if (dynamic_cast<Transform*>(c.get())) {
            for (const char* k : {"position", "rotation", "scale"}) n[k] = cj[k];
            continue;
        }
        // Written only for a behaviour that is off; without the key, ReadFields leaves the enabled
        // state alone.
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) cj["enabled"] = false;
        comps.push_back(std::move(cj));
    }
    n["components"] = std::move(comps);
    Json kids = Json::array();
    for (Transform* t : go->transform()->children()) kids.push_back(WriteNode(t->gameObject(), ctx));
    n["children"] = std::move(kids);
    return n;
}

// Copies by writing the original to JSON and building that. The context is made with live
// references allowed, because fields pointing outside the tree are written as "$" ids. It must be
// the same context for both steps, since parked run-time assets are found only there.
GameObject* CloneLive(const GameObject* original, Transform* parent, const Vector3* pos,
                      const Quaternion* rot) {
    if (!original) return nullptr;
    auto ctx = std::make_unique<TreeContext>("<clone of '" + original->name + "'>", true);
    AssignIds(original, *ctx);
    Json node = WriteNode(original, *ctx);
    // The copy's own ids resolve to the new objects; "$n" still reaches live ones.
    TreeContext* raw = ctx.get();
    raw->localIds.clear();
    // Without an explicit position or rotation the copy takes the original's, whatever parent it
    // gets. These locals outlive the BuildGuarded call that reads them through pointers.
    Vector3 p = original->transform()->position();
    Quaternion r = original->transform()->rotation();
    if (!pos) pos = &p;
    if (!rot) rot = &r;
    GameObject* go = BuildGuarded(node, std::move(ctx), parent, pos, rot);
    // Only the root gets the suffix; its children keep their names.
    if (go) go->name = original->name + "(Clone)";
    return go;
}
}  // namespace

// root must not be null. References to objects outside the tree come out as "$" ids, which have
// meaning only while those objects live.
Json SerializeTree(const GameObject* root) {
    TreeContext ctx("<memory>");
    AssignIds(root, ctx);
    return WriteNode(root, ctx);
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    return CloneLive(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    return CloneLive(original, parent, &position, &rotation);
}

// Adds the scene's objects to the world; nothing here removes those already present. The name
// "intro" is looked up as "scenes/intro". A missing or misshapen document is logged and leaves the
// scene name unchanged.
bool LoadSceneFromContent(const std::string& name) {
    std::string path = "scenes/" + name;
    auto j = Resources::LoadJson(path);
    if (!j) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded: " + Resources::FilePath(path) +
                        " is missing or malformed.");
        return false;
    }
    if (!j->is_object() || !j->contains("objects") || !(*j)["objects"].is_array()) {
        Debug::LogError(Resources::FilePath(path) + ": at /objects: a scene needs an \"objects\" array");
        return false;
    }
    bool ok = true;
    const Json& objs = (*j)["objects"];
    for (size_t i = 0; i < objs.size(); ++i) {
        // Each top-level object gets its own context, so "#id" reaches only objects within the
        // same entry. One that fails is logged by BuildGuarded and the rest are still built.
        auto ctx = std::make_unique<TreeContext>(Resources::FilePath(path));
        if (!BuildGuarded(objs[i], std::move(ctx), nullptr, nullptr, nullptr)) ok = false;
    }
    // Set even when some objects failed; the return value carries that news.
    World::Get().SetSceneName(name);
    return ok;
}

}  // namespace nb
