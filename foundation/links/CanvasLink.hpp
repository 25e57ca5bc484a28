#pragma once
// What the camera and the transitions need of the in-game canvas (a later folder): the iris image,
// its resize hooks and its reference resolution. The canvas installs itself when it wakes.
#include "engine/core/Math.hpp"

namespace engine {
class UiImage;
}

class IGameCanvas {
public:
    virtual ~IGameCanvas() = default;
    // The full-screen iris image (off except during an iris-out), or nullptr.
    virtual engine::UiImage* IrisOutImage() const = 0;
    // Reference resolution of the canvas's scaler (copied by the transition canvas at every fade-in).
    virtual engine::Vec2 ReferenceResolution() const = 0;
    virtual void SetSize() {}
    virtual void RepositionButtons(float /*delaySeconds*/) {}
    virtual void UpdateItemState() {}
};

namespace CanvasLink {
IGameCanvas* Current();
void Install(IGameCanvas* canvas);
void Uninstall(IGameCanvas* canvas);
bool IsInstalled();
} // namespace CanvasLink
