/*
 * Runs the hub from its creation by the stage to its removal. Create builds the root and calls
 * SetUpOnCreate, which decides whether the intro plays and dresses the scenery to match; OnStart
 * later leads to SetUpOnFirstActive, which fills the hub with characters and starts due credits.
 * The flag m_WillPlayIntroCutscene ties these steps together. The intro ends by timer or by skip,
 * and both ways go through EndOfCutscene first and ReEnable after it. The rest serves the
 * shopkeepers, the armourer's sign, quest notices and pooled firefly trails.
 */
#include "hub/Overworld.hpp"
#include "hub/HubVendorLinks.hpp"

#include <cmath>
#include <tuple>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/scenery/FireFlyTrail.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "hub/OverworldEvents.hpp"
#include "hub/campfire/CampfireManager.hpp"
#include "hub/gamestart/GameStartDelvar.hpp"
#include "hub/owl/Owl.hpp"
#include "hub/characters/leaderboard/LeaderboardNPC.hpp"
#include "hub/characters/named/NPC_BlackZirove.hpp"
#include "items/blueprints/BlueprintManager.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/background/BackgroundElement.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageItemsHooks.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SessionServices.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "story/quests/SubcribesToOverworldAndQuestEvents.hpp"
#include "story/sequences/SkipButtonPositioning.hpp"
#include "story/sequences/SkippableSequence.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/InfoBubble.hpp"
#include "ui/popups/NewItem.hpp"
#include "ui/popups/NotificationSystem.hpp"
#include "ui/title/TitleScreen.hpp"

namespace {
using Quests::QuestCatalogue;
using Quests::QuestId;

// Guild entry.
constexpr std::string_view kFactEnteredFireplace = "NPCS_HAVE_ENTERED_FIREPLACE";
constexpr std::string_view kFactResetOverworld = "HAS_RESET_OVERWORLD_SINCE_STARTING";
constexpr std::string_view kFactFoundPixie = "PLAYER_FOUND_PIXIE";
// From this stage of GUILD_ENTRY_MAP on, the boot lies landed in the hub until the pixie is found.
constexpr int kGuildEntryMapBootStage = 20;
// These texts are the keys the flags are saved under, so they must keep their exact spelling or
// flags in existing saves would no longer be found.
constexpr std::string_view kHasSmugglerAppearedKey = "has smuggler appeared once";
constexpr std::string_view kHasRireruzAppearedKey = "has rireruz appeared once";
constexpr std::string_view kHasTowerOfDuskFallenKey = "has tower of dusk falled";
constexpr std::string_view kHasTowerOfDuskRisenKey = "has tower of dusk risen";

// The black zirove's blueprint lies by the log the hero sleeps at.
constexpr std::string_view kBlueprintTemplate = "Blueprint";
// Relative to the current level's object, with y negative; PlaceBlueprintByTheLog also derives the
// editor tile from it.
constexpr engine::Vec2 kBlueprintByTheLog{73.0f, -224.0f};
constexpr float kEditorTileUnits = 16.0f;

// The shield companion sits by the well with a random line this often.
constexpr int kRavadaVuzaziByWellPercent = 10;
// The grave is uncovered from state 3 on; 3 is also the hand taken from it.
constexpr int kGraveHandState = 3;
constexpr int kGraveCompleteAbove = 2;

// The skip: a second of game time under the swipe before it uncovers the hub.
constexpr float kSkipHoldSeconds = 1.0f;

// The fire light: a slow swell, with a flicker on one frame in seven.
constexpr int kFireLightRollMax = 6;
// Serves twice in the swell: it slows the sine and also divides its height.
constexpr float kFireLightPeriod = 6.0f;
constexpr float kFireLightFlickerMin = 0.85f;

// The seal of virtue notice.
constexpr int kSealOfVirtueQuests = 3;
constexpr float kSealIconSize = 16.0f;
constexpr float kSealSoundVolume = 0.7f;
constexpr int kSealSoundPriority = 0;
constexpr int kSealMusicFadeFrames = 140;

// Null when there is no first player object or it carries no Player, so each caller checks before
// use.
Player* Hero()
{
    engine::SceneObject* hero = GameSessionController::player1.Get();
    return hero ? hero->GetComponent<Player>() : nullptr;
}

// An empty handle is passed over, which lets the set-up name scenery that this hub does not have.
void SetActive(const engine::Handle<engine::SceneObject>& object, bool active)
{
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

// A fact the quest list lacks (an old or damaged list) reads as not set, logged, rather than stopping the hub.
bool QuestFact(QuestId id, std::string_view fact)
{
    // An unknown quest reads as not set without a log line; only a known quest lacking the fact is
    // logged.
    const Quests::Quest* quest = QuestCatalogue::Find(id);
    if (!quest) return false;
    if (quest->FactToIndex(fact) < 0) {
        engine::Log::Error("hub: quest " + std::string(quest->IdName()) + " has no fact \"" + std::string(fact) + "\"; read as not set");
        return false;
    }
    return quest->IsFact(fact);
}

bool QuestComplete(QuestId id)
{
    const Quests::Quest* quest = QuestCatalogue::Find(id);
    return quest && quest->IsComplete();
}

// Stores where the object hangs and puts it at the scene's root for the cutscene's own staging.
void DetachKeepingParent(const engine::Handle<engine::SceneObject>& object, engine::Handle<engine::SceneObject>& parent)
{
    // With no object the parent handle is left untouched, and Reparent then has nothing to
    // restore.
    engine::SceneObject* o = object.Get();
    if (!o) return;
    parent = o->Parent();
    o->SetParent(nullptr, true);
}

// Needs both the object and a live stored parent; otherwise the object stays where it hangs.
void Reparent(const engine::Handle<engine::SceneObject>& object, const engine::Handle<engine::SceneObject>& parent)
{
    engine::SceneObject* o = object.Get();
    if (o && parent.Get()) o->SetParent(parent.Get(), true);
}
} // namespace

// Null when there is no stage, when it holds no hub, or when what it holds is not an Overworld.
Overworld* Overworld::FromStage()
{
    StageController* stage = StageController::Instance();
    return stage ? dynamic_cast<Overworld*>(stage->m_Overworld.Get()) : nullptr;
}

// The root stays inactive while its children are made, and wakes once the handles the set-up
// relies on are filled in. SetUpOnCreate has to follow, because it switches the cutscene root off,
// hands it to the title screen and starts the routine that colours the fire light.
Overworld& Overworld::Create(StageController& stage)
{
    engine::SceneObject& root = stage.GetObject().CreateChild("Overworld");
    root.SetActive(false);
    Overworld& hub = root.AddComponent<Overworld>();
    // The intro cutscene's root: its clip comes with the cutscenes; the hub times and skips it.
    engine::SceneObject& cutscene = root.CreateChild("Intro cutscene");
    hub.m_CutScene = &cutscene;
    // The shop's way to the guild, where the hero comes back out of it (a world point).
    if (const engine::Value& passage = engine::Templates::Values(kTemplateName)["secretPassage"];
        passage.IsArray() && passage.Items().size() >= 2) {
        engine::SceneObject& point = root.CreateChild(std::string(kSecretPassage));
        point.SetPosition(engine::Vec3{passage.Items()[0].AsFloat(0.0f), passage.Items()[1].AsFloat(0.0f), 0.0f});
    } else {
        engine::Log::Error("hub: \"" + std::string(kTemplateName) + "\" authors no \"secretPassage\"; the guild's door leads to the shop's start");
    }
    // Each row pairs a data key with the object's name and the handle to fill. A key without a
    // usable pair is logged and leaves its handle empty, and the loop goes on to the next row.
    for (auto [key, name, anchor] : {std::tuple{"gameStartDelvarAnchor", "Game start hero", &hub.m_GameStartDelvarAnchor},
                                     std::tuple{"gameStartRavadaVuzaziAnchor", "Game start shield companion",
                                                &hub.m_GameStartEUnlockPromptRavadaVuzaziAnchor}}) {
        const engine::Value& at = engine::Templates::Values(kTemplateName)[key];
        if (!at.IsArray() || at.Items().size() < 2) {
            engine::Log::Error("hub: \"" + std::string(kTemplateName) + "\" authors no \"" + key + "\"");
            continue;
        }
        engine::SceneObject& point = root.CreateChild(name);
        point.SetPosition(engine::Vec3{at.Items()[0].AsFloat(0.0f), at.Items()[1].AsFloat(0.0f), 0.0f});
        *anchor = &point;
    }
    engine::SceneObject& fireLight = root.CreateChild("Fire light");
    auto& light = fireLight.AddComponent<engine::SpriteRenderer>();
    light.SetSortingLayerName("Effects");
    hub.m_FireLight = &light;
    // Set before the root wakes, so code that runs during waking or set-up can already reach the
    // hub through FromStage.
    stage.m_Overworld = &hub;
    root.SetActive(true);
    hub.SetUpOnCreate();
    hub.PositionBackgroundElementsInWorld();
    return hub;
}

// The event belongs to the quest side and the hub only raises it, so listeners can subscribe
// without a hub at hand.
engine::Event<>& Overworld::OnPopulateEvent() { return SubcribesToOverworldAndQuestEvents::OverworldPopulated(); }

// Runs once per hub. It settles the flags that later steps read, above all
// m_WillPlayIntroCutscene, so it must come before SetUpOnFirstActive.
void Overworld::SetUpOnCreate()
{
    if (m_SetUpOnCreateDone) return;
    m_SetUpOnCreateDone = true;
    WillPlayNPCFireplaceAnimation = OverworldEvents::CanStartGuildEntry(OverworldEvents::kVurezuvarShopBit) &&
                                    !QuestFact(QuestId::GUILD_ENTRY, kFactEnteredFireplace);
    m_RavadaVuzaziShouldSitByWellWithRandomDialogue = Utilities::GetRandomPercent(kRavadaVuzaziByWellPercent);
    if (OverworldEvents::HasCompletedGame()) OverworldEvents::AdvanceEventsForGameComplete();
    // A save without this key reads as 0, so a new game plays the intro. EndOfCutscene writes the
    // 1 that stops it from playing again.
    m_WillPlayIntroCutscene = SaveManager::GetInt(HAS_SEEN_INTRO_CUTSCENE, 0) == 0;
    const bool towerRisen = SaveManager::GetInt(kHasTowerOfDuskRisenKey, 0) == 1;
    if (towerRisen && !m_CastleTrueEndingSprite.empty()) {
        engine::SceneObject* castle = m_CastleWithTop.Get();
        if (auto* r = castle ? castle->GetComponent<engine::SpriteRenderer>() : nullptr)
            r->SetSprite(engine::SpriteLibrary::Get(m_CastleTrueEndingSprite));
    }
    if (m_WillPlayIntroCutscene) {
        HasPlayedIntroCutscene = true;
        // The intro's look: trees off, ground blocked, rocks away. EndOfCutscene turns each of
        // these the other way, so a switch added here needs its counterpart there.
        SetActive(m_MiddleTreesNotInCutscene, false);
        SetActive(m_BlockedGround, true);
        for (auto* rock : {&m_RidurRock1, &m_RidurRock2, &m_RidurRock3}) SetActive(*rock, false);
        UICanvas* ui = UICanvas::UI();
        if (TitleScreen* title = ui ? ui->m_TitleScreen.Get() : nullptr) title->m_CutScene = m_CutScene;
        // The three parents are remembered so that ResetParentsIntoCutscene can hang the objects
        // back.
        DetachKeepingParent(m_CampFire, m_CampFireParent);
        DetachKeepingParent(m_GlowingTrees, m_GlowingTreesParent);
        DetachKeepingParent(m_LitGround, m_LitGroundParent);
        // An earlier listener is stopped first, so one press cannot start two skip routines.
        if (ListenForSkipCor()) StopRoutine(ListenForSkipCor());
        // The callback holds a handle rather than the bare pointer, because the hub may be gone by
        // the time the player skips.
        const engine::Handle<Overworld> self(this);
        SkippableSequence::ListenForSkip(*this, *this, [self] {
            if (Overworld* hub = self.Get()) hub->StartRoutine(hub->SkipRoutine());
        });
    } else {
        SetActive(m_MiddleTreesNotInCutscene, true);
        // With the pre-credits cutscene due, both castle objects are hidden. Otherwise the one
        // without the top is shown in any case, and the one with the top joins it only when the
        // save says the tower has risen.
        if (SessionServices::Story().WillPlayPreCreditsCutscene()) {
            SetActive(m_CastleWithTop, false);
            SetActive(m_CastleWithoutTop, false);
        } else {
            SetActive(m_CastleWithTop, towerRisen);
            SetActive(m_CastleWithoutTop, true);
        }
    }
    // Must be off to begin with: IsSkippable reads this object's active state, so the hub offers
    // no skip until the cutscene is switched on.
    SetActive(m_CutScene, false);
    SetShopKeepers(false);
    StartRoutine(FireLightRoutine());
}

void Overworld::OnStart() { SetUpOnFirstActive(); }

// Runs once, even if the hub is switched off and on again. The order carries meaning: owl, wagon,
// the populate event, then the campfire, and last the credits and the game start characters.
void Overworld::SetUpOnFirstActive()
{
    if (m_SetUpOnFirstActiveDone) return;
    m_SetUpOnFirstActiveDone = true;
    // Only quests already under way get the fact. One that starts during this visit receives it
    // when the next hub is set up.
    for (QuestId id : {QuestId::RIDDLE_ON_THE_ROOF, QuestId::LOCKED_CAPSULE}) {
        Quests::Quest* quest = QuestCatalogue::Find(id);
        if (quest && quest->HasStarted()) quest->SetFact(kFactResetOverworld, true);
    }
    // The hero stays out of sight until EndOfCutscene calls ShowHero.
    if (m_WillPlayIntroCutscene) {
        HideHero();
    }
    // The owl settles on its sign before the hub decides whether the ground shakes.
    if (Owl* owl = FindHubOwl()) {
        if (m_WillPlayIntroCutscene) owl->SetForIntroCutscene();
        owl->InitInOverworld();
    }
    HubVendorLinks::Get().initDidarodWagon();
    OnPopulateEvent().Invoke();
    // After the characters have placed themselves: the campfire seats no one who already stands about.
    if (CampfireManager* campfire = CampfireManager::Instance()) {
        campfire->InitCampfire();
        campfire->InitWalkons();
    }
    if (BlueprintManager::IsBlueprinInGame(BlueprintManager::STATE::FIND_BLACK_ZIROVE) &&
        OverworldEvents::PlayerShouldSleepByLog(this)) {
        PlaceBlueprintByTheLog();
    }
    // The boot is needed again on each new hub while the quest stands at stage 20 or later without
    // the pixie. It is put down as landed rather than fired, unlike in FireGuildEntryMapBoot.
    if (const Quests::Quest* map = QuestCatalogue::Find(QuestId::GUILD_ENTRY_MAP);
        map && map->HasStarted() && map->GetCurrentStageNumber() >= kGuildEntryMapBootStage &&
        !QuestFact(QuestId::GUILD_ENTRY_MAP, kFactFoundPixie)) {
        if (IGuildEntryMapBoot* boot = CreateGuildEntryMapBoot({})) boot->SetLanded();
    }
    // The check is a replaceable function that may be unset; unset counts as no.
    const bool smugglerShows = OverworldEvents::s_ShouldShowSmugglerInOverworld && OverworldEvents::s_ShouldShowSmugglerInOverworld();
    // The first appearance is written down once. The test before the write spares the save a
    // repeated entry on later visits.
    if (smugglerShows && !OverworldEvents::HasSmugglerAppearedBefore()) SaveManager::SetInt(kHasSmugglerAppearedKey, 1);
    if (BlueprintManager::IsArmourerInShop() && !OverworldEvents::HasRireruzAppearedBefore())
        SaveManager::SetInt(kHasRireruzAppearedKey, 1);
    if (OverworldEvents::s_IsEarthquakeFallingTowerOfDusk && OverworldEvents::s_IsEarthquakeFallingTowerOfDusk())
        SaveManager::SetInt(kHasTowerOfDuskFallenKey, 1);
    // The end of the game comes back through the hub: a flyby's end plays the credits here (the hero
    // waits switched off for the pre-credits one).
    if (!m_WillPlayIntroCutscene) PlayDueCreditsCutscene();
    // These come last and take the hub itself, so they find the anchors from Create and the
    // populated hub.
    GameStartDelvar::Init(*this);
    GameStartRavadaVuzazi::Init(*this);
}

// Does nothing while a cutscene is already playing. If both credits flags are set, the pre-credits
// one wins and the other waits for a later call. The level handed over may be null when the stage
// has none current.
void Overworld::PlayDueCreditsCutscene()
{
    InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
    if (!player || player->IsPlaying()) return;
    const StageController* stage = StageController::Instance();
    Level* level = stage ? stage->m_CurrentLevel : nullptr;
    if (player->willPlayPreCreditsCutscene) {
        player->PlayCutscene(CutsceneObject::ID::CREDITS_PRE, level);
    } else if (player->willPlayPostCreditsCutscene) {
        player->PlayCutscene(CutsceneObject::ID::CREDITS_POST, level);
    }
}

// Looks through all the stage's levels, not just the current one, and returns the first owl found.
// Empty slots in the list are skipped.
Owl* Overworld::FindHubOwl()
{
    const StageController* stage = StageController::Instance();
    if (!stage) return nullptr;
    for (Level* level : stage->levels) {
        if (!level) continue;
        if (Owl* owl = level->GetObject().GetComponentInChildren<Owl>(true)) return owl;
    }
    return nullptr;
}

// Hangs the blueprint under the current level, so the fixed offset counts from that level's
// position. Without a level it quietly does nothing; without the template it logs.
void Overworld::PlaceBlueprintByTheLog()
{
    StageController* stage = StageController::Instance();
    Level* level = stage ? stage->m_CurrentLevel : nullptr;
    if (!level) return;
    engine::SceneObject* blueprint = engine::Templates::TryInstantiate(std::string(kBlueprintTemplate), {}, &level->GetObject());
    if (!blueprint) {
        engine::Log::Error("hub: no \"" + std::string(kBlueprintTemplate) + "\" template for the blueprint by the log");
        return;
    }
    // Only x and y are replaced; z stays as the template set it.
    blueprint->SetLocalPosition(engine::Vec3{kBlueprintByTheLog.x, kBlueprintByTheLog.y, blueprint->LocalPosition().z});
    // Its editor tile, each part truncated toward zero.
    const int editorX = static_cast<int>(kBlueprintByTheLog.x / kEditorTileUnits);
    // The y is negated because the offset runs below zero while tile rows count upward. The point
    // (73, -224) gives 73 / 16 = 4.56, cut to 4, and 224 / 16 = 14, so tile (4, 14).
    const int editorY = static_cast<int>(-kBlueprintByTheLog.y / kEditorTileUnits);
    StageItemsHooks::Current().SetUpBlueprint(*blueprint, *level, editorX, editorY);
}

// Pairs with OnDisable: the skip slot and the close listener are held only while the hub is
// enabled, so toggling the hub does not pile up listeners.
void Overworld::OnEnable()
{
    SkippableSequence::Register(SkippableSequence::Slot::HUB, this);
    const engine::Handle<Overworld> self(this);
    m_NewItemCloseToken = NewItem::OnCloseUIEvent().Add([self] {
        if (Overworld* hub = self.Get()) hub->CloseArmourerSignInfoBubble();
    });
}

void Overworld::OnDisable()
{
    SkippableSequence::Unregister(SkippableSequence::Slot::HUB, this);
    if (m_NewItemCloseToken) NewItem::OnCloseUIEvent().Remove(m_NewItemCloseToken);
    // Cleared so that a second disable does not try to remove the same listener again.
    m_NewItemCloseToken = 0;
}

void Overworld::OnDestroy()
{
    SkippableSequence::Unregister(SkippableSequence::Slot::HUB, this);
    StageController* stage = StageController::Instance();
    // The stage's handle is cleared only if it still points at this hub, so a newer hub that has
    // taken its place is left alone.
    if (stage && stage->m_Overworld.Get() == this) stage->m_Overworld = nullptr;
}

// True only while the cutscene object is really showing, its parents included.
bool Overworld::IsSkippable() const
{
    const engine::SceneObject* cutscene = m_CutScene.Get();
    return cutscene && cutscene->ActiveInHierarchy();
}

// Covers the skip itself too: EndOfCutscene turns the cutscene object off halfway through
// SkipRoutine, yet the sequence is still running.
bool Overworld::IsUsingSkipInput() const { return IsSkippable() || IsSkippingSequence(); }

void Overworld::OnFixedUpdate()
{
    // The decrement sits behind the check for more than zero, so the music update fires once, on
    // the step that reaches 0, and the timer then rests there.
    if (m_NoMusicTimer > 0 && --m_NoMusicTimer == 0) {
        if (StageController* stage = StageController::Instance()) stage->UpdateMusic(false);
    }
    // A timer at 0 stands still, so the count begins only after the timer has been set to 1 or
    // more. EndOfCutscene clears the flag tested here, which keeps this branch from ending the
    // intro twice.
    if (m_WillPlayIntroCutscene && m_Timer >= 1) {
        ++m_Timer;
        if (m_Timer >= kIntroEndTimer) {
            EndOfCutscene();
            ReEnable();
        }
    }
}

// When skipping, the routine makes both closing calls itself at its own pace, so this returns
// early instead of making them at once.
void Overworld::EndCutScene(bool isSkipping)
{
    if (isSkipping) {
        StartRoutine(SkipRoutine());
        return;
    }
    EndOfCutscene();
    ReEnable();
}

// The state change shared by the natural and the skipped end. It does not give back the controls
// or the HUD; ReEnable does that, so that a skip can wait until the screen is uncovered.
void Overworld::EndOfCutscene()
{
    engine::Log::Info(std::string(kEndCutsceneLog));
    m_Timer = kIntroEndTimer;
    ShowHero();
    if (Player* hero = Hero()) {
        engine::SceneObject& object = hero->GetObject();
        // The hero keeps his own z; only x and y come from the fixed spot.
        SessionServices::Hero().SetPosition(object, {kHeroAfterIntro.x, kHeroAfterIntro.y, object.Position().z});
        hero->FlipImmediate(true);
    }
    SetActive(m_BlockedGround, false);
    // Leaves the castle as the non-intro set-up shows it while the tower has not risen.
    SetActive(m_CastleWithTop, false);
    SetActive(m_CastleWithoutTop, true);
    for (auto* rock : {&m_RidurRock1, &m_RidurRock2, &m_RidurRock3}) SetActive(*rock, true);
    SetActive(m_CutScene, false);
    SetActive(m_MiddleTreesNotInCutscene, true);
    SaveManager::SetInt(HAS_SEEN_INTRO_CUTSCENE, 1);
    m_WillPlayIntroCutscene = false;
    if (SkipButtonPositioning* skip = SkippableSequence::Canvas().m_SkipSequenceButtonPositioning.Get())
        skip->GetObject().SetActive(false);
    // Stops a late press from starting a skip of an intro that is already over. SkipRoutine runs
    // as a routine of its own, so stopping the listener does not cut it short.
    if (ListenForSkipCor()) {
        StopRoutine(ListenForSkipCor());
        SetListenForSkipCor({});
    }
    // OnFixedUpdate counts this down and brings the music back when it reaches 0.
    m_NoMusicTimer = kMusicAfterIntroFrames;
    if (Owl* owl = Owl::OverworldInstance()) owl->OnIntroCutsceneEnd();
    engine::Log::Info(std::string(kFinishedEndCutsceneLog));
}

// The hero's look only: his sprite object keeps animating, so he lands and idles unseen as he would
// in view. Only what was drawn comes back.
void Overworld::HideHero()
{
    Player* hero = Hero();
    engine::SceneObject* sprite = hero ? hero->SpriteObject() : nullptr;
    if (!sprite) return;
    for (engine::SpriteRenderer* r : sprite->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        if (!r->IsEnabled()) continue;
        r->SetEnabled(false);
        m_HiddenHeroRenderers.emplace_back(r);
    }
}

// The list is emptied afterwards, so another call changes nothing, and calling it when nothing was
// hidden does no harm.
void Overworld::ShowHero()
{
    for (const engine::Handle<engine::SpriteRenderer>& h : m_HiddenHeroRenderers) {
        if (engine::SpriteRenderer* r = h.Get()) r->SetEnabled(true);
    }
    m_HiddenHeroRenderers.clear();
}

// Kept apart from EndOfCutscene because it hands control back to the player, which must come last
// in either ending.
void Overworld::ReEnable()
{
    if (Player* hero = Hero()) hero->ReEnablePlayerInput();
    if (UICanvas* ui = UICanvas::UI()) ui->SlideHud(true);
}

// The order hides the change of scene: the swipe covers the view, EndOfCutscene rearranges the hub
// beneath it, a pause follows, and only after the swipe has gone does the hero get his input back.
engine::Routine Overworld::SkipRoutine()
{
    co_await SkippableSequence::Swipe(true, {});
    EndOfCutscene();
    co_await engine::WaitSeconds(kSkipHoldSeconds);
    SkippableSequence::OnSkippableSequenceResumeGame(*this);
    co_await SkippableSequence::Swipe(false, {});
    ReEnable();
    if (SoundManager* sounds = SoundManager::Instance()) sounds->StopAllLoops();
    SkippableSequence::OnSkippableSequenceStop(*this);
}

engine::Routine Overworld::FireLightRoutine()
{
    for (int t = 1;; ++t) {
        const int roll = Utilities::srand(0, kFireLightRollMax + 1);
        // A roll of 1 to 6 gives sin(t / 6) / 6 + 1, which swings between about 0.83 and 1.17 and
        // takes roughly 38 frames per cycle. A roll of 0 replaces that frame's value with a random
        // one from 0.85 up to 1.
        m_FireLightAlpha = roll != 0 ? std::sin(static_cast<float>(t) / kFireLightPeriod) / kFireLightPeriod + 1.0f
                                     : Utilities::srand(kFireLightFlickerMin, 1.0f);
        // The alpha is worked out and stored even when there is no light to colour.
        if (engine::SpriteRenderer* light = m_FireLight.Get()) light->SetColor({1.0f, 1.0f, 1.0f, m_FireLightAlpha});
        co_await engine::NextFrame{};
    }
}

// Hangs back what SetUpOnCreate detached for the intro. If no intro was due, no parents were
// stored and nothing moves.
void Overworld::ResetParentsIntoCutscene()
{
    Reparent(m_CampFire, m_CampFireParent);
    Reparent(m_GlowingTrees, m_GlowingTreesParent);
    Reparent(m_LitGround, m_LitGroundParent);
}

void Overworld::HideGameStartRavadaVuzazi(bool hidden) { SetActive(m_GameStartRavadaVuzaziInstance, !hidden); }

// With forceInactive set, the keepers are hidden whatever their own conditions say; without it
// each one appears by its own rule. The armourer's sign ignores the flag and follows only whether
// he is in the shop.
void Overworld::SetShopKeepers(bool forceInactive)
{
    const bool smuggler = OverworldEvents::s_ShouldShowSmugglerInOverworld && OverworldEvents::s_ShouldShowSmugglerInOverworld();
    SetActive(m_Smuggler, !forceInactive && smuggler);
    // The black zirove and the leaderboard character come with the left part's room.
    if (!m_BlackZirove.Get()) {
        if (NPC_BlackZirove* zirove = NPC_BlackZirove::Current()) m_BlackZirove = &zirove->GetObject();
    }
    SetActive(m_BlackZirove, !forceInactive && OverworldEvents::ShouldShowBlackZirove());
    if (LeaderboardNPC* leaderboard = LeaderboardNPC::Current()) leaderboard->Init(forceInactive);
    SetArmourer(forceInactive);
    SetArmourerSign(!BlueprintManager::IsArmourerInShop());
    if (engine::SceneObject* merchant = m_WagonMerchant.Get()) {
        // Only the merchant's picture is switched, so his object stays active with the rest of its
        // components.
        if (auto* r = merchant->GetComponent<engine::SpriteRenderer>()) r->SetEnabled(!forceInactive);
    }
    SetActive(m_RarizZazuzo, false);
}

void Overworld::SetArmourer(bool forceInactive) { SetActive(m_Armourer, !forceInactive && BlueprintManager::IsArmourerInShop()); }

// The sign and its info bubble go together, so no prompt is left where there is no sign.
void Overworld::SetArmourerSign(bool showBrb)
{
    if (InfoBubble* bubble = m_InfoBubble.Get()) bubble->GetObject().SetActive(showBrb);
    SetActive(m_ArmourerSign, showBrb);
}

// Input is taken away before the dialogue opens and comes back in OnArmourerSignClose. Without a
// dialogue box that closing step runs at once, otherwise the hero would stay frozen.
void Overworld::ReadArmourerSign()
{
    DialogueBox* box = DialogueBox::Main();
    if (Player* hero = Hero()) hero->DisablePlayerInput();
    if (box) {
        const engine::Handle<Overworld> self(this);
        box->SetDialogue(m_BrbDialogue, false);
        box->Open(false, [self] {
            if (Overworld* hub = self.Get()) hub->OnArmourerSignClose();
        });
    } else {
        OnArmourerSignClose();
    }
    // Recorded as soon as the sign is read, whereas the rescue quest starts only when the dialogue
    // closes.
    BlueprintManager::SetBlueprintFound(BlueprintManager::STATE::READ_SIGN);
}

void Overworld::OnArmourerSignClose()
{
    if (Player* hero = Hero()) hero->ReEnablePlayerInput();
    if (Quests::Quest* quest = QuestCatalogue::Find(QuestId::ARMORER_RESCUE)) quest->Start();
}

// Ends the bubble's interaction but leaves it visible; SetArmourerSign decides about that. It runs
// whenever the new item window closes.
void Overworld::CloseArmourerSignInfoBubble()
{
    if (InfoBubble* bubble = m_InfoBubble.Get()) bubble->m_InteractionActive = false;
}

// State 2 is merely saved. State 3 is saved, marks the hand as taken and completes the quest.
// State 4 completes the quest too but leaves the hand flag as it was.
void Overworld::SetVaruzuVevoruGrave(int state, bool save)
{
    // The grave's look comes with its object; without one only the save part runs.
    if (!save) return;
    SaveManager::SetInt(VARUZU_VEVORU_GRAVE, state);
    if (state == kGraveHandState) SaveManager::SetInt(VARUZU_VEVORU_HAND, 1);
    // Comes after both values are set, so the grave and the hand are written together.
    SaveManager::Save();
    if (state > kGraveCompleteAbove) {
        if (Quests::Quest* quest = QuestCatalogue::Find(QuestId::FIND_VARUZU_VEVORU_GRAVE)) quest->Complete();
    }
}

// Gives every background element under the hub, inactive ones included by the search, the camera's
// present position as its centre. It is taken once, so later camera movement does not change it.
void Overworld::PositionBackgroundElementsInWorld()
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return;
    const engine::Vec3 at = camera->GetObject().Position();
    for (BackgroundElement* element : GetObject().GetComponentsInChildren<BackgroundElement>(true))
        element->m_CenterRoomPosition = at;
}

engine::SceneObject& Overworld::MakeFireflyTrail()
{
    engine::SceneObject& trail = GetObject().CreateChild("firefly trail");
    engine::PlaceholderDesc art;
    art.width = 2;
    art.height = 2;
    auto& r = trail.AddComponent<engine::SpriteRenderer>();
    r.SetSprite(engine::SpriteLibrary::Get("effects/firefly trail", art));
    r.SetSortingLayerName("Effects");
    trail.AddComponent<FireFlyTrail>().m_Renderer = &r;
    return trail;
}

// Hands out a trail that is switched off, or makes a new one when none is free, so the pool grows
// to the largest number in use at once. A borrower returns a trail by deactivating it. A reused
// trail keeps its old position, so the caller has to place it.
engine::SceneObject* Overworld::GetFireflyTrail()
{
    for (const engine::Handle<engine::SceneObject>& h : m_FireflyTrailPool) {
        engine::SceneObject* trail = h.Get();
        if (trail && !trail->ActiveInHierarchy()) {
            trail->SetActive(true);
            return trail;
        }
    }
    engine::SceneObject& trail = MakeFireflyTrail();
    m_FireflyTrailPool.emplace_back(&trail);
    return &trail;
}

// With 2 completed, the coloured part reads "2/3" and the translated term follows it.
std::string Overworld::SealOfVirtueText(int completed)
{
    return "<color=#FFDC00>" + std::to_string(completed) + "/" + std::to_string(kSealOfVirtueQuests) + " </color>" +
           engine::Localization::Translate(kSealOfVirtueTerm);
}

void Overworld::SendSealOfVirtueNotification()
{
    int completed = 0;
    // This list and kSealOfVirtueQuests must agree in length, or the count shown would not fit its
    // total.
    for (QuestId id : {QuestId::GUILD_ENTRY_MAP, QuestId::GUILD_ENTRY_PIXIES, QuestId::GUILD_ENTRY_VOLLEYBALL}) {
        if (QuestComplete(id)) ++completed;
    }
    UICanvas* ui = UICanvas::UI();
    if (NotificationSystem* notices = ui ? ui->m_NotificationSystem.Get() : nullptr) {
        notices->SendNotification(SealOfVirtueText(completed), {}, nullptr, NotificationSystem::SIZE::MINI, kSealIconSize, {},
                                  NotificationSystem::VARIATION::GUILD, -1);
    }
    // The sound and the music fade happen even when there is no UI to carry the notice.
    SoundManager::Play(kSealOfVirtueSound, kSealSoundVolume, false, 8, false, 1.0f, kSealSoundPriority);
    if (StageController* stage = StageController::Instance()) stage->FadeOutMusicForDuration(kSealMusicFadeFrames);
}

// Returns a boot that is placed and initialised but neither landed nor fired; the caller chooses
// which. Without a current level it is made with no parent.
IGuildEntryMapBoot* Overworld::CreateGuildEntryMapBoot(engine::Vec3 position)
{
    StageController* stage = StageController::Instance();
    engine::SceneObject* parent = stage && stage->m_CurrentLevel ? &stage->m_CurrentLevel->GetObject() : nullptr;
    const std::string name(kGuildEntryMapBootTemplate);
    engine::SceneObject* object = engine::Templates::TryInstantiate(name, position, parent);
    IGuildEntryMapBoot* boot = object ? object->GetComponent<IGuildEntryMapBoot>() : nullptr;
    if (!boot) {
        engine::Log::Error("hub: template \"" + name + "\" gives no guild entry map boot; none made");
        // An object that lacks the boot component is removed again, so a faulty template leaves
        // nothing behind in the level.
        if (object) engine::Destroy(object);
        return nullptr;
    }
    // Placed before Init, so the set-up already finds the boot at its final spot.
    object->SetPosition(position);
    boot->Init();
    return boot;
}

// False tells the caller that no boot could be made, so nothing was fired.
bool Overworld::FireGuildEntryMapBoot(engine::Vec3 position)
{
    IGuildEntryMapBoot* boot = CreateGuildEntryMapBoot(position);
    if (boot) boot->Fire();
    return boot != nullptr;
}
