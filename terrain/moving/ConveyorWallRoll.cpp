/*
 * Builds the two end pieces of a conveyor belt and steers the belts of a level. The importer's
 * event calls Init, which enters the roll in the level's list and gives its generators and
 * destructors their grid cells. The level-wide functions then work through that list or leave a
 * flag on the level's shared conveyor state. A trigger object holds the belts still until a hero
 * comes near, and marker objects write what pattern 0 carries, which needs the belts to be set up
 * first.
 */
#include "terrain/moving/ConveyorWallRoll.hpp"

#include <cmath>

#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/links/HeroLink.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/DirtDestructor.hpp"
#include "terrain/moving/DirtGenerator.hpp"
#include "terrain/moving/IMovingLevel.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"

namespace {

constexpr float kTile = 16.0f;
constexpr float kSoundVolume = 0.7f;
constexpr int kSoundGap = 8;
constexpr float kGeneratorNudge = 2.0f;   // into the generator's cell before the grid look-up
// The roller stands on the bottom middle of its tile; its belt part sits one tile along.
constexpr engine::Vec3 kRollerPivot{8.0f, -16.0f, 0.0f};
constexpr engine::Vec3 kGeneratorOffset{16.0f, 8.0f, 0.0f};
constexpr engine::Vec3 kDestructorOffset{0.0f, 8.0f, 0.0f};
constexpr engine::Vec3 kVaultAnimPosition{32.0f, 0.0f, 0.0f};
constexpr std::string_view kRollerClipPrefix = "conveyor roller ";

// Both kinds get a destructor, so that ChangeDirection has one to switch on at either end. On the
// generator side it starts disabled, because the belt first runs away from that end.
void BuildRoller(engine::SceneObject& root, bool generatorSide)
{
    // The importer is added before the roll, whose OnAwake looks for it on the same object to
    // subscribe Init.
    ObjectImporter& importer = root.AddComponent<ObjectImporter>();
    importer.m_EditorToGamePositionOffset = kRollerPivot;
    importer.m_AllowRotation = true;
    ConveyorWallRoll& roll = root.AddComponent<ConveyorWallRoll>();
    if (generatorSide) {
        engine::SceneObject& generator = root.CreateChild("generator");
        generator.SetLocalPosition(kGeneratorOffset);
        roll.m_Generators.push_back(&generator.AddComponent<DirtGenerator>());
        generator.AddComponent<MovingDiggableTileGroup>();
    }
    engine::SceneObject& end = root.CreateChild("destructor");
    end.SetLocalPosition(kDestructorOffset);
    DirtDestructor& destructor = end.AddComponent<DirtDestructor>();
    destructor.SetEnabled(!generatorSide);
    roll.m_Destructors.push_back(&destructor);
    engine::SceneObject& anim = root.CreateChild("anim");
    engine::SpriteRenderer& look = anim.AddComponent<engine::SpriteRenderer>();
    look.SetSortingLayerName(TerrainLayers::kSolid);
    roll.m_Anim = &anim.AddComponent<Animated>();
    for (std::string_view clip : {ConveyorWallRoll::kDirtInAnimation, ConveyorWallRoll::kDirtOutAnimation}) {
        Animated::ANIMATION& a = roll.m_Anim->AddAnimationFromLibrary(std::string(kRollerClipPrefix) + std::string(clip));
        // The library name carries the roller prefix; the short name is the one ChangeDirection
        // asks for.
        a.name = std::string(clip);
        // A belt switched off before it ever ran still shows its roller.
        if (!look.GetSprite() && !a.sprites.empty()) look.SetSprite(a.sprites.front());
    }
}

} // namespace

void ConveyorWallRoll::RegisterTemplates()
{
    engine::Templates::Register(std::string(kGeneratorRoll),
                                [](engine::SceneObject& root, const engine::Value&) { BuildRoller(root, true); });
    engine::Templates::Register(std::string(kDestructorRoll),
                                [](engine::SceneObject& root, const engine::Value&) { BuildRoller(root, false); });
    DirtGeneratorTrigger::RegisterTemplate();
    // Markers of a belt room's own chunk: what pattern 0 carries at their block position.
    const std::pair<std::string_view, std::string_view> markers[] = {
        {"Gem_dirt_conveyor", "Gem_new1"}, {"Hole_dirt_conveyor", "Hole_dirt_conveyor"}, {"Spike_dirt_conveyor", "Spike_dirt"}};
    for (const auto& [cell, spawn] : markers) {
        engine::Templates::Register(std::string(cell), [spawn = std::string(spawn)](engine::SceneObject& root, const engine::Value&) {
            ObjectImporter& importer = root.AddComponent<ObjectImporter>();
            DirtConveyorObject& marker = root.AddComponent<DirtConveyorObject>();
            marker.m_SpawnObjName = spawn;
            // Init waits for the importer's event because the tile position arrives only with its
            // data.
            importer.m_InitEvent.Add([&marker](const ObjectImporter::INIT_DATA& data) { marker.Init(data); });
        });
    }
}

void ConveyorWallRoll::OnAwake()
{
    if (ObjectImporter* importer = GetObject().GetComponent<ObjectImporter>()) {
        importer->m_InitEvent.Add([this](const ObjectImporter::INIT_DATA& data) { Init(data); });
    }
}

void ConveyorWallRoll::OnEnable()
{
    // A token that is already held means the roll is subscribed; adding again would lose the first
    // token and run SetParameter twice.
    if (m_ParameterToken) return;
    m_ParameterToken = IMovingLevel::OnEditorParameter.Add(
        [this](IMovingLevel& level, Int2 tile, const std::string& parameter) { SetParameter(level, tile, parameter); });
}

void ConveyorWallRoll::OnDisable()
{
    if (m_ParameterToken) IMovingLevel::OnEditorParameter.Remove(m_ParameterToken);
    // Clearing the token lets OnDestroy call this again without removing twice, and lets a later
    // OnEnable subscribe anew.
    m_ParameterToken = 0;
}

void ConveyorWallRoll::OnDestroy()
{
    OnDisable();
    if (m_Level) {
        std::vector<ConveyorWallRoll*>& rolls = m_Level->ConveyorWallRolls();
        // The level's list holds plain pointers that the level-wide functions follow without a
        // check, so a destroyed roll must leave it.
        std::erase(rolls, this);
    }
}

// Unlisted rotations, 0 among them, give RIGHT. Mirroring reverses the vertical directions as well
// as the horizontal ones: 90 gives UP, or DOWN in a mirrored level.
ConveyorWallRoll::DIRECTION ConveyorWallRoll::DirectionFromRotation(int rotation, bool mirrored)
{
    DIRECTION d = DIRECTION::RIGHT;
    if (rotation == 90) d = DIRECTION::UP;
    if (rotation == -90 || rotation == 270) d = DIRECTION::DOWN;
    if (rotation == 180 || rotation == -180) d = DIRECTION::LEFT;
    if (!mirrored) return d;
    switch (d) {
    case DIRECTION::UP: return DIRECTION::DOWN;
    case DIRECTION::DOWN: return DIRECTION::UP;
    case DIRECTION::LEFT: return DIRECTION::RIGHT;
    case DIRECTION::RIGHT: return DIRECTION::LEFT;
    case DIRECTION::NONE: break;
    }
    return d;
}

bool ConveyorWallRoll::IsGeneratorSide() const { return !m_Generators.empty(); }

void ConveyorWallRoll::Init(const ObjectImporter::INIT_DATA& data)
{
    m_InitData = data;
    m_EditorTile = {data.xEditorTile, data.yEditorTile};
    m_Level = IMovingLevel::Of(GetObject());
    // Without a level the roll stays out of the list, and its generators and destructors are not
    // initialised.
    if (!m_Level) return;
    m_Level->ConveyorWallRolls().push_back(this);
    ITerrainLevel& terrain = m_Level->Terrain();
    const bool mirrored = terrain.IsMirrored();

    engine::Vec3 p = GetObject().Position();
    // A turned roller is moved by whole tiles of 16. For 180 degrees that is one tile left and one
    // up, or right and up when mirrored.
    switch (data.rotation) {
    case -90:
    case 270: p = mirrored ? engine::Vec3{p.x, p.y + kTile, p.z} : engine::Vec3{p.x - kTile, p.y, p.z}; break;
    case 90: p = mirrored ? engine::Vec3{p.x + kTile, p.y, p.z} : engine::Vec3{p.x, p.y + kTile, p.z}; break;
    case 180:
    case -180: p = mirrored ? engine::Vec3{p.x + kTile, p.y + kTile, p.z} : engine::Vec3{p.x - kTile, p.y + kTile, p.z}; break;
    default: break;
    }
    // The root must be moved before the loops below, since they read the positions of its children
    // to find their cells.
    GetObject().SetPosition(p);

    const DIRECTION direction = DirectionFromRotation(data.rotation, mirrored);
    // In a vault room the belts start switched off, with the roller's animation stopped and moved
    // aside.
    const bool activated = !m_Level->IsVaultRoom();
    const engine::Vec3 level = terrain.LevelObject().Position();
    for (DirtGenerator* generator : m_Generators) {
        // Cells are counted within the level, so the level object's own position is taken off
        // first.
        const engine::Vec3 g = generator->GetObject().Position() - level;
        const Int2 cell = TileGrid::GridPositionFromPosition(
                              {std::trunc(g.x + kGeneratorNudge), std::trunc(g.y - kGeneratorNudge)}) -
                          Int2{1, 1};
        generator->Init(m_Level, cell.x, cell.y, direction, activated);
    }
    for (DirtDestructor* destructor : m_Destructors) {
        const engine::Vec3 d = destructor->GetObject().Position() - level;
        const Int2 cell = TileGrid::GridPositionFromPosition({d.x, d.y}) - Int2{1, 1};
        destructor->Init(m_Level, cell.x, cell.y);
    }
    if (m_Anim) {
        m_Anim->SetEnabled(activated);
        if (!activated) m_Anim->GetObject().SetLocalPosition(kVaultAnimPosition);
    }
}

void ConveyorWallRoll::SetParameter(IMovingLevel& level, Int2 editorTile, const std::string& parameter)
{
    // The event is shared by the rolls of every level, so each one answers only for its own level
    // and editor tile.
    if (&level != m_Level || editorTile != m_EditorTile) return;
    int setting = 0;
    if (parameter == kSlowParameter) setting = 1;
    if (parameter == kFastParameter) setting = 3;
    // Any parameter other than the slow and fast ones leaves the generators' start setting as it
    // was.
    if (setting == 0) return;
    for (DirtGenerator* generator : m_Generators) generator->m_StartSpeedSetting = setting;
}

// Stopping sets the group's speed to 0 but leaves the generator's m_Speed alone, so starting again
// finds the old pace there. UpdateMovingProperty has to follow each change of the group's speed. A
// roll without generators only starts or stops its animation.
void ConveyorWallRoll::ToggleGenerators(bool active)
{
    for (DirtGenerator* generator : m_Generators) {
        generator->m_IsActivated = active;
        if (MovingDiggableTileGroup* group = generator->Group()) {
            group->m_MoveSpeed = active ? generator->m_Speed : 0.0f;
            group->UpdateMovingProperty();
        }
    }
    if (m_Anim) m_Anim->SetEnabled(active);
}

// The destructors are set from the argument, but the belt's direction is turned from whatever it
// is now. Call this once per change with alternating values: a second call with the same value
// would turn the belt back while the destructors stayed as they were.
void ConveyorWallRoll::ChangeDirection(bool switched)
{
    const bool generatorSide = IsGeneratorSide();
    // Exactly one end has its destructor on: with switched true it is the generator side, with
    // false the other.
    for (DirtDestructor* destructor : m_Destructors) destructor->SetEnabled(generatorSide ? switched : !switched);
    if (generatorSide) {
        for (DirtGenerator* generator : m_Generators) {
            MovingDiggableTileGroup* group = generator->Group();
            if (!group) continue;
            group->m_Direction = group->m_Direction == DIRECTION::LEFT ? DIRECTION::RIGHT : DIRECTION::LEFT;
            group->UpdateMovingProperty();
        }
    }
    // The same rule as for the destructors, so the roller shows dirt going in at the end where the
    // destructor is on.
    const bool dirtIn = generatorSide == switched;
    if (m_Anim) m_Anim->PlayAnimation(dirtIn ? kDirtInAnimation : kDirtOutAnimation, true);
}

void ConveyorWallRoll::PlaySound(std::string_view sound)
{
    // The observer is told of every request, before the sound manager gets it.
    if (s_SoundObserver) s_SoundObserver(sound);
    SoundManager::Play(sound, kSoundVolume, false, kSoundGap);
}

void ConveyorWallRoll::ToggleConveyorsInLevel(IMovingLevel& level, bool active)
{
    for (ConveyorWallRoll* roll : level.ConveyorWallRolls()) roll->ToggleGenerators(active);
    // The sound is played once for the whole level, not per roll, and only on starting.
    if (active) PlaySound(kStartSound);
}

void ConveyorWallRoll::ChangeConveyorDirectionInLevel(IMovingLevel& level)
{
    // Nothing turns in this call: it raises a flag on the level's shared state, while the sound
    // plays at once.
    level.Conveyors().m_WillSwitchConveyorDirection = true;
    PlaySound(kChangeDirectionSound);
}

void ConveyorWallRoll::SetConveyorPatternInLevel(IMovingLevel& level, int pattern)
{
    // The number is stored before the flag is raised, so whoever finds the flag set also finds the
    // new pattern. It is shared by all levels.
    NextPattern = pattern;
    level.Conveyors().m_WillChangeConveyorPattern = true;
}

void ConveyorWallRoll::SetSpeedSettingInLevel(IMovingLevel& level, int setting)
{
    for (ConveyorWallRoll* roll : level.ConveyorWallRolls()) {
        // The change goes through each generator's own scheduling instead of being written to its
        // speed here.
        for (DirtGenerator* generator : roll->m_Generators) generator->ScheduleSpeedChange(setting);
    }
}

// DirtGeneratorTrigger

void DirtGeneratorTrigger::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        ObjectImporter& importer = root.AddComponent<ObjectImporter>();
        DirtGeneratorTrigger& trigger = root.AddComponent<DirtGeneratorTrigger>();
        importer.m_InitEvent.Add([&trigger](const ObjectImporter::INIT_DATA& data) { trigger.Init(data); });
    });
}

void DirtGeneratorTrigger::Init(const ObjectImporter::INIT_DATA&) { m_Level = IMovingLevel::Of(GetObject()); }

void DirtGeneratorTrigger::OnStart()
{
    if (!m_Level) m_Level = IMovingLevel::Of(GetObject());
    // The belts are stopped through the level's list, so rolls have to be in it by now; one
    // initialised later, outside a vault room, would start out running.
    if (m_Level) ConveyorWallRoll::ToggleConveyorsInLevel(*m_Level, false);
}

void DirtGeneratorTrigger::OnFixedUpdate()
{
    // Starting is done once: after m_IsActivated is set, the belts are not touched from here
    // again.
    if (m_IsActivated || !m_Level) return;
    IStageLink* stage = StageLink::Current();
    if (!stage) return;   // no hero, nothing comes near
    const engine::Vec3 p = GetObject().Position();
    float nearest = -1.0f;
    for (int i = 0; i < 2; ++i) {
        const IHeroLink* hero = stage->Hero(i);
        if (!hero) continue;
        const engine::Vec2 h = hero->Position();
        const float d = (h.x - p.x) * (h.x - p.x) + (h.y - p.y) * (h.y - p.y);
        // A negative value means that no hero has been measured yet; a squared distance cannot be
        // negative.
        if (nearest < 0.0f || d < nearest) nearest = d;
    }
    // Squares are compared to spare the root, and the limit itself is outside: with a distance of
    // 100, a hero 60 across and 80 up gives 10000, which does not start the belts.
    if (nearest < 0.0f || nearest >= m_TriggerDist * m_TriggerDist) return;
    ConveyorWallRoll::ToggleConveyorsInLevel(*m_Level, true);
    m_IsActivated = true;
}

// DirtConveyorObject

void DirtConveyorObject::Init(const ObjectImporter::INIT_DATA& data)
{
    IMovingLevel* level = IMovingLevel::Of(GetObject());
    if (!level) return;
    // Editor tiles are twice the size of grid tiles, and the generators' cells are in grid tiles.
    const int ex = 2 * data.xEditorTile;
    const int ey = 2 * data.yEditorTile;
    for (MovingDiggableTileGroup* group : level->MovingGroups()) {
        DirtGenerator* g = group ? group->m_Generator : nullptr;
        if (!g) continue;
        const MovingProperty::DIRECTION d = group->m_Direction;
        // The block number counts from the generator along the belt's travel, in steps of two
        // tiles: for a belt running left from tile 30, a marker at editor column 10 is tile 20 and
        // so block 5. A marker that shares neither row nor column with a generator adds nothing.
        if (g->m_YT == ey) {
            if (d == MovingProperty::DIRECTION::LEFT) g->AddObjectToPattern(0, (g->m_XT - ex) / 2, m_SpawnObjName);
            if (d == MovingProperty::DIRECTION::RIGHT) g->AddObjectToPattern(0, (ex - g->m_XT) / 2, m_SpawnObjName);
        } else if (g->m_XT == ex) {
            if (d == MovingProperty::DIRECTION::UP) g->AddObjectToPattern(0, (g->m_YT - ey) / 2, m_SpawnObjName);
            if (d == MovingProperty::DIRECTION::DOWN) g->AddObjectToPattern(0, (ey - g->m_YT) / 2, m_SpawnObjName);
        }
    }
}
