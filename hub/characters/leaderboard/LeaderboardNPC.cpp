/*
 * Runs the hub character that sells leaderboard runs and books a finished daily one. Init decides
 * whether it is shown and registers the animation callbacks, which then drive much of the flow: a
 * salute's end books the run, and a frame of the fly-away clip spawns the bird. The session's
 * leaderboard state ties this together, since a completed run blocks the shop until OnEndOfSalute
 * resets it. The callbacks hold handles to the character, so one that fires after its destruction
 * does nothing.
 */
#include "hub/characters/leaderboard/LeaderboardNPC.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "hub/characters/leaderboard/LeaderboardLink.hpp"
#include "items/UpgradeItem.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using Session = GameSessionController;
using LeaderboardState = Session::LEADERBOARD_STATE;

constexpr float kSaluteVolume = 0.7f;
// After "idle bird" its variant plays one time in five.
constexpr int kIdleVariantChance = 5;

engine::Handle<LeaderboardNPC>& CurrentHandle()
{
    static engine::Handle<LeaderboardNPC> current;
    return current;
}

bool HasCompletedRun() { return Session::LeaderboardState() == LeaderboardState::HAS_COMPLETED_RUN; }

// True from the end of a weekly run until OnEndOfSalute clears the completed state.
bool WeeklyRunJustCompleted()
{
    return Session::LeaderboardChallenge == Session::LEADERBOARD_CHALLENGE::WEEKLY_RUN && HasCompletedRun();
}
} // namespace

LeaderboardNPC* LeaderboardNPC::Current() { return CurrentHandle().Get(); }

std::string_view LeaderboardNPC::GetItemSelectedLine(const UpgradeItem& item)
{
    return item.m_ID == kDailyRunItem || item.m_ID == kWeeklyRunItem ? kRunSelectedLine : kViewedLine;
}

bool LeaderboardNPC::DailyRunBookedToday()
{
    // The saved seed stops matching as soon as the daily seed changes, so nothing needs to reset
    // it. A weekly run waiting for its salute makes this false, even with today's seed saved.
    return SaveManager::GetInt(DAILY_LEADERBOARD_SUBMITTED) == Session::GetDailyRunSeed() && !WeeklyRunJustCompleted();
}

void LeaderboardNPC::OnAwake() { CurrentHandle() = engine::Handle<LeaderboardNPC>(this); }

void LeaderboardNPC::OnDestroy()
{
    // A newer character may have taken the handle in its OnAwake; that one stays current when this
    // one goes.
    if (CurrentHandle().Get() == this) CurrentHandle() = {};
}

// Without a hub controller to set it up (a test room), it sets itself up as shown.
void LeaderboardNPC::OnStart()
{
    // An earlier Init by the hub controller stands: running it again with false could show a
    // character that was forced inactive.
    if (!m_HasInit) Init(false);
}

// Can run again: the callbacks register once and a running salute wait is not doubled. Until the
// tutorial key reads 1, boards, cloud and character stay hidden and the rest is skipped, leaving a
// later call to finish the set-up.
void LeaderboardNPC::Init(bool forceInactive)
{
    m_HasInit = true;
    const bool passedTuto = SaveManager::GetInt(kHasPassedTutoKey) == 1;
    for (const engine::Handle<engine::SpriteRenderer>& board : m_BoardSprites) {
        if (engine::SpriteRenderer* r = board.Get()) r->SetEnabled(passedTuto);
    }
    if (engine::SceneObject* cloud = m_CloudPlatform.Get()) cloud->SetActive(passedTuto);
    GetObject().SetActive(passedTuto && !forceInactive);
    if (!passedTuto) return;

    SetAnimDelegates();
    if (DailyRunBookedToday()) {
        if (Animated* anim = m_Anim.Get()) anim->PlayAnimation(kIdle, false);
    }
    // Tested after SetActive above, so a character just hidden by forceInactive starts no wait.
    if (HasCompletedRun() && GetObject().ActiveInHierarchy() && !IsRunning(m_SaluteWait)) {
        m_SaluteWait = StartRoutine(SaluteWhenOnLeftSide());
    }
}

void LeaderboardNPC::SetAnimDelegates()
{
    Animated* anim = m_Anim.Get();
    // The flag is set only when there is an Animated, so a call without one leaves the
    // registration to a later call.
    if (!anim || m_DelegatesSet) return;
    m_DelegatesSet = true;
    const engine::Handle<LeaderboardNPC> self(this);
    anim->SetEndOfAnimDelegate(kIdleBird, [self] {
        LeaderboardNPC* npc = self.Get();
        Animated* a = npc ? npc->m_Anim.Get() : nullptr;
        if (!a) return;
        // Which idle comes next is looks only: the system generator draws it.
        const bool variant = Utilities::SystemRandom().Next(kIdleVariantChance) == 0;
        a->PlayAnimation(variant ? kIdleBirdVariant : kIdleBird, true);
    });
    anim->SetAnimFrameDelegate(kBirdFlyAway, kSpawnBirdFrame, [self] {
        if (LeaderboardNPC* npc = self.Get()) npc->SpawnBird();
    });
    // The shop greeting uses the same two clips, so OnEndOfSalute runs after it too and has to
    // check for a completed run itself.
    for (std::string_view salute : {kSalute, kSaluteBird}) {
        anim->SetEndOfAnimDelegate(salute, [self] {
            if (LeaderboardNPC* npc = self.Get()) npc->OnEndOfSalute();
        });
    }
}

// Waits until the left-side level is current and the camera is not panning, then plays the salute
// whose end books the run. Stage, level and camera are looked up at each check, since any of them
// may be missing; no camera counts as not panning.
engine::Routine LeaderboardNPC::SaluteWhenOnLeftSide()
{
    co_await engine::WaitUntil([] {
        const StageController* stage = StageController::Instance();
        const CameraController* camera = CameraController::Instance();
        const bool onLeftSide = stage && stage->m_CurrentLevel && stage->m_CurrentLevel->LevelName() == kLeftSideLevel;
        return onLeftSide && !(camera && camera->Panning());
    });
    if (Animated* anim = m_Anim.Get()) anim->PlayAnimation(kSaluteBird, false);
    engine::Log::Info("leaderboard: the character salutes the hero back from a leaderboard run");
}

// Empty without an Animated, so the callers' searches for "idle" and "bird" find nothing.
std::string LeaderboardNPC::CurrentAnimation() const
{
    Animated* anim = m_Anim.Get();
    return anim ? anim->GetCurrentAnimation() : std::string();
}

// Opens the shop first and greets only if that worked: it turns to the hero, salutes and plays the
// sound. OnCloseUI later ends the salute.
void LeaderboardNPC::OnInteract()
{
    // Back from a leaderboard run, it books the run before it sells anything.
    if (HasCompletedRun()) return;
    if (!LeaderboardLink::Shop().openShop(GetObject())) {
        engine::Log::Error("leaderboard: the character has no shop to open");
        return;
    }
    if (const Player* hero = StageController::CurrentHero()) {
        engine::SceneObject& pivot = m_FlipPivot.Get() ? *m_FlipPivot.Get() : GetObject();
        const engine::Vec3 scale = pivot.LocalScale();
        // The x scale keeps its size and gets a new sign: -2 becomes 2 with the hero to the right,
        // and stays -2 with the hero to the left or at the same x.
        const float facing = hero->GetObject().Position().x > GetObject().Position().x ? 1.0f : -1.0f;
        pivot.SetLocalScale(engine::Vec3{std::fabs(scale.x) * facing, scale.y, scale.z});
    }
    if (Animated* anim = m_Anim.Get()) {
        const bool withBird = CurrentAnimation().find("bird") != std::string::npos;
        anim->PlayAnimation(withBird ? kSaluteBird : kSalute, false);
    }
    SoundManager::Play(kSaluteSound, kSaluteVolume);
}

void LeaderboardNPC::OnFixedUpdate()
{
    const std::string current = CurrentAnimation();
    // False for "idle", "idle bird" and its variant, true for other clips such as "salute" and for
    // the empty name.
    if (InfoBubble* bubble = m_InfoBubble.Get()) bubble->m_InteractionActive = current.find("idle") == std::string::npos;
    // SpawnBird starts the count at 1; from there it grows by one per fixed step while the bird
    // plays "fly".
    if (m_BirdFlyingOffTimer > 0) {
        engine::SceneObject* bird = m_Bird.Get();
        Animated* birdAnim = bird ? bird->GetComponentInChildren<Animated>() : nullptr;
        if (birdAnim && birdAnim->GetCurrentAnimation() == "fly") ++m_BirdFlyingOffTimer;
    }
}

void LeaderboardNPC::OnCloseUI(bool)
{
    Animated* anim = m_Anim.Get();
    if (!anim) return;
    const std::string current = CurrentAnimation();
    // A salute that has already given way to another clip, such as "bird in", is left alone.
    if (current == kSalute) anim->PlayAnimation(kSaluteBack, false);
    else if (current == kSaluteBird) anim->PlayAnimation(kSaluteBirdBack, false);
}

// Follows both salutes but acts only on a completed run. Resetting the state lets the shop open
// again and keeps the next salute from booking a second time. A weekly run gets the reset and the
// bird clip, but no saved seed.
void LeaderboardNPC::OnEndOfSalute()
{
    if (!HasCompletedRun()) return;
    if (Animated* anim = m_Anim.Get()) anim->PlayAnimation(kBirdIn, false);
    Session::SetLeaderboardState(LeaderboardState::NO_RUN_SCHEDULED);
    if (Session::LeaderboardChallenge == Session::LEADERBOARD_CHALLENGE::DAILY_RUN) {
        const int seed = Session::GetDailyRunSeed();
        SaveManager::SetInt(DAILY_LEADERBOARD_SUBMITTED, seed);
        SaveManager::Save();
        engine::Log::Info("leaderboard: daily run " + std::to_string(seed) + " booked");
    }
}

void LeaderboardNPC::BirdFliesOff()
{
    if (Animated* anim = m_Anim.Get()) anim->PlayAnimation(kSaluteBird, false);
}

void LeaderboardNPC::SpawnBird()
{
    // The timer stays above 0 after a spawn, so a bird that has since gone is not replaced. A
    // failed spawn leaves it at 0, and a later call tries again.
    if (m_Bird.Get() || m_BirdFlyingOffTimer > 0) return;
    const engine::SceneObject* at = m_BirdPosition.Get();
    const engine::Vec3 position = at ? at->Position() : GetObject().Position();
    engine::SceneObject* parent = GetObject().Parent();
    engine::SceneObject* bird = engine::Templates::TryInstantiate(m_Bird_template, {}, parent);
    if (!bird) {
        engine::Log::Error("leaderboard: no bird template \"" + m_Bird_template + "\"; the bird stays away");
        return;
    }
    // Set as a world position after parenting, so the parent's own offset does not shift the bird.
    bird->SetPosition(position);
    m_Bird = engine::Handle<engine::SceneObject>(bird);
    m_BirdFlyingOffTimer = 1;
}

void LeaderboardNPC::OnMissionDialogueChoice(CharacterDialogue& dialogue, int indexLine, bool accepted)
{
    if (accepted) {
        if (DialogueBox* box = DialogueBox::Main()) {
            // Close events added earlier are dropped, so the end of this dialogue leads to the
            // minigame instead.
            box->RemoveCloseEvents();
            const engine::Handle<LeaderboardNPC> self(this);
            box->AddCloseEvent([self] {
                if (LeaderboardNPC* npc = self.Get()) npc->OnMissionDialogueEnd();
            });
        }
        return;
    }
    dialogue.CutDialogueAfterLine(indexLine);
    const std::string& opening = firstEver ? m_FirstEverOpeningDialogue : m_OpeningLineinShop;
    // Without an opening text the dialogue simply ends at the choice line.
    if (opening.empty()) return;
    using Line = CharacterDialogue::LINE;
    if (firstEver) {
        for (const Line& line : DialogueBox::GenerateCharacterDialogueFromFirstLine(opening).m_Lines) {
            dialogue.m_Lines.emplace_back(line.text, line.characterID, false, CharacterDialogue::NAV_INFO::OK, false);
            // The call above passes no speakerID, so it is copied separately.
            dialogue.m_Lines.back().speakerID = line.speakerID;
        }
    } else {
        dialogue.m_Lines.emplace_back(opening, CharacterCatalogue::CHARACTER_ID::LEADERBOARD_NPC, false,
                                      CharacterDialogue::NAV_INFO::OK, false);
    }
}

void LeaderboardNPC::OnMissionDialogueEnd() { PlayMinigame(); }

void LeaderboardNPC::PlayMinigame() { LeaderboardLink::Shop().playMinigame(GetObject(), m_PixieMinigame); }
