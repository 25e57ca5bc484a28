/*
 * Builds the genie boss's arena of ten linked rooms, brings the hero in, and later takes the hero
 * back and hands out a reward. Create makes every room before it activates any, then places,
 * builds and links them, adds the boss, moves the hero and sets up the lamp manager.
 * TeleportWithPlayer serves both directions: the hero's position and the infinite magic flag saved
 * on the way in are restored on the way out. TeleportBack finds the room to return to, switches
 * the arena rooms off and may start ReplayRewardCor, which spreads the reward over fixed steps.
 */
#include "bosses/genie_superskeleton/genie/arena/GenieBossAreaGenerator.hpp"

#include <algorithm>

#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossLampManager.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "items/Inventory.hpp"
#include "items/follow/ItemFollow.hpp"
#include "items/genie/GenieLamp.hpp"
#include "items/pickups/AutoGem.hpp"
#include "items/pickups/Collectible.hpp"
#include "items/genie/GenieLinks.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/background/Background.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/FlappingOwl.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"

namespace Enemies::Genie_Boss {

namespace {

using Gen = GenieBossAreaGenerator;

constexpr float kArenaTileUnits = 16.0f;
constexpr int kMidLayerRoomHeightTiles = 22;
constexpr float kMidLayerDepth = 2.0f;
// Counted from the origin of the centre room, which is the cage's parent while it is being placed.
constexpr float kCageLocalY = -164.0f;
constexpr engine::Vec3 kChainAt{-2236.0f, -709.0f, 2.0f};
// On the overworld the genie's room is the level list's fifth.
constexpr int kOverworldGenieRoomIndex = 4;
constexpr float kDeveloperSwipeSpeed = 10.0f;
constexpr float kDeveloperSwipePauseSeconds = 0.75f;

// Create calls this when a build fails: no teleport follows then, and the hero must get the
// controls back. Without a hero or an input it does nothing.
void ReleaseTransitionLock()
{
    Player* hero = StageController::CurrentHero();
    if (PlayerInput* input = hero ? hero->Input() : nullptr) input->EnableInput(Gen::DISABLE_INPUT_DURING_TRANSITION_KEY);
}

void RedrawMagic()
{
    if (UICanvas* ui = UICanvas::UI()) {
        ui->UpdateMagicCounter();
        ui->UpdateItemState();
    }
}

bool IsKeyRoomType(int t) { return t == 2 || t == 3; }   // two_arms, elec_pair

} // namespace

// The index in this table is the room number that the other tables, BuiltRooms and the editor's
// start setting use. Rooms 1 to 9 form a grid of three by three under the start room, with y
// falling downwards, so room 5 is the centre at {XStart, -2 * LevelHeight}.
const std::array<Gen::RoomSpot, Gen::kRoomCount>& Gen::Rooms()
{
    static const std::array<RoomSpot, kRoomCount> rooms = {{
        {"genie_boss_start", {XStart, 0.0f}},
        {"genie_boss_1", {XStart - LevelWidth, -LevelHeight}},
        {"genie_boss_2", {XStart, -LevelHeight}},
        {"genie_boss_3", {XStart + LevelWidth, -LevelHeight}},
        {"genie_boss_4", {XStart - LevelWidth, -2.0f * LevelHeight}},
        {"genie_boss_5", {XStart, -2.0f * LevelHeight}},
        {"genie_boss_6", {XStart + LevelWidth, -2.0f * LevelHeight}},
        {"genie_boss_7", {XStart - LevelWidth, -3.0f * LevelHeight}},
        {"genie_boss_8", {XStart, -3.0f * LevelHeight}},
        {"genie_boss_9", {XStart + LevelWidth, -3.0f * LevelHeight}},
    }};
    return rooms;
}

// This is also the order in which the rooms join the stage's list, so it decides their level
// indices. It must name each room exactly once: one left out would stay null in BuiltRooms, and
// Create dereferences every entry.
const std::array<int, Gen::kRoomCount>& Gen::CreationOrder()
{
    static const std::array<int, kRoomCount> order = {0, 2, 3, 6, 9, 8, 7, 4, 1, 5};
    return order;
}

// Pads each row with -1. A room's next rooms together with its previous room are exactly its
// neighbours in the layout: room 4 has 1 and 5 here and 7 in PreviousRoom. A change to one table
// therefore needs the matching change in the other.
const std::array<std::array<int, 3>, Gen::kRoomCount>& Gen::NextRooms()
{
    static const std::array<std::array<int, 3>, kRoomCount> next = {{
        {2, -1, -1},   // start
        {4, -1, -1},   // 1
        {1, 3, 5},     // 2
        {6, -1, -1},   // 3
        {1, 5, -1},    // 4
        {4, 6, 8},     // 5
        {5, 9, -1},    // 6
        {4, -1, -1},   // 7
        {5, 7, -1},    // 8
        {8, -1, -1},   // 9
    }};
    return next;
}

// Gives -1 both for the start room, which has no predecessor, and for a number outside the table.
// Followed back from room 7 the path is 8, 9, 6, 3, 2, 0.
int Gen::PreviousRoom(int room)
{
    static constexpr std::array<int, kRoomCount> previous = {-1, 2, 0, 2, 7, 2, 3, 8, 9, 6};
    return room >= 0 && room < kRoomCount ? previous[room] : -1;
}

// Numbers outside 1 to 9 fall back to the start room: 7 stays 7, while 0 and 12 both give 0.
int Gen::StartRoomFor(int editorGenieStart) { return editorGenieStart >= 1 && editorGenieStart <= 9 ? editorGenieStart : 0; }

// Plain pointers that keep nothing alive. Create clears them before a build, and again after one
// that fails.
std::array<Level*, Gen::kRoomCount>& Gen::BuiltRooms()
{
    static std::array<Level*, kRoomCount> rooms{};
    return rooms;
}

// Makes one room without placing or linking it. Null means there is no stage, no chunk text
// outside the editor, or no level from the stage; an absent back layer template does not count as
// a failure.
Level* Gen::CreateLevel(std::string_view chunkName)
{
    StageController* stage = StageController::Instance();
    if (!stage) return nullptr;
    // With AlternateVersion set, "genie_boss_3" is looked up as "genie_boss_3_alt".
    const std::string name = std::string(chunkName) + (AlternateVersion ? "_alt" : "");
    const bool editor = stage->IsEditorMode();
    LevelTextAssetPtr text;
    // In the editor the text stays null and fromSpecificFolder is set instead, so the level is
    // asked for by name alone.
    if (!editor) {
        // The local shared pointer keeps the content alive during the lookup, even if Instance is
        // replaced meanwhile.
        const std::shared_ptr<const LevelContentData> content = LevelContentData::Instance;
        text = content ? content->GetLevelByName(kChunkSet, kChunkCategory, name) : nullptr;
        if (!text) {
            engine::Log::Error("genie arena: no chunk \"" + name + "\" in " + std::string(kChunkSet) + "/" +
                               std::string(kChunkCategory));
            return nullptr;
        }
    }
    CreateLevelInit init;
    init.textAsset = text;
    init.levelName = name;
    init.fromSpecificFolder = editor;
    init.specialRoomType = SpecialRoomType::GENIE_BOSS;
    Level* level = stage->CreateLevel(init);
    if (!level) {
        engine::Log::Error("genie arena: the room \"" + name + "\" could not be made");
        return nullptr;
    }
    if (level->m_Height == kMidLayerRoomHeightTiles && !engine::Templates::Has(kMidLayerTemplate)) {
        // Its art is not made yet: the rooms go without the layer behind them, named once per arena.
        if (!LoggedMissingMidLayer)
            engine::Log::Warning("genie arena: no template \"" + std::string(kMidLayerTemplate) + "\"; the rooms have no back layer");
        LoggedMissingMidLayer = true;
    } else if (level->m_Height == kMidLayerRoomHeightTiles) {
        engine::SceneObject& layer = engine::Templates::Instantiate(kMidLayerTemplate, {}, &level->GetObject());
        // Half the room's size right and down from its top left corner is its middle; for a height
        // of 22 tiles the y is -176.
        layer.SetLocalPosition(engine::Vec3{static_cast<float>(level->m_Width) * kArenaTileUnits * 0.5f,
                                            -static_cast<float>(level->m_Height) * kArenaTileUnits * 0.5f, kMidLayerDepth});
    }
    return level;
}

void Gen::StartForDeveloper()
{
    AlternateVersion = true;
    if (UICanvas* ui = UICanvas::UI()) {
        // The teleport is handed to the swipe as its callback, and the return below keeps it from
        // running a second time directly.
        ui->SwipeScreen([] { TeleportToLamp(); }, true, kDeveloperSwipeSpeed, kDeveloperSwipePauseSeconds);
        return;
    }
    TeleportToLamp();
}

// Returns false only before any room has been activated or listed. Later shortfalls, such as an
// absent boss or lamp manager template, leave the arena standing without that piece, and the
// result is still true.
bool Gen::Create()
{
    StageController* stage = StageController::Instance();
    if (!stage) {
        engine::Log::Error("genie arena: no stage to build it in");
        return false;
    }
    // Has to be set before the first CreateLevel, which reads it to choose the chunk's name.
    AlternateVersion = true;
    LoggedMissingMidLayer = false;
    std::array<Level*, kRoomCount>& rooms = BuiltRooms();
    // Pointers from an earlier arena must go first, or the clean-up below would destroy rooms that
    // this build did not make.
    rooms.fill(nullptr);
    // Every chunk first: a missing one leaves the stage as it was.
    for (int room : CreationOrder()) {
        Level* level = CreateLevel(Rooms()[room].chunk);
        if (!level) {
            // Iterating by reference lets the loop null the entries of BuiltRooms themselves, so
            // no pointer to a destroyed room remains.
            for (Level*& made : rooms) {
                if (made) engine::Destroy(&made->GetObject());
                made = nullptr;
            }
            engine::Log::Error("genie arena: not built");
            ReleaseTransitionLock();
            return false;
        }
        rooms[room] = level;
    }
    for (int room : CreationOrder()) {
        Level& level = *rooms[room];
        stage->ActivateLevel(level, true);
        // Read before the push, the size is the position the room is about to take: with five
        // levels already listed, the start room gets 5 and room 2 gets 6.
        level.m_LevelIndex = static_cast<int>(stage->levels.size());
        stage->levels.push_back(&level);
        const engine::Vec2 at = Rooms()[room].topLeft;
        // Only x and y come from the table; the room keeps its own depth.
        level.GetObject().SetPosition(engine::Vec3{at.x, at.y, level.GetObject().Position().z});
    }
    for (Level* level : rooms) stage->BuildLevelAtOnce(*level);
    // Links can be set only now that every pointer exists, since rooms refer to each other in both
    // directions. The -1 entries become a null previous room or are skipped.
    for (int room = 0; room < kRoomCount; ++room) {
        Level& level = *rooms[room];
        const int previous = PreviousRoom(room);
        level.m_PreviousLevel = previous >= 0 ? rooms[previous] : nullptr;
        level.m_NextLevels.clear();
        for (int next : NextRooms()[room]) {
            if (next >= 0) level.m_NextLevels.push_back(rooms[next]);
        }
        level.m_HasSetNextLevels = true;
    }

    // The layout the fight expects: one cage room, no more key rooms than the cage has locks.
    int cageRooms = 0, keyRooms = 0;
    // These checks only log; an arena with an unexpected layout is still built and entered.
    for (const Level* level : rooms) {
        cageRooms += level->m_GenieBossRoomType == static_cast<int>(GenieBoss::ROOM_TYPE::cage_locked) ? 1 : 0;
        keyRooms += IsKeyRoomType(level->m_GenieBossRoomType) ? 1 : 0;
    }
    if (cageRooms == 0) engine::Log::Error("genie arena: no cage_locked room; the cage's keys open nothing");
    if (keyRooms > kCageLocks) {
        engine::Log::Error("genie arena: " + std::to_string(keyRooms) + " key rooms for " + std::to_string(kCageLocks) +
                           " locks of the cage");
    }

    engine::Log::Info("genie arena built: " + std::to_string(kRoomCount) + " rooms");

    Level& start = *rooms[0];
    // The boss may be null from here on, so each later use tests it. The room is given its boss
    // before the enemy is initialised with that room.
    engine::SceneObject* bossObject = engine::Templates::TryInstantiate(GenieBoss::kTemplate, start.GetObject().Position());
    if (bossObject) {
        start.AssignBoss(*bossObject, false);
        if (Enemy* enemy = bossObject->GetComponent<Enemy>()) enemy->Init(&start, false);
    }

    int startRoom = 0;
    // An override of 0 or more wins over the editor's saved setting, so 0 forces the start room
    // while -1 leaves the choice to the setting. Outside the editor, and without an override, it
    // is room 0.
    if (EditorStartRoomOverride >= 0) {
        startRoom = StartRoomFor(EditorStartRoomOverride);
    } else if (stage->IsEditorMode()) {
        startRoom = StartRoomFor(SaveManager::GetInt(kEditorGenieStartKey, 0));
    }
    TeleportWithPlayer(*rooms[startRoom], true);

    if (engine::SceneObject* manager = engine::Templates::TryInstantiate(kLampManagerTemplate, start.GetObject().Position())) {
        GenieBossLampManager* lamp = manager->GetComponent<GenieBossLampManager>();
        engine::SceneObject* cage = nullptr;
        engine::SceneObject* chain = nullptr;
        Level& cageRoom = *rooms[5];
        if (engine::Templates::Has(kCageTemplate)) {
            cage = &engine::Templates::Instantiate(kCageTemplate, {}, &cageRoom.GetObject());
            // The position is set while the centre room is still the parent, because it is
            // measured from that room; only then does the manager take the cage over.
            cage->SetLocalPosition(engine::Vec3{static_cast<float>(cageRoom.m_Width) * kArenaTileUnits * 0.5f, kCageLocalY, 0.0f});
            cage->SetParent(manager, true);
        } else {
            engine::Log::Info("genie arena: no \"" + std::string(kCageTemplate) + "\" yet; the centre room has no cage");
        }
        if (engine::Templates::Has(kChainTemplate)) {
            chain = &engine::Templates::Instantiate(kChainTemplate, kChainAt, manager);
            // A world position, so it does not depend on where the manager stands.
            chain->SetPosition(kChainAt);
        } else {
            engine::Log::Info("genie arena: no \"" + std::string(kChainTemplate) + "\" yet; the cage hangs from nothing");
        }
        if (lamp) {
            // Either pointer may be null when its template is absent. Init also sets the cage key
            // numbering back to 1.
            lamp->Init(cage, chain);
            lamp->SetUpSky();
        }
    }

    if (bossObject) {
        // Sent once the hero, the current level and the camera have been moved into the arena.
        if (BossRoomEvents* room = bossObject->GetComponent<BossRoomEvents>()) room->OnPlayerEnterRoom(start);
    }
    stage->UpdateMusic(false);
    return true;
}

// Moves the hero, the followers, the camera and the background together. Trips in and out must
// alternate: a second way in would save the already cleared magic flag and a position inside the
// arena over the values needed for the return. Hero, stage, generator and camera may each be
// absent, and the parts that need them are then skipped.
void Gen::TeleportWithPlayer(Level& level, bool inBound)
{
    StageController* stage = StageController::Instance();
    Player* hero = StageController::CurrentHero();
    LevelGenerator* generator = LevelGenerator::Current();
    if (inBound) {
        if (stage && generator) {
            stage->m_SavedIsInfiniteMagicWellForGenie = generator->m_IsInfiniteMagicWell;
            // The well is off for the fight. If it was on, the saved true puts it back on the way
            // out; the counter is redrawn after either change so that it shows the new state.
            generator->m_IsInfiniteMagicWell = false;
        }
        RedrawMagic();
        if (hero) {
            // Must come before the reset and the move, as TeleportBack uses it both to place the
            // hero and to find the room the hero came from.
            SavedPlayerPosition = hero->GetObject().Position();
            hero->ResetStates(true, true, true, true, true, false, false, false, nullptr, true);
            // The extra 8 is half a tile and centres the hero in the column: tile (10, 12) lies
            // 168 right of and 192 below the room's top left corner.
            const engine::Vec3 at = level.GetObject().Position() +
                                    engine::Vec3{static_cast<float>(level.m_PlayerTilePos.x) * kArenaTileUnits + 8.0f,
                                                 -static_cast<float>(level.m_PlayerTilePos.y) * kArenaTileUnits, 0.0f};
            hero->GetObject().SetPosition(engine::Vec3{at.x, at.y, hero->GetObject().Position().z});
        }
        if (FlappingOwl* owl = hero ? hero->m_FlappingOwl.Get() : nullptr) owl->EnterArena();
    } else {
        if (stage && generator) generator->m_IsInfiniteMagicWell = stage->m_SavedIsInfiniteMagicWellForGenie;
        if (stage) stage->m_SavedIsInfiniteMagicWellForGenie = false;
        RedrawMagic();
        if (hero) hero->GetObject().SetPosition(SavedPlayerPosition);
        if (FlappingOwl* owl = hero ? hero->m_FlappingOwl.Get() : nullptr) owl->LeaveArena();
    }
    // Comes after the hero's move in either direction, so that the followers snap to the new
    // place.
    GenieBoss::SnapFollowersToHero();
    if (stage) stage->m_CurrentLevel = &level;
    CameraController* camera = CameraController::Instance();
    if (camera) camera->SetCameraOnTargetLevel(&level);
    if (inBound && hero) hero->FlipImmediate(true);
    Background* background = camera ? Background::ForCamera(*camera) : nullptr;
    if (inBound) {
        if (background) {
            background->GetObject().SetActive(true);
            background->Clear();
            // The arena has this theme whatever the stage's own is; the way out generates the
            // stage's theme again.
            background->Generate(ThemeId::MUSHROOM, true);
            background->KeepPositionOnThisFrame();
        }
        return;
    }
    if (background) {
        background->Clear();
        const ThemeId theme = StageController::Theme;
        // These two themes go without the background, which the way in had switched on. For others
        // it is still active and only needs generating anew.
        if (theme == ThemeId::HIVE || theme == ThemeId::DK_CASTLE) {
            background->GetObject().SetActive(false);
        } else {
            background->Generate(theme, false);
            background->KeepPositionOnThisFrame();
        }
    }
    // Its screen filters hang on the camera, so it is the manager's OnDisable that takes them off
    // the view.
    if (GenieBossLampManager* lamp = GenieBossLampManager::Instance()) engine::Destroy(&lamp->GetObject());
}

// Chooses the room first and moves nothing until one is found. Deactivated arena rooms stay in the
// stage's list.
void Gen::TeleportBack()
{
    StageController* stage = StageController::Instance();
    if (!stage) return;
    // A defeat outside the arena (a room run): there is nothing to come back from.
    if (std::none_of(stage->levels.begin(), stage->levels.end(),
                     [](const Level* l) { return l && l->m_SpecialType == SpecialRoomType::GENIE_BOSS; })) {
        engine::Log::Info("genie arena: none built; no return");
        return;
    }
    Level* sideRoom = nullptr;
    if (StageController::Stage == 0) {
        // The size test guards the fixed index: a list of four levels or fewer leaves sideRoom
        // null for the search below.
        if (static_cast<int>(stage->levels.size()) > kOverworldGenieRoomIndex) sideRoom = stage->levels[kOverworldGenieRoomIndex];
    } else {
        for (Level* level : stage->levels) {
            if (level && level->m_IsSideRoom && level->m_SideRoomInfo.element == KeyElement::GENIE) {
                sideRoom = level;
                break;
            }
        }
    }
    if (!sideRoom) {
        // No genie room to go back to: the room the hero came from, so the hero is not left in the arena.
        for (Level* level : stage->levels) {
            // Arena rooms are in the same list and must not be picked as the way out.
            if (!level || level->m_SpecialType == SpecialRoomType::GENIE_BOSS) continue;
            const engine::Vec2 at = level->LevelPosition();
            const engine::Vec3 p = SavedPlayerPosition;
            // LevelPosition is the top left corner and y falls downwards: a room of 20 by 11 tiles
            // at (320, -160) covers x from 320 to 640 and y from -336 to -160. Borders count as
            // inside, so on a shared edge the first room listed wins.
            if (p.x >= at.x && p.x <= at.x + static_cast<float>(level->m_Width) * kArenaTileUnits && p.y <= at.y &&
                p.y >= at.y - static_cast<float>(level->m_Height) * kArenaTileUnits) {
                sideRoom = level;
                break;
            }
        }
        if (!sideRoom) {
            engine::Log::Error("genie arena: no room to take the hero back to");
            return;
        }
        engine::Log::Warning("genie arena: no genie side room; back to " + sideRoom->m_LevelName);
    }
    // The hero and the current level leave before the arena rooms are deactivated below.
    TeleportWithPlayer(*sideRoom, false);
    stage->ActivateLevel(*sideRoom, true);
    for (Level* level : stage->levels) {
        if (level && level->m_SpecialType == SpecialRoomType::GENIE_BOSS) stage->DeactivateLevel(*level);
    }
    GenieLinks::Hooks& links = GenieLinks::Get();
    // The second hook is called only if the first one agrees. The reward runs in every other case,
    // also when the scene could not be built.
    if (!(links.hasRavadaVuzazi(*sideRoom) && links.buildConfessionScene(*sideRoom))) {
        stage->StartRoutine(ReplayRewardCor(sideRoom));
    }
    GenieBoss::SnapFollowersToHero();
    if (CameraController* camera = CameraController::Instance()) camera->ResetCenterYOffset();
}

} // namespace Enemies::Genie_Boss

namespace Enemies::Genie_Boss {

namespace {

// The replay reward's pieces come out of the side room's lamp.
GenieLamp* RewardLamp(Level* sideRoom)
{
    return sideRoom ? sideRoom->GetObject().GetComponentInChildren<GenieLamp>(true) : nullptr;
}

// Ten units above the lamp's own object, or above the component's object if it has none. Without a
// lamp the hero's position is read on each call, so successive pieces follow a moving hero; with
// neither, it is the world's origin.
engine::Vec3 RewardSpot(const GenieLamp* lamp)
{
    const engine::SceneObject* at = lamp ? (lamp->m_LampObject ? lamp->m_LampObject : &lamp->GetObject()) : nullptr;
    if (at) return at->Position() + engine::Vec3{0.0f, 10.0f, 0.0f};
    const Player* hero = StageController::CurrentHero();
    return hero ? hero->GetObject().Position() + engine::Vec3{0.0f, 10.0f, 0.0f} : engine::Vec3{};
}

void RewardLampReaction(GenieLamp* lamp)
{
    Animated* anim = lamp && lamp->m_LampObject ? lamp->m_LampObject->GetComponent<Animated>() : nullptr;
    if (anim) anim->PlayAnimation("reaction", true);
}

void SpawnRewardGem(engine::Vec3 at)
{
    engine::SceneObject* made = nullptr;
    // The pool lists its objects under name and number, here 0, so the key is checked before
    // Create is asked for it. Without a pool or that entry, the gem comes from a template instead.
    if (ObjectPool* pool = ObjectPool::Instance(); pool && pool->objNames.count(std::string(AutoGem::kPool) + "0")) {
        made = pool->Create(AutoGem::kPool, 0, at);
    } else {
        made = engine::Templates::TryInstantiate(AutoGem::kPool, at);
    }
    AutoGem* gem = made ? made->GetComponent<AutoGem>() : nullptr;
    if (!gem) {
        engine::Log::Error("genie replay reward: no \"" + std::string(AutoGem::kPool) + "\"; a gem of " +
                           std::to_string(GenieBossAreaGenerator::kRewardGemValue) + " is lost");
        return;
    }
    // A random sideways speed to either side and a steady upward one scatter the gems around the
    // spot.
    const engine::Vec2 velocity{engine::Random::Range(-120.0f, 120.0f), engine::Random::Range(150.0f, 200.0f)};
    gem->Init(GenieBossAreaGenerator::kRewardGemValue, velocity, false, 5, true, true);
}

void SpawnRewardBuff(engine::Vec3 at)
{
    const Inventory* inventory = Inventory::GetInventory(1);
    // Checked first, so that nothing is spawned when no buff is unlocked.
    if (!inventory || !inventory->GetRandomBuffFromUnlocked(true)) {
        engine::Log::Info("genie replay reward: no unlocked buff to give");
        return;
    }
    engine::SceneObject* buff = Collectible::SpawnGenericBuff(at, 300.0f, 300.0f, 5, -1, false);
    Collectible* pickup = buff ? buff->GetComponent<Collectible>() : nullptr;
    // Fixes the sideways speed at 60 and keeps the vertical speed the spawn gave.
    if (engine::Rigidbody* body = pickup ? pickup->Body() : nullptr) body->SetVelocity({60.0f, body->Velocity().y});
}

// The egg follows the hero loose; the key belongs to the room it lies in.
void SpawnRewardHopper(std::string_view name, engine::Vec3 at, engine::Vec2 hop, bool key)
{
    engine::SceneObject* made = key ? Inventory::SpawnKey(name, at, true) : Inventory::SpawnFollowItem(name, at, false);
    if (!made) {
        engine::Log::Error("genie replay reward: no \"" + std::string(name) + "\" to give");
        return;
    }
    // The hop is stored as x, y but passed height first: the egg's {-30, 260} becomes
    // HopWhenSpawned(260, -30).
    if (ItemFollow* item = made->GetComponent<ItemFollow>()) item->HopWhenSpawned(hop.y, hop.x);
}

} // namespace

// Runs across many fixed steps, with the hero's input locked from the start until the egg and key
// step. That step must not lie beyond kRewardHealStep, where the loop ends, or the lock would
// never be released. The hero is fetched again after waiting, since the pointer taken at the start
// may no longer be current.
engine::Routine GenieBossAreaGenerator::ReplayRewardCor(Level* sideRoom)
{
    StageController* stage = StageController::Instance();
    if (UICanvas* ui = UICanvas::UI()) ui->SlideHud(true);
    if (stage) stage->UpdateMusic(false);
    Player* hero = StageController::CurrentHero();
    if (PlayerInput* input = hero ? hero->Input() : nullptr) input->DisableInput(std::string(kReplayRewardLock), true, true);
    GenieLamp* lamp = nullptr;
    for (int step = 1; step <= kRewardHealStep; ++step) {
        co_await engine::NextFixedStep();
        if (step == kRewardFirstGemStep) {
            // Found at the first gem's step and kept for the rest; pieces due before it would come
            // out at the hero.
            lamp = RewardLamp(sideRoom);
            if (!lamp) engine::Log::Warning("genie replay reward: the side room has no genie lamp; the reward comes at the hero");
            RewardLampReaction(lamp);
        }
        // Gems are counted from 0, so the upper bound is the last gem's step. The remainder test
        // picks the steps between that lie on the gem spacing.
        if (step >= kRewardFirstGemStep && step <= RewardGemStep(kRewardGemCount - 1) &&
            (step - kRewardFirstGemStep) % kRewardGemEverySteps == 0) {
            SpawnRewardGem(RewardSpot(lamp));
        }
        if (step == kRewardBuffStep) SpawnRewardBuff(RewardSpot(lamp));
        if (step == kRewardEggAndKeyStep) {
            SpawnRewardHopper("egg", RewardSpot(lamp), {-30.0f, 260.0f}, false);
            SpawnRewardHopper("Key_metal", RewardSpot(lamp), {-60.0f, 260.0f}, true);
            hero = StageController::CurrentHero();
            // Uses the same key as the DisableInput above; the hero can move again while the
            // remaining steps run.
            if (PlayerInput* input = hero ? hero->Input() : nullptr) input->EnableInput(kReplayRewardLock);
        }
    }
    RewardLampReaction(lamp);
    hero = StageController::CurrentHero();
    if (hero) hero->ChangeHealth(1000, false, true, true, false, false);
    IHealthBarLink* bars = HealthBarLink::Current();
    if (HealthBar* bar = bars ? bars->PlayerHealthBar() : nullptr) {
        const CameraController* camera = CameraController::Instance();
        // Subtracting the camera's position turns the world spot, shifted 15 to the left, into an
        // offset from the view's centre for the health bar.
        const engine::Vec3 from = RewardSpot(lamp) + engine::Vec3{-15.0f, 0.0f, 0.0f} -
                                  (camera ? camera->GetObject().Position() : engine::Vec3{});
        bar->StartAddingSequence(from, -1, -1, nullptr, nullptr, false);
    }
    engine::Log::Info("genie replay reward: " + std::to_string(kRewardGemCount * kRewardGemValue) + " gems, the egg and the key given");
}

} // namespace Enemies::Genie_Boss
