/*
 * Connects components to their GameObject and to the world, and builds component types from
 * registered names. Behaviour calls hold little logic: enabling, routines and delayed calls are
 * passed to the shared World together with the behaviour they concern. The registry is a separate
 * table from name to factory that must be filled before anything is created by name.
 */
#include "engine/scene/Component.h"

#include <map>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace nb {

Component::~Component() = default;

Behaviour::~Behaviour() {
    if (walks_ > 0) World::Get().ForgetWalked(this);
}

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}
const std::string& Component::tag() const {
    // Unlike transform and CompareTag, this needs an attached component, since the reference
    // points into the GameObject.
    return gameObject_->tag;
}
bool Component::CompareTag(const std::string& t) const {
    return gameObject_ && gameObject_->tag == t;
}

void Behaviour::SetEnabled(bool e) {
    if (enabled_ == e) return;
    // Set before the World is told, so code run from that call sees the new state.
    enabled_ = e;
    World::Get().OnEnabledChanged(this, e);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // Only the object's activity counts: a disabled behaviour on an active object may start
    // routines. On refusal the frame is freed without having run any of its body.
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
        Debug::LogError("Routine '" + name + "' couldn't be started because the game object '" +
                        (gameObject() ? gameObject()->name : std::string("?")) + "' is inactive!");
        return {};
    }
    return World::Get().routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    World::Get().routines().Stop(handle);
}
void Behaviour::StopAllRoutines() {
    World::Get().routines().StopAll(this);
}

void Behaviour::Invoke(const std::string& method, float delay, std::function<void()> fn) {
    World::Get().AddInvoke(this, method, delay, std::move(fn));
}
void Behaviour::CancelInvoke(const std::string& method) {
    World::Get().CancelInvoke(this, &method);
}
void Behaviour::CancelInvoke() {
    World::Get().CancelInvoke(this, nullptr);
}
bool Behaviour::IsInvoking(const std::string& method) const {
    return World::Get().IsInvoking(this, method);
}

namespace {
struct Entry {
    std::type_index type;
    ComponentRegistry::Factory make;
};
std::map<std::string, Entry>& Registry() {
    static std::map<std::string, Entry> r;
    return r;
}
}  // namespace

bool ComponentRegistry::Register(const std::string& name, std::type_index type, Factory f) {
    // try_emplace keeps the first entry, so registering type A as "X" twice changes nothing, while
    // type B as "X" throws and leaves A in place.
    auto [it, added] = Registry().try_emplace(name, Entry{type, std::move(f)});
    if (!added && it->second.type != type)
        throw std::logic_error("two component types share the name '" + name +
                               "': " + Demangle(it->second.type.name()) + " and " + Demangle(type.name()));
    return true;
}
// An unknown name gives null; factories made by Add return a newly allocated component.
Component* ComponentRegistry::Create(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second.make();
}
bool ComponentRegistry::Has(const std::string& name) {
    return Registry().count(name) > 0;
}
std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (auto& [n, f] : Registry()) out.push_back(n);
    return out;
}

}  // namespace nb
