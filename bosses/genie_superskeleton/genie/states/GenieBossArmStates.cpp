// The two-arm room: the genie stays hidden while its arms come up out of the room's part slots.
#include <cmath>

#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossStates.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossPart.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossVulnerableArm.hpp"
#include "engine/core/Log.hpp"

namespace Enemies::Genie_Boss {

namespace {

// The state is checked first because the timer belongs to whichever state is current; an arm long
// in another state must not pass as long hidden.
bool HiddenFor(const GenieBossPart& arm, int frames)
{
    if (!arm.IsInPartState(GenieBossPart::Hidden::Key)) return false;
    const GenieBossPart::PartState* s = arm.CurrentPartState();
    return s && s->stateTimerFrames >= frames;
}

} // namespace

// Holds no step of its own: entering it moves straight on to the fight.
void GenieBoss::SeparateArmsStart::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    ChangeState<SeparateArms>();
}

void GenieBoss::SeparateArms::LookUpArms()
{
    // Arms found on an earlier entry are kept, while one that was missing is looked up again.
    if (!vulnerableArm) vulnerableArm = genie->GetSeparatePart(std::string(SEPARATE_PART_VULNERABLE_ARM));
    if (!attackingArm) attackingArm = genie->GetSeparatePart(std::string(SEPARATE_PART_ATTACKING_ARM));
    if (vulnerableArm && !vulnerableArmComponent) {
        vulnerableArmComponent = vulnerableArm->GetObject().GetComponent<GenieBossVulnerableArm>();
    }
}

void GenieBoss::SeparateArms::DetachArms()
{
    // The arms are built under the genie so they come and go with it; out in the room they must not
    // follow the genie's own moves (its teleport to the room's middle carries them itself).
    engine::SceneObject& root = genie->GetObject();
    // An arm already moved out no longer counts as the genie's child, so entering the state again
    // leaves it where it is.
    for (GenieBossPart* arm : {vulnerableArm, attackingArm}) {
        if (arm && arm->GetObject().IsChildOf(&root)) arm->GetObject().SetParent(root.Parent(), true);
    }
}

// The order matters: the arms are found, detached and sent to slots, and just then placed beside
// the genie, since the side each one takes depends on the slots they hold.
void GenieBoss::SeparateArms::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    LookUpArms();
    genie->SetBodyShape(BODY_SHAPE_SEPARATE_ARMS);
    genie->PlayAnim(ANIM_HIDDEN);
    // When both arms are missing the message names the vulnerable one. The steps below all cope
    // with a null arm, so the state still runs with one or none.
    if (!vulnerableArm || !attackingArm) {
        engine::Log::Error("genie: the two-arm fight has no \"" +
                           std::string(vulnerableArm ? SEPARATE_PART_ATTACKING_ARM : SEPARATE_PART_VULNERABLE_ARM) +
                           "\"; the genie waits hidden");
    }
    DetachArms();
    TryRepositionVulnerableArm();
    TryRepositionAttackingArm();

    // They come up from beside the genie: the vulnerable arm on the right unless its slot lies left
    // of the attacking arm's.
    bool vulnerableRight = true;
    const GenieBossPartSlot* vSlot = vulnerableArm ? vulnerableArm->CurrentSlot() : nullptr;
    const GenieBossPartSlot* aSlot = attackingArm ? attackingArm->CurrentSlot() : nullptr;
    // With the vulnerable arm's slot at x -40 and the other's at 30 the vulnerable arm starts on
    // the left. Equal x also gives left, as the test is strict; if either slot is missing, the
    // right stands.
    if (vSlot && aSlot) vulnerableRight = vSlot->position.x > aSlot->position.x;
    const engine::Vec3 centre = GetCentre();
    auto place = [&](GenieBossPart* arm, bool right) {
        if (!arm) return;
        engine::SceneObject& o = arm->GetObject();
        // Only x and y come from the genie's centre; the arm keeps its own z.
        o.SetPosition(engine::Vec3{centre.x + (right ? kArmStartOffsetX : -kArmStartOffsetX), centre.y, o.Position().z});
    };
    place(vulnerableArm, vulnerableRight);
    place(attackingArm, !vulnerableRight);

    if (genie->enemy && vulnerableArmComponent && vulnerableArmComponent->CentrePivot()) {
        // The genie is hidden in this fight, so the target is moved to the arm that can be hurt.
        // OnStateExit resets it.
        genie->enemy->m_DarkMagicHoopTargetOverride = engine::Handle<engine::SceneObject>(vulnerableArmComponent->CentrePivot());
    }
    UpdateFreezeVariables();
}

// An arm is offered a new slot after it has been hidden long enough. A failed try changes nothing,
// so it is repeated each step for as long as the arm stays hidden.
void GenieBoss::SeparateArms::DoOnFixedUpdate(float)
{
    if (vulnerableArm && HiddenFor(*vulnerableArm, kRepositionWhenHiddenFrames)) TryRepositionVulnerableArm();
    if (attackingArm && HiddenFor(*attackingArm, kRepositionWhenHiddenFrames)) TryRepositionAttackingArm();
    UpdateFreezeVariables();
}

void GenieBoss::SeparateArms::OnStateExit()
{
    GenieBossState::OnStateExit();
    // The next visit must not judge heights by slots remembered from this one.
    vulnerableArmSlotHistory.clear();
    attackingArmSlotHistory.clear();
    if (genie->enemy) {
        genie->enemy->m_DarkMagicHoopTargetOverride.Reset();
        // UpdateFreezeVariables may have left this false while the arm was hidden, so it is put
        // back for the states that follow.
        genie->enemy->PlayFreezeEffects = true;
    }
}

bool GenieBoss::SeparateArms::TryRepositionVulnerableArm()
{
    return vulnerableArm && TryReposition(*vulnerableArm, vulnerableArmSlotHistory, attackingArm);
}

bool GenieBoss::SeparateArms::TryRepositionAttackingArm()
{
    return attackingArm && TryReposition(*attackingArm, attackingArmSlotHistory, vulnerableArm);
}

// Describes the wanted slot in a request and lets the room choose. The arm's own slot and group,
// the other arm's direction and a repeated height go in as ideals, the other arm's group as a
// forced exclusion. Returns true when the arm has been sent off; on false neither the arm nor its
// history has changed.
bool GenieBoss::SeparateArms::TryReposition(GenieBossPart& arm, std::vector<const GenieBossPartSlot*>& history,
                                            const GenieBossPart* other)
{
    GenieBossLevelData* room = genie->curLevelData;
    if (!room || arm.IsInert()) return false;
    GenieBossLevelData::SlotRequest request(arm.PartIndex(), false, true, kIdealDistanceFromPlayer);
    if (GenieBossPartSlot* own = arm.CurrentSlot()) {
        request.idealGroupIDsToIgnore.push_back(own->groupID);
        request.idealSlotsToIgnore.push_back(own);
    }
    // Keeps the two arms apart; with no other arm, or one without a slot, nothing is excluded on
    // its account.
    if (GenieBossPartSlot* theirs = other ? other->CurrentSlot() : nullptr) {
        request.forceGroupIDsToIgnore.push_back(theirs->groupID);
        request.idealDirectionsToIgnore.push_back(theirs->Direction());
    }
    // Two slots in a row at about one height: the next one somewhere else if the room allows.
    if (history.size() == kSlotHistoryLength &&
        std::fabs(history[0]->position.y - history[1]->position.y) <= kSameHeightRange) {
        // Passes the mean of the two heights: slots at 10 and 12, if within kSameHeightRange, make
        // 11 the height to avoid.
        request.idealHeightsToIgnore.push_back(0.5f * (history[0]->position.y + history[1]->position.y));
    }
    GenieBossPartSlot* slot = nullptr;
    if (!room->TryGetSlot(request, slot) || !slot) return false;
    arm.MoveToSlot(*slot);
    engine::Log::Info("genie: " + arm.ID() + " sent to slot " + slot->name + " in " + room->levelName);
    // The history points at slots it doesn't own, oldest first. Trimming the front keeps at most
    // kSlotHistoryLength entries, so the height check above compares the latest ones.
    history.push_back(slot);
    if (history.size() > kSlotHistoryLength) history.erase(history.begin());
    return true;
}

// Moves the enemy's centre onto the arm as an offset from the genie. With the genie at (100, 50)
// and the pivot at (140, 30) the offset is (40, -20). It runs every step because the arm moves
// while the genie does not follow.
void GenieBoss::SeparateArms::UpdateFreezeVariables()
{
    Enemy* e = genie->enemy;
    if (!e || !vulnerableArm) return;
    const engine::SceneObject* pivot = vulnerableArmComponent ? vulnerableArmComponent->CentrePivot() : nullptr;
    const engine::Vec3 at = pivot ? pivot->Position() : vulnerableArm->GetObject().Position();
    const engine::Vec3 d = at - GetGeniePos();
    e->m_CenterOffset = engine::Vec2{d.x, d.y};
    // Freeze effects would otherwise show at an arm that is out of sight.
    e->PlayFreezeEffects = vulnerableArm->IsVisible();
}

} // namespace Enemies::Genie_Boss
