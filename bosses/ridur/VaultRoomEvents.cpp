/*
 * Runs the set pieces of a boss vault: the ever faster fall into it, its columns shaking and
 * breaking, its floor opening, and debris thrown from where the floor was. Cell templates leave
 * tagged pieces under the level; on start they are gathered into lists by kind, from left to
 * right, and the later events work on those lists. The column break has two halves, a flash that
 * arms a frame counter and a burst once the counter reaches its frame. The per-frame step only
 * decides, and the update applies its answer to hero and camera.
 */
#include "bosses/ridur/VaultRoomEvents.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "bosses/ridur/ZoridOzavuv.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/particles/WarningDebris.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/WallCrack.hpp"
#include "levelgen/dressing/ConveyorSlideIn.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/ConveyorWallRoll.hpp"
#include "terrain/objects/AddTileProperty.hpp"
#include "terrain/tiles/AutoTile.hpp"

namespace Enemies::ZoridOzavuv {

namespace {

constexpr float kEntranceBottomMargin = 80.0f;
constexpr float kRightWallSpriteX = -32.0f;

// Per-rendered-frame draws stay off the run's generator.
engine::SystemRandom& FrameDraws()
{
    static engine::SystemRandom s_Draws;
    return s_Draws;
}

// Takes exactly one draw per call: 0.5 between -6 and -4 gives -5.
float FrameRange(engine::SystemRandom& draws, float lo, float hi) { return lo + static_cast<float>(draws.NextDouble()) * (hi - lo); }

constexpr uint32_t kBreakColumnsLookSalt = 2u;

void PlayBreakSound(std::string_view key) { SoundManager::Play(key, 0.7f, false, 8, false, 1.0f, 128); }

void BuildEvents(engine::SceneObject& root, const engine::Value&)
{
    VaultRoomEvents& events = root.AddComponent<VaultRoomEvents>();
    events.m_FloorDebris_prefabs = {std::string(VaultRoomEvents::kFloorDebrisTemplate)};
}

// The picture goes on a child, not on the root, so code that wants a piece's renderer or clip has
// to search its children, as BreakColumns and ShowFloorBreakEffects do. With the pivot at the
// bottom middle, a 24 by 80 column placeholder covers x -4 to 20 and y -16 to 64 about the cell's
// point.
engine::SpriteRenderer& PieceLook(engine::SceneObject& root, std::string_view name, int w, int h, std::string_view layer,
                                  int order)
{
    engine::PlaceholderDesc art;
    art.width = w;
    art.height = h;
    art.pivot = {0.5f, 0.0f};
    // The cell's point is its tile's top-left corner: the look stands on the tile's bottom middle.
    engine::SceneObject& look = root.CreateChild("look");
    look.SetLocalPosition(engine::Vec3{8.0f, -16.0f, 0.0f});
    engine::SpriteRenderer& sprite = look.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(engine::SpriteLibrary::Get(std::string(name), art));
    sprite.SetSortingLayerName(layer);
    sprite.SetSortingOrder(order);
    return sprite;
}

// The kind stored here is what GatherPieces sorts the object by. Each case then adds the parts the
// events look for later: a Shake and a flashing material on a column, a body on debris, a clip on
// the crack. A piece built without its part is skipped by the event that needs it.
void BuildPiece(engine::SceneObject& root, VaultRoomPiece::Kind kind)
{
    root.AddComponent<VaultRoomPiece>().kind = kind;
    switch (kind) {
    case VaultRoomPiece::Kind::COLUMN:
        // The chunk places a column on its bottom tile; it stands five tiles tall.
        {
            // Its material flashes white when the column breaks.
            engine::SpriteRenderer& look = PieceLook(root, "vault column", 24, 80, TerrainLayers::kBackground, 20);
            // Created for each column as it is built. The colour is set here because BreakColumns
            // raises only "_Intensity".
            look.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
            look.GetMaterial()->SetColor("_Color", engine::Color::White());
        }
        root.AddComponent<Shake>();
        break;
    // One sorting order above the column's 20 in the same layer, so the mask draws over its
    // column.
    case VaultRoomPiece::Kind::MASK: PieceLook(root, "vault column mask", 24, 80, TerrainLayers::kBackground, 21); break;
    case VaultRoomPiece::Kind::DEBRIS:
        PieceLook(root, "vault debris", 8, 8, TerrainLayers::kDebrisForeground, 0);
        root.AddComponent<engine::Rigidbody>().SetKinematic(true);   // held in the column until it breaks
        break;
    case VaultRoomPiece::Kind::FLOOR_BREAK_EFFECT: {
        // The crack spreads once, when the giant drill lands, and stays open.
        engine::SpriteRenderer& look = PieceLook(root, "vault floor break", 32, 16, TerrainLayers::kEffects, 0);
        Animated& crack = look.GetObject().AddComponent<Animated>();
        Animated::ANIMATION show;
        show.name = std::string(VaultRoomEvents::kFloorBreakShowClip);
        show.fps = 12.0f;
        show.loop = false;
        // Four pictures, 8, 16, 24 and 32 wide, each centred by its pivot, so the crack grows to
        // both sides at once. At 12 pictures a second the spread takes a third of a second.
        for (int width = 8; width <= 32; width += 8) {
            engine::PlaceholderDesc art;
            art.width = width;
            art.height = 16;
            art.pivot = {0.5f, 0.0f};
            art.hasColor = true;
            art.color = engine::Color{0.22f, 0.17f, 0.14f, 1.0f};   // a dark crack in the floor
            show.sprites.push_back(engine::SpriteLibrary::Get("vault floor break " + std::to_string(width), art));
        }
        crack.AddAnimation(std::move(show));
        break;
    }
    // Behind the ground: a vault's floor piece only marks where its floor debris comes from.
    case VaultRoomPiece::Kind::FLOOR: PieceLook(root, "vault floor piece", 16, 16, TerrainLayers::kBackground, 0); break;
    case VaultRoomPiece::Kind::FLOOR_STAMP: {
        // Unseen; its level is given when the room's events gather it.
        AddTileProperty& stamp = root.AddComponent<AddTileProperty>();
        stamp.m_UseNewCode = true;
        stamp.m_SizeInTiles = {2 * VaultRoomEvents::kFloorStampTiles, 2};
        stamp.m_CenterOffset = {4.0f, -12.0f};   // inside the cell's tile: its two rows, its column as the middle
        // Put on the terrain by GatherPieces and taken off again by OpenFloor, so this holds only
        // while the floor is closed.
        stamp.m_Properties = TileGrid::STOP_GHOST_CAST;
        break;
    }
    }
}

// The body is needed: SpawnRandomDebris throws the bit through it and also sets the removal timer
// on it, so a bit without one would get neither.
void BuildFloorDebris(engine::SceneObject& root, const engine::Value&)
{
    PieceLook(root, "vault floor debris", 6, 6, TerrainLayers::kDebrisForeground, 0);
    root.AddComponent<engine::Rigidbody>();
}

} // namespace

// The level's link is cleared only while it still names this object; if other events have attached
// to the level since, theirs stays.
VaultRoomEvents::~VaultRoomEvents()
{
    if (m_Level && m_Level->m_VaultRoomEvents == this) m_Level->m_VaultRoomEvents = nullptr;
}

// Sets both directions of the link: the events reach the level's pieces through m_Level, and Of
// finds the events from the level.
void VaultRoomEvents::AttachToLevel(VaultRoomEvents& events, Level& level)
{
    events.m_Level = &level;
    level.m_VaultRoomEvents = &events;
}

// Searches from the parent upward and takes the nearest level. If there is none, no link is made
// here, and gathering and wall placing return at once for want of a level.
void VaultRoomEvents::OnAwake()
{
    for (engine::SceneObject* up = GetObject().Parent(); up; up = up->Parent()) {
        if (Level* level = up->GetComponent<Level>()) {
            AttachToLevel(*this, *level);
            return;
        }
    }
}

// Fills the lists that all later events use. Their left-to-right order matters: columns and masks
// are paired by index, and the column at index 0 throws its bits the other way from the rest. The
// lists are not cleared first, so a second call would enter each piece twice.
void VaultRoomEvents::GatherPieces()
{
    if (!m_Level) return;
    std::vector<VaultRoomPiece*> pieces = m_Level->GetObject().GetComponentsInChildren<VaultRoomPiece>(true);
    // Stable, so pieces at the same x keep the order in which the search found them.
    std::stable_sort(pieces.begin(), pieces.end(), [](const VaultRoomPiece* a, const VaultRoomPiece* b) {
        return a->GetObject().Position().x < b->GetObject().Position().x;
    });
    for (VaultRoomPiece* piece : pieces) {
        engine::SceneObject& object = piece->GetObject();
        switch (piece->kind) {
        case VaultRoomPiece::Kind::FLOOR: m_FloorTilesToDestroy.emplace_back(&object); break;
        case VaultRoomPiece::Kind::COLUMN: m_SideColumns.push_back(&object); break;
        case VaultRoomPiece::Kind::MASK: m_ZoridOzavuvMasks.push_back(&object); break;
        // Kept switched off until BreakColumnsApart lets the pieces go.
        case VaultRoomPiece::Kind::DEBRIS:
            m_Debris.push_back(&object);
            object.SetActive(false);
            break;
        case VaultRoomPiece::Kind::FLOOR_BREAK_EFFECT:
            m_RidurFloorBreakEffects.push_back(&object);
            object.SetActive(false);
            break;
        case VaultRoomPiece::Kind::FLOOR_STAMP:
            // The level has to be set before the stamping, which works on that level's terrain.
            // Only stamps applied here enter the list that OpenFloor undoes.
            if (AddTileProperty* stamp = object.GetComponent<AddTileProperty>()) {
                stamp->SetLevel(&m_Level->TerrainLink());
                stamp->SetProperties();
                m_TilePropertiesToRemoveWhenFloorOpen.push_back(stamp);
            }
            break;
        }
    }
    if (!pieces.empty()) {
        engine::Log::Debug("vault room: " + std::to_string(m_SideColumns.size()) + " columns, " +
                          std::to_string(m_ZoridOzavuvMasks.size()) + " masks, " + std::to_string(m_Debris.size()) +
                          " debris, " + std::to_string(m_FloorTilesToDestroy.size()) + " floor pieces, " +
                          std::to_string(m_TilePropertiesToRemoveWhenFloorOpen.size()) + " floor stamps");
    }
    // Pairs are made by index: with 2 columns and 1 mask, index 1 has no mask and
    // BreakColumnsApart hides that column by itself.
    if (m_ZoridOzavuvMasks.size() < m_SideColumns.size()) {
        engine::Log::Warning("vault room: " + std::to_string(m_SideColumns.size()) + " columns but " +
                             std::to_string(m_ZoridOzavuvMasks.size()) + " masks; the extra columns hide alone");
    }
}

// Gathering comes first, because the debris anchor is read from the floor list it fills.
void VaultRoomEvents::OnStart()
{
    GatherPieces();
    PlaceConveyorWalls();
    TakeFloorDebrisAnchor();
}

// Keeps the position of the leftmost floor piece, since OpenFloor destroys the pieces and debris
// can still be asked for afterwards. Once taken it never changes; with no floor piece, or a first
// one already gone, it stays untaken and a later call may try again.
void VaultRoomEvents::TakeFloorDebrisAnchor()
{
    if (m_HasFloorDebrisAnchor || m_FloorTilesToDestroy.empty()) return;
    if (const engine::SceneObject* first = m_FloorTilesToDestroy.front().Get()) {
        m_FloorDebrisAnchor = first->Position();
        m_HasFloorDebrisAnchor = true;
    }
}

// Shifts the picture of the conveyor walls on the right half of the room. The level's position is
// its left edge: at x 100 and 20 tiles wide the middle is 100 + 20 * 16 * 0.5 = 260. A wall
// exactly on the middle counts as left and is not shifted.
void VaultRoomEvents::PlaceConveyorWalls()
{
    if (!m_Level) return;
    const float centre = m_Level->GetObject().Position().x + static_cast<float>(m_Level->m_Width) * 16.0f * 0.5f;
    for (ConveyorWallRoll* roll : m_Level->m_ConveyorWallRolls) {
        if (!roll || !roll->m_Anim) continue;
        if (roll->GetObject().Position().x > centre) roll->m_Anim->GetObject().SetLocalPosition({kRightWallSpriteX, 0.0f, 0.0f});
    }
}

// Works once: the flag is set before anything else, so further calls change nothing. The lists
// hold handles, and entries whose object has already gone are passed over.
void VaultRoomEvents::OpenFloor()
{
    if (m_HasOpenedFloor) return;
    m_HasOpenedFloor = true;
    // Has to come before the loops below, which destroy the pieces the anchor is read from.
    TakeFloorDebrisAnchor();
    for (const engine::Handle<AddTileProperty>& stamp : m_TilePropertiesToRemoveWhenFloorOpen) {
        if (AddTileProperty* live = stamp.Get()) live->RemoveProperties();
    }
    for (const engine::Handle<engine::SceneObject>& piece : m_FloorTilesToDestroy) {
        if (engine::SceneObject* object = piece.Get()) engine::Destroy(object);
    }
    int broken = 0;
    if (m_Level) {
        for (const engine::Handle<engine::SceneObject>& handle : m_Level->m_BossRoomDestructs) {
            engine::SceneObject* object = handle.Get();
            if (!object) continue;
            // Switched on before the hit, whatever its state was. An object without a crack or an
            // auto tile is only switched on and is not counted as broken.
            object->SetActive(true);
            const WallCrack* crack = object->GetComponent<WallCrack>();
            if (crack && crack->m_AutoTile) {
                crack->m_AutoTile->Hit(true, false, 1.0f);
                ++broken;
            }
        }
    }
    engine::Log::Info("vault room: the floor opens (" + std::to_string(broken) + " pieces break)");
}

// Throws one bit from up to 45 units either side of the anchor and 10 below it, upward at 150 to
// 250 and sideways at 70 to 150. It keeps working after the floor is gone because it uses the
// stored anchor. Without an anchor it throws nothing and warns only the first time.
void VaultRoomEvents::SpawnRandomDebris()
{
    if (m_FloorDebris_prefabs.empty()) return;
    if (!m_HasFloorDebrisAnchor) {
        if (!m_NoAnchorLogged) engine::Log::Warning("vault room: floor debris asked for, but the room has no floor piece to throw it from");
        m_NoAnchorLogged = true;
        return;
    }
    // Drawn on a stage step: the run's generator.
    const std::string& name = m_FloorDebris_prefabs[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(m_FloorDebris_prefabs.size())))];
    const engine::Vec3 at = m_FloorDebrisAnchor + engine::Vec3{engine::Random::Range(-45.0f, 45.0f), -10.0f, 0.0f};
    // All the draws are made before the template is looked up, so a missing template uses up as
    // many of the run's numbers as a bit that flies.
    const float vx = engine::Random::Range(70.0f, 150.0f);
    const float vy = engine::Random::Range(150.0f, 250.0f);
    const float side = engine::Random::Range(0, 2) == 0 ? 1.0f : -1.0f;
    engine::SceneObject* debris = engine::Templates::TryInstantiate(name, at, m_Level ? &m_Level->GetObject() : nullptr);
    if (!debris) {
        engine::Log::Warning("vault room: floor debris template '" + name + "' is missing");
        return;
    }
    debris->SetPosition(at);
    if (engine::Rigidbody* body = debris->GetComponent<engine::Rigidbody>()) {
        body->SetVelocity({side * vx, vy});
        // Thrown bits fall out of the room; they go once well out of sight.
        body->Invoke("expire", 4.0f, [debris] { engine::Destroy(debris); });
    }
}

// Null for a null level, for a level with no events and for events of another type, so callers
// have a single pointer to test.
VaultRoomEvents* VaultRoomEvents::Of(Level* level)
{
    return level ? dynamic_cast<VaultRoomEvents*>(level->m_VaultRoomEvents) : nullptr;
}

// The effects were switched off when gathered, so each is switched on before its clip is started.
// The clip does not loop and ends on the widest crack.
void VaultRoomEvents::ShowFloorBreakEffects()
{
    for (engine::SceneObject* effect : m_RidurFloorBreakEffects) {
        if (!effect) continue;
        effect->SetActive(true);
        if (Animated* crack = effect->GetComponentInChildren<Animated>(true)) crack->PlayAnimation(std::string(kFloorBreakShowClip), true);
    }
}

// Starts the shaking that BreakColumns stops again; a column without a Shake is passed over.
void VaultRoomEvents::ShakeColumns()
{
    for (engine::SceneObject* column : m_SideColumns) {
        if (Shake* shake = column ? column->GetComponent<Shake>() : nullptr) shake->StartShake(1.0f, 0.0f, true, 1.3f, 1.0f);
    }
}

// First half of the break: the shaking stops, the flash goes on and the counter is armed. The
// columns stay standing until StepFrame has counted up to kBreakFrame. Another call before then
// starts the count again from 1.
void VaultRoomEvents::BreakColumns()
{
    m_BreakColumnTimer = 1;
    for (engine::SceneObject* column : m_SideColumns) {
        if (!column) continue;
        if (Shake* shake = column->GetComponent<Shake>()) shake->StopShake();
        if (engine::SpriteRenderer* sprite = column->GetComponentInChildren<engine::SpriteRenderer>(true)) {
            if (const engine::MaterialPtr& material = sprite->GetMaterial()) material->SetFloat("_Intensity", 1.0f);
        }
    }
}

// Decides one rendered frame without touching hero or camera; OnUpdate applies the answer. A
// paused frame returns before any state changes, so both the fall speed and the break counter hold
// still. Landing is tested after the entrance, so if both are reported the speed-up ends and the
// base speed is sent.
VaultRoomEvents::FrameOut VaultRoomEvents::StepFrame(const FrameView& view)
{
    FrameOut out;
    if (view.paused) return out;
    if (view.heroNearEntranceBottom) {
        m_ShouldIncreaseMaxFallingSpeed = true;
        out.playDropLanding = true;
    }
    if (view.heroGroundedInVault) {
        m_ShouldIncreaseMaxFallingSpeed = false;
        out.setFallSpeed = true;
        out.fallSpeed = kBaseFallSpeed;
    }
    if (m_ShouldIncreaseMaxFallingSpeed) {
        out.setCameraOffset = true;
        // Slides from 30 down to -30 as the fall speeds up: 30 at the base speed, 0 at 90 above
        // it, -30 from 180 above it onward. It is worked out from the speed before this frame's
        // increase.
        out.cameraOffset = std::max((maxFallingSpeed - kBaseFallSpeed) / -3.0f + 30.0f, -30.0f);
        maxFallingSpeed = std::min(maxFallingSpeed + kFallSpeedPerFrame, kTopFallSpeed);
        out.setFallSpeed = true;
        out.fallSpeed = maxFallingSpeed;
    }
    // The count rises before it is tested, so from 1 the burst comes on unpaused frame kBreakFrame
    // - 1 after arming. Counting goes on afterwards, and the test for equality keeps the higher
    // numbers from setting off the burst again.
    if (m_BreakColumnTimer >= 1) {
        ++m_BreakColumnTimer;
        if (m_BreakColumnTimer == kBreakFrame) BreakColumnsApart();
    }
    return out;
}

// Second half of the break: the held debris is let go, pooled bits are thrown from the columns,
// and then columns and masks are hidden.
void VaultRoomEvents::BreakColumnsApart()
{
    const float ownX = GetObject().Position().x;
    // The bits' number and flight repeat with the run: a bit still falling holds a pooled piece of
    // debris that the boss's own debris would otherwise get, which changes the order they step in.
    engine::SystemRandom draws = m_Level ? VaultLookDraws(*m_Level, kBreakColumnsLookSalt) : FrameDraws();
    for (engine::SceneObject* piece : m_Debris) {
        if (!piece) continue;
        piece->SetActive(true);
        // Freed from its parent, so a parent that moves or is switched off no longer takes the
        // piece along.
        piece->SetParent(nullptr, true);
        // Pieces on or right of the dividing line fly left and those left of it fly right, so both
        // groups head toward the line at 20 to 100.
        const float vx = piece->Position().x >= ownX + kDebrisLeftFromX ? FrameRange(draws, -100.0f, -20.0f) : FrameRange(draws, 20.0f, 100.0f);
        const float vy = FrameRange(draws, 220.0f, 300.0f);
        engine::Rigidbody* body = piece->GetComponent<engine::Rigidbody>();
        if (body) {
            // The piece was built kinematic so that it would hang still; it has to be let go for
            // gravity to pull it down after the throw.
            body->SetKinematic(false);
            body->SetVelocity({vx, vy});
            // Loose bits fall out of the room; they go once well out of sight.
            body->Invoke("expire", 4.0f, [piece] { engine::Destroy(piece); });
        }
        // Pieces with an Animated are not spun; the others turn at 400 to 600 in either direction.
        if (body && !piece->GetComponent<Animated>()) {
            const float spin = FrameRange(draws, 400.0f, 600.0f);
            body->SetAngularVelocity(draws.Next(0, 2) == 1 ? -spin : spin);
        }
    }
    // The bits come from a rendered frame in numbers drawn there: they must take none of the run's draws.
    const WarningDebris::LookOnlyScope lookOnly;
    for (size_t i = 0; i < m_SideColumns.size(); ++i) {
        engine::SceneObject* column = m_SideColumns[i];
        if (!column) continue;
        // Index 0 is the leftmost column and throws its bits to the right; the others throw left.
        // With two columns the bursts fly toward each other.
        const float d = i == 0 ? 1.0f : -1.0f;
        const int bits = draws.Next(5, 8);
        for (int b = 0; b < bits; ++b) {
            const engine::Vec3 at = column->Position() + engine::Vec3{FrameRange(draws, -16.0f, 16.0f), FrameRange(draws, -80.0f, 80.0f), 0.0f};
            // An empty pool only means fewer bits; the break itself goes on.
            if (engine::SceneObject* bit = ObjectPool::CreateIfPooled(ZoridOzavuv::WARNING_DEBRIS, 0, at)) {
                if (WarningDebris* debris = bit->GetComponent<WarningDebris>()) {
                    debris->SetVel(d * FrameRange(draws, 2.0f, 4.0f), FrameRange(draws, -6.0f, -4.0f));
                }
            }
        }
    }
    // Switched off, not destroyed, so the pointers to columns and masks kept in the lists still
    // hold. The index check covers a room with fewer masks than columns.
    for (size_t i = 0; i < m_SideColumns.size(); ++i) {
        if (m_SideColumns[i]) m_SideColumns[i]->SetActive(false);
        if (i < m_ZoridOzavuvMasks.size() && m_ZoridOzavuvMasks[i]) m_ZoridOzavuvMasks[i]->SetActive(false);
    }
    PlayBreakSound("chest_rummage");
    PlayBreakSound("explode");
    if (SoundManager* sound = SoundManager::Instance()) sound->FadeOutSound("earthquake");
    engine::Log::Debug("vault room: the columns break");
}

// Gathers the frame's facts, lets StepFrame decide and applies the result. Without a hero or a
// current level the hero's flags keep their defaults, yet the step still runs, so an armed column
// break goes on counting.
void VaultRoomEvents::OnUpdate()
{
    StageController* stage = StageController::Instance();
    FrameView view;
    // A time scale of zero counts as paused too, which holds the counters even when the stage
    // reports no pause.
    view.paused = (stage && stage->IsPaused()) || engine::Time::TimeScale() == 0.0;
    Player* hero = StageController::CurrentHero();
    const Level* current = stage ? stage->m_CurrentLevel : nullptr;
    if (hero && current) {
        if (current->m_SpecialType == ::SpecialRoomType::VAULT_ENTRANCE) {
            const float top = current->GetObject().Position().y;
            const float height = static_cast<float>(current->m_Height) * 16.0f;
            // Rooms reach downward from their y, so the hero's depth is the top minus his y. An
            // entrance 20 tiles high measures 320, and he is near its bottom once he is more than
            // 240 below the top.
            view.heroNearEntranceBottom = top - hero->GetObject().Position().y > height - kEntranceBottomMargin;
        } else {
            // Standing anywhere below the entrance ends a sped-up fall: a stage that puts a room
            // between the entrance and the vault would otherwise keep the hero at the top speed.
            const bool vault = current->m_SpecialType == ::SpecialRoomType::VAULT;
            view.heroGroundedInVault = hero->IsGrounded() && (vault || m_ShouldIncreaseMaxFallingSpeed);
        }
    }
    const FrameOut out = StepFrame(view);
    // Applied only when the step asks for it, so in frames with neither a sped-up fall nor a
    // landing the hero's limit is left alone.
    if (hero && out.setFallSpeed) hero->SetMaxFallingSpeed(out.fallSpeed);
    if (hero && out.playDropLanding) hero->m_WillPlayDropLandAnim = true;
    if (out.setCameraOffset) {
        if (CameraController* camera = CameraController::Instance()) camera->SetYOffset(out.cameraOffset, false);
    }
}

void VaultRoomEvents::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate), BuildEvents);
    engine::Templates::Register(std::string(kFloorDebrisTemplate), BuildFloorDebris);
    const std::pair<std::string_view, VaultRoomPiece::Kind> cells[] = {
        {kFloorPieceCell, VaultRoomPiece::Kind::FLOOR},
        {kColumnCell, VaultRoomPiece::Kind::COLUMN},
        {kMaskCell, VaultRoomPiece::Kind::MASK},
        {kDebrisCell, VaultRoomPiece::Kind::DEBRIS},
        {kFloorBreakCell, VaultRoomPiece::Kind::FLOOR_BREAK_EFFECT},
        {kFloorStampCell, VaultRoomPiece::Kind::FLOOR_STAMP},
    };
    // The piece cells share one builder, told apart by kind. The kind is captured by value because
    // the registered builder is called after this loop and its table are gone.
    for (const auto& [cell, kind] : cells) {
        engine::Templates::Register(std::string(cell), [kind](engine::SceneObject& root, const engine::Value&) { BuildPiece(root, kind); });
    }
}

// Gives the conveyor slide-in its two column events as plain callbacks that take a level. The
// events are looked up on each call, so the links hold no room, and a level without these events
// ignores the call.
void VaultRoomEvents::InstallLinks()
{
    ConveyorSlideInLinks& links = ConveyorSlideInLinks::Get();
    links.shakeColumns = [](Level& level) {
        if (VaultRoomEvents* events = Of(&level)) events->ShakeColumns();
    };
    links.breakColumns = [](Level& level) {
        if (VaultRoomEvents* events = Of(&level)) events->BreakColumns();
    };
}

} // namespace Enemies::ZoridOzavuv
