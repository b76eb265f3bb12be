/*
 * Checks content files by loading and instantiating them, and gathers what is wrong as a list of
 * failures instead of stopping at the first. ValidateContent and ValidatePath find the files,
 * Locate turns each into a search folder and a resource path, and RunOne picks ValidateLevel or
 * ValidateAsset and adds the result to the report. A level is further examined by LevelCheck,
 * which sorts its objects by tag and then tests layout, navigation, fairness and win rules. The
 * World, the search paths and the unknown-field handler are shared global state, so files are
 * checked one after another and each run restores what it set.
 */
#include "game/tools/LevelValidator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/assets/ContentFiles.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Json.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "game/Engine.h"
#include "game/gameplay/EnemyTut.h"
#include "game/gameplay/LevelData.h"
#include "game/tools/LevelFairness.h"

namespace fs = std::filesystem;

namespace {

constexpr float kOnMeshReach = 0.75f;  // world units a guard, key or point may sit off the mesh
constexpr float kReachSlack = 0.75f;   // how near a path must end to its target
// Lets a wall flush with the ground's edge pass despite rounding: with the edge at 5, a corner at
// 5.005 is inside and one at 5.02 is not.
constexpr float kInsideTolerance = 0.01f;

const char* const kKillableTags[] = {"Enemy", "EnemyShield", "EnemyBonus", "EnemyTut"};

bool IsKillableTag(const std::string& tag) {
    for (const char* t : kKillableTags)
        if (tag == t) return true;
    return false;
}

// Collects log errors while an asset loads, so that the failure can say what went wrong.
class ErrorCapture {
public:
    // The listener captures this, which is why the class cannot be copied and unregisters itself
    // in the destructor. Warnings are not collected.
    ErrorCapture() {
        id_ = Debug::AddListener([this](LogType t, const std::string& m, const std::string&) {
            if (t == LogType::Error || t == LogType::Exception || t == LogType::Assert) errors.push_back(m);
        });
    }
    ~ErrorCapture() { Debug::RemoveListener(id_); }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;
    // The latest error is quoted. The fallback text covers a load that failed without logging one.
    std::string Last() const { return errors.empty() ? std::string("unknown error") : errors.back(); }
    std::vector<std::string> errors;

private:
    int id_ = 0;
};

// Visits a parent before its children and includes inactive objects, so the callback has to
// filter. It must not add or remove children while the walk runs.
void Walk(GameObject* go, const std::function<void(GameObject*)>& fn) {
    fn(go);
    for (Transform* c : go->transform()->children()) Walk(c->gameObject(), fn);
}

std::string PathOf(const GameObject* go) {
    return go->transform()->GetPath();
}

struct GroundRect {
    // The ground's extent seen from above. Points come in as Vector2 with the world z in y.
    float x0 = 0, x1 = 0, z0 = 0, z1 = 0;
    bool Contains(Vector2 p) const {
        return p.x >= x0 - kInsideTolerance && p.x <= x1 + kInsideTolerance && p.y >= z0 - kInsideTolerance &&
               p.y <= z1 + kInsideTolerance;
    }
};

// Checks one instantiated level, once: Run moves the failures out at the end. The order of its
// steps matters, because Collect fills the lists the others read, CheckGround sets ground_ and
// rect_ for CheckWalls, and CheckNavigation sets start_ for CheckReach.
class LevelCheck {
public:
    LevelCheck(std::string asset, GameObject* root) : asset_(std::move(asset)), root_(root) {}

    std::vector<ValidationFailure> Run() {
        auto* level = root_->GetComponent<LevelData>();
        // Not a reason to stop: the layout is still checked, and just the condition and tutorial
        // checks are left out.
        if (!level) Fail(root_, "no LevelData at the root");
        Collect();
        CheckGround();
        if (players_.size() != 1)
            Fail(root_, "expected one active \"Player\", found " + std::to_string(players_.size()));
        CheckWalls();
        // Both checks read players_[0], and with several players it would be unclear which start
        // counts. With two grounds they still run, on the first.
        if (ground_ && players_.size() == 1) {
            CheckNavigation();
            CheckFairness();
        }
        if (level) {
            CheckCondition(*level);
            CheckTutorial(*level);
        }
        return std::move(failures_);
    }

private:
    void Fail(const GameObject* go, const std::string& msg) {
        failures_.push_back({asset_, go ? PathOf(go) : std::string(), msg});
    }

    void Collect() {
        Walk(root_, [this](GameObject* go) {
            // An inactive object is left out of the lists, unless it is a step zone. Its children
            // are still walked and, being inactive in the hierarchy too, get the same treatment.
            if (!go->activeInHierarchy()) {
                if (go->CompareTag("StepTut")) stepZones_.push_back(go);  // hidden with their hint
                return;
            }
            const std::string& tag = go->tag;
            if (tag == "Ground")
                grounds_.push_back(go);
            else if (tag == "Player")
                players_.push_back(go);
            else if (tag == "Obstacle")
                walls_.push_back(go);
            else if (tag == "Key")
                keys_.push_back(go);
            else if (tag == "StepTut")
                stepZones_.push_back(go);
            else if (IsKillableTag(tag))
                guards_.push_back(go);
        });
    }

    void CheckGround() {
        if (grounds_.size() != 1) {
            // With extra grounds the second one is named and the check goes on with the first.
            // With none, ground_ stays null and the steps that need it are skipped.
            Fail(grounds_.size() > 1 ? grounds_[1] : root_,
                 "expected exactly one active \"Ground\", found " + std::to_string(grounds_.size()));
            if (grounds_.empty()) return;
        }
        GameObject* g = grounds_[0];
        Vector3 s = g->transform()->localScale();
        if (s.x <= 0 || s.z <= 0) Fail(g, "the ground's scale (its extent) must be positive on x and z");
        if (g->GetComponents<Collider>().empty()) Fail(g, "the ground has no collider to walk on");
        Vector3 p = g->transform()->position();
        // The scale is read as the size in world units: x position 2 with scale 10 spans -3 to 7.
        // The absolute value keeps x0 below x1 for a negative scale, which has been reported
        // above.
        rect_ = {p.x - std::fabs(s.x) * 0.5f, p.x + std::fabs(s.x) * 0.5f, p.z - std::fabs(s.z) * 0.5f,
                 p.z + std::fabs(s.z) * 0.5f};
        ground_ = g;
    }

    void CheckWalls() {
        for (GameObject* w : walls_) {
            auto colliders = w->GetComponents<Collider>();
            if (colliders.empty()) {
                Fail(w, "a wall (\"Obstacle\") without a collider");
                continue;
            }
            // Without a ground rect_ is still all zeros, so just the missing colliders are
            // reported.
            if (!ground_) continue;
            // Gathered over all shapes of all colliders, so a wall gives one failure however many
            // corners stick out.
            bool inside = true;
            for (Collider* c : colliders)
                for (const ColliderShape& shape : c->FootprintShapes()) {
                    if (shape.kind == ColliderShape::Kind::Circle) {
                        Vector2 cc = shape.centre;
                        float r = shape.radius;
                        // Testing two opposite corners of the circle's bounding box is enough for
                        // an upright rectangle. A circle at x = 4 with radius 1.5 reaches 5.5 and
                        // fails on a ground that ends at 5.
                        inside = inside && rect_.Contains({cc.x - r, cc.y - r}) &&
                                 rect_.Contains({cc.x + r, cc.y + r});
                    } else {
                        // The rectangle is convex, so when all corner points are inside, the edges
                        // between them are too.
                        for (Vector2 q : shape.points) inside = inside && rect_.Contains(q);
                    }
                }
            if (!inside) Fail(w, "wall outside the ground");
        }
        if (!ground_) return;
        for (const auto* list : {&players_, &guards_, &keys_})
            for (GameObject* go : *list) {
                // Just the object's position is tested here, not the size of its body.
                Vector3 p = go->transform()->position();
                if (!rect_.Contains({p.x, p.z})) Fail(go, "outside the ground");
            }
    }

    // Is `target` on the mesh and can the player walk there from the start?
    void CheckReach(const NavMesh& mesh, const GameObject* who, Vector3 target, const std::string& what) {
        NavMeshHit hit;
        // Sample also moves the target onto the mesh, and the path is then sought to that point
        // instead of the raw position.
        if (!mesh.Sample(target, hit, kOnMeshReach)) {
            Fail(who, what + " off the navigation mesh");
            return;
        }
        NavMeshPath path;
        bool found = mesh.FindPath(start_, hit.position, path);
        // A path can be found and still end early, so the status and the last corner are tested as
        // well. A path that ends 0.5 units from the target passes, one that ends 1 unit away does
        // not.
        bool complete = found && path.status == NavMeshPathStatus::PathComplete && !path.corners.empty() &&
                        Vector3::Distance(path.corners.back(), hit.position) <= kReachSlack;
        if (!complete)
            Fail(who, what + " not reachable from the player's start (" +
                          (found ? std::string("the path stops short") : NavFailureText(path.failure)) + ")");
    }

    void CheckNavigation() {
        // Baked from the level's own objects with the agent radius of the shared bake definition,
        // so the gaps are judged by that width.
        auto mesh = NavMesh::Bake(root_, NavMesh::bakeDefinition().agentRadius);
        if (!mesh) {
            Fail(ground_, "the level has no walkable navigation mesh");
            return;
        }
        Vector3 p = players_[0]->transform()->position();
        NavMeshHit hit;
        if (!mesh->Sample(p, hit, kOnMeshReach)) {
            Fail(players_[0], "the player's start is off the navigation mesh");
            // Stops here because each path begins at the start; going on would report every guard
            // and key for this one cause.
            return;
        }
        start_ = hit.position;
        for (GameObject* g : guards_) CheckReach(*mesh, g, g->transform()->position(), "guard");
        for (GameObject* k : keys_) CheckReach(*mesh, k, k->transform()->position(), "key");
        for (GameObject* z : stepZones_)
            CheckReach(*mesh, z, z->transform()->position(), "tutorial step zone");
        for (GameObject* g : guards_) {
            auto* tut = g->GetComponent<EnemyTut>();
            if (!tut) continue;
            // Empty entries are skipped because CheckTutorial reports them; the index in the
            // message matches the position in posMove.
            for (size_t i = 0; i < tut->posMove.size(); ++i)
                if (tut->posMove[i])
                    CheckReach(*mesh, g, tut->posMove[i]->position(),
                               "tutorial guard point " + std::to_string(i));
        }
    }

    void CheckFairness() {
        // The placed position is used, not start_, which has been moved onto the mesh.
        Vector3 start = players_[0]->transform()->position();
        for (const auto& issue : LevelFairness::CheckStartUnseen(start, guards_))
            Fail(issue.object, issue.message);
        for (const auto& issue : LevelFairness::CheckKeysUncovered(keys_, guards_))
            Fail(issue.object, issue.message);
    }

    void CheckCondition(const LevelData& level) {
        // Active objects with a killable tag are what can be counted towards the win. With 3 of
        // them, a condition of 3 passes, while 4 or 0 fails.
        int killable = static_cast<int>(guards_.size());
        if (level.enemyCondition <= 0)
            Fail(root_,
                 "enemyCondition is " + std::to_string(level.enemyCondition) + ": the level cannot be won");
        else if (level.enemyCondition > killable)
            Fail(root_, "enemyCondition " + std::to_string(level.enemyCondition) + " is above the " +
                            std::to_string(killable) + " killable guards");
    }

    // The guards' points are checked on every level, since a tutorial guard may stand on an
    // ordinary one. The hints, steps and zones are compared on tutorial levels alone.
    void CheckTutorial(const LevelData& level) {
        int tutGuards = 0;
        for (GameObject* g : guards_) {
            auto* tut = g->GetComponent<EnemyTut>();
            if (!tut) continue;
            ++tutGuards;
            if (tut->posMove.empty()) Fail(g, "tutorial guard without points (posMove)");
            for (size_t i = 0; i < tut->posMove.size(); ++i)
                if (!tut->posMove[i]) Fail(g, "tutorial guard point " + std::to_string(i) + " is missing");
        }
        if (!level.isLevelTut) {
            // Hints here would belong to no tutorial, so they are reported, and the step rules
            // below are skipped.
            if (!level.maskTuts.empty()) Fail(root_, "hints (maskTuts) on a level that is not a tutorial");
            return;
        }
        if (level.maskTuts.empty()) Fail(root_, "a tutorial level needs at least one hint (maskTuts)");
        for (size_t i = 0; i < level.maskTuts.size(); ++i)
            if (!level.maskTuts[i]) Fail(root_, "hint " + std::to_string(i) + " (maskTuts) is missing");
        // Steps and hints must match in number. The checks below still run on a mismatch, since
        // they read the steps alone.
        if (level.stepTuts.size() != level.maskTuts.size())
            Fail(root_, std::to_string(level.stepTuts.size()) + " tutorial steps (stepTuts) for " +
                            std::to_string(level.maskTuts.size()) + " hints (maskTuts)");
        int goTo = 0, kills = 0;
        std::set<int> ids;
        for (const StepTuts& s : level.stepTuts) {
            // insert reports false for an id already in the set, so an id used three times gives
            // two failures.
            if (!ids.insert(s.stepId).second)
                Fail(root_, "tutorial step id " + std::to_string(s.stepId) + " repeated");
            // Any step that is not a go-to step counts as a kill step, and its valueCondition is
            // added to the total.
            if (s.tutsType == TutsType::GoToArea)
                ++goTo;
            else
                kills += s.valueCondition;
        }
        // Every zone the player walks into advances one hint: the go-to steps need their zones.
        int zones = static_cast<int>(stepZones_.size());
        // Inactive zones are part of this count, because Collect keeps them. Two go-to steps with
        // three zones fail just as three steps with two zones do.
        if (goTo != zones)
            Fail(root_, std::to_string(goTo) + " go-to-area steps for " + std::to_string(zones) +
                            " \"StepTut\" zones");
        // The steps' kills are summed, so each needs guards of its own: steps of 2 and 3 need 5
        // guards.
        if (kills > static_cast<int>(guards_.size()))
            Fail(root_, "the kill steps ask for " + std::to_string(kills) + " kills, the level has " +
                            std::to_string(guards_.size()) + " killable guards");
        if (tutGuards == 0) Fail(root_, "a tutorial level without tutorial guards (\"EnemyTut\")");
    }

    std::string asset_;
    GameObject* root_;
    // Null until CheckGround has found a ground; the later steps use it as their go-ahead.
    GameObject* ground_ = nullptr;
    GroundRect rect_;
    // The player's start as moved onto the mesh. Valid once CheckNavigation has sampled it.
    Vector3 start_{};
    std::vector<GameObject*> grounds_, players_, walls_, keys_, stepZones_, guards_;
    std::vector<ValidationFailure> failures_;
};

bool EndsWith(const std::string& s, const std::string& suffix) {
    // The length test comes first, as the unsigned subtraction would wrap for a string shorter
    // than the suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Tells a prefab-like document from other JSON by its keys; ValidateAsset uses it to choose what
// to do with a file.
bool IsObjectTree(const Json& j) {
    return j.is_object() && (j.contains("components") || j.contains("children") || j.contains("prefab"));
}

// A resource path for a file, with the folder it resolves from.
struct Located {
    std::string root;
    std::string resource;
};

// Resource paths are relative to a search folder and carry no extension, so a file has to be split
// into the two. For base "content/Levels" and the file "content/Levels/Level_007.json", the root
// becomes "content" and the resource "Levels/Level_007".
Located Locate(const fs::path& file, const fs::path& base) {
    fs::path abs = fs::absolute(file).lexically_normal();
    fs::path root = fs::absolute(base).lexically_normal();
    // A file directly in a "Levels" folder resolves from the folder above, whatever base was
    // given, so its resource path keeps the "Levels/" part.
    if (abs.parent_path().filename() == "Levels") root = abs.parent_path().parent_path();
    fs::path rel = abs.lexically_relative(root);
    // A file that is not below the root falls back to its own folder and bare name.
    if (rel.empty() || *rel.begin() == "..") {
        root = abs.parent_path();
        rel = abs.filename();
    }
    rel.replace_extension();
    return {root.string(), rel.generic_string()};
}

// "/children/2/components/0" in `file` -> ("Level_007/Walls/Wall_02", "BoxCollider"): the names
// a person finds the object by. Parts it cannot follow keep the pointer as it is.
std::pair<std::string, std::string> NamePath(const std::string& file, const std::string& pointer) {
    std::optional<std::string> text = ContentFiles::Read(file);
    // Parsing without exceptions gives a discarded value for broken text. That is no object, so
    // the pointer comes back unchanged.
    Json j = text ? Json::parse(*text, nullptr, false) : Json();
    if (!j.is_object()) return {pointer, ""};
    std::string path = j.value("name", std::string("?")), component;
    const Json* n = &j;
    std::vector<std::string> parts;
    // Starts at 1 to step over the leading slash. "/children/2/components/0" splits into
    // "children", "2", "components" and "0".
    for (size_t at = 1; at <= pointer.size();) {
        size_t next = pointer.find('/', at);
        if (next == std::string::npos) next = pointer.size();
        parts.push_back(pointer.substr(at, next - at));
        at = next + 1;
    }
    // The parts are taken in pairs of list name and index; a part left over at the end is ignored.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        const std::string& key = parts[i];
        size_t index = std::strtoul(parts[i + 1].c_str(), nullptr, 10);
        if (!n->contains(key) || !(*n)[key].is_array() || index >= (*n)[key].size()) return {pointer, ""};
        const Json& item = (*n)[key][index];
        if (key == "children") {
            path += "/" + (item.is_object() ? item.value("name", std::string("?")) : std::string("?"));
            n = &item;
        } else if (key == "components") {
            component = item.is_object() ? item.value("type", std::string()) : std::string();
            // A component is the end of the object path; anything after it points inside the
            // component.
            break;
        } else {
            return {pointer, ""};
        }
    }
    return {path, component};
}

// Checks one file and adds to the report. The handler and the search path are global, so they are
// set before the validation and undone after it, also when the validation throws. The handler
// captures locals by reference and must be cleared before they go out of scope.
void RunOne(LevelValidator::Report& report, const Located& at, bool level) {
    // A field that no component reads is a failure here (at load it is only a warning): a
    // misspelled name would otherwise leave its value at the default without a word.
    std::vector<ValidationFailure> unknown;
    FieldVisitor::SetUnknownFieldHandler([&](const std::string& file, const std::string& where,
                                             const std::string& field) {
        auto [object, component] = NamePath(file, where);
        ValidationFailure f{file, object,
                            "unknown field '" + field + "'" + (component.empty() ? "" : " in " + component)};
        // The same place in a file can be read more than once, for example when a template is used
        // several times. Each distinct message is kept once.
        for (const auto& u : unknown)
            if (u.asset == f.asset && u.object == f.object && u.message == f.message) return;
        unknown.push_back(std::move(f));
    });
    Resources::PushSearchPath(at.root);
    std::vector<ValidationFailure> failures;
    // Whatever an asset holds, the check of one file ends in a failure line, never the program.
    try {
        failures =
            level ? LevelValidator::ValidateLevel(at.resource) : LevelValidator::ValidateAsset(at.resource);
    } catch (const std::exception& e) {
        // The exception left the validator before its own cleanup, so the half-built objects are
        // removed here.
        World::Reset();
        failures.push_back({at.resource, "", std::string("cannot be checked: ") + e.what()});
    }
    Resources::PopSearchPath();
    FieldVisitor::SetUnknownFieldHandler({});
    failures.insert(failures.end(), unknown.begin(), unknown.end());
    // A file counts as checked even when it failed to load.
    ++report.assetsChecked;
    if (level) ++report.levelsChecked;
    // Assets outside the content folder are named by their file, so that they are not
    // mistaken for the content's own.
    if (fs::path(at.root) != fs::absolute(Resources::ContentRoot()).lexically_normal())
        for (auto& f : failures) f.asset = (fs::path(at.root) / (at.resource + ".json")).string();
    report.failures.insert(report.failures.end(), failures.begin(), failures.end());
}

// Every .json file under dir, in a stable order. A folder or entry that cannot be read is a
// failure of its own (a content folder that cannot be read must not pass as empty); links to
// folders are not followed, so a loop of links ends.
void CollectJson(const fs::path& dir, std::vector<fs::path>& out, std::vector<ValidationFailure>& failures) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code sec;
        // symlink_status describes the link itself, so a linked folder is not seen as a directory.
        // The file test further down uses status, which follows links, so a linked .json file is
        // still collected.
        fs::file_status own = it->symlink_status(sec);
        if (sec) {
            failures.push_back({it->path().string(), "", "cannot be read: " + sec.message()});
            // One unreadable entry is reported and the rest of the folder is still listed.
            continue;
        }
        if (fs::is_directory(own)) {
            CollectJson(it->path(), out, failures);
        } else if (it->path().extension() == ".json" && fs::is_regular_file(it->status(sec)) && !sec) {
            out.push_back(it->path());
        }
    }
    // Set either when the folder could not be opened or when stepping to the next entry failed;
    // files found before that stay in the list.
    if (ec) failures.push_back({dir.string(), "", "folder cannot be read: " + ec.message()});
}

std::vector<fs::path> JsonFiles(const fs::path& dir, std::vector<ValidationFailure>& failures) {
    std::vector<fs::path> out;
    CollectJson(dir, out, failures);
    // Directory iteration has no defined order; sorting makes reports comparable between runs and
    // machines.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

std::string ValidationFailure::ToString() const {
    // Gives for example "FAIL Levels/Level_007: Level_007/Key: outside the ground"; the object
    // part is dropped when it is empty.
    return "FAIL " + asset + (object.empty() ? std::string() : ": " + object) + ": " + message;
}

bool LevelValidator::IsLevelFileName(const std::string& name) {
    // 11 is the length of "Level_" (6) plus ".json" (5), so a longer name has at least one
    // character between them. "Level_007.json" has 14 and leaves the 3 characters "007".
    if (name.size() <= 11 || name.rfind("Level_", 0) != 0 || !EndsWith(name, ".json")) return false;
    std::string digits = name.substr(6, name.size() - 11);
    return !digits.empty() &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Starts from an empty World and an empty mesh cache, so nothing from the level before can affect
// this one.
std::vector<ValidationFailure> LevelValidator::ValidateLevel(const std::string& resourcePath) {
    World::Reset();
    NavMesh::ClearCache();
    std::vector<ValidationFailure> out;
    // Created before the load, as it hears just the errors logged during its lifetime.
    ErrorCapture errors;
    auto json = Resources::LoadJson(resourcePath);
    // Loading the JSON on its own first separates a file that cannot be read from one whose
    // objects cannot be built.
    if (!json) {
        out.push_back({resourcePath, "", "cannot be loaded: " + errors.Last()});
        return out;
    }
    auto prefab = Resources::Load<Prefab>(resourcePath);
    GameObject* root = prefab ? Instantiate(*prefab) : nullptr;
    if (!root) {
        out.push_back({resourcePath, "", "cannot be instantiated: " + errors.Last()});
        World::Reset();
        return out;
    }
    // The failures hold paths and messages as strings, so they outlive the objects that the reset
    // below destroys.
    out = LevelCheck(resourcePath, root).Run();
    World::Reset();
    return out;
}

// The shape of the document decides the check: an object tree is instantiated, a scene is built
// node by node, and an atlas needs its image. Other JSON passes once it loads.
std::vector<ValidationFailure> LevelValidator::ValidateAsset(const std::string& resourcePath) {
    World::Reset();
    std::vector<ValidationFailure> out;
    ErrorCapture errors;
    auto json = Resources::LoadJson(resourcePath);
    if (!json) {
        out.push_back({resourcePath, "", "cannot be loaded: " + errors.Last()});
        return out;
    }
    if (IsObjectTree(*json)) {
        auto prefab = Resources::Load<Prefab>(resourcePath);
        if (!prefab || !Instantiate(*prefab))
            out.push_back({resourcePath, "", "cannot be instantiated: " + errors.Last()});
    } else if (json->is_object() && json->contains("objects") && (*json)["objects"].is_array()) {
        // A scene: each top object is a node of its own.
        const Json& objects = (*json)["objects"];
        std::string file = Resources::FilePath(resourcePath);
        for (size_t i = 0; i < objects.size(); ++i) {
            // Caught per object, so one broken object does not hide failures in those after it.
            try {
                InstantiateNode(objects[i], file, nullptr);
            } catch (const std::exception& e) {
                out.push_back({resourcePath, "objects/" + std::to_string(i), e.what()});
            }
        }
    } else if (json->is_object() && json->contains("frames") && json->contains("texture")) {
        // A sprite atlas: its image must be next to it.
        fs::path image =
            fs::path(Resources::FilePath(resourcePath)).parent_path() / (*json)["texture"].get<std::string>();
        if (!fs::exists(image)) out.push_back({resourcePath, "", "atlas image missing: " + image.string()});
    }
    World::Reset();
    return out;
}

LevelValidator::Report LevelValidator::ValidateContent() {
    Report report;
    fs::path content = Resources::ContentRoot();
    for (const fs::path& f : JsonFiles(content, report.failures)) {
        // Both the folder and the name must fit; a "Level_" file elsewhere in the content is
        // checked as a plain asset.
        bool level = f.parent_path().filename() == "Levels" && IsLevelFileName(f.filename().string());
        RunOne(report, Locate(f, content), level);
    }
    return report;
}

LevelValidator::Report LevelValidator::ValidatePath(const std::string& path) {
    Report report;
    fs::path p(path);
    std::error_code ec;
    // With an error code these queries return false instead of throwing, so a path that cannot be
    // examined ends in the last branch. In a given folder the file name alone decides what counts
    // as a level.
    if (fs::is_directory(p, ec)) {
        for (const fs::path& f : JsonFiles(p, report.failures))
            RunOne(report, Locate(f, p), IsLevelFileName(f.filename().string()));
    } else if (fs::is_regular_file(p, ec)) {
        RunOne(report, Locate(p, p.parent_path()), IsLevelFileName(p.filename().string()));
    } else {
        report.failures.push_back({path, "", "no such file or folder"});
    }
    return report;
}
