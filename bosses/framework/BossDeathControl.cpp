#include "bosses/framework/BossDeathControl.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/framework/BossBackgroundBreakup.hpp"
#include "bosses/framework/BossDebris.hpp"
#include "bosses/framework/BossRoomColliderControl.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/framework/BossStandIns.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "bosses/framework/DefeatBranchLinks.hpp"
#include "bosses/framework/PlayerJewelCollect.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"
#include "bosses/framework/PostBossRoom.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "stage/links/StageLinks.hpp"
#include "terrain/TerrainLayers.hpp"
#include "enemies/framework/Explosion.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/WallCrack.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "engine/core/Routine.hpp"
#include "story/sequences/SkippableSequence.hpp"
#include "ui/UICanvas.hpp"

BossDeathControl* BossDeathControl::Instance = nullptr;
TrackPooledObjects BossDeathControl::CurTrackPooledObjects;
engine::EventList BossDeathControl::OnFlashEvent;
engine::EventList BossDeathControl::OnEnchantressFlashEvent;
engine::EventList BossDeathControl::OnDKLandEvent;
engine::EventList BossDeathControl::Genie_OnSnapFingersEvent;
engine::EventList BossDeathControl::Genie_OnOwlCelebrateEvent;
BossDeathControl::ResetGameFn BossDeathControl::ResetGameFromStart = [](bool backToTitle, bool saveDigResults,
                                                                       bool resetCutsceneStatics, bool interrupted,
                                                                       bool endOfGame) {
    StageController::ResetGameFromStart(backToTitle, saveDigResults, resetCutsceneStatics, interrupted, endOfGame);
};

namespace {

std::array<BossDeathControl::Branch, BossDeathControl::kBranchCount>& Branches()
{
    static std::array<BossDeathControl::Branch, BossDeathControl::kBranchCount> branches;
    return branches;
}

constexpr float kBlastDamage = 9999.0f;   // kills any enemy at once
constexpr std::string_view kLightningClip = "boss defeat lightning";
constexpr int kBoltFlashFrame = 5;   // the flash fades once the bolt is past this frame
constexpr float kRoomPieceBreakDelayFactor = 0.2f;   // of the grid's break step: the pieces burst at once

constexpr std::string_view kBranchNames[BossDeathControl::kBranchCount] = {
    "SporeZirove", "AquaMoleZirove", "TinkerZirove", "HiveZirove", "ScrapZirove",
    "Enchantress", "ZoridOzavuv",    "BlackZirove",  "Genie",
};

engine::PlaceholderDesc White(int width, int height)
{
    engine::PlaceholderDesc white;
    white.width = width;
    white.height = height;
    white.hasColor = true;
    white.color = {1.0f, 1.0f, 1.0f, 1.0f};
    return white;
}

void BuildSequence(engine::SceneObject& root, const engine::Value& v)
{
    BossDeathControl& control = root.AddComponent<BossDeathControl>();
    control.m_BossAnimation = static_cast<BossDeathControl::BossAnimation>(
        std::clamp(v["bossAnimation"].AsInt(0), 0, BossDeathControl::kBranchCount - 1));
    control.m_UseGemCollect = v["useGemCollect"].AsBool(control.m_UseGemCollect);
    control.m_UsePlayerFall = v["usePlayerFall"].AsBool(control.m_UsePlayerFall);
    control.m_UseDestroyDirt = v["useDestroyDirt"].AsBool(control.m_UseDestroyDirt);
    control.m_UseBackgroundBreakup = v["useBackgroundBreakup"].AsBool(control.m_UseBackgroundBreakup);
    control.m_DKSparksPrefab = v["dkSparksPrefab"].AsString(control.m_DKSparksPrefab);
    // Where the landed display stands against the cooldown room's ground (16 below the hero's anchor).
    control.m_GroundYOffset = v["groundYOffset"].AsFloat(control.m_GroundYOffset);
    engine::SceneObject& display = root.CreateChild("boss display");
    control.m_DisplayTransform = &display;
    control.m_RotationTransform = &display;
    // The display copy of the boss, in front of the room while it flies.
    auto& displayPicture = display.AddComponent<engine::SpriteRenderer>();
    displayPicture.SetSortingLayerName(TerrainLayers::kEffects);
    displayPicture.SetSortingOrder(40);
    Animated& displayAnim = display.AddComponent<Animated>();
    displayAnim.AddAnimationFromLibrary(v["displayClip"].AsString("shroom goon idle")).name = "idle";
    // The boss's own ending clips, by the names its branch plays ("land", "shake", "wish", …).
    if (const engine::Value& clips = v["displayClips"]; clips.IsObject()) {
        for (const auto& [name, clip] : clips.Members()) displayAnim.AddAnimationFromLibrary(clip.AsString("")).name = name;
    }
    displayAnim.SetSpriteRenderer(&displayPicture);
    // The white spin, the lightning bolt and the full-screen flash.
    engine::SceneObject& spin = root.CreateChild("white spin");
    auto& spinPicture = spin.AddComponent<engine::SpriteRenderer>();
    spinPicture.SetSprite(engine::SpriteLibrary::Get("boss defeat white spin", White(16, 8)));
    spinPicture.SetSortingLayerName(TerrainLayers::kEffects);
    spinPicture.SetSortingOrder(90);
    control.m_WhiteSpin = &spin;
    engine::SceneObject& overlay = root.CreateChild("colour overlay");
    auto& overlayPicture = overlay.AddComponent<engine::SpriteRenderer>();
    overlayPicture.SetSprite(engine::SpriteLibrary::Get("boss defeat overlay", White(16, 16)));
    overlayPicture.SetSortingLayerName(TerrainLayers::kEffects);
    overlayPicture.SetSortingOrder(91);
    overlay.SetActive(false);
    control.m_ColourOverlay = &overlay;
    engine::SceneObject& bolt = root.CreateChild("lightning");
    auto& boltPicture = bolt.AddComponent<engine::SpriteRenderer>();
    boltPicture.SetSortingLayerName(TerrainLayers::kEffects);
    boltPicture.SetSortingOrder(92);
    Animated& boltAnim = bolt.AddComponent<Animated>();
    boltAnim.AddAnimationFromLibrary(kLightningClip).name = "strike";
    boltAnim.SetSpriteRenderer(&boltPicture);
    bolt.SetActive(false);
    control.m_Lightning = &boltAnim;
    if (v["lightningOffset"].IsArray()) {
        control.m_LightningOffset = {v["lightningOffset"][0].AsFloat(0.0f), v["lightningOffset"][1].AsFloat(36.0f),
                                     v["lightningOffset"][2].AsFloat(0.0f)};
    }
    // While the game is frozen the step runs once per rendered frame.
    TimeScaleBypass& bypass = root.AddComponent<TimeScaleBypass>();
    BossDeathControl* ptr = &control;
    bypass.m_FreezeEvent.Add(control, [ptr] { ptr->FixedUpdateStep(); });
}

} // namespace

std::optional<BossDeathControl::BossAnimation> BossDeathControl::BranchFromName(std::string_view name)
{
    for (int i = 0; i < kBranchCount; ++i) {
        if (kBranchNames[i] == name) return static_cast<BossAnimation>(i);
    }
    return std::nullopt;
}

std::string_view BossDeathControl::BranchName(BossAnimation animation)
{
    const int i = static_cast<int>(animation);
    return i >= 0 && i < kBranchCount ? kBranchNames[i] : std::string_view("?");
}

void BossDeathControl::UseBranch(BossAnimation animation)
{
    m_BossAnimation = animation;
    if (animation == BossAnimation::Genie) {
        m_UsePlayerFall = false;
        m_UseGemCollect = false;
    }
}

void BossDeathControl::RegisterBranch(BossAnimation animation, Branch branch)
{
    Branches()[static_cast<size_t>(animation)] = std::move(branch);
}

const BossDeathControl::Branch* BossDeathControl::FindBranch(BossAnimation animation)
{
    const int i = static_cast<int>(animation);
    if (i < 0 || i >= kBranchCount) return nullptr;
    const Branch& branch = Branches()[static_cast<size_t>(i)];
    return branch.start || branch.step ? &branch : nullptr;
}

void BossDeathControl::RegisterBossTemplate(std::string name) { engine::Templates::Register(std::move(name), BuildSequence); }

void BossDeathControl::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplate), BuildSequence);
    RegisterSporeBranch();
    RegisterEndingBranches();
}

engine::SceneObject* BossDeathControl::CreatePooledObject(std::string_view poolName, int variant, engine::Vec3 position,
                                                          engine::SceneObject* parent, bool flippedX)
{
    if (!Instance) return nullptr;
    CurTrackPooledObjects.Add(poolName);
    return ObjectPool::CreateIfPooled(poolName, variant, position, parent, flippedX);
}

bool BossDeathControl::ShouldFadeOutMusic()
{
    return Instance && (Instance->m_BossAnimation == BossAnimation::Enchantress || Instance->m_BossAnimation == BossAnimation::Genie);
}

void BossDeathControl::OnPlayerJewelCollectFinished(PlayerJewelCollect* collect)
{
    m_IsJewelCollectFinished = true;
    m_PlayerJewelCollectToDeactivate = collect ? &collect->GetObject() : nullptr;
}

void BossDeathControl::OnAwake()
{
    // Reachable from the moment it exists: the effects asked for in its first frame are tracked.
    Instance = this;
    CurTrackPooledObjects = {};
}

void BossDeathControl::OnStart()
{
    m_PostBossLevel = nullptr;
    if (StageController* stage = StageController::Instance(); stage && m_BossAnimation != BossAnimation::Genie) {
        for (Level* level : stage->levels) {
            if (level && level->m_SpecialType == SpecialRoomType::POST_BOSS) {
                m_PostBossLevel = level;
                break;
            }
        }
    }
    m_PostBossRoom = m_PostBossLevel ? m_PostBossLevel->GetObject().GetComponentInChildren<PostBossRoom>() : nullptr;
    if (Player* hero = Hero()) {
        hero->ReviveOnBossDefeat();
        hero->SetInvincible(-1, false);
    }
    if (UICanvas* canvas = UICanvas::UI()) canvas->SlideHud(false);
    // A snow globe ahead: its canvas is up before the jewel, so the jewel's flash can show on it.
    if (SnowGlobeSequencePlayer* snowGlobe = SnowGlobeSequencePlayer::Instance()) snowGlobe->OnBossDefeatStart();
    if (IsZoridOzavuv()) {
        m_DrillOnWall = DefeatBranchLinks::Get().drillBossOnWall();
        // On the wall the boss itself stays where it hangs; no copy flies.
        if (engine::SceneObject* display = Display()) display->SetActive(!m_DrillOnWall);
        m_LightningOffset = m_DrillOnWall ? engine::Vec3{0.0f, 4.0f, 0.0f} : engine::Vec3{0.0f, 36.0f, 0.0f};
        InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
        m_EndCutsceneRunning = player && player->PlayCutscene(CutsceneObject::ID::ZORID_OZAVUV_END, nullptr);
        if (!m_EndCutsceneRunning) engine::Log::Info("defeat branch: ZoridOzavuv end cutscene not built");
    }
}

void BossDeathControl::OnFixedUpdate() { FixedUpdateStep(); }

void BossDeathControl::OnDestroy()
{
    if (PlayerJewelCollect* collect = PlayerJewelCollect::Instance) collect->GetObject().SetActive(false);
    SkippableSequence::OnSkippableSequenceStop(*this);
    SkippableSequence::Unregister(SkippableSequence::Slot::BOSS_DEFEAT, this);
    TimeScaleBypass::UnfreezeGame(kFreezeId);
    if (Instance == this) Instance = nullptr;
}

Player* BossDeathControl::Hero() const { return StageController::CurrentHero(); }

Level* BossDeathControl::CurrentLevel() const
{
    if (m_Room && m_Room->m_Level) return m_Room->m_Level;
    StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}

engine::SceneObject* BossDeathControl::Display() const { return m_DisplayTransform.Get(); }

float BossDeathControl::ScaleSign() const { return GetObject().LocalScale().x < 0.0f ? -1.0f : 1.0f; }

float BossDeathControl::GetZoridOzavuvTargetX() const
{
    const Level* level = CurrentLevel();
    return (level ? level->LevelPosition().x : 0.0f) + kZoridOzavuvTargetOffsetX;
}

float BossDeathControl::GetLandedY() const
{
    if (m_BossAnimation == BossAnimation::Enchantress) return 0.0f;
    if (IsZoridOzavuv()) {
        const Level* level = CurrentLevel();
        return (level ? level->LevelPosition().y : 0.0f) - 640.0f;
    }
    // The cooldown room's ground: 16 below its skip anchor; a room without one (a broken chunk)
    // still has its floor, 16 above the post-boss level's bottom.
    if (const engine::SceneObject* anchor = m_PostBossRoom ? m_PostBossRoom->GetPlayerSkipAnchor() : nullptr) {
        return anchor->Position().y - 16.0f + m_GroundYOffset;
    }
    if (m_PostBossLevel) {
        const engine::Vec2 at = m_PostBossLevel->LevelPosition();
        return at.y - static_cast<float>(m_PostBossLevel->m_Height) * 16.0f + 32.0f - 16.0f + m_GroundYOffset;
    }
    return m_GroundY + m_GroundYOffset;
}

float BossDeathControl::GetMaxRadius() const
{
    const Level* level = CurrentLevel();
    float r = level ? static_cast<float>(level->m_Width) * 16.0f * 0.4f : 0.0f;
    if (m_BossAnimation == BossAnimation::Enchantress) r += 64.0f;
    if (m_BossAnimation == BossAnimation::ZoridOzavuv) r *= 2.0f;
    return r;
}

void BossDeathControl::FirstStep()
{
    m_Started = true;
    m_HasStartedGemCollect = false;
    m_PlayerCentered = false;
    m_BounceCount = 0;
    m_Phase = 0;
    m_radius = 24.0f;
    if (engine::SceneObject* overlay = m_ColourOverlay.Get()) ScaleToView(*overlay, true);
    if (engine::SceneObject* spin = m_WhiteSpin.Get()) {
        ScaleToView(*spin, false);
        spin->SetPosition(spin->Position() + m_LightningOffset);
        ClampIntoEffectRect(*spin, true, true);
    }
    const bool fallBranch = m_BossAnimation != BossAnimation::Enchantress && m_BossAnimation != BossAnimation::ZoridOzavuv &&
                            m_BossAnimation != BossAnimation::BlackZirove && m_UsePlayerFall;
    if (fallBranch && !m_PostBossLevel) {
        // Nowhere to fall to: blasting the floor open would drop the hero out of the world, so the
        // room stays whole and he gets his control back at once.
        const Level* level = CurrentLevel();
        engine::Log::Error("boss defeat: no POST_BOSS level below '" +
                           (level ? level->GetObject().Name() : std::string("?")) + "'; ending here");
        End();
        return;
    }
    if (engine::SceneObject* display = Display()) m_DisplayStartPos = display->Position();
    EnterPhase(1);
    if (m_Ended) return;
    if (m_ManageSkipping) {
        SkippableSequence::Register(SkippableSequence::Slot::BOSS_DEFEAT, this);
        SkippableSequence::ListenForSkip(*this, *this, [this] { OnSkip(); });
    }
    if (Player* hero = Hero()) hero->ResetForBossDeathStart();
}

void BossDeathControl::FixedUpdateStep()
{
    if (m_StopFixedUpdate) return;
    ++m_LocalTimer;
    if (!m_Started) {
        FirstStep();
        return;
    }
    if (m_IsBossMovementFinished && (m_IsJewelCollectFinished || m_BossAnimation == BossAnimation::BlackZirove ||
                                     !m_UseGemCollect)) {
        End();
        return;
    }
    if (spawnUniqueFallingPartsTimer > 0 && --spawnUniqueFallingPartsTimer == 0) {
        BossDebris::SpawnUniqueFallingParts(m_BossAnimation, CameraController::Instance());
    }
    if (playBossFallSFXTimer > 0 && --playBossFallSFXTimer == 0) {
        SoundManager::Play("fall long", 0.5f, false, 8, false, 0.8f, 1);
    }
    if (m_IsTweeningCamera) CheckCameraTween();
    UpdatePhase();
    if (m_StopFixedUpdate) return;
    if (m_ShakeScreen && m_ShakeCounter++ % 4 == 3) {
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(8.0f, 8.0f, 1.3f, 0.82f, 1.0f, false, true);
    }
    if (bossDeathFallPause >= 1) {
        --bossDeathFallPause;
        return;
    }
    if (m_HasStartedImpactMovement && IsZoridOzavuv()) TiltZoridOzavuv();
    BossFallMovement();
    GemCollectStart();
}

void BossDeathControl::EnterPhase(int phase)
{
    if (phase == m_Phase) return;
    m_Phase = phase;
    m_PhasesEntered.push_back(phase);
    Player* hero = Hero();
    const bool fallBranch = m_BossAnimation != BossAnimation::Enchantress &&
                            m_BossAnimation != BossAnimation::ZoridOzavuv &&
                            m_BossAnimation != BossAnimation::BlackZirove && m_UsePlayerFall;
    switch (phase) {
    case 1:
        if (!IsZoridOzavuvOnWallSequence()) {
            if (hero) hero->DisablePlayerInput();
            HoldCamera();
        }
        if (IsEnchantress()) {
            // No freeze and no bolt: her ending starts at once and the dirt goes.
            // Neither the white spin nor the bolt: the spin's bar would stay across the view.
            if (engine::SceneObject* spin = m_WhiteSpin.Get()) spin->SetActive(false);
            OnEnchantressFlashEvent.Invoke();
            StartEnchantressEndCutscene();
            DefeatBranchLinks::Get().enchantressStopThreat();
            EnterPhase(4);
            break;
        }
        TimeScaleBypass::FreezeGame(kFreezeId, TimeScaleBypass::CATEGORY::ALL);
        if (!IsZoridOzavuvOnWallSequence()) DisplayPlays("fall");
        break;
    case 2: {
        if (engine::SceneObject* spin = m_WhiteSpin.Get()) spin->SetActive(false);
        if (Animated* bolt = m_Lightning.Get()) {
            engine::SceneObject& boltObject = bolt->GetObject();
            const CameraController* camera = CameraController::Instance();
            engine::Vec3 at = boltObject.Position();
            at.x = (camera ? camera->GetFloatPosition().x : at.x) + m_LightningOffset.x;
            at.y += m_LightningOffset.y;
            at.z += m_LightningOffset.z;
            boltObject.SetPosition(at);
            ClampIntoEffectRect(boltObject, false, true);
            boltObject.SetActive(true);
            bolt->PlayAnimation("strike", true);
        }
        if (engine::SceneObject* overlay = m_ColourOverlay.Get()) {
            overlay->SetActive(true);
            overlay->SetPosition(CameraController::Instance() ? CameraController::Instance()->GetFloatPosition() : overlay->Position());
            ClampIntoEffectRect(*overlay, true, true);
        }
        SetFlashAlpha(1.0f);
        OnFlashEvent.Invoke();
        if (const Branch& branch = Branches()[static_cast<size_t>(m_BossAnimation)]; branch.flash) branch.flash(*this);
        TimeScaleBypass::UnfreezeGame(kFreezeId);
        if (StageController* stage = StageController::Instance()) stage->AdjustTimeScale(0.2f);
        if (!IsZoridOzavuvOnWallSequence()) StartImpactMovement();
        if (UsesBreakup()) {
            // The room's picture breaks apart: the intact one goes, the pieces drift.
            BossBackgroundBreakup* breakup = BossBackgroundBreakup::instance;
            breakup->GetObject().SetActive(true);
            breakup->TriggerExpand();
            if (auto* intact = breakup->GetObject().GetComponentInParent<engine::SpriteRenderer>()) intact->SetEnabled(false);
        }
        if (Level* level = CurrentLevel()) {
            for (BossRoomColliderControl* control : level->GetObject().GetComponentsInChildren<BossRoomColliderControl>())
                control->SwitchOffColliders();
        }
        break;
    }
    case 3:
        if (!IsZoridOzavuv()) TriggerRoomDestructibles();
        SoundManager::Play("earthquake", 1.0f, false, 8, false, 1.0f, 0);
        break;
    case 4:
        if (fallBranch) {
            if (CameraController* camera = CameraController::Instance()) camera->StopCameraOnManualTarget();
            OpenRoomBelow();
            TweenCameraDown();
        }
        break;
    case 5:
        if (fallBranch && hero) {
            hero->StartBossDefeatFall();
            bossDeathFallPause = 10;
        }
        break;
    case 6:
        m_ShakeScreen = false;
        if (fallBranch && hero) {
            hero->SetMaxFallingSpeed(250.0f);
            if (engine::SceneObject* display = Display()) {
                engine::Vec3 p = display->Position();
                p.x = hero->GetObject().Position().x + (m_Vel.x > 0.0f ? 80.0f : -80.0f);
                display->SetPosition(p);
                if (auto* r = display->GetComponent<engine::SpriteRenderer>()) r->SetSortingLayerName(TerrainLayers::kDefault);
            }
            if (const Branch* branch = FindBranch(m_BossAnimation); branch && branch->heroLanded) branch->heroLanded(*this);
            if (BossBackgroundBreakup* breakup = BossBackgroundBreakup::instance) {
                if (engine::SceneObject* parent = breakup->GetObject().Parent()) parent->SetActive(false);
            }
            hero->StartBossDefeatLandSlam();
            hero->DisablePlayerInput();
            if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 14.0f, 1.3f, 0.82f, 1.0f);
            spawnUniqueFallingPartsTimer = 25;
            playBossFallSFXTimer = 25;
        }
        break;
    case 7: {
        SoundManager::Stop("fall long");
        const Branch* branch = FindBranch(m_BossAnimation);
        if (!branch) {
            // A boss whose ending is not built still finishes its sequence.
            if (!m_BranchMissingLogged) {
                engine::Log::Error("boss defeat: no ending registered for branch " +
                                   std::to_string(static_cast<int>(m_BossAnimation)));
                m_BranchMissingLogged = true;
            }
            m_ShouldStartGemCollect = true;
            m_IsBossMovementFinished = true;
        } else if (branch->start) {
            branch->start(*this);
        }
        break;
    }
    default: break;
    }
}

void BossDeathControl::UpdatePhase()
{
    switch (m_Phase) {
    case 1:
        m_WhiteSpinAngle += 800.0f * static_cast<float>(engine::Time::FixedDeltaTime());
        if (m_WhiteSpinAngle >= 180.0f) m_WhiteSpinAngle = 180.0f;
        if (engine::SceneObject* spin = m_WhiteSpin.Get()) spin->SetLocalRotation(m_WhiteSpinAngle);
        if (m_WhiteSpinAngle >= 180.0f) EnterPhase(2);
        break;
    case 2: {
        // A bolt without its frames would hold the flash for ever: the fade starts at once.
        const Animated* bolt = m_Lightning.Get();
        const auto* clip = bolt ? bolt->GetAnimation("strike") : nullptr;
        if (!clip || clip->FrameCount() <= kBoltFlashFrame + 1) {
            if (!m_BoltMissingLogged) {
                engine::Log::Error(std::string("boss defeat: no lightning clip '") + std::string(kLightningClip) + "' with its frames");
                m_BoltMissingLogged = true;
            }
            EnterPhase(3);
        } else if (bolt->GetCurrentFrame() > kBoltFlashFrame) {
            EnterPhase(3);
        }
        break;
    }
    case 3:
        m_OverlayAlpha -= 0.2f;
        if (m_OverlayAlpha < 0.0f) {
            m_OverlayAlpha = 0.0f;
            if (engine::SceneObject* overlay = m_ColourOverlay.Get()) overlay->SetActive(false);
            if (Animated* bolt = m_Lightning.Get()) bolt->GetObject().SetActive(false);
            EnterPhase(4);
        }
        SetFlashAlpha(m_OverlayAlpha);
        if (UsesBreakup()) BossBackgroundBreakup::instance->UpdateSilhouettes(m_OverlayAlpha);
        if (m_radius < GetMaxRadius()) DestroyDirt(true);
        break;
    case 4:
        if (IsZoridOzavuvOffWallSequence()) TimeScaleReturn();
        if (GetMaxRadius() > m_radius) {
            DestroyDirt(true);
            break;
        }
        if (m_FinalDestroyDirtCounter < 4) {
            DestroyDirt(false);
            ++m_FinalDestroyDirtCounter;
            break;
        }
        EnterPhase(m_BossAnimation == BossAnimation::Enchantress ? 7 : 5);
        break;
    case 5: {
        TimeScaleReturn();
        Player* hero = Hero();
        if (FallBranch() && hero) {
            CameraController* camera = CameraController::Instance();
            const float heroY = hero->GetObject().Position().y;
            if (camera && !m_PlayerCentered && heroY > camera->GetScreenTop()) {
                if (const Level* level = CurrentLevel()) {
                    engine::Vec3 p = hero->GetObject().Position();
                    p.x = level->LevelPosition().x + static_cast<float>(level->m_Width) * 8.0f;
                    hero->GetObject().SetPosition(p);
                    m_PlayerCentered = true;
                }
            }
            if (camera && camera->GetScreenTop() > heroY - 200.0f) BossDebris::SpawnFallingDebris(m_BossAnimation, camera);
        }
        if (m_UsePlayerFall && hero && !hero->IsGrounded()) break;
        StageController* stage = StageController::Instance();
        if (!stage || !stage->m_TimeScaleIsTemporary) EnterPhase(6);
        break;
    }
    case 6:
        if (IsZoridOzavuvOnWallSequence()) {
            EnterPhase(7);
            break;
        }
        if (FallBranch()) {
            const Player* hero = Hero();
            if (hero && hero->GetCurrentAnimation() == "first land start") {
                BossDebris::SpawnFallingDebris(m_BossAnimation, CameraController::Instance());
            }
        }
        break;
    case 7: {
        const Branch* branch = FindBranch(m_BossAnimation);
        if (branch && branch->step) branch->step(*this);
        break;
    }
    default: break;
    }
}

void BossDeathControl::ScaleToView(engine::SceneObject& object, bool bothAxes) const
{
    const StageLinks::CameraView view = StageLinks::View();
    const auto* renderer = object.GetComponent<engine::SpriteRenderer>();
    const engine::Vec2 size = renderer && renderer->GetSprite() ? renderer->GetSprite()->Size() : engine::Vec2{1.0f, 1.0f};
    const engine::Vec3 s = object.LocalScale();
    // The view's extents are halves: twice the view is four of them.
    object.SetLocalScale({view.width * 4.0f / std::max(size.x, 1e-3f), bothAxes ? view.height * 4.0f / std::max(size.y, 1e-3f) : 1.0f, s.z});
}

void BossDeathControl::ClampIntoEffectRect(engine::SceneObject& object, bool x, bool y) const
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return;
    const StageLinks::CameraView view = StageLinks::View();
    const engine::Vec3 c = camera->GetFloatPosition();
    engine::Vec3 p = object.Position();
    const float halfW = std::max(view.width - EffectPadding, 0.0f);   // the view's extents are halves
    const float halfH = std::max(view.height - EffectPadding, 0.0f);
    if (x) p.x = std::clamp(p.x, c.x - halfW, c.x + halfW);
    if (y) p.y = std::clamp(p.y, c.y - halfH, c.y + halfH);
    object.SetPosition(p);
}

void BossDeathControl::SetFlashAlpha(float alpha)
{
    // The bolt takes the overlay's colour, both at the flash's alpha.
    auto* overlay = m_ColourOverlay.Get() ? m_ColourOverlay->GetComponent<engine::SpriteRenderer>() : nullptr;
    engine::Color colour = overlay ? overlay->GetColor() : engine::Color{};
    colour.a = alpha;
    if (overlay) overlay->SetColor(colour);
    if (Animated* bolt = m_Lightning.Get()) {
        if (engine::SpriteRenderer* r = bolt->GetSpriteRenderer()) r->SetColor(colour);
    }
}

void BossDeathControl::HoldCamera()
{
    if (CameraController* camera = CameraController::Instance()) {
        camera->SetCameraOnManualTarget(camera->GetObject().Position(), true, 5.0f, 10.0f, 10.0f);
    }
}

// The camera goes down ahead of the hero to the cooldown room, within the stage's limits.
void BossDeathControl::TweenCameraDown()
{
    CameraController* camera = CameraController::Instance();
    StageController* stage = StageController::Instance();
    if (!camera || !stage || stage->levels.empty() || !stage->levels.back()) return;
    const Level& last = *stage->levels.back();
    const float x = last.LevelPosition().x + static_cast<float>(last.m_Width) * 8.0f;
    float y = m_GroundY + 130.0f;
    // The drop aims deep; the room below ends it. Its bottom edge is where a closed room stops the view,
    // so a cooldown room shallower than the drop still shows its floor, the hero and the boss on it.
    if (const Level* below = RoomBelow()) {
        const float halfHeight = camera->GetScreenTop() - camera->GetObject().Position().y;
        const float bottom = below->LevelPosition().y - static_cast<float>(below->m_Height) * 16.0f;
        y = std::max(y, bottom + halfHeight);
    }
    camera->SetCameraOnManualTarget({x, y, -10.0f}, false, 15.0f, 10.0f, 0.15f);
    m_IsTweeningCamera = true;
    CheckCameraTween();
}

void BossDeathControl::CheckCameraTween()
{
    CameraController* camera = CameraController::Instance();
    if (!camera || !camera->HasManualCameraReachedTarget()) return;
    m_IsTweeningCamera = false;
    if (Player* hero = Hero()) {
        engine::Vec3 p = hero->GetObject().Position();
        p.x = camera->GetObject().Position().x;
        hero->GetObject().SetPosition(p);
    }
    HoldCamera();
}

void BossDeathControl::ResumeNormalCamera()
{
    CameraController* camera = CameraController::Instance();
    if (!camera) return;
    camera->StopCameraOnManualTarget();
    if (m_BossAnimation != BossAnimation::Enchantress && m_BossAnimation != BossAnimation::ZoridOzavuv) camera->SetYOffset(30.0f, false);
}

void BossDeathControl::ResetCamera()
{
    CameraController* camera = CameraController::Instance();
    if (!camera) return;
    camera->StopScreenShake();
    ResumeNormalCamera();
    // The camera jumps to the hero (raised by its own offset) at once, then follows as usual.
    if (Player* hero = StageController::CurrentHero()) {
        engine::Vec3 at = hero->GetObject().Position();
        at.y += camera->GetYOffset();
        camera->SetCameraOnManualTarget(at, false, 5.0f, 10.0f, 10.0f);
        camera->SetCameraOnTarget();
        camera->StopCameraOnManualTarget();
    }
}

bool BossDeathControl::UsesBreakup() const
{
    return m_UseBackgroundBreakup && BossBackgroundBreakup::instance && m_BossAnimation != BossAnimation::ZoridOzavuv &&
           m_BossAnimation != BossAnimation::BlackZirove;
}

bool BossDeathControl::FallBranch() const
{
    return m_BossAnimation != BossAnimation::Enchantress && m_BossAnimation != BossAnimation::ZoridOzavuv &&
           m_BossAnimation != BossAnimation::BlackZirove && m_UsePlayerFall;
}

void BossDeathControl::DestroyDirt(bool grow)
{
    const float scale = static_cast<float>(engine::Time::TimeScale());
    if (scale <= 0.0f) return;
    const float maxRadius = GetMaxRadius();
    if (grow && m_radius >= maxRadius) return;
    if (grow) m_radius += 3.0f / scale;
    ++m_BlastCount;
    if (!m_UseDestroyDirt) return;
    const Level* level = CurrentLevel();
    if (!level) return;
    const engine::Vec2 at = level->LevelPosition();
    engine::Vec3 centre{at.x + static_cast<float>(level->m_Width) * 8.0f, at.y - static_cast<float>(level->m_Height) * 8.0f, 0.0f};
    if (IsEnchantress() || IsZoridOzavuv()) {
        // These rooms are larger than the view: the blasts follow the camera.
        if (const CameraController* camera = CameraController::Instance()) {
            const engine::Vec3 c = camera->GetFloatPosition();
            centre = {c.x + (IsZoridOzavuv() ? 120.0f : 0.0f), c.y, 0.0f};
        }
    }
    CurTrackPooledObjects.Add(Explosion::kTemplateName);
    if (Explosion* blast = Explosion::Spawn("boss defeat", centre, m_radius, static_cast<int>(kBlastDamage))) {
        blast->m_DigTime = 3;
    }
}

void BossDeathControl::TriggerRoomDestructibles()
{
    Level* level = CurrentLevel();
    if (level) {
        int broken = 0;
        for (const engine::Handle<engine::SceneObject>& handle : level->m_BossRoomDestructs) {
            engine::SceneObject* object = handle.Get();
            if (!object) continue;
            object->SetActive(true);
            // Each piece breaks the wall it is bound to, one after the other as the blast spreads.
            const WallCrack* crack = object->GetComponent<WallCrack>();
            if (crack && crack->m_AutoTile) {
                crack->m_AutoTile->Hit(false, false, kRoomPieceBreakDelayFactor);
                ++broken;
            }
        }
        if (broken > 0) engine::Log::Debug("boss defeat: the room's pieces break (" + std::to_string(broken) + ")");
    }
    m_RoomExplodeEvent.Invoke();
}

void BossDeathControl::OpenRoomBelow()
{
    if (m_RoomOpened) return;
    m_RoomOpened = true;
    Level* level = CurrentLevel();
    if (!level) return;
    level->ConnectBossRoomToNextRoom();
    if (const Level* below = RoomBelow()) m_GroundY = below->LevelPosition().y - 840.0f;
}

const Level* BossDeathControl::RoomBelow() const
{
    const Level* level = CurrentLevel();
    return level && !level->m_NextLevels.empty() ? level->m_NextLevels.front() : nullptr;
}

void BossDeathControl::TimeScaleReturn()
{
    StageController* stage = StageController::Instance();
    if (!stage || !stage->m_TimeScaleIsTemporary) return;
    stage->AdjustTimeScale(std::min(static_cast<float>(engine::Time::TimeScale()) + 0.04f, 1.0f));
}

void BossDeathControl::StartImpactMovement()
{
    // The display flies away from the hero and up.
    m_HasStartedImpactMovement = true;
    m_Vel = {ScaleSign() * -m_InitialUpwardsSpeed, m_InitialUpwardsSpeed};
    m_DisplayState = ANIM_IMPACT;
    if (IsZoridOzavuv()) m_ImpactCanDecel = false;
}

engine::Vec3 BossDeathControl::NextDisplayPosition(const engine::Vec3& p) const
{
    engine::Vec3 next{p.x + m_Vel.x, p.y + m_Vel.y, p.z};
    if (IsZoridOzavuv()) {
        // The drill homes in on its landing spot, inside a box over the room's floor.
        const Level* level = CurrentLevel();
        const float landed = GetLandedY();
        const float cx = (level ? level->LevelPosition().x : 0.0f) + 344.0f;
        const float cy = landed + 96.0f;
        next.x = std::clamp(ZoridOzavuvStepX(p.x, GetZoridOzavuvTargetX()), cx - 216.0f, cx + 216.0f);
        next.y = std::clamp(next.y, cy - 96.0f, cy + 96.0f);
    } else if (m_BossAnimation == BossAnimation::BlackZirove) {
        if (const CameraController* camera = CameraController::Instance())
            next.x = std::clamp(next.x, camera->GetScreenLeft() + 16.0f, camera->GetScreenRight() - 16.0f);
    }
    return next;
}

void BossDeathControl::BossFallMovement()
{
    if (m_BossAnimation == BossAnimation::Enchantress || IsZoridOzavuvOnWallSequence() || m_Phase == 7) return;
    engine::SceneObject* display = Display();
    if (!display) return;
    engine::Vec3 p = display->Position();
    if (m_DisplayState == ANIM_IMPACT && IsZoridOzavuv()) {
        const float landed = GetLandedY();
        m_Vel.x *= 0.98f;
        if (!m_ImpactCanDecel && p.y > landed + 8.0f) m_ImpactCanDecel = true;
        if (m_ImpactCanDecel) m_Vel.y -= ZoridOzavuvImpactDecel(m_DisplayStartPos.x, GetZoridOzavuvTargetX());
        const engine::Vec3 next = NextDisplayPosition(p);
        display->SetPosition(next);
        if (m_Vel.y <= 0.0f && next.y <= landed + 0.1f) {
            ZoridOzavuvBounceEffects();
            DisplayPlays("drop");
            m_DisplayState = ANIM_DROP;
        }
    } else if (m_DisplayState == ANIM_IMPACT) {
        m_Vel.x *= 0.95f;
        m_Vel.y -= 0.15f;
        if (std::fabs(m_Vel.x) < 0.5f) {
            DisplayPlays("drop");
            m_DisplayState = ANIM_DROP;
        }
        display->SetPosition(NextDisplayPosition(p));
    } else if (m_DisplayState == ANIM_DROP && IsZoridOzavuv()) {
        DropZoridOzavuv(*display, p);
    } else if (m_DisplayState == ANIM_DROP) {
        m_Vel.x *= 0.97f;
        m_Vel.y = std::max(m_Vel.y - 0.15f, -6.5f);
        engine::Vec3 next = NextDisplayPosition(p);
        if (m_Phase == 6) {
            const float landed = GetLandedY();
            const bool ends = m_BossWillLandAfterDropMovement && m_BossAnimation != BossAnimation::BlackZirove
                                  ? next.y < landed + 0.1f
                                  : std::fabs(m_Vel.x) < m_MinVelXToStopDropMovement;
            if (ends) {
                if (m_BossWillLandAfterDropMovement) next.y = landed;
                display->SetPosition(next);
                EnterPhase(7);
                return;
            }
        }
        display->SetPosition(next);
    }
}

void BossDeathControl::GemCollectStart()
{
    if (m_BossAnimation == BossAnimation::Enchantress || m_BossAnimation == BossAnimation::ZoridOzavuv) return;
    if (!m_UseGemCollect || !m_ShouldStartGemCollect || m_HasStartedGemCollect) return;
    m_HasStartedGemCollect = true;
    Player* hero = Hero();
    if (hero) hero->EndBossDefeatLandSlam();
    // The jewel collect shows on frame 22 of the hero's "battle land end"; a shorter clip has no
    // such frame, so the sequence ends without it rather than waiting for ever.
    const Animated* anim = hero ? hero->Anim() : nullptr;
    const auto* clip = anim ? anim->GetAnimation("battle land end") : nullptr;
    if (!clip || clip->FrameCount() <= kJewelCollectFrame) {
        engine::Log::Error("boss defeat: hero clip 'battle land end' has no frame 22; no jewel collect");
        m_IsJewelCollectFinished = true;
    }
}

void BossDeathControl::ReActivatePlayer(bool slideHudIn)
{
    Player* hero = Hero();
    if (hero) {
        hero->GetObject().SetActive(true);
        const engine::SceneObject* anchor = m_PostBossRoom ? m_PostBossRoom->GetPlayerSkipAnchor() : nullptr;
        if (FallBranch() && (anchor || !m_PlayerCentered)) {
            engine::Vec3 p = hero->GetObject().Position();
            if (anchor) p.y = anchor->Position().y;
            if (const Level* level = CurrentLevel(); level && !m_PlayerCentered) {
                p.x = level->LevelPosition().x + static_cast<float>(level->m_Width) * 8.0f;
                m_PlayerCentered = true;
            }
            hero->GetObject().SetPosition(p);
        }
        hero->ResetStates(true, true, true, true, true, false, false, true, nullptr, true);
        hero->SetInvincibleSilent(180);
        hero->ReEnablePlayerInput();
        hero->FlipImmediate(false);
        hero->SetMaxFallingSpeed(250.0f);
    }
    if (slideHudIn) {
        if (UICanvas* canvas = UICanvas::UI()) canvas->SlideHud(true);
    }
}

void BossDeathControl::End()
{
    if (IsSkippingSequence() || m_Ended) return;
    m_Ended = true;
    m_StopFixedUpdate = true;
    if (engine::SceneObject* collect = m_PlayerJewelCollectToDeactivate.Get()) collect->SetActive(false);
    TimeScaleBypass::UnfreezeGame(kFreezeId);
    if (StageController* stage = StageController::Instance(); stage && stage->m_TimeScaleIsTemporary)
        stage->AdjustTimeScale(1.0f);
    if (m_BossAnimation == BossAnimation::Genie) {
        m_AllowSkipping = false;
        BossDeathControl* self = this;
        if (UICanvas* canvas = UICanvas::UI()) {
            canvas->SwipeScreen([self] { self->ReturnToSideRoomForGenie(); }, true, 10.0f, 0.75f);
        } else {
            ReturnToSideRoomForGenie();
        }
        return;
    }
    if (m_BossAnimation == BossAnimation::BlackZirove) {
        ReturnToOverworldForBlackZirove();
        return;
    }
    ReActivatePlayer(true);
    ResumeNormalCamera();
    if (m_Room) m_Room->m_DefeatSequenceDone = true;
    engine::Destroy(&GetObject());
}

void BossDeathControl::OnSkip()
{
    if (m_Ended || m_Skipping || !m_AllowSkipping || m_BossAnimation == BossAnimation::ZoridOzavuv) return;
    m_Skipping = true;
    engine::Log::Info("boss defeat skipped in phase " + std::to_string(m_Phase));
    switch (m_BossAnimation) {
    case BossAnimation::Enchantress:
        m_StopFixedUpdate = true;
        OnEnchantressDefeatEnd();
        break;
    case BossAnimation::BlackZirove: {
        BossDeathControl* self = this;
        StartRoutine(SkippableSequence::Swipe(true, [self] { self->ReturnToOverworldForBlackZirove(); }));
        break;
    }
    case BossAnimation::Genie: {
        BossDeathControl* self = this;
        StartRoutine(SkipCor(
            [self] {
                // Covered: everything of the sequence goes and the hero is back in the side room.
                self->m_StopFixedUpdate = true;
                TimeScaleBypass::UnfreezeGame(kFreezeId);
                if (StageController* stage = StageController::Instance()) stage->AdjustTimeScale(1.0f);
                CurTrackPooledObjects.RemoveAll();
                self->ResetCamera();
                self->CleanUpDefeatObjects();
                self->ReturnToSideRoomForGenie();
            },
            0.8f, {},
            [self] {
                self->m_Ended = true;
                if (self->m_Room) self->m_Room->m_DefeatSequenceDone = true;
                if (Instance == self) Instance = nullptr;
                engine::Destroy(&self->GetObject());
            }));
        break;
    }
    default: StartRoutine(NormalSkipCor()); break;
    }
}

void BossDeathControl::MoveToCooldownRoom()
{
    TimeScaleBypass::UnfreezeGame(kFreezeId);
    if (StageController* stage = StageController::Instance()) stage->AdjustTimeScale(1.0f);
    m_StopFixedUpdate = true;
    if (m_Phase <= 2) TriggerRoomDestructibles();
}

// The normal skip: a swipe covers the screen, the room is left as the full sequence leaves it, and
// after a short hold the cooldown room is shown with the hero on its anchor.
engine::Routine BossDeathControl::NormalSkipCor()
{
    co_await SkippableSequence::Swipe(true, {});
    MoveToCooldownRoom();
    co_await engine::WaitSeconds(kSkipHoldSeconds);
    SkippableSequence::OnSkippableSequenceResumeGame(*this);
    if (PlayerJewelCollect* collect = PlayerJewelCollect::Instance) engine::Destroy(&collect->GetObject());
    // The skipped jewel leaves the snow globe's lasting effects on at once.
    if (SnowGlobeSequencePlayer* snowGlobe = SnowGlobeSequencePlayer::Instance()) snowGlobe->OnSkipBossDefeat();
    if (m_PostBossRoom) m_PostBossRoom->OnSkipBossDeathSequence();
    CurTrackPooledObjects.RemoveAll();
    ReActivatePlayer(true);
    if (CameraController* camera = CameraController::Instance()) camera->StopScreenShake();
    if (m_Phase <= 3 && m_PostBossLevel) OpenRoomBelow();
    ResetCamera();
    CleanUpDefeatObjects();
    m_Ended = true;
    co_await SkippableSequence::Swipe(false, {});
    if (m_Room) m_Room->m_DefeatSequenceDone = true;
    engine::Destroy(&GetObject());
}

void BossDeathControl::CleanUpDefeatObjects()
{
    for (engine::SceneObject* part : {Display(), m_WhiteSpin.Get(), m_ColourOverlay.Get()}) {
        if (part) part->SetActive(false);
    }
    if (Animated* bolt = m_Lightning.Get()) bolt->GetObject().SetActive(false);
    if (const auto& partner = DefeatBranchLinks::Get().hivePartnerDeactivate) partner();
}

// The spore boss hops off the floor away from the hero, hops once more lower, and drops out of
// the picture.
void BossDeathControl::RegisterSporeBranch()
{
    Branch spore;
    spore.start = [](BossDeathControl& c) {
        SoundManager::Play("bounce", 0.7f, false, 3, false, 0.9f, 128);
        c.m_DisplayState = ANIM_BOUNCE;
        c.m_Vel = {-c.ScaleSign() * 2.0f, 0.0f};
        c.m_BounceTimer = 0.0f;
        c.m_BounceCount = 0;
        c.m_SporeHasDoneFirstBounce = false;
        c.m_SporeFellThrough = false;
    };
    spore.step = [](BossDeathControl& c) {
        engine::SceneObject* display = c.Display();
        if (!display) {
            c.m_ShouldStartGemCollect = true;
            c.m_IsBossMovementFinished = true;
            return;
        }
        engine::Vec3 p = display->Position();
        const float landed = c.GetLandedY();
        const float dt = static_cast<float>(engine::Time::FixedDeltaTime());
        if (p.y >= landed - 1.0f || !c.m_SporeHasDoneFirstBounce) {
            c.m_BounceTimer += dt * 5.0f;
            c.m_Vel.y = std::cos(c.m_BounceTimer) * (8.0f - 2.0f * static_cast<float>(c.m_BounceCount));
            c.m_Vel.x = -c.ScaleSign() * 1.6f;
            if (p.y > landed + 8.0f) c.m_SporeHasDoneFirstBounce = true;
        } else if (c.m_BounceCount == 0) {
            SoundManager::Play("bounce", 0.7f, false, 3, false, 0.8f, 128);
            p.y = landed;
            c.m_BounceTimer = 0.0f;
            c.m_Vel = {0.0f, 0.0f};
            c.m_BounceCount = 1;
        } else {
            if (!c.m_SporeFellThrough) {
                c.m_SporeFellThrough = true;
                SoundManager::Play("fall short", 0.5f, false, 8, false, 1.0f, 128);
            }
            c.m_Vel.x *= 0.92f;
        }
        // The jewel may come once the hop is under way.
        c.m_ShouldStartGemCollect = true;
        p.x += c.m_Vel.x;
        p.y += c.m_Vel.y;
        display->SetPosition(p);
        if (p.y < landed - 264.0f) c.m_IsBossMovementFinished = true;
    };
    RegisterBranch(BossAnimation::SporeZirove, std::move(spore));
}
