/*
 * Keeps a marker on the view's bottom edge in step with its crystal. Init binds the crystal and
 * hooks the clip ends, then each update derives x from the crystal's position and dir. Stop only
 * raises a flag; the update acts on it later, and the end of "exit" destroys the object. Entering
 * or leaving the middle zone moves the shared bar counter by one.
 */
#include "bosses/enchantress/crystals/FloatingCrystalTelegraph.hpp"

#include <cmath>

#include "bosses/enchantress/crystals/FloatingCrystal.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/health/HealthBar.hpp"
#include "ui/UICanvas.hpp"

void FloatingCrystalTelegraph::SetHideBossHealthBarRequests(int v)
{
    if (UICanvas* ui = UICanvas::UI()) {
        if (HealthBar* bar = ui->BossHealthBar()) bar->SetBossTargetAlpha(v < 1 ? 1.0f : kFadedBarAlpha);
    }
    // Stored even when there is no UI or bar, so the count stays balanced.
    hideHealthBarRequests = v;
}

void FloatingCrystalTelegraph::Init(FloatingCrystal* c)
{
    crystal = c;
    // Starting value for x, which stands until an update finds a usable crossing.
    if (c) x = c->GetObject().Position().x;
    Animated* a = animated.Get();
    if (!a) return;
    a->PlayAnimation("enter", true);
    engine::Handle<Animated> anim = a;
    a->SetEndOfAnimDelegate("enter", [anim]() {
        if (Animated* live = anim.Get()) live->GetObject().SetLocalPosition({0.5f, 0.0f, 0.0f});
    });
    engine::Handle<engine::SceneObject> self = &GetObject();
    a->SetEndOfAnimDelegate("exit", [self]() {
        if (engine::SceneObject* o = self.Get()) engine::Destroy(o);
    });
}

void FloatingCrystalTelegraph::OnUpdate()
{
    ++lifetime;
    Animated* a = animated.Get();
    const bool exiting = a && a->IsState(ANIM_STATE_EXIT);
    // A Stop at update 5 takes effect at update 30; testing exiting keeps the clip from being
    // started again.
    if (!exiting && shouldExit && lifetime >= kMinLifetime) {
        if (engine::SpriteRenderer* r = rend.Get(); r && rgbSwap) r->SetSharedMaterial(rgbSwap);
        if (a) a->PlayAnimation("exit", true);
        else engine::Destroy(&GetObject());
    }
    const CameraController* cam = CameraController::Instance();
    const float b = cam ? cam->GetScreenBottom() : 0.0f;
    const FloatingCrystal* c = crystal.Get();
    if (c && c->GetObject().ActiveInHierarchy()) {
        // A vertical flight gets a tiny dx, so the slope is steep but finite.
        const float dx = dir.x == 0.0f ? 0.001f : dir.x;
        const float m = dir.y / dx;
        // A level flight never crosses the bottom edge: the marker stays where it was.
        if (std::fabs(m) >= kLevelSlope) {
            const engine::Vec3 p = c->GetObject().Position();
            // With p (100, -300), dir (1, 2) and b -200, m is 2 and x is 150.
            x = (b - (p.y - m * p.x)) / m;
        }
    }
    GetObject().SetPosition({x, b, 0.0f});
    if (a && a->IsState(ANIM_STATE_EXIT)) {
        const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
        // Straight up is 90 degrees and gives rotation 0.
        if (len > 1e-5f) GetObject().SetRotation(std::atan2(dir.y, dir.x) * engine::math::kRad2Deg - 90.0f);
    }
    const float camX = cam ? cam->GetObject().Position().x : 0.0f;
    const bool near = camX - kNearHalfWidth <= x && x <= camX + kNearHalfWidth;
    // The flag limits a marker to one request, so with two markers near, the bar returns only
    // after both have left.
    if (isHidingBossHealthBar && !near) {
        isHidingBossHealthBar = false;
        SetHideBossHealthBarRequests(hideHealthBarRequests - 1);
    } else if (!isHidingBossHealthBar && near) {
        isHidingBossHealthBar = true;
        SetHideBossHealthBarRequests(hideHealthBarRequests + 1);
    }
}

void FloatingCrystalTelegraph::ReleaseBarRequest()
{
    // A marker disabled while near must hand its request back, or the bar would stay faded.
    if (!isHidingBossHealthBar) return;
    isHidingBossHealthBar = false;
    SetHideBossHealthBarRequests(hideHealthBarRequests - 1);
}

void FloatingCrystalTelegraph::OnDisable() { ReleaseBarRequest(); }
