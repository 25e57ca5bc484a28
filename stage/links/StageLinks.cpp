/*
 * Holds the one session record and the one set of hooks as file-level state handed out by
 * reference, and works out the camera view afresh on each call.
 */
#include "stage/links/StageLinks.hpp"

#include <tuple>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"

namespace StageLinks {

namespace {
constexpr float kDefaultScreenRatio = 9.0f / 16.0f;   // height over width

Session s_Session;
Hooks s_Hooks;
} // namespace

Session& SessionRecord() { return s_Session; }
Hooks& StageHooks() { return s_Hooks; }

CameraView View()
{
    CameraView view;
    // A camera whose HEIGHT is still zero counts as absent, so the next source is tried.
    if (const CameraController* camera = CameraController::Instance(); camera && camera->HEIGHT > 0.0f) {
        view.width = camera->WIDTH;
        view.height = camera->HEIGHT;
        view.minLevelWidth = camera->MinLevelWidth();
        view.minLevelHeight = camera->MinLevelHeight();
        return view;
    }
    if (engine::World::Current()) {
        // Only width and height are replaced here; the smallest level size keeps its defaults, 32
        // by 22.
        if (const engine::Camera* camera = engine::Camera::Main()) {
            const engine::Vec2 half = camera->HalfExtents();
            view.width = half.x;
            view.height = half.y;
            return view;
        }
    }
    std::tie(view.width, view.height) = CameraController::GetWidthHeight(kDefaultScreenRatio);
    return view;
}

void Reset()
{
    // Assigned in place, so references already handed out stay valid.
    s_Session = {};
    s_Hooks = {};
}

} // namespace StageLinks
