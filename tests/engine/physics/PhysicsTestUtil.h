#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace nbtest {

// Layers the tests put objects on (any numbers would do).
namespace TestLayers {
inline constexpr int Player = 3, Obstacle = 4, Ground = 7, Pickup = 8;
}

// Every physics test starts from an empty world and fails on any logged error. Floors are the
// "Ground" layer and tag; the navigation bake walks on "Ground" and is carved by "Obstacle".
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        nb::World::Reset();
        nb::Physics::SetFloors(1u << TestLayers::Ground, {"Ground"});
        nb::NavMesh::SetBakeDefinition({{"Ground"}, {"Obstacle"}, 0.5f});
        nb::Debug::SetEchoToStderr(false);
        logId_ = nb::Debug::AddListener([this](nb::LogType t, const std::string& m, const std::string&) {
            if (t != nb::LogType::Log && t != nb::LogType::Warning) errors.push_back(m);
        });
    }
    void TearDown() override {
        nb::World::Reset();
        nb::Debug::RemoveListener(logId_);
        nb::Debug::SetEchoToStderr(true);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
    // One frame of exactly one physics step.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) nb::World::Get().Frame(0.02f);
    }
    static nb::GameObject* Box(const std::string& name, nb::Vector3 pos, nb::Vector3 size,
                               bool trigger = false, int layer = 0) {
        auto* go = nb::GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(pos);
        auto* b = go->AddComponent<nb::BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return go;
    }
    std::vector<std::string> errors;

private:
    int logId_ = 0;
};

}  // namespace nbtest
