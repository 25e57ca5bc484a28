/*
 * Extends a boss part by listening to its events: it varies the idle animation, picks the manner
 * of disappearing and drops the cage key. Bind comes first, and the part's init event must arrive
 * before the others have any effect on the room, since it supplies the boss through which the
 * current room is read.
 */
#include "bosses/genie_superskeleton/genie/parts/GenieBossVulnerableArm.hpp"

#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "engine/core/Random.hpp"
#include "foundation/anim/Animated.hpp"

namespace Enemies::Genie_Boss {

namespace {
constexpr std::string_view kVulnerableIdle = "idle";
constexpr std::string_view kVulnerableIdleAlt = "idle_alt";
constexpr std::string_view kVulnerableDisappear = "disappear";
constexpr int kDefeatSwapIndex = 0;
} // namespace

void GenieBossVulnerableArm::Bind(GenieBossPart& part)
{
    part.onInit.Add([this](GenieBoss* g) { OnInit(g); });
    part.onStartDisappear.Add([this] { OnStartDisappear(); });
    part.onHurt.Add([this](GenieBossPart::PartTakeHitData& d) { OnHurt(d); });
    part.onDamageDealt.Add([this] { OnDamageDealt(); });
}

void GenieBossVulnerableArm::OnInit(GenieBoss* boss)
{
    genieBoss = boss;
    if (!animated) return;
    animated->Initialise();
    Animated* anim = animated;
    // Which idle plays next is only looks: the system generator.
    anim->SetEndOfAnimDelegate(kVulnerableIdle, [anim] {
        static engine::SystemRandom s_Looks;
        // A draw below 33 picks the alternate idle, so 32 does and 33 does not.
        anim->PlayAnimation(s_Looks.Next(100) < kIdleAltPercent ? kVulnerableIdleAlt : kVulnerableIdle, true);
    });
}

bool GenieBossVulnerableArm::RoomIsFinished() const
{
    const GenieBoss::GenieBossLevelData* room = genieBoss ? genieBoss->curLevelData : nullptr;
    // A missing boss or room reads as unfinished. That is why OnDamageDealt may use both without
    // checks once this has returned true.
    return room && room->DamageLeftToTake() <= 0.0f;
}

void GenieBossVulnerableArm::OnStartDisappear()
{
    // The room's state is read when the arm starts to sink, so the damage must already be booked
    // by then for the defeat variant to be chosen.
    if (animated) animated->SwapAnimation(kVulnerableDisappear, RoomIsFinished(), kDefeatSwapIndex);
}

void GenieBossVulnerableArm::OnDamageDealt()
{
    if (!RoomIsFinished()) return;
    // Without a spawn point in the template the key comes out at the arm's own position.
    const engine::Vec3 at = keySpawnPoint ? keySpawnPoint->Position() : GetObject().Position();
    genieBoss->curLevelData->SpawnCageKey(at, false);
}

} // namespace Enemies::Genie_Boss
