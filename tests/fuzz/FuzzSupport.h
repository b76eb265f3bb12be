// Shared set-up of the fuzz targets: the engine in its quiet form (null renderer, silent
// mixer, in-memory store), the shipped content, and a scratch file for loaders that read a
// path. Every target must end each input with no crash, no hang and no leak; a bad input
// only ever gives a log line.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"

namespace fuzz {

// A folder of this process under the system temp folder, removed at exit.
inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d =
            std::filesystem::temp_directory_path() / ("nb-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Scratch(), ec);
        });
        return d;
    }();
    return dir;
}

// Writes the input to `name` under the scratch folder and returns its path.
inline std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size) {
    std::filesystem::path p = Scratch() / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return p.string();
}

// Makes files written to the scratch folder loadable as resources ("Levels/X" ->
// <scratch>/Levels/X.json), ahead of the shipped content.
inline void SearchScratch() {
    static bool pushed = [] {
        nb::Resources::PushSearchPath(Scratch().string());
        return true;
    }();
    (void)pushed;
}

inline void QuietEngine() {
    static bool up = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        nb::Debug::SetEchoToStderr(std::getenv("NB_FUZZ_LOG") != nullptr);
        RegisterGameComponents();
        nb::Resources::SetContentRoot(NB_SOURCE_DIR "/content");
        nb::Renderer::Init(true);
        nb::AudioInitOptions audio;
        audio.driver = "dummy";
        nb::AudioSystem::Init(audio);
        nb::PlayerPrefs::SetLogHook([](const std::string&) {});
        nb::PlayerPrefs::OpenInMemory();
        return true;
    }();
    (void)up;
}

}  // namespace fuzz
