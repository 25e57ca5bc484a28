// The tinker's ending in the shared defeat sequence: tinted dark red it bounces three times where it
// landed, gets up, walks toward the middle of the view and drops out of the picture.
#include <algorithm>
#include <cmath>

#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/tinker/TinkerRidur.hpp"
#include "bosses/tinker/TinkerZirove.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace {

// Fixes the shared playback arguments, so the steps below choose only the sound and its volume.
void TdSnd(std::string_view key, float volume) { SoundManager::Play(key, volume, false, 8, false, 1.0f, 128); }

float TdCameraX(float fallback)
{
    // Without a camera the caller's own x comes back, which makes the side tests below compare a
    // number with itself and take their right-hand branch.
    const CameraController* camera = CameraController::Instance();
    return camera ? camera->GetObject().Position().x : fallback;
}

engine::Routine TinkerZiroveDeathAnimCor(BossDeathControl& c)
{
    engine::SceneObject* display = c.m_DisplayTransform.Get();
    if (!display) {
        // With no display there is nothing to animate, so both flags are raised at once to keep
        // the sequence from waiting on them.
        c.m_ShouldStartGemCollect = true;
        c.m_IsBossMovementFinished = true;
        co_return;
    }
    if (auto* picture = display->GetComponent<engine::SpriteRenderer>()) {
        if (const engine::MaterialPtr& material = picture->GetMaterial()) material->SetColor("_Color", {0.3f, 0.0f, 0.0f, 1.0f});
    }
    Animated* anim = display->GetComponentInChildren<Animated>();
    const float landed = c.GetLandedY();
    for (int i = 0; i < 3; ++i) {
        // The hops start at 6, 4 and 2 units per step and lose 0.45 each step; the first climbs
        // about 43 units from its start, the last 5.5.
        float vy = 6.0f - 2.0f * static_cast<float>(i);
        TdSnd("player_land_slam", 0.8f);
        for (;;) {
            // The handle is read again after each suspension, because the display may have gone in
            // the meantime.
            if (!(display = c.m_DisplayTransform.Get())) co_return;
            engine::Vec3 p = display->Position();
            p.y += vy;
            vy -= 0.45f;
            display->SetPosition(p);
            co_await engine::NextFixedStep{};
            // A hop can start slightly below the landing height after an overshoot, so height
            // alone could end it while still rising; the speed test prevents that.
            if (display->Position().y <= landed && vy <= 0.0f) break;
        }
    }
    if (!(display = c.m_DisplayTransform.Get())) co_return;
    // Removes the last hop's overshoot, so the walk starts exactly at the landing height.
    display->SetPosition(engine::Vec3{display->Position().x, landed, 0.0f});
    TdSnd("goon appear", 0.85f);
    // A display without the clip has nothing to wait for.
    if (anim && anim->HasAnimation("landed")) {
        anim->PlayAnimation("landed", true);
        co_await engine::WaitUntil([anim] { return anim->HasFinished(); });
    }
    // Raised before the walk, so gem collection need not wait for the boss to leave.
    c.m_ShouldStartGemCollect = true;
    if (anim && anim->HasAnimation("walk")) anim->PlayAnimation("walk", true);
    if (!(display = c.m_DisplayTransform.Get())) co_return;
    // The side is chosen once; a camera that moves later doesn't turn the walk.
    const float dir = TdCameraX(display->Position().x) < display->Position().x ? -1.0f : 1.0f;
    for (float walked = 0.0f; walked < 220.0f; walked += 3.0f) {
        if (!(display = c.m_DisplayTransform.Get())) co_return;
        // 73 steps of 3 and a last one of 1 make exactly 220.
        display->SetPosition(display->Position() + engine::Vec3{dir * std::min(3.0f, 220.0f - walked), 0.0f, 0.0f});
        co_await engine::NextFixedStep{};
    }
    if (!(display = c.m_DisplayTransform.Get())) co_return;
    const CameraController* camera = CameraController::Instance();
    float target = display->Position().y - 100.0f;
    // The lower of the two heights wins: from y 0 with the screen bottom at -112, the target is
    // -376, not -100.
    if (camera) target = std::min(target, camera->GetScreenBottom() - 264.0f);
    float vy = 5.0f;
    if (anim && anim->HasAnimation("drop")) anim->PlayAnimation("drop", true);
    TinkerZirove::JumpSFX();
    while ((display = c.m_DisplayTransform.Get()) && display->Position().y > target) {
        // The drift is away from the camera, opposite to the walk.
        const float away = TdCameraX(display->Position().x) < display->Position().x ? 2.0f : -2.0f;
        display->SetPosition(display->Position() + engine::Vec3{away, vy, 0.0f});
        vy -= 0.5f;
        co_await engine::NextFixedStep{};
    }
    // Also reached when the display disappears during the drop, since that ends the loop too.
    c.m_IsBossMovementFinished = true;
}

} // namespace

namespace TinkerDefeat {
void RegisterBranch()
{
    BossDeathControl::Branch branch;
    branch.start = [](BossDeathControl& c) { c.StartRoutine(TinkerZiroveDeathAnimCor(c)); };
    branch.heroLanded = [](BossDeathControl&) {
        // The ship stays active until the hero has landed, and may already be gone by then.
        if (TinkerRidurScript* ship = TinkerRidurScript::Instance) ship->GetObject().SetActive(false);
    };
    BossDeathControl::RegisterBranch(BossDeathControl::BossAnimation::TinkerZirove, std::move(branch));
    // The shared sequence with the tinker's own display: its look and its ending's clips.
    BossDeathControl::RegisterBossTemplate("Tinker defeat sequence");
}
} // namespace TinkerDefeat
