// The aqua mole's ending in the shared defeat sequence: it bounces three times where it landed,
// then a line of leaping fish crosses the room from the far side and carries it off.
#include <cmath>

#include "bosses/aquamole/AquaMoleParts.hpp"
#include "bosses/aquamole/AquaMoleRules.hpp"
#include "bosses/aquamole/AquaMoleZirove.hpp"
#include "bosses/framework/BossDeathControl.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {

// Holds the control by reference across its waits, so the control must outlive the routine. Two
// flags report progress: gem collection may begin after the last bounce, and the movement counts
// as finished once the fish line has crossed.
engine::Routine AquaMoleZiroveDeathAnimCor(BossDeathControl& c)
{
    engine::SceneObject* display = c.m_DisplayTransform.Get();
    // With nothing to animate both flags go up at once, so whoever waits on them is not held up.
    if (!display) {
        c.m_ShouldStartGemCollect = true;
        c.m_IsBossMovementFinished = true;
        co_return;
    }
    if (Animated* anim = display->GetComponentInChildren<Animated>()) anim->PlayAnimation("hitground", true);
    const float landed = c.GetLandedY();
    for (int i = 0; i < 3; ++i) {
        // The launch speeds are 6, 4 and 2, less 0.3 a step, which lifts it by about 63, 29 and 8
        // units.
        float vy = 6.0f - 2.0f * static_cast<float>(i);
        AquaMoleZirove::BounceSFX();
        if (i == 0) AquaMoleZirove::BigBounceSFX();
        for (;;) {
            // The handle is resolved again after each wait, since the object may be gone by then.
            if (!(display = c.m_DisplayTransform.Get())) co_return;
            engine::Vec3 p = display->Position();
            p.y += vy;
            vy -= 0.3f;
            display->SetPosition(p);
            co_await engine::NextFixedStep{};
            // The speed test keeps a bounce from ending while it is still rising.
            if (display->Position().y <= landed && vy <= 0.0f) break;
        }
    }
    if (!(display = c.m_DisplayTransform.Get())) co_return;
    // The last step can end a little under the landing height, so the boss is put back on it
    // exactly.
    display->SetPosition(engine::Vec3{display->Position().x, landed, 0.0f});
    c.m_ShouldStartGemCollect = true;

    const StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    // Without a level, a room 400 wide centred on the boss stands in.
    const float left = level ? level->GetObject().Position().x : display->Position().x - 200.0f;
    const float width = level ? static_cast<float>(level->m_Width) * 16.0f : 400.0f;
    const AquaMoleRules::FishLine line = AquaMoleRules::DeathFishLine(display->Position().x, left, width);
    float lineX = line.startX;
    int timer = 0;
    AquaMoleRules::Carry carry;
    carry.target = display->Position();
    for (;;) {
        // Leaving the loop instead of returning still sets the finished flag below.
        if (!(display = c.m_DisplayTransform.Get())) break;
        // This comparison is exact, so FishLineStep has to land on endX itself and not step past
        // it.
        if (lineX == line.endX) break;
        lineX = AquaMoleRules::FishLineStep(lineX, line.endX);
        ++timer;
        const CameraController* camera = CameraController::Instance();
        const float bottom = camera ? camera->GetScreenBottom() : landed - 100.0f;
        if (timer % 10 == 0) {
            const float x = lineX + static_cast<float>(engine::Random::Range(-32, 32));
            if (engine::SceneObject* fish = BossDeathControl::CreatePooledObject(AMKFishAnimation::kTemplate, 0, {x, bottom, 0.0f})) {
                if (AMKFishAnimation* anim = fish->GetComponent<AMKFishAnimation>()) {
                    float jumpX = static_cast<float>(engine::Random::Range(180, 240));
                    // The leap is mirrored to negative x when the boss is on the left.
                    if (line.bossOnLeft) jumpX = -jumpX;
                    anim->Init(jumpX, static_cast<float>(engine::Random::Range(260, 330)), true);
                }
                if (auto* sr = fish->GetComponentInChildren<engine::SpriteRenderer>()) sr->SetSortingOrder(271);
            }
        }
        const AquaMoleRules::CarryPose pose =
            AquaMoleRules::CarryStep(carry, display->Position(), lineX, line.bossOnLeft, bottom,
                                     static_cast<float>(engine::Time::GameTime()), timer);
        display->SetPosition(pose.position);
        display->SetLocalScale(pose.scale);
        co_await engine::NextFixedStep{};
    }
    c.m_IsBossMovementFinished = true;
}

} // namespace

namespace AquaMoleDefeat {
// Ties the routine and the sea's removal to this boss's entry in the shared control, so it must
// run before a defeat looks that entry up.
void RegisterBranch()
{
    BossDeathControl::Branch branch;
    branch.start = [](BossDeathControl& c) { c.StartRoutine(AquaMoleZiroveDeathAnimCor(c)); };
    // The sea goes with the lightning.
    branch.flash = [](BossDeathControl&) { AquaMoleSea::RemoveSea(); };
    BossDeathControl::RegisterBranch(BossDeathControl::BossAnimation::AquaMoleZirove, std::move(branch));
    BossDeathControl::RegisterBossTemplate(std::string(AquaMoleZirove::kDefeatTemplate));
}
} // namespace AquaMoleDefeat
