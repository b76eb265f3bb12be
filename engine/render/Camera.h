// An orthographic camera looking straight down the -y axis at the floor: world x is
// screen right and world +z is screen up, whatever the camera object's rotation.
// Screen points are pixels of the camera's target with the origin at the bottom-left.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"

namespace nb {

enum class CameraClearFlags { SolidColor = 0, Nothing = 1 };

class Camera : public Behaviour {
    NB_COMPONENT(Camera)
public:
    float orthographicSize = 5.0f;  // half the visible height in world units
    Color backgroundColor{0.10f, 0.11f, 0.14f, 1.0f};
    uint32_t cullingMask = Layers::AllLayers;  // layers this camera draws
    float depth = 0;                           // cameras draw lowest depth first
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    std::shared_ptr<RenderTexture> targetTexture;  // null = the screen

    // The enabled camera on an active object tagged "MainCamera", else the first enabled camera.
    static Camera* main();
    // Enabled cameras on active objects, in creation order.
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;  // of the target (the screen unless targetTexture is set)
    int pixelHeight() const;
    float aspect() const;

    // screen.z is the distance below the camera (world y = camera y - z).
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // z of the result = the point's distance below the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // Starts at the camera's height above the floor point under `screen` and points down (-y).
    Ray ScreenPointToRay(Vector2 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // The world rectangle on the floor that the camera sees (x, z; x/y of the Rect = min corner).
    Rect VisibleFloorRect() const;
    // Column-major 4x4 matrix from world to clip space.
    void ViewProjection(float out[16]) const;

    void Fields(FieldVisitor& v) override;

    Camera();
    ~Camera() override;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;
};

}  // namespace nb
