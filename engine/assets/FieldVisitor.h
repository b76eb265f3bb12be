// The one list of serialised fields per component: `void Fields(FieldVisitor& v)
// { v("speed", speed); v("bullet", bullet); }`. The same visitor reads prefabs and
// data assets from JSON and writes live objects out for cloning and inspection.
//
// Field JSON forms: numbers, bools, strings; Vector2/3 and Rect as arrays; Quaternion
// as Euler degrees [x, y, z]; Color as [r, g, b, a] or "#RRGGBB(AA)"; enums as ints;
// Ref<T> as "#id" (an object of the same prefab with that "id") or "$n" (a live object,
// used by clones); AssetRef<T> as a resource path; vectors as arrays; nested records
// (types with a Fields method) as objects.
#pragma once

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Json.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace nb {

class GameObject;
class Component;

// A malformed asset: names the file, the JSON location and the problem.
class AssetError : public std::runtime_error {
public:
    AssetError(const std::string& file, const std::string& location, const std::string& problem)
        : std::runtime_error(file + ": at " + (location.empty() ? "/" : location) + ": " + problem) {}
};

// How references and assets are resolved while reading or writing a tree.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    virtual GameObject* ResolveObject(const std::string& ref) = 0;
    virtual std::string EncodeObject(const GameObject* go) = 0;
    // Loads an asset of the given type by path; null for a missing one.
    virtual std::shared_ptr<void> LoadAsset(const std::type_info& type, const std::string& path) = 0;
    virtual std::string file() const = 0;
    // Keeps a run-time asset (one with no path) and returns a key that LoadAsset resolves.
    virtual std::string ParkAsset(std::shared_ptr<void> asset) = 0;
    // Whether "$n" (a live object by instance id) may appear: only in a tree written out
    // from live objects, never in a file.
    virtual bool AllowsLiveRefs() const { return false; }
};

template <class T>
concept HasFields = requires(T& t, class FieldVisitor& v) {
    t.Fields(v);
};

// Where a value sits in its file ("/children/3/components/0/speed"). Made into a string only
// when a message needs it: reading a field costs no string of its own. A path points at its
// parent and its base string, so it lives no longer than the call that made it.
class FieldPath {
public:
    FieldPath(const std::string& base) : base_(&base) {}  // NOLINT: a string is a whole path
    FieldPath(const FieldPath& parent, const char* key) : parent_(&parent), key_(key) {}
    FieldPath(const FieldPath& parent, size_t index) : parent_(&parent), index_(index) {}
    std::string str() const;

private:
    const std::string* base_ = nullptr;
    const FieldPath* parent_ = nullptr;
    const char* key_ = nullptr;
    size_t index_ = 0;
};

class FieldVisitor {
public:
    enum class Mode { Read, Write };
    FieldVisitor(Mode mode, Json& node, FieldContext* ctx, std::string location = {})
        : mode_(mode), node_(node), ctx_(ctx), location_(std::move(location)) {}
    // Reads from a node without copying it: a reading visitor never changes its node.
    FieldVisitor(const Json& node, FieldContext* ctx, std::string location = {})
        : mode_(Mode::Read), node_(const_cast<Json&>(node)), ctx_(ctx), location_(std::move(location)) {}

    bool reading() const { return mode_ == Mode::Read; }
    bool writing() const { return mode_ == Mode::Write; }
    Json& node() { return node_; }
    FieldContext* context() const { return ctx_; }
    const std::string& location() const { return location_; }
    // The name path of the object whose fields are read ("Level/Guard 2"), for messages.
    void SetObjectPath(std::string path) { objectPath_ = std::move(path); }
    // The same, taken from the object only when a message needs it.
    void SetObject(const GameObject* go) { object_ = go; }

    template <class T>
    void operator()(const char* name, T& value) {
        if (reading()) {
            seen_.emplace_back(name);
            if (!node_.is_object()) return;
            auto it = node_.find(name);
            if (it == node_.end()) return;
            const FieldPath base(location_);
            Read(*it, value, FieldPath(base, name));
        } else {
            Write(node_[name], value);
        }
    }

    // After reading: every key of the node that no field asked for (nor one of `known`) goes
    // to the unknown-field handler, so a misspelled field is not silently ignored.
    void ReportUnread(std::initializer_list<const char*> known = {}) const;
    // Receives (file, location of the object, field name). The default logs a warning;
    // `nightblade validate` turns each into a failure. Pass an empty function for the default.
    using UnknownFieldHandler =
        std::function<void(const std::string&, const std::string&, const std::string&)>;
    static void SetUnknownFieldHandler(UnknownFieldHandler handler);

    [[noreturn]] void Fail(const std::string& where, const std::string& problem) const {
        throw AssetError(ctx_ ? ctx_->file() : std::string("<memory>"), where, problem);
    }
    [[noreturn]] void Fail(const FieldPath& where, const std::string& problem) const {
        Fail(where.str(), problem);
    }

    // A JSON number as T, refused (naming the field) when T cannot hold it: a value that does
    // not fit must not wrap around into a different one (10^12 kills needed is no -727379968).
    template <class T>
    T InRange(const Json& j, const FieldPath& where) const {
        using L = std::numeric_limits<T>;
        bool fits;
        if (j.is_number_unsigned()) {
            fits = j.get<unsigned long long>() <= static_cast<unsigned long long>(L::max());
        } else if (j.is_number_integer()) {
            long long n = j.get<long long>();
            fits = std::is_signed_v<T>
                       ? n >= static_cast<long long>(L::min()) &&
                             (sizeof(T) >= sizeof(long long) || n <= static_cast<long long>(L::max()))
                       : n >= 0 &&
                             static_cast<unsigned long long>(n) <= static_cast<unsigned long long>(L::max());
        } else {
            double d = j.get<double>();
            fits =
                std::isfinite(d) && d >= static_cast<double>(L::min()) && d <= static_cast<double>(L::max());
        }
        if (!fits) Fail(where, "number " + j.dump() + " is out of range");
        if (j.is_number_unsigned()) return static_cast<T>(j.get<unsigned long long>());
        if (j.is_number_integer()) return static_cast<T>(j.get<long long>());
        return static_cast<T>(j.get<double>());
    }

    // ---- reading ----
    template <class T>
    void Read(const Json& j, T& v, const FieldPath& where) {
        if constexpr (std::is_same_v<T, bool>) {
            if (j.is_boolean())
                v = j.get<bool>();
            else if (j.is_number_unsigned())
                v = j.get<unsigned long long>() != 0;
            else if (j.is_number_integer())
                v = j.get<long long>() != 0;
            else
                Fail(where, "expected a bool, found " + TypeOf(j));
        } else if constexpr (std::is_enum_v<T>) {
            if (!j.is_number_integer()) Fail(where, "expected an integer (enum), found " + TypeOf(j));
            v = static_cast<T>(InRange<int>(j, where));
        } else if constexpr (std::is_integral_v<T>) {
            if (!j.is_number()) Fail(where, "expected an integer, found " + TypeOf(j));
            v = InRange<T>(j, where);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!j.is_number()) Fail(where, "expected a number, found " + TypeOf(j));
            double d = j.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
                Fail(where, "number " + j.dump() + " is out of range");
            v = static_cast<T>(d);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) Fail(where, "expected a string, found " + TypeOf(j));
            v = j.get<std::string>();
        } else if constexpr (std::is_same_v<T, Vector2>) {
            float a[2];
            Floats(j, 2, where, a);
            v = {a[0], a[1]};
        } else if constexpr (std::is_same_v<T, Vector3>) {
            float a[3];
            Floats(j, 3, where, a);
            v = {a[0], a[1], a[2]};
        } else if constexpr (std::is_same_v<T, Quaternion>) {
            float a[3];
            Floats(j, 3, where, a);
            v = Quaternion::Euler(a[0], a[1], a[2]);
        } else if constexpr (std::is_same_v<T, Rect>) {
            float a[4];
            Floats(j, 4, where, a);
            v = {a[0], a[1], a[2], a[3]};
        } else if constexpr (std::is_same_v<T, Color>) {
            ReadColor(j, v, where);
        } else if constexpr (IsRef<T>::value) {
            ReadRef(j, v, where);
        } else if constexpr (IsAssetRef<T>::value) {
            ReadAsset(j, v, where);
        } else if constexpr (IsVector<T>::value) {
            if (!j.is_array()) Fail(where, "expected an array, found " + TypeOf(j));
            v.clear();
            v.resize(j.size());
            for (size_t i = 0; i < j.size(); ++i) Read(j[i], v[i], FieldPath(where, i));
        } else if constexpr (HasFields<T>) {
            if (!j.is_object()) Fail(where, "expected an object, found " + TypeOf(j));
            FieldVisitor sub(j, ctx_, where.str());
            v.Fields(sub);
            sub.ReportUnread();
        } else {
            static_assert(sizeof(T) == 0, "FieldVisitor: unsupported field type");
        }
    }

    // ---- writing ----
    template <class T>
    void Write(Json& j, T& v) {
        if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
            j = v;
        } else if constexpr (std::is_enum_v<T>) {
            j = static_cast<int>(v);
        } else if constexpr (std::is_same_v<T, Vector2>) {
            j = Json::array({v.x, v.y});
        } else if constexpr (std::is_same_v<T, Vector3>) {
            j = Json::array({v.x, v.y, v.z});
        } else if constexpr (std::is_same_v<T, Quaternion>) {
            Vector3 e = v.eulerAngles();
            j = Json::array({e.x, e.y, e.z});
        } else if constexpr (std::is_same_v<T, Rect>) {
            j = Json::array({v.x, v.y, v.width, v.height});
        } else if constexpr (std::is_same_v<T, Color>) {
            j = Json::array({v.r, v.g, v.b, v.a});
        } else if constexpr (IsRef<T>::value) {
            WriteRef(j, v);
        } else if constexpr (IsAssetRef<T>::value) {
            WriteAsset(j, v);
        } else if constexpr (IsVector<T>::value) {
            j = Json::array();
            for (auto& e : v) {
                Json item;
                Write(item, e);
                j.push_back(std::move(item));
            }
        } else if constexpr (HasFields<T>) {
            j = Json::object();
            FieldVisitor sub(Mode::Write, j, ctx_, location_);
            v.Fields(sub);
        } else {
            static_assert(sizeof(T) == 0, "FieldVisitor: unsupported field type");
        }
    }

    static std::string TypeOf(const Json& j) { return j.type_name(); }

private:
    template <class T>
    struct IsRef : std::false_type {};
    template <class T>
    struct IsRef<Ref<T>> : std::true_type {};
    template <class T>
    struct IsAssetRef : std::false_type {};
    template <class T>
    struct IsAssetRef<AssetRef<T>> : std::true_type {};
    template <class T>
    struct IsVector : std::false_type {};
    template <class T, class A>
    struct IsVector<std::vector<T, A>> : std::true_type {};

    // The n numbers of an array into out[0..n).
    void Floats(const Json& j, size_t n, const FieldPath& where, float* out) const;
    // A JSON number as a float, refused when it is beyond a float's range.
    float FloatIn(const Json& j, const FieldPath& where) const;
    void ReadColor(const Json& j, Color& c, const FieldPath& where) const;
    GameObject* ResolveObjectRef(const Json& j, const FieldPath& where);
    std::string EncodeObjectRef(const GameObject* go);
    static GameObject* ObjectOf(Object* o);

    template <class T>
    void ReadRef(const Json& j, Ref<T>& r, const FieldPath& where) {
        GameObject* go = ResolveObjectRef(j, where);
        if (!go) {
            r.Reset();
            return;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            r.Reset(go);
        } else {
            T* c = FindOn<T>(go);
            if (!c) Fail(where, std::string("the referenced object has no component of the field's type"));
            r.Reset(c);
        }
    }
    template <class T>
    static T* FindOn(GameObject* go);
    template <class T>
    void WriteRef(Json& j, Ref<T>& r) {
        T* p = r.get();
        if (!p) {
            j = nullptr;
            return;
        }
        if constexpr (std::is_same_v<T, GameObject>)
            j = EncodeObjectRef(p);
        else
            j = EncodeObjectRef(ObjectOf(dynamic_cast<Object*>(p)));
    }
    template <class T>
    void ReadAsset(const Json& j, AssetRef<T>& a, const FieldPath& where) {
        if (j.is_null()) {
            a = {};
            return;
        }
        if (!j.is_string()) Fail(where, "expected an asset path, found " + TypeOf(j));
        a.path = j.get<std::string>();
        if (a.path.empty()) {
            a.asset.reset();
            return;
        }
        if (a.path[0] == '&') {
            if (!ctx_) Fail(where, "asset references need a resource context");
            a.asset = std::static_pointer_cast<T>(ctx_->LoadAsset(typeid(T), a.path));
        } else {
            a.asset = LoadTyped<T>(a.path);
        }
        if (!a.asset) Fail(where, "missing asset '" + a.path + "'");
    }
    template <class T>
    void WriteAsset(Json& j, AssetRef<T>& a);
    // Through the resource store with the type's own loader (prefabs, sprites, records, clips).
    template <class T>
    static std::shared_ptr<T> LoadTyped(const std::string& path);

    Mode mode_;
    Json& node_;
    FieldContext* ctx_;
    std::string location_;
    std::string objectPath_;
    const GameObject* object_ = nullptr;
    std::vector<std::string> seen_;  // field names asked for while reading
};

}  // namespace nb

#include "engine/assets/FieldVisitor.inl"
