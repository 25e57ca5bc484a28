// The bullet hell: the lantern rises, the room darkens and a bullet origin flies to the marked spot
// farthest from the hero to fire the ultimate's patterns while the skeleton goes back to jumping.
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonBulletOrigin.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonStates.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/assets/LocalPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"

namespace Enemies::Super_Skeleton {

namespace {
using ANIM = SuperSkeletonAnimation::ANIM;
using Self = SuperSkeleton;
constexpr float kDarkenShakeX = 5.0f;
} // namespace

// The filter is made the first time it is switched on and kept through a handle, so later calls
// only toggle it. Switching it off when the handle is empty does nothing, which lets the defeat
// call this without knowing whether an ultimate was running.
void Self::SetUltimateFilter(bool on)
{
    engine::SceneObject* filter = ultimateFilterInstance.Get();
    if (!filter && on) {
        const Level* level = SkeletonLevel();
        engine::Vec3 centre = GetObject().Position();
        if (level) {
            const engine::Vec3 o = level->GetObject().Position();
            // The level's position is taken as its top left corner with y pointing up, and half
            // its size is 8 units per cell. A level at (0, 0) with m_Width 40 and m_Height 30
            // gives (320, -240).
            centre = {o.x + level->m_Width * 8.0f, o.y - level->m_Height * 8.0f, 0.0f};
        }
        filter = engine::Templates::TryInstantiate(kUltimateFilterTemplate, centre);
        ultimateFilterInstance = engine::Handle<engine::SceneObject>(filter);
    }
    if (filter) filter->SetActive(on);
}

// Without a marked spot the origin would have nowhere to fly, so the move is not offered.
bool Self::BulletHellTel::CanDoMove() const
{
    // The extra check for active moves keeps a second bullet hell from starting while an earlier
    // move is still running, since the skeleton jumps on while the origin fires.
    return SuperSkeletonState::CanDoMove() && !IsAnyMoveStillActive() && !superSkeleton->bulletHellStartPositions.empty();
}

void Self::BulletHellTel::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    Anim().PlayAnim(ANIM::lantern_ultimate_tel);
    UltTelSFX();
}

void Self::BulletHellTel::Step()
{
    if (timerSeconds > kSeconds) ChangeState<BulletHell>();
}

void Self::BulletHell::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    Anim().PlayAnim(ANIM::lantern_ultimate);
    Anim().PlayLanternEffect(SuperSkeletonAnimation::LANTERN_EFFECT::burst_ultimate);
    UltTelEndSFX();
}

void Self::BulletHell::Step()
{
    // The darkening lowers the lantern by one tier and OnOriginDisappear raises it again, so the
    // two must stay paired. SpawnBulletHell undoes the darkening when it fails, so kDarkenStep has
    // to come before kSpawnStep.
    if (timerFrames == kDarkenStep) {
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(kDarkenShakeX, 0.0f, 1.3f, 0.95f, 1.0f, false, false);
        Anim().SetCurrentLanternTier(Anim().CurrentLanternTier() - 1);
        superSkeleton->FlashBackground();
        superSkeleton->SetUltimateFilter(true);
    }
    if (timerFrames == kSpawnStep) SpawnBulletHell();
    // The state ends on its own clock and doesn't wait for the origin, so the room is lit again by
    // the origin's callback and not by leaving the state.
    if (timerSeconds > kSeconds) ChangeState<JumpPrep>();
}

void Self::BulletHell::SpawnBulletHell()
{
    Self& s = *superSkeleton;
    const Player* hero = Hero();
    const engine::Vec3 heroAt = hero ? hero->GetObject().Position() : engine::Vec3{};
    const engine::Vec3 spawnAt = s.bulletOriginSpawnPosition ? s.bulletOriginSpawnPosition->Position() : s.GetObject().Position();
    const std::optional<size_t> chosen = Rules::ChooseBulletHellTarget(s.bulletHellStartPositions, heroAt, spawnAt);
    if (!chosen) return;
    engine::SceneObject* o = engine::Templates::TryInstantiate(SuperSkeletonBulletOrigin::kTemplate, spawnAt);
    SuperSkeletonBulletOrigin* origin = o ? o->GetComponent<SuperSkeletonBulletOrigin>() : nullptr;
    if (!origin) {
        // No origin means no callback will ever come, so the filter and the lantern tier are
        // restored here at once.
        engine::Log::Error("super skeleton: template \"" + std::string(SuperSkeletonBulletOrigin::kTemplate) + "\" cannot be made; no bullet hell");
        if (o) engine::Destroy(o);
        OnOriginDisappear();
        return;
    }
    origin->Init(s.bulletHellStartPositions[*chosen], std::string(kMetaPatternTemplate), s.bulletPool, std::string(kBulletTemplate),
                 s.SkeletonLevel(), [self = engine::Handle<SuperSkeleton>(&s)] {
                     // The origin can outlive the skeleton, so the callback holds a handle and
                     // looks the state up again through the state machine instead of capturing
                     // this.
                     SuperSkeleton* sk = self.Get();
                     if (!sk || !sk->stateMachine) return;
                     if (auto* state = dynamic_cast<BulletHell*>(sk->stateMachine->GetState(Rules::StateKey(kName)))) state->OnOriginDisappear();
                 });
}

// Reached from the origin's finish callback, often when another state is already current, so it
// must not rely on this state's timers. A lantern of tier 3 was asked down to 2 by the darkening
// and is asked back to 3 here.
void Self::BulletHell::OnOriginDisappear()
{
    superSkeleton->SetUltimateFilter(false);
    Anim().SetCurrentLanternTier(Anim().CurrentLanternTier() + 1);
}

} // namespace Enemies::Super_Skeleton
