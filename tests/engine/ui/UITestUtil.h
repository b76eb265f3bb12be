#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace nbtest {

// An empty world with one 1080 x 1920 reference canvas on a window of that size, and the
// event system routing the pointer at the Input phase.
class UITest : public ::testing::Test {
protected:
    void SetUp() override {
        nb::World::Reset();
        nb::Input::Reset();
        nb::Screen::width = 1080;
        nb::Screen::height = 1920;
        nb::Debug::SetEchoToStderr(false);
        logId_ = nb::Debug::AddListener([this](nb::LogType t, const std::string& m, const std::string&) {
            if (t != nb::LogType::Log && t != nb::LogType::Warning) errors.push_back(m);
        });
        nb::EventSystem::Install();
        canvas = nb::GameObject::Create("Canvas");
        canvas->AddComponent<nb::RectTransform>();
        canvas->AddComponent<nb::Canvas>();
        canvas->AddComponent<nb::CanvasScaler>();
    }
    void TearDown() override {
        nb::Debug::RemoveListener(logId_);
        nb::World::Reset();
        nb::Input::Reset();
        nb::Debug::SetEchoToStderr(true);
    }

    // An element with its rectangle set; `image` adds a raycast-target Image.
    nb::GameObject* Element(const std::string& name, nb::GameObject* parent, nb::Vector2 anchorMin,
                            nb::Vector2 anchorMax, nb::Vector2 pos, nb::Vector2 size, bool image = true) {
        auto* go = nb::GameObject::Create(name);
        go->transform()->SetParent((parent ? parent : canvas)->transform(), false);
        auto* rt = go->AddComponent<nb::RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        if (image) go->AddComponent<nb::Image>();
        return go;
    }
    // A centred box of the given size at a reference position from the canvas centre.
    nb::GameObject* Box(const std::string& name, nb::Vector2 pos, nb::Vector2 size,
                        nb::GameObject* parent = nullptr) {
        return Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    }

    void Frame() {
        nb::World::Get().Frame(0.02f);
        nb::Input::BeginFrame();
    }
    // Press at `down` for one frame, release at `up` the next (window pixels).
    void Tap(nb::Vector2 down, nb::Vector2 up) {
        nb::Input::SetPointer(true, down);
        Frame();
        nb::Input::SetPointer(false, up);
        Frame();
    }
    void Tap(nb::Vector2 at) { Tap(at, at); }
    static nb::Vector2 Center() { return {nb::Screen::width * 0.5f, nb::Screen::height * 0.5f}; }

    nb::GameObject* canvas = nullptr;
    std::vector<std::string> errors;

private:
    int logId_ = 0;
};

}  // namespace nbtest
