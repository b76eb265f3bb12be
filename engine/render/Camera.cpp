/*
 * Converts between target pixels, world positions and clip space for a view straight down. The
 * conversions share one set of half extents, h = orthographicSize and w = h * aspect(), so a
 * change to that rule must be made in each of them. ScreenPointToRay and ViewportToWorldPoint go
 * through ScreenToWorldPoint. Cameras enter themselves in InstanceRegistry, which main and
 * allCameras search.
 */
#include "engine/render/Camera.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/InstanceRegistry.h"
#include "engine/scene/World.h"

namespace nb {

Camera::Camera() {
    InstanceRegistry<Camera>::Add(this);
}

Camera::~Camera() {
    InstanceRegistry<Camera>::Remove(this);
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out = InstanceRegistry<Camera>::Active();
    std::erase_if(out, [](const Camera* c) { return !c->enabled(); });
    return out;
}

Camera* Camera::main() {
    // Called every frame (steering, pointer routing): no list is built. The first usable
    // camera tagged "MainCamera" in creation order, else the first usable one.
    using Reg = InstanceRegistry<Camera>;
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    for (Camera* c : Reg::all()) {
        if (!c->enabled() || !Reg::Usable(c)) continue;
        auto key = Reg::OrderKey(c);
        // Comparing order keys makes the result independent of the order in which all() lists the
        // cameras.
        if (!first || key < Reg::OrderKey(first)) first = c;
        if (c->gameObject()->CompareTag("MainCamera") && (!tagged || key < Reg::OrderKey(tagged))) tagged = c;
    }
    return tagged ? tagged : first;
}

int Camera::pixelWidth() const {
    return targetTexture ? targetTexture->width() : Screen::width;
}
int Camera::pixelHeight() const {
    return targetTexture ? targetTexture->height() : Screen::height;
}
float Camera::aspect() const {
    int h = pixelHeight();
    // A target of zero height counts as square, which avoids dividing by zero.
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector3 cam = transform()->position();
    float h = orthographicSize, w = h * aspect();
    float pw = static_cast<float>(std::max(1, pixelWidth())),
          ph = static_cast<float>(std::max(1, pixelHeight()));
    // Pixels map to -1..1 and then to the half extents. With an 800 x 600 target and size 5, w is
    // about 6.67, so screen.x = 600 gives 0.5 and lands about 3.33 right of the camera.
    return {cam.x + (screen.x / pw * 2.0f - 1.0f) * w, cam.y - screen.z,
            cam.z + (screen.y / ph * 2.0f - 1.0f) * h};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 cam = transform()->position();
    float h = orthographicSize, w = h * aspect();
    float pw = static_cast<float>(pixelWidth()), ph = static_cast<float>(pixelHeight());
    // A view without height has no scale to divide by, so every point maps to the centre of the
    // target.
    if (h <= 0) return {pw * 0.5f, ph * 0.5f, cam.y - world.y};
    return {((world.x - cam.x) / w + 1.0f) * 0.5f * pw, ((world.z - cam.z) / h + 1.0f) * 0.5f * ph,
            cam.y - world.y};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    Vector3 p = ScreenToWorldPoint({screen.x, screen.y, 0});
    return Ray(p, Vector3::down());
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    return ScreenToWorldPoint({viewport.x * pixelWidth(), viewport.y * pixelHeight(), viewport.z});
}

Rect Camera::VisibleFloorRect() const {
    Vector3 cam = transform()->position();
    float h = orthographicSize, w = h * aspect();
    return {cam.x - w, cam.z - h, 2 * w, 2 * h};
}

void Camera::ViewProjection(float m[16]) const {
    Vector3 cam = transform()->position();
    // The lower bound keeps 1 / h finite when the size is zero or negative.
    float h = orthographicSize > 1e-6f ? orthographicSize : 1e-6f, w = h * aspect();
    for (int i = 0; i < 16; ++i) m[i] = 0;
    // clip.x = (x - cx) / w ; clip.y = (z - cz) / h ; clip.z = 0 (order comes from sorting).
    m[0] = 1.0f / w;
    m[12] = -cam.x / w;
    // Index 9 is column 2, row 1, so world z feeds clip y.
    m[9] = 1.0f / h;
    m[13] = -cam.z / h;
    m[15] = 1.0f;
}

void Camera::Fields(FieldVisitor& v) {
    v("orthographicSize", orthographicSize);
    v("backgroundColor", backgroundColor);
    v("cullingMask", cullingMask);
    v("depth", depth);
    v("clearFlags", clearFlags);
}

}  // namespace nb
