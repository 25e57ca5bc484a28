/*
 * Carries the hero from one stage to the next through a looping shaft, as a phase machine that
 * Advance steps. Create places the tunnel under a well, or at the loop origin when the start is in
 * the same scene. The camera then dives, the loop repeats while SwapScenes ends the old stage and
 * loads the new one, and the last phases settle the camera and wait for the landing. Scene
 * routines report back to the steps through hasDestroyed, asyncLoad and sceneLoadedTimer. Verava
 * and ArrowsToSpawn are static, so OnDestroy clears them for the next tunnel.
 */
#include "stage/flow/TunnelLoop.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "foundation/assets/ThemeCatalogue.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/FillingQuads.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/siderooms/SideRoomLinks.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/objects/VeravaPassage.hpp"
#include "stage/flow/TunnelLinks.hpp"

namespace {
using THEME_ID = StageController::THEME_ID;

constexpr float kLoopDepth = 232.0f;   // the camera this far below the tunnel jumps back up
// A camera 235 below the tunnel lands 171 below it, and then has a little over 61 units to fall
// before it jumps again.
constexpr engine::Vec3 kLoopJump{0.0f, 64.0f, 0.0f};
constexpr float kHeroFall = 8.0f;
constexpr float kWellShift = 144.0f;   // the camera's sideways move towards the well
constexpr float kCenteredDrop = 288.0f;
constexpr float kSideDrop = 256.0f;
constexpr int kDigAgainDrop = 450;
constexpr float kDigAgainSpeed = 15.0f;
constexpr int kEndStageStep = 9;
// The step must be greater than this, so the load starts on step 30 of the loop phase at the
// earliest.
constexpr int kLoadAfterStep = 29;
constexpr int kSceneSettleSteps = 10;
constexpr int kRouletteSettleSteps = 110;
constexpr int kSameSceneSteps = 40;
constexpr int kDigAgainSteps = 110;
constexpr int kActivationFrame = 4;
constexpr float kRemoveOldSceneSeconds = 2.5f;
constexpr float kDestroySeconds = 5.0f;
constexpr float kArrivalFallLimit = 500.0f;
constexpr float kNormalFallLimit = 250.0f;
constexpr int kArrowEvery = 35;
constexpr int kRockPairEvery = 9;
constexpr float kRockDepthLimit = 460.0f;
constexpr float kRockRemoveHeight = 10.0f;
constexpr std::string_view kFallingSound = "player_falling_in";
constexpr std::string_view kTunnelLock = "tunnel";

bool IsArrow(TunnelLoop::ROCK_TYPE type) { return type != TunnelLoop::ROCK_TYPE::NORMAL; }

// Rocks draw their random numbers through these two, while the arrow sequence draws from
// engine::Random directly.
float SystemFloat(float a, float b) { return Utilities::srand(a, b); }
int SystemInt(int a, int b) { return Utilities::srand(a, b); }

// Placeholder art: a tunnel with four plain rocks and the three arrow rocks.
void BuildTunnelTemplate(engine::SceneObject& root, bool toCrystalCore)
{
    TunnelLoop& tunnel = root.AddComponent<TunnelLoop>();
    tunnel.m_DelvarStart = TunnelLoop::kLoopOrigin;
    tunnel.m_StageTransitionSpeed = 0.0f;
    // The crystal core tunnel keeps its rock names empty. Create and Advance skip the rock code
    // for it as well.
    if (!toCrystalCore) {
        tunnel.m_DecorativeObject_prefabs = {"Tunnel rock 1", "Tunnel rock 2", "Tunnel rock 3", "Tunnel rock 4"};
        tunnel.m_ArrowLeftRock_prefab = "Tunnel rock arrow left";
        tunnel.m_ArrowRightRock_prefab = "Tunnel rock arrow right";
        tunnel.m_ArrowDownRock_prefab = "Tunnel rock arrow down";
    }
    engine::SceneObject& art = root.CreateChild("tunnel art");
    engine::PlaceholderDesc desc;
    desc.width = static_cast<int>(TunnelLoop::kArtWidth);
    desc.height = static_cast<int>(TunnelLoop::kArtHeight);
    // With the pivot in the middle of the top edge, the art hangs down from the tunnel's position,
    // so depth in the loop is measured from the art's top.
    desc.pivot = {0.5f, 1.0f};
    auto& renderer = art.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get(toCrystalCore ? "tunnel/tunnel_crystal_core" : "tunnel/tunnel_loop", desc));
    renderer.SetSortingLayerName("Background");
    tunnel.m_Art = &renderer;
    // The art is narrower than a wide view, the camera need not stand over its middle, and the
    // loop's view reaches below it: rock beside and under it, sized every step to the view.
    const std::pair<const char*, engine::Handle<engine::SpriteRenderer>*> fills[] = {
        {"tunnel wall left", &tunnel.m_WallLeft}, {"tunnel wall right", &tunnel.m_WallRight}, {"tunnel floor", &tunnel.m_Floor}};
    for (const auto& [name, handle] : fills) {
        engine::SceneObject& fill = root.CreateChild(name);
        engine::PlaceholderDesc fillDesc;
        fillDesc.width = static_cast<int>(TunnelLoop::kArtWidth) / 2;
        fillDesc.height = static_cast<int>(TunnelLoop::kArtHeight) / 2;
        auto& fillRenderer = fill.AddComponent<engine::SpriteRenderer>();
        fillRenderer.SetSprite(engine::SpriteLibrary::Get("tunnel/tunnel_wall", fillDesc));
        fillRenderer.SetSortingLayerName("Background");
        fillRenderer.SetDrawMode(engine::SpriteDrawMode::TILED);
        // Hidden until FitBackdrop has worked out a size and place for it.
        fillRenderer.SetEnabled(false);
        *handle = &fillRenderer;
    }
}

void RegisterRock(const std::string& name, int width, int height)
{
    // Name and size are captured by value because the factory may run long after this call has
    // returned.
    engine::Templates::Register(name, [name, width, height](engine::SceneObject& root, const engine::Value&) {
        engine::PlaceholderDesc desc;
        desc.width = width;
        desc.height = height;
        auto& renderer = root.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(engine::SpriteLibrary::Get("tunnel/" + name, desc));
        renderer.SetSortingLayerName("Effects");
    });
}
// The shaft mouths a well's tunnel leaves from and a start room's tunnel opens into: pictures only,
// but their positions are where the tunnel stands and where a carried hero arrives.
void RegisterMouth(std::string_view name)
{
    // A name that is already registered keeps its factory, which also covers two themes that share
    // one mouth.
    if (engine::Templates::Has(std::string(name))) return;
    // The factory keeps its own string, since the characters behind the view may not live as long
    // as the registration.
    engine::Templates::Register(std::string(name), [name = std::string(name)](engine::SceneObject& root, const engine::Value&) {
        engine::PlaceholderDesc desc;
        desc.width = 48;
        desc.height = 16;
        desc.pivot = {0.0f, 1.0f};
        auto& renderer = root.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(engine::SpriteLibrary::Get("tunnel/" + name, desc));
        renderer.SetSortingLayerName("Background");
    });
}
} // namespace

// Registers the templates the tunnel instantiates by name, then fills the links through which the
// generator and the well reach the tunnel. A link that is already filled is left alone, so an
// earlier installer wins and a second call replaces none of them.
void TunnelLoop::RegisterTemplates()
{
    for (int t = 0; t < kThemeCount; ++t) {
        RegisterMouth(Level::TunnelTopTemplate(static_cast<ThemeId>(t)));
        RegisterMouth(Level::TunnelBottomTemplate(static_cast<ThemeId>(t)));
    }
    engine::Templates::Register(std::string(kTemplateName),
                                [](engine::SceneObject& root, const engine::Value&) { BuildTunnelTemplate(root, false); });
    engine::Templates::Register(std::string(kCrystalCoreTemplateName),
                                [](engine::SceneObject& root, const engine::Value&) { BuildTunnelTemplate(root, true); });
    // The sizes grow with the index: rock 1 is 30 by 24, rock 4 is 48 by 36.
    for (int i = 1; i <= 4; ++i) RegisterRock("Tunnel rock " + std::to_string(i), 24 + 6 * i, 20 + 4 * i);
    for (const char* side : {"left", "right", "down"}) RegisterRock(std::string("Tunnel rock arrow ") + side, 40, 40);
    // The next stage's generator asks for the arrow sequence of a stage entered without the tunnel.
    SideRoomLinks::Tunnel& generator = SideRoomLinks::TunnelLink();
    // The two links are filled as a pair, and the first one decides for both.
    if (!generator.checkForArrowSequenceToGenerate) {
        generator.checkForArrowSequenceToGenerate = [](const WellParameters& well) { CheckForArrowSequenceToGenerate(well); };
        generator.arrowsToSpawn = [] { return ArrowsToSpawn; };
    }
    StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    // The well's trigger holds the hero for the tunnel: input locked, body still, drawn over the level.
    if (!hooks.lockInput) hooks.lockInput = [](const char* name) { TunnelLinks::Hero().LockInput(name); };
    if (!hooks.resetHeroForTransition) {
        hooks.resetHeroForTransition = [] {
            if (engine::SceneObject* hero = GameSessionController::player1.Get()) {
                TunnelLinks::Hero().ResetForStageTransition(*hero);
                // Comes after the reset, so that the body ends up kinematic and still whatever the
                // reset did to it.
                TunnelLinks::Hero().HoldBody(*hero);
                TunnelLinks::Hero().SetSpriteLayer(*hero, StageController::EFFECTS);
            }
        };
    }
    if (!hooks.startTunnel) {
        hooks.startTunnel = [](VeravaPassage* passage) {
            engine::SceneObject* hero = GameSessionController::player1.Get();
            // No hero and a refused Create both answer false, so the caller learns that no tunnel
            // was started.
            return hero && Create(*hero, false, passage, false) != nullptr;
        };
    }
}

// --- Life

void TunnelLoop::OnAwake()
{
    // The tunnel outlives the scene it was made in: that scene is unloaded while the tunnel is
    // still running.
    engine::World::Get().DontDestroyOnLoad(GetObject());
    m_EnterFromSameScene = false;
    m_ReadyHandler = StageController::OnReadyForNextSceneAction.Add([this] { OnReadyForNextScene(); });
}

void TunnelLoop::OnEnable()
{
    // A ready report counts only if it arrives while the tunnel is enabled.
    m_IsReadyFornextScene = false;
    // OnAwake may have registered the handler already, and a second one would be left behind when
    // m_ReadyHandler is overwritten. After OnDisable the handle is 0, so enabling again registers
    // anew.
    if (!m_ReadyHandler) m_ReadyHandler = StageController::OnReadyForNextSceneAction.Add([this] { OnReadyForNextScene(); });
}

void TunnelLoop::OnDisable()
{
    // The handler captures this, so it must not stay registered once the tunnel is gone.
    StageController::OnReadyForNextSceneAction.Remove(m_ReadyHandler);
    m_ReadyHandler = 0;
}

void TunnelLoop::OnDestroy()
{
    StageController::OnReadyForNextSceneAction.Remove(m_ReadyHandler);
    m_ReadyHandler = 0;
    // Gone before the hero landed: the camera follows again rather than stay frozen.
    if (CameraController* camera = CameraController::Instance(); camera && !m_HasLandedOnStartPlatform) {
        camera->m_StageTransitionScrolling = false;
    }
    ClearVerava();
    // The list is shared by all tunnels. Left filled, it would make the next tunnel wait for
    // arrows that were meant for this one.
    ArrowsToSpawn.clear();
}

void TunnelLoop::OnReadyForNextScene() { m_IsReadyFornextScene = true; }

// m_Timer counts steps within a phase. Advance raises it before the phase runs, so the first full
// step of a new phase reads 1. Changing m_Phase without this call would carry the old count into
// the new phase's step tests.
void TunnelLoop::SetPhase(PHASE phase)
{
    m_Phase = phase;
    m_Timer = 0;
}

// --- Creation

TunnelLoop* TunnelLoop::Create(engine::SceneObject& player, bool startsFromSameScene, VeravaPassage* verava,
                               bool digAgainOption)
{
    // One tunnel at a time. The refusal comes before anything is changed, so the hero and the
    // running tunnel are left as they were.
    if (GameSessionController::TunnelLoopIsPresent()) return nullptr;
    ITunnelHero& hero = TunnelLinks::Hero();
    TunnelLinks::Hooks& hooks = TunnelLinks::Get();
    hero.SetInTunnelTransition(player, true);
    if (hooks.fadeOutNightmareFilter) hooks.fadeOutNightmareFilter();

    const THEME_ID theme = StageController::Theme;
    const int stage = StageController::Stage;
    // Two ways lead to the crystal core art: a well left from stage 3 of the castle, or a start in
    // the same scene while already in stage 1 of the core.
    const bool toCrystalCore = (theme == THEME_ID::DK_CASTLE && stage == 3) ||
                               (theme == THEME_ID::CHRYSTAL_CORE && startsFromSameScene && stage == 1);
    // Kept in a static because SwapScenes reads the well's theme and stage from it many steps
    // later.
    Verava = verava;
    engine::SceneObject* object =
        engine::Templates::TryInstantiate(toCrystalCore ? kCrystalCoreTemplateName : kTemplateName);
    TunnelLoop* tunnel = object ? object->GetComponent<TunnelLoop>() : nullptr;
    if (!tunnel) {
        engine::Log::Error("tunnel: the template \"" +
                           std::string(toCrystalCore ? kCrystalCoreTemplateName : kTemplateName) +
                           "\" makes no tunnel; none started");
        // The template may have made an object without the component. It is destroyed, and the
        // stored well and the hero's transition state are put back, so a failed start does not
        // leave the hero marked as travelling.
        if (object) engine::Destroy(object);
        Verava.Reset();
        hero.SetInTunnelTransition(player, false);
        return nullptr;
    }
    // In a centred tunnel the hero falls straight down in the camera's column. Otherwise the
    // camera first moves sideways towards the well, and the hero drifts to the middle later.
    tunnel->m_IsCentered = stage == 0 || (theme == THEME_ID::DK_CASTLE && stage == 3);
    tunnel->m_LoopToCrystalCore = toCrystalCore;
    tunnel->m_DigAgainOption = startsFromSameScene && digAgainOption;
    tunnel->m_Player = &player;

    if (startsFromSameScene) {
        object->SetPosition(kLoopOrigin);
        tunnel->EnterSequenceFromSameScene(player);
    } else {
        StageController* controller = StageController::Instance();
        const Level* level = controller ? controller->m_CurrentLevel : nullptr;
        const engine::Vec3 at = hero.Position(player);
        engine::Vec3 p{at.x, at.y, object->Position().z};
        // Passages and tunnel tops are matched by index: the room's second passage takes its
        // second top. A centred tunnel, or a passage the level does not list, uses top 0.
        size_t index = 0;
        if (level && !tunnel->m_IsCentered && verava) {
            const std::vector<VeravaPassage*> passages = VeravaPassage::PassagesOf(*level);
            const auto it = std::find(passages.begin(), passages.end(), verava);
            if (it != passages.end()) index = static_cast<size_t>(it - passages.begin());
        }
        if (level && index < level->m_TunnelTopPositions.size()) {
            // The stored tops are relative to the level, so the level's own position is added. A
            // top at y -100 puts a centred tunnel at -388 and a side one at -356.
            const engine::Vec3 top = level->m_TunnelTopPositions[index] + level->GetObject().Position();
            p.x = top.x;
            p.y = top.y - (tunnel->m_IsCentered ? kCenteredDrop : kSideDrop);
        } else {
            // Without a matching top the tunnel still starts, at the hero's x and y as set above.
            engine::Log::Error("tunnel: room '" + std::string(level ? level->m_LevelName : "none") +
                               "' has no tunnel top " + std::to_string(index) + "; the tunnel stands at the hero");
        }
        object->SetPosition(p);
    }
    GameSessionController::SetTunnelLoop(*tunnel, *object);

    // Must follow EnterSequenceFromSameScene, which would overwrite the hero's place. The hero now
    // starts 450 below the camera and falls 8 a step while the camera makes 15, so it gains 7 a
    // step and is within 60 of him after 56 steps. LoopMovesToCenter then slows it.
    if (digAgainOption) {
        hero.SetPosition(player, hero.Position(player) - engine::Vec3{0.0f, static_cast<float>(kDigAgainDrop), 0.0f});
        tunnel->m_StageTransitionSpeed = kDigAgainSpeed;
    }
    // A start in the same scene skips the phase in which the first rocks would appear, so a few
    // are placed at once. They take their x from the camera, which has been moved by now.
    if (startsFromSameScene && !toCrystalCore) tunnel->SpawnDecorativeRocksOnCreation();
    if (!startsFromSameScene && LevelGenerator::NextWellParameters) {
        CheckForArrowSequenceToGenerate(*LevelGenerator::NextWellParameters);
    }
    return tunnel;
}

// Skips the two entry phases: the hero goes to the loop's start, the camera is set over him, and
// the phase becomes LOOP_QZ_MOVES_TO_CENTER. With m_EnterFromSameScene set, that phase counts
// steps instead of swapping scenes, and no old scene is removed at the end.
void TunnelLoop::EnterSequenceFromSameScene(engine::SceneObject& player)
{
    ITunnelHero& hero = TunnelLinks::Hero();
    TunnelLinks::Hooks& hooks = TunnelLinks::Get();
    const engine::Vec3 at = hero.Position(player);
    hero.SetPosition(player, engine::Vec3{m_DelvarStart.x, m_DelvarStart.y, at.z});
    // Comes after the hero has been moved, because the items snap to where he is now.
    if (hooks.snapFollowItems) hooks.snapFollowItems();
    hero.SetSpriteLayer(player, StageController::EFFECTS);
    if (hooks.setFollowItemState) hooks.setFollowItemState(true);
    hero.HoldBody(player);
    hero.LockInput(kTunnelLock);
    // Read again after the move, since the camera is to stand at his new place. Only x and y are
    // taken, and the camera's z is set to -10.
    const engine::Vec3 p = hero.Position(player);
    SetCameraPosition(engine::Vec3{p.x, p.y, -10.0f});
    SetPhase(PHASE::LOOP_QZ_MOVES_TO_CENTER);
    if (CameraController* camera = CameraController::Instance()) camera->m_StageTransitionScrolling = true;
    SoundManager::Play(kFallingSound);
    m_EnterFromSameScene = true;
    if (hooks.owlJoinAfterDigAgain) hooks.owlJoinAfterDigAgain();
    hero.StoreFamiliars(player);
    if (hero.ManualDownthrust()) hero.StartDownthrust(player);
}

// --- Camera and hero

engine::Vec3 TunnelLoop::CameraPosition() const
{
    const CameraController* camera = CameraController::Instance();
    return camera ? camera->GetObject().Position() : engine::Vec3{};
}

// The controller holds a position of its own besides its object's. Both are written so that the
// two agree after a jump.
void TunnelLoop::SetCameraPosition(engine::Vec3 p)
{
    if (CameraController* camera = CameraController::Instance()) {
        camera->GetObject().SetPosition(p);
        camera->m_FloatPosition = p;
    }
}

void TunnelLoop::MoveCamera(engine::Vec3 offset) { SetCameraPosition(CameraPosition() + offset); }

// Fits the walls and the floor to the view, in the tunnel's own frame. It reads the camera's
// position, so it has to run after the step's last camera movement.
void TunnelLoop::FitBackdrop()
{
    const CameraController* camera = CameraController::Instance();
    const engine::SpriteRenderer* art = m_Art.Get();
    if (!camera || !art || !art->GetSprite()) return;
    // The art's edges in the tunnel's frame, whatever pivot its picture came with.
    const engine::Vec2 artPivot = art->GetSprite()->pivot;
    const engine::Vec2 artSize = art->Size();
    // With the pivot at the top middle and a width of 400, the art runs from -200 to 200 and its
    // top lies at 0.
    const float artLeft = -artPivot.x * artSize.x;
    const float artRight = artLeft + artSize.x;
    const float artBottom = -artPivot.y * artSize.y;
    const float artTop = artBottom + artSize.y;
    const engine::Vec3 cam = camera->GetObject().Position() - GetObject().Position();
    // WIDTH and HEIGHT are used as half extents, measured from the camera to the edge of the view.
    const float viewLeft = cam.x - camera->WIDTH;
    const float viewRight = cam.x + camera->WIDTH;
    // While the hero falls through the loop the rock goes on below the art; once the camera
    // leaves for the new stage it shows that stage instead.
    const bool looping = m_Phase == PHASE::CAMERA_TOP_TUNNEL || m_Phase == PHASE::LOOP_QZ_MOVES_TO_CENTER ||
                         m_Phase == PHASE::LOOP_QZ_MOVES_TO_TOP;
    // With the camera at -300, a HEIGHT of 135 and the art ending at -400, the rock reaches down
    // to -436. If the art already reaches lower, its own bottom is used.
    const float bottom = looping ? std::min(artBottom, std::floor(cam.y - camera->HEIGHT) - 1.0f) : artBottom;
    // Each piece overlaps the art by a unit so no seam shows.
    auto place = [](engine::SpriteRenderer* piece, float left, float right, float low, float high) {
        if (!piece) return;
        // A piece with no span is hidden instead of being given a zero or negative size.
        const bool show = right > left && high > low && piece->GetSprite();
        piece->SetEnabled(show);
        if (!show) return;
        const engine::Vec2 pivot = piece->GetSprite()->pivot;
        const engine::Vec2 size{std::ceil(right - left), std::ceil(high - low)};
        // Anchored at the left and top edges, so the rounding in size lets a piece grow to the
        // right and downwards. From -200 to -127.5 the width becomes 73, and a middle pivot puts x
        // at -163.5.
        piece->GetObject().SetLocalPosition(engine::Vec3{left + pivot.x * size.x, high - (1.0f - pivot.y) * size.y, 0.0f});
        piece->SetSize(size);
    };
    // When the view's edge lies a unit or more inside the art, left and right both become artLeft
    // and the wall is hidden. The right wall mirrors this.
    place(m_WallLeft.Get(), std::min(viewLeft - 1.0f, artLeft), viewLeft < artLeft ? artLeft + 1.0f : artLeft, bottom, artTop);
    place(m_WallRight.Get(), viewRight > artRight ? artRight - 1.0f : artRight, std::max(viewRight + 1.0f, artRight), bottom,
          artTop);
    // While the loop does not reach below the art, low equals high and the floor stays hidden.
    place(m_Floor.Get(), artLeft, artRight, bottom, bottom < artBottom ? artBottom + 1.0f : bottom);
}

float TunnelLoop::CameraHalfHeight() const
{
    const CameraController* camera = CameraController::Instance();
    return camera ? camera->HEIGHT : 0.0f;
}

// Without a player this yields the zero vector, and SetHeroPosition then does nothing, so MoveHero
// needs no test of its own.
engine::Vec3 TunnelLoop::HeroPosition() const
{
    engine::SceneObject* player = m_Player.Get();
    return player ? TunnelLinks::Hero().Position(*player) : engine::Vec3{};
}

void TunnelLoop::SetHeroPosition(engine::Vec3 p)
{
    if (engine::SceneObject* player = m_Player.Get()) TunnelLinks::Hero().SetPosition(*player, p);
}

void TunnelLoop::MoveHero(engine::Vec3 offset) { SetHeroPosition(HeroPosition() + offset); }

// --- The step

void TunnelLoop::Advance()
{
    // The order matters: the timer rises first, LoopStep wraps the positions before anything reads
    // them, and the rocks are handled under the phase that was current when the step began. The
    // phase method, which may change the phase, comes after that.
    ++m_Timer;
    LoopStep();
    if (!m_LoopToCrystalCore) StepRocks();
    switch (m_Phase) {
    case PHASE::CAMERA_WAITS: CameraWaits(); break;
    case PHASE::CAMERA_TOP_TUNNEL: CameraTopTunnel(); break;
    case PHASE::LOOP_QZ_MOVES_TO_CENTER: LoopMovesToCenter(); break;
    case PHASE::LOOP_QZ_MOVES_TO_TOP: LoopMovesToTop(); break;
    case PHASE::CAMERA_BOTTOM_TUNNEL: CameraBottomTunnel(); break;
    case PHASE::CAMERA_WAITS_FOR_PLAYER: CameraWaitsForPlayer(); break;
    }
    // Last, so that the backdrop fits the camera position this step ends with.
    FitBackdrop();
}

void TunnelLoop::LoopStep()
{
    const bool looping = m_Phase == PHASE::CAMERA_TOP_TUNNEL || m_Phase == PHASE::LOOP_QZ_MOVES_TO_CENTER ||
                         m_Phase == PHASE::LOOP_QZ_MOVES_TO_TOP;
    if (!looping || CameraPosition().y - GetObject().Position().y >= -kLoopDepth) return;
    // Everything in the tunnel jumps up together, so the loop needs no new geometry.
    MoveCamera(kLoopJump);
    // Hero, camera, items, rocks and owl all take the same offset, so their distances do not
    // change. One left out would be seen to jump by 64 units.
    MoveHero(kLoopJump);
    TunnelLinks::Hooks& hooks = TunnelLinks::Get();
    if (hooks.shiftFollowItems) hooks.shiftFollowItems(kLoopJump);
    // The tunnel itself stays where it is, so its rocks have to be shifted one by one.
    for (const auto& rock : m_DecorativeObjects) {
        if (engine::SceneObject* r = rock.Get()) r->SetPosition(r->Position() + kLoopJump);
    }
    if (hooks.owlShift) hooks.owlShift(kLoopJump);
}

// Waits a few steps, sends the camera to its starting place over the shaft, and starts the dive
// once it has arrived. In a centred tunnel the hero is already falling during the wait.
void TunnelLoop::CameraWaits()
{
    engine::SceneObject* player = m_Player.Get();
    ITunnelHero& hero = TunnelLinks::Hero();
    TunnelLinks::Hooks& hooks = TunnelLinks::Get();
    if (m_IsCentered) {
        MoveHero({0.0f, -kHeroFall, 0.0f});
    } else if (player) {
        hero.StartFamiliarsPhasing(*player);
    }
    const bool owlDiving = hooks.owlPresent && hooks.owlPresent() && hooks.owlDiving && hooks.owlDiving();
    // A centred start waits 20 steps, or 30 while an owl is diving. A side well waits just 2.
    const int wait = m_IsCentered ? (owlDiving ? 30 : 20) : 2;
    CameraController* camera = CameraController::Instance();
    StageController* stage = StageController::Instance();
    Level* level = stage ? stage->m_CurrentLevel : nullptr;
    // Tested for equality, so the camera gets its target once and is not sent off again on later
    // steps.
    if (m_Timer == wait) {
        const engine::Vec3 c = CameraPosition();
        if (camera && m_IsCentered) {
            camera->SetCameraOnManualTarget(c, true, 3.0f, 7.0f, 10.0f, false);
        } else if (camera) {
            // Half the level's width at 16 units a column: a level at x 0 with 20 columns has its
            // middle at 160, so a hero at 200 sends the camera 144 to the right.
            const float middle = level ? level->GetObject().Position().x + static_cast<float>(level->m_Width) * 16.0f * 0.5f : c.x;
            const float side = HeroPosition().x > middle ? kWellShift : -kWellShift;
            camera->SetCameraOnManualTarget(c + engine::Vec3{side, 0.0f, 0.0f}, true, 1.5f, 9.0f, 6.0f, false);
        }
        if (level && level->m_SpecialType == SpecialRoomType::DECISION_ROOM) FillingQuads::AddExtraSideWallsForVeravaRoom(*level);
    }
    // Without a camera there is no target to wait for, and the step count alone ends the phase.
    if (m_Timer <= wait || (camera && !camera->HasManualCameraReachedTarget())) return;
    SetPhase(PHASE::CAMERA_TOP_TUNNEL);
    if (camera) {
        // The manual target is dropped before the dive, because from here on the tunnel sets the
        // camera's position itself.
        camera->StopCameraOnManualTarget();
        camera->m_StageTransitionScrolling = true;
    }
    if (m_IsCentered) {
        const engine::Vec3 h = HeroPosition();
        SetHeroPosition({CameraPosition().x, h.y, h.z});
    }
    SoundManager::Play(kFallingSound);
    if (player && hero.ManualDownthrust()) hero.StartDownthrust(*player);
}

// Dives beside the level until the tunnel's top edge has left the view, then moves everything to
// the loop origin and starts the loop phase.
void TunnelLoop::CameraTopTunnel()
{
    float& speed = m_StageTransitionSpeed;
    if (m_IsCentered) {
        // From a standstill the centred camera reaches 15 on step 10.
        speed = std::min(speed + 1.5f, 15.0f);
    } else if (m_Timer < 29) {
        // The side camera gains 1 a step up to 11, drops to 9 on step 29, and then eases down to
        // 5, which it reaches on step 56.
        speed = std::min(speed + 1.0f, 11.0f);
    } else if (m_Timer == 29) {
        speed = 9.0f;
    } else {
        speed = std::max(speed - 0.15f, 5.0f);
    }
    MoveCamera({0.0f, -speed, 0.0f});
    // In a side well the hero sinks 1 unit a step for the first 28 steps, so the camera gets ahead
    // of him. After that he falls at full speed.
    MoveHero({0.0f, m_IsCentered || m_Timer >= 29 ? -kHeroFall : -1.0f, 0.0f});
    if (!m_IsCentered && m_Timer > 40) {
        const engine::Vec3 h = HeroPosition();
        // Closes a tenth of the gap on each step: 100 units to the side become 90, then 81, so he
        // drifts to the middle without a jolt.
        SetHeroPosition({h.x + (CameraPosition().x - h.x) / 10.0f, h.y, h.z});
    }
    const int from = m_IsCentered ? 30 : 60;
    // Once the tunnel's top is above the view, the old level's surroundings no longer show over
    // it, and the move to the loop origin can happen unseen.
    if (m_Timer < from || GetObject().Position().y <= CameraPosition().y + CameraHalfHeight()) return;

    engine::World& world = engine::World::Get();
    // What is created in the active scene from now on belongs to the transition scene, not to the
    // old stage that is about to go. LoadAsyncScene merges that scene into the new stage.
    world.SetActiveScene(world.CreateScene(std::string(kTransitionScene)));
    SetPhase(PHASE::LOOP_QZ_MOVES_TO_CENTER);
    // One offset serves the tunnel, hero, camera, items and owl, so the picture does not change
    // although the world position does.
    const engine::Vec3 offset = kLoopOrigin - GetObject().Position();
    GetObject().SetPosition(kLoopOrigin);
    MoveHero(offset);
    MoveCamera(offset);
    TunnelLinks::Hooks& hooks = TunnelLinks::Get();
    if (hooks.shiftFollowItems) hooks.shiftFollowItems(offset);
    if (!m_IsCentered) speed = 5.0f;
    if (engine::SceneObject* player = m_Player.Get()) TunnelLinks::Hero().StoreFamiliars(*player);
    if (hooks.owlShift) hooks.owlShift(offset);
}

// Brings camera and hero to the same height and keeps them falling together until the next stage
// is ready, or until a fixed number of steps has passed when no scene is changed.
void TunnelLoop::LoopMovesToCenter()
{
    float& speed = m_StageTransitionSpeed;
    const engine::Vec3 h = HeroPosition();
    const engine::Vec3 c = CameraPosition();
    // Here the hero starts below the camera, which must fall faster than he does to catch up. In
    // the other case he is above it and overtakes it, since its speed settles between 5 and 7
    // against his 8.
    const bool fromAbove = m_IsCentered || m_DigAgainOption;
    if (fromAbove) {
        engine::SceneObject* player = m_Player.Get();
        ITunnelHero& hero = TunnelLinks::Hero();
        if (m_Timer == 60 && player && hero.ShouldStartRoulette(*player)) hero.StartRoulette(*player);
        // Braking starts when he is less than 60 below the camera: from 15 it takes 18 steps to
        // come down to his speed of 8.
        if (h.y >= c.y - 60.0f) speed = std::max(speed - 0.4f, 8.0f);
    } else if (h.y <= c.y + 50.0f) {
        speed = std::min(speed + 0.07f, 7.0f);
    } else {
        speed = std::max(speed - 0.2f, 5.0f);
    }
    // Once one has caught up with the other, the camera snaps to his height and takes his speed,
    // so the test holds on later steps and the two stay level.
    if (fromAbove ? h.y >= c.y : h.y <= c.y) {
        speed = 8.0f;
        SetCameraPosition({c.x, h.y, c.z});
    }
    MoveCamera({0.0f, -speed, 0.0f});
    MoveHero({0.0f, -kHeroFall, 0.0f});

    bool goOn = false;
    if (!m_EnterFromSameScene) {
        SwapScenes();
        engine::SceneObject* player = m_Player.Get();
        const bool roulette = player && TunnelLinks::Hero().RouletteActive(*player);
        // Three things must agree: the tunnel has not given up, the loaded scene has had its
        // settling steps (many more while a roulette is running), and the stage has reported
        // ready.
        goOn = !m_GaveUp && sceneLoadedTimer > (roulette ? kRouletteSettleSteps : kSceneSettleSteps) && m_IsReadyFornextScene;
    } else {
        goOn = m_Timer >= (m_DigAgainOption ? kDigAgainSteps : kSameSceneSteps);
    }
    // A pending arrow sequence has to be shown in full first, since the player needs all of it.
    if (goOn && (ArrowsToSpawn.empty() || m_NumArrows >= kArrowCount)) SetPhase(PHASE::LOOP_QZ_MOVES_TO_TOP);
}

// Runs on each step of the loop phase when the scene changes. The old stage is ended on one fixed
// step, the load starts once the old stage and the owl are done, and after that the method counts
// steps until the new stage is ready or the timeout is reached.
void TunnelLoop::SwapScenes()
{
    if (m_GaveUp) return;
    engine::World& world = engine::World::Get();
    TunnelLinks::Hooks& hooks = TunnelLinks::Get();
    if (m_Timer == kEndStageStep && !m_LoadStarted) {
        // Used when the tunnel was entered without a well. A well's own theme and stage replace
        // these values.
        THEME_ID theme = static_cast<THEME_ID>(GameSessionController::DEBUG_START_THEME);
        int stage = 1;
        if (const VeravaPassage* passage = Verava.Get()) {
            const WellParametersPtr well = passage->GetWellParameters();
            theme = well->theme;
            stage = well->stage;
        }
        StageController* controller = StageController::Instance();
        // A vault leads to stage 1 of the core, whatever the well says.
        if (controller && controller->m_CurrentLevel && controller->m_CurrentLevel->m_SpecialType == SpecialRoomType::VAULT) {
            theme = THEME_ID::CHRYSTAL_CORE;
            stage = 1;
        }
        if (!controller) {
            GiveUp("has no stage to end");
            return;
        }
        // The next theme is settled here, before the load, because LoadAsyncScene reads it from
        // StageController::Theme.
        controller->MoveToNextStage(theme, stage, false, false, false);
        if (CameraController* camera = CameraController::Instance()) {
            if (engine::SceneObject* background = camera->m_Background.Get()) background->SetActive(false);
        }
        // Started before the merge below, because the routine looks the old scene up under
        // kGameScene.
        StartRoutine(DestroyOldScene());
        engine::Log::Info("unload old scene");
        if (engine::Scene* game = world.FindScene(kGameScene)) {
            // Moving the old stage into a scene of another name frees kGameScene for the stage to
            // be loaded, and lets UnloadScene find the old one later.
            world.MergeScenes(*game, world.CreateScene(std::string(kOldGameScene)));
        }
    }
    // An absent owl holds nothing up. One that is present must first report that its tunnel
    // movement is over.
    const bool owlDone = !(hooks.owlPresent && hooks.owlPresent()) ||
                         (hooks.owlFinishedTunnelMovement && hooks.owlFinishedTunnelMovement());
    // hasDestroyed comes from DestroyOldScene, so the new load does not begin while the old stage
    // is still being shut down. m_LoadStarted keeps the load from being started twice.
    if (m_Timer > kLoadAfterStep && hasDestroyed && owlDone && !m_LoadStarted) {
        engine::Log::Info("load new scene");
        m_LoadStarted = true;
        m_StepsSinceLoad = 0;
        StartRoutine(LoadAsyncScene());
        hasDestroyed = false;
        if (hooks.owlDestroy) hooks.owlDestroy();
    }
    if (!m_LoadStarted) return;
    ++m_StepsSinceLoad;
    if (asyncLoad && asyncLoad->IsDone() && sceneLoadedTimer == 0) {
        // A load that is done but has no scene has failed, so the settling count must not start.
        if (!asyncLoad->GetScene()) {
            GiveUp("could not be loaded");
            return;
        }
        // 0 means not loaded yet. From 1 the count rises once a step, so a limit of 10 is passed
        // ten steps after the scene was found.
        sceneLoadedTimer = 1;
    } else if (sceneLoadedTimer > 0) {
        ++sceneLoadedTimer;
    }
    // The swap waits for the new stage, but not for ever.
    if (!m_IsReadyFornextScene && m_StepsSinceLoad >= kNewStageTimeout) GiveUp("did not report ready");
}

// Ends a failed passage by sending the player back to the hub. It undoes the hero and camera state
// that CameraWaitsForPlayer would have undone after a landing, since that phase is not reached.
// Only the first call acts, and m_GaveUp also stops SwapScenes and keeps the loop phase from
// moving on.
void TunnelLoop::GiveUp(std::string_view why)
{
    if (m_GaveUp) return;
    m_GaveUp = true;
    engine::Log::Error("tunnel: stage " + std::to_string(StageController::Stage) + " of theme " +
                       std::string(ThemeIdName(StageController::Theme)) + " " + std::string(why) +
                       "; back to the hub");
    if (engine::SceneObject* player = m_Player.Get()) {
        ITunnelHero& hero = TunnelLinks::Hero();
        hero.DropBody(*player, kNormalFallLimit, 0.0f);
        hero.SetMaxFallSpeed(*player, kNormalFallLimit);
        hero.SetSpriteLayer(*player, StageController::DEFAULT);
        hero.SetInTunnelTransition(*player, false);
    }
    if (CameraController* camera = CameraController::Instance()) {
        camera->m_StageTransitionScrolling = false;
        // The rooms it frames go with the scenes the hub replaces.
        camera->m_Level = nullptr;
    }
    StageController::ResetGameFromStart(false, false, false, true, false);
    // The fade's completion removes the tunnel with the old scenes.
    TransitionController* transition = TransitionController::Instance();
    // If there is no transition controller, or it refuses the fade, no completion will follow, so
    // the scene is loaded and the tunnel destroyed right here.
    if (!transition || !transition->FadeIn(TransitionController::SCENE::GAME, [] {})) {
        engine::World::Get().LoadScene(std::string(kGameScene));
        DestroyTunnel();
    }
}

// The camera outruns the hero, so he leaves through the top of the view. From 8 it reaches 15 in
// 24 steps while he keeps falling at 8. The phase ends as soon as he is above the view's upper
// edge.
void TunnelLoop::LoopMovesToTop()
{
    float& speed = m_StageTransitionSpeed;
    speed = std::min(speed + 0.3f, 15.0f);
    MoveCamera({0.0f, -speed, 0.0f});
    MoveHero({0.0f, -kHeroFall, 0.0f});
    if (HeroPosition().y > CameraPosition().y + CameraHalfHeight()) SetPhase(PHASE::CAMERA_BOTTOM_TUNNEL);
}

// Eases the camera down to its resting height in the start room, then releases the hero above the
// view so that he falls into the picture.
void TunnelLoop::CameraBottomTunnel()
{
    StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    // The camera height for an ordinary start room. The two rooms named below rest lower.
    float target = -302.0f;
    if (level && level->m_LevelName == "lvl_start_tutorial") target = -446.0f;
    if (level && level->m_LevelName == "lvl_start_relic_room") target = -440.0f;
    const engine::Vec3 c = CameraPosition();
    // Covers a fifth of the remaining way, but at most 15 a step: 200 units above the target it
    // moves 15, at 50 units it moves 10, and so it slows as it arrives.
    const float move = std::max((target - c.y) / 5.0f, -15.0f);
    MoveCamera({0.0f, move, 0.0f});
    const float y = CameraPosition().y;
    engine::SceneObject* player = m_Player.Get();
    ITunnelHero& hero = TunnelLinks::Hero();
    if (c.y >= target + 160.0f && y < target + 160.0f && player) hero.FamiliarsReappearFromTunnel(*player);
    if (y - target >= 1.0f) return;
    // The easing gets ever slower near the target, so the last unit is closed by setting the
    // height outright.
    SetCameraPosition({c.x, target, -10.0f});
    if (CameraController* camera = CameraController::Instance()) camera->SetYOffset(0.0f, true);
    if (player) {
        hero.DropBody(*player, kArrivalFallLimit, kArrivalFallLimit);
        hero.SetMaxFallSpeed(*player, kArrivalFallLimit);
        const engine::Vec3 h = hero.Position(*player);
        // 40 units above the upper edge of the view, keeping his x. His body was made dynamic just
        // before, so he falls in from there.
        hero.SetPosition(*player, {h.x, target + CameraHalfHeight() + 40.0f, 0.0f});
    }
    SetPhase(PHASE::CAMERA_WAITS_FOR_PLAYER);
    engine::Log::Info("tunnel: arrived in '" + std::string(level ? level->m_LevelName : "none") + "' with the camera at y " +
                      std::to_string(static_cast<int>(target)));
    // A start in the same scene made no old scene, so there is none to remove.
    if (!m_EnterFromSameScene) Invoke("RemoveOldScene", kRemoveOldSceneSeconds, [this] { RemoveOldScene(); });
    // Later than RemoveOldScene on purpose: that routine runs on the tunnel and needs it to stay
    // alive for a while.
    Invoke("DestroyTunnel", kDestroySeconds, [this] { DestroyTunnel(); });
}

// Waits for the hero to touch the ground, then gives camera, fall limit, sprite layer and follow
// items back to normal play. m_HasLandedOnStartPlatform makes this happen once, and tells
// OnDestroy that the camera has been released.
void TunnelLoop::CameraWaitsForPlayer()
{
    engine::SceneObject* player = m_Player.Get();
    ITunnelHero& hero = TunnelLinks::Hero();
    if (m_HasLandedOnStartPlatform || !player || !hero.Grounded(*player)) return;
    m_HasLandedOnStartPlatform = true;
    const engine::Vec3 at = hero.Position(*player);
    engine::Log::Info("tunnel: the hero lands at " + std::to_string(static_cast<int>(at.x)) + ", " +
                      std::to_string(static_cast<int>(at.y)) + " on step " + std::to_string(engine::Time::FixedStepCount()));
    if (CameraController* camera = CameraController::Instance()) {
        if (!hero.GroundedLast(*player)) {
            camera->GetTarget();
            camera->SetCameraOnTarget();
        }
        // Released after the camera has been set on its target, so that it starts following from
        // the right place.
        camera->m_StageTransitionScrolling = false;
    }
    // Ends the higher limit of 500 that was granted for the arrival.
    hero.SetMaxFallSpeed(*player, kNormalFallLimit);
    hero.SetSpriteLayer(*player, StageController::DEFAULT);
    // Standing in the new stage: its level changes are the hero's again.
    hero.SetInTunnelTransition(*player, false);
    if (TunnelLinks::Get().setFollowItemState) TunnelLinks::Get().setFollowItemState(false);
}

// --- Scene routines

engine::Routine TunnelLoop::LoadAsyncScene()
{
    // Copied once, because the routine spans many frames and the catalogue, the pool and the asset
    // id must all follow the same theme.
    const THEME_ID theme = StageController::Theme;
    if (TemporaryAssetLoader::Instance()) {
        const TemporaryAssetLoader::ASSET_ID id = ThemeCatalogue::GetAssetIDFromThemeID(theme);
        std::shared_ptr<TemporaryAssetLoader::LoadHandle> handle = TemporaryAssetLoader::LoadAssetAsync<ThemeCatalogue>(id);
        while (!TemporaryAssetLoader::IsAssetLoaded(id)) {
            // No handle, or one that finished without success, would leave this loop waiting for
            // an asset that never arrives.
            if (!handle || (handle->IsDone() && !handle->Succeeded())) {
                GiveUp("has no theme catalogue");
                co_return;
            }
            co_await engine::NextFrame{};
        }
    }
    // Catalogue and pool are switched to the new theme before the scene load is requested, so the
    // new stage finds them ready.
    if (AssetCatalogue* catalogue = AssetCatalogue::Instance()) catalogue->UpdateForTheme(theme);
    if (ObjectPool* pool = ObjectPool::Instance()) {
        pool->ResetPoolForSceneChange(theme, false, false);
        pool->UpdateForTheme(theme);
        pool->ResetPoolForSceneChange(theme, true, true);
    }
    activationTimer = 0;
    asyncLoad = engine::World::Get().LoadSceneAsync(std::string(kGameScene), engine::LoadSceneMode::ADDITIVE);
    // Held back so that the completed callback below is in place before the scene can come to
    // life.
    asyncLoad->SetAllowSceneActivation(false);
    // The tunnel's scene joins the new stage as soon as it exists, so nothing made meanwhile is lost.
    asyncLoad->completed = [](engine::Scene& game) {
        engine::World& world = engine::World::Get();
        world.SetActiveScene(game);
        if (engine::Scene* transition = world.FindScene(kTransitionScene)) world.MergeScenes(*transition, game);
    };
    while (!asyncLoad->IsDone()) {
        // Activation is allowed on the fifth pass, after four frames of waiting. The loop then
        // goes on until the load is done.
        if (activationTimer == kActivationFrame) asyncLoad->SetAllowSceneActivation(true);
        ++activationTimer;
        co_await engine::NextFrame{};
    }
}

// Shuts the old stage down without unloading it: the controller takes its leave first, then the
// scene's root objects are switched off. The objects themselves stay until UnloadScene. Setting
// hasDestroyed lets SwapScenes start the load.
engine::Routine TunnelLoop::DestroyOldScene()
{
    hasDestroyed = false;
    engine::World& world = engine::World::Get();
    if (StageController* controller = StageController::Instance()) controller->LeaveForNextScene();
    if (engine::Scene* game = world.FindScene(kGameScene)) {
        for (engine::SceneObject* root : game->RootObjects()) root->SetActive(false);
    }
    hasDestroyed = true;
    co_await engine::NextFrame{};
}

void TunnelLoop::RemoveOldScene() { StartRoutine(UnloadScene()); }

// Unloads the old stage, if there is one, and waits frame by frame until its scene can no longer
// be found.
engine::Routine TunnelLoop::UnloadScene()
{
    engine::World& world = engine::World::Get();
    if (engine::Scene* old = world.FindScene(kOldGameScene)) world.UnloadScene(*old);
    while (world.FindScene(kOldGameScene)) co_await engine::NextFrame{};
    engine::Log::Info("unloaded");
    co_await engine::NextFrame{};
    // Comes after the wait, so that the old scene's objects are gone before the bundles are
    // unloaded.
    if (StageController* controller = StageController::Instance()) controller->UnloadBundles();
    hasDestroyed = true;
}

void TunnelLoop::DestroyTunnel()
{
    DestroyPersistentCutscenesEvent.Invoke();
    engine::Destroy(&GetObject());
    GameSessionController::OnTunnelLoopDestroyed();
}

// --- Rocks and arrows

void TunnelLoop::CheckForArrowSequenceToGenerate(const WellParameters& wellParam)
{
    // Decides whether the way to this well shows an arrow sequence. These early returns leave
    // ArrowsToSpawn as it was.
    if (wellParam.wellType != WellType::NORMAL) return;
    if (wellParam.theme != THEME_ID::SMELT_WORKS && wellParam.theme != THEME_ID::WATER) return;
    TunnelLinks::Hooks& hooks = TunnelLinks::Get();
    if (LevelGenerator::RunInfo.hasCreatedPathOfTheDead) return;
    if (GameSessionController::GameMode() == GameSessionController::GAME_MODE::LEADERBOARD_RUN) return;
    if (!GameSessionController::TestChunk.empty() &&
        GameSessionController::TestChunkType == GameSessionController::TEST_CHUNK_TYPE::BLACK_ZIROVE) {
        return;
    }
    // A draw of 0 brings the sequence, so the usual chance is one in six. The value 1000 set for
    // the armour rules it out, but an open quest draws again below and overrides that: one in two,
    // or certain at stage 3.
    int a = engine::Random::Range(0, 6);
    if (GeneratorLinks::WornArmourId() == GeneratorLinks::kRegimentedArmour) a = 1000;
    if (hooks.pathOfTheDeadOpen && hooks.pathOfTheDeadOpen()) {
        a = engine::Random::Range(0, 2);
        if (wellParam.stage == 3) {
            GenerateArrowSequence();
            return;
        }
    }
    if (a == 0) GenerateArrowSequence();
}

// Fills the list with kArrowCount arrows by drawing and rejecting. After a right arrow, a left one
// is drawn again, so right or down follows. Down may follow any arrow, which is why the loop can
// always go on.
void TunnelLoop::GenerateArrowSequence()
{
    ArrowsToSpawn.clear();
    while (ArrowsToSpawn.size() < static_cast<size_t>(kArrowCount)) {
        // The + 1 moves the draw past NORMAL, so that only arrow types come out.
        const ROCK_TYPE type = static_cast<ROCK_TYPE>(engine::Random::Range(0, 3) + 1);
        if (!ArrowsToSpawn.empty()) {
            const ROCK_TYPE last = ArrowsToSpawn.back();
            // A left straight after a right (or the reverse) would send the maze back on itself.
            if ((type == ROCK_TYPE::LEFT_ARROW && last == ROCK_TYPE::RIGHT_ARROW) ||
                (type == ROCK_TYPE::RIGHT_ARROW && last == ROCK_TYPE::LEFT_ARROW)) {
                continue;
            }
        }
        ArrowsToSpawn.push_back(type);
    }
}

// The gaps add up: the fourth rock lies between 320 and 480 below the tunnel. One that ends up
// deeper than 460 is refused by SpawnDecorativeRock, so fewer than four may appear.
void TunnelLoop::SpawnDecorativeRocksOnCreation()
{
    float y = GetObject().Position().y;
    for (int i = 0; i < 4; ++i) {
        y -= SystemFloat(80.0f, 120.0f);
        SpawnDecorativeRock(y, SystemInt(0, 2) == 0, ROCK_TYPE::NORMAL);
    }
}

// Places one rock beside the camera's column at the given world height. It returns false when
// nothing was made, and StepRocks relies on this to count only the arrows that really appeared.
bool TunnelLoop::SpawnDecorativeRock(float y, bool right, ROCK_TYPE rockType)
{
    float distance = 0.0f;
    if (IsArrow(rockType)) {
        distance = SystemFloat(80.0f, 180.0f);
    } else {
        const float r = SystemFloat(0.0f, 1.0f);
        // About seven in ten plain rocks stand in the near band, the others further out. No plain
        // rock falls between 150 and 190.
        distance = r > 0.3f ? SystemFloat(110.0f, 150.0f) : SystemFloat(190.0f, 230.0f);
    }
    if (GetObject().Position().y - y > kRockDepthLimit) return false;
    std::string name;
    switch (rockType) {
    case ROCK_TYPE::LEFT_ARROW: name = m_ArrowLeftRock_prefab; break;
    case ROCK_TYPE::RIGHT_ARROW: name = m_ArrowRightRock_prefab; break;
    case ROCK_TYPE::DOWN_ARROW: name = m_ArrowDownRock_prefab; break;
    case ROCK_TYPE::NORMAL: {
        size_t count = m_DecorativeObject_prefabs.size();
        // The last two look too much like arrows to show while a sequence is pending.
        if (!ArrowsToSpawn.empty() && count >= static_cast<size_t>(kMinRockTemplates)) count -= 2;
        if (count == 0) return false;
        name = m_DecorativeObject_prefabs[static_cast<size_t>(SystemInt(0, static_cast<int>(count)))];
        break;
    }
    }
    if (name.empty()) return false;
    const float x = CameraPosition().x + (right ? distance : -distance);
    engine::SceneObject* rock = engine::Templates::TryInstantiate(name, {}, &GetObject());
    if (!rock) return false;
    // A world position, set after the rock has been made under the tunnel, so the tunnel's own
    // place is not added to it.
    rock->SetPosition(engine::Vec3{x, y, 0.0f});
    // About half of the plain rocks are mirrored for variety. Arrows are left out, since a flip
    // would turn left into right.
    if (rockType == ROCK_TYPE::NORMAL && SystemInt(0, 2) != 0) {
        if (auto* renderer = rock->GetComponent<engine::SpriteRenderer>()) renderer->SetFlipX(true);
    }
    m_DecorativeObjects.emplace_back(rock);
    return true;
}

// Clears away rocks that have risen out of the tunnel, then spawns an arrow or a pair of plain
// rocks below the view when one is due. An arrow takes precedence over a pair on the same step.
void TunnelLoop::StepRocks()
{
    const float tunnelY = GetObject().Position().y;
    // Runs backwards, so that erasing an entry does not shift the ones still to be visited.
    for (size_t i = m_DecorativeObjects.size(); i-- > 0;) {
        engine::SceneObject* rock = m_DecorativeObjects[i].Get();
        // Keeps a rock until it is more than 10 above the tunnel's top: with the tunnel at 0, one
        // at 12 goes and one at 8 stays. Handles whose object is already gone are erased too.
        if (rock && tunnelY - rock->Position().y >= -kRockRemoveHeight) continue;
        if (rock) engine::Destroy(rock);
        m_DecorativeObjects.erase(m_DecorativeObjects.begin() + static_cast<std::ptrdiff_t>(i));
    }
    const int t = m_Timer;
    const bool spawning = (m_Phase == PHASE::CAMERA_TOP_TUNNEL && t > 15) || m_Phase == PHASE::LOOP_QZ_MOVES_TO_CENTER ||
                          m_Phase == PHASE::LOOP_QZ_MOVES_TO_TOP || (m_Phase == PHASE::CAMERA_BOTTOM_TUNNEL && t <= 14);
    if (!spawning) return;
    // Arrows are held back until the new stage has reported ready, unless no scene is being
    // changed. From then on one is due every 35 steps until the sequence is complete.
    const bool arrowDue = !ArrowsToSpawn.empty() && t % kArrowEvery == 0 && m_NumArrows < kArrowCount &&
                          static_cast<size_t>(m_NumArrows) < ArrowsToSpawn.size() &&
                          (m_IsReadyFornextScene || m_EnterFromSameScene);
    const int beat = t % kArrowEvery;
    // While a sequence is pending, pairs keep to beats 11 to 24 and so stay clear of the arrows at
    // beat 0: step 18 may bring a pair, steps 27 and 36 may not, step 54 (beat 19) may again. One
    // due pair in ten is dropped at random.
    const bool pairDue = t % kRockPairEvery == 0 && SystemInt(0, 10) != 0 &&
                         (ArrowsToSpawn.empty() || (beat >= 11 && beat <= 24));
    // The lower edge of the view. Rocks start 40 to 85 units under it, so they are not seen to
    // appear.
    const float below = CameraPosition().y - CameraHalfHeight();
    if (arrowDue) {
        const ROCK_TYPE type = ArrowsToSpawn[static_cast<size_t>(m_NumArrows)];
        // A left arrow stands on the left and a right arrow on the right. A down arrow takes
        // either side.
        const bool right = type == ROCK_TYPE::RIGHT_ARROW || (type == ROCK_TYPE::DOWN_ARROW && SystemInt(0, 2) == 0);
        // An arrow that could not be placed is not counted, so the same one is tried again 35
        // steps later and the sequence keeps its order.
        if (SpawnDecorativeRock(below - SystemFloat(40.0f, 85.0f), right, type)) ++m_NumArrows;
    } else if (pairDue) {
        SpawnDecorativeRock(below - SystemFloat(40.0f, 85.0f), true, ROCK_TYPE::NORMAL);
        SpawnDecorativeRock(below - SystemFloat(40.0f, 85.0f), false, ROCK_TYPE::NORMAL);
    }
}
