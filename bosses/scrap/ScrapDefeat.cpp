// The scrap boss's ending in the shared defeat sequence: it lands, its bag falls on it from above the
// view, it gets up from under it, steps toward the middle and runs and jumps off out of the picture.
// Beaten inside its magic bag, the lightning first takes camera and hero back to the boss room.
#include <cmath>
#include <string>

#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/BossParts.hpp"
#include "bosses/scrap/ScrapZirove.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace {

float SdDt() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

float SdCameraX(float fallback)
{
    const CameraController* camera = CameraController::Instance();
    return camera ? camera->GetFloatPosition().x : fallback;
}

void SdPlay(Animated* anim, std::string_view clip)
{
    if (anim && anim->HasAnimation(clip)) anim->PlayAnimation(clip, true);
}

// Waits until the clip has ended (a display without it has nothing to wait for).
engine::Routine SdUntilEnded(Animated* anim, std::string_view clip)
{
    if (!anim || !anim->HasAnimation(clip)) co_return;
    co_await engine::WaitUntil([anim] { return anim->HasFinished(); });
}

engine::Routine ScrapZiroveDeathCor(BossDeathControl& c)
{
    engine::SceneObject* display = c.m_DisplayTransform.Get();
    if (!display) {
        c.m_ShouldStartGemCollect = true;
        c.m_IsBossMovementFinished = true;
        co_return;
    }
    Animated* anim = display->GetComponentInChildren<Animated>();
    // 2. Landed.
    SdPlay(anim, "landed");
    ScrapZirove::SlamSFX();
    co_await engine::WaitSeconds(2.0f);
    // 3. The bag falls from above the view onto it.
    SoundManager::Play("fall short", 0.5f, false, 8, false, 1.0f, 128, -1, SoundManager::SourceData::FROM_CUTSCENE);
    const CameraController* camera = CameraController::Instance();
    // The boss's own bag, playing its "drop" as it falls.
    engine::SceneObject& bag = c.GetObject().CreateChild("scrap bag");
    engine::SpriteRenderer& bagPicture = bag.AddComponent<engine::SpriteRenderer>();
    bagPicture.SetSortingLayerName("Effects");
    bagPicture.SetSortingOrder(60);
    Animated& bagAnim = bag.AddComponent<Animated>();
    bagAnim.AddAnimationFromLibrary("scrap bag drop").name = "drop";
    bagAnim.PlayAnimation("drop", true);
    const float top = camera ? camera->GetFloatPosition().y + camera->HEIGHT : display->Position().y + 200.0f;
    bag.SetPosition(engine::Vec3{display->Position().x, top + 32.0f, 0.0f});
    // A falling body thrown down at 40: gravity speeds it up. It has no collider, so nothing in the
    // room stops it short of the boss.
    engine::Rigidbody& bagBody = bag.AddComponent<engine::Rigidbody>();
    bagBody.SetType(engine::BodyType::DYNAMIC);
    bagBody.SetVelocity({0.0f, -40.0f});
    int fallSteps = 0;
    while ((display = c.m_DisplayTransform.Get()) && bag.Position().y > display->Position().y) {
        ++fallSteps;
        co_await engine::NextFixedStep{};
    }
    bagBody.SetSimulated(false);
    engine::Log::Debug("scrap defeat: the bag fell for " + std::to_string(fallSteps) + " steps");
    if (!display) co_return;
    // 4. Squashed.
    bag.SetActive(false);
    SdPlay(anim, "squish");
    ScrapZirove::SlamSFX();
    ScrapZirove::BagImpactSFX();
    SoundManager::Stop("fall short");
    co_await engine::WaitSeconds(1.0f);
    // 5. Out from under the bag.
    c.m_ShouldStartGemCollect = true;
    if (anim) {
        anim->SetAnimFrameDelegate("get up", 9, [] { ScrapZirove::GetOutUnderBagSFX(); });
        anim->SetAnimFrameDelegate("get up", 38, [] { ScrapZirove::GetOutUnderBagSFX(); });
        anim->SetAnimFrameDelegate("stun to idle", 17, [] { ScrapZirove::SmallClankSFX(); });
    }
    SdPlay(anim, "get up");
    co_await SdUntilEnded(anim, "get up");
    SdPlay(anim, "stun to idle");
    co_await SdUntilEnded(anim, "stun to idle");
    if (!(display = c.m_DisplayTransform.Get())) co_return;
    // The step toward the middle at the end of "stun to idle".
    const float toCamera = SdCameraX(display->Position().x) > display->Position().x ? 10.0f : -10.0f;
    display->SetPosition(display->Position() + engine::Vec3{toCamera, 0.0f, 0.0f});
    SdPlay(anim, "idle");
    co_await engine::WaitSeconds(0.4f);
    // 6.-7. It runs off and jumps away out of the picture.
    if (!(display = c.m_DisplayTransform.Get())) co_return;
    const float d = display->Position().x > SdCameraX(display->Position().x) ? 1.0f : -1.0f;
    engine::Vec3 scale = display->LocalScale();
    scale.x = -scale.x;
    display->SetLocalScale(scale);
    SdPlay(anim, "run");
    display->SetPosition(display->Position() + engine::Vec3{2.0f * d, 0.0f, 0.0f});
    const float velX = d * 110.0f * 1.4f;
    float velY = 150.0f;
    float runTime = 0.0f;
    bool jumped = false;
    for (;;) {
        if (!(display = c.m_DisplayTransform.Get())) co_return;
        const CameraController* cam = CameraController::Instance();
        const float bottom = cam ? cam->GetScreenBottom() : display->Position().y - 2000.0f;
        if (display->Position().y <= bottom - 1000.0f) break;
        runTime += SdDt();
        engine::Vec3 p = display->Position();
        p.x += velX * SdDt();
        if (runTime > 0.3f) {
            p.y += velY * SdDt();
            velY -= 9.8f;
            if (!jumped) {
                ScrapZirove::JumpSFX();
                SdPlay(anim, "jump up");
                jumped = true;
            }
        }
        display->SetPosition(p);
        if (runTime > 1.5f) c.m_IsBossMovementFinished = true;
        co_await engine::NextFixedStep{};
    }
    c.m_IsBossMovementFinished = true;
}

} // namespace

namespace ScrapDefeat {
void RegisterBranch()
{
    BossDeathControl::Branch branch;
    branch.start = [](BossDeathControl& c) { c.StartRoutine(ScrapZiroveDeathCor(c)); };
    // Beaten in the bag: the lightning takes camera and hero back, and the sequence keeps its place on screen.
    branch.flash = [](BossDeathControl& c) {
        const CameraController* camera = CameraController::Instance();
        const engine::Vec3 before = camera ? camera->GetObject().Position() : engine::Vec3{};
        if (!ScrapZirove::MoveBackToBossLevel() || !camera) return;
        const engine::Vec3 moved = camera->GetObject().Position() - before;
        c.GetObject().SetPosition(c.GetObject().Position() + engine::Vec3{moved.x, moved.y, 0.0f});
    };
    BossDeathControl::RegisterBranch(BossDeathControl::BossAnimation::ScrapZirove, std::move(branch));
    BossDeathControl::RegisterBossTemplate("Scrap defeat sequence");
}
} // namespace ScrapDefeat
