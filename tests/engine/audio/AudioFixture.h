/*
 * Gives audio tests a fresh world, an open audio system and zeroed play counters, plus helpers
 * that build sources and step frames.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

// A fresh world on the dummy driver with the play log cleared.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        nb::World::Reset();
        // TearDown leaves audio open, so Init must also succeed when it is already running.
        ASSERT_TRUE(nb::AudioSystem::Init());
        nb::AudioSystem::ResetCounters();
    }
    void TearDown() override { nb::World::Reset(); }

    // The path is kept even when the load returns null, which lets a test build a source whose
    // clip is missing.
    static nb::AssetRef<nb::AudioClip> Clip(const std::string& path) {
        return nb::AssetRef<nb::AudioClip>(nb::Resources::Load<nb::AudioClip>(path), path);
    }
    nb::AudioSource* MakeSource(const std::string& clipPath, const std::string& name = "source") {
        auto* go = nb::GameObject::Create(name);
        auto* src = go->AddComponent<nb::AudioSource>();
        src->clip = Clip(clipPath);
        return src;
    }
    static void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) nb::World::Get().Frame(dt);
    }
};
