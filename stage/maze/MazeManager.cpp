/*
 * Runs the maze: drifting fog, bone arrows at the exits, and the white-out that returns the hero
 * to a rebuilt start room. Entering a start room creates the manager and moving back out of the
 * maze destroys it, with Instance as the shared pointer to it. Closing the wrong-path dialogue
 * calls Respawn, whose coroutine gathers the clouds, whitens the screen, swaps the room and fades
 * back. The fixed update meanwhile moves the clouds in m_Clouds and refills them. Stage, hero,
 * canvas and sound are reached through MazeLinks, and each link is tested before it is called.
 */
#include "stage/maze/MazeManager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "stage/doors/Door.hpp"
#include "terrain/TerrainLayers.hpp"
#include "stage/maze/BoneBlock.hpp"
#include "stage/maze/MazeBackWall.hpp"
#include "stage/maze/MazeLinks.hpp"
#include "stage/maze/MazeRoom.hpp"
#include "stage/maze/MazeWrongPathAnimation.hpp"
#include "stage/maze/MazePicture.hpp"

namespace {

using Setting = MazeManager::CLOUD_SPAWN_POSITION_SETTING;
using Geometry = RoomExit::GEOMETRY;

constexpr float kInputLockDelay = 0.1f;
constexpr float kBlockDestructionDelay = 0.3f;
constexpr std::string_view kEyesSpark = "spark";   // the start room's eyes light up
constexpr float kConvergeWait = 1.0f;
constexpr float kFilterWait = 0.2f;
constexpr float kHeroResetWait = 1.3f;
constexpr float kFadeInStep = 0.022f;
constexpr float kFadeOutStep = 0.02f;
constexpr int kFilterCanvasOrder = 20;   // over the heads-up display and the death canvas
constexpr engine::Vec2 kDrift{-0.4f, 0.1f};
constexpr float kConvergeSpeed = 0.6f;
constexpr float kConvergeSlowRange = 120.0f;
constexpr float kSpawnBandBelowMiddle = 100.0f;
constexpr engine::Vec2 kFallbackHalfView{240.0f, 135.0f};
constexpr std::string_view kSmallTelegraphPool = "explosion telegraph small";

bool IsMaze(const Level& level)
{
    return level.m_SpecialType == SpecialRoomType::MAZE_START || level.m_SpecialType == SpecialRoomType::MAZE_NORMAL;
}

MazeLinks& Links() { return MazeLinksAccess::Links(); }

std::vector<Level*> StageLevels()
{
    return Links().levels ? Links().levels() : std::vector<Level*>{};
}

Level* CurrentLevel() { return Links().currentLevel ? Links().currentLevel() : nullptr; }

void PlaySound(std::string_view name, float volume)
{
    if (Links().playSound) Links().playSound(name, volume);
}

void LockInput()
{
    if (Links().disableInput) Links().disableInput(std::string(MazeManager::kRespawnLock));
}

// Without the stage's link the level is switched off directly, whereas ActivateLevel below then
// does nothing.
void DeactivateLevel(Level& level)
{
    if (Links().deactivateLevel) {
        Links().deactivateLevel(level);
    } else {
        level.Deactivate();
    }
}

void ActivateLevel(Level& level, bool allAtOnce)
{
    if (Links().activateLevel) Links().activateLevel(level, allAtOnce);
}

// A cloud template: a sprite object whose size sets how far off screen it starts.
void BuildCloud(engine::SceneObject& root, const engine::Value& values)
{
    engine::SpriteRenderer& renderer = root.AddComponent<engine::SpriteRenderer>();
    engine::PlaceholderDesc desc;
    desc.width = static_cast<int>(values["width"].AsDouble(160.0));
    desc.height = static_cast<int>(values["height"].AsDouble(96.0));
    desc.hasColor = true;
    desc.color = engine::Color{0.85f, 0.87f, 0.9f, 0.55f};
    renderer.SetSprite(engine::SpriteLibrary::Get(values["sprite"].AsString(MazeTemplateName(root)), desc));
    // The renderer is tinted as well as the placeholder, so a real sprite is drawn translucent
    // too.
    renderer.SetColor(desc.color);
    // Fog hangs in front of the rooms and the hero.
    renderer.SetSortingLayerName(TerrainLayers::kDebrisForeground);
}

// A bone arrow: pieces that burst apart, switched off until then.
void BuildArrow(engine::SceneObject& root, const engine::Value& values)
{
    const int pieces = static_cast<int>(values["pieces"].AsDouble(5.0));
    for (int i = 0; i < pieces; ++i) {
        engine::SceneObject& piece = root.CreateChild("Bone piece " + std::to_string(i));
        // Pieces lie 6 apart: five of them stand at x -15, -9, -3, 3 and 9.
        piece.SetLocalPosition(engine::Vec3{static_cast<float>(i * 6 - pieces * 3), 0.0f, 0.0f});
        piece.AddComponent<BonePiece>();
        piece.SetActive(false);
    }
    engine::SceneObject& look = root.CreateChild("Arrow sprite");
    engine::SpriteRenderer& renderer = look.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get(values["sprite"].AsString(MazeTemplateName(root))));
}

} // namespace

engine::Event<>& MazeManager::OnRevealSuperSkeletonEvent()
{
    // A function-local static outlives every manager, so listeners can subscribe before one exists
    // and stay subscribed after it is destroyed.
    static engine::Event<> event;
    return event;
}

engine::Event<bool, float>& MazeManager::OnFilterChangedEvent()
{
    static engine::Event<bool, float> event;
    return event;
}

void MazeManager::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& values) {
        MazeManager& manager = root.AddComponent<MazeManager>();
        const engine::Value& clouds = values["clouds"];
        for (size_t i = 0; i < clouds.Size(); ++i) manager.m_Cloud_prefabs.push_back(clouds[i].AsString());
        // With no names given, the three clouds registered below are used.
        if (manager.m_Cloud_prefabs.empty()) manager.m_Cloud_prefabs = {"Maze_cloud_1", "Maze_cloud_2", "Maze_cloud_3"};
        manager.m_ArrowLeft_prefab = values["arrowLeft"].AsString("Maze_arrow_left");
        manager.m_ArrowRight_prefab = values["arrowRight"].AsString("Maze_arrow_right");
        manager.m_ArrowDown_prefab = values["arrowDown"].AsString("Maze_arrow_down");
    });
    for (const char* name : {"Maze_cloud_1", "Maze_cloud_2", "Maze_cloud_3"}) engine::Templates::Register(name, BuildCloud);
    for (const char* name : {"Maze_arrow_left", "Maze_arrow_right", "Maze_arrow_down"}) {
        engine::Templates::Register(name, BuildArrow);
    }
    MazeWrongPathAnimation::RegisterTemplates();
    BoneBlock::RegisterTemplates();
    RegisterMazeBackWallTemplates();
}

// Returns nullptr and leaves Instance alone when the template cannot be made. A call while a
// manager exists would point Instance at the new one and leave the old object in the scene, so
// callers test Instance first.
MazeManager* MazeManager::Create()
{
    engine::SceneObject* object = engine::Templates::TryInstantiate(kTemplateName);
    if (!object) return nullptr;
    Instance = object->GetComponent<MazeManager>();
    return Instance;
}

// A start room only makes sure that a manager exists. The rest is for normal maze rooms, and is
// skipped when no manager was created on the way in.
void MazeManager::OnMoveToNextLevel(Level& nextLevel, Level& previousLevel)
{
    if (nextLevel.m_SpecialType == SpecialRoomType::MAZE_START) {
        if (!Instance) Create();
        return;
    }
    if (nextLevel.m_SpecialType != SpecialRoomType::MAZE_NORMAL || !Instance) return;
    MazeManager& manager = *Instance;
    const bool hasExits = !nextLevel.m_Exits.empty();
    // An exitless room with a shop is not a wrong path, so it starts neither the input lock nor
    // the skull.
    if (!hasExits && !MazeRoom::Of(nextLevel).HasShop()) {
        manager.StartWrongPathSequence();
        if (MazeWrongPathAnimation* skull = nextLevel.GetObject().GetComponentInChildren<MazeWrongPathAnimation>(true)) {
            skull->OnEnterRoom();
        }
    }
    if (hasExits) SpawnArrowsInLevel(nextLevel);
    // The first fill of fog comes with the step out of the start room; later rooms inherit the
    // clouds already drifting.
    if (previousLevel.m_SpecialType == SpecialRoomType::MAZE_START) manager.SpawnInitialClouds();
    for (Level* level : StageLevels()) {
        if (!level || level->m_SpecialType == SpecialRoomType::MAZE_START) continue;
        // The entered room, the one before it and those directly after it are left alone. In a
        // chain of start, A, B, C, D, entering B spares A, B and C and switches D off; start rooms
        // are passed over above.
        const bool keep = level->m_SpecialType == SpecialRoomType::MAZE_NORMAL &&
                          (level == &nextLevel || level == nextLevel.m_PreviousLevel ||
                           level->m_PreviousLevel == &nextLevel);
        if (!keep) DeactivateLevel(*level);
    }
}

void MazeManager::OnMoveToPreviousLevel(Level& exitedLevel, Level& newLevel)
{
    (void)exitedLevel;
    // Going back from one maze room to another keeps the manager and its fog; only a room outside
    // the maze ends it.
    if (IsMaze(newLevel) || !Instance) return;
    engine::Destroy(&Instance->GetObject());
    // Cleared here without waiting for OnDestroy, so the next start room can create a new manager
    // at once. OnDestroy resets Instance only if it still points to itself, and so cannot wipe the
    // newer one.
    Instance = nullptr;
}

void MazeManager::SpawnArrowsInLevel(Level& level)
{
    MazeRoom& room = MazeRoom::Of(level);
    const MazeManager* manager = Instance;
    auto place = [&](engine::Handle<engine::SceneObject>& slot, const std::string& name, std::string_view fallback,
                     engine::Vec2 local) {
        // A slot with a live arrow is kept, so entering a room again, or a second exit of the same
        // shape, adds no second arrow.
        if (slot.Get()) return;
        const std::string templateName = name.empty() ? std::string(fallback) : name;
        if (!engine::Templates::Has(templateName)) {
            // Static, so a missing template is logged once per program run however many rooms ask
            // for it.
            static std::vector<std::string> logged;
            if (std::find(logged.begin(), logged.end(), templateName) == logged.end()) {
                logged.push_back(templateName);
                engine::Log::Error("maze: no arrow template \"" + templateName + "\"; the room goes without it");
            }
            return;
        }
        engine::SceneObject& arrow = engine::Templates::Instantiate(templateName, {}, &level.GetObject());
        arrow.SetLocalPosition(engine::Vec3{local.x, local.y, 0.0f});
        slot = &arrow;
    };
    for (const auto& exit : level.m_Exits) {
        if (!exit) continue;
        // Only the three narrow shapes have an arrow; exits of other shapes go unmarked.
        switch (exit->m_Geometry) {
        case Geometry::LEFT_NARROW:
            place(room.m_MazeArrowLeft, manager ? manager->m_ArrowLeft_prefab : "", "Maze_arrow_left", kLeftArrowPosition);
            break;
        case Geometry::RIGHT_NARROW:
            place(room.m_MazeArrowRight, manager ? manager->m_ArrowRight_prefab : "", "Maze_arrow_right",
                  kRightArrowPosition);
            break;
        case Geometry::BOTTOM_NARROW:
            place(room.m_MazeArrowDown, manager ? manager->m_ArrowDown_prefab : "", "Maze_arrow_down", kDownArrowPosition);
            break;
        default:
            break;
        }
    }
}

// Remembers the first start room in the stage's order as the target of every later respawn. If
// there is none the pointer stays unset, and a respawn still fades out and in but rebuilds
// nothing.
void MazeManager::OnStart()
{
    for (Level* level : StageLevels()) {
        if (level && level->m_SpecialType == SpecialRoomType::MAZE_START) {
            m_MazeStartLevel = level;
            break;
        }
    }
    // The filter has to exist before SetFilter, which acts on it through the handles set in
    // CreateFilter.
    if (!swipeObject.Get()) CreateFilter();
    opacity = 0.0f;
    SetFilter(false, 0.0f);
}

void MazeManager::CreateFilter()
{
    engine::SceneObject* canvas = Links().canvasObject ? Links().canvasObject() : nullptr;
    engine::SceneObject* filter = nullptr;
    if (canvas) {
        // On the in-game canvas the white-out covers the camera's whole view, centred.
        filter = &canvas->CreateChild("Maze filter");
        const engine::Vec2 half = Links().cameraHalfSize ? Links().cameraHalfSize() : engine::Vec2{};
        engine::RectTransform& rect = engine::RectOf(*filter);
        rect.SetSizeDelta({half.x * 2.0f, half.y * 2.0f});
        rect.SetAnchoredPosition({0.0f, 0.0f});
    } else if (engine::Scene* scene = GetObject().GetScene()) {
        // Until the in-game canvas exists the white-out has a canvas of its own, over everything.
        filter = &scene->CreateObject("Maze filter");
        filter->AddComponent<engine::Canvas>().SetSortingOrder(kFilterCanvasOrder);
        filter->AddComponent<engine::CanvasScaler>();
        engine::RectOf(*filter);
    } else {
        filter = &GetObject().CreateChild("Maze filter");
    }
    engine::SceneObject& whiteObject = filter->CreateChild("white");
    // The white image follows its parent's rectangle, so only the parent needs a size.
    engine::RectOf(whiteObject).Stretch();
    auto& white = whiteObject.AddComponent<engine::UiImage>();
    // The image covers the view and must not catch pointer input meant for what lies beneath it.
    white.SetRaycastTarget(false);
    white.SetColor(engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
    m_White = &white;
    filter->SetActive(false);
    swipeObject = filter;
}

// Changes the stored state, the object, the image's alpha and the listeners together, so they
// agree. The handles may be empty once OnDisable has destroyed the filter; listeners are still
// told. The opacity field is left to the respawn sequence, which counts with it.
void MazeManager::SetFilter(bool shown, float alpha)
{
    m_FilterShown = shown;
    m_FilterAlpha = alpha;
    if (engine::SceneObject* filter = swipeObject.Get()) filter->SetActive(shown);
    if (engine::UiImage* white = m_White.Get()) white->SetColor(engine::Color{1.0f, 1.0f, 1.0f, alpha});
    OnFilterChangedEvent().Invoke(shown, alpha);
}

void MazeManager::OnDisable()
{
    // The filter can hang under the canvas or the scene instead of under this object, and would
    // then outlive the manager if it were not destroyed here.
    if (engine::SceneObject* filter = swipeObject.Get()) engine::Destroy(filter);
    swipeObject.Reset();
}

void MazeManager::OnDestroy()
{
    DestroyClouds();
    if (Instance == this) Instance = nullptr;
}

engine::Vec2 MazeManager::CameraPosition()
{
    if (Links().cameraPosition) return Links().cameraPosition();
    if (CameraController* camera = CameraController::Instance()) return camera->GetObject().Position2D();
    return {};
}

// Asks the link first, then the camera controller, then falls back to a fixed size, so the fog can
// be placed without either.
engine::Vec2 MazeManager::CameraHalfSize()
{
    if (Links().cameraHalfSize) return Links().cameraHalfSize();
    if (CameraController* camera = CameraController::Instance()) return {camera->WIDTH, camera->HEIGHT};
    return kFallbackHalfView;
}

engine::Vec2 MazeManager::HalfSize(const engine::SceneObject& cloud) const
{
    if (const engine::SpriteRenderer* renderer = cloud.GetComponent<engine::SpriteRenderer>()) {
        const engine::Vec2 size = renderer->Size();
        return {size.x * 0.5f, size.y * 0.5f};
    }
    return {};
}

// Checks the names on first use and keeps the result, so a missing template is logged once per
// manager. When none is left the list is empty and SpawnCloud makes no fog at all.
const std::vector<std::string>& MazeManager::CloudTemplates()
{
    if (!m_CloudTemplatesChecked) {
        m_CloudTemplatesChecked = true;
        for (const std::string& name : m_Cloud_prefabs) {
            if (engine::Templates::Has(name)) {
                m_CheckedCloudTemplates.push_back(name);
            } else {
                engine::Log::Error("maze: no cloud template \"" + name + "\"; the fog goes without it");
            }
        }
    }
    return m_CheckedCloudTemplates;
}

void MazeManager::SpawnInitialClouds()
{
    // One starts the timer: OnFixedUpdate only counts it up from above zero, and leaves clouds
    // outside the view alone until it reaches kRecycleFromFogStep.
    m_FogTimer = 1;
    for (int i = 0; i < kInitialClouds; ++i) SpawnCloud(Setting::ANYWHERE_ONSCREEN, false);
}

// Places one cloud at a random spot on the asked side, trying up to kCloudTries times for a place
// that overlaps no other cloud. If every try fails nothing is added, so callers cannot count on a
// new cloud. Clouds bound for the centre skip the overlap test and take their first spot.
void MazeManager::SpawnCloud(CLOUD_SPAWN_POSITION_SETTING posSetting, bool moveToCenter)
{
    const std::vector<std::string>& templates = CloudTemplates();
    if (templates.empty()) return;
    const std::string& name = templates[static_cast<size_t>(randomisedCloudIndex) % templates.size()];
    // The template's size, read from a throwaway instance's sprite.
    engine::SceneObject& cloud = engine::Templates::Instantiate(name, {});
    const engine::Vec2 e = HalfSize(cloud);
    const engine::Vec2 half = CameraHalfSize();
    const engine::Vec2 c = CameraPosition();
    const float W = half.x;
    const float H = half.y;
    Level* level = CurrentLevel();
    for (int attempt = 0; attempt < kCloudTries; ++attempt) {
        float x = 0.0f;
        float y = 0.0f;
        switch (posSetting) {
        case Setting::LEFT_OFFSCREEN:
            // Just out of view: with the camera at x 500, a half view of 240 and a cloud half
            // width of 80, x is 180, so the cloud's right edge touches the view's left edge at
            // 260.
            x = c.x - W - e.x;
            y = c.y + engine::Random::Range(-H - e.y, H + e.y);
            break;
        case Setting::RIGHT_OFFSCREEN:
            x = c.x + W + e.x;
            y = c.y + engine::Random::Range(-H - e.y, H + e.y);
            break;
        case Setting::UP_OFFSCREEN:
            x = c.x + engine::Random::Range(-W - e.x, W + e.x);
            y = c.y + H + e.y;
            break;
        case Setting::DOWN_OFFSCREEN:
            x = c.x + engine::Random::Range(-W - e.x, W + e.x);
            y = c.y - H - e.y;
            break;
        case Setting::ANYWHERE_ONSCREEN: {
            // The first fill is spread around the middle of the room, not the camera; the level's
            // origin is its top left corner, hence plus w and minus h. Without a level the
            // camera's position serves as the middle.
            const engine::Vec2 origin = level ? level->GetObject().Position2D() : c;
            const int w = level ? level->m_Width * 16 / 2 : 0;
            const int h = level ? level->m_Height * 16 / 2 : 0;
            x = origin.x + static_cast<float>(w) + engine::Random::Range(-W - e.x, W + e.x);
            // The upper bound is lowered by 100, which keeps the fog towards the floor: with H 135
            // and e.y 48 the offset runs from -183 to 83.
            y = origin.y - static_cast<float>(h) + engine::Random::Range(-H - e.y, H + e.y - kSpawnBandBelowMiddle);
            break;
        }
        }
        if (!moveToCenter) {
            // Positions are centres, while the rectangle wants its low corner and full size.
            const engine::Rect candidate{x - e.x, y - e.y, e.x * 2.0f, e.y * 2.0f};
            bool overlaps = false;
            for (const CLOUD& other : m_Clouds) {
                const engine::SceneObject* go = other.go.Get();
                // A cloud destroyed elsewhere leaves an empty handle until the fixed update drops
                // its entry, and must not block a spot.
                if (!go) continue;
                const engine::Vec2 oe = HalfSize(*go);
                const engine::Vec2 op = go->Position2D();
                if (candidate.Overlaps(engine::Rect{op.x - oe.x, op.y - oe.y, oe.x * 2.0f, oe.y * 2.0f})) {
                    overlaps = true;
                    break;
                }
            }
            if (overlaps) continue;
        }
        cloud.SetPosition(engine::Vec3{x, y, 0.0f});
        m_Clouds.push_back(CLOUD{&cloud, moveToCenter ? c : engine::Vec2{}, moveToCenter});
        // Moves on only when a cloud was placed, so three templates take turns as 0, 1, 2, 0.
        randomisedCloudIndex = (randomisedCloudIndex + 1) % static_cast<int>(templates.size());
        return;
    }
    // No free spot was found; the instance was never positioned and goes at once, before it can be
    // seen at the origin.
    engine::DestroyImmediate(&cloud);
}

void MazeManager::DestroyClouds()
{
    for (CLOUD& cloud : m_Clouds) {
        if (engine::SceneObject* go = cloud.go.Get()) engine::Destroy(go);
    }
    m_Clouds.clear();
    // Zero stops the count until SpawnInitialClouds starts it again.
    m_FogTimer = 0;
}

// Without a dialogue box, a close callback still waiting to run stands for an open dialogue.
bool MazeManager::DialogueShown() const
{
    if (Links().dialogueShown) return Links().dialogueShown();
    return m_PendingDialogueClose != nullptr;
}

void MazeManager::OnFixedUpdate()
{
    // The count starts at 0 when the dialogue opens, so the first fixed update makes it 1 and the
    // second makes it 2 and closes.
    if (m_PendingDialogueClose && ++m_PendingDialogueSteps > 1) {
        // Moved out and cleared before the call, so a callback that opens another dialogue does
        // not have its new entry wiped afterwards.
        std::function<void()> close = std::move(m_PendingDialogueClose);
        m_PendingDialogueClose = nullptr;
        close();
    }
    // Gives the start room its saved exits back once the super skeleton is gone. It waits for
    // m_Exits to be empty, so a room that has its exits is not touched.
    if (m_MazeStartLevel && m_MazeStartLevel->m_Exits.empty() && !MazeRoom::Of(*m_MazeStartLevel).HasSuperSkeleton() &&
        !m_MazeStartLevel->m_Exits_save.empty()) {
        m_MazeStartLevel->RestoreExitsInLevel();
    }
    Level* current = CurrentLevel();
    // In the start room the fog neither moves nor refills.
    if (current && current->m_SpecialType == SpecialRoomType::MAZE_START) return;
    // An open dialogue freezes the fog, except in a shop room, where it drifts on.
    if (DialogueShown() && !(current && MazeRoom::Of(*current).HasShop())) return;
    // At most one cloud is added here per step, so the fog refills gradually; a failed placement
    // is simply tried again on the next step.
    if (static_cast<int>(m_Clouds.size()) < TOTAL_CLOUDS_ON_SCREEN) SpawnCloud(Setting::RIGHT_OFFSCREEN, false);
    if (m_FogTimer > 0) ++m_FogTimer;
    const engine::Vec2 half = CameraHalfSize();
    const engine::Vec2 c = CameraPosition();
    // Backwards, so erasing entry i does not shift those still to be visited, and a replacement
    // pushed onto the end waits for the next step.
    for (int i = static_cast<int>(m_Clouds.size()) - 1; i >= 0; --i) {
        CLOUD& cloud = m_Clouds[static_cast<size_t>(i)];
        engine::SceneObject* go = cloud.go.Get();
        if (!go) {
            m_Clouds.erase(m_Clouds.begin() + i);
            continue;
        }
        const engine::Vec2 p = go->Position2D();
        if (cloud.movingToCenter) {
            const engine::Vec2 to{cloud.target.x - p.x, cloud.target.y - p.y};
            const float d = std::sqrt(to.x * to.x + to.y * to.y);
            // Full speed from 120 units away, slower inside that. At 60 the step is 60 / 120 *
            // -0.9 + 0.6 = 0.15, and at 40 it reaches 0. Closer in it would turn negative and push
            // the cloud back out, which the clamp below prevents, so clouds gather in a ring of
            // about 40 around the target.
            float step = d >= kConvergeSlowRange ? kConvergeSpeed
                                                 : (kConvergeSlowRange - d) / kConvergeSlowRange * -0.9f + kConvergeSpeed;
            step = std::max(step, 0.0f);
            // The test avoids dividing by zero for a cloud exactly on its target.
            if (d > 0.0f) go->SetPosition(engine::Vec2{p.x + to.x / d * step, p.y + to.y / d * step});
            continue;
        }
        go->SetPosition(engine::Vec2{p.x + kDrift.x, p.y + kDrift.y});
        // The first clouds are placed around the room's middle and may start outside the camera's
        // view, so recycling waits for the timer.
        if (m_FogTimer < kRecycleFromFogStep) continue;
        const engine::Vec2 e = HalfSize(*go);
        const engine::Vec2 q = go->Position2D();
        std::optional<Setting> replace;
        // A cloud is replaced only when it is wholly out of view, and its successor enters from
        // the opposite side. With the drift to the left and slightly up, that is mostly from the
        // right.
        if (q.x < c.x - half.x - e.x) {
            replace = Setting::RIGHT_OFFSCREEN;
        } else if (q.x > c.x + half.x + e.x) {
            replace = Setting::LEFT_OFFSCREEN;
        } else if (q.y > c.y + half.y + e.y) {
            replace = Setting::DOWN_OFFSCREEN;
        } else if (q.y < c.y - half.y - e.y) {
            replace = Setting::UP_OFFSCREEN;
        }
        if (!replace) continue;
        engine::Destroy(go);
        // The old entry is erased before the spawn, so the newcomer is not tested against it. The
        // cloud reference is invalid from here on.
        m_Clouds.erase(m_Clouds.begin() + i);
        SpawnCloud(*replace, false);
    }
}

// Takes the same lock that Respawn takes and the end of RespawnSequence releases, so the hero
// stays locked from shortly after entering until the fade is over.
void MazeManager::StartWrongPathSequence()
{
    Invoke("DisableInputForRespawn", kInputLockDelay, [this] { DisableInputForRespawn(); });
}

void MazeManager::DisableInputForRespawn() { LockInput(); }

// Both ways end in OnCloseWrongDialogue: through the dialogue box when there is one, otherwise
// through the callback that OnFixedUpdate runs.
void MazeManager::StartWrongPathDialogue()
{
    if (Links().openDialogue) {
        Links().openDialogue([this] { OnCloseWrongDialogue(); });
    } else {
        m_PendingDialogueClose = [this] { OnCloseWrongDialogue(); };
        m_PendingDialogueSteps = 0;
    }
    // Slid out here; RespawnSequence slides it back once the start room is in place.
    if (Links().slideHud) Links().slideHud(false);
}

void MazeManager::OnCloseWrongDialogue() { Respawn(true); }

void MazeManager::Respawn(bool isAmbush)
{
    // Locks even when a sequence is already running; that sequence releases the lock at its end,
    // and a second one is not started.
    LockInput();
    if (IsRunning(m_RespawnSequenceCor)) return;
    m_RespawnSequenceCor = StartRoutine(RespawnSequence(isAmbush));
}

// Runs in a fixed order: gather the clouds (ambush only), fade to white, swap the room, fade back,
// wake the neighbours, release the hero. The pauses count real seconds and the fades count fixed
// steps.
engine::Routine MazeManager::RespawnSequence(bool isAmbush)
{
    m_RespawnSequenceIsActive = true;
    if (isAmbush) {
        // The clouds get the camera's position at this moment as their target; OnFixedUpdate does
        // the actual moving while this routine waits.
        const engine::Vec2 centre = CameraPosition();
        for (CLOUD& cloud : m_Clouds) {
            cloud.movingToCenter = true;
            cloud.target = centre;
        }
        auto converge = [this] {
            for (Setting side : {Setting::UP_OFFSCREEN, Setting::RIGHT_OFFSCREEN, Setting::DOWN_OFFSCREEN,
                                 Setting::LEFT_OFFSCREEN}) {
                // Two per side make eight per call and sixteen over both calls. They may exceed
                // TOTAL_CLOUDS_ON_SCREEN, which only decides when the fixed update adds clouds.
                SpawnCloud(side, true);
                SpawnCloud(side, true);
            }
        };
        converge();
        co_await engine::WaitRealSeconds(kConvergeWait);
        converge();
        co_await engine::WaitRealSeconds(kFilterWait);
    }
    SetFilter(true, opacity);
    // From 0, steps of 0.022 reach 1 after 46 fixed steps. The last alpha shown inside the loop is
    // about 0.99, so full white is set separately afterwards.
    while (opacity < 1.0f) {
        SetFilter(true, opacity);
        opacity += kFadeInStep;
        co_await engine::NextFixedStep();
    }
    SetFilter(true, 1.0f);
    // The hero is reset only now, hidden behind the full white.
    if (Links().resetHero) Links().resetHero();
    co_await engine::WaitRealSeconds(kHeroResetWait);

    // From here to the next wait everything happens within one step under full white, so the
    // half-built room is not seen.
    Level* target = m_MazeStartLevel;
    if (target) {
        const std::string text = Links().chunkText ? Links().chunkText(isAmbush ? "ambush" : "start") : std::string{};
        if (text.empty()) {
            engine::Log::Error(std::string("maze: no \"") + (isAmbush ? "ambush" : "start") +
                               "\" chunk for the start room; it stays as it is");
        } else {
            target->RebuildLevel(text, false);
        }
        // An ambush return shuts the second door for good, a plain return the first. The doors are
        // looked up after the rebuild, and a room with fewer doors is left as it is.
        const size_t doorIndex = isAmbush ? 1 : 0;
        if (doorIndex < target->m_AmbushDoors.size()) {
            if (engine::SceneObject* object = target->m_AmbushDoors[doorIndex].Get()) {
                if (Door* door = object->GetComponent<Door>()) {
                    door->ShouldBePermanentlyClosed = true;
                    door->AppearAsPermanentlyClosed();
                }
            }
        }
        // The rebuilt room needs its background again, and this also refills the eye handles that
        // DestroyAllBoneBlocks uses.
        AddBackwallForMazeLevel(*target);
        // Every level goes off first, the target included; it is switched on again once hero and
        // camera are in place.
        for (Level* level : StageLevels()) {
            if (level) DeactivateLevel(*level);
        }
        const engine::Vec2 origin = target->GetObject().Position2D();
        // Tiles are 16 units and y runs down from the level's origin; the 8 centres the hero in
        // the tile. Tile (5, 8) of a level at (0, 0) gives (88, -128).
        const engine::Vec2 hero{origin.x + static_cast<float>(target->m_PlayerTilePos.x * 16 + 8),
                                origin.y - static_cast<float>(target->m_PlayerTilePos.y * 16)};
        if (Links().placeHero) Links().placeHero(hero, !target->m_FlippedX);
        if (Links().putCameraOnLevel) Links().putCameraOnLevel(*target);
        if (Links().updateMusic) Links().updateMusic();
        ActivateLevel(*target, true);
        target->Activate(0);
        if (Links().slideHud) Links().slideHud(true);
    }
    // Also removes the clouds gathered at the old camera position before the white fades.
    DestroyClouds();
    // Bomb warnings left behind in the maze rooms do not carry over to the rebuilt start room.
    if (ObjectPool* pool = ObjectPool::Instance()) pool->ReturnParticlesToPoolByName({std::string(kSmallTelegraphPool)});
    opacity = 1.0f;
    co_await engine::NextFixedStep();

    while (true) {
        SetFilter(true, opacity);
        opacity -= kFadeOutStep;
        // Tested before the next wait, so no negative alpha reaches the filter; steps of 0.02
        // clear it in about 50 fixed steps.
        if (opacity <= 0.0f) break;
        co_await engine::NextFixedStep();
    }
    opacity = 0.0f;
    SetFilter(false, 0.0f);
    // An ambush return shuts the hero in with the doors; a plain return completes the quest
    // instead.
    if (target) {
        if (isAmbush) {
            Door::CloseAll(*target);
        } else if (Links().completeQuest) {
            Links().completeQuest(kQuest);
        }
    }
    co_await engine::NextFixedStep();
    // All levels were switched off during the swap, so rooms around the start room are woken here,
    // after the fade.
    if (target && target->m_PreviousLevel) {
        Level& above = *target->m_PreviousLevel;
        if (above.m_PreviousLevel) ActivateLevel(*above.m_PreviousLevel, false);
        for (Level* next : above.m_NextLevels) {
            if (next) ActivateLevel(*next, false);
        }
    }
    // Reached with or without a start room, so the hero is not left locked. The id must be the one
    // used by LockInput.
    if (Links().enableInput) Links().enableInput(kRespawnLock);
    // The cleared handle lets Respawn start a new sequence.
    m_RespawnSequenceCor = {};
    m_RespawnSequenceIsActive = false;
}

// Locks the start room's exits until OnFixedUpdate finds the skeleton gone and restores them. The
// lock and the event repeat with each call, but the blocks are destroyed once per manager.
void MazeManager::RevealSuperSkeleton()
{
    if (m_MazeStartLevel) m_MazeStartLevel->LockExitsInLevel();
    OnRevealSuperSkeletonEvent().Invoke();
    if (m_HasDestroyedBlocksInStartRoom) return;
    m_HasDestroyedBlocksInStartRoom = true;
    Invoke("DestroyAllBoneBlocks", kBlockDestructionDelay, [this] { DestroyAllBoneBlocks(); });
}

void MazeManager::DestroyAllBoneBlocks()
{
    Level* level = CurrentLevel();
    // Without a current level the remembered start room is used.
    if (!level) level = m_MazeStartLevel;
    if (!level) return;
    for (BoneBlock* block : level->GetObject().GetComponentsInChildren<BoneBlock>(true)) {
        // Only blocks in rows up to kLowestGuardRow break; those with a higher row number stay.
        if (block->m_InitData.yEditorTile <= BoneBlock::kLowestGuardRow) block->DestroyObject();
    }
    for (const auto& eye : MazeRoom::Of(*level).StartingRoomGlowingEyes) {
        engine::SceneObject* object = eye.Get();
        if (!object) continue;
        // Switched on before the animation is played, since the eyes were created inactive.
        object->SetActive(true);
        if (Animated* anim = object->GetComponent<Animated>()) anim->PlayAnimation(kEyesSpark);
    }
    PlaySound("explode", 0.8f);
    PlaySound("small_explode", 0.8f);
    PlaySound("pecklet_death", 0.8f);
}
