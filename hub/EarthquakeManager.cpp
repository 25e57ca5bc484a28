/*
 * Decides, each time the hub is populated, whether the ground will shake on this visit, then plays
 * the quake as a script driven by a step counter. Init picks the type and TriggerEarthquake sets
 * EarthQuakeTimer to 1, which means armed. OnFixedUpdate waits out the delay or the walk into the
 * shop, then hands the timer to FallingTODStep or TremorStep. EndScript swaps the script for a
 * short tail, after which StopEarthquake tells the listeners and clears the state. Smoke, sky
 * flash and chandeliers run on timers of their own, so they can outlast the quake.
 */
#include "hub/EarthquakeManager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "engine/core/Random.hpp"
#include "foundation/util/Utilities.hpp"
#include "hub/EarthquakeBird.hpp"
#include "hub/FallJiddering.hpp"
#include "hub/HubVendorLinks.hpp"
#include "hub/OverworldEvents.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCWalkToPoint.hpp"
#include "hub/characters/named/NPC_Vurezuvar_Falling_TOD.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/background/BackgroundElement.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/quests/SubcribesToOverworldAndQuestEvents.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"

namespace {
using QuakeType = EarthquakeManager::EARTHQUAKE_TYPE;
using CharacterId = CharacterCatalogue::CHARACTER_ID;

constexpr std::string_view kLevelPit = "lvl_overworld_pit";
constexpr std::string_view kLevelShop = "lvl_shop";
constexpr std::string_view kLevelLeft = "lvl_overworld_left";
constexpr std::string_view kLevelGuild = "lvl_overworld_guild";

// The decision.
constexpr int kTremorCounterLimit = 3;   // the visit after the third without one always shakes
// Chance out of 100, rolled only on visits where the counter has not already forced a tremor.
constexpr int kTremorPercent = 15;
constexpr int kTremorDelayFrames = 1500;
constexpr int kTremorDelaySpread = 500;   // the delay is 1500 + [-500, 500)

// The tower-of-dusk scene, by scripted step.
constexpr int kFallTowerShakes = 15;
constexpr int kFallTree1 = 125;
constexpr int kFallTree2 = 175;
constexpr int kFallFlash = 250;
constexpr int kFallTower = 300;
constexpr int kFallSmoke = 400;
constexpr int kTremorBirds = 15;
// EndScript sets the tail timer to 1 and the same step already raises it to 2, so it passes 9 on
// the eighth step after that, when StopEarthquake runs.
constexpr int kEndFrames = 9;

// Shakes.
constexpr float kTowerShakeX = 0.8f;
constexpr float kTowerShakeSpeed = 1.3f;
constexpr float kTowerShakeDecrease = 1.0f;
constexpr float kShopShakeX = 0.8f;
constexpr float kShopShakeDecrease = 0.87f;
constexpr int kScreenShakeEvery = 7;
constexpr float kCameraFrequency = 1.3f;
constexpr float kCameraDecrease = 0.82f;

// Sky flash: up over 5 steps to 0.8, then down to nothing at step 20.
constexpr float kFlashAlpha = 0.8f;
constexpr int kFlashRiseFrames = 5;
constexpr int kFlashFrames = 20;

// Swinging chandeliers, degrees.
constexpr float kSwingAmplitude = 5.0f;
constexpr float kSwingDecay = 0.03f;

// Smoke.
constexpr int kSmokeAfterFrames = 100;
constexpr int kSmokeEvery = 29;

// The guard comes from off screen left of the well.
constexpr float kGuardEntryMargin = 32.0f;

constexpr float kLoopVolume = 0.6f;
constexpr int kLoopGap = 8;

constexpr std::string_view kWobbleAnim = "wobble";
constexpr std::string_view kSwingEndAnim = "end";

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Gives the first match in the stage's list, or null when there is no stage controller or no such
// level.
Level* FirstLevelNamed(std::string_view name)
{
    StageController* stage = StageController::Instance();
    if (!stage) return nullptr;
    for (Level* level : stage->levels) {
        if (level && level->LevelName() == name) return level;
    }
    return nullptr;
}

void CameraShake(float x, float y)
{
    if (CameraController* camera = CameraController::Instance())
        camera->ScreenShake(x, y, kCameraFrequency, kCameraDecrease, 1.0f, false, true);
}

// The parallax is switched off before the tower is shaken or anything falls, and
// DebugStartFallingTOD switches it on again so the scene can be replayed.
void SetParallax(engine::SceneObject& object, bool on)
{
    if (BackgroundElement* parallax = object.GetComponent<BackgroundElement>()) parallax->SetEnabled(on);
}

// A shake on the object itself wins over one on a child; null when neither has one.
Shake* PictureShake(engine::SceneObject& object)
{
    if (Shake* own = object.GetComponent<Shake>()) return own;
    return object.GetComponentInChildren<Shake>();
}
} // namespace

// The event is a function-local static, built at the first call, so a listener can subscribe
// before any manager exists. The stop event and the hooks are made the same way.
EarthquakeManager::OnEarthquakeStart& EarthquakeManager::OnEarthquakeStartEvent()
{
    static OnEarthquakeStart event;
    return event;
}

EarthquakeManager::OnEarthquakeStop& EarthquakeManager::OnEarthquakeStopEvent()
{
    static OnEarthquakeStop event;
    return event;
}

EarthquakeManager::HubHooks& EarthquakeManager::Hooks()
{
    static HubHooks hooks;
    return hooks;
}

// Names for the log lines; a value outside the enum falls through to NONE.
std::string_view EarthquakeManager::TypeName(EARTHQUAKE_TYPE type)
{
    switch (type) {
    case EARTHQUAKE_TYPE::NONE: return "NONE";
    case EARTHQUAKE_TYPE::FALLING_TOD: return "FALLING_TOD";
    case EARTHQUAKE_TYPE::TREMOR: return "TREMOR";
    }
    return "NONE";
}

void EarthquakeManager::OnEnable()
{
    // The hub's populate event comes once its characters stand: the moment to decide.
    const engine::Handle<EarthquakeManager> self(this);
    // The lambda holds a handle and gives up if the manager is gone when the event fires. The
    // token is kept so that OnDisable can unsubscribe.
    m_PopulateToken = SubcribesToOverworldAndQuestEvents::OverworldPopulated().Add([self] {
        EarthquakeManager* manager = self.Get();
        if (!manager) return;
        manager->Init();
        // The hub's controller saves the fall right after the decision; without one the manager does.
        if (!StageController::Instance() || !StageController::Instance()->m_Overworld.Get()) {
            // Init has just run, so the type is this visit's decision. The flag is saved before
            // the scene plays, so leaving halfway does not bring the fall back on the next visit.
            if (manager->m_CurEarthquakeType == EARTHQUAKE_TYPE::FALLING_TOD) {
                SaveManager::SetInt(OverworldEvents::HAS_TOD_FALLEN, 1);
                SaveManager::Save();
            }
        }
    });
    // Answered for the hub's controller and flags: the hero does not sleep through a tower fall.
    OverworldEvents::s_IsEarthquakeFallingTowerOfDusk = [] {
        // The answer follows s_Instance, which Init sets and OnDisable clears, so it is false once
        // the manager is disabled.
        return s_Instance && s_Instance->m_CurEarthquakeType == EARTHQUAKE_TYPE::FALLING_TOD;
    };
}

void EarthquakeManager::OnDisable()
{
    if (m_PopulateToken) SubcribesToOverworldAndQuestEvents::OverworldPopulated().Remove(m_PopulateToken);
    m_PopulateToken = 0;
    // Cleared only when it still points here, so disabling an old manager leaves a newer one's
    // claim in place.
    if (s_Instance == this) s_Instance = nullptr;
    SetEarthquakeLoop(false);
}

// --- Decision -------------------------------------------------------------------------------------

void EarthquakeManager::Init()
{
    s_Instance = this;
    if (engine::SceneObject* scenery = m_Scenery.Get()) {
        if (const Level* pit = FirstLevelNamed(kLevelPit)) scenery->SetPosition(pit->GetObject().Position());
    }
    // Init runs at every populate event, while the signs need their delegates only once.
    if (!m_SwingEndsSet) {
        m_SwingEndsSet = true;
        const engine::Handle<EarthquakeManager> self(this);
        for (Animated* sign : {m_ShopSignAnim.Get(), m_BellSignAnim.Get()}) {
            if (sign) sign->SetEndOfAnimDelegate(kWobbleAnim, [self] {
                if (EarthquakeManager* manager = self.Get()) manager->SwingEnd();
            });
        }
    }
    // Read before the decision: on the visit that plays the fall the flag is still 0, so the tower
    // and trees stay in place to come down.
    if (SaveManager::GetInt(OverworldEvents::HAS_TOD_FALLEN) == 1) SetFallingSceneryShown(false);

    // Each of these ends the decision before anything is armed or counted, so such a visit does
    // not move the tremor counter towards its limit.
    if (!OverworldEvents::HasDidarodEntered() || OverworldEvents::ShouldOwlSignalSmuggler() ||
        OverworldEvents::ShouldOwlSignalDidarod() || OverworldEvents::ShouldOwlSignalLeaderboard() ||
        OverworldEvents::ShouldOwlSignalRireruz() || OverworldEvents::WillPlayCutsceneInCentre() ||
        SaveManager::GetInt(OverworldEvents::HAS_TOD_RISEN) == 1)
        return;
    // The controller's fireplace scene and the owl's signals come with them; until then none holds.
    bool allowed = OverworldEvents::HasProgressedEnoughForEarthquake();
    if (Level* pit = FirstLevelNamed(kLevelPit)) {
        // Anyone but the owl standing in the centre forbids the quake. The loop goes on after the
        // first so that the log names every blocker.
        for (const auto& entry : pit->m_NPCsInLevel) {
            const NPC* npc = NPC::FromEntry(entry);
            if (!npc || npc->ID() == CharacterId::OWL) continue;
            allowed = false;
            engine::Log::Info("NO EARTHQUAKE AS " + std::string(CharacterCatalogue::CharacterIdName(npc->ID())) + " in centre");
        }
    }
    if (Level* shop = FirstLevelNamed(kLevelShop)) {
        for (const auto& entry : shop->m_NPCsInLevel) {
            const NPC* npc = NPC::FromEntry(entry);
            if (!npc) continue;
            const CharacterId id = npc->ID();
            // These three may be in the shop during a quake; any other character there forbids it.
            if (id == CharacterId::VUREZUVAR || id == CharacterId::RIRERUZ || id == CharacterId::HOOP_KID) continue;
            allowed = false;
            engine::Log::Info("NO EARTHQUAKE AS " + std::string(CharacterCatalogue::CharacterIdName(id)) + " in shop!!");
        }
    }
    if (!allowed) return;

    // The tower's fall takes precedence over tremors: it needs no roll, has a fixed delay and
    // leaves the tremor counter alone.
    if (SaveManager::GetInt(OverworldEvents::HAS_TOD_FALLEN) == 0) {
        TriggerEarthquake(EARTHQUAKE_TYPE::FALLING_TOD, false);
        m_EarthQuakeStartDelay = kFallingTODStartDelay;
        return;
    }
    // The counter rises on every visit that gets this far. Values 1 to 3 go to the percentage
    // roll; at 4 a tremor is certain and the counter returns to 0.
    const int counter = SaveManager::GetInt(TREMOR_COUNTER) + 1;
    SaveManager::SetInt(TREMOR_COUNTER, counter);
    SaveManager::Save();
    if (counter > kTremorCounterLimit) {
        TriggerEarthquake(EARTHQUAKE_TYPE::TREMOR, false);
        SaveManager::SetInt(TREMOR_COUNTER, 0);
        SaveManager::Save();
    } else if (Utilities::GetRandomPercent(kTremorPercent)) {
        // A rolled tremor waits for the hero to be in the shop, where a forced one waits out its
        // delay.
        TriggerEarthquake(EARTHQUAKE_TYPE::TREMOR, true);
    } else {
        return;
    }
    // Set for both kinds of tremor, though OnFixedUpdate passes over the delay while
    // m_WaitForInShopLevel is set.
    m_EarthQuakeStartDelay = kTremorDelayFrames + engine::Random::Range(-kTremorDelaySpread, kTremorDelaySpread);
}

// Only arms the quake: timer 1 is the first script step, and it does not run until OnFixedUpdate
// gets past its waiting conditions. The start delay is not touched here, so callers set it
// themselves.
void EarthquakeManager::TriggerEarthquake(EARTHQUAKE_TYPE earthquakeType, bool waitForInShopLevel)
{
    m_CurEarthquakeType = earthquakeType;
    EarthQuakeTimer = 1;
    m_WaitForInShopLevel = waitForInShopLevel;
}

// --- Per step -------------------------------------------------------------------------------------

bool EarthquakeManager::HeroInLevel(std::string_view name) const
{
    // Without a stage or a current level the hero counts as being nowhere, so a tremor waiting for
    // the shop goes on waiting.
    const StageController* stage = StageController::Instance();
    return stage && stage->m_CurrentLevel && stage->m_CurrentLevel->LevelName() == name;
}

float EarthquakeManager::SkyFlashAlpha() const
{
    const engine::SpriteRenderer* flash = m_SkyFlash.Get();
    return flash ? flash->GetColor().a : 0.0f;
}

void EarthquakeManager::OnFixedUpdate()
{
    // The guard's explanation counts once it has been heard.
    if (NPC* guard = GuardSilver(); guard && !hasPlayerSpokenToGuardSilver && guard->IsTalking()) {
        // The member keeps the save from being written on every step of the talk; the saved flag
        // is what stops GuardEnters from bringing the guard in later quakes.
        hasPlayerSpokenToGuardSilver = true;
        SaveManager::SetInt(HAS_EXPLAINED_EARTHQUAKE, 1);
        SaveManager::Save();
    }
    // Smoke, flash and swing are stepped above the type check further down, so they go on after
    // StopEarthquake has set the type to NONE.
    if (m_SpawnSmoke) {
        ++m_SmokeTimer;
        // With the timer counting from 0, the first puff comes at 116, the first multiple of 29
        // above 100, and then one every 29 steps.
        if (m_SmokeTimer > kSmokeAfterFrames && m_SmokeTimer % kSmokeEvery == 0) SpawnSmoke();
    }
    if (m_SkyFlashTimer > 0) {
        ++m_SkyFlashTimer;
        float alpha = 0.0f;
        if (m_SkyFlashTimer < kFlashRiseFrames + 1) {
            // While rising, timer 2 gives 0.8 * 2 / 5 = 0.32 and timer 5 the full 0.8.
            alpha = kFlashAlpha * Clamp01(static_cast<float>(m_SkyFlashTimer) / kFlashRiseFrames);
        } else if (m_SkyFlashTimer == kFlashFrames) {
            // The timer stops with alpha still 0, which is then written below, so the flash ends
            // fully clear.
            m_SkyFlashTimer = 0;
        } else {
            // The fall is measured on the whole timer and not from the peak: timer 6 gives 0.8 -
            // 0.8 * 6 / 20 = 0.56 and timer 10 gives 0.4.
            alpha = kFlashAlpha - kFlashAlpha * Clamp01(static_cast<float>(m_SkyFlashTimer) / kFlashFrames);
        }
        if (engine::SpriteRenderer* flash = m_SkyFlash.Get()) {
            engine::Color c = flash->GetColor();
            c.a = alpha;
            flash->SetColor(c);
        }
    }
    if (m_SwingTimer > 0) {
        ++m_SwingTimer;
        // Full swing while the script timer is set; after that the 5 degrees shrink by 0.03 a step
        // and run out after about 167 steps. The amplitude is then cleared, so the loop below
        // writes a rotation of 0 and leaves the chandeliers straight.
        if (EarthQuakeTimer >= 1) {
            m_SwingAmplitude = kSwingAmplitude;
        } else {
            m_SwingAmplitude -= kSwingDecay;
            if (m_SwingAmplitude < 0.0f) m_SwingTimer = 0, m_SwingAmplitude = 0.0f;
        }
        for (size_t i = 0; i < m_ShopChandeliers.size(); ++i) {
            engine::SceneObject* chandelier = m_ShopChandeliers[i].Get();
            if (!chandelier) continue;
            // Each chandelier swings a little slower than the one before, with divisors 7, 7.5, 8
            // and so on, so they drift apart instead of moving in step.
            const float period = 0.5f * static_cast<float>(i) + 7.0f;
            chandelier->SetLocalRotation(m_SwingAmplitude * std::sin(static_cast<float>(m_SwingTimer) / period));
        }
    }
    // From here on only an armed or running quake is stepped, and not while the title screen is
    // up.
    if (m_CurEarthquakeType == EARTHQUAKE_TYPE::NONE || StageController::inTitleScreen) return;

    // A tremor waiting for the shop skips the countdown. The flag stays set while it runs, so this
    // branch is still taken although the delay has not reached 0.
    if (m_EarthQuakeStartDelay <= 0 || m_WaitForInShopLevel) {
        // These waits apply only at timer 1, before the script has begun; once the timer has moved
        // on, walking out of the shop does not hold it here.
        if (EarthQuakeTimer == 1) {
            if (HeroInLevel(kLevelLeft)) return;
            if (m_WaitForInShopLevel) {
                const CameraController* camera = CameraController::Instance();
                if (!HeroInLevel(kLevelShop) || (camera && camera->Panning())) return;
            }
        }
        if (EarthQuakeTimer >= 1) {
            if (m_CurEarthquakeType == EARTHQUAKE_TYPE::FALLING_TOD) {
                FallingTODStep();
            } else {
                TremorStep();
            }
            // A dialogue holds the scene where it is; the ground goes on shaking.
            if (EarthQuakeTimer >= 1 && !InfoBubbleLinks::Get().dialogueBoxActive()) ++EarthQuakeTimer;
            // Also runs on the step that called EndScript: the shake counter is 0 again, so one
            // last camera shake goes out unless shakes are paused.
            ScreenShakeStep();
            ++m_EarthQuakeShakeTimer;
            SoundStep();
        }
        // A separate test and not an else, so the tail starts on the very step that EndScript sets
        // it.
        if (m_EndOfEarthQuakeTimer >= 1) {
            SoundStep();
            if (++m_EndOfEarthQuakeTimer > kEndFrames) StopEarthquake(false);
        }
    } else {
        // An unset hook counts as no wake-up; while the sequence plays, the countdown stands
        // still.
        const bool wakeUp = Hooks().wakeUpSequencePlaying && Hooks().wakeUpSequencePlaying();
        if (!wakeUp) --m_EarthQuakeStartDelay;
    }
}

// The fall in timer order: rumble from 1, tower shaking at 15, trees at 125 and 175, flash and
// jolt at 250, tower at 300, smoke at 400. Values without a case pass with only camera shake and
// sound.
void EarthquakeManager::FallingTODStep()
{
    switch (EarthQuakeTimer) {
    case 1:
        QuakeStart();
        // Must follow QuakeStart, which turns the stronger shake on. The fall opens with the 4, 5
        // shake and goes over to 6, 7 at step 300.
        m_StrongerShake = false;
        break;
    case kFallTowerShakes:
        DisperseFireflies(true);
        if (engine::SceneObject* tower = m_TODWithoutTop.Get()) {
            SetParallax(*tower, false);
            if (Shake* shake = PictureShake(*tower)) shake->StartShake(kTowerShakeX, 0.0f, true, kTowerShakeSpeed, kTowerShakeDecrease);
        }
        if (!m_VurezuvarPanickingTemplate.empty()) {
            const engine::SceneObject* start = m_VurezuvarPanickingStartPosition.Get();
            engine::SceneObject* made = engine::Templates::TryInstantiate(m_VurezuvarPanickingTemplate,
                                                                          start ? start->Position() : GetObject().Position());
            if (made) {
                m_VurezuvarPanickingInstance = made;
                if (auto* horse = made->GetComponent<NPC_Vurezuvar_Falling_TOD>())
                    horse->Init(m_VurezuvarPanickingTurnPosition.Get(), m_TunnelCentre.Get());
            }
        }
        GuardEnters();
        break;
    case kFallTree1: StartFalling(m_FallingTree1); break;
    case kFallTree2: StartFalling(m_FallingTree2); break;
    case kFallFlash: {
        BirdsFly();
        SkyFlash();
        if (NPC_Vurezuvar_Falling_TOD* horse = PanickingVurezuvar()) horse->TryLookAtTower();
        if (engine::SceneObject* tower = m_TODWithoutTop.Get()) {
            if (Shake* shake = PictureShake(*tower)) shake->StopShake();
        }
        // The running shake is stopped and the regular ones are paused, so that the single jolt of
        // 25, 5 stands alone until step 300 lifts the pause.
        if (CameraController* camera = CameraController::Instance()) camera->StopScreenShake();
        m_PauseScreenShake = true;
        CameraShake(25.0f, 5.0f);
        break;
    }
    case kFallTower:
        m_StrongerShake = true;
        m_PauseScreenShake = false;
        if (engine::SceneObject* tower = m_TODWithoutTop.Get()) {
            if (Shake* shake = PictureShake(*tower)) shake->StopShake();
        }
        StartFalling(m_TODWithoutTop);
        break;
    case kFallSmoke: StartTODSmoke(); break;
    case kFallingTODFrames: EndScript(); break;
    default: break;
    }
}

// The camera shake stays strong throughout, because QuakeStart turns it on and no step here lowers
// it.
void EarthquakeManager::TremorStep()
{
    switch (EarthQuakeTimer) {
    case 1: QuakeStart(); break;
    case kTremorBirds:
        DisperseFireflies(true);
        BirdsFly();
        GuardEnters();
        break;
    case kTremorFrames: EndScript(); break;
    default: break;
    }
}

void EarthquakeManager::EndScript()
{
    // Timer 0 ends the script and lets the signs and chandeliers begin to settle. The type stays
    // set until StopEarthquake, because OnFixedUpdate would otherwise return before it reaches the
    // tail.
    EarthQuakeTimer = 0;
    m_EarthQuakeShakeTimer = 0;
    m_EndOfEarthQuakeTimer = 1;
}

void EarthquakeManager::QuakeStart()
{
    engine::Log::Info("earthquake: start " + std::string(TypeName(m_CurEarthquakeType)));
    OnEarthquakeStartEvent().Invoke(m_CurEarthquakeType);
    // Starts SwingEnd's count afresh, so the signs get their full run-out after this quake.
    m_ShopSignSwingCounter = 0;
    for (Animated* sign : {m_ShopSignAnim.Get(), m_BellSignAnim.Get()}) {
        if (sign && sign->GetObject().ActiveInHierarchy()) sign->PlayAnimation(kWobbleAnim, true);
    }
    for (const engine::Handle<Shake>& handle : m_ShopShakeObjects) {
        // Each object draws its own speed, so the shop's contents do not shake in unison.
        if (Shake* shake = handle.Get()) shake->StartShake(kShopShakeX, 0.0f, true, Utilities::srand(0.6f, 1.0f), kShopShakeDecrease);
    }
    SetEarthquakeLoop(true);
    HubVendorLinks::Hooks& vendors = HubVendorLinks::Get();
    if (m_CurEarthquakeType == EARTHQUAKE_TYPE::TREMOR) {
        vendors.vurezuvarStartPanic();
    } else {
        vendors.vurezuvarHideForFallingTOD();
    }
    // A value above 0 switches on the chandelier code in OnFixedUpdate, which counts up from here.
    m_SwingTimer = 1;
    m_StrongerShake = true;
}

void EarthquakeManager::GuardEnters()
{
    // Once the explanation is saved as heard the guard stays away; until then a quake that reaches
    // step 15 calls for it again.
    if (SaveManager::GetInt(HAS_EXPLAINED_EARTHQUAKE) == 1 || m_GuardSilverExplainingEarthquakeTemplate.empty()) return;
    const engine::SceneObject* target = m_GuardSilverTargetPoint.Get();
    const engine::SceneObject* tunnel = m_TunnelCentre.Get();
    if (!target || !tunnel) return;
    const CameraController* camera = CameraController::Instance();
    const float width = camera ? camera->WIDTH : 0.0f;
    const engine::Vec3 aim = target->Position();
    // Made at the target's height and walked in from the left: with the tunnel at x 1000 and a
    // width of 400 it starts at 1000 - 400 - 32 = 568. With no camera the width counts as 0.
    engine::SceneObject* guard = engine::Templates::TryInstantiate(
        m_GuardSilverExplainingEarthquakeTemplate, engine::Vec3{tunnel->Position().x - width - kGuardEntryMargin, aim.y, aim.z});
    if (!guard) return;
    m_GuardSilverInstance = guard;
    if (NPC* npc = guard->GetComponent<NPC>()) npc->Init(FirstLevelNamed(kLevelPit));
    if (NPCWalkToPoint* walk = guard->GetComponent<NPCWalkToPoint>()) walk->Walk(aim);
}

void EarthquakeManager::DisperseFireflies(bool disperse)
{
    if (Hooks().disperseFireflies) Hooks().disperseFireflies(disperse);
}

void EarthquakeManager::BirdsFly()
{
    for (const engine::Handle<EarthquakeBird>& handle : m_EarthquakeBirds) {
        if (EarthquakeBird* bird = handle.Get()) bird->Fly();
    }
}

void EarthquakeManager::StartFalling(const engine::Handle<engine::SceneObject>& handle)
{
    engine::SceneObject* object = handle.Get();
    if (!object) return;
    SetParallax(*object, false);
    if (FallJiddering* fall = object->GetComponent<FallJiddering>()) fall->StartFalling();
}

void EarthquakeManager::ScreenShakeStep()
{
    // The counter is still 0 on the first step, so the shaking starts at once and repeats at 7, 14
    // and so on. It counts on while a dialogue holds the script.
    if (m_EarthQuakeShakeTimer % kScreenShakeEvery != 0 || m_PauseScreenShake) return;
    if (m_StrongerShake) {
        CameraShake(6.0f, 7.0f);
    } else {
        CameraShake(4.0f, 5.0f);
    }
}

void EarthquakeManager::SoundStep()
{
    // Asked again at every step, so the loop gives way when the tunnel's own loop is present or
    // the shop screen opens, and comes back afterwards.
    if (GameSessionController::TunnelLoopIsPresent()) {
        SetEarthquakeLoop(false);
        return;
    }
    SetEarthquakeLoop(!InfoBubbleLinks::Get().shopScreenActive());
}

void EarthquakeManager::SetEarthquakeLoop(bool on)
{
    // SoundStep calls this at every step; without the test the fade would be started again each
    // time.
    if (on == m_EarthquakeLoop) return;
    m_EarthquakeLoop = on;
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    if (!on) {
        sound->FadeOutSound(kLoopSound);
        return;
    }
    // Starts silent and fades up to 0.6. A loop that is still playing, such as one fading out, is
    // turned up again and not started a second time.
    if (!sound->IsSoundPlaying(kLoopSound)) sound->PlaySound(kLoopSound, 0.0f, true, kLoopGap, false, 1.0f, 0);
    sound->FadeSound(kLoopSound, kLoopVolume);
}

void EarthquakeManager::SwingEnd()
{
    // Both signs report here and share one counter, and nothing is counted while a quake is armed
    // or its script is running.
    if (EarthQuakeTimer != 0) return;
    const int before = m_ShopSignSwingCounter++;
    // The count before this call decides: the second wobble to end settles the bell sign and the
    // fourth the shop sign, so the two do not stop together.
    if (before == 1) {
        if (Animated* bell = m_BellSignAnim.Get()) bell->PlayAnimation(kSwingEndAnim, true);
    } else if (before == 3) {
        if (Animated* sign = m_ShopSignAnim.Get()) sign->PlayAnimation(kSwingEndAnim, true);
    }
}

void EarthquakeManager::SpawnSmoke()
{
    engine::SceneObject* point = m_SmokePoint.Get();
    const engine::Vec3 at = point ? point->Position() : GetObject().Position();
    // An inactive puff is free to use again; a new one is made and added to the pool only when
    // none is free.
    for (const engine::Handle<engine::SceneObject>& handle : smokePool) {
        engine::SceneObject* smoke = handle.Get();
        if (smoke && !smoke->ActiveSelf()) {
            smoke->SetPosition(at);
            smoke->SetActive(true);
            return;
        }
    }
    if (m_SmokeTemplate.empty()) return;
    if (engine::SceneObject* smoke = engine::Templates::TryInstantiate(m_SmokeTemplate, at, m_SmokeParent.Get())) {
        smoke->SetPosition(at);
        smokePool.emplace_back(smoke);
    }
}

// --- Stopping -------------------------------------------------------------------------------------

void EarthquakeManager::SetFallingSceneryShown(bool shown)
{
    for (const engine::Handle<engine::SceneObject>* handle : {&m_TODWithoutTop, &m_FallingTree1, &m_FallingTree2}) {
        if (engine::SceneObject* object = handle->Get()) object->SetActive(shown);
    }
}

void EarthquakeManager::StopEarthquake(bool aborted)
{
    // With no quake set there is nothing to undo, so OnReset can call this without asking first.
    if (m_CurEarthquakeType == EARTHQUAKE_TYPE::NONE) return;
    SetEarthquakeLoop(false);
    const EARTHQUAKE_TYPE type = m_CurEarthquakeType;
    // Only a quake that really began tells its listeners it ended.
    if (EarthQuakeTimer > 1 || m_EndOfEarthQuakeTimer > 0) {
        engine::Log::Info("earthquake: stop " + std::string(TypeName(type)));
        // Listeners run while the type and timers are still set; the clearing comes below.
        OnEarthquakeStopEvent().Invoke(type);
    }
    SetFallingSceneryShown(false);
    m_CurEarthquakeType = EARTHQUAKE_TYPE::NONE;
    EarthQuakeTimer = 0;
    m_EndOfEarthQuakeTimer = 0;
    m_EarthQuakeStartDelay = 0;
    m_EarthQuakeShakeTimer = 0;
    for (const engine::Handle<Shake>& handle : m_ShopShakeObjects) {
        if (Shake* shake = handle.Get()) shake->StopShake();
    }
    HubVendorLinks::Get().vurezuvarStopPanic();
    DisperseFireflies(false);
    m_PauseScreenShake = false;
    // A quake that ran its course leaves the signs to SwingEnd and the chandeliers to their decay.
    // An aborted one skips that and puts them at rest at once.
    if (!aborted) return;
    m_ShopSignSwingCounter = 0;
    for (Animated* sign : {m_ShopSignAnim.Get(), m_BellSignAnim.Get()}) {
        if (sign && sign->GetObject().ActiveInHierarchy()) sign->PlayAnimation(kSwingEndAnim, true);
    }
    m_SwingTimer = 0;
    m_SwingAmplitude = 0.0f;
    for (const engine::Handle<engine::SceneObject>& handle : m_ShopChandeliers) {
        if (engine::SceneObject* chandelier = handle.Get()) chandelier->SetLocalRotation(0.0f);
    }
}

void EarthquakeManager::OnReset()
{
    const StageController* stage = StageController::Instance();
    const std::string level = stage && stage->m_CurrentLevel ? stage->m_CurrentLevel->LevelName() : std::string{};
    // The order matters: the abort sets the type to NONE, so the next test then removes the
    // panicking character in the same call. In the shop, a quake still under way keeps it.
    if (level == kLevelLeft || level == kLevelGuild) StopEarthquake(true);
    if ((level == kLevelLeft || level == kLevelShop || level == kLevelGuild) && m_CurEarthquakeType == EARTHQUAKE_TYPE::NONE)
        RemoveVurezuvarInstance();
}

void EarthquakeManager::RemoveVurezuvarInstance()
{
    if (engine::SceneObject* horse = m_VurezuvarPanickingInstance.Get()) engine::Destroy(horse);
    m_VurezuvarPanickingInstance = nullptr;
}

void EarthquakeManager::SetFallingObjectsPaused(bool isPaused)
{
    // Pauses only the falls themselves; the quake's own timer is not touched.
    for (const engine::Handle<engine::SceneObject>* handle : {&m_TODWithoutTop, &m_FallingTree1, &m_FallingTree2}) {
        engine::SceneObject* object = handle->Get();
        if (FallJiddering* fall = object ? object->GetComponent<FallJiddering>() : nullptr) fall->SetPaused(isPaused);
    }
}

void EarthquakeManager::HideGuardSilver(bool hidden)
{
    // Deactivates the guard instead of destroying it, so the same one can be shown again.
    if (engine::SceneObject* guard = m_GuardSilverInstance.Get()) guard->SetActive(!hidden);
}

NPC* EarthquakeManager::GuardSilver() const
{
    engine::SceneObject* guard = m_GuardSilverInstance.Get();
    return guard ? guard->GetComponent<NPC>() : nullptr;
}

NPC_Vurezuvar_Falling_TOD* EarthquakeManager::PanickingVurezuvar() const
{
    engine::SceneObject* horse = m_VurezuvarPanickingInstance.Get();
    return horse ? horse->GetComponent<NPC_Vurezuvar_Falling_TOD>() : nullptr;
}

// --- Developer console ----------------------------------------------------------------------------

void EarthquakeManager::DebugStartFallingTOD()
{
    // Refused while a quake is armed or running, and outside the pit level.
    if (m_CurEarthquakeType != EARTHQUAKE_TYPE::NONE || !HeroInLevel(kLevelPit)) return;
    for (const engine::Handle<engine::SceneObject>* handle : {&m_TODWithoutTop, &m_FallingTree1, &m_FallingTree2}) {
        engine::SceneObject* object = handle->Get();
        if (!object) continue;
        // Undoes what an earlier run left behind, since StopEarthquake hides these objects after
        // they have fallen with their parallax off.
        object->SetActive(true);
        if (FallJiddering* fall = object->GetComponent<FallJiddering>()) fall->Reset();
        SetParallax(*object, true);
        if (Shake* shake = PictureShake(*object)) shake->StopShake();
    }
    RemoveVurezuvarInstance();
    for (const engine::Handle<engine::SceneObject>& handle : smokePool) {
        // A puff switched off here counts as free, so SpawnSmoke uses it again.
        if (engine::SceneObject* smoke = handle.Get()) smoke->SetActive(false);
    }
    m_SpawnSmoke = false;
    m_SmokeTimer = 0;
    // With no delay left, the script can begin at the next fixed step.
    m_EarthQuakeStartDelay = 0;
    TriggerEarthquake(EARTHQUAKE_TYPE::FALLING_TOD, false);
    SaveManager::SetInt(OverworldEvents::HAS_TOD_FALLEN, 1);
    SaveManager::Save();
}

void EarthquakeManager::DebugStartTremor()
{
    // A tower fall is not interrupted, but a tremor whose script is running starts over from timer
    // 1.
    if (m_CurEarthquakeType == EARTHQUAKE_TYPE::FALLING_TOD) return;
    m_EarthQuakeStartDelay = 0;
    TriggerEarthquake(EARTHQUAKE_TYPE::TREMOR, false);
}
