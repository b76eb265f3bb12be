#include "engine/scene/Component.h"

#include <map>

#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace nb {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(const std::string& t) const { return gameObject_ && gameObject_->tag == t; }

void Behaviour::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    World::Get().OnEnabledChanged(this, e);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
        Debug::LogError("Routine '" + name + "' couldn't be started because the game object '" +
                        (gameObject() ? gameObject()->name : std::string("?")) + "' is inactive!");
        return {};
    }
    return World::Get().routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) { World::Get().routines().Stop(handle); }
void Behaviour::StopAllRoutines() { World::Get().routines().StopAll(this); }

void Behaviour::Invoke(const std::string& method, float delay, std::function<void()> fn) {
    World::Get().AddInvoke(this, method, delay, std::move(fn));
}
void Behaviour::CancelInvoke(const std::string& method) { World::Get().CancelInvoke(this, &method); }
void Behaviour::CancelInvoke() { World::Get().CancelInvoke(this, nullptr); }
bool Behaviour::IsInvoking(const std::string& method) const { return World::Get().IsInvoking(this, method); }

namespace {
std::map<std::string, ComponentRegistry::Factory>& Registry() {
    static std::map<std::string, ComponentRegistry::Factory> r;
    return r;
}
}  // namespace

bool ComponentRegistry::Register(const std::string& name, Factory f) {
    Registry()[name] = std::move(f);
    return true;
}
Component* ComponentRegistry::Create(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second();
}
bool ComponentRegistry::Has(const std::string& name) { return Registry().count(name) > 0; }
std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [n, f] : Registry()) out.push_back(n);
    return out;
}

}  // namespace nb
