/*
 * Holds the parts of field reading and writing that need no template: numbers, colours, object
 * references and the report of keys no field asked for. The readers check the JSON form before
 * converting and throw through Fail, which names the file and the place. References pass through
 * the FieldContext, which turns text into objects and back. ReportUnread compares the node's keys
 * with the names gathered in seen_, so it belongs after the fields have been read.
 */
#include "engine/assets/FieldVisitor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace nb {

namespace {
// One handler for the whole process. A function-local static is built on first use, so it can be
// set during static initialisation too.
FieldVisitor::UnknownFieldHandler& UnknownHandler() {
    static FieldVisitor::UnknownFieldHandler h;
    return h;
}
}  // namespace

// Climbs to the path that holds a base string, then appends one step per level on the way back:
// base "/components/0", key "points" and index 2 give "/components/0/points/2".
std::string FieldPath::str() const {
    if (base_) return *base_;
    std::string s = parent_->str();
    s += '/';
    if (key_)
        s += key_;
    else
        s += std::to_string(index_);
    return s;
}

void FieldVisitor::SetUnknownFieldHandler(UnknownFieldHandler handler) {
    UnknownHandler() = std::move(handler);
}

void FieldVisitor::ReportUnread(std::initializer_list<const char*> known) const {
    if (!reading() || !node_.is_object()) return;
    std::string file;  // named once, at the first unknown field
    for (const auto& [key, value] : node_.items()) {
        bool read = std::find(seen_.begin(), seen_.end(), key) != seen_.end();
        for (const char* k : known) read = read || key == k;
        if (read) continue;
        if (file.empty()) file = ctx_ ? ctx_->file() : std::string("<memory>");
        if (UnknownHandler())
            UnknownHandler()(file, location_, key);
        else
            Debug::LogWarning(file + ": " + location_ + ": unknown field '" + key + "'");
    }
}

float FieldVisitor::FloatIn(const Json& j, const FieldPath& where) const {
    double d = j.get<double>();
    // Tested as a double, before narrowing: a float ends near 3.4e38, so casting 1e39 would be
    // undefined.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        Fail(where, "number " + j.dump() + " is out of range");
    return static_cast<float>(d);
}

// The length must match exactly, so [1, 2] for a Vector3 fails. Callers pass a local array and
// assign the field afterwards, so a bad element leaves the field as it was.
void FieldVisitor::Floats(const Json& j, size_t n, const FieldPath& where, float* out) const {
    if (!j.is_array() || j.size() != n)
        Fail(where, "expected an array of " + std::to_string(n) + " numbers, found " + TypeOf(j) +
                        (j.is_array() ? " of " + std::to_string(j.size()) : std::string()));
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) Fail(FieldPath(where, i), "expected a number, found " + TypeOf(j[i]));
        out[i] = FloatIn(j[i], FieldPath(where, i));
    }
}

void FieldVisitor::ReadColor(const Json& j, Color& c, const FieldPath& where) const {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // The '#' is optional and dropped just for the check; FromHex gets the string as written.
        // An empty string fails the length test.
        std::string hex = s[0] == '#' ? s.substr(1) : s;
        bool ok = (hex.size() == 6 || hex.size() == 8) &&
                  hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
        if (!ok) Fail(where, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"");
        c = Color::FromHex(s.c_str());
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        Fail(where, "expected a colour [r, g, b, a], found " + TypeOf(j));
    // Alpha starts at 1, so [1, 0, 0] is an opaque red.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) Fail(FieldPath(where, i), "expected a number");
        v[i] = FloatIn(j[i], FieldPath(where, i));
    }
    c = {v[0], v[1], v[2], v[3]};
}

// Null and the empty string mean no reference; other text yields an object or throws.
GameObject* FieldVisitor::ResolveObjectRef(const Json& j, const FieldPath& where) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) Fail(where, "expected an object reference \"#id\", found " + TypeOf(j));
    std::string ref = j.get<std::string>();
    if (ref.empty()) return nullptr;
    if (!ctx_) Fail(where, "object references need a prefab context");
    // Every reference that names something must reach it: a null here would only show up
    // later as a guard without its cone or a button without its panel.
    auto on = [this] {
        const std::string path = !objectPath_.empty() ? objectPath_
                                 : object_            ? object_->transform()->GetPath()
                                                      : std::string();
        return path.empty() ? std::string() : " (on object '" + path + "')";
    };
    if (ref[0] == '$') {
        if (!ctx_->AllowsLiveRefs())
            Fail(where,
                 "'" + ref +
                     "' names a live object by instance id, which only a copy of live objects may do; " +
                     "refer to an object of this file as \"#id\"" + on());
        // Checked here because the context parses the rest as a number; "$" alone and "$-5" fail
        // like an id nobody has.
        bool digits = ref.size() > 1 && ref.find_first_not_of("0123456789", 1) == std::string::npos;
        GameObject* go = digits ? ctx_->ResolveObject(ref) : nullptr;
        if (!go) Fail(where, "no live object with instance id '" + ref.substr(1) + "'" + on());
        return go;
    }
    if (ref[0] != '#') Fail(where, "expected an object reference \"#id\", found \"" + ref + "\"" + on());
    GameObject* go = ctx_->ResolveObject(ref);
    if (!go) Fail(where, "no object with id '" + ref.substr(1) + "' in this prefab" + on());
    return go;
}

std::string FieldVisitor::EncodeObjectRef(const GameObject* go) {
    // ResolveObjectRef reads empty text back as no reference.
    if (!go || !ctx_) return {};
    return ctx_->EncodeObject(go);
}

// References are stored per object, so a component is written as its owner; ReadRef finds the
// component again by the field's type.
GameObject* FieldVisitor::ObjectOf(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
    return nullptr;
}

}  // namespace nb
