// Global shader properties shared by every draw: the fog reads "_ViewMask" (the mask
// camera's render texture), "_FogAmount" (0 = no fog, 1 = full darkness outside the mask)
// and "_FogColor". Cleared by World::Reset.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/RenderTexture.h"

namespace nb {

class Shader {
public:
    static void SetGlobalTexture(const std::string& name, std::shared_ptr<RenderTexture> texture);
    static std::shared_ptr<RenderTexture> GetGlobalTexture(const std::string& name);
    static void SetGlobalFloat(const std::string& name, float value);
    // `fallback` when never set.
    static float GetGlobalFloat(const std::string& name, float fallback = 0.0f);
    static void SetGlobalColor(const std::string& name, Color value);
    static Color GetGlobalColor(const std::string& name, Color fallback = Color::white());
    static void ClearGlobals();
};

}  // namespace nb
