/*
 * Builds, drops and spawns the loose rubble of a boss defeat. RegisterTemplates turns two piece
 * tables into templates whose builder, BuildPiece, fills in body, trigger, speeds and sprites; the
 * spawners then place pieces above the view through BossDeathControl::CreatePooledObject. From
 * there a piece runs itself: OnEnable clears what its last use left, and OnFixedUpdate feels for
 * ground, moves it and hands it back to the pool once it has dropped below the screen. Template
 * names tie the tables, the spawners and the rubble data together, so a rename must reach all
 * three.
 */
#include "bosses/framework/BossDebris.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "bosses/framework/PostBossRoom.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {

using Anim = BossDeathControl::BossAnimation;

// The pooled pieces and their sizes (radius = half height); their looks are placeholders by name.
struct Piece {
    std::string_view name;
    float radius;
};
constexpr Piece kPieces[] = {
    {BossDebris::kSmall, 4.0f},           {BossDebris::kMed, 8.0f},
    {"boss falling part1", 16.0f},        {"boss falling part2", 16.0f},
    {"boss falling part3", 16.0f},        {"boss falling part horn small", 8.0f},
    {"boss falling part horn", 12.0f},    {"boss falling part horn 2", 12.0f},
};

engine::LayerMask GroundLayers()
{
    return engine::LayerMask::Of(engine::Layers::NameToLayer("Default")) |
           engine::LayerMask::Of(engine::Layers::NameToLayer("Solid")) |
           engine::LayerMask::Of(engine::Layers::NameToLayer("Diggable ground")) |
           engine::LayerMask::Of(engine::Layers::NameToLayer("Dirt"));
}

// data/bosses/rubble_falls.json, read once: fall speed and gravity by template name.
const engine::Value& RubbleFalls()
{
    // A static local, so a failed read is kept as well: the error is logged once and the file is
    // not tried again during the run.
    static const engine::Value falls = [] {
        const std::filesystem::path path = engine::Paths::DataPath() / "bosses/rubble_falls.json";
        const std::optional<std::string> text = engine::Files::ReadText(path);
        std::optional<engine::Value> doc = text ? engine::Value::Parse(*text) : std::nullopt;
        if (!doc || !doc->IsObject()) {
            engine::Log::Error("boss rubble: '" + path.string() + "' cannot be read; the pieces fall at their built-in speeds");
            return engine::Value();
        }
        return *doc;
    }();
    return falls;
}

// The tinker's own wreckage: scrap of seven looks, small and middling (pool variants 0 to 6, each
// its own template "<entry> <n>"), and one huge hull plate. The looks of an entry fall alike.
struct WreckEntry {
    std::string_view entry;
    float radius;
    // Also the number of templates registered for the entry; the spawners pick one through the
    // pool variant.
    int looks;
};
constexpr WreckEntry kTinkerWreck[] = {
    {BossDebris::kTinkerSmall, 4.0f, BossDebris::kTinkerLooks},
    {BossDebris::kTinkerMed, 8.0f, BossDebris::kTinkerLooks},
    {BossDebris::kTinkerHuge, 24.0f, 1},
};

// fallsAs: the name its speeds are authored under in the rubble table; lookSize: the placeholder's
// side when the piece's picture is drawn at its own size (0: the library's default).
void BuildPiece(engine::SceneObject& root, const engine::Value& v, const Piece& piece, std::string_view fallsAs, int lookSize = 0)
{
    auto& renderer = root.AddComponent<engine::SpriteRenderer>();
    renderer.SetSortingLayerName("Default");
    // Moved by its own step: a kinematic body, so the physics moves its trigger instead of rebuilding it.
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetKinematic(true);
    body.SetGravityScale(0.0f);
    auto& circle = root.AddComponent<engine::CircleCollider>();
    // The table's radius is only the fallback. OnEnable copies the collider's radius into
    // m_HalfHeight, so an authored radius also shifts the screen-edge tests.
    circle.SetRadius(v["radius"].AsFloat(piece.radius));
    circle.SetTrigger(true);   // it only feels for the ground; it blocks nothing
    BossDebris& debris = root.AddComponent<BossDebris>();
    debris.m_Renderer = &renderer;
    debris.m_GroundLayer = GroundLayers();
    // The falling pieces' speeds are authored together in one table; a template's own values win.
    const engine::Value& fall = RubbleFalls()[std::string(fallsAs)];
    // Three levels of fallback: the template's value, then the row in the rubble table, then the
    // member's own default.
    debris.m_FallSpeed = v["fallSpeed"].AsFloat(fall["fallSpeed"].AsFloat(debris.m_FallSpeed));
    debris.m_Gravity = v["gravity"].AsFloat(fall["gravity"].AsFloat(debris.m_Gravity));
    debris.m_DetectGround = v["detectGround"].AsBool(false);
    debris.m_StickInGround = v["stickInGround"].AsBool(false);
    debris.m_SpawnDebrisOnBounce = v["spawnDebrisOnBounce"].AsBool(false);
    debris.m_RandomFlipX = v["randomFlipX"].AsBool(true);
    // A count below 1 is raised to 1, so there is at least one sprite. With 3 the names become
    // "<piece> 1" to "<piece> 3"; with 1 the bare name is used.
    const int looks = std::max(1, v["sprites"].AsInt(1));
    for (int i = 0; i < looks; ++i) {
        const std::string name = looks == 1 ? std::string(piece.name) : std::string(piece.name) + " " + std::to_string(i + 1);
        engine::PlaceholderDesc look;
        if (lookSize > 0) look.width = look.height = lookSize;
        debris.sprites.push_back(engine::SpriteLibrary::Get(name, look));
    }
}

const BossDeathControl* Sequence() { return BossDeathControl::Instance; }

engine::SceneObject* Tracked(std::string_view name, int variant, engine::Vec3 at, bool flipped = false)
{
    return BossDeathControl::CreatePooledObject(name, variant, at, nullptr, flipped);
}

// Top edge of the view, or 0 without a camera, so spawning still has a height to work from.
float ViewTop(const CameraController* camera) { return camera ? camera->GetScreenTop() : 0.0f; }

} // namespace

// Looks count from 0 but names from 1: look 0 of 7 gives "<entry> 1", while an entry with a single
// look keeps its bare name.
std::string BossDebris::TinkerWreckTemplate(std::string_view entry, int look, int looks)
{
    return looks == 1 ? std::string(entry) : std::string(entry) + " " + std::to_string(look + 1);
}

// Up is positive, so a falling piece has negative speeds and max() acts as the terminal limit.
// With velY -3.9, gravity -0.2 and fallSpeed -4, the sum -4.1 is held at -4.
float BossDebris::NextVerticalSpeed(float velY, float gravity, float fallSpeed) { return std::max(velY + gravity, fallSpeed); }

void BossDebris::RegisterTemplates()
{
    for (const Piece& piece : kPieces) {
        engine::Templates::Register(std::string(piece.name), [piece](engine::SceneObject& root, const engine::Value& v) {
            BuildPiece(root, v, piece, piece.name);
        });
    }
    for (const WreckEntry& wreck : kTinkerWreck) {
        for (int i = 0; i < wreck.looks; ++i) {
            const std::string name = TinkerWreckTemplate(wreck.entry, i, wreck.looks);
            // Captured by value because the builder runs after this loop has ended; the Piece made
            // inside views the closure's own string. Speeds are looked up under the entry, which
            // gives its looks one shared row, and the placeholder side is the diameter: radius 24
            // gives 48.
            engine::Templates::Register(name, [name, wreck](engine::SceneObject& root, const engine::Value& v) {
                BuildPiece(root, v, Piece{name, wreck.radius}, wreck.entry, static_cast<int>(wreck.radius * 2.0f));
            });
        }
    }
}

// Call this after the piece is enabled, since OnEnable puts m_DetectGround back to its stored
// value.
void BossDebris::SetInFront(bool inFront, bool detectGround, bool stickInGround)
{
    SetInFront(inFront);
    m_DetectGround = detectGround;
    m_StickInGround = stickInGround;
}

// Depth is set through the sorting order because OnFixedUpdate rewrites z to 10 on each step it
// moves the piece.
void BossDebris::SetInFront(bool inFront)
{
    if (m_Renderer) m_Renderer->SetSortingOrder(inFront ? m_Z1SortingOrder : m_Z10SortingOrder);
}

// HitGround and SetInFront both change m_DetectGround; this copy lets a reused piece start with
// its own setting again.
void BossDebris::OnAwake() { m_DetectGroundStore = m_DetectGround; }

void BossDebris::OnEnable()
{
    m_ShouldRemove = false;
    m_CircleCol = GetObject().GetComponent<engine::CircleCollider>();
    m_HalfHeight = m_CircleCol ? m_CircleCol->Radius() : 16.0f;
    if (m_UseSprites && m_Renderer && !sprites.empty()) {
        m_Renderer->SetSprite(sprites[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(sprites.size())))]);
    }
    m_Landed = false;
    m_DetectGround = m_DetectGroundStore;
    if (m_RandomFlipX) {
        engine::Vec3 s = GetObject().LocalScale();
        // Overwrites the x scale with 1 or -1, so any other width scale is lost when random
        // flipping is on.
        s.x = engine::Random::Range(0, 2) == 0 ? 1.0f : -1.0f;
        GetObject().SetLocalScale(s);
    }
    // Speeds are zeroed on enable, so a starting velocity has to be given afterwards, as HitGround
    // does for its chips.
    m_VelX = 0.0f;
    m_VelY = 0.0f;
    m_OnScreen = false;
}

void BossDebris::HitGround()
{
    // One contact per use: after its bounce the piece no longer feels the ground, falls through it
    // and leaves by the bottom of the screen.
    m_DetectGround = false;
    if (m_StickInGround) {
        m_Landed = true;
        SoundManager::Play("block_impact", 0.7f, false, 0, false, 0.75f + engine::Random::Range(0.0f, 0.5f), 128);
        return;
    }
    const Player* hero = StageController::CurrentHero();
    const engine::Vec3 p = GetObject().Position();
    // The bounce keeps 60 percent of the speed: a piece landing at -5 leaves at 3.
    m_VelY *= -0.6f;
    // Pushes the piece away from the hero, harder with distance: 50 units to his right gives 1.0
    // to the right. Without a hero it bounces straight up.
    m_VelX = (p.x - (hero ? hero->GetObject().Position().x : p.x)) * 0.02f;
    if (!m_SpawnDebrisOnBounce) return;
    const float xs[] = {p.x - 4.0f, p.x - 4.0f, p.x};
    const float vx[] = {-2.0f, 0.0f, 2.0f};
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject* piece = Tracked(kSmall, 0, {xs[i], p.y - m_HalfHeight, 0.0f});
        if (BossDebris* d = piece ? piece->GetComponent<BossDebris>() : nullptr) d->SetInitVel(vx[i], engine::Random::Range(0.0f, 8.0f));
    }
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 8.0f, 1.3f, 0.82f, 1.0f);
}

void BossDebris::OnFixedUpdate()
{
    // A stuck piece stays where it hit and never reaches the removal test below, so something else
    // must return it.
    if (m_Landed) return;
    // Acts on the mark set at the end of an earlier step, so a piece goes back to the pool one
    // step after leaving the view.
    if (m_ShouldRemove) {
        if (ObjectPool* pool = ObjectPool::Instance()) {
            pool->Remove(GetObject());
        } else {
            GetObject().SetActive(false);
        }
        return;
    }
    engine::Vec3 p = GetObject().Position();
    // Tested before moving, at the place the last step reached. Requiring m_OnScreen lets pieces
    // that start far above the view pass through the rock up there instead of bouncing out of
    // sight.
    if (m_DetectGround && m_OnScreen && m_CircleCol) {
        const engine::Vec2 at = engine::Vec2{p.x, p.y} + m_CircleCol->Offset();
        engine::World* world = engine::World::Current();
        if (world && engine::Physics::Of(*world).OverlapCircle(at, m_CircleCol->Radius(), engine::QueryFilter::Solid(m_GroundLayer))) {
            HitGround();
            if (m_Landed) return;
        }
    }
    m_VelY = NextVerticalSpeed(m_VelY, m_Gravity, m_FallSpeed);
    // Sideways drift loses 2 percent per step.
    m_VelX *= 0.98f;
    p = {p.x + m_VelX, p.y + m_VelY, 10.0f};
    GetObject().SetPosition(p);
    const CameraController* camera = CameraController::Instance();
    if (!camera) return;
    // Both edge tests use the whole piece, so one that is partly visible counts as on screen.
    // Being above the view never removes it, as pieces start there.
    if (p.y - m_HalfHeight > camera->GetScreenTop()) {
        m_OnScreen = false;
    } else if (p.y + m_HalfHeight < camera->GetScreenBottom()) {
        m_ShouldRemove = true;
    } else {
        m_OnScreen = true;
    }
}

void BossDebris::SpawnFallingDebris(BossDeathControl::BossAnimation animation, const CameraController* camera)
{
    // Four calls in ten drop nothing, which keeps the fall uneven.
    if (engine::Random::Value() < 0.4f) return;
    float left = 0.0f;
    if (const StageController* stage = StageController::Instance()) {
        for (const Level* level : stage->levels) {
            if (level && level->m_SpecialType == SpecialRoomType::BOSS) {
                left = level->LevelPosition().x;
                break;
            }
        }
    }
    // Measured from the left edge of the first boss level, or from 0 if there is none: x lands 90
    // to 438 units in. Starting 64 to 864 units above the view spreads out the arrivals.
    const engine::Vec3 at{left + 90.0f + engine::Random::Range(0.0f, 348.0f), ViewTop(camera) + 64.0f + engine::Random::Range(0.0f, 800.0f),
                          0.0f};
    // Half of the remaining calls for this boss, about 30 percent of the total, drop its own
    // scrap; the others fall through to the common rubble.
    if (animation == Anim::TinkerZirove && engine::Random::Value() < 0.5f) {
        engine::SceneObject* piece = Tracked(kTinkerSmall, engine::Random::Range(0, kTinkerLooks), at);
        if (BossDebris* d = piece ? piece->GetComponent<BossDebris>() : nullptr) d->SetInFront(false);
        return;
    }
    engine::SceneObject* piece = Tracked(engine::Random::Value() < 0.5f ? kSmall : kMed, 0, at);
    // An even chance decides whether the piece bounces once on the ground or drops straight past
    // it.
    if (BossDebris* d = piece ? piece->GetComponent<BossDebris>() : nullptr) d->SetInFront(false, engine::Random::Value() < 0.5f, false);
}

// Offsets count from the hero's x and the top of the view. Both lists are built once and live on,
// so the returned reference stays valid.
const std::vector<BossDebris::Part>& BossDebris::UniqueParts(BossDeathControl::BossAnimation animation)
{
    static const std::vector<Part> common = {
        {"boss falling part1", 0, {-95.0f, 96.0f}, false},
        {"boss falling part2", 0, {35.0f, 384.0f}, true},
        {"boss falling part3", 0, {-35.0f, 624.0f}, false},
        {"boss falling part horn small", 0, {-65.0f, 768.0f}, false},
        {"boss falling part horn", 0, {80.0f, 864.0f}, true},
        {"boss falling part horn 2", 0, {-72.5f, 864.0f}, true},
    };
    static const std::vector<Part> tinker = [] {
        std::vector<Part> parts = common;
        parts.push_back({kTinkerHuge, 0, {-50.0f, 96.0f}, false});
        const engine::Vec2 med[] = {{-140.0f, 576.0f}, {-32.0f, 192.0f}, {27.0f, 240.0f}, {101.0f, 864.0f},
                                    {72.0f, 768.0f},   {103.0f, 720.0f}, {123.0f, 240.0f}};
        // The index serves as both pool variant and position, so med needs an entry for each of
        // the kTinkerLooks looks.
        for (int i = 0; i < kTinkerLooks; ++i) parts.push_back({kTinkerMed, i, med[i], false});
        return parts;
    }();
    return animation == Anim::TinkerZirove ? tinker : common;
}

void BossDebris::SpawnUniqueFallingParts(BossDeathControl::BossAnimation animation, const CameraController* camera)
{
    const Player* hero = StageController::CurrentHero();
    // Centres the fall on the hero, else on the camera, else on 0.
    const float x = hero ? hero->GetObject().Position().x : (camera ? camera->GetFloatPosition().x : 0.0f);
    const float top = ViewTop(camera);
    for (const Part& part : UniqueParts(animation)) {
        engine::SceneObject* piece = Tracked(part.pooled, part.variant, {x + part.offset.x, top + part.offset.y, 0.0f}, part.flipped);
        // The tinker's own wreckage falls behind the hero.
        if (part.pooled.starts_with("tinker")) {
            if (BossDebris* d = piece ? piece->GetComponent<BossDebris>() : nullptr) d->SetInFront(false);
        }
    }
    // The running sequence's own room comes first; the shared instance is the fallback. With
    // neither, the parts still fall but no aftermath debris is switched on.
    PostBossRoom* room = Sequence() ? Sequence()->m_PostBossRoom : nullptr;
    if (!room) room = PostBossRoom::Instance;
    if (room) room->SetSpawnAftermathDebris(true);
}
