/*
 * Flies panicked pixies along guild paths and keeps a calm one dusting, with both kinds sharing
 * one static particle routine. OnInit finds the NPC, picks the animation and, for the flying kind,
 * configures the walking component; OnStart calls it only if it has not run yet. Each fixed step
 * then advances a counter that decides when a puff is due. The A, B and C variants supply the
 * path, and without an NPC a pixie merely counts steps.
 */
#include "hub/scenes/TTOH40CleaningPixie.hpp"

#include <cmath>
#include <set>
#include <string>

#include "engine/core/Log.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/util/Utilities.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCWalkingVariations.hpp"
#include "hub/guild/AdventurersGuilde.hpp"
#include "hub/characters/IPixieAnimation.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
// The duster's tip, ahead of the pixie and up at its hands.
constexpr float kPuffAheadUnits = 26.0f;
constexpr float kPuffUpUnits = 55.0f;
constexpr float kPuffSpreadUnits = 8.0f;
constexpr int kSmokePercent = 90;

// Gives null when there is no such component; both OnInit methods then fall back to the NPC's own
// m_Animated.
IPixieAnimation* CleaningPixieAnimationOf(engine::SceneObject& object) { return object.GetComponentInChildren<IPixieAnimation>(true); }
} // namespace

bool TTOH40CleaningPixie::SpawnCleaningPixieParticles(NPC& npc, int timerFrames)
{
    // Widened before adding, so a large counter cannot overflow int. The id shifts the rhythm: an
    // id of 1000010 leaves 7, so at step 3 the beat is 10 and a puff is due.
    const long long beat = static_cast<long long>(timerFrames) + static_cast<long long>(npc.GetObject().InstanceId() % 1000003u);
    // In any 35 consecutive beats, 7 are multiples of 5 and 5 are multiples of 7, with one shared,
    // which makes 11 puffs.
    if (!PuffsOnBeat(beat)) return false;
    // Cosmetic: the system generator picks the puff and its spot.
    const bool smoke = Utilities::srand(0, 100) < kSmokePercent;
    const float angle = Utilities::srand(0.0f, 6.2831853f);
    // The square root spreads the puffs evenly over the disc instead of crowding its centre: a
    // draw of 0.25 gives a radius of 4, and half the radius encloses a quarter of the area.
    const float r = std::sqrt(Utilities::srand(0.0f, 1.0f)) * kPuffSpreadUnits;
    const engine::Vec3 at = npc.GetObject().Position();
    // Facing carries the sign of the forward offset: for a pixie at x 100 the spread centres on
    // 126 when it is 1 and on 74 when it is -1.
    const engine::Vec3 puffAt{at.x + npc.Facing() * kPuffAheadUnits + std::cos(angle) * r, at.y + kPuffUpUnits + std::sin(angle) * r, at.z};
    bool pooled = false;
    ObjectPool::CreateIfPooledOrFirst(smoke ? "smoke puff mid" : "dust puff small mid", 0, puffAt, nullptr, pooled);
    // Follows from the beat alone; the outcome of the pool call is not consulted.
    return true;
}

// --- Stage 40 -----------------------------------------------------------------------------------------

void TTOH40CleaningPixie::OnInit()
{
    // Set before the NPC check, so OnStart does not repeat the attempt on an object without one.
    m_Initialised = true;
    npc = GetObject().GetComponent<NPC>();
    if (!npc) return;
    npc->m_CustomAnimControl = true;
    anim = CleaningPixieAnimationOf(GetObject());
    if (anim) {
        // Variants B and C return 0.4 and 0.7 here against the default 0, so the three do not
        // begin at the same point of the animation.
        anim->SetFirstAnimFrameNormalized(GetFirstAnimFrameNormalized());
        anim->PlayAnimation(IPixieAnimation::ANIM_CLEANING_PANICKED);
    } else if (npc->m_Animated) {
        npc->m_Animated->PlayAnimation(IPixieAnimation::ANIM_CLEANING_PANICKED, true);
    }
    guild = AdventurersGuilde::Instance();
    // Adds the component only when none is held, so a repeated OnInit configures the same one
    // again.
    if (!walkingVariations) walkingVariations = &GetObject().AddComponent<NPCWalkingVariations>();
    walkingVariations->Init(npc, GetSpeed());
    walkingVariations->ManageAnimation = false;
    walkingVariations->AllowVerticalPathMovement = true;
    walkingVariations->UsePathPointsRandomly = true;
    walkingVariations->PauseAtPoint = true;
    walkingVariations->PauseAtPointMinFrames = kPauseMinFrames;
    walkingVariations->PauseAtPointMaxFrames = kPauseMaxFrames;
    walkingVariations->StopWalking();
    const auto* path = GetPath();
    // Three outcomes: a path with points is flown, a null path is the base class's choice to stay
    // put and passes silently, and a path that exists but cannot be flown is logged.
    if (path && guild && !path->empty()) {
        walkingVariations->InitWalkingOnPath(*path);
        walkingVariations->StartWalking();
    } else if (path) {
        static std::set<std::string> logged;   // once for each pixie
        // The set is shared by all instances and keyed by name, so objects with the same name
        // produce a single warning.
        if (logged.insert(GetObject().Name()).second) {
            engine::Log::Warning("cleaning pixie " + GetObject().Name() + ": no guild path to fly; it stays put");
        }
    }
    // Tests whether the optional holds a value, not the value itself, so B's 0 and A's -1 are both
    // applied.
    if (anim && ForcedRecolourSet()) anim->InitRecolour(ForcedRecolourSet());
}

void TTOH40CleaningPixie::OnStart()
{
    if (!m_Initialised) OnInit();
}

void TTOH40CleaningPixie::OnSetToNPCLocation(NPCLocation& /*location*/)
{
    // Asks GetPath rather than a member filled by OnInit, so it also works before initialisation.
    // With no path, or a first handle that resolves to null, the position is left alone.
    const auto* path = GetPath();
    if (!path || path->empty()) return;
    if (const engine::SceneObject* first = (*path)[0].Get()) GetObject().SetPosition(first->Position());
}

void TTOH40CleaningPixie::OnFixedUpdate()
{
    // Counts during flight too, so the beat runs on across pauses instead of restarting at each
    // one.
    ++timerFrames;
    if (npc && walkingVariations && walkingVariations->IsPausingAtPoint()) SpawnCleaningPixieParticles(*npc, timerFrames);
}

const std::vector<engine::Handle<engine::SceneObject>>* TTOH40CleaningPixieA::GetPath() const
{
    // Looked up on each call instead of using the cached guild, which is null until OnInit. The
    // result points into the guild's own member, so it is valid only as long as the guild.
    AdventurersGuilde* g = AdventurersGuilde::Instance();
    return g ? &g->m_TTOH40CleaningPixiePathA : nullptr;
}

const std::vector<engine::Handle<engine::SceneObject>>* TTOH40CleaningPixieB::GetPath() const
{
    AdventurersGuilde* g = AdventurersGuilde::Instance();
    return g ? &g->m_TTOH40CleaningPixiePathB : nullptr;
}

const std::vector<engine::Handle<engine::SceneObject>>* TTOH40CleaningPixieC::GetPath() const
{
    AdventurersGuilde* g = AdventurersGuilde::Instance();
    return g ? &g->m_TTOH40CleaningPixiePathC : nullptr;
}

// --- Stage 30 -----------------------------------------------------------------------------------------

void TTOH30CleaningPixie::OnInit()
{
    m_Initialised = true;
    npc = GetObject().GetComponent<NPC>();
    if (!npc) return;
    npc->m_CustomAnimControl = true;
    if (IPixieAnimation* anim = CleaningPixieAnimationOf(GetObject())) {
        anim->PlayAnimation(IPixieAnimation::ANIM_CLEANING);
        anim->InitRecolour(0);
    } else if (npc->m_Animated) {
        npc->m_Animated->PlayAnimation(IPixieAnimation::ANIM_CLEANING, true);
    }
    // Narrows the width alone and keeps the height; an NPC without a bubble is skipped.
    if (InfoBubble* bubble = npc->m_InfoBubble.Get()) bubble->m_BoxSize.x = kBubbleBoxWidth;
}

void TTOH30CleaningPixie::OnStart()
{
    if (!m_Initialised) OnInit();
}

void TTOH30CleaningPixie::OnFixedUpdate()
{
    ++timerFrames;
    // No pause check here, unlike stage 40: this pixie puffs on every due beat.
    if (npc) TTOH40CleaningPixie::SpawnCleaningPixieParticles(*npc, timerFrames);
}
