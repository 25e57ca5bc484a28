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

engine::Routine AquaMoleZiroveDeathAnimCor(BossDeathControl& c)
{
    engine::SceneObject* display = c.m_DisplayTransform.Get();
    if (!display) {
        c.m_ShouldStartGemCollect = true;
        c.m_IsBossMovementFinished = true;
        co_return;
    }
    if (Animated* anim = display->GetComponentInChildren<Animated>()) anim->PlayAnimation("hitground", true);
    const float landed = c.GetLandedY();
    for (int i = 0; i < 3; ++i) {
        float vy = 6.0f - 2.0f * static_cast<float>(i);
        AquaMoleZirove::BounceSFX();
        if (i == 0) AquaMoleZirove::BigBounceSFX();
        for (;;) {
            if (!(display = c.m_DisplayTransform.Get())) co_return;
            engine::Vec3 p = display->Position();
            p.y += vy;
            vy -= 0.3f;
            display->SetPosition(p);
            co_await engine::NextFixedStep{};
            if (display->Position().y <= landed && vy <= 0.0f) break;
        }
    }
    if (!(display = c.m_DisplayTransform.Get())) co_return;
    display->SetPosition(engine::Vec3{display->Position().x, landed, 0.0f});
    c.m_ShouldStartGemCollect = true;

    const StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    const float left = level ? level->GetObject().Position().x : display->Position().x - 200.0f;
    const float width = level ? static_cast<float>(level->m_Width) * 16.0f : 400.0f;
    const AquaMoleRules::FishLine line = AquaMoleRules::DeathFishLine(display->Position().x, left, width);
    float lineX = line.startX;
    int timer = 0;
    bool carried = false;
    float hop = 0.0f;
    float squish = 0.0f;
    engine::Vec3 target = display->Position();
    for (;;) {
        if (!(display = c.m_DisplayTransform.Get())) break;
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
                    if (line.bossOnLeft) jumpX = -jumpX;
                    anim->Init(jumpX, static_cast<float>(engine::Random::Range(260, 330)), true);
                }
                if (auto* sr = fish->GetComponentInChildren<engine::SpriteRenderer>()) sr->SetSortingOrder(271);
            }
        }
        const float carry = line.bossOnLeft ? lineX - 64.0f : lineX + 64.0f;
        const float dx = display->Position().x;
        if (!carried && (line.bossOnLeft ? carry - 16.0f < dx : carry + 16.0f > dx)) {
            carried = true;
            hop += 3.0f;
            squish = 0.3f;
        }
        if (carried) {
            const float gameTime = static_cast<float>(engine::Time::GameTime());
            const engine::Vec3 goal{carry, bottom + 110.0f + 12.0f * std::sin(16.0f * gameTime), 0.0f};
            target = display->Position() + (goal - display->Position()) * 0.1f;
        }
        hop = hop > 0.0f ? hop - 0.2f : 0.0f;
        display->SetPosition(target + engine::Vec3{0.0f, std::max(hop, 0.0f), 0.0f});
        const float s = squish * std::sin(0.8f * static_cast<float>(timer));
        display->SetLocalScale(engine::Vec3{1.0f + s, 1.0f - s, 1.0f});
        squish -= squish * 0.2f;
        co_await engine::NextFixedStep{};
    }
    c.m_IsBossMovementFinished = true;
}

} // namespace

namespace AquaMoleDefeat {
void RegisterBranch()
{
    BossDeathControl::Branch branch;
    branch.start = [](BossDeathControl& c) { c.StartRoutine(AquaMoleZiroveDeathAnimCor(c)); };
    BossDeathControl::RegisterBranch(BossDeathControl::BossAnimation::AquaMoleZirove, std::move(branch));
}
} // namespace AquaMoleDefeat
