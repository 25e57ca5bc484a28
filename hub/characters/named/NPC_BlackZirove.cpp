/*
 * Runs a hub character who jumps down to his sign, idles there and offers the nightmare levels.
 * SetUp picks the starting pose and place from the save and HasPointed, and Step then carries the
 * entrance or the wave forward by reading the current animation and its frame. Both routes end in
 * AdvanceJump and LandAfterIntroAnim, which turn his bubble back on. OnInteract picks a dialogue
 * by progress and hands over to the level panel when the box closes.
 */
#include "hub/characters/named/NPC_BlackZirove.hpp"

#include <algorithm>

#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "hub/Overworld.hpp"
#include "hub/characters/leaderboard/LeaderboardLink.hpp"
#include "levelgen/Level.hpp"
#include "stage/session/SessionServices.hpp"
#include "player/hero/Player.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/nightmare/NightmareUI.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
// Sideways speed per step falls from 2 to 0 by jump frame 16 and stays there.
constexpr float kJumpStartX = 2.0f, kJumpSlowX = 0.125f;
// Vertical speed starts at 2 upward, passes zero at jump frame 5 and reaches its limit of -6 at
// frame 20.
constexpr float kJumpStartY = 2.0f, kJumpFallY = 2.5f, kJumpMaxFallY = -6.0f;
constexpr std::string_view kLevelPlaceholder = "X";
constexpr std::string_view kLevelLineTemplate = "BLACK_ZIROVE_NIGHTMARE_MODE_LEVEL_X_LINE_1";
constexpr std::string_view kFirstLevelLine = "Dialogues/BLACK_ZIROVE_NIGHTMARE_MODE_LEVEL_1_LINE_1";
constexpr std::string_view kHasPassedTutoKey = "has passed tuto";

// His acts, by animation.
constexpr std::string_view kBreath = "breath", kLooking = "looking", kTap = "tap";
constexpr std::string_view kEntranceWait = "entrance_wait", kEntranceJumpOff = "entrance_jumpoff";
constexpr std::string_view kWavePoint = "wave_point", kWaveSheath = "wave_sheath";
constexpr std::string_view kSwoosh = "player_air_swoosh", kZing = "player_sword_zing";
// Breathing: a look one time in four, and from this many steps of waiting a tap one time in three.
constexpr int kLookChance = 4, kTapChance = 3, kTapAfterWaitFrames = 551;
// The entrance jump: the swoosh at frame 16, the jump from frame 36.
constexpr int kJumpOffSwooshFrame = 16, kJumpOffFrame = 36;
// The wave and point, in animation steps; the sheath's jump from its frame 29.
constexpr int kWaveSwooshStep = 48, kPointStep = 70, kZingStep = 75, kWaveEndStep = 90;
constexpr int kSheathSwooshStep = 10, kSheathJumpFrame = 29;
constexpr engine::Vec3 kPointOffset{27.0f, -13.0f, 0.0f};

// One shared handle, not a raw pointer, so Current gives null once the character is gone.
engine::Handle<NPC_BlackZirove>& CurrentHandle()
{
    static engine::Handle<NPC_BlackZirove> current;
    return current;
}
} // namespace

NPC_BlackZirove* NPC_BlackZirove::Current() { return CurrentHandle().Get(); }

void NPC_BlackZirove::OnAwake() { CurrentHandle() = engine::Handle<NPC_BlackZirove>(this); }

void NPC_BlackZirove::OnDestroy()
{
    // Cleared only by the registered instance; if another has awoken since, its registration must
    // survive this one's end.
    if (CurrentHandle().Get() == this) CurrentHandle() = {};
}

void NPC_BlackZirove::SetPixieCanPopOut(bool can) const
{
    if (Overworld* hub = Overworld::FromStage()) hub->m_PixieCanPopOutOnSign = can;
}

void NPC_BlackZirove::SetBubbleEnabled(bool enabled) const
{
    if (InfoBubble* bubble = m_InfoBubble.Get()) bubble->m_BubbleEnabled = enabled;
}

void NPC_BlackZirove::SetUp()
{
    if (m_SetUpDone) return;
    m_SetUpDone = true;
    if (SessionServices::Story().IsEndOfGameSequence()) {
        // Set-up already counts as done here, so switching the object on again later doesn't run
        // the rest.
        GetObject().SetActive(false);
        return;
    }
    engine::SceneObject& self = GetObject();
    const float z = self.LocalPosition().z;
    Animated* anim = m_Anim.Get();
    if (anim) {
        // Looks only: the system generator picks his idle acts.
        const engine::Handle<NPC_BlackZirove> handle(this);
        anim->SetEndOfAnimDelegate(kBreath, [handle] {
            NPC_BlackZirove* z = handle.Get();
            Animated* a = z ? z->m_Anim.Get() : nullptr;
            if (!a) return;
            engine::SystemRandom& random = Utilities::SystemRandom();
            // The wait is reset only when a tap starts, so once it is long enough, every finished
            // breath has the same one in three chance until a tap comes.
            if (z->m_WaitTimer < kTapAfterWaitFrames) {
                a->PlayAnimation(random.Next(kLookChance) == 0 ? kLooking : kBreath, true);
            } else if (random.Next(kTapChance) == 0) {
                a->PlayAnimation(kTap, true);
                z->m_WaitTimer = 0;
            }
        });
        anim->SetEndOfAnimDelegate(kTap, [handle] {
            NPC_BlackZirove* z = handle.Get();
            Animated* a = z ? z->m_Anim.Get() : nullptr;
            if (!a) return;
            // He taps twice in a row: the first end raises the count to 1 and replays the tap, the
            // second clears it and returns to breathing.
            if (++z->m_TapTimes == 1) {
                a->PlayAnimation(kTap, true);
            } else {
                z->m_TapTimes = 0;
                a->PlayAnimation(kBreath, true);
            }
        });
    }
    // Due only once the tutorial key is set and until a landing has recorded the entrance as seen.
    const bool entranceDue = SaveManager::GetInt(BLACK_ZIROVE_HAS_SEEN_ENTRANCE) == 0 && SaveManager::GetInt(kHasPassedTutoKey) == 1;
    if (entranceDue || !HasPointed) {
        if (anim) {
            anim->PlayAnimation(entranceDue ? kEntranceWait : kWavePoint, true);
            // Held still until Step finds the hero in his room and the camera at rest, so the act
            // isn't played unseen.
            anim->StopCurrentAnimation();
        }
        self.SetLocalPosition(engine::Vec3{kEntrancePosition.x, kEntrancePosition.y, z});
        SetBubbleEnabled(false);
        // The entrance stands in for the wave: with this set, Step goes on to idle waiting after
        // the landing instead of looking for a wave to play.
        if (entranceDue) HasPointed = true;
        // Held back, like the bubble, until LandAfterIntroAnim allows both again.
        SetPixieCanPopOut(false);
    } else {
        if (anim) anim->PlayAnimation(kBreath, true);
        self.SetLocalPosition(engine::Vec3{kSignPosition.x, kSignPosition.y, z});
        SetPixieCanPopOut(true);
    }
}

void NPC_BlackZirove::Step()
{
    const StageController* stage = StageController::Instance();
    if (stage) {
        // The size is checked first so that a stage with fewer than three levels is never indexed
        // past its end; such a stage counts as not being in his room.
        const bool onSignLevel = stage->levels.size() > static_cast<size_t>(kSignLevelIndex) &&
                                 stage->m_CurrentLevel == stage->levels[kSignLevelIndex];
        if (!onSignLevel) return;
    }
    // Nothing advances while the camera pans, neither the jump nor the idle wait.
    if (const CameraController* camera = CameraController::Instance(); camera && camera->Panning()) return;
    Animated* anim = m_Anim.Get();
    if (!anim) return;
    std::string current = anim->GetCurrentAnimation();
    if (current == kEntranceWait && anim->Stopped()) anim->PlayAnimation(kEntranceWait, true);
    if (current == kEntranceJumpOff) {
        const int frame = anim->GetCurrentFrame();
        // Once as the frame comes up, not on every step it is shown.
        if (frame == kJumpOffSwooshFrame && m_LastFrame != frame) SoundManager::Play(kSwoosh, 0.7f);
        m_LastFrame = frame;
        // Jump frames count from 0 at animation frame 36. The save key is written only in the step
        // he lands, so an entrance broken off midway is still due next time.
        if (frame >= kJumpOffFrame && !m_Landed && AdvanceJump(frame - kJumpOffFrame)) SaveManager::SetInt(BLACK_ZIROVE_HAS_SEEN_ENTRANCE, 1);
    }
    // The prefix also covers "entrance_landing", so the idle wait starts counting only after the
    // landing animation.
    if (current.starts_with("entrance")) return;
    if (HasPointed) {
        ++m_WaitTimer;
        return;
    }
    if (current == kWavePoint) {
        // SetUp left the wave stopped; this starts it in the first step he is allowed to act.
        if (anim->Stopped()) {
            anim->PlayAnimation(kBreath, true);
            anim->PlayAnimation(kWavePoint, true);
        }
        const int step = anim->AnimationTimerWithResetOnStart();
        if (step == kWaveSwooshStep) SoundManager::Play(kSwoosh, 0.7f);
        if (step == kPointStep) {
            if (engine::SceneObject* fx = m_PointFx.Get()) {
                fx->SetPosition(GetObject().Position() + kPointOffset);
                fx->SetActive(true);
            }
        }
        if (step == kZingStep) SoundManager::Play(kZing, 1.5f);
        if (step > kWaveEndStep) {
            // An earlier landing may have left this set, which would keep the sheath's jump from
            // moving at all.
            m_Landed = false;
            anim->PlayAnimation(kWaveSheath, true);
        }
    } else if (current == kWaveSheath) {
        const int step = anim->AnimationTimerWithResetOnStart();
        if (step == kSheathSwooshStep) SoundManager::Play(kSwoosh, 0.5f);
        const int frame = anim->GetCurrentFrame();
        // Set on landing and not at the wave, so a jump that never finishes leaves him due to
        // point again.
        if (frame >= kSheathJumpFrame && !m_Landed && AdvanceJump(frame - kSheathJumpFrame)) HasPointed = true;
    }
}

bool NPC_BlackZirove::AdvanceJump(int jumpFrame)
{
    engine::SceneObject& self = GetObject();
    engine::Vec3 at = self.LocalPosition();
    at.x += std::max(kJumpStartX - static_cast<float>(jumpFrame) * kJumpSlowX, 0.0f);
    // Falls faster with each jump frame up to the limit: at frame 10, x gains 0.75 and y loses 2.
    at.y += std::max(kJumpStartY - static_cast<float>(jumpFrame) / kJumpFallY, kJumpMaxFallY);
    self.SetLocalPosition(at);
    // A step can overshoot the ground, say to -211; landing then sets y to exactly -208.
    if (at.y > kLandingY) return false;
    LandAfterIntroAnim();
    return true;
}

void NPC_BlackZirove::LandAfterIntroAnim()
{
    engine::SceneObject& self = GetObject();
    engine::Vec3 at = self.LocalPosition();
    at.y = kLandingY;
    self.SetLocalPosition(at);
    // Stops Step from advancing the jump again, as both of its jump branches test this first.
    m_Landed = true;
    if (Animated* anim = m_Anim.Get()) anim->PlayAnimation("entrance_landing", true);
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 4.0f, 1.3f, 0.82f, 1.0f, false, true);
    SoundManager::Play("player_land_slam", 0.8f);
    SetBubbleEnabled(true);
    SetPixieCanPopOut(true);
}

// The returned pointer refers to m_Chosen, so it holds only until the next call resets it. Null
// means no dialogue is set for this stage of progress.
const CharacterDialogue* NPC_BlackZirove::ChooseDialogue()
{
    m_Chosen.reset();
    // A leaderboard run offers nothing and touches no save.
    if (LeaderboardLink::Services().isLeaderboardRun()) {
        m_Chosen = m_NightmareNotAvailable;
        return m_Chosen ? &*m_Chosen : nullptr;
    }
    if (SaveManager::GetInt(BLACK_ZIROVE_FIRST_TIME_INTRO) == 0) {
        if (m_NightmareIntroFirstTime) {
            m_Chosen = *m_NightmareIntroFirstTime;
            // The added level line takes its navigation from the first line, with OK when there
            // are no lines to read from.
            const CharacterDialogue::NAV_INFO nav =
                m_Chosen->m_Lines.empty() ? CharacterDialogue::NAV_INFO::OK : m_Chosen->m_Lines.front().navInfo;
            m_Chosen->m_Lines.emplace_back(std::string(kFirstLevelLine), CharacterCatalogue::CHARACTER_ID::BLACK_ZIROVE, false, nav);
        }
        SaveManager::SetInt(BLACK_ZIROVE_FIRST_TIME_INTRO, 1);
    } else if (SaveManager::GetInt(kAllCompleteKey) != 1) {
        if (m_NightmareIntro) {
            m_Chosen = *m_NightmareIntro;
            std::string first(kLevelLineTemplate);
            // The placeholder is the only X in the template, so finding the first one is enough.
            // Level 3 gives "BLACK_ZIROVE_NIGHTMARE_MODE_LEVEL_3_LINE_1".
            first.replace(first.find(kLevelPlaceholder), kLevelPlaceholder.size(),
                          std::to_string(DifficultySettings::GetZirovemareLevelUnlocked()));
            m_Chosen->m_FirstLineID = first;
            // The line's text carries the "Dialogues/" prefix while the first-line id goes without
            // it, so both have to be set together.
            if (!m_Chosen->m_Lines.empty()) m_Chosen->m_Lines.front().text = "Dialogues/" + first;
        }
    } else if (SaveManager::GetInt(BLACK_ZIROVE_FIRST_COMPLETE) == 1) {
        m_Chosen = m_NightmareIntroAllComplete;
    } else {
        // Recorded as the dialogue is chosen, so the first-completion words come once and the next
        // call takes the branch above.
        SaveManager::SetInt(BLACK_ZIROVE_FIRST_COMPLETE, 1);
        m_Chosen = m_NightmareIntroAllCompleteFirst;
    }
    return m_Chosen ? &*m_Chosen : nullptr;
}

void NPC_BlackZirove::OnInteract()
{
    Player* hero = StageController::CurrentHero();
    if (hero) hero->DisablePlayerInput();
    const CharacterDialogue* dialogue = ChooseDialogue();
    DialogueBox* box = DialogueBox::Main();
    if (!dialogue || !box) {
        // Input was taken before the dialogue was known, so leaving early has to give it back.
        if (hero) hero->ReEnablePlayerInput();
        return;
    }
    box->SetDialogue(*dialogue);
    // His words lead to the level panel, which gives the hero back as it closes; a leaderboard run
    // offers no levels.
    const bool offersLevels = !LeaderboardLink::Services().isLeaderboardRun();
    box->Open(false, [offersLevels] {
        // If the panel opens, input stays off until it closes; if it doesn't, the line below
        // returns control.
        if (offersLevels && NightmareUI::Open()) return;
        // The hero is looked up again at closing time, since the pointer from the opening may no
        // longer be the current one.
        if (Player* player = StageController::CurrentHero()) player->ReEnablePlayerInput();
    });
}
