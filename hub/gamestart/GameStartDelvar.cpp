/*
 * Runs the hub's sleeping-hero opening as a small state machine. Init asks the overworld events
 * whether to begin, DoSequence instantiates the registered template, and FirstFrame hides and
 * locks the real hero. The fixed tick then judges when the double can be seen and counts down to
 * the get-up clip, while the frame tick listens for the press. The end of that clip calls
 * SwapForRealQZ, which gives the hero back and destroys the double. RegisterTemplate has to run
 * before Init, or no double can be made.
 */
#include "hub/gamestart/GameStartDelvar.hpp"

#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "hub/Overworld.hpp"
#include "hub/OverworldEvents.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"

namespace {
constexpr std::string_view kWakeUpSound = "weighted_platform_jumpoff";
constexpr float kWakeUpVolume = 0.7f;
constexpr float kShakeX = 1.5f;
constexpr float kShakeSpeed = 1.3f;
constexpr float kShakeDecrease = 0.87f;

Player* SleeperHero()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->GetPlayer(1) : nullptr;
}

// Still, idle and on the ground; his own states (unique, mobile gear) stay as they are.
void ResetSleeper(Player& hero) { hero.ResetStates(true, true, true, true, true, false, false, false, nullptr, true); }

void ShowSleeper(Player& hero, bool shown)
{
    if (engine::SceneObject* sprite = hero.SpriteObject()) sprite->SetActive(shown);
}

// Data may override clip, frames, fps and loop; with none given, "asleep" looks up "delvar asleep"
// with 2 frames at 12 fps. The record's name is set after the clip is copied in, because
// PlayAnimation and the end delegate find it by that name, whatever the clip is called.
Animated::ANIMATION SleeperClip(const engine::Value& v, std::string_view name, int frames)
{
    const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(
        v["clip"].AsString("delvar " + std::string(name)), v["frames"].AsInt(frames), v["fps"].AsFloat(12.0f));
    Animated::ANIMATION record = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
    record.name = std::string(name);
    record.loop = v["loop"].AsBool(false);
    return record;
}

void BuildGameStartDelvar(engine::SceneObject& root, const engine::Value& v)
{
    engine::SceneObject& picture = root.CreateChild("picture");
    engine::PlaceholderDesc desc;
    desc.width = v["width"].AsInt(16);
    desc.height = v["height"].AsInt(8);
    auto& renderer = picture.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get(v["sprite"].AsString("hub/delvar_asleep"), desc));
    renderer.SetSortingLayerName(v["layer"].AsString("Default"));
    renderer.SetSortingOrder(v["order"].AsInt(0));
    Animated& anim = picture.AddComponent<Animated>();
    Animated::ANIMATION asleep = SleeperClip(v["asleep"], "asleep", 2);
    // Forced over the data, since he may sleep for any length of time. The get-up clip runs once
    // by default, and its end is what brings the real hero back.
    asleep.loop = true;
    anim.AddAnimation(std::move(asleep));
    anim.AddAnimation(SleeperClip(v["wakeUp"], GameStartDelvar::ANIM_WAKE_UP, 4));
    anim.AddAnimation(SleeperClip(v["getUp"], GameStartDelvar::ANIM_GET_UP, 6));
    Shake& shake = picture.AddComponent<Shake>();
    GameStartDelvar& delvar = root.AddComponent<GameStartDelvar>();
    delvar.anim = &anim;
    delvar.shake = &shake;
}
} // namespace

void GameStartDelvar::RegisterTemplate() { engine::Templates::Register(std::string(kTemplateName), BuildGameStartDelvar); }

void GameStartDelvar::Init(Overworld& overworld)
{
    if (OverworldEvents::PlayerShouldSleepByLog(&overworld)) DoSequence(overworld);
}

GameStartDelvar* GameStartDelvar::DoSequence(Overworld& overworld)
{
    // Both failures return before anything has touched the hero: hiding and locking happen later,
    // in FirstFrame, which runs only on a double that exists.
    const engine::SceneObject* anchor = overworld.m_GameStartDelvarAnchor.Get();
    if (!anchor) {
        engine::Log::Error("game start: the hub has no anchor for the sleeping hero; he starts awake");
        return nullptr;
    }
    // In the hub's level, so it lives and goes with the hub's scene.
    StageController* stage = StageController::Instance();
    Level* level = stage ? stage->m_CurrentLevel : nullptr;
    engine::SceneObject* parent = level ? &level->GetObject() : &overworld.GetObject();
    engine::SceneObject* double_ = engine::Templates::TryInstantiate(kTemplateName, anchor->Position(), parent);
    if (!double_) {
        engine::Log::Error("game start: no \"" + std::string(kTemplateName) + "\" template; the hero starts awake");
        return nullptr;
    }
    double_->SetPosition(anchor->Position());
    engine::Log::Info(std::string(kAsleepLog));
    return double_->GetComponent<GameStartDelvar>();
}

void GameStartDelvar::WakeUpSFX() { SoundManager::PlayNoGap(kWakeUpSound, kWakeUpVolume); }

// A plain flag, not a count, so it fits one double at a time.
void GameStartDelvar::OnEnable() { IsSequencePlaying = true; }
void GameStartDelvar::OnDisable() { IsSequencePlaying = false; }

void GameStartDelvar::OnStart()
{
    // OnStart and the first fixed tick both lead to FirstFrame; whichever comes first does the
    // work, and m_Started keeps the other from locking the hero again.
    if (!m_Started) FirstFrame();
}

void GameStartDelvar::FirstFrame()
{
    m_Started = true;
    curState = STATE::WAIT_FOR_VISIBLE;
    if (Animated* a = anim.Get()) {
        a->Initialise();
        // The delegate is kept by the Animated on the child object, so it holds a handle that
        // reads as null once this component is gone.
        const engine::Handle<GameStartDelvar> self(this);
        a->SetEndOfAnimDelegate(ANIM_GET_UP, [self] {
            if (GameStartDelvar* d = self.Get()) d->SwapForRealQZ();
        });
    }
    if (Player* hero = SleeperHero()) {
        ResetSleeper(*hero);
        ShowSleeper(*hero, false);
        // The lock goes by the name GAME_START; SwapForRealQZ must release it under the same name.
        if (PlayerInput* input = hero->Input()) input->DisableInput(std::string(GAME_START), true, true);
    }
}

void GameStartDelvar::OnFixedUpdate()
{
    if (!m_Started) FirstFrame();
    switch (curState) {
    case STATE::WAIT_FOR_VISIBLE: {
        const CameraController* camera = CameraController::Instance();
        const TransitionController* transition = TransitionController::Instance();
        // The title's camera looks down on the hub too: its start press must not wake him.
        const bool inView = camera && !StageController::inTitleScreen &&
                            GetObject().Position().y >= camera->GetScreenBottom() - kVisibleMargin;
        // Only height is tested: with the view's bottom at -100, a double at -164 or higher counts
        // as in view. No camera means waiting on, while no transition controller counts as not
        // fading.
        if (inView && !(transition && transition->IsFading())) curState = STATE::WAIT_FOR_PROMPT_ONE;
        break;
    }
    case STATE::GET_UP:
        // Set to 15 by GetUp, the count reaches 0 on the fifteenth fixed step and starts the clip.
        // After that the first test fails, so the clip is not restarted on later steps.
        if (getUpTime >= 1 && --getUpTime == 0) {
            if (Animated* a = anim.Get()) a->PlayAnimation(ANIM_GET_UP, true);
        }
        break;
    case STATE::WAIT_FOR_PROMPT_ONE:
        break;
    }
}

void GameStartDelvar::OnUpdate()
{
    // Input is read only in the waiting state and outside a pause, so a press during the fade or
    // in a paused game does not call GetUp.
    if (curState != STATE::WAIT_FOR_PROMPT_ONE) return;
    const StageController* stage = StageController::Instance();
    if (stage && stage->IsPaused()) return;
    if (InGameCutscenePlayer::IsAnyInputDown()) {
        engine::Log::Debug("game start: woken");
        GetUp();
    }
}

void GameStartDelvar::GetUp()
{
    // Leaving the waiting state first means OnUpdate cannot call this again on the next frame.
    curState = STATE::GET_UP;
    if (Animated* a = anim.Get()) a->PlayAnimation(ANIM_WAKE_UP, true);
    if (Shake* s = shake.Get()) s->StartShake(kShakeX, 0.0f, false, kShakeSpeed, kShakeDecrease);
    WakeUpSFX();
    getUpTime = kGetUpSteps;
}

void GameStartDelvar::SwapForRealQZ()
{
    // Destruction is requested at the end, so a second end-of-clip call must find this flag and
    // not release the hero twice.
    if (m_Swapped) return;
    m_Swapped = true;
    if (Player* hero = SleeperHero()) {
        // He is shown and reset before his input returns, so control starts from the reset state.
        ShowSleeper(*hero, true);
        ResetSleeper(*hero);
        if (PlayerInput* input = hero->Input()) input->EnableInput(GAME_START);
    }
    engine::Log::Info(std::string(kGotUpLog));
    engine::Destroy(&GetObject());
}

std::function<void(engine::SceneObject&, RunHistory::FLAG)>& GameStartRavadaVuzazi::StartPromptEUnlock()
{
    // Created on first use, so other code can fill it whatever the order in which files are
    // initialised.
    static std::function<void(engine::SceneObject&, RunHistory::FLAG)> prompt;
    return prompt;
}

void GameStartRavadaVuzazi::Init(Overworld& overworld)
{
    // Filled in by the check below and handed on to the prompt.
    RunHistory::FLAG trigger = RunHistory::FLAG::NONE;
    if (!OverworldEvents::ShouldRavadaVuzaziSitByWell(&overworld, trigger)) return;
    StageController* stage = StageController::Instance();
    Level* level = stage ? stage->m_CurrentLevel : nullptr;
    const engine::SceneObject* anchor = overworld.m_GameStartEUnlockPromptRavadaVuzaziAnchor.Get();
    if (!level || !anchor) {
        engine::Log::Error("game start: no level or anchor for the shield companion by the well");
        return;
    }
    const engine::Vec3 at = anchor->Position();
    NPC* companion = NPCUtilities::CreateNPC(CharacterCatalogue::CHARACTER_ID::RAVADA_VUZAZI, *level, engine::Vec2{at.x, at.y});
    if (!companion) return;
    // Recorded before the prompt runs, so the prompt can already find her through the overworld.
    // An unset prompt is skipped, as calling an empty std::function throws.
    overworld.m_GameStartRavadaVuzaziInstance = &companion->GetObject();
    if (const auto& prompt = StartPromptEUnlock()) prompt(companion->GetObject(), trigger);
}
