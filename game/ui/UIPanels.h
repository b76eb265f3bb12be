// The panel manager: finds or creates screens by their class name and keeps a stack of the
// screens it has shown. One instance per concrete manager type M (M derives from
// UIPanels<M>); the game's is UIManagerSystem.
//
//   auto* home = UIManagerSystem::Instance()->Show<HomePanel>({}, UIManagerSystem::ShowType::KeepCurrent);
//
// Screen objects are created from "<PanelTemplatePath><Class>/<Class>" the first time they
// are shown, parented under the manager, and live for the rest of the run. Show returns
// null (after an error line) when the template is missing; callers then skip the screen.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/Engine.h"
#include "game/ui/Panel.h"

template <class M>
class UIPanels : public Behaviour {
public:
    enum class ShowType { DissmissCurrent = 0, PauseCurrent = 1, KeepCurrent = 2, Duplicate = 3 };

    std::string PanelTemplatePath = "Prefabs/UI/Panels/";
    std::vector<Ref<Panel>> panels;    // known screens (created or assigned), searched by class name
    std::vector<Ref<Panel>> activing;  // stack of shown screens, top at the back

    void Fields(FieldVisitor& v) override {
        v("PanelTemplatePath", PanelTemplatePath);
        v("panels", panels);
    }

    static M* Instance() {
        InstallResetHook();
        if (instance) return instance.get();
        if (M* found = FindObjectOfType<M>()) {
            instance = found;
            return found;
        }
        GameObject* go = GameObject::Create(M::kTypeName);
        // A screen-space canvas scaled from the current screen size; the event system
        // routes pointers to every canvas, so no separate raycaster is needed.
        RectTransform* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        go->AddComponent<Canvas>();
        CanvasScaler* scaler = go->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
        M* created = go->AddComponent<M>();
        instance = created;
        return created;
    }

    // Creation step of a generic manager; UIManagerSystem replaces it with its own.
    void Awake() override {
        InstallResetHook();
        if (!instance) {
            instance = static_cast<M*>(this);
        } else if (instance.get() != static_cast<M*>(this)) {
            DestroyImmediate(gameObject());
        } else {
            DontDestroyOnLoad(gameObject());
        }
    }

    template <class P>
    P* Show(std::any data = {}, ShowType showType = ShowType::KeepCurrent) {
        return dynamic_cast<P*>(ShowPanel(P::kTypeName, std::move(data), showType));
    }
    template <class P>
    void Hide(std::any data = {}) {
        HidePanel(P::kTypeName, std::move(data));
    }
    template <class P>
    P* GetPanel() {
        return dynamic_cast<P*>(GetPanelByName(P::kTypeName));
    }

    // The same operations by class name, for screens whose class a caller does not include.
    Panel* ShowPanel(const std::string& className, std::any data, ShowType showType) {
        Panel* panel = GetPanelByName(className);
        if (!panel) return nullptr;
        bool copy = false;
        if (Activing(panel)) {
            if (showType != ShowType::Duplicate) {
                panel->Show(data, false);
                return panel;
            }
            GameObject* clone = Instantiate(panel->gameObject(), transform());
            panel = clone ? FindPanelOn(clone, className) : nullptr;
            if (!panel) return nullptr;
            copy = true;
        }
        Compact();
        if (!activing.empty()) {
            Panel* top = activing.back().get();
            if (showType == ShowType::PauseCurrent) {
                top->Hide({});
            } else if (showType == ShowType::DissmissCurrent) {
                activing.pop_back();
                top->Hide({});
            }
        }
        panel->Show(data, copy);
        activing.push_back(panel);
        return panel;
    }

    void HidePanel(const std::string& className, std::any data) {
        Compact();
        if (activing.empty()) return;
        Panel* top = activing.back().get();
        if (className != top->TypeName()) {
            Debug::LogError("[Menu] " + className + " is not in current activing!");
            return;
        }
        activing.pop_back();
        top->Hide(std::move(data));
        Compact();
        if (!activing.empty()) activing.back()->Show({}, false);
    }

    Panel* GetPanelByName(const std::string& className) {
        Panel* found = nullptr;
        for (const Ref<Panel>& p : panels)
            if (p && className == p->TypeName()) {
                found = p.get();
                break;
            }
        if (!found) {
            const std::string path = TemplatePath(className);
            auto prefab = Resources::Load<Prefab>(path);
            if (!prefab) {
                Debug::LogError("[Menu] Can't find prefab at path Resources/" + path);
                return nullptr;
            }
            GameObject* go = Instantiate(*prefab, transform());
            found = go ? FindPanelOn(go, className) : nullptr;
            if (found) panels.push_back(found);
        }
        if (!found) Debug::LogError("[Menu] " + className + " is not assign");
        return found;
    }

    void HideAll() {
        Compact();
        if (activing.empty()) return;
        for (auto it = activing.rbegin(); it != activing.rend(); ++it)
            if (*it) (*it)->Hide({});
        activing.clear();
    }

    void Back() {
        Compact();
        if (activing.empty() || !activing.back()->PhysicBackEnable()) return;
        Panel* top = activing.back().get();
        activing.pop_back();
        top->Back();
        Compact();
        if (!activing.empty()) activing.back()->Show({}, false);
    }

    // The prefab a screen is first created from.
    std::string TemplatePath(const std::string& className) const {
        return PanelTemplatePath + className + "/" + className;
    }

    bool Activing(const Panel* panel) const {
        if (!panel) return false;
        for (const Ref<Panel>& p : activing)
            if (p.get() == panel) return true;
        return false;
    }

protected:
    static inline Ref<M> instance;

    static Panel* FindPanelOn(GameObject* go, const std::string& className) {
        for (Panel* p : go->GetComponents<Panel>())
            if (className == p->TypeName()) return p;
        return nullptr;
    }

    // A destroyed Duplicate copy leaves a dead handle on the stack; drop those.
    void Compact() {
        std::erase_if(activing, [](const Ref<Panel>& p) { return !p; });
    }

    static void InstallResetHook() {
        if (hookInstalled_) return;
        hookInstalled_ = true;
        World::Get().AddResetHook([] { instance = nullptr; });
    }

private:
    static inline bool hookInstalled_ = false;
};
