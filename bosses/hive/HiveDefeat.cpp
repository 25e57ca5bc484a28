// The hive boss's ending in the shared defeat sequence: it lands with a thud where it fell, the jewel
// may be collected, and its partner bug carries it off.
#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/hive/HiveZirove.hpp"
#include "bosses/hive/ZerarScript.hpp"
#include "engine/core/Routine.hpp"
#include "foundation/anim/Animated.hpp"

namespace {

engine::Routine HiveZiroveDeathCor(BossDeathControl& c)
{
    if (engine::SceneObject* display = c.m_DisplayTransform.Get()) {
        display->SetPosition(engine::Vec3{display->Position().x, c.GetLandedY(), 0.0f});
        if (Animated* anim = display->GetComponentInChildren<Animated>()) anim->PlayAnimation("landed", true);
    }
    HiveZirove::BigLandSFX();
    co_await engine::WaitSeconds(1.0f);
    c.m_ShouldStartGemCollect = true;
    if (ZerarScript* zerar = ZerarScript::Instance()) {
        const engine::RoutineHandle carry = zerar->DoCarryOnDeath();
        co_await engine::WaitUntil([carry] {
            const ZerarScript* z = ZerarScript::Instance();
            return !z || !z->IsRunning(carry);
        });
    }
    co_await engine::WaitSeconds(2.0f);
    c.m_IsBossMovementFinished = true;
}

} // namespace

namespace HiveDefeat {
void RegisterBranch()
{
    BossDeathControl::Branch branch;
    branch.start = [](BossDeathControl& c) { c.StartRoutine(HiveZiroveDeathCor(c)); };
    BossDeathControl::RegisterBranch(BossDeathControl::BossAnimation::HiveZirove, std::move(branch));
}
} // namespace HiveDefeat
