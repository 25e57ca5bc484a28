/*
 * Runs a boss room from the hero's entry to the booked defeat. Entry normally locks the hero's
 * input and the camera, then a chain of routines waits for the pan, opens the dialogue, waits
 * until it closes and lets a bad news object drop if a hero carries one. OnBossIntroEnded gives
 * the input back and starts the fight; OnDeath places the defeat sequence and saves the result.
 * DialogueHasEnded, IntroHasEnded and m_Defeated mark the progress, and the later steps work from
 * the m_Level stored on entry.
 */
#include "bosses/framework/BossRoomEvents.hpp"

#include <cmath>

#include "bosses/framework/BadNewsFallingObject.hpp"
#include "bosses/framework/Boss.hpp"
#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/DefeatBranchLinks.hpp"
#include "bosses/framework/BossStandIns.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/HeroItemBuffs.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/DifficultySettings.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveContext.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/StageMusic.hpp"
#include "stage/links/StageLinks.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/feats/FeatsManager.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "story/nightmare/ZirovemareFilter.hpp"
#include "story/sequences/SkippableSequence.hpp"
#include "ui/UICanvas.hpp"

namespace BossStandIns {
// The static is built at first use and shared by all callers, so a hook set through one call is
// seen by the next.
Calls& Get()
{
    static Calls calls;
    return calls;
}
} // namespace BossStandIns

namespace {

using BOSS = BossId::BOSS;

// Halves to even, as the engine rounds.
int RoundHalfEven(float value) { return static_cast<int>(std::nearbyint(value)); }

// Turns an unset hook into a no-op.
template <class F>
void Call(const F& fn)
{
    if (fn) fn();
}

} // namespace

// The last number is the memento, here 16 plus the boss's own value: SPORE_ZIROVE (1) has 17,
// BLACK_ZIROVE (8) has 24. NONE and GENIE have no case and get a default Booking.
BossRoomEvents::Booking BossRoomEvents::BookingFor(BOSS boss)
{
    switch (boss) {
    case BOSS::SPORE_ZIROVE: return {true, true, 17};
    case BOSS::TINKER_ZIROVE: return {true, true, 18};
    case BOSS::AQUA_MOLE_ZIROVE: return {true, true, 19};
    case BOSS::HIVE_ZIROVE: return {true, true, 20};
    case BOSS::SCRAP_ZIROVE: return {true, true, 21};
    case BOSS::ZORID_OZAVUV: return {true, false, 22};
    case BOSS::ENCHANTRESS: return {true, false, 23};
    case BOSS::BLACK_ZIROVE: return {true, false, 24};
    default: return {};
    }
}

// The link held by the Boss component wins, since it can point to a room component on another
// object; a component on the boss object itself is the fallback. The result is null without a
// level, a boss or either component.
BossRoomEvents* BossRoomEvents::Of(const Level* level)
{
    if (!level) return nullptr;
    engine::SceneObject* boss = level->m_Boss.Get();
    if (!boss) return nullptr;
    if (const Boss* holder = boss->GetComponent<Boss>(); holder && holder->GetBossRoomEvents()) {
        return holder->GetBossRoomEvents();
    }
    return boss->GetComponent<BossRoomEvents>();
}

BossRoomEvents* BossRoomEvents::Current()
{
    StageController* stage = StageController::Instance();
    return stage ? Of(stage->m_CurrentLevel) : nullptr;
}

void BossRoomEvents::OnEnable()
{
    // The callback captures this, so each Add needs its Remove in OnDisable; the flag keeps the
    // two paired and prevents a second subscription.
    if (!m_Subscribed) {
        m_DamageToken = Player::OnFeatUntouchedOnPlayerTakeDamage.Add([this] { FeatUntouchedOnPlayerTakeDamage(); });
        m_Subscribed = true;
    }
}

void BossRoomEvents::OnDisable()
{
    if (m_Subscribed) Player::OnFeatUntouchedOnPlayerTakeDamage.Remove(m_DamageToken);
    m_Subscribed = false;
}

void BossRoomEvents::OnDestroy()
{
    // The slot is given up only while this room still holds it, so a room that has registered
    // since keeps its place.
    if (SkippableSequence::Registered(SkippableSequence::Slot::BOSS_ROOM) == this) {
        SkippableSequence::Unregister(SkippableSequence::Slot::BOSS_ROOM, this);
    }
}

void BossRoomEvents::OnPlayerEnterRoom(Level& level)
{
    // Stored before the routine below is started, because ShowDialogue, the bad news drop and
    // OnDeath all read it.
    m_Level = &level;
    m_Entered = true;
    if (!m_BackgroundTemplate.empty()) {
        const engine::Vec2 at = level.LevelPosition();
        // Tiles are 16 units wide, so half the room is 8 per tile, and y goes down from the
        // level's position. A 20 by 15 room at (320, 0) has its centre at (480, -120).
        const engine::Vec3 centre{at.x + static_cast<float>(level.m_Width) * 8.0f, at.y - static_cast<float>(level.m_Height) * 8.0f, 0.0f};
        if (!engine::Templates::TryInstantiate(m_BackgroundTemplate, centre, &level.GetObject())) {
            engine::Log::Error("boss room: no background template '" + m_BackgroundTemplate + "'");
        }
    }
    SkippableSequence::Register(SkippableSequence::Slot::BOSS_ROOM, this);
    if (m_BossID != BOSS::BLACK_ZIROVE && m_BossID != BOSS::GENIE) {
        if (RunHistory* history = RunHistory::Current()) {
            // The value stored is the stage theme, not m_BossID.
            history->SetInt(RunHistory::INT::ID::LAST_BOSS_ENCOUNTERED_IN_GEAR_MENU, static_cast<int>(StageController::Theme),
                            true);
        }
    }
    Player* hero = StageController::CurrentHero();
    if (hero) hero->ResetStates(false, false, false, true, true, false, false, true, nullptr, true);
    // ENCHANTRESS gets neither this lock nor the panning routine below, so nothing in this method
    // leads to ShowDialogue for her. For the others the input stays off until OnBossIntroEnded
    // releases the same key.
    if (hero && m_BossID != BOSS::ENCHANTRESS) {
        if (PlayerInput* input = hero->Input()) input->DisableInput(std::string(kInputLock), true, true);
        bool right = true;
        // The hero faces right if this object lies right of the room's middle. With the level at x
        // 0 and 20 tiles wide the middle is 160, so an object at 200 turns him right.
        if (m_BossID == BOSS::BLACK_ZIROVE) right = GetObject().Position().x > level.GetObject().Position().x + static_cast<float>(level.m_Width) * 16.0f * 0.5f;
        hero->Flip(right);
    }
    if (hero && m_AdjustPlayerPosition) hero->SetAdjustPosForBossRoomState();
    CameraController* camera = CameraController::Instance();
    if (m_PanAndLockCamera) {
        if (StageController* stage = StageController::Instance()) stage->LockCameraForBoss(level);
        if (camera) {
            camera->CalculateLimits(&level);
            if (m_CenterCamOnLevel) {
                // The target keeps the camera's present x, so only the height changes, to the
                // level's y plus m_CameraOffset.
                camera->SetCameraOnManualTarget({camera->GetObject().Position().x, level.GetObject().Position().y + m_CameraOffset, 0.0f}, true,
                                                5.0f, 10.0f, 10.0f, false);
            } else {
                camera->SetCameraOnManualTarget(GetObject().Position(), false, 5.0f, 10.0f, 10.0f, false);
            }
        }
    }
    if (m_BossID != BOSS::ENCHANTRESS) {
        if (camera) camera->StopScreenShake();
        StartRoutine(CheckForPanningDoneCor());
    }
    m_PlayerEnterRoomEvent.Invoke();
    if (m_BossID != BOSS::ENCHANTRESS) {
        if (UICanvas* canvas = UICanvas::UI()) canvas->SlideHud(false);
    }
    // OnEnable may have subscribed well before the hero came in; hits count against the feat only
    // from here on.
    m_Feat_Untouched_TrackHits = true;
}

// First link of the intro chain: pan, delay, skip window, the optional readiness check, then the
// dialogue. Without m_PanAndLockCamera the loop is passed over, and a missing camera or target
// ends it rather than stalling the intro.
engine::Routine BossRoomEvents::CheckForPanningDoneCor()
{
    // Arrived when at the target, or as near as the room's limits let the camera come (it stops).
    std::optional<engine::Vec3> last;
    while (m_PanAndLockCamera) {
        CameraController* camera = CameraController::Instance();
        if (!camera || !camera->HasManualTarget()) break;
        const engine::Vec3 at = camera->GetObject().Position();
        const float dx = at.x - camera->m_ManualTarget.x;
        const float dy = at.y - camera->m_ManualTarget.y;
        // Squared distance, so this means nearer than half a unit: offsets of 0.3 and 0.3 give
        // 0.18 and count as arrived, 0.5 and 0 give exactly 0.25 and do not.
        if (dx * dx + dy * dy < 0.25f) break;
        // Equal positions in two successive passes mean the camera has stopped; the first pass has
        // no last position and can't end here.
        if (last && last->x == at.x && last->y == at.y) break;
        last = at;
        co_await engine::NextFixedStep();
    }
    m_IsOverridingPauseInput = m_IntroPreventsPause;
    if (m_PreDialogueDelaySeconds > 0.0f) co_await engine::WaitSeconds(m_PreDialogueDelaySeconds);
    if (m_HasSkippablePreDialogue) {
        m_IsIntroPartSkippable = true;
        SkippableSequence::ListenForSkip(*this, *this, [this] { OnSkipPreDialogue(); });
    }
    // An unset predicate means no wait.
    if (m_IntroCanPlayDialogue) co_await engine::WaitUntil([this] { return m_IntroCanPlayDialogue(); });
    // With the flag off the chain ends here, and the dialogue stays closed until something else
    // calls ShowDialogue.
    if (m_PlayDialogAfterEnter) ShowDialogue();
}

void BossRoomEvents::StopSkipListener()
{
    if (engine::RoutineHandle handle = ListenForSkipCor()) StopRoutine(handle);
    // Clearing the handle leaves a repeated call nothing to stop.
    SetListenForSkipCor({});
}

void BossRoomEvents::IntroPartNoLongerSkippable()
{
    m_IsIntroPartSkippable = false;
    StopSkipListener();
}

void BossRoomEvents::OnSkipPreDialogue()
{
    // The window closes before the event fires. The other way round, a skip window opened by one
    // of the event's listeners would be closed again at once.
    IntroPartNoLongerSkippable();
    m_SkipPreDialogueEvent.Invoke();
}

void BossRoomEvents::OnSkipPostDialogue()
{
    IntroPartNoLongerSkippable();
    m_SkipPostDialogueEvent.Invoke();
}

// Puts up the room's invisible walls, opens one dialogue and starts the wait for its end. That
// wait starts even when no dialogue was opened, so a room without lines still gets through its
// intro.
void BossRoomEvents::ShowDialogue()
{
    // The pre-dialogue window closes with its listener: left polling, a skip in the post-dialogue
    // window would reach the pre-dialogue callback.
    if (m_HasSkippablePreDialogue) IntroPartNoLongerSkippable();
    m_DialogueShowEvent.Invoke();
    if (m_Level) {
        for (const auto& wall : m_Level->m_InvisibleTiles) {
            if (engine::SceneObject* o = wall.Get()) o->SetActive(true);
        }
    }
    if (!DontDoDialogue && !m_CharacterDialogues.empty()) {
        const int count = static_cast<int>(m_CharacterDialogues.size());
        // ZORID_OZAVUV uses the first dialogue each time; the others draw one at random.
        const int index = m_BossID == BOSS::ZORID_OZAVUV ? 0 : engine::Random::Range(0, count);
        const CharacterDialogue& picked = m_CharacterDialogues[index];
        DialogueBox* box = DialogueBox::Main();
        if (!picked.m_Lines.empty() && box) {
            box->SetDialogue(picked);
            box->Open(m_ShowDialogueAtTopOfScreen, {}, true, true);
        }
    }
    StartRoutine(CheckForDialogueEndedCor());
}

// Polls the box once per fixed step. With no box, or one that is not active, the first pass goes
// straight on to OnDialogueEnd.
engine::Routine BossRoomEvents::CheckForDialogueEndedCor()
{
    for (;;) {
        DialogueBox* box = DialogueBox::Main();
        if (!box || !box->GetObject().ActiveInHierarchy()) break;
        co_await engine::NextFixedStep();
    }
    StartRoutine(OnDialogueEnd());
}

engine::Routine BossRoomEvents::OnDialogueEnd()
{
    if (PlayerHasBadNews()) {
        DoBadNews();
        // Waits for the routine that BadNewsCor starts first, not for BadNewsCor itself. The
        // dialogue end event and the HUD are therefore held back until the hit and its delay are
        // over, or hardly at all for a boss without a delay.
        co_await engine::WaitWhile([this] { return IsRunning(m_BadNewsWait); });
    }
    // Set before the event, so its listeners already find the dialogue marked as over.
    DialogueHasEnded = true;
    m_DialogueEndEvent.Invoke();
    if (UICanvas* canvas = UICanvas::UI()) {
        canvas->UpdateMagicCounter();
        canvas->UpdateItemState();
        canvas->SlideHud(true);
    }
    if (m_HasSkippablePostDialogue) {
        m_IsIntroPartSkippable = true;
        SkippableSequence::ListenForSkip(*this, *this, [this] { OnSkipPostDialogue(); });
    }
}

void BossRoomEvents::DoBadNews() { StartRoutine(BadNewsCor()); }

// Starts the wait that OnDialogueEnd depends on, may show the health bar, and half a second later
// drops the object from above the view.
engine::Routine BossRoomEvents::BadNewsCor()
{
    m_BadNewsWait = StartRoutine(OnBadNewsStart());
    if (m_ShowHealthAtStartOfBadNewsAutomatically && m_Level && m_Level->m_Boss.Get()) {
        ShowBossHealth(m_Level->m_Boss.Get()->GetComponentInParent<Enemy>());
    }
    SoundManager::Play("fall short", 0.7f);
    co_await engine::WaitSeconds(0.5f);
    // Looked up again after the pause, since the boss may have gone in the meantime.
    engine::SceneObject* target = m_Level ? m_Level->m_Boss.Get() : nullptr;
    if (!target) co_return;
    CameraController* camera = CameraController::Instance();
    const StageLinks::CameraView view = StageLinks::View();
    const float cameraY = camera ? camera->GetObject().Position().y : target->Position().y;
    // A full view height plus 64 above the camera: with the camera at y 0 and a view 240 high the
    // drop starts at y 304. The x is the boss's, so the object comes down over it.
    const engine::Vec3 at{target->Position().x, cameraY + view.height + 64.0f, 0.0f};
    std::string name(BadNewsFallingObject::kTemplate);
    // The catalogue may map the template to another name, and the error below then reports the
    // mapped one.
    if (const AssetCatalogue* catalogue = AssetCatalogue::Instance(); catalogue && catalogue->HasObject(name)) {
        name = catalogue->GetObject(name);
    }
    engine::SceneObject* object = engine::Templates::TryInstantiate(name, at);
    if (!object) {
        engine::Log::Error("boss room: no \"" + name + "\" template; no bad news drops");
        co_return;
    }
    // Gives the object its way back to this room, whose BadNewsHasHitBoss flag OnBadNewsStart
    // waits for.
    if (auto* news = object->GetComponent<BadNewsFallingObject>()) news->bossRoomEvents = this;
}

// Holds the intro until the hit plus a pause of 0.5 or 0.75 seconds. For bosses in the default
// case it ends at once, so their intro goes on before the object has even dropped.
engine::Routine BossRoomEvents::OnBadNewsStart()
{
    float after = 0.0f;
    switch (m_BossID) {
    case BOSS::TINKER_ZIROVE:
    case BOSS::HIVE_ZIROVE:
    case BOSS::ZORID_OZAVUV:
    case BOSS::BLACK_ZIROVE: after = 0.5f; break;
    case BOSS::SCRAP_ZIROVE: after = 0.75f; break;
    default: co_return;   // the object still drops
    }
    if (m_BossID == BOSS::ZORID_OZAVUV) DefeatBranchLinks::Get().drillBossIntroTurnAround(false);
    co_await engine::WaitUntil([this] { return BadNewsHasHitBoss; });
    co_await engine::WaitSeconds(after);
}

// One hero carrying the item is enough; a hero without buffs counts as not having it.
bool BossRoomEvents::PlayerHasBadNews()
{
    StageController* stage = StageController::Instance();
    if (!stage) return false;
    for (const Player* hero : {stage->m_Player, stage->m_Player2}) {
        const HeroItemBuffs* buffs = HeroItemBuffs::Of(hero);
        if (buffs && buffs->HasPlayerTempItem(kBadNewsItem)) return true;
    }
    return false;
}

void BossRoomEvents::OnBossIntroEnded(Enemy* boss)
{
    if (Player* hero = StageController::CurrentHero()) {
        // The key must be the one used in OnPlayerEnterRoom, or that lock would remain.
        if (PlayerInput* input = hero->Input()) input->EnableInput(kInputLock);
    }
    // With bad news, showing the bar is left to BadNewsCor and its own flag.
    if (!PlayerHasBadNews()) ShowBossHealth(boss);
    // From here on SetBossHealth may redraw the bar and StateField reports the fight.
    IntroHasEnded = true;
    if (StageController* stage = StageController::Instance()) stage->UpdateMusic(true);
}

void BossRoomEvents::ShowBossHealth(const Enemy* boss)
{
    if (!m_ManageShowingHealthBar || !boss) return;
    UICanvas* canvas = UICanvas::UI();
    if (!canvas) return;
    canvas->ShowBossHealthBar();
    // A slot stands for two points of health, with halves rounded to even: health 25 gives 12.5
    // and so 12 slots, 27 gives 13.5 and so 14. The last total comes from the health before
    // zirovemare scaling.
    canvas->UpdateBossHealthTotalSlots(RoundHalfEven(boss->m_Health * 0.5f), 0,
                                       RoundHalfEven(boss->HealthWithoutZirovemare * 0.5f));
    canvas->UpdateBossHealthBar(static_cast<int>(boss->m_Health));
}

void BossRoomEvents::FeatUntouchedOnPlayerTakeDamage()
{
    if (m_Feat_Untouched_TrackHits) m_Feat_Untouched = false;
}

// Returns the x scale of the defeat sequence, -1 mirroring it. Normally the hero's side decides:
// room at 200 and hero at 120 gives -1, hero at 250 or exactly 200 gives 1. ZORID_OZAVUV off the
// wall compares the sequence's own x with a point kDrillTargetOffsetX from the level's left; on
// the wall it follows the normal rule.
float BossRoomEvents::DefeatScaleSign(BOSS boss, float roomX, float heroX, float sequenceX, float levelLeftX,
                                      bool drillBossOnWall)
{
    if (boss == BOSS::ENCHANTRESS) return 1.0f;
    if (boss == BOSS::ZORID_OZAVUV && !drillBossOnWall) return sequenceX > levelLeftX + kDrillTargetOffsetX ? 1.0f : -1.0f;
    return roomX > heroX ? -1.0f : 1.0f;
}

// Stops the music, puts the defeat sequence in place and books the defeat. The booking comes after
// the template branches and depends on none of them, so a room without a sequence still saves its
// result.
void BossRoomEvents::OnDeath(Enemy::DeathData* /*data*/)
{
    if (m_Defeated) return;   // one booking and one save per room
    m_Defeated = true;
    if (m_BossID != BOSS::ENCHANTRESS) SoundManager::Play("mk_kill", 0.7f);
    StageMusic::Output().StopMusic();
    UICanvas* canvas = UICanvas::UI();
    if (m_ManageHidingHealthBar && canvas) canvas->HideBossHealthBar();
    if (m_BossID == BOSS::ENCHANTRESS && canvas) canvas->SlideHud(false);

    Player* hero = StageController::CurrentHero();
    engine::SceneObject* parent = m_Level ? m_Level->GetObjectPtr() : nullptr;
    if (m_DeathPrefab.empty() || !engine::Templates::Has(m_DeathPrefab)) {
        engine::Log::Error("boss room '" + GetObject().Name() + "': no defeat sequence template '" + m_DeathPrefab + "'");
        m_DefeatSequenceDone = true;   // nothing to run: the hero keeps control
    } else if (engine::SceneObject* sequence = engine::Templates::TryInstantiate(m_DeathPrefab, {}, parent)) {
        // This flag is tested first and so wins over the ENCHANTRESS rule, which ignores
        // m_DeathPrefabOffset and places the sequence 64 units above this object.
        if (m_UseLocalPosition) {
            sequence->SetLocalPosition(GetObject().LocalPosition() + m_DeathPrefabOffset);
        } else if (m_BossID == BOSS::ENCHANTRESS) {
            sequence->SetPosition(GetObject().Position() + engine::Vec3{0.0f, 64.0f, 0.0f});
        } else {
            const engine::SceneObject* origin = m_CustomDeathPrefabOrigin.Get();
            sequence->SetPosition((origin ? origin->Position() : GetObject().Position()) + m_DeathPrefabOffset);
        }
        // Worked out after the placement, because the ZORID_OZAVUV rule reads the sequence's final
        // x. A missing hero or level counts as x 0.
        const float s = DefeatScaleSign(m_BossID, GetObject().Position().x, hero ? hero->GetObject().Position().x : 0.0f,
                                        sequence->Position().x, m_Level ? m_Level->GetObject().Position().x : 0.0f,
                                        DefeatBranchLinks::Get().drillBossOnWall());
        sequence->SetLocalScale({s, 1.0f, 1.0f});
        m_DeathObject = sequence;
        if (BossDeathControl* control = sequence->GetComponent<BossDeathControl>()) {
            control->m_Room = this;
            // A negative override leaves the branch to the control itself.
            if (m_DefeatBranchOverride >= 0) control->UseBranch(static_cast<BossDeathControl::BossAnimation>(m_DefeatBranchOverride));
        }
    }
    if (hero) hero->ReviveOnBossDefeat();
    BookDefeat();
}

// Everything is set first and written by the one Save at the end; a change made after that call
// would not be part of it. The m_Defeated check in OnDeath keeps this to one run per room.
void BossRoomEvents::BookDefeat()
{
    const Booking booking = BookingFor(m_BossID);
    BossStandIns::Calls& standIns = BossStandIns::Get();
    if (booking.defeatKey) {
        const std::string key = BossId::DefeatKey(m_BossID);
        SaveManager::SetInt(key, 1);
        engine::Log::Info("boss defeat booked: " + key);
    }
    // The gem is filed under the stage theme, not the boss; without the hook it is skipped.
    if (booking.bossGem && standIns.setBossGemGot) standIns.setBossGemGot(static_cast<int>(StageController::Theme));
    // Zero is a valid memento number; only a negative one means none.
    if (booking.memento >= 0) SaveContext::Progress().UnlockMemento(booking.memento, false, true);
    switch (m_BossID) {
    case BOSS::ZORID_OZAVUV:
        Call(standIns.setZoridOzavuvDefeated);
        ZirovemareFilter::SetFadeoutPhase();
        break;
    case BOSS::ENCHANTRESS:
        Call(standIns.setEnchantressDefeated);
        ZirovemareFilter::SetFadeoutPhase();
        Quests::QuestCatalogue::GetQuest(Quests::QuestId::ENCHANTRESS_QUEST).Complete();
        break;
    case BOSS::BLACK_ZIROVE:
        // With the hook unset the enchantress counts as not defeated.
        DifficultySettings::ReportZirovemareLevelComplete(standIns.isEnchantressDefeated && standIns.isEnchantressDefeated());
        ZirovemareFilter::SetFadeoutPhase();
        break;
    default: break;
    }
    // Comes after the defeat key and the ENCHANTRESS quest are set, so the refresh can take both
    // into account.
    Quests::Quest::UpdateAllQuests();
    if (m_Feat_Untouched) {
        FeatsManager::Instance().UnlockFeat(FeatsManager::FEAT_ID::UNTOUCHED, true);
    }
    SaveManager::Save();
}

void BossRoomEvents::SetBossHealth(float health)
{
    const Boss* holder = GetObject().GetComponent<Boss>();
    // The enemy linked by Boss is used when that component exists, otherwise the one on this
    // object; with neither, nothing changes.
    Enemy* enemy = holder ? holder->GetEnemy() : GetObject().GetComponent<Enemy>();
    if (!enemy) return;
    enemy->m_Health = health;
    // Both values are set, so the two slot totals in ShowBossHealth come out equal.
    enemy->HealthWithoutZirovemare = health;
    if (m_HarnessHealthHook) m_HarnessHealthHook(health);
    // Before the intro ends the bar is left alone, as it would otherwise appear too early.
    if (IntroHasEnded) ShowBossHealth(enemy);
}

// Describes the first entered room it finds, testing the latest stage first because earlier flags
// stay set: a beaten boss still has IntroHasEnded. A sequence that is gone or has no control reads
// "defeatP0", and "-" means no world or no entered room.
std::string BossRoomEvents::StateField()
{
    engine::World* world = engine::World::Current();
    if (!world) return "-";
    for (const BossRoomEvents* room : world->FindComponents<BossRoomEvents>()) {
        if (!room->m_Entered) continue;
        if (room->m_DefeatSequenceDone) return "done";
        if (room->m_Defeated) {
            const engine::SceneObject* sequence = room->m_DeathObject.Get();
            const BossDeathControl* control = sequence ? sequence->GetComponent<BossDeathControl>() : nullptr;
            return "defeatP" + std::to_string(control ? control->Phase() : 0);
        }
        if (room->IntroHasEnded) return "fight";
        const DialogueBox* box = DialogueBox::Main();
        if (box && box->GetObject().ActiveInHierarchy() && !room->DialogueHasEnded) return "dialogue";
        return "entered";
    }
    return "-";
}

// Only logs and fires the event; what a phase changes is up to its listeners.
void BossRoomEvents::AdvanceBossPhase()
{
    engine::Log::Info("boss phase advanced: " + std::string(BossId::BossName(m_BossID)));
    m_AdvancePhase.Invoke();
}

// Builds the room and the Boss link together, so that Of can find the room from the boss object
// and SetBossHealth the enemy. Template entries that are missing fall back to the standard
// sequence name and the room's own delay.
BossRoomEvents& AddBossRoom(engine::SceneObject& root, const engine::Value& v, Enemy& enemy, BossId::BOSS id,
                            bool playDialogAfterEnter)
{
    BossRoomEvents& room = root.AddComponent<BossRoomEvents>();
    room.m_BossID = id;
    room.m_DeathPrefab = v["deathPrefab"].AsString("Boss defeat sequence");
    room.m_PreDialogueDelaySeconds = v["preDialogueDelaySeconds"].AsFloat(room.m_PreDialogueDelaySeconds);
    room.m_PlayDialogAfterEnter = playDialogAfterEnter;
    Boss& holder = root.AddComponent<Boss>();
    holder.m_Enemy = &enemy;
    holder.m_BossRoomEvents = &room;
    return room;
}
