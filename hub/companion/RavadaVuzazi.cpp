/*
 * Decides when a companion character turns up during a run, sets her up for the room, picks her
 * lines and plays her exits. AppearConditions hands out named conditions that are evaluated later
 * against a snapshot of the room, and OnCreateDynamically uses the name that held to choose pose,
 * owl and state. From then on OnFixedUpdate drives the landing-platform and side-room states by
 * counting steps, while the sacrifice-room exits run as routines. Closing a dialogue is what moves
 * things along: it hands over gifts, completes a subquest, sends the owl off or starts an exit.
 * The condition name, state and dialogueIndex tie these parts together.
 */
#include "hub/companion/RavadaVuzazi.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "hub/OverworldEvents.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/owl/Owl.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/KeyElement.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "story/questline/ISacrificeAltar.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using RvReaction = RavadaVuzazi::LANDING_PLATFORM_REACTION;

// Turns speeds in units per second into movement per fixed step: 150 units per second becomes 3
// units a step.
constexpr float kRvStepSeconds = 1.0f / 50.0f;
// The side-room scene, in fixed steps and units per second.
constexpr float kRvSideRoomEnterSpeed = 150.0f;
// At 3 units a step, 66 steps carry her 198 units into the room.
constexpr int kRvSideRoomEnterSteps = 66;
// Counted from the moment she enters, since the timer is not restarted when she stops. She stands
// for about 49 steps, roughly a second, before she speaks.
constexpr int kRvSideRoomTalkStep = 115;
constexpr int kRvSideRoomTurnStep = 49;
// One step after the turn, so she has already been flipped when the movement begins.
constexpr int kRvSideRoomLeaveFromStep = 50;
constexpr float kRvSideRoomLeaveSpeed = 100.0f;
constexpr float kRvOffScreenMargin = 32.0f;
constexpr float kRvBlockadeLeftBelowX = 160.0f;
constexpr float kRvBesideBlockadeDown = 32.0f, kRvBesideBlockadeToLevel = 64.0f;
// The landing platform: how near the hero comes before the companion reacts.
constexpr float kRvStepBackReactHeight = 160.0f;
constexpr float kRvSitReactHeight = 170.0f;
// Fifty steps of a fiftieth of a second: one second after the hero lands.
constexpr int kRvCrouchReactSteps = 50;
// Where things sit relative to it.
constexpr float kRvFaceCentreStepBack = 4.0f;
constexpr engine::Vec2 kRvEndOfStageBubbleBox{48.0f, 60.0f}, kRvEndOfStageDetectionOffset{-6.0f, -7.0f};
constexpr engine::Vec3 kRvHoppingKeyAt{0.0f, 20.0f, 0.0f};
constexpr float kRvGenieLampOwlRaise = 8.0f;
constexpr engine::Vec3 kRvWellBubbleShift{-4.0f, -11.0f, 0.0f};
constexpr int kRvFrontSeatOrder = -751, kRvOtherSeatOrder = -701;

// The plain exit.
constexpr float kRvExitWaitSeconds = 0.7f;
constexpr int kRvWalkOffSteps = 58;
// Units per step, not per second: 58 steps of 0.8 move her 46.4 units.
constexpr float kRvWalkOffStep = 0.8f;
constexpr float kRvBeforeJumpSeconds = 0.6f;
// These are per-step values too. The horizontal speed keeps 96% of itself each step, so the jump
// drifts at most 2.2 / 0.04 = 55 units sideways.
constexpr float kRvJumpSpeedX = 2.2f, kRvJumpSpeedY = 7.0f, kRvJumpDragX = 0.96f, kRvJumpGravity = 0.32f, kRvJumpFallMax = -8.0f;
constexpr float kRvRisingThreshold = 1.5f;
constexpr float kRvGoneBelowCamera = 64.0f;   // past a whole view under the camera
constexpr int kRvExitOrder = 25;
// The exit with the key.
constexpr int kRvRunSteps = 11;
constexpr float kRvRunStep = 2.4f;
constexpr float kRvFirstLeapX = 64.0f, kRvFirstLeapY = 120.0f, kRvSecondLeapY = 170.0f;
constexpr float kRvLeapGravity = 1200.0f;   // units per second squared, for the leaps' ballistics
constexpr float kRvForcedFallSeconds = 0.3f;
constexpr float kRvFallSpeed = 400.0f;
constexpr float kRvDoorCloseBelowFloor = 64.0f;
constexpr float kRvGoneBelowScreen = 400.0f;
constexpr float kRvKeyGoneBelowScreen = 100.0f;
constexpr float kRvKeyGravity = 80.0f * 9.81f;
constexpr float kRvKeyBounceSpeed = 400.0f;
// A full fade takes about 0.35 / 0.007 = 50 steps, or one second.
constexpr float kRvTintAlpha = 0.35f, kRvTintStep = 0.007f;
constexpr engine::Color kRvTint{1.0f, 0.0f, 0.207f, 0.0f};

Quests::Quest* RvNewRadidi() { return Quests::QuestCatalogue::Find(Quests::QuestId::A_NEW_RADIDI); }

bool RvHas(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool RvActive(const EnchantressQuest& q, std::string_view id) { return q.IsSubquestActive(id); }
bool RvComplete(const EnchantressQuest& q, std::string_view id) { return q.IsSubquestComplete(id); }

Level* RvStageLevel()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}

// The square root spreads the points evenly over the disc. A draw of 0.25 gives half the radius,
// and that inner circle holds a quarter of the area; without the root the points would crowd at
// the centre.
engine::Vec2 RvRandomInDisc(engine::SystemRandom& rng, float radius)
{
    const double angle = rng.NextDouble() * 6.283185307179586;
    const double r = radius * std::sqrt(rng.NextDouble());
    return {static_cast<float>(r * std::cos(angle)), static_cast<float>(r * std::sin(angle))};
}

// Debris, puffs and explosions are looks only: they draw from the system generator.
engine::SystemRandom& RvCosmetic() { return Utilities::SystemRandom(); }

void RvPoolEffect(std::string_view name, engine::Vec3 at)
{
    if (ObjectPool* pool = ObjectPool::GetSharedInstance()) pool->Create(name, 0, at);
}

// Callers pass EffectsOn() as the switch, which keeps the routines' sounds quiet once the hero is
// in another level.
void RvPlaySound(bool on, std::string_view name, float volume)
{
    if (on) SoundManager::Play(name, volume);
}
} // namespace

// --- Unlocking ------------------------------------------------------------------------------------------

bool RavadaVuzazi::HasUnlockedRavadaVuzazi() { return SaveManager::GetInt(HAS_UNLOCKED_RAVADA_VUZAZI, 0) == 1; }

void RavadaVuzazi::UnlockRavadaVuzazi()
{
    // Returning early keeps the log line and the quest refresh to the first unlock. The flag is
    // saved before UpdateAllQuests, so whatever reads it during that refresh finds it set.
    if (HasUnlockedRavadaVuzazi()) return;
    SaveManager::SetInt(HAS_UNLOCKED_RAVADA_VUZAZI, 1);
    engine::Log::Info(std::string(kUnlockedLog));
    Quests::Quest::UpdateAllQuests();
}

RavadaVuzazi* RavadaVuzazi::Of(NPC* npc) { return npc ? npc->GetObject().GetComponent<RavadaVuzazi>() : nullptr; }

// --- Run appearances ------------------------------------------------------------------------------------

RavadaVuzazi::RoomFacts RavadaVuzazi::FactsOf(Level& level)
{
    // Gathers the global state and the level's own data into one plain value, so ConditionHolds
    // can decide from its arguments without looking up the stage, the hero or the quests itself.
    RoomFacts f;
    f.levelName = level.LevelName();
    f.specialType = level.m_SpecialType;
    f.stage = StageController::Stage;
    f.tier = StageController::GetTierForTheme(StageController::Theme);
    f.isMushroom = StageController::Theme == StageController::THEME_ID::MUSHROOM;
    f.unlocked = HasUnlockedRavadaVuzazi();
    // Left empty when there is no hero, which the FIND_OWL_FAIL test treats as no objection.
    if (const Player* hero = StageController::CurrentHero()) f.armour = hero->CurrentArmourType;
    f.isSideRoom = level.m_IsSideRoom;
    f.sideRoomQuestID = level.m_SideRoomInfo.questID;
    f.sideRoomElement = static_cast<int>(level.m_SideRoomInfo.element);
    const StageController* stage = StageController::Instance();
    // True when the stage currently has a blockade object for her. The two side-room conditions
    // need it, and SetUpSideRoom later places her beside it.
    f.hasBlockade = stage && stage->m_SideRoomBlockadeForRavadaVuzazi.Get();
    f.isSacrificeRoom = level.m_IsSacrificeRoom;
    f.characterPositions = static_cast<int>(level.m_NPCCoords.size());
    if (const Quests::Quest* quest = RvNewRadidi()) f.newRadidiStage = quest->GetCurrentStageNumber();
    return f;
}

// A name that matches none of the tests gives false, so a new condition needs a test here as well
// as a row in AppearConditions.
bool RavadaVuzazi::ConditionHolds(std::string_view name, const RoomFacts& r, const EnchantressQuest& q)
{
    using Q = EnchantressQuest;
    // The level name may contain "start" anywhere, but the stage must be the first one.
    const bool start = RvHas(r.levelName, "start") && r.stage == 1;
    const bool decision = r.specialType == SpecialRoomType::DECISION_ROOM;
    // An empty armour value passes; a known one must differ from the regimented armour. The owl
    // count must still be zero, and the row's disappearCondition takes over once it is exactly
    // one.
    if (name == FIND_OWL_FAIL)
        return RvActive(q, Q::FIND_OWL) && q.VeravaWillAppearForFindOwlFail && r.specialType == SpecialRoomType::BOSS_CONNECTION &&
               q.FindOwlCount() < 1 && r.unlocked && (!r.armour || *r.armour != Player::ArmourType::ARMOUR_REGIMENTED_ARMOUR);
    if (name == FIND_OWL_SUCCEED) return RvComplete(q, Q::FIND_OWL) && r.isMushroom && decision && r.stage == 3 && r.unlocked;
    if (name == THREE_SACRIFICES_START) return RvActive(q, Q::THREE_SACRIFICES) && start;
    if (name == PROTECT_SKELETON_KEY_START) return RvActive(q, Q::PROTECT_SKELETON_KEY) && start;
    // Holds in the room that leads to the side room, not in the side room itself, hence the
    // negated isSideRoom.
    if (name == SKELETON_DOOR_ENTER)
        return RvActive(q, Q::PROTECT_SKELETON_KEY) && r.hasBlockade && !r.isSideRoom && r.sideRoomQuestID == "PROTECT_SKELETON_KEY";
    if (name == BLOW_UP_WALL_START) return RvActive(q, Q::BLOW_UP_WALL) && start;
    if (name == BOMBABLE_WALL_ENTER)
        return RvActive(q, Q::BLOW_UP_WALL) && r.hasBlockade && !r.isSideRoom && r.sideRoomQuestID == "BLOW_UP_WALL";
    if (name == BLOW_UP_WALL_FAIL) return RvActive(q, Q::BLOW_UP_WALL) && !RvComplete(q, Q::BLOW_UP_WALL) && decision && r.stage == 1;
    // Either the subquest is active or the off-questline total has reached exactly 3. The room
    // also needs at least one character position to put her in.
    if (name == SACRIFICE_ROOM)
        return r.isSacrificeRoom && r.characterPositions > 0 &&
               (RvActive(q, Q::THREE_SACRIFICES) || q.GetTotalSacrificeRoomsForNonEuQuest() == 3);
    // Does not ask for the subquest to be active, so three sacrifices earn the reward off the
    // questline too. GetDialogueOverride has separate lines for the two cases.
    if (name == SACRIFICE_ROOM_REWARD) return decision && r.stage == 3 && q.SacrificeCount() > 2 && r.tier == 2;
    if (name == GENIE_LAMP)
        return r.isSideRoom && r.sideRoomElement == static_cast<int>(KeyElement::GENIE) && r.characterPositions > 0 &&
               (r.tier == 2 || r.tier == 3) && r.newRadidiStage == 0;
    return false;
}

std::vector<AppearInRunCondition> RavadaVuzazi::AppearConditions(Level& level)
{
    // The conditions are evaluated after this method has returned, by which time the level may be
    // gone. The handle then gives null and the condition is false.
    const engine::Handle<Level> room(&level);
    // The inner lambda keeps a view of the name, not a copy, so the text behind it must outlive
    // the condition. A temporary string passed to row would leave it dangling.
    auto holds = [room](std::string_view name) {
        return [room, name] {
            Level* l = room.Get();
            const EnchantressQuest* quest = EnchantressQuest::Instance();
            return l && quest && ConditionHolds(name, FactsOf(*l), *quest);
        };
    };
    auto row = [&](std::string_view name, bool onceOnly, bool aboveScreen) {
        AppearInRunCondition c;
        c.conditionName = std::string(name);
        c.onceOnly = onceOnly;
        c.disappearAboveScreen = aboveScreen;
        c.appearCondition = holds(name);
        return c;
    };
    std::vector<AppearInRunCondition> out;
    out.push_back(row(FIND_OWL_FAIL, false, false));
    // Applies to the row pushed just before it, so the two statements have to stay together.
    out.back().disappearCondition = [] {
        const EnchantressQuest* q = EnchantressQuest::Instance();
        return q && q->FindOwlCount() == 1;
    };
    out.push_back(row(FIND_OWL_SUCCEED, false, false));
    out.push_back(row(THREE_SACRIFICES_START, true, true));
    out.push_back(row(PROTECT_SKELETON_KEY_START, true, true));
    out.push_back(row(SKELETON_DOOR_ENTER, false, false));
    out.push_back(row(BLOW_UP_WALL_START, true, true));
    out.push_back(row(BOMBABLE_WALL_ENTER, false, false));
    out.push_back(row(BLOW_UP_WALL_FAIL, true, false));
    // Belongs to the BLOW_UP_WALL_FAIL row above: completing the subquest after she has appeared
    // takes away her reason to be there.
    out.back().disappearCondition = [] {
        const EnchantressQuest* q = EnchantressQuest::Instance();
        return q && q->IsSubquestComplete(EnchantressQuest::BLOW_UP_WALL);
    };
    out.push_back(row(SACRIFICE_ROOM, false, false));
    out.push_back(row(SACRIFICE_ROOM_REWARD, false, false));
    out.push_back(row(GENIE_LAMP, false, false));
    return out;
}

// Empty when she has no character or no current condition. The view points into the condition's
// own string, so use it at once rather than store it.
std::string_view RavadaVuzazi::ConditionName() const
{
    if (!m_Npc || !m_Npc->CurrentAppearInRunCondition()) return {};
    return m_Npc->CurrentAppearInRunCondition()->conditionName;
}

Owl* RavadaVuzazi::OwlOf() const
{
    engine::SceneObject* o = owl.Get();
    return o ? o->GetComponent<Owl>() : nullptr;
}

void RavadaVuzazi::Animate(std::string_view name)
{
    // Not restarted when already playing, so a loop asked for every step keeps running.
    if (m_Npc && m_Npc->m_Animated) m_Npc->m_Animated->PlayAnimation(name);
}

void RavadaVuzazi::OnCreateDynamically(Level& level, const AppearInRunCondition& condition)
{
    // The branches below compare this name with the same constants that AppearConditions puts into
    // its rows.
    const std::string& name = condition.conditionName;
    if (!m_Npc) {
        engine::Log::Error("ravada vuzazi: created without its character for '" + name + "'");
        return;
    }
    const std::string& levelName = level.LevelName();
    // Done before the owl is placed, because ShowOwl reads her facing to choose the owl's side.
    if (RvHas(levelName, "start") || RvHas(levelName, "end_of_stage") || level.m_SpecialType == SpecialRoomType::BOSS_CONNECTION ||
        name == GENIE_LAMP)
        FaceLevelCentre(level);
    if (RvHas(levelName, "end_of_stage")) {
        if (InfoBubble* bubble = m_Npc->m_InfoBubble.Get()) {
            bubble->m_BoxSize = kRvEndOfStageBubbleBox;
            bubble->m_DetectionPointOffset = kRvEndOfStageDetectionOffset;
        }
    }
    const EnchantressQuest* quest = EnchantressQuest::Instance();
    if (name == FIND_OWL_SUCCEED) {
        m_Npc->m_CustomAnimControl = true;
        m_Npc->m_LookAtPlayerDuringDialogue = false;
        Animate("owl cuddle idle");
        ShowOwl(false, -1.0f, 0.0f, false, false, level);
    } else if (name == THREE_SACRIFICES_START || name == PROTECT_SKELETON_KEY_START || name == BLOW_UP_WALL_START) {
        // Of the three start conditions, only THREE_SACRIFICES_START keeps the owl from flying off
        // by itself when the hero moves on to another level.
        checkForOwlAutoLeave = name != THREE_SACRIFICES_START;
        // Has to come before ShowOwl, which tells the owl whether a landing reaction has been
        // chosen.
        DoLandingPlatformReaction();
        ShowOwl(true, -1.0f, 0.0f, name == BLOW_UP_WALL_START, false, level);
    } else if (name == SACRIFICE_ROOM_REWARD) {
        if (engine::SceneObject* key = skeletonKey.Get()) {
            // The key becomes her child, so the local position that follows is measured from her
            // and the key moves along with her.
            key->SetParent(&GetObject(), false);
            key->SetLocalPosition(kRvHoppingKeyAt);
            key->SetActive(true);
            if (auto* keyAnim = key->GetComponent<Animated>()) keyAnim->PlayAnimation("hop", true);
            if (auto* keySprite = key->GetComponent<engine::SpriteRenderer>(); keySprite && m_Npc->m_SpriteRenderer) {
                // The layer is copied as well as the order, since "one below hers" means something
                // only within the same layer.
                keySprite->SetSortingLayerName(m_Npc->m_SpriteRenderer->SortingLayerName());
                keySprite->SetSortingOrder(m_Npc->m_SpriteRenderer->SortingOrder() - 1);
            }
        }
        const bool happy = quest && quest->IsSubquestComplete(EnchantressQuest::FIND_OWL);
        ShowOwl(true, -1.0f, 0.0f, false, happy, level);
    } else if (name == SKELETON_DOOR_ENTER || name == BOMBABLE_WALL_ENTER) {
        ShowOwl(false, -1.0f, 0.0f, false, false, level);
        // Kept last in the branch: without a blockade it destroys her object.
        SetUpSideRoom(level, name == SKELETON_DOOR_ENTER ? SIDE_ROOM_ENTER_TYPE::SCREWDRIVER : SIDE_ROOM_ENTER_TYPE::BOMBABLE_WALL);
    } else if (name == GENIE_LAMP) {
        checkForOwlAutoLeave = false;
        ShowOwl(true, 1.0f, kRvGenieLampOwlRaise, false, false, level);
    } else {
        ShowOwl(false, -1.0f, 0.0f, false, false, level);
    }
}

void RavadaVuzazi::ShowOwl(bool show, float side, float raise, bool holdingScrewdriver, bool happy, Level& level)
{
    engine::SceneObject* o = owl.Get();
    // Without an owl object nothing is shown, and she carries on alone.
    if (!o) return;
    o->SetActive(show);
    if (!show) return;
    engine::Vec3 local = o->LocalPosition();
    // The absolute value drops whatever sign the offset had, so side and facing alone decide it.
    // With an offset of -12, side -1 and facing left (-1) the result is +12: behind her.
    local.x = side * (m_Npc ? m_Npc->Facing() : 1.0f) * std::fabs(local.x);
    // Added to the current height, not set from a fixed base.
    local.y += raise;
    o->SetLocalPosition(local);
    if (Owl* bird = o->GetComponent<Owl>()) {
        bird->InitInRun(&level);
        // The second argument is read from curLandingPlatformReaction, so it is right only if the
        // reaction was drawn before this call.
        bird->InitWithRavadaVuzazi(holdingScrewdriver, curLandingPlatformReaction != RvReaction::NONE, happy);
    }
}

void RavadaVuzazi::FaceLevelCentre(Level& level)
{
    if (!m_Npc) return;
    // Width times 8 is half the level: a width of 20 starting at x 0 puts the centre at 160.
    const float centre = level.GetObject().Position().x + static_cast<float>(level.LevelWidth()) * 8.0f;
    const bool right = GetObject().Position().x <= centre;
    m_Npc->Flip(right, true);
    // Moves her a little away from the centre she now faces. Standing at 100 with the centre at
    // 160 she faces right and goes to 96; exactly on the centre counts as facing right.
    GetObject().SetPosition(GetObject().Position() + engine::Vec3{right ? -kRvFaceCentreStepBack : kRvFaceCentreStepBack, 0.0f, 0.0f});
}

// --- Landing platform -----------------------------------------------------------------------------------

RvReaction RavadaVuzazi::DrawLandingReaction(std::vector<int>& performed)
{
    // Draws without repeats: reactions already in performed are left out until the three have been
    // used. The caller's list is changed, which is how the memory carries over to the next draw.
    std::vector<RvReaction> candidates;
    for (RvReaction r : {RvReaction::LANDING_PLATFORM_STEP_BACK, RvReaction::LANDING_PLATFORM_CROUCH, RvReaction::LANDING_PLATFORM_SIT})
        if (std::find(performed.begin(), performed.end(), static_cast<int>(r)) == performed.end()) candidates.push_back(r);
    if (candidates.empty()) {
        // A new round starts with the full set, so its first draw can equal the last one of the
        // round before.
        performed.clear();
        candidates = {RvReaction::LANDING_PLATFORM_STEP_BACK, RvReaction::LANDING_PLATFORM_CROUCH, RvReaction::LANDING_PLATFORM_SIT};
    }
    // The upper bound is exclusive, which keeps the result a valid index. The list cannot be empty
    // here, because the block above refills it.
    const RvReaction chosen = candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))];
    performed.push_back(static_cast<int>(chosen));
    return chosen;
}

namespace {
std::string_view RvReactionSuffix(RvReaction r)
{
    // Each suffix starts with a space because it is joined between two words: "landing platform" +
    // " crouch" + " start".
    switch (r) {
    case RvReaction::LANDING_PLATFORM_STEP_BACK: return " step back";
    case RvReaction::LANDING_PLATFORM_CROUCH: return " crouch";
    case RvReaction::LANDING_PLATFORM_SIT: return " sit";
    case RvReaction::NONE: break;
    }
    return "";
}
} // namespace

void RavadaVuzazi::DoLandingPlatformReaction()
{
    EnchantressQuest* quest = EnchantressQuest::Instance();
    // Remembers the draws when there is no questline object to hold them. Being static, it is
    // shared by later instances.
    static std::vector<int> withoutQuestline;
    curLandingPlatformReaction = DrawLandingReaction(quest ? quest->RavadaVuzaziLandingPlatformReactionsPerformed : withoutQuestline);
    state = STATE::LANDING_PLATFORM;
    if (m_Npc) m_Npc->m_CustomAnimControl = true;
    Animate("landing platform" + std::string(RvReactionSuffix(curLandingPlatformReaction)) + " start");
}

void RavadaVuzazi::UpdateLandingReaction()
{
    const Player* hero = StageController::CurrentHero();
    if (!hero) return;
    // Positive while the hero is higher than she is, so it shrinks as the hero comes down. At 165
    // above her the sitting pose already reacts, but stepping back waits until the distance is
    // under 160.
    const float above = hero->GetObject().Position().y - GetObject().Position().y;
    // The flag makes the approach reaction a one-off; without it the start of the reaction would
    // be asked for again on later steps.
    if (!isPlayerCloseToLandingPlatform) {
        if (curLandingPlatformReaction == RvReaction::LANDING_PLATFORM_STEP_BACK && above < kRvStepBackReactHeight) {
            isPlayerCloseToLandingPlatform = true;
            Animate("landing platform step back react");
        } else if (curLandingPlatformReaction == RvReaction::LANDING_PLATFORM_SIT && above < kRvSitReactHeight) {
            isPlayerCloseToLandingPlatform = true;
            Animate("landing platform sit react");
        }
    }
    // Latched at the first landing, so a later jump does not stop the count.
    if (!isPlayerOnLandingPlatform && hero->IsGrounded()) isPlayerOnLandingPlatform = true;
    // The short circuit holds the timer at zero until the hero has landed. Comparing for equality
    // lets the crouch reaction start on exactly one step, the fiftieth.
    if (isPlayerOnLandingPlatform && ++playerLandedTimer == kRvCrouchReactSteps &&
        curLandingPlatformReaction == RvReaction::LANDING_PLATFORM_CROUCH)
        Animate("landing platform crouch react");
}

void RavadaVuzazi::OwlLeaveLandingPlatform(bool isHoldingScrewdriver)
{
    // Both a closing dialogue and a change of level can ask for this. The first request wins, and
    // its isHoldingScrewdriver is the one the owl receives.
    if (hasOwlLeftLandingPlatform) return;
    hasOwlLeftLandingPlatform = true;
    if (Owl* bird = OwlOf()) bird->LeaveLandingPlatform(isHoldingScrewdriver);
}

// --- Side rooms -----------------------------------------------------------------------------------------

void RavadaVuzazi::SetUpSideRoom(Level& level, SIDE_ROOM_ENTER_TYPE type)
{
    const StageController* stage = StageController::Instance();
    engine::SceneObject* blockade = stage ? stage->m_SideRoomBlockadeForRavadaVuzazi.Get() : nullptr;
    // She cannot be placed without a blockade to stand beside, so she is removed instead of being
    // left at her spawn point.
    if (!blockade || !m_Npc) {
        engine::Log::Error("ravada vuzazi: no side-room blockade in '" + level.LevelName() + "'; she is left out");
        engine::Destroy(&GetObject());
        return;
    }
    // Uses the local position, so the 160 is measured within the blockade's parent and not in the
    // world.
    m_SideRoomOnLeftSide = blockade->LocalPosition().x < kRvBlockadeLeftBelowX;
    // Shared by the whole class and cleared again in OnDestroy.
    m_SideRoomRavadaVuzaziInstance = this;
    const float toLevel = m_SideRoomOnLeftSide ? kRvBesideBlockadeToLevel : -kRvBesideBlockadeToLevel;
    // A blockade at local x 40 counts as left: she is put 64 units to its right and 32 below, and
    // the flip makes her face left, towards it. The right side mirrors this.
    GetObject().SetPosition(blockade->Position() + engine::Vec3{toLevel, -kRvBesideBlockadeDown, 0.0f});
    m_Npc->Flip(!m_SideRoomOnLeftSide, true);
    m_CurSideRoomType = type;
    // Captures nothing, so it does not depend on her still existing. OnDialogueStartClosing runs
    // it when her side-room line ends, and it gives the owl leave to act in both places that hold
    // that flag.
    onSideRoomActionComplete = [] {
        if (EnchantressQuest* quest = EnchantressQuest::Instance()) quest->m_CanOwlPerformSideRoomAction = true;
        Owl::s_CanOwlPerformSideRoomAction = true;
    };
    // Stays disabled until UpdateSideRoom reaches the talk step, so the hero cannot start the line
    // early.
    if (InfoBubble* bubble = m_Npc->m_InfoBubble.Get()) bubble->SetEnabled(false);
    // She waits inactive in her place until EnterSideRoom switches her on.
    GetObject().SetActive(false);
}

void RavadaVuzazi::EnterSideRoom()
{
    GetObject().SetActive(true);
    state = STATE::SIDE_ROOM_ENTER;
    // The step counts in UpdateSideRoom are measured from here.
    sideRoomTimer = 0;
    if (m_Npc) m_Npc->m_CustomAnimControl = true;
    Animate("run");
}

void RavadaVuzazi::LeaveSideRoom()
{
    // Restarted so that the turn and the run are counted from this call, not from when she came
    // in.
    sideRoomTimer = 0;
    state = STATE::SIDE_ROOM_LEAVE;
}

void RavadaVuzazi::UpdateSideRoom()
{
    // The talk and turn steps compare the count before this step, while the entry length compares
    // the count after it, so the entry moves her on exactly 66 steps.
    const int before = sideRoomTimer++;
    const float facing = m_Npc ? m_Npc->Facing() : 1.0f;
    switch (state) {
    case STATE::SIDE_ROOM_ENTER:
        GetObject().SetPosition(GetObject().Position() + engine::Vec3{facing * kRvSideRoomEnterSpeed * kRvStepSeconds, 0.0f, 0.0f});
        if (sideRoomTimer >= kRvSideRoomEnterSteps) {
            Animate("idle");
            state = STATE::SIDE_ROOM_WAIT;
        }
        break;
    case STATE::SIDE_ROOM_WAIT:
        // The flag backs up the step test, so her line starts once per visit.
        if (before == kRvSideRoomTalkStep && !m_SideRoomTalked && m_Npc) {
            m_SideRoomTalked = true;
            m_Npc->m_LookAtPlayerDuringDialogue = false;
            // Enabled before OnInteract, undoing the disabling in SetUpSideRoom.
            if (InfoBubble* bubble = m_Npc->m_InfoBubble.Get()) bubble->SetEnabled(true);
            m_Npc->OnInteract();
        }
        break;
    case STATE::SIDE_ROOM_LEAVE: {
        if (before == kRvSideRoomTurnStep && m_Npc) {
            // Turns her round: facing left (-1) gives true, which is right.
            m_Npc->Flip(facing < 0.0f, true);
            Animate("run");
        }
        // Reads the facing afresh, because the local value was taken before the turn. She covers 2
        // units a step.
        if (before >= kRvSideRoomLeaveFromStep)
            GetObject().SetPosition(GetObject().Position() + engine::Vec3{(m_Npc ? m_Npc->Facing() : 1.0f) * kRvSideRoomLeaveSpeed * kRvStepSeconds, 0.0f, 0.0f});
        const CameraController* camera = CameraController::Instance();
        const float x = GetObject().Position().x;
        // The margin of 32 lets her clear the edge before she is removed, on whichever side she
        // leaves.
        if (camera && (x < camera->GetScreenLeft() - kRvOffScreenMargin || x > camera->GetScreenRight() + kRvOffScreenMargin)) {
            // Releases the input lock of the screwdriver scene. It must happen before she is
            // destroyed, as she no longer updates afterwards and the hero would stay without
            // control.
            if (m_CurSideRoomType == SIDE_ROOM_ENTER_TYPE::SCREWDRIVER && PlayerInput::instance &&
                PlayerInput::instance->IsLockHeld(kOwlSideRoomLock))
                PlayerInput::instance->EnableInput(kOwlSideRoomLock);
            engine::Destroy(&GetObject());
        }
        break;
    }
    default: break;
    }
}

// --- Every step -----------------------------------------------------------------------------------------

void RavadaVuzazi::OnFixedUpdate()
{
    if (curLandingPlatformReaction != RvReaction::NONE && m_Npc) {
        UpdateLandingReaction();
        Level* current = RvStageLevel();
        // The stage has moved on to a level other than hers, so the hero has left her room.
        if (current && current != m_Npc->CurrentLevel()) {
            // Only the bomb start sends the owl off holding the screwdriver, as its dialogue does
            // too. The owl leaves before the box is closed, so a closing line that also asks for
            // it changes nothing.
            if (checkForOwlAutoLeave && !hasOwlLeftLandingPlatform) OwlLeaveLandingPlatform(ConditionName() == BLOW_UP_WALL_START);
            if (m_Npc->IsTalking())
                if (DialogueBox* box = DialogueBox::Main(); box && box->IsActive()) box->Close();
        }
    }
    if (state == STATE::SIDE_ROOM_ENTER || state == STATE::SIDE_ROOM_WAIT || state == STATE::SIDE_ROOM_LEAVE) UpdateSideRoom();
    // Runs on every step after the hero has left the altar's level; TryFadeOutFilter ignores the
    // repeats.
    if (state == STATE::SACRIFICE_LEAVE_WITH_KEY && AltarInstance && AltarInstance->AltarLevel() != RvStageLevel()) TryFadeOutFilter();
}

void RavadaVuzazi::OnDestroy()
{
    // The comparison protects a newer instance that has since taken the place.
    if (m_SideRoomRavadaVuzaziInstance == this) m_SideRoomRavadaVuzaziInstance = nullptr;
}

// --- Dialogue -------------------------------------------------------------------------------------------

namespace {
// Points into the optional itself, so the pointer lasts only as long as that dialogue is neither
// reset nor replaced.
const CharacterDialogue* RvPtr(const std::optional<CharacterDialogue>& d) { return d ? &*d : nullptr; }
} // namespace

const CharacterDialogue* RavadaVuzazi::GetDialogueOverride()
{
    // At stage 0 there is no override.
    if (StageController::Stage == 0) return nullptr;
    // The side-room type is tested before the condition name, because the two side-room conditions
    // have no line of their own further down.
    if (m_CurSideRoomType == SIDE_ROOM_ENTER_TYPE::BOMBABLE_WALL) return RvPtr(blowUpWallSucceed);
    if (m_CurSideRoomType == SIDE_ROOM_ENTER_TYPE::SCREWDRIVER) return RvPtr(protectSkeletonKeyDoorInsideDialogue);
    const std::string_view name = ConditionName();
    const EnchantressQuest* quest = EnchantressQuest::Instance();
    // dialogueIndex goes up when a first line closes, so talking to her again gives the follow-up.
    const bool first = dialogueIndex < 1;
    if (name == FIND_OWL_FAIL) return RvPtr(findOwlFail);
    if (name == FIND_OWL_SUCCEED) return RvPtr(first ? findOwlSucceed : findOwlSucceedRepeat);
    if (name == THREE_SACRIFICES_START) return RvPtr(threeSacrificesStart);
    if (name == SACRIFICE_ROOM) return SacrificeRoomLine();
    if (name == SACRIFICE_ROOM_REWARD) {
        if (quest && quest->IsSubquestComplete(EnchantressQuest::BREAK_COG_MACHINE))
            return RvPtr(first ? threeSacrificesSucceed1 : threeSacrificesSucceed2);
        return RvPtr(first ? threeSacrificesNoQuestSucceed1 : threeSacrificesNoQuestSucceed2);
    }
    if (name == PROTECT_SKELETON_KEY_START) return RvPtr(protectSkeletonKeyStartDialogue);
    if (name == BLOW_UP_WALL_START) return RvPtr(first ? blowUpWallStart : blowUpWallStartRepeat);
    if (name == BLOW_UP_WALL_FAIL) return RvPtr(blowUpWallFail);
    // A fallback for decision rooms. It must stay below the conditions that also occur there, such
    // as FIND_OWL_SUCCEED, or it would hide their lines.
    if (const Level* level = RvStageLevel(); level && level->m_SpecialType == SpecialRoomType::DECISION_ROOM)
        return RvPtr(postSnowGlobeDialogue);
    if (name == GENIE_LAMP) {
        const Quests::Quest* newRadidi = RvNewRadidi();
        return RvPtr(newRadidi && newRadidi->IsComplete() ? aNewRadidiConfessionPost : aNewRadidiPrompt);
    }
    return nullptr;
}

const CharacterDialogue* RavadaVuzazi::SacrificeRoomLine() const
{
    const EnchantressQuest* quest = EnchantressQuest::Instance();
    const int count = quest ? quest->SacrificeCount() : 0;
    const bool onQuestline = quest && quest->IsSubquestComplete(EnchantressQuest::BREAK_COG_MACHINE);
    if (AltarInstance && AltarInstance->HasTakenSacrifice()) return RvPtr(SacrificeRoomThankYous[std::clamp(count - 1, 0, 2)]);
    if (AltarInstance && AltarInstance->SaysNothingToOffer()) return RvPtr(onQuestline ? SacrificeRoomNoItem : SacrificeRoomNoQuestNoItem);
    // At the third altar a count of 2 means the earlier two were used. Any other count gets the
    // failure line.
    if (quest && quest->NumAltarsSpawned == 3 && count != 2)
        return RvPtr(onQuestline ? SacrificeRoomIntro3Fail : SacrificeRoomNoQuestIntro3Fail);
    // Here the sacrifice is still to come, so the count is the index as it stands: 0 before the
    // first, 2 before the third.
    return RvPtr((onQuestline ? SacrificeRoomIntros : SacrificeRoomNoQuestIntros)[std::clamp(count, 0, 2)]);
}

bool RavadaVuzazi::Matches(const std::optional<CharacterDialogue>& mine, const CharacterDialogue& closing)
{
    // Compares content and not addresses, so a copy of the line is still recognised. An empty
    // optional matches nothing.
    return mine && closing.IsEquivalentTo(&*mine);
}

void RavadaVuzazi::OnDialogueStartClosing(const CharacterDialogue& d)
{
    EnchantressQuest* quest = EnchantressQuest::Instance();
    // The last argument is her direction; without a character it counts as right.
    auto give = [this](Player::CollectTreasureType type) {
        Player* hero = StageController::CurrentHero();
        if (!hero) {
            engine::Log::Warning("ravada vuzazi: no hero to take the gift");
            return;
        }
        hero->CollectTreasure(type, false, !m_Npc || m_Npc->Facing() > 0.0f);
    };
    if (Matches(findOwlSucceed, d)) {
        ++dialogueIndex;
    } else if (Matches(threeSacrificesSucceed1, d) || Matches(threeSacrificesNoQuestSucceed1, d)) {
        ++dialogueIndex;
        give(Player::CollectTreasureType::SKELETON_KEY);
        // Hidden as the hero receives the key, so it is not seen twice.
        if (engine::SceneObject* key = skeletonKey.Get()) key->SetActive(false);
        if (engine::SceneObject* twinkle = skeletonKeyTwinkle.Get()) twinkle->SetActive(true);
        // Off the questline the subquest is not active and must not be marked complete.
        if (quest && quest->IsSubquestActive(EnchantressQuest::THREE_SACRIFICES))
            quest->SetSubquestComplete(EnchantressQuest::THREE_SACRIFICES);
    } else if (Matches(protectSkeletonKeyStartDialogue, d)) {
        OwlLeaveLandingPlatform(false);
    } else if (Matches(blowUpWallStart, d)) {
        ++dialogueIndex;
        give(Player::CollectTreasureType::FOLLOW_BOMB);
        // Recorded whether or not a hero was there to take the bomb.
        if (quest) quest->HasGivenBomb = true;
        OwlLeaveLandingPlatform(true);
    } else if (Matches(SacrificeRoomThankYous[0], d) || Matches(SacrificeRoomThankYous[1], d) || Matches(SacrificeRoomThankYous[2], d)) {
        // The count at this moment picks the exit: exactly 3 starts the theft of the key, any
        // other number the plain walk off.
        StartRoutine(quest && quest->SacrificeCount() == 3 ? LeaveSacrificeRoomWithKey() : LeaveSacrificeRoom());
    } else if (Matches(protectSkeletonKeyDoorInsideDialogue, d) || Matches(blowUpWallSucceed, d)) {
        // Empty unless SetUpSideRoom has run, so it is tested before the call.
        if (onSideRoomActionComplete) onSideRoomActionComplete();
    } else if (Matches(eunlockPromptDialogue, d)) {
        OverworldEvents::SetRavadaVuzaziPromptedEQOnce();
        // NONE stands for a random well line, which has no trigger to tick off.
        if (promptTrigger != RunHistory::FLAG::NONE) OverworldEvents::SetRavadaVuzaziPrompted(promptTrigger);
        if (m_Npc && eunlockPromptRepeatDialogue) {
            // Swaps in the version without the first-time opening, so that opening is not said
            // twice.
            m_Npc->ClearDialogues();
            m_Npc->AddDialogue(*eunlockPromptRepeatDialogue);
        }
    }
}

// --- The hub --------------------------------------------------------------------------------------------

void RavadaVuzazi::OnInitSitting(bool /*goingRight*/)
{
    const int seatIndex = m_Npc ? m_Npc->CampfireSeatIndex() : 0;
    if (engine::SceneObject* seat = seatedVerava.Get()) {
        seat->SetActive(true);
        if (auto* sprite = seat->GetComponent<engine::SpriteRenderer>()) {
            sprite->SetSortingLayerName("Default");
            // Seats 1 and 2 get -751 and the others -701. A missing character counts as seat 0 and
            // so gets -701.
            sprite->SetSortingOrder(seatIndex == 1 || seatIndex == 2 ? kRvFrontSeatOrder : kRvOtherSeatOrder);
        }
    }
}

void RavadaVuzazi::StartPromptEUnlock(RunHistory::FLAG trigger)
{
    if (!m_Npc) return;
    // Kept until the dialogue closes, when it is recorded as prompted.
    promptTrigger = trigger;
    m_Npc->m_CustomAnimControl = true;
    for (InfoBubble* bubble : {m_Npc->m_InfoBubble.Get(), m_Npc->m_SeatedInfoBubble.Get()}) {
        if (!bubble) continue;
        bubble->ShowOnlyWhenHUDInside = true;
    }
    if (InfoBubble* bubble = m_Npc->m_InfoBubble.Get())
        bubble->GetObject().SetLocalPosition(bubble->GetObject().LocalPosition() + kRvWellBubbleShift);
    m_Npc->Flip(false, true);
    m_Npc->m_LookAtPlayerDuringDialogue = false;
    Animate("eunlock prompt start");
    // Emplacing afresh discards lines from an earlier call; otherwise the appending below would
    // pile them up.
    eunlockPromptDialogue.emplace("eunlockPromptDialogue");
    eunlockPromptRepeatDialogue.emplace("eunlockPromptRepeatDialogue");
    // The one-time opening goes into the first dialogue alone. With 2 opening lines and 3 well
    // lines the first talk has 5 lines and the repeat 3.
    const bool firstEver = !OverworldEvents::HasRavadaVuzaziPromptedEQOnce();
    if (firstEver && eunlockPromptFirstTime)
        eunlockPromptDialogue->m_Lines = eunlockPromptFirstTime->m_Lines;
    const CharacterDialogue* well = nullptr;
    if (trigger != RunHistory::FLAG::NONE) {
        // The first entry with this trigger wins, so later duplicates are ignored.
        for (const DialoguesForEUnlockPrompts& entry : dialoguesForEUnlockPrompts)
            if (entry.trigger == trigger) {
                well = &entry.dialogue;
                break;
            }
        if (!well)
            engine::Log::Error("ravada vuzazi: no well line for '" + std::string(RunHistory::FlagName(trigger)) +
                               "'; a random well line is said instead");
    }
    if (!well) {
        // Holds pointers into randomWellDialogues, which is not changed while they are in use, so
        // no dialogue is copied for the draw.
        std::vector<const RandomWellDialogue*> pool;
        for (const RandomWellDialogue& entry : randomWellDialogues)
            if (!(firstEver && entry.preventFirstTime)) pool.push_back(&entry);
        // An empty pool leaves well null, and then just the opening lines, if there are any, are
        // said.
        if (!pool.empty()) well = &pool[engine::Random::Range(0, static_cast<int>(pool.size()))]->dialogue;
    }
    if (well) {
        // An entry may carry no lines but just the ID of its first line; the lines are then
        // generated from that.
        CharacterDialogue lines = well->m_Lines.empty() ? DialogueBox::GenerateAuthoredDialogueFromFirstLine(well->GetFirstLineID()) : *well;
        for (const auto& line : lines.m_Lines) {
            eunlockPromptDialogue->m_Lines.push_back(line);
            eunlockPromptRepeatDialogue->m_Lines.push_back(line);
        }
    }
    m_Npc->ClearDialogues();
    // OnDialogueStartClosing recognises this dialogue by comparing it with eunlockPromptDialogue,
    // so the two must keep the same content.
    m_Npc->AddDialogue(*eunlockPromptDialogue);
    const std::string_view about = trigger == RunHistory::FLAG::NONE ? "NONE" : RunHistory::FlagName(trigger);
    engine::Log::Info("ravada vuzazi: by the well (" + std::string(about) + ", " + std::to_string(eunlockPromptDialogue->m_Lines.size()) +
                      " lines)");
}

// --- Sacrifice-room exits -------------------------------------------------------------------------------

bool RavadaVuzazi::EffectsOn() const
{
    // The middle test stops two null levels from counting as equal. The routines ask again before
    // each effect, so sound and shaking stop when the hero leaves while the movement goes on.
    return AltarInstance && AltarInstance->AltarLevel() && AltarInstance->AltarLevel() == RvStageLevel();
}

void RavadaVuzazi::JumpSFX() { SoundManager::Play("player_jump", 0.3f); }

engine::Routine RavadaVuzazi::LeaveSacrificeRoom()
{
    if (m_Npc) {
        if (InfoBubble* bubble = m_Npc->m_InfoBubble.Get()) bubble->m_InteractionActive = true;
        m_Npc->m_CustomAnimControl = true;
        if (m_Npc->m_SpriteRenderer) {
            m_Npc->m_SpriteRenderer->SetSortingLayerName("Gems");
            m_Npc->m_SpriteRenderer->SetSortingOrder(kRvExitOrder);
        }
    }
    state = STATE::SACRIFICE_LEAVE;
    co_await engine::WaitSeconds(kRvExitWaitSeconds);
    // Read once, so the walk and the jump keep one direction.
    const float d = m_Npc && m_Npc->Facing() > 0.0f ? 1.0f : -1.0f;
    for (int i = 0; i < kRvWalkOffSteps; ++i) {
        Animate("walk");
        GetObject().SetPosition(GetObject().Position() + engine::Vec3{kRvWalkOffStep * d, 0.0f, 0.0f});
        co_await engine::NextFixedStep{};
    }
    Animate("idle");
    co_await engine::WaitSeconds(kRvBeforeJumpSeconds);
    JumpSFX();
    float vx = kRvJumpSpeedX, vy = kRvJumpSpeedY;
    auto gone = [this] {
        const CameraController* camera = CameraController::Instance();
        if (!camera) return false;
        const float height = camera->GetScreenTop() - camera->GetScreenBottom();
        // With a view 270 high centred on y 0 she is gone at -334 or below. The camera is read on
        // every check, so this follows it if it moves.
        return GetObject().Position().y <= camera->GetObject().Position().y - height - kRvGoneBelowCamera;
    };
    while (!gone()) {
        const float before = GetObject().Position().y;
        GetObject().SetPosition(GetObject().Position() + engine::Vec3{vx * d, vy, 0.0f});
        vx *= kRvJumpDragX;
        // The fall stops gaining speed at 8 units a step.
        vy = std::max(vy - kRvJumpGravity, kRvJumpFallMax);
        // Judged by the distance just moved. The rise starts at 7 and loses 0.32 a step, so it
        // passes 1.5 for 18 steps (the last is 1.56). The transition then plays once, because it
        // replaces the "jump up" it tests for.
        if (GetObject().Position().y - before > kRvRisingThreshold) Animate("jump up");
        else if (m_Npc && m_Npc->m_Animated && m_Npc->m_Animated->GetCurrentAnimation() == "jump up") Animate("jump transition down");
        co_await engine::NextFixedStep{};
    }
    GetObject().SetActive(false);
}

engine::Routine RavadaVuzazi::AltarFilterCor(bool fadeIn)
{
    const CameraController* camera = CameraController::Instance();
    engine::SceneObject* filter = camera ? camera->m_ColourFilter.Get() : nullptr;
    engine::SpriteRenderer* sprite = filter ? filter->GetComponent<engine::SpriteRenderer>() : nullptr;
    // Leaves before either flag is set, so without a filter sprite TryFadeOutFilter has nothing to
    // undo.
    if (!sprite) co_return;
    engine::Color c = sprite->GetColor();
    float target = 0.0f;
    if (fadeIn) {
        hasFadeInFilter = true;
        // The colour is set before the filter is switched on, or its previous colour would show
        // for a moment.
        c = kRvTint;
        sprite->SetColor(c);
        filter->SetActive(true);
        target = kRvTintAlpha;
    } else {
        hasFadeOutFilter = true;
    }
    while (true) {
        if (std::fabs(c.a - target) <= std::numeric_limits<float>::epsilon()) {
            if (!fadeIn) {
                c.a = 0.0f;
                sprite->SetColor(c);
                filter->SetActive(false);
            }
            co_return;
        }
        const float delta = target - c.a;
        // Lands exactly on the target once less than a step is left. Without that the value could
        // hop around it and the test above might not end the loop.
        c.a = std::fabs(delta) < kRvTintStep ? target : c.a + (delta > 0.0f ? kRvTintStep : -kRvTintStep);
        sprite->SetColor(c);
        co_await engine::NextFixedStep{};
    }
}

void RavadaVuzazi::TryFadeOutFilter()
{
    // There must have been a fade-in, and the fade-out starts once. This makes the call harmless
    // from both OnFixedUpdate and the exit routine.
    if (!hasFadeInFilter || hasFadeOutFilter) return;
    // The fade-in may still be running, and the two would pull the alpha in opposite directions.
    // The fade-out carries on from the alpha reached so far.
    if (SacrificeRoomFilterCor) StopRoutine(SacrificeRoomFilterCor);
    SacrificeRoomFilterCor = StartRoutine(AltarFilterCor(false));
}

namespace {
// A leap by (dx, dy) whose top is the end point: launch speeds in units per second and the flight time.
struct RvLeap {
    engine::Vec2 velocity;
    float flightSeconds;
};
RvLeap RvGetJump(float dx, float dy)
{
    // The speed needed to rise dy against gravity is the root of 2 * g * dy. For 120 up that is
    // about 537 units per second and 0.45 seconds, so 64 across needs about 143 per second. The
    // minimum of 1 keeps the time above zero for the division.
    const float vy = std::sqrt(2.0f * kRvLeapGravity * std::max(dy, 1.0f));
    const float t = vy / kRvLeapGravity;
    return {{dx / t, vy}, t};
}

void RvWarningDebris(const ISacrificeAltar& altar, const CameraController* camera)
{
    // Debris starts just above the visible area, or near the altar's own height when there is no
    // camera.
    const float top = camera ? camera->GetScreenTop() : altar.AltarPosition().y;
    RvPoolEffect("warning debris", {altar.AltarPosition().x + static_cast<float>(RvCosmetic().Next(-32, 32)), top + 8.0f, 0.0f});
}
} // namespace

engine::Routine RavadaVuzazi::LeaveSacrificeRoomWithKey()
{
    if (m_Npc) {
        if (InfoBubble* bubble = m_Npc->m_InfoBubble.Get()) bubble->m_InteractionActive = true;
        m_Npc->m_CustomAnimControl = true;
    }
    state = STATE::SACRIFICE_LEAVE_WITH_KEY;
    // Taken before she moves: it is later the height where the key bounces and the reference for
    // closing the door.
    const float floorY = GetObject().Position().y;
    co_await engine::WaitSeconds(kRvExitWaitSeconds);
    const float facing = m_Npc && m_Npc->Facing() > 0.0f ? 1.0f : -1.0f;
    for (int i = 0; i < kRvRunSteps; ++i) {
        Animate("run");
        GetObject().SetPosition(GetObject().Position() + engine::Vec3{kRvRunStep * facing, 0.0f, 0.0f});
        co_await engine::NextFixedStep{};
    }
    engine::SceneObject* shield = altarJumpingVerava.Get();
    // Her own sprite gives way to the shield object, which makes the remaining moves; her object
    // stays where the run ended.
    if (m_Npc && m_Npc->m_SpriteRenderer) m_Npc->m_SpriteRenderer->GetObject().SetActive(false);
    Animated* shieldAnim = shield ? shield->GetComponent<Animated>() : nullptr;
    auto animateShield = [shieldAnim](bool rising, bool forceFall) {
        if (!shieldAnim) return;
        shieldAnim->PlayAnimation(rising && !forceFall ? "jump up" : "jump transition down");
    };
    if (shield) {
        // Made a sibling of hers, so it no longer depends on her transform.
        shield->SetParent(GetObject().Parent(), true);
        shield->SetPosition(GetObject().Position());
        shield->SetActive(true);
    }
    // Two leaps on the shield: up and across, then straight up out of sight.
    for (const auto& [dx, dy, forced] : {std::tuple{kRvFirstLeapX * facing, kRvFirstLeapY, true}, std::tuple{0.0f, kRvSecondLeapY, false}}) {
        const RvLeap leap = RvGetJump(dx, dy);
        if (EffectsOn()) JumpSFX();
        engine::Vec2 v = leap.velocity;
        // The first leap lasts about 0.447 seconds, which makes 23 steps; the second about 0.532
        // seconds, or 27.
        for (float clock = 0.0f; clock < leap.flightSeconds; clock += kRvStepSeconds) {
            if (shield) shield->SetPosition(shield->Position() + engine::Vec3{v.x * kRvStepSeconds, v.y * kRvStepSeconds, 0.0f});
            v.y -= kRvLeapGravity * kRvStepSeconds;
            // The first leap ends at its top, so its speed hardly turns downwards. Forcing the
            // pose for the last 0.3 seconds makes it look like a landing.
            animateShield(v.y > 0.0f, forced && leap.flightSeconds - clock <= kRvForcedFallSeconds);
            co_await engine::NextFixedStep{};
        }
        if (forced && shield)
            for (int i = 0; i < 2; ++i) {
                const engine::Vec2 r = RvRandomInDisc(RvCosmetic(), 8.0f);
                RvPoolEffect("dust puff", shield->Position() + engine::Vec3{r.x, r.y, 0.0f});
            }
    }
    if (shield) shield->SetActive(false);
    co_await engine::WaitSeconds(0.7f);
    CameraController* camera = CameraController::Instance();
    ISacrificeAltar* altar = AltarInstance;
    if (EffectsOn() && camera) camera->ScreenShake(4.0f, 0.0f, 1.3f, 0.82f);
    RvPlaySound(EffectsOn(), "block_impact", 0.7f);
    if (altar) RvWarningDebris(*altar, camera);
    co_await engine::WaitSeconds(0.5f);
    if (EffectsOn() && camera) camera->ScreenShake(10.0f, 0.0f);
    if (altar) {
        RvWarningDebris(*altar, camera);
        RvWarningDebris(*altar, camera);
    }
    if (EffectsOn()) SoundManager::Play("block_impact", 0.7f, false, 8, false, 1.1f);
    co_await engine::WaitSeconds(0.5f);
    // The handle is kept so that TryFadeOutFilter can stop this fade midway.
    if (EffectsOn()) SacrificeRoomFilterCor = StartRoutine(AltarFilterCor(true));
    if (altar) altar->RaiseIntruderAlarm();
    RvPlaySound(EffectsOn(), "warning", 0.7f);
    co_await engine::WaitSeconds(1.0f);
    if (EffectsOn() && camera) camera->ScreenShake(20.0f, 10.0f);
    if (altar) altar->SwitchOnExplosion();
    TryFadeOutFilter();
    // Set before DebrisRain starts, because its loop tests the flag at once.
    m_DebrisRaining = true;
    if (altar) StartRoutine(ExplosionBurst());
    if (altar) StartRoutine(DebrisRain());
    const float screenTop = camera ? camera->GetScreenTop() : floorY;
    if (shield) {
        shield->SetPosition({shield->Position().x, screenTop, 0.0f});
        shield->SetActive(true);
    }
    RvPlaySound(EffectsOn(), "fall long", 0.5f);
    // Must be set before KeyBounce starts: that routine clears it straight away when there is no
    // key, and setting it afterwards would keep the loop below waiting for good.
    m_KeyFalling = true;
    StartRoutine(KeyBounce(floorY));
    bool doorClosed = false;
    int step = 0;
    while (true) {
        if (shield) shield->SetPosition(shield->Position() + engine::Vec3{0.0f, -kRvFallSpeed * kRvStepSeconds, 0.0f});
        const engine::Vec3 at = shield ? shield->Position() : GetObject().Position();
        // Acts once, when she is 64 units under the floor, so the door closes behind her and the
        // debris stops.
        if (!doorClosed && at.y < floorY - kRvDoorCloseBelowFloor) {
            doorClosed = true;
            if (altar) altar->CloseTopDoor();
            m_DebrisRaining = false;
        }
        for (int i = 0; i < 2; ++i) {
            const engine::Vec2 r = RvRandomInDisc(RvCosmetic(), 16.0f);
            RvPoolEffect("dark puff", at + engine::Vec3{r.x, 64.0f + r.y, 0.0f});
        }
        // Every second step, starting with the first.
        if (step++ % 2 == 0) {
            const engine::Vec2 r = RvRandomInDisc(RvCosmetic(), 16.0f);
            RvPoolEffect("cutscene flame coal", at + engine::Vec3{r.x, 64.0f + r.y, 0.0f});
        }
        animateShield(false, true);
        const float bottom = camera ? camera->GetScreenBottom() : floorY;
        // Waits for the key as well as for her own fall, so her object is not switched off while
        // KeyBounce is still moving the key.
        if (doorClosed && !m_KeyFalling && at.y < bottom - kRvGoneBelowScreen) break;
        co_await engine::NextFixedStep{};
    }
    GetObject().SetActive(false);
}

engine::Routine RavadaVuzazi::ExplosionBurst()
{
    for (int i = 0; i < 4; ++i) {
        // Looked up on each pass, since the altar may go away during the waits; the burst then
        // ends.
        ISacrificeAltar* altar = AltarInstance;
        if (!altar) co_return;
        RvPlaySound(EffectsOn(), "explode", 0.7f);
        const CameraController* camera = CameraController::Instance();
        const float top = camera ? camera->GetScreenTop() : altar->AltarPosition().y;
        RvPoolEffect("explosion standard", {altar->AltarPosition().x + static_cast<float>(RvCosmetic().Next(-20, 20)),
                                            top + static_cast<float>(RvCosmetic().Next(-8, 8)), 0.0f});
        co_await engine::WaitSeconds(0.1f);
    }
}

engine::Routine RavadaVuzazi::DebrisRain()
{
    // At most ten pieces over about a second, fewer if the closing door clears the flag first.
    for (int i = 0; i < 10 && m_DebrisRaining; ++i) {
        if (AltarInstance) RvWarningDebris(*AltarInstance, CameraController::Instance());
        co_await engine::WaitSeconds(0.1f);
    }
}

engine::Routine RavadaVuzazi::KeyBounce(float floorY)
{
    // Prefers the separate animated key and falls back on the one she carried.
    engine::SceneObject* key = skeletonKeyAnim.Get() ? skeletonKeyAnim.Get() : skeletonKey.Get();
    const CameraController* camera = CameraController::Instance();
    if (!key || !AltarInstance) {
        // Reports the key as done even though it did not fall, which lets the exit routine finish.
        m_KeyFalling = false;
        co_return;
    }
    key->SetParent(GetObject().Parent(), true);
    if (auto* sprite = key->GetComponent<engine::SpriteRenderer>()) sprite->SetSortingLayerName("Effects");
    key->SetPosition({AltarInstance->AltarPosition().x, camera ? camera->GetScreenTop() : floorY, 0.0f});
    key->SetActive(true);
    float vy = 0.0f;
    bool bounced = false;
    while (true) {
        // Bounces once. The key is put back on the floor first, so the rebound of 400 units per
        // second starts there and peaks about 102 units up; after that it falls through the floor
        // and out of view.
        if (!bounced && key->Position().y <= floorY) {
            bounced = true;
            key->SetPosition({key->Position().x, floorY, 0.0f});
            vy = kRvKeyBounceSpeed;
        } else {
            // Adds about 15.7 units per second of downward speed each step.
            vy -= kRvKeyGravity * kRvStepSeconds;
        }
        key->SetPosition(key->Position() + engine::Vec3{0.0f, vy * kRvStepSeconds, 0.0f});
        if (bounced && key->Position().y < (camera ? camera->GetScreenBottom() : floorY) - kRvKeyGoneBelowScreen) break;
        co_await engine::NextFixedStep{};
    }
    key->SetActive(false);
    // Releases the loop in LeaveSacrificeRoomWithKey, which does not end before this.
    m_KeyFalling = false;
}
