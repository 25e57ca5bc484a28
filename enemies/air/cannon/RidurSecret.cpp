/*
 * Turns a drill's overlap with a secret panel into an entry, then plays the panel's impact and its
 * burst. Detect runs on each physics step of overlap, filters by name and heading, and shifts the
 * drill until it may enter and is handed over through OnHitRidurSecret. On the panel,
 * OnImpactFrame gives the jolt and OnEnterEnd starts the Explode routine. Explode copies the blast
 * positions out of the panel before its first blast, so the chain itself never reads the panel
 * again.
 */
#include "enemies/air/cannon/RidurSecret.hpp"

#include <cmath>
#include <set>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Collider.hpp"
#include "enemies/air/cannon/RidurCannonRules.hpp"
#include "enemies/air/cannon/RidurCannon.hpp"
#include "enemies/framework/Destructible.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/Utilities.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kVolume = 0.7f;
constexpr float kExplosionSpread = 8.0f;
constexpr float kFirstWait = 0.45f;
constexpr float kBetweenBlasts = 0.07f;

void ShakeCamera(float x, float y)
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, y, 1.3f, 0.82f, 1.0f, false, true);
}

void Sound(std::string_view name)
{
    SoundManager::Play(name, kVolume);
}

void Blast(engine::Vec3 at, bool circle)
{
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    if (!pool) return;
    if (circle) pool->Create("explosion circle small", 0, at);
    pool->Create("explosion standard", 0, at);
}

bool Contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }
}  // namespace

void RidurProjectileSecretPanel::OnImpactFrame()
{
    const std::string& name = GetObject().Name();
    // The name picks the axis: "horizontal" shakes x by 12, "up" shakes y by 12, and a name with
    // neither gives no shake.
    ShakeCamera(Contains(name, "horizontal") ? 12.0f : 0.0f, Contains(name, "up") ? 12.0f : 0.0f);
    SoundManager::Stop("ridur grind");
    Sound("block_impact");
}

void RidurProjectileSecretPanel::OnEnterEnd()
{
    // On the stage controller: the routine outlives the panel's deactivation when it breaks.
    if (StageController* stage = StageController::Instance()) {
        stage->StartRoutine(Explode(engine::Handle<RidurProjectileSecretPanel>(this)));
    }
}

engine::Routine RidurProjectileSecretPanel::Explode(engine::Handle<RidurProjectileSecretPanel> panel)
{
    co_await engine::WaitSeconds(kFirstWait);
    // Resolved only after the wait, since the panel may be gone by then; in that case the routine
    // ends without a blast.
    RidurProjectileSecretPanel* p = panel.Get();
    if (!p) co_return;
    if (p->destructible) p->destructible->ManualTrigger(false, nullptr);
    // The first blast and the one at index k get the extra circle effect; with two positions or
    // fewer, index k is never reached.
    const int k = Utilities::GetRandomPercent(50) ? 2 : 3;
    std::vector<engine::Vec3> positions;
    for (engine::SceneObject* o : p->explosionPositions) {
        if (o) positions.push_back(o->Position());
    }
    Extensions::ShuffleArray(positions);
    const engine::Vec3 home = p->GetObject().Position();
    for (size_t i = 0; i < positions.size(); ++i) {
        const engine::Vec2 r = engine::Random::InsideUnitCircle() * kExplosionSpread;
        const engine::Vec3 at = positions[i] + engine::Vec3{r.x, r.y, 0.0f};
        Blast(at, i == 0 || static_cast<int>(i) == k);
        Sound("explode");
        const float s = 30.0f + 0.1f * static_cast<float>(i);
        ShakeCamera(s, s);
        co_await engine::WaitSeconds(kBetweenBlasts);
    }
    Blast(home, true);
    Sound("explode");
    const float s = 24.0f + 0.1f * static_cast<float>(positions.size());
    ShakeCamera(s, s);
}

bool DetectRidurSecret::Detect(engine::Collider& other)
{
    RidurProjectile* drill = ridurProjectile;
    engine::SceneObject& secret = other.GetObject();
    const std::string& name = secret.Name();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (!drill || name.rfind(Destructible::kRidurSecretPrefix, 0) != 0) return false;
    const bool horizontal = Contains(name, "horizontal");
    const engine::Vec2 e = horizontal ? engine::Vec2{secret.LossyScale().x > 0.0f ? -1.0f : 1.0f, 0.0f} : engine::Vec2{0.0f, 1.0f};
    const float a = drill->GetObject().Rotation() * 3.14159265f / 180.0f;
    const engine::Vec2 up{-std::sin(a), std::cos(a)};
    // The drill's up axis must point more than 120 degrees away from e. For a panel that is not
    // horizontal, e is (0, 1): a drill at 180 degrees has up (0, -1) and passes with -1, while one
    // at 0 degrees gives 1 and is refused.
    if (e.x * up.x + e.y * up.y >= -0.5f) return false;
    auto* panel = secret.GetComponentInParent<RidurProjectileSecretPanel>(true);
    engine::SceneObject* anchor = panel ? panel->CentreAnchor() : nullptr;
    bool enter = true;
    if (!anchor) {
        static std::set<std::string, std::less<>> s_Logged;
        if (s_Logged.insert(name).second) {
            engine::Log::Warning("drill secret '" + name + "' has no centre anchor; drills go in where they are");
        }
    } else {
        const engine::Vec3 c = anchor->Position();
        engine::Vec3 p = drill->GetObject().Position();
        if (horizontal) {
            // When the pull does not return true, depth decides: with a positive x scale and the
            // anchor at x 500, the drill enters once it is past 460.
            enter = RidurCannonRules::PullTowardAnchor(p.y, c.y) ||
                    (secret.LossyScale().x > 0.0f ? p.x > c.x - kEnterDepth : p.x < c.x + kEnterDepth);
        } else {
            enter = RidurCannonRules::PullTowardAnchor(p.x, c.x) || p.y < c.y + kEnterDepth;
        }
        // Written back even when entry is refused, so the next step of overlap starts from the
        // pulled position.
        drill->GetObject().SetPosition(p);
    }
    if (enter) drill->OnHitRidurSecret(secret);
    return enter;
}
