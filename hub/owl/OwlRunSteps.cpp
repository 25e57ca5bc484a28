// The owl's steps of the enchantress side quest in runs: hidden at the start of the first stage and
// found later in a chest, hovering at the chest shop, sitting on the drill capsule's cog machine, leading
// the hero into a side room, dropping the magic screwdriver, and riding with the shield companion.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "hub/companion/RavadaVuzazi.hpp"
#include "hub/owl/Owl.hpp"
#include "hub/owl/OwlPipe.hpp"
#include "hub/owl/OwlQuestRecord.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/capsule/CogOnStringReturn.hpp"
#include "items/capsule/RidurCapsule.hpp"
#include "items/pickups/Collectible.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "stage/doors/PathDoor.hpp"
#include "story/feats/FeatsManager.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/InsideWallSecret.hpp"
#include "terrain/objects/SmallLevelObjects.hpp"

namespace {
// Compared with m_SideRoomInfo.questID, both on the room before the side room and on the side room
// itself, so the text must match the room data exactly.
constexpr std::string_view kSkeletonKeyQuest = "PROTECT_SKELETON_KEY";
constexpr std::string_view kBombableWallQuest = "BLOW_UP_WALL";
// Find owl: where the start-of-run owl waits, and the band below the screen it watches.
constexpr engine::Vec3 kFindOwlStart{264.0f - 64.0f, -260.0f, 0.0f};
// Measured from the room's own x. Left of it an owl leaves to the left, otherwise to the right;
// LeaveLandingPlatform uses the same split.
constexpr float kFindOwlLeftOfX = 264.0f;
constexpr float kFindOwlWatchBelowScreen = 64.0f;
constexpr float kChestPerchAbove = 38.0f;
constexpr int kFindOwlGems = 100;
// A percentage, not a fraction: about two finds in three give gems and the rest try for a relic.
constexpr float kFindOwlGemChance = 66.66f;
// Cog machine: the hover lasts at least this long, and the landing comes from this far above.
constexpr int kHoverCogMachineSteps = 99;
constexpr float kCogHoverRise = 16.0f;
constexpr float kCogLandFrom = 13.0f;
// Side room.
constexpr float kSideRoomBesideBlockade = 96.0f;
constexpr float kSideRoomAboveBlockade = 32.0f;
constexpr float kSideRoomEnterSide = 300.0f;
constexpr float kSideRoomEnterDrop = 48.0f;
constexpr int kFlyToPipeCompanionLeaves = 15;
constexpr int kUsePipeSteps = 20;
// Screwdriver drop.
constexpr engine::Vec3 kDropScrewdriverAt{260.0f, -230.0f, 0.0f};
constexpr float kDropScrewdriverHeroBelow = 250.0f;
constexpr float kDropScrewdriverEnterBeyond = 100.0f;
constexpr int kDropScrewdriverFrame = 14;
constexpr engine::Vec3 kDroppedScrewdriverOffset{7.0f, -24.0f, 0.0f};
constexpr int kDropScrewdriverHappySteps = 25;
constexpr int kDropScrewdriverDialogueSteps = 25;
constexpr int kDropScrewdriverLeaveSteps = 49;
// Counted on the stage timer, not on a timer of the owl: a particle comes when m_Timer divides
// evenly by 6.
constexpr int kScrewdriverTrailEvery = 6;
// Genie confession.
constexpr int kConfessionStartleSteps = 90;
// Leaving owls keep flying this way until they are below the screen.
constexpr engine::Vec3 kDown{0.0f, -1.0f, 0.0f};
constexpr int kConfessionWakeUpSteps = 25;

// The cog-machine owl of the current capsule (one per stage at most).
engine::Handle<Owl> s_CogMachineOwl;
// The owl waiting for the hero to drop the screwdriver to him.
engine::Handle<Owl> s_DropScrewdriverWaiting;

bool SubquestActive(std::string_view subquest) { return GeneratorLinks::IsEnchantressSubquestActive(subquest); }
bool NameHas(std::string_view haystack, std::string_view needle) { return haystack.find(needle) != std::string_view::npos; }
// Scales a vector to length 1. One that is too short to have a direction gives straight down
// instead of a division by zero. Example: {0.3, 0.4, 0} has length 0.5 and becomes {0.6, 0.8, 0}.
engine::Vec3 Unit(engine::Vec3 v)
{
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > 1e-6f ? engine::Vec3{v.x / len, v.y / len, v.z / len} : engine::Vec3{0.0f, -1.0f, 0.0f};
}
void OwlSound(std::string_view key, int priority) { SoundManager::Play(key, 0.7f, false, 8, false, 1.0f, priority); }
Level* StageCurrentLevel()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}
// Null without a stage or once the handle no longer resolves. Callers must test it: the side room
// conditions then fail, and OnCreateDynamically removes the owl.
engine::SceneObject* SideRoomBlockade()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->m_SideRoomBlockadeForOwl.Get() : nullptr;
}
} // namespace

// --- Appearing in runs ---------------------------------------------------------------------------------

std::vector<AppearInRunCondition> Owl::GetAppearInRunConditions(Level& level)
{
    const engine::Handle<Level> room(&level);
    // The lambda keeps the two string views, not copies of their text, so pass only text that
    // outlives the conditions, such as constants. The test is for the room in front of the side
    // room: it must carry the quest's id without being a side room itself.
    auto sideRoomCondition = [room](std::string_view subquest, std::string_view quest) {
        return [room, subquest, quest] {
            const Level* l = room.Get();
            return l && SubquestActive(subquest) && SideRoomBlockade() && !l->m_IsSideRoom &&
                   l->m_SideRoomInfo.questID == quest;
        };
    };
    // Sized up front and filled by index, so a new condition needs a larger size as well as its
    // own block.
    std::vector<AppearInRunCondition> conditions(4);
    conditions[0].conditionName = std::string(FIND_OWL_START);
    conditions[0].appearCondition = [room] {
        const Level* l = room.Get();
        return l && SubquestActive(kSubquestFindOwl) && NameHas(l->LevelName(), "start") && StageController::Stage == 1 &&
               !OwlQuestRecord::Run().hasOwlFlownOffAtStartOfRun;
    };
    conditions[1].conditionName = std::string(SKELETON_DOOR_WAIT);
    conditions[1].appearCondition = sideRoomCondition(kSubquestProtectSkeletonKey, kSkeletonKeyQuest);
    conditions[2].conditionName = std::string(BOMBABLE_WALL_WAIT);
    conditions[2].appearCondition = sideRoomCondition(kSubquestBlowUpWall, kBombableWallQuest);
    conditions[3].conditionName = std::string(DESTROY_RIDUR_MACHINE_START);
    conditions[3].appearCondition = [room] {
        const Level* l = room.Get();
        return l && SubquestActive(kSubquestDestroyDrillMachine) && NameHas(l->LevelName(), "start") &&
               StageController::Stage == 1 && !OwlQuestRecord::Run().hasOwlGivenScrewdriver;
    };
    return conditions;
}

// Sets up a freshly made owl for the condition that held. The names match those from
// GetAppearInRunConditions; another name leaves the owl as it is. Positions are taken from the
// room's origin, except in the side room case, which works from the blockade.
void Owl::OnCreateDynamically(Level& level, const AppearInRunCondition& appearCondition)
{
    const std::string& name = appearCondition.conditionName;
    const engine::Vec3 origin = level.GetObject().Position();
    if (name == FIND_OWL_START) {
        m_State = STATE::FIND_OWL_WAIT_FOR_PLAYER;
        GetObject().SetPosition(origin + kFindOwlStart);
        // Set on placing the owl, not when it flies off, so the FIND_OWL_START condition is false
        // from now on for this run.
        OwlQuestRecord::Run().hasOwlFlownOffAtStartOfRun = true;
        return;
    }
    if (name == BOMBABLE_WALL_WAIT || name == SKELETON_DOOR_WAIT) {
        Init();
        if (!GetObject().ActiveInHierarchy()) engine::Log::Warning("OWL DEBUG: owl is NOT ACTIVE");
        const Level* current = StageCurrentLevel();
        engine::Log::Info(std::string("OWL DEBUG: owl is active ") + (GetObject().ActiveInHierarchy() ? "True" : "False"));
        engine::Log::Info(std::string("OWL DEBUG: level is active ") +
                          (current && current->GetObject().ActiveInHierarchy() ? "True" : "False"));
        m_State = STATE::SIDE_ROOM_WAIT_OUTSIDE_DOOR;
        m_SideRoomIsBombableWall = name == BOMBABLE_WALL_WAIT;
        // Takes the first following side room with either quest id. UpdateSideRoomWaitOutsideDoor,
        // UpdateSideRoomLock and SideRoomEnter all compare with or move to this instance later.
        for (Level* next : level.m_NextLevels) {
            if (next && next->m_IsSideRoom &&
                (next->m_SideRoomInfo.questID == kSkeletonKeyQuest || next->m_SideRoomInfo.questID == kBombableWallQuest)) {
                m_SideRoomInstance = engine::Handle<Level>(next);
                break;
            }
        }
        engine::SceneObject* blockade = SideRoomBlockade();
        Level* sideRoom = m_SideRoomInstance.Get();
        // Without the room it leads into, or the door or wall before it, the owl has nowhere to go.
        if (!sideRoom || !blockade) {
            engine::Log::Error("owl: no side room (or no blockade) after '" + level.LevelName() + "' for '" + name +
                               "'; the owl is removed");
            engine::Destroy(&GetObject());
            return;
        }
        // A flipped side room lies to the left, so the owl waits on the right of the blockade, on
        // the hero's side of it. Example: with the blockade at local x 200 the owl sits at 296 for
        // a left room and at 104 for a right one, 32 higher in both cases. Both positions are
        // local, so owl and blockade need the same parent space.
        m_SideRoomOnLeftSide = sideRoom->m_FlippedX;
        const engine::Vec3 b = blockade->LocalPosition();
        GetObject().SetLocalPosition(
            b + engine::Vec3{m_SideRoomOnLeftSide ? kSideRoomBesideBlockade : -kSideRoomBesideBlockade, kSideRoomAboveBlockade, 0.0f});
        StartIdleAtPosition(m_SideRoomIsBombableWall ? MOVE_ANIM::FLY_WITH_SCREWDRIVER : MOVE_ANIM::FLY);
        // The pipe has to be there before the owl goes in: SideRoomAction flies to its entry
        // point, and BOMB_WALL_USE_PIPE starts its sequence.
        if (m_SideRoomIsBombableWall) OwlPipe::SpawnOwlPipe(*sideRoom);
        return;
    }
    if (name == DESTROY_RIDUR_MACHINE_START) {
        m_State = STATE::DROP_SCREWDRIVER_WAIT;
        // DROP_SCREWDRIVER_DIALOGUE waits for this to become true. A true left from an earlier
        // drop would let the owl talk before the hero's new-item box has closed.
        s_HasNewItemUIForScrewdriverClosed = false;
        // Only the y of this point is final. The x is replaced by the hero's when the owl flies
        // in, and until then the owl stays hidden.
        m_DropScrewdriverPos = origin + kDropScrewdriverAt;
        if (m_SpriteRenderer) {
            m_SpriteRenderer->SetSortingOrder(1);
            m_SpriteRenderer->SetEnabled(false);
        }
        s_DropScrewdriverWaiting = engine::Handle<Owl>(this);
        ClearDialogues();
        if (m_DestroyRidurMachineStart) {
            AddDialogue(*m_DestroyRidurMachineStart);
        } else {
            engine::Log::Error("owl: no screwdriver-drop dialogue on the \"Owl\" template; it leaves without a word");
        }
    }
}

// True from the moment the waiting owl is set up until it reaches DROP_SCREWDRIVER_DROP, which
// sets hasOwlGivenScrewdriver. It is also false once that owl no longer exists.
bool Owl::DrillSceneStartsHere()
{
    const Owl* owl = s_DropScrewdriverWaiting.Get();
    return owl && !OwlQuestRecord::Run().hasOwlGivenScrewdriver;
}

// --- Per step ------------------------------------------------------------------------------------------

void Owl::UpdateRunSteps()
{
    switch (m_State) {
    case STATE::FIND_OWL_WAIT_FOR_PLAYER: UpdateFindOwlWait(); break;
    case STATE::BREAK_COG_MACHINE_HOVER_COG_MACHINE:
        ++m_HoverCogMachineTimer;
        // Both conditions must hold. If the award ends on step 40, the owl still hovers until step
        // 100; if it ends on step 150, it comes down on the next step, as the timer has kept
        // counting.
        if (m_HoverCogMachineTimer > kHoverCogMachineSteps && m_CanStopHoverCogMachine) StopHoverCogMachine();
        break;
    case STATE::BREAK_COG_MACHINE_HOVER_DIDAROD_LEAVE:
        // The state lasts many steps, but the chain may be set up only once: three happy loops,
        // the change to a thumbs up, then leaving. Without the flag each step would register the
        // delegate and restart the hover.
        if (!m_HasStartedLeavingDidarodShop) {
            m_HasStartedLeavingDidarodShop = true;
            const engine::Handle<Owl> self(this);
            SetDelegateAfterLoops(ANIM_FLY_HAPPY, 3, [self] {
                Owl* owl = self.Get();
                if (!owl) return;
                owl->StopMovement();
                owl->SetEndOfAnimDelegate(ANIM_FLY_HAPPY_TO_THUMBS_UP, [self] {
                    if (Owl* o = self.Get()) o->ThumbsUpAndLeave();
                });
                owl->PlayAnimation(ANIM_FLY_HAPPY_TO_THUMBS_UP, true);
            });
            StartIdleAtPosition(MOVE_ANIM::FLY_HAPPY);
        }
        break;
    case STATE::SIDE_ROOM_WAIT_OUTSIDE_DOOR: UpdateSideRoomWaitOutsideDoor(); break;
    case STATE::SIDE_ROOM_WAIT_FOR_PLAYER: UpdateSideRoomWaitForPlayer(); break;
    case STATE::BOMB_WALL_FLY_TO_PIPE:
        ++m_FlyToPipeTimer;
        (void)kFlyToPipeCompanionLeaves;   // the shield companion leaves here once it walks with the hero
        break;
    case STATE::BOMB_WALL_USE_PIPE:
        // The equality makes this fire on one step, the twentieth after reaching the pipe. The
        // subquest counts as complete here, before the pipe's sequence has run.
        if (++m_UsePipeTimer == kUsePipeSteps) {
            OwlQuestRecord::SetSubquestComplete(kSubquestBlowUpWall);
            StageController* stage = StageController::Instance();
            engine::SceneObject* pipeObject = stage ? stage->m_OwlPipeInstance.Get() : nullptr;
            OwlPipe* pipe = pipeObject ? pipeObject->GetComponent<OwlPipe>() : nullptr;
            if (pipe) {
                // The callback captures nothing of the owl, because the owl is destroyed a few
                // lines below while the pipe goes on. The pipe gives the input back through it;
                // with no pipe the lock is released at once, or the hero would stay locked in.
                pipe->StartSequence([] {
                    if (PlayerInput::instance) PlayerInput::instance->EnableInput(kEnterSideRoomLock);
                });
            } else {
                ReleaseSideRoomLock();
            }
            engine::Destroy(&GetObject());
        }
        break;
    case STATE::DROP_SCREWDRIVER_WAIT:
    case STATE::DROP_SCREWDRIVER_DROP:
    case STATE::DROP_SCREWDRIVER_HAPPY:
    case STATE::DROP_SCREWDRIVER_DIALOGUE: UpdateDropScrewdriver(); break;
    case STATE::GENIE_CONFESSION_STARTLE:
        if (++genieConfessionStartleTimerFrames == kConfessionStartleSteps) {
            m_State = STATE::WITH_RAVADA_VUZAZI;
            PlayAnimation(ANIM_FLY, false);
        }
        break;
    case STATE::GENIE_CONFESSION_WAKE_UP:
        // Zero means no wait is running, so the move starts once, when the count set by
        // GenieConfession_WakeUp runs out. The stored direction is put in place just before
        // StartMove.
        if (genieConfessionWakeUpTimer > 0 && --genieConfessionWakeUpTimer == 0) {
            m_CurMoveDir = genieConfessionWakeUpBackwardsDir;
            const engine::Handle<Owl> self(this);
            StartMove(genieConfessionWakeUpTargetPosition, MOVE_ANIM::FLY, [self] {
                if (Owl* owl = self.Get()) owl->ResetWithRavadaVuzazi();
            }, MOVE_STATE::NONE, nullptr);
        }
        break;
    default: break;
    }
    // Zero means not running, so OnScrewdriverDialogueStartClosing starts it at 1. With a limit of
    // 49 it fires on the forty-ninth pass, when the count reaches 50, and is then set back to 0.
    // Only now does the hero get input, camera and combo counter back, and only now may the owl be
    // removed off screen.
    if (m_DropScrewdriverLeaveTimer > 0 && ++m_DropScrewdriverLeaveTimer > kDropScrewdriverLeaveSteps) {
        m_DropScrewdriverLeaveTimer = 0;
        if (PlayerInput::instance) PlayerInput::instance->EnableInput(Player::kTunnelLock);
        if (Player* hero = Hero()) {
            hero->ResetCameraFromFirstLand();
            HeroGearLink::Current().StartComboCounter(*hero);
        }
        m_ContinueMovingAndRemoveOffscreenAllowRemove = true;
    }
    UpdateScrewdriverTrail();
}

// Drops one particle at a random point in a disc of radius 8, centred 16 below the owl, while an
// animation with "fly with screwdriver" in its name plays.
void Owl::UpdateScrewdriverTrail()
{
    const StageController* stage = StageController::Instance();
    if (!stage || stage->m_Timer % kScrewdriverTrailEvery != 0 || !NameHas(CurrentAnimation(), "fly with screwdriver")) return;
    engine::SystemRandom& random = Utilities::SystemRandom();
    const float angle = static_cast<float>(random.NextDouble()) * 6.2831853f;
    // The square root spreads the points evenly over the disc; a plain random radius would crowd
    // them at the centre. Example: a draw of 0.25 gives radius 4, and that inner disc is just a
    // quarter of the area.
    const float r = std::sqrt(static_cast<float>(random.NextDouble())) * 8.0f;
    const engine::Vec3 at = GetObject().Position() + engine::Vec3{std::cos(angle) * r, -16.0f + std::sin(angle) * r, 0.0f};
    ObjectPool::CreateIfPooled("screwdriver particle", random.Next(6), at);
}

// --- Find owl ------------------------------------------------------------------------------------------

void Owl::UpdateFindOwlWait()
{
    const CameraController* camera = CameraController::Instance();
    if (!camera || m_CurMoveState != MOVE_STATE::NONE || CurrentAnimation() == ANIM_FLY_STARTLE) return;
    // The wait ends once the owl is no more than 64 below the lower edge of the screen. Example:
    // an owl at y -260 goes when the screen bottom reaches -196 or lower.
    if (GetObject().Position().y < camera->GetScreenBottom() - kFindOwlWatchBelowScreen) return;
    const Level* level = CurrentLevel();
    const float levelX = level ? level->GetObject().Position().x : 0.0f;
    // Example: placed 200 into the room, the owl is left of 264, so it bends left and heads for a
    // point 16 to the left and 160 down.
    const bool left = GetObject().Position().x < levelX + kFindOwlLeftOfX;
    ForceBend(left ? -1 : 1);
    const engine::Vec3 target = GetObject().Position() + engine::Vec3{left ? -16.0f : 16.0f, -160.0f, 0.0f};
    // Leaves the waiting state before the move starts, so later steps do not trigger the flight
    // again. When the move ends, the owl keeps going down until it is off screen.
    m_State = STATE::NONE;
    const engine::Handle<Owl> self(this);
    StartMove(target, MOVE_ANIM::FLY, [self] {
        if (Owl* owl = self.Get()) owl->StartContinueMovingAndRemoveOffscreen(kDown);
    }, MOVE_STATE::NONE, m_StartleParameters ? &*m_StartleParameters : nullptr);
}

// Makes the owl that perches on a chest, 38 above the chest's position. The tile coordinates are
// passed on for the inside-wall check. Returns null, after logging, if the template is missing or
// has no Owl, so the caller must test the result.
Owl* Owl::CreateOnChest(engine::SceneObject& chest, Level* level, int xEditorTile, int yEditorTile)
{
    const engine::Vec3 at = chest.Position() + engine::Vec3{0.0f, kChestPerchAbove, 0.0f};
    engine::SceneObject* made = engine::Templates::TryInstantiate(kTemplateName, at);
    Owl* owl = made ? made->GetComponent<Owl>() : nullptr;
    if (!owl) {
        engine::Log::Error("owl: no \"Owl\" template for the chest of the \"FIND_OWL\" room");
        return nullptr;
    }
    if (level) made->SetParent(&level->GetObject(), true);
    owl->InitInRun(level);
    owl->InitOnChest(level, xEditorTile, yEditorTile);
    return owl;
}

// Puts the owl in FIND_OWL_IDLE, the one state in which OnChestOpen reacts. Blinking is off, and
// the owl is drawn on the "Solid" layer until FindOwlReward resets it.
void Owl::InitOnChest(Level* level, int xEditorTile, int yEditorTile)
{
    Init();
    m_State = STATE::FIND_OWL_IDLE;
    m_CanBlink = false;
    SetSortingLayer("Solid", 2, true);
    CheckForInsideWallSecret(level, xEditorTile, yEditorTile);
}

// Opening the chest counts as a hit without a player. The state test lets a second opening, or one
// after the owl was already found, pass without effect.
void Owl::OnChestOpen()
{
    if (m_State != STATE::FIND_OWL_IDLE) return;
    Hit(HitInfo{false, nullptr});
}

// The tile numbers are doubled to get grid cells, and the owl stands 8 to the right of that cell's
// left edge. Example: xT 5 and yT 3 give cell (10, 6). Returns null without a log line if no owl
// can be made.
Owl* Owl::CreateForFindOwlOffChest(Level& level, int xT, int yT)
{
    const engine::Vec2 corner = TileGrid::TopLeftAtGridPosition(Int2{2 * xT, 2 * yT});
    const engine::Vec3 at = level.GetObject().Position() + engine::Vec3{corner.x + 8.0f, corner.y, 0.0f};
    engine::SceneObject* made = engine::Templates::TryInstantiate(kTemplateName, at);
    Owl* owl = made ? made->GetComponent<Owl>() : nullptr;
    if (!owl) return nullptr;
    made->SetParent(&level.GetObject(), true);
    owl->m_State = STATE::FIND_OWL_IDLE;
    return owl;
}

void Owl::FindOwlReward(const HitInfo& hit)
{
    OwlQuestRecord::RunFlags& run = OwlQuestRecord::Run();
    // Counted before OnFindOwl runs, since that takes its number of loops from the count. The
    // subquest is completed on the first find only; later finds still give a reward.
    if (++run.findOwlCount == 1) OwlQuestRecord::SetSubquestComplete(kSubquestFindOwl);
    const engine::Vec3 at = GetObject().Position();
    // One roll picks the kind of reward: gems, or else a random unlocked relic. With no inventory
    // or no relic to give, nothing drops, but the owl still counts as found and flies off.
    if (Utilities::GetRandomPercent(kFindOwlGemChance)) {
        Collectible::SpawnGems(kFindOwlGems, at, HorDirection::NONE, 180.0f, 280.0f, 5, 0, false, 70.0f, -1, false, false);
    } else if (Inventory* inventory = Inventory::GetInventory(1)) {
        // A hit from OnChestOpen carries no player, so the current hero stands in. He is needed
        // only to tell the relic whether he is to the right of the owl.
        const Player* hero = hit.player ? hit.player : Hero();
        if (const UpgradeItem* relic = inventory->GetRandomRelicFromUnlocked())
            Inventory::CreateDroppingRelic(*relic, at, hero && hero->GetObject().Position().x > at.x);
    }
    ResetSortingLayer();
    WakeUpSFX();
    if (FeatsManager::HasInstance()) FeatsManager::Instance().IncrementFeatValue(FeatsManager::FEAT_ID::FINDOWL, 1);
    OnFindOwl();
}

// Flies one loop for each find so far, so the third find gives three loops, then a thumbs up and
// away. The lower bound of 1 covers a call made while the count is still 0. Hits are switched off
// before the flight begins.
void Owl::OnFindOwl()
{
    m_State = STATE::FIND_OWL_FLY_AWAY;
    SetHittable(false, true);
    const engine::Handle<Owl> self(this);
    StartLoopDeLoopMovement(MOVE_ANIM::FLY_HAPPY, std::max(1, OwlQuestRecord::Run().findOwlCount), [self] {
        if (Owl* owl = self.Get()) owl->ThumbsUpAndLeave();
    }, 24.0f, 0.8f);
}

// Reuses the component if the owl already has one, so calling this again does not stack a second
// one on the same object.
void Owl::CheckForInsideWallSecret(Level* level, int xTile, int yTile)
{
    InsideWallSecret* secret = GetObject().GetComponent<InsideWallSecret>();
    if (!secret) secret = &GetObject().AddComponent<InsideWallSecret>();
    secret->CheckForInsideWall(level, xTile, yTile);
}

// --- The chest shop ------------------------------------------------------------------------------------

void Owl::InitInDidarodShop()
{
    if (m_HasInitInDidarodShop) return;
    m_HasInitInDidarodShop = true;
    m_State = STATE::BREAK_COG_MACHINE_HOVER_DIDAROD;
    engine::Vec3 p = GetObject().Position();
    p.z = 0.0f;
    GetObject().SetPosition(p);
    Level* level = StageCurrentLevel();
    if (level) {
        const engine::Vec3 l = level->GetObject().Position();
        // Turns the world position into tiles of 16 counted from the room's top left corner; y is
        // turned round because world y grows upwards and rows grow downwards. Example: 200 right
        // and 72 below the corner give column 12 and row 4.
        CheckForInsideWallSecret(level, static_cast<int>((p.x - l.x) / 16.0f), static_cast<int>((l.y - p.y) / 16.0f));
    }
    StartFigureOfEightMovement(MOVE_ANIM::FLY_PEEK);
}

// The owl leaves only if the hero now carries the cog string; otherwise it goes on hovering, and
// the next closing asks again. The new state is picked up by UpdateRunSteps, which starts the
// farewell.
void Owl::OnCloseDidarodShop()
{
    if (m_State != STATE::BREAK_COG_MACHINE_HOVER_DIDAROD) return;
    const HeroItemBuffs* items = HeroItemBuffs::Of(Hero());
    if (!items || !items->HasPlayerTempItem(kCogString)) return;
    OwlQuestRecord::Run().hasBoughtCogOnString = true;
    m_State = STATE::BREAK_COG_MACHINE_HOVER_DIDAROD_LEAVE;
}

// --- The cog machine -----------------------------------------------------------------------------------

RidurCapsule* Owl::CogMachine() const { return m_RidurCapsuleInstance.Get(); }

// Checks the remembered owl against the capsule asked about, so an owl that belongs to another
// capsule, or is gone, gives null.
Owl* Owl::CogMachineOwl(const RidurCapsule& capsule)
{
    Owl* owl = s_CogMachineOwl.Get();
    return owl && owl->m_RidurCapsuleInstance.Get() == &capsule ? owl : nullptr;
}

// Makes the owl in the first stage while its subquest is active. It must hang on the capsule and
// sit on its perch before InitOnCogMachine, because that call records the local position as the
// place to land on later.
void Owl::SeatOnCogMachine(RidurCapsule& capsule, Level& level)
{
    if (StageController::Stage != 1 || !SubquestActive(kSubquestBreakCogMachine)) return;
    engine::SceneObject* made = engine::Templates::TryInstantiate(kTemplateName, capsule.GetObject().Position());
    Owl* owl = made ? made->GetComponent<Owl>() : nullptr;
    if (!owl) {
        engine::Log::Error("owl: no \"Owl\" template for the drill capsule's cog machine");
        return;
    }
    made->SetParent(&capsule.GetObject(), false);
    made->SetLocalPosition(owl->m_CogMachinePerch);
    owl->InitInRun(&level);
    owl->InitOnCogMachine(&capsule, "Default", 0);
}

void Owl::InitOnCogMachine(RidurCapsule* capsule, std::string_view machineTopSortingLayerName, int machineTopSortingOrder)
{
    if (m_HasInitOnCogMachine) return;
    m_HasInitOnCogMachine = true;
    Init();
    m_RidurCapsuleInstance = engine::Handle<RidurCapsule>(capsule);
    s_CogMachineOwl = engine::Handle<Owl>(this);
    m_CogMachinePerchLocalPos = GetObject().LocalPosition();
    m_State = STATE::BREAK_COG_MACHINE_IDLE_COG_MACHINE;
    SetHittable(false, true);
    PlayAnimation(ANIM_IDLE, false);
    engine::Vec3 p = GetObject().Position();
    p.z = 0.0f;
    GetObject().SetPosition(p);
    // The usual layer is stored before it is replaced, so that FlyOffCogMachine can go back to it.
    // The owl is drawn one above the machine's top: order 0 gives the owl 1.
    StoreDefaultSortingLayer();
    SetSortingLayer(machineTopSortingLayerName, machineTopSortingOrder + 1, true);
}

// Rises 16 from the perch and hovers while the award is shown. The landing is not started here:
// UpdateRunSteps counts the hover and calls StopHoverCogMachine.
void Owl::OnComboCuirassAwardStart()
{
    m_State = STATE::BREAK_COG_MACHINE_HOVER_COG_MACHINE;
    StartMove(GetObject().Position() + engine::Vec3{0.0f, kCogHoverRise, 0.0f}, MOVE_ANIM::FLY_PEEK, nullptr,
              MOVE_STATE::IDLE_AT_TARGET, nullptr);
}

// Only gives leave to land and keeps the callback. It runs after the owl has landed and finished
// its hop, not when this call returns.
void Owl::OnComboCuirassAwardEnd(Action callback)
{
    m_CanStopHoverCogMachine = true;
    m_StopHoverCogMachineCallback = std::move(callback);
}

void Owl::StopHoverCogMachine()
{
    // Permission and timer are reset first, so UpdateRunSteps does not start a second landing and
    // a later award counts its hover from zero.
    m_CanStopHoverCogMachine = false;
    m_HoverCogMachineTimer = 0;
    m_CurMoveState = MOVE_STATE::NONE;
    m_CurMoveDir = {0.0f, -1.0f, 0.0f};
    const RidurCapsule* capsule = CogMachine();
    const engine::Vec3 base = capsule ? capsule->GetObject().Position() : GetObject().Position();
    const engine::Handle<Owl> self(this);
    // The capsule's position is read now, so the landing follows a capsule that has moved since
    // the owl sat down. The flight ends 13 below the perch; its callback then sets the exact perch
    // position before the hop plays.
    StartMove(base + m_CogMachinePerchLocalPos + engine::Vec3{0.0f, -kCogLandFrom, 0.0f}, MOVE_ANIM::FLY_PEEK, [self] {
        Owl* owl = self.Get();
        if (!owl) return;
        owl->GetObject().SetLocalPosition(owl->m_CogMachinePerchLocalPos);
        owl->SetEndOfAnimDelegate(ANIM_IDLE_HOP, [self] {
            Owl* o = self.Get();
            if (!o) return;
            o->PlayAnimation(ANIM_IDLE, false);
            o->m_State = STATE::BREAK_COG_MACHINE_IDLE_COG_MACHINE;
            // The stored callback is emptied before it is called, so it runs once, and a new one
            // that it may register is not wiped afterwards.
            if (Action callback = std::exchange(o->m_StopHoverCogMachineCallback, nullptr)) callback();
        });
        owl->PlayAnimation(ANIM_IDLE_HOP, true);
    }, MOVE_STATE::NONE, m_StopHoverCogMachineParamaters ? &*m_StopHoverCogMachineParamaters : nullptr);
}

void Owl::OnCatchCog()
{
    OwlQuestRecord::Run().hasBrokenCogMachine = true;
    if (HeroItemBuffs* items = HeroItemBuffs::Of(Hero())) {
        // Removes one entry of the cog string, the first found. A hero without it, or no hero at
        // all, does not stop the catch from counting.
        auto it = std::find(items->m_TempItems.begin(), items->m_TempItems.end(), std::string(kCogString));
        if (it != items->m_TempItems.end()) items->m_TempItems.erase(it);
    }
    PlayAnimation(ANIM_COG_CATCH, true);
    CogOnStringReturn::MoveUpSFX();
}

// The owl stays on the machine until the sad animation ends and only then flies off. The caller's
// callback runs at that moment even if the owl no longer exists, so whatever waits for it can go
// on.
void Owl::OnCogFail(Action callback)
{
    const engine::Handle<Owl> self(this);
    SetEndOfAnimDelegate(ANIM_COG_SAD, [self, callback] {
        if (Owl* owl = self.Get()) owl->FlyOffCogMachine(MOVE_ANIM::FLY);
        if (callback) callback();
    });
    PlayAnimation(ANIM_COG_SAD, true);
    OwlSound("mk_bopped", 128);
}

// Moves the owl from the capsule to its level, so it no longer moves with the capsule. The world
// position is read before the parent changes and written back afterwards with z at 0.
void Owl::FlyOffCogMachine(MOVE_ANIM moveAnim)
{
    engine::Vec3 p = GetObject().Position();
    p.z = 0.0f;
    GetObject().SetParent(CurrentLevel() ? &CurrentLevel()->GetObject() : nullptr, true);
    GetObject().SetPosition(p);
    ResetSortingLayer();
    m_State = STATE::BREAK_COG_MACHINE_FLY_OFF_COG_MACHINE;
    m_CurMoveDir = {0.0f, -1.0f, 0.0f};
    LeaveOffTop(moveAnim);
}

// --- Side rooms ----------------------------------------------------------------------------------------

void Owl::UpdateSideRoomLock()
{
    // The states are compared by their order in STATE, so the side room states from waiting
    // outside to waiting for the player must stay together there.
    if (m_HasDisabledInputForSideRoom || m_State < STATE::SIDE_ROOM_WAIT_OUTSIDE_DOOR || m_State > STATE::SIDE_ROOM_WAIT_FOR_PLAYER)
        return;
    const Level* sideRoom = m_SideRoomInstance.Get();
    if (!sideRoom || StageCurrentLevel() != sideRoom) return;
    m_HasDisabledInputForSideRoom = true;
    // Released by the pipe or by the companion; a restart releases it too, so no run starts locked.
    if (PlayerInput::instance) PlayerInput::instance->DisableInput(std::string(kEnterSideRoomLock), true, false);
}

// Asks whether the lock is held first, so it can be called when the room was never locked or the
// pipe has already released it.
void Owl::ReleaseSideRoomLock()
{
    if (PlayerInput::instance && PlayerInput::instance->IsLockHeld(kEnterSideRoomLock))
        PlayerInput::instance->EnableInput(kEnterSideRoomLock);
}

// The way counts as open when the wall is broken, when the door is open, or when the hero is
// already in the side room. The last case keeps the owl from waiting for ever if the blockade has
// gone.
void Owl::UpdateSideRoomWaitOutsideDoor()
{
    const engine::SceneObject* blockade = SideRoomBlockade();
    bool open = m_SideRoomInstance.Get() && StageCurrentLevel() == m_SideRoomInstance.Get();
    if (!open && blockade) {
        if (m_SideRoomIsBombableWall) {
            const BombableWall* wall = blockade->GetComponent<BombableWall>();
            open = wall && wall->Broken();
        } else {
            const PathDoor* door = blockade->GetComponent<PathDoor>();
            open = door && door->IsOpen;
        }
    }
    if (!open) return;
    // Changed before the startle or the flight begins, so the next step does not start them again.
    // A blown-up wall startles the owl before it goes in; an opened door lets it go in directly.
    m_State = STATE::SIDE_ROOM_ENTER_ROOM;
    if (m_SideRoomIsBombableWall) {
        const engine::Handle<Owl> self(this);
        StartInterruptState(INTERRUPT_TYPE::STARTLE, [self] {
            if (Owl* owl = self.Get()) owl->SideRoomEnter();
        });
    } else {
        SideRoomEnter();
    }
}

void Owl::SideRoomEnter()
{
    m_CurMoveDir = {0.0f, -1.0f, 0.0f};
    const engine::Vec3 target =
        GetObject().Position() + engine::Vec3{m_SideRoomOnLeftSide ? -kSideRoomEnterSide : kSideRoomEnterSide, -kSideRoomEnterDrop, 0.0f};
    const engine::Handle<Owl> self(this);
    StartMove(target, m_SideRoomIsBombableWall ? MOVE_ANIM::FLY_WITH_SCREWDRIVER : MOVE_ANIM::FLY_HAPPY, [self] {
        Owl* owl = self.Get();
        if (!owl) return;
        owl->m_State = STATE::SIDE_ROOM_WAIT_FOR_PLAYER;
        // The owl belongs to the side room only after it has arrived; until then it keeps the
        // level it waited in.
        owl->SetLevel(owl->m_SideRoomInstance.Get());
    }, MOVE_STATE::IDLE_AT_TARGET, m_EnterSideRoomParameters ? &*m_EnterSideRoomParameters : nullptr);
}

// Works in two parts once input is locked. When the camera has stopped in the side room, the
// companion is sent in, once. Then the owl waits for its permission to act, shows a thumbs up and
// goes on to SideRoomAction.
void Owl::UpdateSideRoomWaitForPlayer()
{
    if (!m_HasDisabledInputForSideRoom) return;
    if (!m_HasRavadaVuzaziEntered && !CameraPanning() && StageCurrentLevel() == m_SideRoomInstance.Get()) {
        m_HasRavadaVuzaziEntered = true;   // the shield companion walks in behind the owl
        if (RavadaVuzazi* companion = RavadaVuzazi::SideRoomInstance()) companion->EnterSideRoom();
    }
    // The companion's word, kept by the run's questline (or, without one, by the owl).
    EnchantressQuest* quest = EnchantressQuest::Instance();
    if (!s_CanOwlPerformSideRoomAction && !(quest && quest->m_CanOwlPerformSideRoomAction)) return;
    // Both places are cleared whichever of them gave the word, so one permission starts one action
    // and none is left for a later room.
    s_CanOwlPerformSideRoomAction = false;
    if (quest) quest->m_CanOwlPerformSideRoomAction = false;
    OwlSound("ally jingle", 0);
    // The state moves on before the thumbs up plays, so this wait is not entered again during the
    // animation.
    m_State = m_SideRoomIsBombableWall ? STATE::BOMB_WALL_FLY_TO_PIPE : STATE::SKELETON_KEY_PICKUP_SCREWDRIVER;
    const engine::Handle<Owl> self(this);
    ThumbsUp([self] {
        if (Owl* owl = self.Get()) owl->SideRoomAction();
    }, m_SideRoomIsBombableWall);
}

void Owl::SideRoomAction()
{
    if (RavadaVuzazi* companion = RavadaVuzazi::SideRoomInstance()) companion->LeaveSideRoom();
    m_CurMoveDir = {0.0f, -1.0f, 0.0f};
    const engine::Handle<Owl> self(this);
    if (m_SideRoomIsBombableWall) {
        const StageController* stage = StageController::Instance();
        engine::SceneObject* pipeObject = stage ? stage->m_OwlPipeInstance.Get() : nullptr;
        const OwlPipe* pipe = pipeObject ? pipeObject->GetComponent<OwlPipe>() : nullptr;
        // Without a pipe or its entry point the owl's own position is the target, so the steps
        // still lead to BOMB_WALL_USE_PIPE, which releases the input lock itself if there is no
        // pipe.
        const engine::Vec3 target = pipe && pipe->m_OwlEnterPos ? pipe->m_OwlEnterPos->Position() : GetObject().Position();
        StartMove(target, MOVE_ANIM::FLY_WITH_SCREWDRIVER, [self] {
            if (Owl* owl = self.Get()) owl->m_State = STATE::BOMB_WALL_USE_PIPE;
        }, MOVE_STATE::WAIT_AT_TARGET, nullptr);
        return;
    }
    const StageController* stage = StageController::Instance();
    const engine::SceneObject* relic = stage ? stage->m_ScrewDriverRelicForOwl.Get() : nullptr;
    // Hovers 13 above the relic to pick it up, or above its own place if the relic is gone.
    const engine::Vec3 target = (relic ? relic->Position() : GetObject().Position()) + engine::Vec3{0.0f, 13.0f, 0.0f};
    StartMove(target, MOVE_ANIM::FLY, [self] {
        Owl* owl = self.Get();
        if (!owl) return;
        // Stops the movement so the owl stays over the relic while the pick-up animation plays;
        // the flight out starts from the end of that animation.
        owl->m_CurMoveState = MOVE_STATE::NONE;
        owl->SetEndOfAnimDelegate(ANIM_FLY_SCREWDRIVER_PICKUP, [self] {
            Owl* o = self.Get();
            if (!o) return;
            OwlQuestRecord::Run().hasOwlFlownOffWithScrewdriver = true;
            const float side = o->m_SideRoomOnLeftSide ? -1.0f : 1.0f;
            o->m_CurMoveDir = Unit({side, 1.0f, 0.0f});
            o->SetHittable(true, true);
            // Points into the owl's own member. The later callback uses it only after its handle
            // has resolved, so it is never read once the owl is gone.
            const OwlMovementParameters* leave = o->m_LeaveScrewdriverRoomParameters ? &*o->m_LeaveScrewdriverRoomParameters : nullptr;
            // Leaves in two legs and then an open end. Example for a room on the right, from (0,
            // 0): first to (30, -80), then to (30, -400), and on downwards until off screen.
            o->StartMove(o->GetObject().Position() + engine::Vec3{30.0f * side, -80.0f, 0.0f}, MOVE_ANIM::FLY_WITH_SCREWDRIVER, [self, leave] {
                Owl* o2 = self.Get();
                if (!o2) return;
                o2->StartMove(o2->GetObject().Position() + engine::Vec3{0.0f, -320.0f, 0.0f}, MOVE_ANIM::FLY_WITH_SCREWDRIVER, [self] {
                    if (Owl* o3 = self.Get()) o3->StartContinueMovingAndRemoveOffscreen(kDown);
                }, MOVE_STATE::NONE, leave);
            }, MOVE_STATE::NONE, leave);
        });
        owl->PlayAnimation(ANIM_FLY_SCREWDRIVER_PICKUP, true);
    }, MOVE_STATE::NONE, nullptr);
}

// --- The screwdriver drop ------------------------------------------------------------------------------

void Owl::UpdateDropScrewdriver()
{
    Player* hero = Hero();
    switch (m_State) {
    case STATE::DROP_SCREWDRIVER_WAIT: {
        // Starts once the hero has fallen far enough. The drop point is 230 below the room's
        // origin, so with the origin at y 0 he must be below y 20.
        if (!hero || hero->GetObject().Position().y >= m_DropScrewdriverPos.y + kDropScrewdriverHeroBelow) return;
        const CameraController* camera = CameraController::Instance();
        const float width = camera ? camera->WIDTH : 0.0f;
        // The start is worked out from the old x, before the next lines aim the drop at the hero.
        // Example: with a screen width of 400 the owl appears 500 to the left of the planned
        // point. The hero's x is read once and not followed during the flight.
        GetObject().SetPosition(m_DropScrewdriverPos - engine::Vec3{width + kDropScrewdriverEnterBeyond, 0.0f, 0.0f});
        if (m_SpriteRenderer) m_SpriteRenderer->SetEnabled(true);
        m_DropScrewdriverPos.x = hero->GetObject().Position().x;
        const engine::Handle<Owl> self(this);
        StartMove(m_DropScrewdriverPos, MOVE_ANIM::FLY_WITH_SCREWDRIVER, [self] {
            if (Owl* owl = self.Get()) owl->m_State = STATE::DROP_SCREWDRIVER_DROP;
        }, MOVE_STATE::WAIT_AT_TARGET, m_DestroyRidurMachineStartParameters ? &*m_DestroyRidurMachineStartParameters : nullptr);
        SetSortingLayer("Debris foreground", 100, true);
        m_State = STATE::DROP_SCREWDRIVER_ENTER;
        return;
    }
    case STATE::DROP_SCREWDRIVER_DROP: {
        // Set as soon as the drop begins, not when the hero picks the item up. From here on
        // DrillSceneStartsHere is false and the owl's start condition no longer holds.
        OwlQuestRecord::Run().hasOwlGivenScrewdriver = true;
        // This state is visited on each step of the animation; the test keeps the delegate and the
        // animation from being set up again while it is already playing.
        if (CurrentAnimation() != ANIM_FLY_SCREWDRIVER_DROP) {
            const engine::Handle<Owl> self(this);
            SetEndOfAnimDelegate(ANIM_FLY_SCREWDRIVER_DROP, [self] {
                Owl* owl = self.Get();
                if (!owl) return;
                owl->StartIdleAtPosition(MOVE_ANIM::FLY_HAPPY);
                owl->m_State = STATE::DROP_SCREWDRIVER_HAPPY;
            });
            PlayAnimation(ANIM_FLY_SCREWDRIVER_DROP, false);
        }
        s_DropScrewdriverInstance = this;
        return;
    }
    case STATE::DROP_SCREWDRIVER_HAPPY: {
        if (++m_DropScrewdriverHappyTimer != kDropScrewdriverHappySteps || !hero) return;
        // The owl settles in front of the hero's face. Example: a hero at (100, 50) looking left
        // gets the owl at (20, 70).
        const float s = hero->IsFacingRight() ? 1.0f : -1.0f;
        m_CurMoveDir = Unit({0.4f * s, 0.75f, 0.0f});
        const engine::Handle<Owl> self(this);
        StartMove(hero->GetObject().Position() + engine::Vec3{80.0f * s, 20.0f, 0.0f}, MOVE_ANIM::FLY_HAPPY, [self] {
            if (Owl* owl = self.Get()) owl->m_State = STATE::DROP_SCREWDRIVER_DIALOGUE;
        }, MOVE_STATE::IDLE_AT_TARGET, nullptr);
        return;
    }
    case STATE::DROP_SCREWDRIVER_DIALOGUE:
        // The pause is counted only after the new-item box has closed. The equality below then
        // opens the dialogue on a single step, the twenty-fifth.
        if (!s_HasNewItemUIForScrewdriverClosed) return;
        if (++m_DropScrewdriverDialogueTimer != kDropScrewdriverDialogueSteps) return;
        m_CustomAnimControl = true;
        m_PlayerLookAtNPCDuringDialogue = true;
        OnInteract();
        // Nothing to say, or no box to say it in: the owl still leaves, or the hero would wait for ever.
        if (!IsTalking()) {
            engine::Log::Error("owl: the screwdriver-drop dialogue did not open; the owl leaves at once");
            OnScrewdriverDialogueStartClosing();
        }
        return;
    default: return;
    }
}

// The screwdriver is created by the stage's current level and not as part of the owl, then placed
// 7 to the right of the owl and 24 below it. With no level or no template the hero gets nothing
// and the scene goes on.
void Owl::DropScrewdriverObject()
{
    Level* level = StageCurrentLevel();
    engine::SceneObject* made = level ? level->CreateObject("a", std::string(kDroppedScrewdriverTemplate), 0, 0, 0, false) : nullptr;
    if (!made) {
        engine::Log::Error("owl: no \"" + std::string(kDroppedScrewdriverTemplate) + "\" to drop; the hero gets no screwdriver");
        return;
    }
    made->SetPosition(GetObject().Position() + kDroppedScrewdriverOffset);
}

void Owl::OnScrewdriverDialogueStartClosing()
{
    const auto& condition = CurrentAppearInRunCondition();
    // The owl's other dialogues may end here too; only the screwdriver drop starts this way of
    // leaving.
    if (!condition || condition->conditionName != DESTROY_RIDUR_MACHINE_START) return;
    m_ContinueMovingAndRemoveOffscreenAllowRemove = false;
    m_State = STATE::DROP_SCREWDRIVER_LEAVE;
    const Player* hero = Hero();
    const float s = hero && hero->IsFacingRight() ? 1.0f : -1.0f;
    m_CurMoveDir = Unit({0.5f * s, -0.25f, 0.0f});
    LeaveOffBottom(MOVE_ANIM::FLY_HAPPY);
    // Has to be false after LeaveOffBottom as well. If the owl were removed before its leave timer
    // ran out, UpdateRunSteps would never give the hero his input back; that same pass sets this
    // to true.
    m_ContinueMovingAndRemoveOffscreenAllowRemove = false;
    m_DropScrewdriverLeaveTimer = 1;
}

// --- With the shield companion -------------------------------------------------------------------------

void Owl::InitWithRavadaVuzazi(bool hasScrewdriver, bool onLandingPlatform, bool isHappy)
{
    Init();
    m_State = STATE::WITH_RAVADA_VUZAZI;
    SetHittable(false, true);
    StartIdleAtPosition(hasScrewdriver      ? MOVE_ANIM::FLY_WITH_SCREWDRIVER
                        : onLandingPlatform ? MOVE_ANIM::FLY_PEEK
                        : isHappy           ? MOVE_ANIM::FLY_HAPPY
                                            : MOVE_ANIM::FLY);
}

// Brings the owl back to plain hovering beside the companion, at the place it has reached. The
// move that follows GenieConfession_WakeUp ends here.
void Owl::ResetWithRavadaVuzazi()
{
    m_State = STATE::WITH_RAVADA_VUZAZI;
    StartIdleAtPosition(MOVE_ANIM::FLY);
}

// Hands the owl over to its level before it flies off, so it does not go on moving with the
// platform. It heads up and slightly towards the nearer side at first, then leaves by the bottom.
// With no level the split lies at world x 264.
void Owl::LeaveLandingPlatform(bool isHoldingScrewdriver)
{
    const engine::Vec3 p = GetObject().Position();
    GetObject().SetParent(CurrentLevel() ? &CurrentLevel()->GetObject() : nullptr, true);
    const Level* level = CurrentLevel();
    const bool left = p.x < (level ? level->GetObject().Position().x : 0.0f) + kFindOwlLeftOfX;
    m_CurMoveDir = Unit({left ? -0.3f : 0.3f, 1.0f, 0.0f});
    LeaveOffBottom(isHoldingScrewdriver ? MOVE_ANIM::FLY_WITH_SCREWDRIVER : MOVE_ANIM::FLY);
}

// --- The genie confession ------------------------------------------------------------------------------

void Owl::GenieConfession_Startle()
{
    m_State = STATE::GENIE_CONFESSION_STARTLE;
    m_CurMoveState = MOVE_STATE::NONE;
    genieConfessionStartleTimerFrames = 0;
    PlayAnimation(ANIM_FLY_STARTLE_LOOP, true);
}

// Places the owl at once, with no flight. It has no timer: the owl stays like this until another
// call, such as GenieConfession_WakeUp, changes its state. Blinking is off so that it does not
// open its eyes meanwhile.
void Owl::GenieConfession_Sleep(engine::Vec3 position)
{
    m_CurMoveState = MOVE_STATE::NONE;
    m_CanBlink = false;
    m_State = STATE::GENIE_CONFESSION_SLEEP;
    GetObject().SetPosition(position);
    PlayAnimation(ANIM_IDLE, true);
}

// The position is where the owl will fly to, not where it wakes. It blinks in place for 25 steps
// first, so target and direction are stored for UpdateRunSteps, which then starts the move.
void Owl::GenieConfession_WakeUp(engine::Vec3 position, engine::Vec3 backwardsDir)
{
    m_State = STATE::GENIE_CONFESSION_WAKE_UP;
    m_CanBlink = true;
    PlayAnimation(ANIM_IDLE_BLINK, true);
    genieConfessionWakeUpTargetPosition = position;
    genieConfessionWakeUpBackwardsDir = backwardsDir;
    genieConfessionWakeUpTimer = kConfessionWakeUpSteps;
}
