/*
 * Runs the aqua mole's fight as a cycle of idling and attacking, driven by fixed-step routines and
 * by handlers on clip ends. The intro routines raise the boss, hand over to the dialogue and then
 * start the first idle; IdleCor draws the next attack through DoRandomMove, and DoMove starts it.
 * The wall hit and the throw lead back to the idle through DoMove. m_CurrentMove, m_DialogueEnded
 * and m_TransitionRunning decide whether a move's handlers may run, and IsPaused holds the waits
 * that look at it. OnDeath stops all of this at once.
 */
#include "bosses/aquamole/AquaMoleZirove.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/aquamole/AquaMoleCommon.hpp"

#include "bosses/aquamole/AquaMoleParts.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "enemies/air/water/Fish.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/ground/water/AMKPirrouetteSparks.hpp"
#include "enemies/ground/water/Tadvolt.hpp"
#include "enemies/threats/Bubble.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Extensions.hpp"
#include "gear/relics/thrown/MobileGear.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/AddWaterOverlay.hpp"
#include "terrain/water/WaterSource.hpp"
#include "terrain/objects/SmallLevelObjects.hpp"
#include "terrain/water/WaterTile.hpp"

// Set on awake and cleared on destroy, so it is null whenever no boss exists and callers must test
// it.
AquaMoleZirove* AquaMoleZirove::Instance = nullptr;

namespace {
using AquaMoleCommon::Dt;
using AquaMoleCommon::MoveTowards;
using AquaMoleCommon::Walls;
using AquaMoleCommon::SqrDist;
using AquaMoleCommon::Snd;
using AquaMoleCommon::SmallSplashSFX;


} // namespace

// ---- the move table ----

const std::map<std::string, AquaMoleZirove::Handler, std::less<>>& AquaMoleZirove::HandlerTable()
{
    // Maps the handler names used in the data to methods. The transparent std::less<> lets
    // BindMove look up a string_view without building a string. A new handler can be named by a
    // move only once it has an entry here.
    static const std::map<std::string, Handler, std::less<>> table = {
        {"IdleInit", &AquaMoleZirove::IdleInit},
        {"ThrowEnemyInit", &AquaMoleZirove::ThrowEnemyInit},
        {"ThrowEnemyUpdate", &AquaMoleZirove::ThrowEnemyUpdate},
        {"BellySlideInit", &AquaMoleZirove::BellySlideInit},
        {"BellySlideUpdate", &AquaMoleZirove::BellySlideUpdate},
        {"SharkAttackInit", &AquaMoleZirove::SharkAttackInit},
        {"DolphinAttackInit", &AquaMoleZirove::DolphinAttackInit},
        {"PirouetteInit", &AquaMoleZirove::PirouetteInit},
    };
    return table;
}

// Adds the named handlers to the record's two events. An empty name is allowed and adds nothing,
// while an unknown one is logged and makes the result false without keeping the other from being
// bound.
bool AquaMoleZirove::BindMove(AquaMoleMove& move, std::string_view initHandler, std::string_view updateHandler)
{
    bool ok = true;
    const auto& table = HandlerTable();
    for (auto [name, list] : {std::pair{initHandler, &move.Init}, std::pair{updateHandler, &move.Update}}) {
        if (name.empty()) continue;
        const auto it = table.find(name);
        if (it == table.end()) {
            engine::Log::Error("aqua mole: move \"" + move.m_Name + "\" names the handler \"" + std::string(name) +
                               "\", which does not exist; left unbound");
            ok = false;
            continue;
        }
        const Handler h = it->second;
        // Captures the boss and the method but not the record, so the handler still works if the
        // move table grows and its records are moved.
        list->Add([this, h] { (this->*h)(); });
    }
    return ok;
}

// Reports whether the fight can run on this table: it needs an "Idle" record, and every draw above
// half health must find something. It only logs and returns; BuildBoss does the repair.
bool AquaMoleZirove::CheckMoveTable(const std::vector<AquaMoleMove>& moves, std::string_view owner)
{
    bool ok = true;
    if (std::none_of(moves.begin(), moves.end(), [](const AquaMoleMove& m) { return m.m_Name == AquaMoleRules::kIdle; })) {
        engine::Log::Error(std::string(owner) + ": the move table has no \"Idle\" record");
        ok = false;
    }
    std::vector<AquaMoleRules::MoveFlags> flags;
    for (const AquaMoleMove& m : moves) flags.push_back({m.m_Name, m.m_IncludeMove, m.m_AdvancedMove});
    // Above half with any previous move: a draw must still find a record.
    bool drawable = !AquaMoleRules::EligibleMoves(flags, -1, false).empty();
    // Tries as previous move each one that can have been drawn above half. A table can pass the
    // first test and fail here: with one basic and two advanced records included, the count of
    // three bars a repeat of the basic one, and the advanced ones are not yet allowed, so nothing
    // is left.
    for (int prev = 0; prev < static_cast<int>(flags.size()) && drawable; ++prev) {
        if (flags[static_cast<size_t>(prev)].name != AquaMoleRules::kIdle && flags[static_cast<size_t>(prev)].include &&
            !flags[static_cast<size_t>(prev)].advanced) {
            drawable = !AquaMoleRules::EligibleMoves(flags, prev, false).empty();
        }
    }
    if (!drawable) {
        engine::Log::Error(std::string(owner) + ": the move table has no eligible record to draw; the boss idles and throws");
        ok = false;
    }
    return ok;
}

std::vector<AquaMoleRules::MoveFlags> AquaMoleZirove::MoveFlags() const
{
    std::vector<AquaMoleRules::MoveFlags> flags;
    // Keeps the order of m_Moves, because DrawMove answers with an index into this list that
    // DoRandomMove uses on m_Moves.
    for (const AquaMoleMove& m : m_Moves) flags.push_back({m.m_Name, m.m_IncludeMove, m.m_AdvancedMove, m.m_LeftOut});
    return flags;
}

int AquaMoleZirove::FindMove(std::string_view name) const
{
    for (int i = 0; i < static_cast<int>(m_Moves.size()); ++i) {
        if (m_Moves[static_cast<size_t>(i)].m_Name == name) return i;
    }
    return -1;
}

// True when the point lies under one of the current level's drawbridges. With no level there is no
// bridge to be under, so the answer is false.
bool AquaMoleZirove::BelowDrawbridge(engine::Vec2 point)
{
    const StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    if (!level) return false;
    for (const DrawBridge* bridge : DrawBridge::LevelBridges(level)) {
        if (!bridge) continue;
        // Its width: what its solid parts cover, else what it shows.
        std::optional<engine::Vec2> span;
        auto widen = [&span](const engine::Rect& r) {
            // The span holds the left edge in x and the right edge in y. Pieces covering 10 to 26
            // and 40 to 56 give 10 to 56, with the gap between them counted as bridge.
            span = span ? engine::Vec2{std::min(span->x, r.x), std::max(span->y, r.x + r.width)} : engine::Vec2{r.x, r.x + r.width};
        };
        for (const engine::Collider* c : bridge->GetObject().GetComponentsInChildren<engine::Collider>()) {
            if (!c->IsTrigger()) widen(c->Bounds());
        }
        if (!span) {
            for (const engine::SpriteRenderer* r : bridge->GetObject().GetComponentsInChildren<engine::SpriteRenderer>()) {
                if (r->GetSprite()) widen(r->Bounds());
            }
        }
        if (AquaMoleRules::BelowBridge(point, bridge->GetObject().Position().y, span)) return true;
    }
    return false;
}

// ---- set-up ----

void AquaMoleZirove::OnAwake() { Instance = this; }

void AquaMoleZirove::OnDestroy()
{
    // Cleared only if it still points here, so that a boss awakened later is not forgotten when an
    // earlier one goes.
    if (Instance == this) Instance = nullptr;
    SetGrindLoop(false);
}

void AquaMoleZirove::OnStart()
{
    if (Animated* anim = m_Enemy ? m_Enemy->m_Anim : nullptr) {
        // These clip ends drive the moves onward, so a clip that is replaced before its end never
        // calls its handler. OnHit therefore calls OnWallHitEnd itself when it cuts "hitwall"
        // short.
        anim->SetEndOfAnimDelegate("hitwall", [this] { OnWallHitEnd(); });
        anim->SetEndOfAnimDelegate("bellyslideanticipate", [this] { OnBellySlideAnticipateEnd(); });
        anim->SetEndOfAnimDelegate("pullfrompockets", [this] { OnThrowEnemy(); });
        anim->SetEndOfAnimDelegate("throw", [this] { OnThrowEnemyEnd(); });
        anim->SetEndOfAnimDelegate("intro", [this] { OnIntroEnded(); });
    }
    SetCollider("Standard");
    if (m_Enemy && m_Enemy->m_SpriteRenderer) {
        m_DefaultSortingLayerName = m_Enemy->m_SpriteRenderer->SortingLayerName();
        m_DefaultSortingOrder = m_Enemy->m_SpriteRenderer->SortingOrder();
    }
    // Taken once, before any hit, as the base for the half-health rule. A fraction is dropped.
    m_InitialHealth = m_Enemy ? static_cast<int>(m_Enemy->m_Health) : 0;
    m_WaterSourcesInStage.clear();
    if (engine::SceneObject* parent = GetObject().Parent()) {
        // Looks through the boss's parent, so only sources in its own room are found. They are
        // switched off here unless the data asks for water from the start.
        for (WaterSource* source : parent->GetComponentsInChildren<WaterSource>(false)) {
            m_WaterSourcesInStage.emplace_back(source);
            if (!m_WaterFromStart) source->SetEnabled(false);
        }
    }
    // Sea parts made before the boss register here instead.
    for (AquaMoleSea* part : AquaMoleSea::Sea) {
        if (part && std::find(m_SeaParts.begin(), m_SeaParts.end(), part) == m_SeaParts.end()) m_SeaParts.push_back(part);
    }
    // Stored before the boss is moved, so it keeps the placed position and not the hidden one
    // below the sea. Without sea parts the boss stays where it was placed.
    m_StartPos = GetObject().Position();
    if (!m_SeaParts.empty()) MoveTo({m_StartPos.x, GetBelowSeaYPos(), m_StartPos.z});
    SetKinematic(true);
    if (m_Enemy) m_Enemy->Flip(true);
}

// ---- terms ----

Level* AquaMoleZirove::CurrentLevel() const
{
    // The stage's current level comes first; the enemy's own level stands in while the stage has
    // none.
    if (StageController* stage = StageController::Instance(); stage && stage->m_CurrentLevel) return stage->m_CurrentLevel;
    return m_Enemy ? m_Enemy->m_Level : nullptr;
}

engine::Vec3 AquaMoleZirove::GetLevelCenter() const
{
    const Level* level = CurrentLevel();
    if (!level) return GetObject().Position();
    // The level's origin is its top left corner, so the centre lies to the right and down. A level
    // of 25 by 15 tiles is 400 by 240, and its centre is 200 right of the origin and 120 below it.
    return level->GetObject().Position() + engine::Vec3{GetLevelWidth() / 2.0f, -GetLevelHeight() / 2.0f, 0.0f};
}

float AquaMoleZirove::GetLevelWidth() const
{
    const Level* level = CurrentLevel();
    return level ? static_cast<float>(level->m_Width) * 16.0f : 0.0f;
}

float AquaMoleZirove::GetLevelHeight() const
{
    const Level* level = CurrentLevel();
    return level ? static_cast<float>(level->m_Height) * 16.0f : 0.0f;
}

float AquaMoleZirove::SeaLine() const
{
    // The first part still present speaks for the whole sea, which assumes that the parts stand at
    // one height. With none left, the level's centre stands in.
    for (AquaMoleSea* part : m_SeaParts) {
        if (part) return part->GetObject().Position().y;
    }
    return GetLevelCenter().y;
}

int AquaMoleZirove::GetFacingDir() const { return GetObject().LocalScale().x >= 0.0f ? 1 : -1; }

void AquaMoleZirove::FaceCenter()
{
    // Turns toward the camera's x, not the middle of the level, unless there is no camera.
    const CameraController* camera = CameraController::Instance();
    const float camX = camera ? camera->GetFloatPosition().x : GetLevelCenter().x;
    if (m_Enemy) m_Enemy->Flip(GetObject().Position().x < camX);
}

bool AquaMoleZirove::IsPlayerHigh(float distance) const
{
    const StageController* stage = StageController::Instance();
    const engine::Vec3 p = GetObject().Position();
    const Player* hero = stage ? stage->GetNearestPlayer(p.x, p.y) : nullptr;
    // The difference is taken without its sign, so a hero far below counts just as one far above
    // does. With no hero the answer is false.
    return hero && std::fabs(hero->GetObject().Position().y - p.y) > distance;
}

engine::Rect AquaMoleZirove::GetFullBounds() const
{
    const engine::Vec3 p = GetObject().Position();
    // The box starts as the boss's own position and grows from there, so it contains that point
    // even if the colliders do not. Without colliders it is an empty box at the position.
    float x0 = p.x, x1 = p.x, y0 = p.y, y1 = p.y;
    if (m_Enemy && m_Enemy->m_MainColliderObject) {
        for (const engine::Collider* c : m_Enemy->m_MainColliderObject->GetComponents<engine::Collider>()) {
            const engine::Rect b = c->Bounds();
            x0 = std::min(x0, b.x);
            y0 = std::min(y0, b.y);
            x1 = std::max(x1, b.x + b.width);
            y1 = std::max(y1, b.y + b.height);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Tells real walls from other solid things. The search climbs through the parents because a
// collider may sit on a child: one anywhere under the boss or a thrown gear is not a wall.
bool AquaMoleZirove::IsWallCollider(const engine::Collider* c)
{
    if (!c || c->IsTrigger()) return false;
    for (const engine::SceneObject* o = &c->GetObject(); o; o = o->Parent()) {
        if (o->GetComponent<AquaMoleZirove>() || o->GetComponent<MobileGear>()) return false;
    }
    return true;
}

// Makes one named set the boss's body. Besides switching the children it renews three things that
// must agree: the enemy's main collider object, the cached colliders and the boxes the water
// overlay uses. Switching a set directly would leave these stale. A name that matches nothing
// turns every set off and leaves the main object as it was.
void AquaMoleZirove::SetCollider(std::string_view name)
{
    if (!m_CollidersParent) return;
    for (const auto& child : m_CollidersParent->Children()) {
        const bool on = child->Name() == name;
        child->SetActive(on);
        if (on && m_Enemy) m_Enemy->m_MainColliderObject = child.get();
    }
    m_Colliders.clear();
    if (m_Enemy && m_Enemy->m_MainColliderObject) m_Colliders = m_Enemy->m_MainColliderObject->GetComponents<engine::Collider>();
    if (m_AddWaterOverlay) {
        m_AddWaterOverlay->m_HitBoxes.clear();
        for (engine::Collider* c : m_Colliders) {
            if (auto* box = dynamic_cast<engine::BoxCollider*>(c)) m_AddWaterOverlay->m_HitBoxes.push_back(box);
        }
    }
}

void AquaMoleZirove::EnableHitbox(std::string_view name, bool activate)
{
    if (!m_HitBoxesParent) return;
    // At most the named set is on afterwards. With activate false the name plays no part and all
    // sets go off, which is why OnDeath can pass "Standard" during any move.
    for (const auto& child : m_HitBoxesParent->Children()) child->SetActive(activate && child->Name() == name);
}

void AquaMoleZirove::EnableWaterSources(bool enable)
{
    // The list holds handles, so a source destroyed in the meantime is passed over.
    for (const auto& source : m_WaterSourcesInStage) {
        if (WaterSource* s = source.Get()) s->SetEnabled(enable);
    }
}

bool AquaMoleZirove::AnyWaterSourceOn() const
{
    return std::any_of(m_WaterSourcesInStage.begin(), m_WaterSourcesInStage.end(),
                       [](const engine::Handle<WaterSource>& s) { return s.Get() && s.Get()->IsEnabled(); });
}

bool AquaMoleZirove::FirstWaterSourceOn() const
{
    return !m_WaterSourcesInStage.empty() && m_WaterSourcesInStage.front().Get() && m_WaterSourcesInStage.front().Get()->IsEnabled();
}

// Picks one of the level's waypoints of this priority at random. Waypoints are stored relative to
// the level and are turned into world positions on return. With no level or no match the result is
// the zero vector, so callers need to know that the priority exists in the room.
engine::Vec3 AquaMoleZirove::GetRandomWayPointPos(int priority) const
{
    const Level* level = CurrentLevel();
    if (!level) return {};
    std::vector<engine::Vec3> spots;
    for (const Level::WayPoint& w : level->m_WayPoints) {
        if (w.priority == priority) spots.push_back(w.position);
    }
    if (spots.empty()) return {};
    const engine::Vec3 local = spots[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(spots.size())))];
    return level->GetObject().TransformPoint(local);
}

bool AquaMoleZirove::HalfHealthReached() const
{
    return m_Enemy && AquaMoleRules::AtOrBelowHalf(m_Enemy->m_Health, m_InitialHealth);
}

std::string AquaMoleZirove::CurrentAnimation() const
{
    return m_Enemy && m_Enemy->m_Anim ? m_Enemy->m_Anim->GetCurrentAnimation() : std::string();
}

engine::Rigidbody* AquaMoleZirove::Body() const { return m_Enemy ? m_Enemy->m_Body : nullptr; }

void AquaMoleZirove::Play(std::string_view clip, bool restart)
{
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation(clip, restart);
}

void AquaMoleZirove::SetKinematic(bool kinematic)
{
    if (engine::Rigidbody* body = Body()) body->SetKinematic(kinematic);
}

void AquaMoleZirove::SetVelocity(engine::Vec2 v)
{
    if (engine::Rigidbody* body = Body()) body->SetVelocity(v);
}

engine::Vec2 AquaMoleZirove::Velocity() const { return Body() ? Body()->Velocity() : engine::Vec2{}; }

void AquaMoleZirove::MoveTo(engine::Vec3 p)
{
    // The object and its body are moved together, so physics does not go on from the old place.
    // The body is flat, so z is kept by the object alone.
    GetObject().SetPosition(p);
    if (engine::Rigidbody* body = Body()) body->SetPosition(p.XY());
}

void AquaMoleZirove::SetOverlay(bool on)
{
    if (m_AddWaterOverlay) m_AddWaterOverlay->SetEnabled(on);
}

void AquaMoleZirove::SetSorting(std::string_view layer, int order)
{
    if (!m_Enemy || !m_Enemy->m_SpriteRenderer) return;
    m_Enemy->m_SpriteRenderer->SetSortingLayerName(layer);
    m_Enemy->m_SpriteRenderer->SetSortingOrder(order);
}

void AquaMoleZirove::RestoreSorting() { SetSorting(m_DefaultSortingLayerName, m_DefaultSortingOrder); }

// Keeps the handle of the running move's routine in m_MoveCor. Starting another replaces the
// handle but does not stop the earlier routine.
void AquaMoleZirove::StartMoveRoutine(engine::Routine r) { m_MoveCor = StartRoutine(std::move(r)); }

// Gives the y of the ground below a point, or nothing if the ray finds none. With wallsFirst, hits
// on the boss itself, on thrown gear and on triggers are passed over first; if no wall is among
// the hits, the plain ray still decides.
std::optional<float> AquaMoleZirove::GroundBelow(engine::Vec3 from, float distance, bool wallsFirst) const
{
    engine::Physics& physics = engine::Physics::Get();
    if (wallsFirst) {
        for (const engine::RayHit& hit : physics.RayCastAll(from.XY(), {0.0f, -1.0f}, distance, Walls(m_WallCheckLayer))) {
            if (IsWallCollider(hit.collider)) return hit.point.y;
        }
    }
    if (auto hit = physics.RayCast(from.XY(), {0.0f, -1.0f}, distance, Walls(m_WallCheckLayer))) return hit->point.y;
    return std::nullopt;
}

// ---- effects ----

void AquaMoleZirove::SpawnBigSplash(engine::Vec3 pos, bool up)
{
    // Held within 169 of the level's centre going up and 180 going down, so a splash near the edge
    // stays in the room. With the centre at 200, an upward splash asked for at 400 appears at 369.
    const float x = AquaMoleRules::ClampBigSplashX(pos.x, GetLevelCenter().x, up);
    const bool right = engine::Random::Value() >= 0.5f;
    engine::SceneObject* splash = ObjectPool::CreateIfPooled("amk splash", 0, {x, GetSeaSplashYPos() + 16.0f, pos.z});
    // The pool may have nothing to give; the splash is only for show, so it is left out.
    if (!splash) return;
    splash->SetLocalScale(engine::Vec3{right ? 1.0f : -1.0f, 1.0f, 0.0f});
    if (Animated* anim = splash->GetComponent<Animated>()) anim->PlayAnimation(up ? "splashup" : "splashdown", true);
    if (auto* sr = splash->GetComponent<engine::SpriteRenderer>()) {
        sr->SetSortingLayerName("Gems");
        sr->SetSortingOrder(15);
    }
}

void AquaMoleZirove::SpawnSmallSplash(engine::Vec3 pos, float yOffset)
{
    // Small splashes may go out to 190 from the centre, further than the big ones. yOffset shifts
    // the splash from its usual height.
    const float x = AquaMoleRules::ClampSmallSplashX(pos.x, GetLevelCenter().x);
    const bool right = engine::Random::Value() >= 0.5f;
    engine::SceneObject* splash = ObjectPool::CreateIfPooled("amk splash", 0, {x, GetSeaSplashYPos() + 16.0f + yOffset, pos.z});
    if (!splash) return;
    splash->SetLocalScale(engine::Vec3{right ? 1.0f : -1.0f, 1.0f, 0.0f});
    if (Animated* anim = splash->GetComponent<Animated>()) anim->PlayAnimation("splashsmall");
    if (auto* sr = splash->GetComponent<engine::SpriteRenderer>()) {
        sr->SetSortingLayerName("Gems");
        sr->SetSortingOrder(15);
    }
}

void AquaMoleZirove::SpawnSplashes(engine::Vec3 position, int amount, engine::Vec2 size, engine::Vec2 forceXRange,
                                   engine::Vec2 forceYRange)
{
    for (int i = 0; i < amount; ++i) {
        // The size is a half extent: {38, 4} spreads the drops over 76 by 8 around the position.
        const float r1 = engine::Random::Range(-size.x, size.x);
        const float r2 = engine::Random::Range(-size.y, size.y);
        const bool mirrored = engine::Random::Value() > 0.5f;
        engine::SceneObject* drop = ObjectPool::CreateIfPooled("water evaporate", 0, position + engine::Vec3{r1, r2, 0.0f});
        if (!drop) continue;
        drop->SetLocalScale(engine::Vec3{mirrored ? -1.0f : 1.0f, 1.0f, 0.0f});
        if (auto* body = drop->GetComponent<engine::Rigidbody>()) {
            const auto pick = [](engine::Vec2 range, int lo, int hi) {
                // An empty range means that the caller gave none, and the whole-number default is
                // used: -30 to 30 sideways and 40 to 80 up. IntroCor relies on this by passing {}
                // for both.
                if (range.x * range.x + range.y * range.y < 1e-10f) return static_cast<float>(engine::Random::Range(lo, hi));
                return engine::Random::Range(range.x, range.y);
            };
            const float vx = pick(forceXRange, -30, 30);
            const float vy = pick(forceYRange, 40, 80);
            body->SetVelocity({vx, vy});
        }
    }
}

void AquaMoleZirove::DoWaves(bool up, float force, int reach, float customX)
{
    // Zero means no x of its own was given, and the boss's position is used.
    const float x = customX != 0.0f ? customX : GetObject().Position().x;
    std::vector<float> xs;
    // A missing part is entered far away and not left out, so that the index found still fits
    // m_SeaParts. If only missing parts remain, the test below stops the splash.
    for (AquaMoleSea* part : m_SeaParts) xs.push_back(part ? part->GetObject().Position().x : 1e9f);
    const int nearest = AquaMoleRules::NearestPart(xs, x);
    if (nearest >= 0 && m_SeaParts[static_cast<size_t>(nearest)]) m_SeaParts[static_cast<size_t>(nearest)]->Splash(up, force, reach);
}

// ---- sounds ----

void AquaMoleZirove::Sound(std::string_view key, float volume, int gap, float pitch, bool loop)
{
    // SoundManager takes the loop flag before the gap and the pitch, unlike this method, so the
    // arguments change places here.
    SoundManager::Play(key, volume, loop, gap, false, pitch, 128);
}

void AquaMoleZirove::SetGrindLoop(bool on)
{
    // The flag makes repeated calls harmless: the loop is not started twice, and it is stopped
    // only if this boss started it. Several ways out of a slide can therefore all call it with
    // false.
    if (on == m_GrindLoop) return;
    m_GrindLoop = on;
    if (on) SoundManager::Play("ridur grind", 0.5f, true, 8, false, 1.0f, 128);
    else SoundManager::Stop("ridur grind");
}

void AquaMoleZirove::BounceSFX() { SoundManager::Play("wall_hole_dispense", 0.7f, false, 8, false, 1.0f, 128); }
void AquaMoleZirove::BigBounceSFX() { SoundManager::Play("cell_dirt_wobble", 0.35f, false, 8, false, 1.0f, 128); }

namespace {
void PoseSFX()
{
    SoundManager::Play("mk_teleport", 0.7f, false, 8, false, 1.0f, 128);
    SmallSplashSFX();
}
void FadeOutRumble()
{
    if (SoundManager* s = SoundManager::Instance()) s->FadeOutSound("earthquake");
}
} // namespace

// ---- waits ----

engine::Routine AquaMoleZirove::WaitWhilePaused()
{
    while (IsPaused) co_await engine::NextFixedStep{};
}

engine::Routine AquaMoleZirove::WaitForFramesOrWhilePaused(int frames)
{
    int done = 0;
    // Only steps outside a pause are counted. The loop after it holds the caller back if a pause
    // began on the very last step, so nothing resumes in a paused room.
    while (done < frames) {
        co_await engine::NextFixedStep{};
        if (!IsPaused) ++done;
    }
    while (IsPaused) co_await engine::NextFixedStep{};
}

engine::Routine AquaMoleZirove::WaitForSecondsOrWhilePaused(float seconds)
{
    float elapsed = 0.0f;
    // Adds up step lengths, so the wait is rounded up to whole steps: at 50 steps a second 0.25 s
    // takes 13, since 12 steps give only 0.24. Paused steps add nothing.
    while (elapsed < seconds) {
        co_await engine::NextFixedStep{};
        if (!IsPaused) elapsed += Dt();
    }
    while (IsPaused) co_await engine::NextFixedStep{};
}

engine::Routine AquaMoleZirove::WaitUntilOrWhilePaused(std::function<bool()> predicate)
{
    for (;;) {
        while (IsPaused) co_await engine::NextFixedStep{};
        // Asked at once, so a condition that already holds costs no step. It is never asked during
        // a pause.
        if (predicate()) co_return;
        co_await engine::NextFixedStep{};
    }
}

engine::Routine AquaMoleZirove::WaitForSecondsOrUntil(float seconds, std::function<bool()> predicate)
{
    float elapsed = 0.0f;
    // Unlike the other waits this one does not look at IsPaused, so its time runs on during a
    // pause. A condition that is true from the start ends it without waiting a step.
    while (elapsed < seconds && !predicate()) {
        co_await engine::NextFixedStep{};
        elapsed += Dt();
    }
}

// ---- moves ----

void AquaMoleZirove::DoMove(std::string_view name)
{
    // Worked out before m_CurrentMove changes below, since it asks which move is being left.
    const bool fromIdle = name != AquaMoleRules::kIdle && m_CurrentMove >= 0 &&
                          m_Moves[static_cast<size_t>(m_CurrentMove)].m_Name == AquaMoleRules::kIdle;
    const int index = FindMove(name);
    // An unknown name leaves everything as it was, so the current move goes on.
    if (index < 0) {
        engine::Log::Error("aqua mole: no move named \"" + std::string(name) + "\"");
        return;
    }
    m_CurrentMove = index;
    ++m_MovesStarted;
    if (name != AquaMoleRules::kIdle) {
        const StageController* stage = StageController::Instance();
        engine::Log::Info("aqua mole: move " + std::string(name) + " at step " + std::to_string(stage ? stage->Timer() : 0));
    }
    m_MoveLog.emplace_back(name);
    // Leaving the idle for an attack first takes the boss from land to sea. The move's Init is not
    // called here in that case, and the flag keeps PhysicsUpdate from running its Update before
    // the transition is over. Any other change starts the move directly, and before the dialogue
    // has ended neither happens.
    if (fromIdle && m_DialogueEnded && !m_TransitionRunning) {
        m_TransitionRunning = true;
        m_TransitionCor = StartRoutine(LandToSeaCor());
    } else if (m_DialogueEnded) {
        m_Moves[static_cast<size_t>(index)].Init.Invoke();
    }
    // The idle is not recorded. Otherwise it would stand between any two attacks, and the rule
    // against repeats would never apply.
    if (name != AquaMoleRules::kIdle) m_PrevMove = index;
}

void AquaMoleZirove::DoRandomMove()
{
    const bool half = HalfHealthReached();
    // Compares the health now with that at the last draw. Starting from 25, a draw at 13 is above
    // half; the next one at 12 is the first at or below it, which puts an advanced move first. The
    // remembered value is renewed only afterwards, so this happens once.
    const int drawn = AquaMoleRules::DrawMove(m_CurrentMoveSample, MoveFlags(), m_PrevMove, half, m_PrevHalfHealth);
    m_PrevHalfHealth = half;
    if (drawn < 0) {
        // A table with nothing to draw: the boss idles and throws.
        if (FindMove("ThrowEnemy") >= 0) DoMove("ThrowEnemy");
        else DoMove(AquaMoleRules::kIdle);
        return;
    }
    DoMove(m_Moves[static_cast<size_t>(drawn)].m_Name);
}

void AquaMoleZirove::PhysicsUpdate()
{
    // During the intro, the passage from land to sea and after death no update may run, even
    // though m_CurrentMove may already name a move.
    if (!m_DialogueEnded || m_TransitionRunning || m_CurrentMove < 0) return;
    m_Moves[static_cast<size_t>(m_CurrentMove)].Update.Invoke();
}

void AquaMoleZirove::IdleInit()
{
    Play("idle", true);
    SetCollider("Standard");
    EnableHitbox("Standard", true);
    // The idle stands on the ground under normal physics; the intro and the defeat make the body
    // kinematic.
    SetKinematic(false);
    SetOverlay(true);
    // OnHit reads this flag to know that there is an idle to cut short.
    m_IdleRunning = true;
    m_IdleCor = StartRoutine(IdleCor());
}

// Idles for 0.3 s, then for as long as the wind pushes the boss, and then draws the next move. A
// hit can end it sooner through StopIdleCor.
engine::Routine AquaMoleZirove::IdleCor()
{
    co_await WaitForSecondsOrWhilePaused(0.3f);
    co_await WaitUntilOrWhilePaused([this] {
        const bool pushed = m_Enemy && m_Enemy->m_Anim && m_Enemy->m_Anim->IsState(Enemy::PUSHED);
        const bool windPush = m_Enemy && (m_Enemy->m_PushType == Enemy::PUSH_TPE::WIND ||
                                          m_Enemy->m_PushType == Enemy::PUSH_TPE::SUPER_KNOCKBACK);
        // Both must hold to delay the attack: a push of another kind does not, nor does a push
        // type that remains after the pushed state has ended.
        return !(pushed && windPush);
    });
    // Ends itself: the next move is drawn and started before this routine returns.
    const engine::RoutineHandle self = m_IdleCor;
    // Cleared before the draw, because a table with nothing to draw may start a new idle at once.
    // Clearing afterwards would wipe out that idle's handle and flag.
    m_IdleCor = {};
    m_IdleRunning = false;
    if (m_Enemy) m_Enemy->SetPushableByWind(false, false);
    EnableHitbox("Standard", false);
    DoRandomMove();
    (void)self;
}

void AquaMoleZirove::StopIdleCor(bool doRandomMove)
{
    if (m_Enemy) m_Enemy->SetPushableByWind(false, false);
    EnableHitbox("Standard", false);
    // The old handle is kept aside and the fields are emptied before the draw, which may set them
    // again. Only the old routine is then stopped, and an idle started by the draw goes on.
    const engine::RoutineHandle idle = m_IdleCor;
    const bool running = m_IdleRunning;
    m_IdleCor = {};
    m_IdleRunning = false;
    if (doRandomMove) DoRandomMove();
    if (running) StopRoutine(idle);
}

// Undoes what a move may have changed in sound, depth, picture offset and sorting before the boss
// idles. It runs at the end of the "hitwall" clip, or earlier when a hit interrupts it.
void AquaMoleZirove::OnWallHitEnd()
{
    SetGrindLoop(false);
    FaceCenter();
    // Only the sideways speed is removed, so a boss still in the air keeps falling.
    SetVelocity({0.0f, Velocity().y});
    engine::Vec3 p = GetObject().Position();
    p.z = 0.0f;
    GetObject().SetPosition(p);
    if (m_SpritePivot) m_SpritePivot->SetLocalPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
    RestoreSorting();
    if (m_Enemy) m_Enemy->SetPushableByWind(false, false);
    DoMove(AquaMoleRules::kIdle);
}

void AquaMoleZirove::OnHit(Enemy::TakeHitData* data)
{
    // Hits by spikes are cancelled before anything else happens, so a spike ball neither hurts the
    // boss nor breaks off its idle.
    if (data && data->doDamage && data->doDamage->m_IsSpike) {
        data->CancelHit();
        return;
    }
    if (CurrentAnimation() == "hitwall") {
        if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->StopCurrentAnimation();
        // This starts the idle, so the test below finds it running and ends it straight away. A
        // hit during the wall recoil therefore leads to the next attack without a pause.
        OnWallHitEnd();
    }
    if (m_IdleRunning) StopIdleCor(true);
    m_SkipPose = true;
}

void AquaMoleZirove::NextPhase()
{
    // Skips ahead to the second half. The health is set to one above half and a hit of 1 follows,
    // so the change passes through the usual hit handling: from 25 it goes to 13 and then to 12.
    // Once half is reached the call does nothing.
    if (!m_Enemy || HalfHealthReached()) return;
    m_Enemy->m_Health = static_cast<float>(AquaMoleRules::HalfHealth(m_InitialHealth) + 1);
    m_Enemy->TakeHit(false, 1.0f, nullptr, nullptr, false, false, false, nullptr, nullptr);
}

void AquaMoleZirove::OnDeactivate()
{
    // The flag holds the routines in their waits, and the body is held separately because physics
    // does not look at the flag. OnReactivate has to undo both.
    IsPaused = true;
    if (engine::Rigidbody* body = Body()) m_HeldBody.Hold(*body);
}

void AquaMoleZirove::OnReactivate()
{
    IsPaused = false;
    if (engine::Rigidbody* body = Body()) m_HeldBody.Release(*body);
}

void AquaMoleZirove::OnDeath(Enemy::DeathData*)
{
    // The fight is over: no move runs on, the defeat sequence's copy of the boss takes over.
    StopAllRoutines();
    // With this false, DoMove starts no Init and PhysicsUpdate runs no Update, so a late call
    // cannot set off another attack.
    m_DialogueEnded = false;
    m_TransitionRunning = false;
    m_IdleRunning = false;
    EnableHitbox("Standard", false);
    if (engine::Rigidbody* body = Body()) {
        body->SetKinematic(true);
        body->SetVelocity({});
    }
    // The sources go off before the water already in the room is marked for removal, so they do
    // not fill it again.
    EnableWaterSources(false);
    if (Level* level = CurrentLevel()) {
        for (TileGrid* grid : {level->FrontGrid()}) {
            if (!grid) continue;
            for (WaterTile* tile : grid->m_WaterTiles) {
                if (tile) tile->m_DestroyMe = true;
            }
        }
    }
    for (const auto& ball : m_SpawnedSpikeBalls) {
        if (SpikeBall* b = ball.Get()) b->DestroyMe();
    }
    m_SpawnedSpikeBalls.clear();
    SetGrindLoop(false);
    FadeOutRumble();
}

// ---- intro ----

void AquaMoleZirove::OnPlayerEnteredRoom()
{
    if (StageController* stage = StageController::Instance()) {
        for (int p : {1, 2}) {
            // The water's pull on both heroes is off for the whole intro; OnIntroEnded restores
            // it. Either hero may be absent.
            if (Player* hero = stage->GetPlayer(p)) hero->SetWaterSpeed(0.0f);
        }
    }
    StartRoutine(IntroCor());
}

// Raises the boss on its rock until it is 48 below the level's centre, strikes a pose and asks the
// room for the dialogue. The body is kinematic, so the routine alone moves it. It ends there, and
// the fight goes on through OnDialogueEnded.
engine::Routine AquaMoleZirove::IntroCor()
{
    co_await WaitForSecondsOrUntil(1.0f, [this] { return m_SkipPreDialogue; });
    Sound("earthquake", 0.7f);
    SetKinematic(true);
    SetVelocity({});
    SetOverlay(false);
    if (m_Shake) m_Shake->StartShake(1.0f, 1.0f, true, 1.3f, 0.87f);
    int counter = 0;
    m_IntroFishCor = StartRoutine(IntroFishCor());
    const float top = GetLevelCenter().y - 48.0f;
    while (GetObject().Position().y < top) {
        ++counter;
        const engine::Vec3 p = GetObject().Position();
        // The skip flag is read at every step, so skipping halfway triples the speed for the rest
        // of the way.
        MoveTo(p + engine::Vec3{0.0f, m_SkipPreDialogue ? 3.0f : 1.0f, 0.0f});
        // Splashes on every sixth step, at the height of the sea and not of the boss.
        if (counter % 6 == 0) SpawnSplashes({p.x + 16.0f, GetSeaSplashYPos() + 8.0f, 0.0f}, 3, {38.0f, 4.0f}, {}, {});
        co_await WaitForFramesOrWhilePaused(1);
    }
    if (m_Shake) m_Shake->StopShake();
    FadeOutRumble();
    Play("introup");
    co_await WaitForSecondsOrWhilePaused(0.3f);
    if (engine::SceneObject* behind = ObjectPool::CreateIfPooled("amk splash behind", 0, GetObject().Position() + engine::Vec3{4.0f, 0.0f, 0.0f})) {
        if (Animated* anim = behind->GetComponent<Animated>()) anim->PlayAnimation("splashIntro", true);
    }
    PoseSFX();
    co_await WaitForSecondsOrWhilePaused(0.5f);
    co_await WaitForSecondsOrUntil(1.0f, [this] { return m_SkipPreDialogue; });
    if (m_BossRoomEvents) m_BossRoomEvents->ShowDialogue();
}

engine::Routine AquaMoleZirove::IntroFishCor()
{
    // Has no end of its own while the boss is enabled; JumpOffRockCor stops it through
    // m_IntroFishCor.
    while (IsEnabled()) {
        const engine::Vec3 p = GetObject().Position();
        const float x = p.x + static_cast<float>(engine::Random::Range(-64, 64));
        engine::SceneObject* fish = ObjectPool::CreateIfPooled(AMKFishAnimation::kTemplate, 0, {x, GetSeaSplashYPos(), 0.0f});
        const float jumpY = static_cast<float>(engine::Random::Range(240, 270));
        if (fish) {
            // The fish leaps back across the boss: one that starts to its right gets -120 and goes
            // left, the others go right.
            if (AMKFishAnimation* anim = fish->GetComponent<AMKFishAnimation>()) anim->Init(x > p.x ? -120.0f : 120.0f, jumpY, false);
        }
        co_await WaitForSecondsOrWhilePaused(engine::Random::Range(0.5f, 1.5f));
    }
}

void AquaMoleZirove::OnDialogueEnded()
{
    StartRoutine(JumpOffRockCor());
}

engine::Routine AquaMoleZirove::RockSinkCor()
{
    engine::SceneObject* rock = m_Rock.Get();
    if (!rock) co_return;
    const engine::Vec3 target{rock->Position().x, GetBelowSeaYPos(), 0.0f};
    // The rock is a child of the boss, so it is handed to the room first; otherwise it would
    // follow the boss's bounces.
    rock->SetParent(GetObject().Parent(), true);
    // Sinks 3 a step, so a depth of 60 takes 20 steps. The handle is asked again each time because
    // the rock may be gone after a wait.
    while (m_Rock.Get() && SqrDist(m_Rock.Get()->Position(), target) >= 1e-10f) {
        m_Rock.Get()->SetPosition(MoveTowards(m_Rock.Get()->Position(), target, 3.0f));
        co_await WaitForFramesOrWhilePaused(1);
    }
    if (engine::SceneObject* r = m_Rock.Get()) r->SetActive(false);
}

engine::Routine AquaMoleZirove::JumpOffRockCor()
{
    Play("buttwiggle");
    SetOverlay(true);
    StartRoutine(RockSinkCor());
    StopRoutine(m_IntroFishCor);
    FaceCenter();
    Sound("mk_jump2", 0.7f);
    const engine::Vec3 p = GetObject().Position();
    // The ray starts 64 above the boss, so ground level with its feet is still found, and its
    // length of 300 then reaches 236 below them. Without ground the boss bounces at its own
    // height.
    const std::optional<float> ground = GroundBelow({p.x, p.y + 64.0f, 0.0f}, 300.0f, false);
    if (!ground) engine::Log::Error("aqua mole: no ground within 300 below the rock; it bounces where it stands");
    const float groundY = ground.value_or(p.y);
    const engine::Rigidbody* body = Body();
    // The body is still kinematic, so gravity does not act on it by itself. This is the change of
    // speed for one step, added by hand in the loop.
    const float gravity = engine::Physics::Get().Gravity().y * (body ? body->GravityScale() : 1.0f) * Dt();
    for (int i = 0; i < 3; ++i) {
        // Three bounces, each weaker: 240, 160 and 80.
        const float v = static_cast<float>(3 - i) * 80.0f;
        SetVelocity({0.0f, v});
        bool bounced = false;
        for (;;) {
            const float y = GetObject().Position().y;
            const float vy = Velocity().y;
            if (y <= groundY && vy <= 0.0f) break;
            // Below the ground and on the way up, the launch speed is held until the boss has
            // cleared it, so that a deep landing does not eat up the next bounce. The sound plays
            // once per bounce however many steps this takes.
            if (y < groundY && vy > 0.0f) {
                if (!bounced) BounceSFX();
                bounced = true;
                SetVelocity({0.0f, v});
            } else {
                SetVelocity({0.0f, vy + gravity});
            }
            co_await WaitForFramesOrWhilePaused(1);
        }
    }
    // The last fall may end a little below the ground, so the boss is set exactly on it before
    // physics takes over again.
    MoveTo({GetObject().Position().x, groundY, 0.0f});
    SetVelocity({});
    SetKinematic(false);
    OnIntroEnded();
}

void AquaMoleZirove::OnIntroEnded()
{
    // Both the end of the "intro" clip and JumpOffRockCor lead here, and only the first to arrive
    // starts the fight.
    if (m_DialogueEnded) return;
    if (m_BossRoomEvents) {
        m_BossRoomEvents->OnBossIntroEnded(m_Enemy);
        m_BossRoomEvents->OnBossIntroStopOverridingPauseInput();
    }
    // Has to come before the DoMove below, which starts no move while this is false.
    m_DialogueEnded = true;
    engine::Log::Info("aqua mole: intro over");
    if (StageController* stage = StageController::Instance()) {
        for (int p : {1, 2}) {
            if (Player* hero = stage->GetPlayer(p)) hero->ResetWaterSpeed();
        }
    }
    DoMove(AquaMoleRules::kIdle);
}

// ---- throw ----

void AquaMoleZirove::ThrowEnemyInit()
{
    Play("chuckle");
    FaceCenter();
}

void AquaMoleZirove::OnThrowEnemy()
{
    // Runs when the "pullfrompockets" clip ends. The thrown enemy appears 16 above the boss's
    // position and belongs to the room, so it does not move with the boss.
    const engine::Vec3 at = GetObject().Position() + engine::Vec3{0.0f, 16.0f, 0.0f};
    engine::SceneObject* made = nullptr;
    const int facing = GetFacingDir();
    // Even odds between the two enemies. The first is launched by its own bubble-spawn routine,
    // the fish by a velocity set here.
    if (engine::Random::Value() > 0.5f) {
        made = engine::Templates::TryInstantiate(m_TadvoltPrefab, at, GetObject().Parent());
        if (made) {
            if (Enemy* e = made->GetComponent<Enemy>()) e->Init(CurrentLevel(), false);
            if (Tadvolt* t = made->GetComponent<Tadvolt>()) {
                t->OnSpawnFromBubble(1.2f, 5, facing);
                t->SetSpawned(true);
            }
        }
    } else {
        made = engine::Templates::TryInstantiate(m_FishPrefab, at, GetObject().Parent());
        if (made) {
            Fish* fish = made->GetComponent<Fish>();
            if (fish) fish->SetSpawned(true);
            if (Enemy* e = made->GetComponent<Enemy>()) e->Init(CurrentLevel(), false);
            if (fish) fish->m_DelaySwim = 60;
            if (auto* body = made->GetComponent<engine::Rigidbody>()) {
                // Thrown the way the boss faces, with a sideways speed drawn from 90 up to 160 and
                // 300 upward.
                body->SetVelocity({static_cast<float>(facing * engine::Random::Range(90, 160)), 300.0f});
            }
        }
    }
    if (!made) engine::Log::Error("aqua mole: the thrown enemy's template is missing");
    // Null when the template is missing. The move is not held up by that, as the end of the
    // "throw" clip brings the idle back.
    m_SpawnedEnemy = made;
}

void AquaMoleZirove::OnThrowEnemyEnd()
{
    FaceCenter();
    DoMove(AquaMoleRules::kIdle);
}
