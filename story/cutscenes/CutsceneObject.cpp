/*
 * Runs one cutscene's object: each fixed step advances its timeline, which calls back into this
 * component to move, show or re-sprite children and to fire named events. Those events go through
 * a table of operations or to a supporting component on the target, and from there reach the
 * player, camera, stage, inventory and the links of other folders. The id is given after OnEnable
 * has subscribed, so shared handlers look at m_ID when they fire, not when they are added. Two
 * cutscenes, the vault entrance and the enchantress's intro, keep working after they have ended or
 * been skipped, and finish on where the hero has got to. Most lookups may come back null, and the
 * step concerned is then passed over.
 */
#include "story/cutscenes/CutsceneObject.hpp"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "gear/Familiar.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "items/Inventory.hpp"
#include "items/follow/ItemFollow.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/background/BackgroundElement.hpp"
#include "player/hero/Player.hpp"
#include "save/RunHistory.hpp"
#include "story/feats/FeatsManager.hpp"
#include "stage/StageController.hpp"
#include "stage/flow/TunnelLoop.hpp"
#include "story/cutscenes/CutsceneActors.hpp"
#include "story/cutscenes/CutsceneLinks.hpp"
#include "story/cutscenes/CutsceneComponents.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"

namespace CutsceneObject {

// Nothing is searched for here: each enabled cutscene listens for the event from OnEnable and
// destroys itself when the id is its own. A disabled one has stopped listening and is not reached.
void DestroyCutscenesOfID(ID id) { DestroyCutscenesOfIDEvent.Invoke(id); }

void SnapFollowersStatic(bool familiars, bool followItems)
{
    Player* hero = StageController::CurrentHero();
    if (familiars) {
        if (PlayerFamiliarManager* manager = PlayerFamiliarManager::Of(hero)) {
            for (Familiar* familiar : manager->GetAllFamiliarsAndAmiiboFamiliars()) familiar->SnapToPlayer();
        }
    }
    if (followItems) {
        if (Inventory* inventory = Inventory::GetInventory(1)) {
            for (ItemFollow* item : inventory->FollowItems()) item->SnapToPlayer();
        }
    }
}

// Ending the cutscene does not lift this by itself; UnhideFollowItems is the matching call.
void HideFollowItemsStatic()
{
    if (Inventory* inventory = Inventory::GetInventory(1)) inventory->SetAllFollowItemsHidden(true);
}

void TryUnlockTimePlayedFeatStatic()
{
    const RunHistory* run = RunHistory::Current();
    FeatsManager& feats = FeatsManager::Instance();
    const FeatsManager::FEAT* quick = feats.GetFeatById(FeatsManager::FEAT_ID::QUICK);
    if (!run || !quick) return;
    // Meeting the target exactly still counts: with a target of 1800, a stored time of 1800
    // unlocks the feat and 1801 does not. The two numbers are compared as stored, so they must be
    // in the same unit.
    if (run->GetInt(RunHistory::INT::ID::TIME_PLAYED) <= quick->target) feats.UnlockFeat(FeatsManager::FEAT_ID::QUICK, true);
}

void ResetFirefliesStatic() { CutsceneLinks::Get().setFireflyFlight(false, false); }

void CutSnow2SpawnRavadaVuzaziStatic()
{
    const StageController* stage = StageController::Instance();
    if (!stage) return;
    for (Level* level : stage->levels) {
        if (!level || level->m_SpecialType != SpecialRoomType::DECISION_ROOM) continue;
        // Both the floor height and the fixed offset are relative to this origin. A room at y -40
        // whose floor top is 3 gets the figure at y -37; when no floor top is found, the offset's
        // own y takes its place.
        const engine::Vec3 origin = level->GetObject().Position();
        // On the room's own floor, where the snow globe stood: rooms lay it at different depths.
        const float floor = SnowGlobeSequencePlayer::FloorTopIn(*level).value_or(kRavadaVuzaziDecisionRoomOffset.y);
        const engine::Vec2 at{origin.x + kRavadaVuzaziDecisionRoomOffset.x, origin.y + floor};
        if (!CutsceneLinks::Get().placeRavadaVuzazi(*level, at)) {
            engine::Log::Warning("cutscene: ravada vuzazi could not be placed in the decision room");
        }
        return;   // the first decision room only
    }
}

namespace {

constexpr std::string_view kTowerReference = "TOD WITH TOP";
constexpr std::string_view kSignReference = "SIGN";

// Every tomb room of the stage, in order; rooms without tomb room events answer false and are passed by.
void ForEachTombRoom(CutsceneLinks::TombRoomOp op)
{
    const StageController* stage = StageController::Instance();
    if (!stage) return;
    for (Level* level : stage->levels) {
        if (level && level->m_SpecialType == SpecialRoomType::TOMB_ROOM) CutsceneLinks::Get().tombRoomEvent(*level, op);
    }
}

// Null both without a stage and when the stage has no current level, so callers have one check to
// make for the two cases.
Level* CurrentLevel()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}

template <class Asset>
void RequestGroup(TemporaryAssetLoader::ASSET_ID group)
{
    // A group the loader has no asset for is passed over without a message. Callers make sure the
    // loader itself exists first, as EnchantressIntroStep does.
    if (TemporaryAssetLoader::GetAssetByID(group)) TemporaryAssetLoader::LoadAssetAsync<Asset>(group, true);
}

} // namespace

// The silent lookup, for references a scene can do without. Empty slots are skipped and, if two
// references share a name, the first in the list wins.
CutsceneReference* Component::FindReference(std::string_view reference) const
{
    for (CutsceneReference* r : cutsceneReferences) {
        if (r && r->Reference == reference) return r;
    }
    return nullptr;
}

// For references an event cannot work without: a miss is logged with the cutscene's name, so
// callers just return on null and need no message of their own.
CutsceneReference* Component::GetReferencedObject(std::string_view reference) const
{
    if (CutsceneReference* r = FindReference(reference)) return r;
    engine::Log::Error("cutscene " + std::string(IdName(m_ID)) + " has no reference '" + std::string(reference) +
                       "'; its event is skipped");
    return nullptr;
}

int Component::GetInt(std::string_view name) const
{
    // An unset name reads as 0 and is not added to the map, so a mistyped name looks the same as a
    // real zero.
    auto it = ints.find(name);
    return it == ints.end() ? 0 : it->second;
}

bool Component::GetBool(std::string_view name) const
{
    auto it = bools.find(name);
    // An unset name reads as false, which is what lets OnStart hide the tower when nobody has set
    // "true ending".
    return it != bools.end() && it->second;
}

void Component::SetGroundedFamiliarsPhasing()
{
    // OnDisable does not undo this, so a clip that fires it needs a later
    // StopGroundedFamiliarsPhasing event.
    if (PlayerFamiliarManager* manager = PlayerFamiliarManager::Of(StageController::CurrentHero())) manager->SetGroundedFamiliarsPhasing(true);
}

void Component::StopGroundedFamiliarsPhasing()
{
    if (PlayerFamiliarManager* manager = PlayerFamiliarManager::Of(StageController::CurrentHero())) manager->SetGroundedFamiliarsPhasing(false);
}

void Component::StrongShake()
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(6.0f, 6.0f, 1.3f, 0.82f, 1.0f, false, true);
}

void Component::StrongShakeConstant()
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(5.0f, 5.0f, 1.3f, 1.0f, 1.0f, false, true);
}

void Component::StopScreenShake()
{
    if (CameraController* camera = CameraController::Instance()) camera->StopScreenShake();
}

void Component::OnAdvance()
{
    if (InGameCutscenePlayer* player = InGameCutscenePlayer::Instance()) player->Advance();
}

void Component::ReenableDelvarWithoutInput()
{
    if (InGameCutscenePlayer* player = InGameCutscenePlayer::Instance()) player->ReenablePlayer(false);
}

void Component::UnhideFollowItems()
{
    if (Inventory* inventory = Inventory::GetInventory(1)) inventory->SetAllFollowItemsHidden(false);
}

void Component::AdjustTimeScale(float timeScale)
{
    // The request is dropped, not kept for later: clearing the flag afterwards does not bring the
    // missed time scale back.
    if (PreventTimeScaleAdjustments) return;
    if (StageController* stage = StageController::Instance()) stage->AdjustTimeScale(timeScale);
}

void Component::CutSnow1WiggleQZ()
{
    // The hero's game-start wake-up sound (the hub's sleeping double plays the same one).
    SoundManager::PlayNoGap("weighted_platform_jumpoff", 0.7f);
    // Looked up after the sound has started, so the sound is heard even when the reference or its
    // shake is missing.
    CutsceneReference* ref = GetReferencedObject("delvar shake");
    if (!ref) return;
    Shake* shake = ref->GetObject().GetComponent<Shake>();
    if (!shake) {
        engine::Log::Error("cutscene reference 'delvar shake' carries no shake; its wiggle is skipped");
        return;
    }
    shake->StartShake(1.5f, 0.0f, false, 1.3f, 0.87f);
}

void Component::ResetDKDefeatSortingLayer()
{
    CutsceneReference* ref = GetReferencedObject("dk");
    // A missing "dk" reference has already been logged by the lookup; a reference without a sprite
    // is passed over silently.
    engine::SpriteRenderer* sprite = ref ? ref->GetObject().GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!sprite) return;
    sprite->SetSortingLayerName("Solid");
    sprite->SetSortingOrder(0);
}

void Component::UpdateMusic(std::string_view newMusic, bool stopMusic)
{
    // An empty name keeps the current track, and a stop beats a name given with it. After
    // FadeOutMusic, an empty name without a stop leaves noMusic true, because there is still no
    // track; a real name clears it; a name together with a stop ends with no track and noMusic
    // true.
    if (!newMusic.empty()) musicName = std::string(newMusic);
    if (!musicName.empty()) noMusic = false;
    if (stopMusic) {
        noMusic = true;
        musicName.clear();
    }
    ShareMusic();
}

void Component::FadeOutMusic()
{
    noMusic = true;
    musicName.clear();
    ShareMusic();
}

// The stage's music asks the player, so the playing cutscene's track is kept there too.
void Component::ShareMusic()
{
    // Only the cutscene the player is running may write there, so an older instance that is still
    // alive cannot replace the current one's track.
    if (InGameCutscenePlayer* player = InGameCutscenePlayer::Instance(); player && player->CurrentInstance() == this) {
        player->SetCutsceneMusic(musicName, noMusic);
    }
    // Comes after the player has the new values, since this is what makes the stage ask for them.
    // It runs for any instance, current or not.
    if (StageController* stage = StageController::Instance()) stage->UpdateMusic(false);
}

void Component::OnDKLand()
{
    // Landed on the floor, the boss plays on in the cutscene's figures: the defeat sequence goes.
    const CutsceneEnding::Answers& answers = CutsceneEnding::Stand();
    // With no answer installed the boss counts as not on the wall, so the defeat sequence, if
    // there is one, is put away.
    const bool onWall = answers.drillBossOnWall && answers.drillBossOnWall();
    if (!onWall && answers.bossDefeatSequence) {
        if (engine::SceneObject* sequence = answers.bossDefeatSequence()) sequence->SetActive(false);
    }
    // Set on the wall as well as on the floor. The landing listener and the timeline's own
    // OnDKLand event both lead here, so this method has to stand being run twice.
    SetBool("DK landed", true);
}

void Component::DestroyMe() { engine::Destroy(&GetObject()); }

void Component::DisperseFireflies() { CutsceneLinks::Get().setFireflyFlight(true, false); }
void Component::ReturnFireflies() { CutsceneLinks::Get().setFireflyFlight(false, true); }

void Component::DisableBallOfVines()
{
    // Acts on the current level alone, whatever its type, while the four tomb room calls below go
    // through every tomb room of the stage. The event therefore has to fire while the tomb room is
    // the current level.
    Level* current = CurrentLevel();
    if (!current) {
        engine::Log::Error("cutscene " + std::string(IdName(m_ID)) + ": no current level for DisableBallOfVines");
        return;
    }
    CutsceneLinks::Get().tombRoomEvent(*current, CutsceneLinks::TombRoomOp::DISABLE_BALL_OF_VINES);
}

void Component::DisableTombRoomFrontColumns() { ForEachTombRoom(CutsceneLinks::TombRoomOp::DISABLE_FRONT_COLUMNS); }
void Component::DisableTombRoomFrontWalls() { ForEachTombRoom(CutsceneLinks::TombRoomOp::DISABLE_FRONT_WALLS); }
void Component::DisableTombRoomFloor() { ForEachTombRoom(CutsceneLinks::TombRoomOp::DISABLE_FLOOR); }
void Component::DisableTombRoomTransition() { ForEachTombRoom(CutsceneLinks::TombRoomOp::DISABLE_TRANSITION); }

// The tower of dusk leaves the picture: its rooms, and the far background of the first one.
void Component::DisableTowerOfDuskBackground()
{
    StageController* stage = StageController::Instance();
    if (!stage) return;
    bool first = true;
    for (Level* level : stage->levels) {
        if (!level || level->m_SpecialType != SpecialRoomType::ENDLESS_TOWER) continue;
        // The background is addressed by the location of the first tower room in the stage's list.
        // With three tower rooms, this call is made once with the first one's location, and all
        // three rooms are switched off.
        if (first) stage->DeactivateTowerOfDuskBackground(level->m_LocationId);
        first = false;
        level->GetObject().SetActive(false);
    }
}

void Component::SetZoridOzavuvEndOnWallState()
{
    const auto& onWall = CutsceneEnding::Stand().drillBossOnWall;
    // A snapshot taken when the event fires: if the boss leaves the wall later, the bool keeps its
    // value until the event is fired again. Without an answer it is false.
    SetBool("DK on wall", onWall && onWall());
}

void Component::OnCreated()
{
    // Previews, skipped versions and additional objects must not touch the hub. The id has to be
    // set before this runs, because the next line depends on it.
    if (PREVIEW_MODE || isSkippedVersion || isAdditionalObject) return;
    if (m_ID == ID::CREDITS_POST) CutsceneLinks::Get().hideFireflies();
}

// Past the tomb room, the enchantress's intro has done its work: the ending she leads to is fetched.
bool Component::EnchantressIntroStep()
{
    const Level* current = CurrentLevel();
    if (m_IntroHandedOver || !current || current->m_SpecialType != SpecialRoomType::ENDLESS_TOWER) return false;
    // The tower room right after the tomb room is still too early. Going from the tomb room to
    // tower room A and then B, this returns false in A and lets the handover happen in B. A tower
    // room with no previous level passes too.
    if (current->m_PreviousLevel && current->m_PreviousLevel->m_SpecialType == SpecialRoomType::TOMB_ROOM) return false;
    // Once: the object goes at the frame's end, and several fixed steps may run before.
    m_IntroHandedOver = true;
    DestroyMe();
    if (InGameCutscenePlayer* player = InGameCutscenePlayer::Instance()) player->UnloadCutscenes(false, ID::ENCHANTRESS_INTRO);
    // The handover is already done at this point, so the answer is true even when there is no
    // loader to fetch the ending with.
    if (!TemporaryAssetLoader::Instance()) return true;
    using A = TemporaryAssetLoader::ASSET_ID;
    RequestGroup<CutsceneTemplateAsset>(A::ENCHANTRESS_END);
    for (A group : {A::ADDITIONAL_OBJECT_AMULET, A::ADDITIONAL_OBJECT_ENCHANTRESS, A::ADDITIONAL_OBJECT_RAVADA_VUZAZI,
                    A::ADDITIONAL_OBJECT_DELVAR}) {
        RequestGroup<CutsceneActors::ActorAsset>(group);
    }
    return true;
}

void Component::OnEnable()
{
    // Kept instances go with the stage they were made in.
    m_PersistentToken = TunnelLoop::DestroyPersistentCutscenesEvent.Add([this] { DestroyMe(); });
    // The id is compared when the event arrives, because at this moment the object may not have
    // been given its own yet.
    m_DestroyToken = DestroyCutscenesOfIDEvent.Add([this](ID id) {
        if (id == m_ID) DestroyMe();
    });
    // The id is given after the object is made, so the landing is heard by every cutscene and
    // acted on by the drill boss's ending only.
    if (const auto& listen = CutsceneEnding::Stand().listenForDrillBossLanding) {
        m_DKLandToken = listen([this] {
            if (m_ID == ID::ZORID_OZAVUV_END) OnDKLand();
        });
        // The subscription has a flag of its own because the answer may be absent, and the token's
        // value alone would not tell whether there is anything to remove.
        m_ListensForDKLand = true;
    }
}

void Component::OnDisable()
{
    // The handlers added in OnEnable hold a bare pointer to this component, so each of them has to
    // be gone before it is. Enabling the object again subscribes afresh with new tokens.
    DestroyCutscenesOfIDEvent.Remove(m_DestroyToken);
    m_DestroyToken = 0;
    TunnelLoop::DestroyPersistentCutscenesEvent.Remove(m_PersistentToken);
    m_PersistentToken = 0;
    if (m_ListensForDKLand) {
        // The answer is looked up again here, so it may have been emptied since OnEnable; the flag
        // is cleared either way.
        if (const auto& stop = CutsceneEnding::Stand().stopListeningForDrillBossLanding) stop(m_DKLandToken);
        m_ListensForDKLand = false;
    }
}

void Component::OnStart()
{
    // Skipped versions and additional objects leave here, before HasInitialised is set at the end.
    if (isSkippedVersion || isAdditionalObject) return;
    if (m_ID == ID::CUT_SNOW_1 || m_ID == ID::CUT_SNOW_2) {
        // These two scenes need the hero's followers present, so familiars and follow items that
        // were switched off before are brought back first.
        if (PlayerFamiliarManager* manager = PlayerFamiliarManager::Of(StageController::CurrentHero())) manager->ReenableAllFamiliars(false);
        if (Inventory* inventory = Inventory::GetInventory(1)) {
            for (ItemFollow* item : inventory->FollowItems()) item->GetObject().SetActive(true);
        }
    }
    if (m_ID == ID::CREDITS_POST) {
        // The hub's tower stands in the last scene only after the true ending; the sign stands where the shop's does.
        // The stub clip carries neither yet: the scene plays on without them.
        CutsceneReference* tower = FindReference(kTowerReference);
        CutsceneReference* sign = FindReference(kSignReference);
        for (auto [name, found] : {std::pair{kTowerReference, tower != nullptr}, std::pair{kSignReference, sign != nullptr}}) {
            if (!found) engine::Log::Warning("cutscene CREDITS_POST has no reference '" + std::string(name) + "'; the scene plays without it");
        }
        // The bool is read once, here, so whoever starts the scene must have set it before
        // OnStart.
        if (tower) tower->GetObject().SetActive(GetBool("true ending"));
        float signX = 0.0f;
        // The hub is asked only when there is a sign to move. If it has no shop, the sign stays
        // where the scene placed it; otherwise just its x changes, and its height and depth are
        // kept.
        if (sign && CutsceneLinks::Get().shopSignX(signX)) {
            engine::Vec3 at = sign->GetObject().Position();
            at.x = signX;
            sign->GetObject().SetPosition(at);
        }
    }
    HasInitialised = true;
}

void Component::OnFixedUpdate()
{
    if (isAdditionalObject) return;
    // Starts once the clip has ended or been skipped and repeats every step until the hero stands
    // in the vault, when VaultEntranceStep sets the flag that closes this condition.
    if (m_ID == ID::VAULT_ENTRANCE && (HasEnded || isSkippedVersion) && !hasStoppedVaultEntranceSounds) VaultEntranceStep();
    // True means the object has just been marked for destruction, so its timeline must not be
    // stepped any more.
    if (m_ID == ID::ENCHANTRESS_INTRO && (HasEnded || isSkippedVersion) && EnchantressIntroStep()) return;
    // The component passes itself as the receiver, so one step can call SetPosition, SetActive,
    // SetSprite and CallEvent below. A skipped version never plays its timeline, even if one was
    // given to it.
    if (!isSkippedVersion && m_Timeline.IsPlaying()) m_Timeline.Step(static_cast<float>(engine::Time::DeltaTime()), *this);
}

void Component::PlayTimeline(TimelineClip clip)
{
    // Moved into the member before playing, because the timeline is handed the member's address
    // and not a copy; m_Clip has to stay in place for as long as it plays.
    m_Clip = std::move(clip);
    if (m_Clip.tracks.empty()) {
        // Without the stop, a timeline that was already running would carry on over a clip that
        // has just been replaced by an empty one.
        m_Timeline.Stop();
        return;
    }
    m_Timeline.Play(&m_Clip);
}

// Turns a key's target name into an object. A miss is logged here, so the setters below only need
// to check for null.
engine::SceneObject* Component::TimelineTarget(std::string_view target) const
{
    if (target == kSelfTarget) return &GetObject();
    engine::SceneObject* child = GetObject().FindChild(target);
    if (!child) engine::Log::Error("cutscene " + std::string(IdName(m_ID)) + ": the timeline's target '" + std::string(target) + "' is missing; its key is skipped");
    return child;
}

void Component::SetPosition(std::string_view target, engine::Vec2 position)
{
    // Keys carry x and y in the parent's space, and the depth is kept: a child at (1, 2, -5) keyed
    // to (4, 0) ends at (4, 0, -5).
    if (engine::SceneObject* o = TimelineTarget(target)) o->SetLocalPosition({position.x, position.y, o->LocalPosition().z});
}

void Component::SetActive(std::string_view target, bool active)
{
    if (target == kSelfTarget) return;   // the cutscene's own object stays for its end
    if (engine::SceneObject* o = TimelineTarget(target)) o->SetActive(active);
}

void Component::SetSprite(std::string_view target, std::string_view sprite)
{
    engine::SceneObject* o = TimelineTarget(target);
    engine::SpriteRenderer* sr = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
    // Checks the object as well, so a missing target, which TimelineTarget has already reported,
    // is not logged a second time as a missing sprite.
    if (o && !sr) engine::Log::Error("cutscene " + std::string(IdName(m_ID)) + ": '" + std::string(target) + "' has no sprite to set");
    if (sr) sr->SetSprite(engine::SpriteLibrary::Get(sprite));
}

bool OpenVaultFloorOf(Level* level)
{
    if (!level) {
        // A caller without a level means the current one. A level that was passed in is used as it
        // is, even if it turns out to have no vault events.
        if (const StageController* stage = StageController::Instance()) level = stage->m_CurrentLevel;
    }
    if (!level || !level->m_VaultRoomEvents) {
        engine::Log::Warning("cutscene: no vault room events in the level; its floor stays shut");
        return false;
    }
    level->m_VaultRoomEvents->OpenFloor();
    return true;
}

// The clip holds its skip until the floor is open.
void Component::OpenVaultFloor()
{
    OpenVaultFloorOf(level);
    // Set whatever the call above answered, so a level without vault room events does not leave
    // the cutscene impossible to skip.
    IsSkippable = true;
}

bool Component::CallEvent(std::string_view target, std::string_view operation, std::string_view argument)
{
    using Op = void (*)(Component&, std::string_view);
    // Built on the first event and shared by all cutscenes. The keys are the exact names the clips
    // use, so renaming a method is free but renaming a key breaks the clips that call it. Most
    // entries ignore the argument. AdjustTimeScale copies it into a string because strtof needs a
    // terminated one, and text that does not begin with a number gives a time scale of 0.
    static const std::map<std::string_view, Op> kOperations = {
        {"SnapFollowers", [](Component& c, std::string_view) { c.SnapFollowers(); }},
        {"SetGroundedFamiliarsPhasing", [](Component& c, std::string_view) { c.SetGroundedFamiliarsPhasing(); }},
        {"StopGroundedFamiliarsPhasing", [](Component& c, std::string_view) { c.StopGroundedFamiliarsPhasing(); }},
        {"SetNextSequencedInt", [](Component& c, std::string_view) { c.SetNextSequencedInt(); }},
        {"SetIntToZero", [](Component& c, std::string_view a) { c.SetIntToZero(a); }},
        {"SetIntToOne", [](Component& c, std::string_view a) { c.SetIntToOne(a); }},
        {"StrongShake", [](Component& c, std::string_view) { c.StrongShake(); }},
        {"StrongShakeConstant", [](Component& c, std::string_view) { c.StrongShakeConstant(); }},
        {"StopScreenShake", [](Component& c, std::string_view) { c.StopScreenShake(); }},
        {"OnAdvance", [](Component& c, std::string_view) { c.OnAdvance(); }},
        {"StopFloatingCrystals", [](Component& c, std::string_view) { c.StopFloatingCrystals(); }},
        {"StopZoridOzavuvsCastleBackground", [](Component& c, std::string_view) { c.StopZoridOzavuvsCastleBackground(); }},
        {"ReenableDelvarWithoutInput", [](Component& c, std::string_view) { c.ReenableDelvarWithoutInput(); }},
        {"HideFollowItems", [](Component& c, std::string_view) { c.HideFollowItems(); }},
        {"UnhideFollowItems", [](Component& c, std::string_view) { c.UnhideFollowItems(); }},
        {"AdjustTimeScale", [](Component& c, std::string_view a) { c.AdjustTimeScale(std::strtof(std::string(a).c_str(), nullptr)); }},
        {"ReturnToNormalTimeScale", [](Component& c, std::string_view) { c.ReturnToNormalTimeScale(); }},
        {"CutSnow1WiggleQZ", [](Component& c, std::string_view) { c.CutSnow1WiggleQZ(); }},
        {"ResetDKDefeatSortingLayer", [](Component& c, std::string_view) { c.ResetDKDefeatSortingLayer(); }},
        {"UpdateMusic", [](Component& c, std::string_view a) { c.UpdateMusic(a); }},
        {"FadeOutMusic", [](Component& c, std::string_view) { c.FadeOutMusic(); }},
        {"OnDKLand", [](Component& c, std::string_view) { c.OnDKLand(); }},
        {"OpenVaultFloor", [](Component& c, std::string_view) { c.OpenVaultFloor(); }},
        {"DestroyMe", [](Component& c, std::string_view) { c.DestroyMe(); }},
        {"DisperseFireflies", [](Component& c, std::string_view) { c.DisperseFireflies(); }},
        {"ReturnFireflies", [](Component& c, std::string_view) { c.ReturnFireflies(); }},
        {"ResetFireflies", [](Component& c, std::string_view) { c.ResetFireflies(); }},
        {"DisableBallOfVines", [](Component& c, std::string_view) { c.DisableBallOfVines(); }},
        {"DisableTombRoomFrontColumns", [](Component& c, std::string_view) { c.DisableTombRoomFrontColumns(); }},
        {"DisableTombRoomFrontWalls", [](Component& c, std::string_view) { c.DisableTombRoomFrontWalls(); }},
        {"DisableTombRoomFloor", [](Component& c, std::string_view) { c.DisableTombRoomFloor(); }},
        {"DisableTombRoomTransition", [](Component& c, std::string_view) { c.DisableTombRoomTransition(); }},
        {"DisableTowerOfDuskBackground", [](Component& c, std::string_view) { c.DisableTowerOfDuskBackground(); }},
        {"CutSnow2SpawnRavadaVuzazi", [](Component& c, std::string_view) { c.CutSnow2SpawnRavadaVuzazi(); }},
        {"TryUnlockTimePlayedFeat", [](Component& c, std::string_view) { c.TryUnlockTimePlayedFeat(); }},
        {"SetZoridOzavuvEndOnWallState", [](Component& c, std::string_view) { c.SetZoridOzavuvEndOnWallState(); }},
    };
    // The table serves the cutscene's own object only. The same operation name aimed at a child
    // goes to the components there, and a name the table lacks still gets a chance with the
    // components on this object.
    const auto op = target == kSelfTarget ? kOperations.find(operation) : kOperations.end();
    if (op != kOperations.end()) {
        op->second(*this, argument);
        return true;
    }
    // Else a supporting component on the target: this object or its child of that name.
    const std::string event = std::string(target) + "." + std::string(operation);
    // FindChild is called directly instead of through TimelineTarget, so that the error can name
    // the whole event and not just the target.
    engine::SceneObject* object = target == kSelfTarget ? &GetObject() : GetObject().FindChild(target);
    if (!object) {
        engine::Log::Error("cutscene " + std::string(IdName(m_ID)) + ": the timeline's event " + event + " has no target; it is skipped");
        return false;
    }
    std::string_view missing;
    switch (CutsceneComponents::CallEvent(*object, operation, argument, missing)) {
    case CutsceneComponents::EventAnswer::DONE: return true;
    case CutsceneComponents::EventAnswer::NO_COMPONENT:
        engine::Log::Error("cutscene " + std::string(IdName(m_ID)) + ": the timeline's event " + event + " needs a " +
                           std::string(missing) + " there; it is skipped");
        return false;
    // Leaves the switch for the shared error below: the component was found but does not know the
    // operation, which usually points to a misspelt name in the clip.
    case CutsceneComponents::EventAnswer::UNKNOWN_OPERATION: break;
    }
    engine::Log::Error("cutscene " + std::string(IdName(m_ID)) + ": the timeline's event " + event + " names no operation; it is skipped");
    return false;
}

CutsceneSounds* Component::Sounds() const
{
    CutsceneSounds* sounds = GetObject().GetComponent<CutsceneSounds>();
    // VaultEntranceStep asks for the sounds only when its state changes, so a missing component is
    // logged a few times at most and not on every step.
    if (!sounds) engine::Log::Error("cutscene VAULT_ENTRANCE carries no cutscene sounds; its loops stay silent");
    return sounds;
}

// The lance and rumble loops, and the shake, follow the hero's distance until he stands in the vault.
void Component::VaultEntranceStep()
{
    const StageController* stage = StageController::Instance();
    Player* hero = StageController::CurrentHero();
    // No hero yet is not an end: nothing is changed, and the next step tries again.
    if (!hero) return;
    CameraController* camera = CameraController::Instance();
    // Entering the vault is not enough; he must also have landed, so the loops go on through the
    // fall.
    if (stage && stage->m_CurrentLevel && stage->m_CurrentLevel->m_SpecialType == SpecialRoomType::VAULT && hero->IsGrounded()) {
        hasStoppedVaultEntranceSounds = true;
        if (CutsceneSounds* sounds = Sounds()) {
            for (const char* loop : kVaultLoops) sounds->StopCutsceneSoundLoop(loop);
        }
        return;
    }
    // Height alone counts, so walking sideways at the same level changes nothing.
    const float distance = std::fabs(hero->GetObject().Position().y - GetObject().Position().y);
    // Acts only on crossing the limit, with isApplyingScreenShake remembering the side, so shake
    // and sounds are not restarted every step. If the limit were 10, a distance of 9.9 would start
    // them and exactly 10 would end them.
    if (distance < kVaultShakeDistance && !isApplyingScreenShake) {
        if (camera) {
            // Any shake still running is ended first, so this one replaces it.
            camera->StopScreenShake();
            camera->ScreenShake(0.0f, 2.0f, 1.3f, 1.0f, 1.0f, false, true);
        }
        // Set even without a camera; otherwise the loops would be faded in again on every step.
        isApplyingScreenShake = true;
        if (CutsceneSounds* sounds = Sounds()) {
            for (const char* loop : kVaultLoops) sounds->FadeInCutsceneSound(loop);
        }
    } else if (distance >= kVaultShakeDistance && isApplyingScreenShake) {
        isApplyingScreenShake = false;
        if (camera) camera->StopScreenShake();
        if (CutsceneSounds* sounds = Sounds()) {
            for (const char* loop : kVaultLoops) sounds->FadeOutCutsceneSoundDontStop(loop);
        }
    }
}

} // namespace CutsceneObject
