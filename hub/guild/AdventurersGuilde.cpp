/*
 * Runs the guild room: who stands in it, how the hero comes and goes, and the welcome on his first
 * visit. The fixed tick compares the stage's current level with the guild's; an arrival fills the
 * room and starts either the fanfare or the usual greeting, and a departure undoes the room's
 * look. The door path calls the same arrival and departure steps itself and shares m_HeroInside
 * with the tick, so neither is handled twice. Who stands where is kept in four containers that
 * AddNPC and RemoveNPC change together. Quest stages and facts choose the disarray, the apologies
 * and the unveiling.
 */
#include "hub/guild/AdventurersGuilde.hpp"
#include "hub/HubVendorLinks.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/CameraController.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/Utilities.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "hub/EarthquakeManager.hpp"
#include "hub/Overworld.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCLocation.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "items/Inventory.hpp"
#include "items/follow/Chest.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "stage/StageMusic.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/NotificationSystem.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "story/quests/SubcribesToOverworldAndQuestEvents.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using GuildQuest = Quests::QuestId;
using GuildCharacter = CharacterCatalogue::CHARACTER_ID;

// Quest stages of the guild's own quest line.
constexpr int kDisarrayFromStage = 40;
// The upper end is included and equals kUnveilStage, so at stage 60 the room is still in disarray
// while the unveiling is due.
constexpr int kDisarrayToStage = 60;
constexpr int kUnveilStage = 60;
constexpr int kApologyStage = 40;
constexpr int kSecondApologyStage = 70;
// Both fact names have to exist in the quest data. A missing one reads as unset through QuestFact,
// so the apology would start again on each entry at that stage.
constexpr std::string_view kApologisedFact = "CONCIERGE_APOLOGISED_FOR_MESS";
constexpr std::string_view kSecondApologyFact = "70_SAID_CONCIERGE_DIALOGUE";

// The fanfare.
constexpr int kFanfareJingleFrames = 50;
// Counted from the jingle, not from the arrival: 50 + 112 = 162 frames are waited before the entry
// fact is set.
constexpr int kFanfareFactFrames = 112;
constexpr std::string_view kFanfareSound = "victory new";
constexpr float kFanfareVolume = 0.85f;

constexpr std::string_view kBounceAnim = "bounce";
constexpr std::string_view kGuildNameTerm = "UI_GUILD_NAME";
constexpr float kBannerDelaySeconds = 0.01f;
constexpr float kEntranceDelaySeconds = 0.4f;
// Back in the shop the hero stands a little over the passage's mouth.
constexpr float kOverPassageUnits = 8.0f;
// Positions in the stage's list of levels. Index 3 has to be the same level that Init finds by the
// name kGuildLevel: EnterRoom switches by index, but HeroInGuild compares with the level found by
// name, and a mismatch would make the next fixed tick see the hero as gone.
constexpr int kShopLevelIndex = 1;
constexpr int kGuildLevelIndex = 3;

// The hub controller's "Secret Passage"; the shop's origin when it has none.
engine::Vec3 SecretPassage(const Level& shop)
{
    const StageController* stage = StageController::Instance();
    const engine::Component* hub = stage ? stage->m_Overworld.Get() : nullptr;
    if (const engine::SceneObject* point = hub ? hub->GetObject().FindChild(Overworld::kSecretPassage) : nullptr) return point->Position();
    return shop.GetObject().Position();
}

// Null when the list is too short (index 3 needs at least four levels), and a listed entry may
// itself be null, so callers test the result. A negative index turns into a huge size_t and is
// refused by the same check.
Level* HubLevel(int index)
{
    StageController* stage = StageController::Instance();
    if (!stage || stage->levels.size() <= static_cast<size_t>(index)) return nullptr;
    return stage->levels[static_cast<size_t>(index)];
}

const Quests::Quest* GuildQuestState(GuildQuest id) { return Quests::QuestCatalogue::Find(id); }

// A quest that the catalogue does not have counts as not at the stage.
bool QuestAtStage(GuildQuest id, int stage)
{
    const Quests::Quest* quest = GuildQuestState(id);
    return quest && quest->IsStage(stage);
}

// A fact the quest data lacks reads as unset (logged by the quest system's error).
bool QuestFact(GuildQuest id, std::string_view fact)
{
    const Quests::Quest* quest = GuildQuestState(id);
    try {
        return quest && quest->IsFact(fact);
    } catch (const Quests::QuestError& e) {
        engine::Log::Error(std::string("guild: ") + e.what());
        return false;
    }
}

bool ConditionsHold(const std::vector<Quests::QuestCondition>& conditions)
{
    return BasicCondition::Resolve(conditions);
}
} // namespace

// The first package that accepts the character wins, so the order of the list is its priority. The
// generic pool is used only when none does; if that is empty too, the character's lines are left
// alone.
void RandomGuildMemberData::AssignDialogueToNPC(NPC& npc) const
{
    for (const ConditionedDialoguePackage& package : conditionedDialoguePackages) {
        if (package.TryAssignToNPC(npc)) return;
    }
    if (!genericDialoguePool.empty()) npc.ChooseGenericGuildDialogue(genericDialoguePool);
}

// The same event object that the quest subscribers use, so Populate's Invoke reaches whoever
// signed up there.
engine::Event<>& AdventurersGuilde::OnPopulateEvent() { return SubcribesToOverworldAndQuestEvents::GuildPopulated(); }

// Due only at stage 60 and only until the other quest has started; if that quest is not in the
// catalogue, it counts as not started.
bool AdventurersGuilde::WillDoGrandmasterUnveil()
{
    const Quests::Quest* radidi = GuildQuestState(GuildQuest::A_NEW_RADIDI);
    return QuestAtStage(GuildQuest::THE_TALE_OF_VEDUZEV, kUnveilStage) && !(radidi && radidi->HasStarted());
}

bool AdventurersGuilde::IsInDisarray()
{
    const Quests::Quest* tale = GuildQuestState(GuildQuest::THE_TALE_OF_VEDUZEV);
    return tale && tale->IsAtLeastStage(kDisarrayFromStage) && tale->IsAtMostStage(kDisarrayToStage);
}

// The reasons overlap on purpose: the jingle routine starts while the fanfare still runs and may
// outlast it, so the hold does not drop between the two. The jingle flag is static and is tested
// first, as it needs no instance.
bool AdventurersGuilde::HoldsHubMusic()
{
    if (s_JingleHoldsMusic) return true;
    const AdventurersGuilde* guild = s_Instance;
    if (guild && guild->IsFanfarePlaying()) return true;
    return guild && guild->HeroInGuild() && WillDoGrandmasterUnveil();
}

void AdventurersGuilde::OnStart()
{
    const engine::Handle<AdventurersGuilde> self(this);
    // The end of each door clip carries the passage on: the enter clip shows the hero and returns
    // his input, the exit clip starts the swipe to the shop. The door object is switched on only
    // for these clips.
    if (Animated* door = m_Entrance.Get()) {
        door->GetObject().SetActive(false);
        door->SetEndOfAnimDelegate(kEnterAnim, [self] {
            if (AdventurersGuilde* guild = self.Get()) guild->OnDoorEntered();
        });
        door->SetEndOfAnimDelegate(kExitAnim, [self] {
            if (AdventurersGuilde* guild = self.Get()) guild->OnDoorLeft();
        });
    }
    if (engine::SceneObject* filter = m_LightsOutFilter.Get()) filter->SetActive(false);
    if (InfoBubble* exit = m_ExitInfoBubble.Get()) {
        exit->SetDefaultAnimVariation(InfoBubble::DEFAULT_ANIM_VARIATION::ENTER_DOOR);
        exit->m_ActionButtonEvent.Add([self](bool) {
            if (AdventurersGuilde* guild = self.Get()) guild->OnInteractWithDoor();
        });
    }
}

void AdventurersGuilde::OnEnable()
{
    // The first enabled guild keeps the role; a second neither replaces it here nor clears it in
    // OnDisable.
    if (!s_Instance) s_Instance = this;
    const engine::Handle<AdventurersGuilde> self(this);
    m_QuestToken = Quests::Quest::OnAnyQuestStateChangedEvent().Add([self] {
        AdventurersGuilde* guild = self.Get();
        if (!guild) return;
        // Only members recorded with random data are in this map, so a quest change picks new
        // lines for them and leaves the marker-placed characters to their own handling. The cast
        // is valid because AddNPC takes each key from a non-const NPC.
        for (const auto& [npc, data] : guild->randomNPCsInGuild) {
            if (NPC* member = const_cast<NPC*>(npc)) data->AssignDialogueToNPC(*member);
        }
    });
}

void AdventurersGuilde::OnDisable()
{
    if (s_Instance == this) {
        s_Instance = nullptr;
        // JinglePauseRoutine clears this flag at its end, which a disabled guild may not reach;
        // left set, it would keep HoldsHubMusic true with no guild there.
        s_JingleHoldsMusic = false;
    }
    if (m_QuestToken) Quests::Quest::OnAnyQuestStateChangedEvent().Remove(m_QuestToken);
    m_QuestToken = 0;
}

// With no match the level stays empty and the fixed tick calls this again, so the guild may be
// enabled before its level is in the list.
void AdventurersGuilde::Init()
{
    StageController* stage = StageController::Instance();
    if (!stage) return;
    for (Level* candidate : stage->levels) {
        if (candidate && candidate->LevelName() == kGuildLevel) {
            level = candidate;
            return;
        }
    }
}

bool AdventurersGuilde::HeroInGuild() const
{
    const StageController* stage = StageController::Instance();
    // The middle test matters: before Init has found the room, a stage without a current level
    // would otherwise compare null with null and put the hero inside.
    return stage && level.Get() && stage->m_CurrentLevel == level.Get();
}

void AdventurersGuilde::OnFixedUpdate()
{
    // Zero means no population is pending. A count of 3 would populate on the third fixed tick,
    // once, and then rest at zero.
    if (invokePopulateTimerFrames > 0 && --invokePopulateTimerFrames == 0) Populate();
    if (!level.Get()) Init();
    // The shop's far shaft leads the hero down into the guild: arriving there is entering it.
    const bool inside = HeroInGuild();
    // Only a change of the flag counts. EnterRoom and the door's way out set it themselves, so the
    // tick finds nothing new after them and acts for the shaft alone.
    if (inside && !m_HeroInside) {
        m_HeroInside = true;
        OnArrived();
    } else if (!inside && m_HeroInside) {
        m_HeroInside = false;
        ExitRoom();
    }
}

// --- Entering and leaving -------------------------------------------------------------------------

// Through the shop's fireplace passage the hero comes out of the door, hidden until it has opened.
void AdventurersGuilde::EnterRoom()
{
    if (Player* hero = StageController::CurrentHero()) {
        // Hidden before he is moved, so the jump to the door is not seen. Only x and y come from
        // the marker; he keeps his own z.
        SetHeroShown(false);
        if (playerPosition.Get()) {
            const engine::Vec3 at = playerPosition.Get()->Position();
            hero->GetObject().SetPosition(engine::Vec3{at.x, at.y, hero->GetObject().Position().z});
        }
    }
    if (Level* guild = HubLevel(kGuildLevelIndex)) {
        // The stage has to point at the guild before the next fixed tick, because OnArrived marks
        // the hero as inside and a different current level would at once count as leaving.
        if (StageController* stage = StageController::Instance()) stage->SetStageCurrentLevel(guild);
        if (CameraController* camera = CameraController::Instance()) camera->SetCameraOnTargetLevel(guild);
    }
    OnArrived();
    const engine::Handle<AdventurersGuilde> self(this);
    Invoke("PlayEntranceAnimationWithDelay", kEntranceDelaySeconds, [self] {
        AdventurersGuilde* guild = self.Get();
        Animated* door = guild ? guild->m_Entrance.Get() : nullptr;
        if (!door) {
            // Without a door there is no clip whose end could show the hero, so that step is
            // called directly; otherwise he would stay hidden.
            if (guild) guild->OnDoorEntered();
            return;
        }
        door->GetObject().SetActive(true);
        door->PlayAnimation(kEnterAnim, true);
    });
}

// Hiding stores only the renderers that were on, and showing turns on exactly those. Of five
// renderers with two already off, three are stored and three come back. Hiding twice adds nothing,
// since the second pass finds none enabled, and showing with nothing stored has no effect.
void AdventurersGuilde::SetHeroShown(bool shown)
{
    if (shown) {
        for (const engine::Handle<engine::SpriteRenderer>& h : m_HiddenHeroRenderers) {
            if (engine::SpriteRenderer* r = h.Get()) r->SetEnabled(true);
        }
        m_HiddenHeroRenderers.clear();
        return;
    }
    Player* hero = StageController::CurrentHero();
    engine::SceneObject* sprite = hero ? hero->SpriteObject() : nullptr;
    if (!sprite) return;
    for (engine::SpriteRenderer* r : sprite->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        if (!r->IsEnabled()) continue;
        r->SetEnabled(false);
        m_HiddenHeroRenderers.emplace_back(r);
    }
}

// Familiars (with their puff, stored to come back) and follow items, off while the hero goes through a door.
void AdventurersGuilde::SetCompanionsAlong(bool along)
{
    if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(StageController::CurrentHero())) {
        if (along) familiars->ReenableAllFamiliars(true);
        else familiars->DisableAllFamiliars(true, true, false);
    }
    if (Inventory* inventory = Inventory::GetInventory(1)) inventory->SetAllFollowItemsHidden(!along);
}

// The door has opened: the hero steps out, still and idle, his companions back with him.
void AdventurersGuilde::OnDoorEntered()
{
    SetHeroShown(true);
    if (Player* hero = StageController::CurrentHero()) {
        hero->ReEnablePlayerInput();
        if (engine::Rigidbody* body = hero->Body()) body->SetVelocity({0.0f, 0.0f});
    }
    SetCompanionsAlong(true);
}

void AdventurersGuilde::OnInteractWithDoor()
{
    // A second press during the walk is ignored, so two routines never steer the hero at once.
    if (IsRunning(m_WalkOut)) return;
    ToggleInfoBubbles(false);
    m_WalkOut = StartRoutine(WalkOutRoutine());
}

engine::Routine AdventurersGuilde::WalkOutRoutine()
{
    Player* hero = StageController::CurrentHero();
    const engine::SceneObject* door = playerPosition.Get();
    // The companions and carried items do not follow through the door; they come back on the other side.
    SetCompanionsAlong(false);
    if (hero && door) {
        for (;;) {
            // Door minus hero: with the door at 100 and the hero at 130, dx is -30 and he walks
            // left, until the distance is within kDoorReachUnits.
            const float dx = door->Position().x - hero->GetObject().Position().x;
            if (std::fabs(dx) <= kDoorReachUnits) break;
            if (dx > 0.0f) hero->AutoWalkRight();
            else hero->AutoWalkLeft();
            co_await engine::NextFixedStep();
            // Fetched again after each wait, as the hero may have gone in the meantime; then the
            // walk ends without playing the door.
            hero = StageController::CurrentHero();
            if (!hero) co_return;
        }
        hero->StopAutoWalk();
    }
    // He vanishes before the door clip starts and stays locked until the swipe's callback in
    // OnDoorLeft shows him again. With no door object that step is called straight away.
    SetHeroShown(false);
    if (hero) hero->DisablePlayerInput();
    if (Animated* entrance = m_Entrance.Get()) {
        entrance->GetObject().SetActive(true);
        entrance->PlayAnimation(kExitAnim, true);
    } else {
        OnDoorLeft();
    }
}

// The door has closed behind the hero: a swipe up to the shop.
void AdventurersGuilde::OnDoorLeft()
{
    if (Animated* entrance = m_Entrance.Get()) entrance->GetObject().SetActive(false);
    const engine::Handle<AdventurersGuilde> self(this);
    // The swipe is given this to run in its own time, so guild, shop and hero are looked up inside
    // it and not captured. Level, camera and position change before the hero is shown. If there is
    // no shop he stays where he is, but is still shown and given back his input.
    auto back = [self] {
        AdventurersGuilde* guild = self.Get();
        if (!guild) return;
        Level* shop = HubLevel(kShopLevelIndex);
        Player* hero = StageController::CurrentHero();
        if (shop) {
            if (StageController* stage = StageController::Instance()) stage->SetStageCurrentLevel(shop);
            if (CameraController* camera = CameraController::Instance()) camera->SetCameraOnTargetLevel(shop);
            if (hero) {
                const engine::Vec3 passage = SecretPassage(*shop);
                // A passage at height 40 puts him at 48, with his own z kept.
                hero->GetObject().SetPosition(engine::Vec3{passage.x, passage.y + kOverPassageUnits, hero->GetObject().Position().z});
            }
        }
        guild->SetHeroShown(true);
        if (hero) hero->ReEnablePlayerInput();
        guild->SetCompanionsAlong(true);
        guild->ExitRoom();
        engine::Log::Info("guild: the hero left through the door");
        // He comes out of the shop's fireplace, which hides him until he climbs out.
        HubVendorLinks::Get().shopReturnFromGuild();
    };
    if (UICanvas* canvas = UICanvas::UI()) {
        canvas->SwipeScreen(back, true, kSwipeSpeed, kSwipePauseSeconds);
    } else {
        back();
    }
}

void AdventurersGuilde::OnArrived()
{
    m_HeroInside = true;
    if (EarthquakeManager* quake = EarthquakeManager::Instance()) quake->OnReset();
    SetOverworldGroundActive(false);
    if (engine::SceneObject* recolour = m_RecolourQZObj.Get()) recolour->SetActive(true);
    // Decided on arrival; a quest change while the hero is inside does not switch the filter here
    // until he next enters.
    if (engine::SceneObject* filter = m_LightsOutFilter.Get()) filter->SetActive(IsInDisarray());
    // Has to come before any greeting, because StartInteraction does nothing when the speaker
    // cannot be found. On later visits Populate returns at once and the same characters are still
    // there.
    Populate();
    ToggleInfoBubbles(false);
    // If the fact cannot be read it counts as unset, so the fanfare plays again.
    if (QuestFact(GuildQuest::THE_TALE_OF_VEDUZEV, kHasEnteredGuildFact)) {
        OnEntered();
    } else {
        m_Fanfare = StartRoutine(FanfareRoutine());
    }
}

void AdventurersGuilde::OnEntered()
{
    if (!IsFanfarePlaying()) ToggleInfoBubbles(true);
    // Each apology is due at one stage, 40 or 70, until its own fact is set. The unveiling asks
    // for stage 60 of the same quest, so at most one of the two talks starts on an entry.
    const bool apology = (QuestAtStage(GuildQuest::THE_TALE_OF_VEDUZEV, kApologyStage) &&
                          !QuestFact(GuildQuest::THE_TALE_OF_VEDUZEV, kApologisedFact)) ||
                         (QuestAtStage(GuildQuest::THE_TALE_OF_VEDUZEV, kSecondApologyStage) &&
                          !QuestFact(GuildQuest::THE_TALE_OF_VEDUZEV, kSecondApologyFact));
    if (apology) StartInteraction(GuildCharacter::CONCIERGE);
    if (WillDoGrandmasterUnveil()) StartInteraction(GuildCharacter::VUREZUVAR);
}

engine::Routine AdventurersGuilde::FanfareRoutine()
{
    // Held under the name kFanfareLock until the welcome begins; the release below has to use the
    // same name.
    if (PlayerInput::instance) PlayerInput::instance->DisableInput(std::string(kFanfareLock), true, true);
    StageMusic::Output().FadeOutMusic(0.0f, kFanfareMusicFade);
    co_await engine::WaitFrames(kFanfareJingleFrames);
    if (UICanvas* canvas = UICanvas::UI())
        canvas->DisplayStageNameWithDelay(engine::Localization::Translate(kGuildNameTerm), kBannerDelaySeconds, false, false);
    SoundManager::Play(kFanfareSound, kFanfareVolume);
    // Runs beside this routine and is not awaited, so the music's return does not depend on how
    // long the dialogue lasts.
    StartRoutine(JinglePauseRoutine());
    co_await engine::WaitFrames(kFanfareFactFrames);
    if (Quests::Quest* tale = Quests::QuestCatalogue::Find(GuildQuest::THE_TALE_OF_VEDUZEV)) {
        try {
            // Set before the welcome, so from here on an entry takes the ordinary path. An error
            // is caught and logged so that the routine still reaches the line that gives the input
            // back.
            tale->SetFact(kHasEnteredGuildFact, true, true);
        } catch (const Quests::QuestError& e) {
            engine::Log::Error(std::string("guild: ") + e.what());
        }
    }
    // The welcome waits for the notices queued before it, and for an unpaused game.
    co_await engine::WaitUntil([] {
        const StageController* stage = StageController::Instance();
        return NotificationSystem::Notifications().empty() && !(stage && stage->IsPaused());
    });
    if (PlayerInput::instance) PlayerInput::instance->EnableInput(kFanfareLock);
    // Let go while the routine is still running: what remains only watches the dialogue box and
    // sends the entry quest's notice.
    m_Fanfare = {};
    ToggleInfoBubbles(true);
    StartInteraction(GuildCharacter::CONCIERGE);
    engine::Log::Info("guild: first entry welcomed");
    // The guild counts as found only once the concierge has had his say.
    while (DialogueBox* box = DialogueBox::Main()) {
        // The box may be scheduled to open but not yet be active; testing only for active could
        // end the wait before the concierge has spoken.
        if (!box->IsActive() && !box->IsOpenScheduled()) break;
        co_await engine::NextFixedStep();
    }
    if (const Quests::Quest* entry = GuildQuestState(GuildQuest::GUILD_ENTRY)) {
        entry->ShowNotification(true);
        engine::Log::Info("guild: entry quest notice sent");
    }
}

// The jingle plays over silence; the hub's music comes back after it, counted in real time.
engine::Routine AdventurersGuilde::JinglePauseRoutine()
{
    s_JingleHoldsMusic = true;
    float seconds = 0.0f;
    // The time runs on through a pause. Until kJingleSilentSeconds the music is silenced anew each
    // frame; after that only a paused game does so, while the flag goes on holding the hub's music
    // until kJingleMusicBackSeconds.
    while (seconds < kJingleMusicBackSeconds) {
        const StageController* stage = StageController::Instance();
        const bool paused = stage && stage->IsPaused();
        if (seconds < kJingleSilentSeconds || paused) StageMusic::Output().FadeOutMusic(0.0f, 1.0f);
        co_await engine::NextFrame();
        seconds += static_cast<float>(engine::Time::UnscaledDeltaTime());
    }
    // Cleared before UpdateMusic, so that HoldsHubMusic no longer reports the jingle when the
    // music is chosen.
    s_JingleHoldsMusic = false;
    if (StageController* stage = StageController::Instance()) stage->UpdateMusic(false);
    engine::Log::Info("guild: the music comes back after the jingle");
}

void AdventurersGuilde::ExitRoom()
{
    // Chests emptied in the guild do not wait there for the next visit.
    if (Level* room = HubLevel(kGuildLevelIndex)) {
        for (Chest* chest : room->GetObject().GetComponentsInChildren<Chest>(true)) {
            if (chest->HasBeenCollected()) engine::Destroy(&chest->GetObject());
        }
    }
    if (Player* hero = StageController::CurrentHero()) {
        if (PlayerSortingLink* sorting = hero->Sorting()) sorting->ResetSortingLayer(true);
    }
    // On the door path the level has already changed, so clearing this here keeps the next fixed
    // tick from running the exit a second time.
    m_HeroInside = false;
    SetOverworldGroundActive(true);
    if (engine::SceneObject* recolour = m_RecolourQZObj.Get()) recolour->SetActive(false);
    if (engine::SceneObject* filter = m_LightsOutFilter.Get()) filter->SetActive(false);
    if (EarthquakeManager* quake = EarthquakeManager::Instance()) quake->OnReset();
    if (StageController* stage = StageController::Instance()) stage->UpdateMusic(false);
}

void AdventurersGuilde::StartInteraction(CharacterCatalogue::CHARACTER_ID id)
{
    NPC* npc = nullptr;
    // Looks in the guild's book first and then in the room itself; when neither has the character,
    // no talk starts and nothing is logged.
    if (TryGetNPC(id, npc)) npc->OnInteract();
}

void AdventurersGuilde::SetOverworldGroundActive(bool value)
{
    if (engine::SceneObject* ground = m_OverworldGround.Get()) ground->SetActive(value);
}

// Bubbles may hang under the room's level or under this object, so both trees are walked. One that
// sits in both is just given the same value twice.
void AdventurersGuilde::ToggleInfoBubbles(bool value)
{
    if (Level* room = level.Get()) {
        for (InfoBubble* bubble : room->GetObject().GetComponentsInChildren<InfoBubble>(true)) bubble->m_ToggleForGuild = value;
    }
    for (InfoBubble* bubble : GetObject().GetComponentsInChildren<InfoBubble>(true)) bubble->m_ToggleForGuild = value;
}

// --- Props ----------------------------------------------------------------------------------------

void AdventurersGuilde::OnBarrelHit(bool bopped, Animated* barrel)
{
    // A barrel answers only to a bop, while the bell below rings on any hit and throws the hero up
    // only when bopped.
    if (!bopped) return;
    if (Player* hero = StageController::CurrentHero(); hero && hero->Body()) {
        const engine::Vec2 v = hero->Body()->Velocity();
        // Only the vertical speed is replaced: (120, -200) becomes (120, kBarrelBounce), so he
        // keeps his run.
        hero->Body()->SetVelocity(engine::Vec2{v.x, kBarrelBounce});
    }
    if (barrel) barrel->PlayAnimation(kBounceAnim, true);
    SoundManager::Play("enemy_bopped", 0.7f);
}

void AdventurersGuilde::OnBellHit(bool bopped, Animated* bell)
{
    if (bopped) {
        if (Player* hero = StageController::CurrentHero(); hero && hero->Body()) {
            const engine::Vec2 v = hero->Body()->Velocity();
            hero->Body()->SetVelocity(engine::Vec2{v.x, kBellBounce});
        }
    }
    if (bell) bell->PlayAnimation(kBounceAnim, true);
    SoundManager::Play("shop_bell", 0.7f);
}

// --- The book of who stands where -----------------------------------------------------------------

bool AdventurersGuilde::AddNPC(NPCLocation& location, NPC& npc, const RandomGuildMemberData* randomData)
{
    const std::string who(CharacterCatalogue::CharacterIdName(npc.ID()));
    // Both refusals come before the first write, so a refused character leaves the book as it was.
    // A place whose occupant has since been destroyed counts as free, and its old record is
    // overwritten below.
    if (npcsInGuild.count(&npc)) {
        engine::Log::Error("guild: " + who + " is already recorded; the second record is refused");
        return false;
    }
    if (auto it = occupiedLocations.find(&location); it != occupiedLocations.end() && it->second.Get()) {
        engine::Log::Error("guild: the place '" + location.GetObject().Name() + "' is already taken; " + who +
                           " is not recorded there");
        return false;
    }
    npcsInGuild[&npc] = &location;
    occupiedLocations[&location] = &npc;
    // Left out for characters without random data, which keeps them out of the new choice of lines
    // on quest changes.
    if (randomData) randomNPCsInGuild[&npc] = randomData;
    m_Order.emplace_back(&npc);
    return true;
}

void AdventurersGuilde::RemoveNPC(NPC& npc, bool destroy)
{
    if (auto it = npcsInGuild.find(&npc); it != npcsInGuild.end()) {
        // The place is freed first, because the character's own entry is the way to find it.
        occupiedLocations.erase(it->second.Get());
        npcsInGuild.erase(it);
    }
    randomNPCsInGuild.erase(&npc);
    // Also sweeps out handles of characters that are already gone. With destroy false, the
    // character is only struck from the book and stays in the scene.
    std::erase_if(m_Order, [&](const engine::Handle<NPC>& h) { return h.Get() == &npc || !h.Get(); });
    if (destroy) npc.RemoveSafely();
}

bool AdventurersGuilde::IsNPCInGuild(const NPC& npc) const { return npcsInGuild.count(&npc) > 0; }

NPCLocation* AdventurersGuilde::LocationOf(const NPC& npc) const
{
    auto it = npcsInGuild.find(&npc);
    return it == npcsInGuild.end() ? nullptr : it->second.Get();
}

bool AdventurersGuilde::TryGetNPC(CharacterCatalogue::CHARACTER_ID id, NPC*& npc) const
{
    // m_Order keeps the order of recording, so if two characters share an id, the earliest one
    // still alive is returned.
    for (const engine::Handle<NPC>& handle : m_Order) {
        NPC* candidate = handle.Get();
        if (candidate && candidate->ID() == id) {
            npc = candidate;
            return true;
        }
    }
    // A scene's character is placed by its marker, not by the guild's populate.
    if (const Level* room = level.Get()) {
        // The out parameter is written on each path: a true result comes with a character, a false
        // one with null.
        npc = NPCUtilities::IsNPCInLevel(id, *room);
        return npc != nullptr;
    }
    npc = nullptr;
    return false;
}

// Sharing any one group is enough, but it does not chain: with groups {a, b} and {b, c}, a is
// grouped with b and b with c, yet a is not grouped with c.
bool AdventurersGuilde::InGroupWith(const NPCLocation& location, const NPCLocation& other) const
{
    for (const NPCLocationGroup& group : npcLocationGroups) {
        if (group.Contains(location) && group.Contains(other)) return true;
    }
    return false;
}

bool AdventurersGuilde::IsNPCLocationAvailable(const NPCLocation& location) const
{
    for (const auto& [taken, npc] : occupiedLocations) {
        // A record whose character or place is gone blocks nothing. A living one blocks its whole
        // group: with {a, b} grouped, a character at a makes b unavailable too.
        if (!npc.Get() || !taken) continue;
        if (taken == &location || InGroupWith(location, *taken)) return false;
    }
    return true;
}

std::vector<NPCLocation*> AdventurersGuilde::GetAvailableGenericNPCLocations() const
{
    std::vector<NPCLocation*> out;
    for (const GenericNPCLocation& generic : genericNPCLocations) {
        NPCLocation* location = generic.location.Get();
        if (location && ConditionsHold(generic.conditions) && IsNPCLocationAvailable(*location)) out.push_back(location);
    }
    return out;
}

// Forced members come first in list order, the others follow shuffled, and numForced tells the
// caller where the split is: forced F1, F2 and others A, B, C may give F1, F2, C, A, B with 2. The
// pointers lead into randomGuildMembers and are kept in the book, so its entries must stay in
// place while the guild is populated.
std::vector<const RandomGuildMemberData*> AdventurersGuilde::GetRandomGuildMemberDataQueue(int& numForced) const
{
    std::vector<const RandomGuildMemberData*> forced;
    std::vector<const RandomGuildMemberData*> others;
    std::set<GuildCharacter> candidates;
    const Level* room = level.Get();
    for (const RandomGuildMemberData& entry : randomGuildMembers) {
        if (room && NPCUtilities::IsNPCInLevel(entry.npcTemplate, *room)) continue;
        // The character is noted only after its conditions hold, so an entry that fails does not
        // block a later one for the same character; of several that hold, the first wins.
        if (candidates.count(entry.npcTemplate) || !ConditionsHold(entry.conditions)) continue;
        candidates.insert(entry.npcTemplate);
        if (!entry.forceConditions.empty() && ConditionsHold(entry.forceConditions)) {
            forced.push_back(&entry);
        } else {
            others.push_back(&entry);
        }
    }
    numForced = static_cast<int>(forced.size());
    for (const RandomGuildMemberData* entry : Extensions::Shuffle(others)) forced.push_back(entry);
    return forced;
}

// --- Population -----------------------------------------------------------------------------------

void AdventurersGuilde::Populate()
{
    if (isPopulated) return;
    // Set before the work, so a listener that calls Populate during the event returns at once and
    // the room is not filled twice.
    isPopulated = true;
    if (!level.Get()) Init();
    // The markers place the quest characters first; the generic members fill what is left.
    OnPopulateEvent().Invoke();
    PopulateWithGenericNPCs();
    std::string who;
    for (const engine::Handle<NPC>& handle : m_Order) {
        if (const NPC* npc = handle.Get()) who += (who.empty() ? "" : ", ") + std::string(CharacterCatalogue::CharacterIdName(npc->ID()));
    }
    engine::Log::Info("guild: populated with " + std::to_string(CharacterCount()) + " characters (" + who + ")");
}

void AdventurersGuilde::Depopulate()
{
    // Cancels a pending repopulation even when the guild is already empty.
    invokePopulateTimerFrames = 0;
    if (!isPopulated) return;
    isPopulated = false;
    // A copy, because RemoveNPC erases from m_Order while this loop runs. The clears below also
    // drop records whose character had already gone and was skipped here.
    const std::vector<engine::Handle<NPC>> everyone = m_Order;
    for (const engine::Handle<NPC>& handle : everyone) {
        if (NPC* npc = handle.Get()) RemoveNPC(*npc, true);
    }
    npcsInGuild.clear();
    occupiedLocations.clear();
    randomNPCsInGuild.clear();
    m_Order.clear();
}

void AdventurersGuilde::Repopulate()
{
    // Has to come first, since it sets the timer to zero. A second call before the count ends
    // starts it afresh.
    Depopulate();
    invokePopulateTimerFrames = kRepopulateFrames;
}

void AdventurersGuilde::PopulateWithGenericNPCs()
{
    int numForced = 0;
    const std::vector<const RandomGuildMemberData*> queue = GetRandomGuildMemberDataQueue(numForced);
    if (queue.empty()) return;
    Level* room = level.Get();
    if (!room) {
        engine::Log::Error("guild: no room named \"" + std::string(kGuildLevel) + "\"; no members placed");
        return;
    }
    const bool disarray = IsInDisarray();
    std::vector<NPCLocation*> available = GetAvailableGenericNPCLocations();
    auto isGeneric = [&](const NPCLocation* location) {
        return std::any_of(genericNPCLocations.begin(), genericNPCLocations.end(),
                           [&](const GenericNPCLocation& g) { return g.location.Get() == location; });
    };
    const int spare = Utilities::GetRandomPercent(50) ? 1 : 2;
    // One or two general places are left empty by chance: 8 available give a limit of 7 or 6, and
    // a single one gives 0, never less.
    int limit = std::max(0, static_cast<int>(available.size()) - spare);
    int forcedTaken = 0;
    for (const RandomGuildMemberData* entry : queue) {
        // Counted before any skip, so a forced member who finds no place still uses up its turn;
        // otherwise the random member after the forced ones would pass as forced.
        const bool forced = forcedTaken < numForced;
        if (forced) ++forcedTaken;
        if (!forced && disarray) continue;

        NPCLocation* chosen = nullptr;
        const RandomGuildMemberData::ConditionedLocation* conditioned = nullptr;
        // The first place whose conditions hold decides, so the order of the list is its priority.
        for (const RandomGuildMemberData::ConditionedLocation& c : entry->conditionedLocations) {
            if (c.location.Get() && ConditionsHold(c.conditions)) {
                conditioned = &c;
                break;
            }
        }
        if (conditioned) {
            // Its own place for this quest state, or nowhere.
            if (!IsNPCLocationAvailable(*conditioned->location.Get())) continue;
            chosen = conditioned->location.Get();
        } else {
            std::vector<NPCLocation*> choices;
            // A member with its own list chooses only from that list and is left out when all of
            // it is taken. Only members without one draw from the general places, minus walking
            // places they may not use and those prohibited to them.
            if (!entry->locations.empty()) {
                for (const engine::Handle<NPCLocation>& own : entry->locations) {
                    if (own.Get() && IsNPCLocationAvailable(*own.Get())) choices.push_back(own.Get());
                }
            } else {
                for (NPCLocation* location : available) {
                    if (location->IsWalking() && !entry->allowingWalking) continue;
                    const bool prohibited = std::any_of(entry->prohibitedRandomLocations.begin(), entry->prohibitedRandomLocations.end(),
                                                        [&](const engine::Handle<NPCLocation>& p) { return p.Get() == location; });
                    if (!prohibited) choices.push_back(location);
                }
            }
            if (choices.empty()) continue;
            chosen = choices[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(choices.size())))];
        }
        if (isGeneric(chosen)) {
            // The limit counts general places only. Forced members ignore it but still lower it:
            // at 0 a forced one takes it to -1, and random members are refused there, though they
            // may still get a place outside the general list.
            if (!forced && limit <= 0) continue;
            --limit;
        }
        // The list was built once before the loop, so the chosen place and its group have to be
        // struck out by hand. This happens before the character is created, so a failed creation
        // leaves the place unused for the rest of this round.
        std::erase_if(available, [&](NPCLocation* location) { return location == chosen || InGroupWith(*chosen, *location); });
        const engine::Vec3 at = chosen->GetPosition();
        NPC* npc = NPCUtilities::CreateNPC(entry->npcTemplate, *room, engine::Vec2{at.x, at.y});
        if (!npc) continue;
        chosen->SetNPCToLocation(*npc);
        npc->HasSpawnedAsGenericNPCInGuild = true;
        entry->AssignDialogueToNPC(*npc);
        // Passing the entry along is what lets a later quest change give this member new lines.
        AddNPC(*chosen, *npc, entry);
    }
}
