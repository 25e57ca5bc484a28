/*
 * Runs a ship that bobs, dives, rams a wall and bursts apart. Init has to come before an attack,
 * since it records the rest place the routines return to and gathers the pieces that carry riders.
 * The attacks are coroutines that move the root through MoveShip, while the fixed step bobs the
 * container below it. m_Moving and m_Slamming decide which of the two feeds the riders, so a
 * routine raises m_Moving before a move and drops it afterwards. The defeat plays its bursts, then
 * stops the attack routines and disables the component. BuildShip assembles the object tree and
 * reads the tuning.
 */
#include "bosses/tinker/TinkerRidur.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "bosses/framework/BossParts.hpp"
#include "bosses/tinker/TinkerLava.hpp"
#include "bosses/tinker/TinkerZirove.hpp"
#include "enemies/threats/LavaWaveBall.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/moving/MovingProperty.hpp"

namespace {

// With alpha 0 this is both the invisible resting tint and the source of red, green and blue while
// OnUpdate fades the alpha.
constexpr engine::Color kTrFilterColour{1.0f, 0.0f, 0.207f, 0.0f};
constexpr float kTrHalfPi = 1.5707964f;

float TrDt() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

void TrSnd(std::string_view key, float volume, float pitch = 1.0f)
{
    SoundManager::Play(key, volume, false, 8, false, pitch, 128);
}

// Gives a pitch between 0.8 and 1.2, so successive sink sounds differ.
float TrSinkPitch() { return 1.0f + engine::Random::Range(-0.2f, 0.2f); }

void TrScreenShake(float x, float y, float f, float d)
{
    // A missing camera costs the shake and an error line; the calling routine carries on.
    if (CameraController* camera = CameraController::Instance()) {
        camera->ScreenShake(x, y, f, d);
    } else {
        engine::Log::Error("NULL CAMERA");
    }
}

bool TrAt(engine::Vec3 a, engine::Vec3 b)
{
    const engine::Vec3 d = a - b;
    // Compares squared lengths: 1e-10 stands for a distance of 0.00001. MoveShip ends its loop on
    // this test.
    return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

engine::Vec3 TrMoveTowards(engine::Vec3 from, engine::Vec3 to, float step)
{
    const engine::Vec3 d = to - from;
    const float len = d.Length();
    // Returning the target itself on the last step makes a move end exactly there instead of
    // stepping past it. The test for zero length keeps the division below valid even for a
    // negative step.
    if (len <= step || len == 0.0f) return to;
    return from + d * (step / len);
}

// Grows box (or starts it when empty) to take in r.
void TrGrow(engine::Rect& box, const engine::Rect& r)
{
    // This is a plain union, so the point a caller starts with stays inside the result. A start at
    // (100, 50) joined with {120, 30, 240, 16} gives {100, 30, 260, 20}.
    const float x0 = std::min(box.x, r.x);
    const float y0 = std::min(box.y, r.y);
    const float x1 = std::max(box.x + box.width, r.x + r.width);
    const float y1 = std::max(box.y + box.height, r.y + r.height);
    box = {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

// Must keep the same condition as the loop in VolleyRoutine. The default 5 s gives 5 / 1.8 = 2.78,
// which is above 0, 1 and 2, so 3 balls; a wait of zero or less gives none.
int TinkerRidurScript::VolleyBalls(float waitBeforeResurface)
{
    int i = 0;
    while (waitBeforeResurface / kBallInterval > static_cast<float>(i)) ++i;
    return i;
}

void TinkerRidurScript::OnEnable() { Instance = this; }

void TinkerRidurScript::OnDestroy()
{
    // Another ship may have taken over Instance since, and its pointer must survive this one's
    // end.
    if (Instance == this) Instance = nullptr;
}

void TinkerRidurScript::Init()
{
    if (CameraController* camera = CameraController::Instance()) {
        if (engine::SceneObject* filter = camera->m_ColourFilter.Get()) {
            m_ColourFilter = filter->GetComponent<engine::SpriteRenderer>();
            if (m_ColourFilter) m_ColourFilter->SetColor(kTrFilterColour);
            filter->SetActive(true);
        }
    }
    // Emptied first so that a second Init does not list the same pieces twice. Pieces added under
    // the ship after Init get no move vector until it runs again.
    m_MovingProperties.clear();
    for (MovingProperty* p : GetObject().GetComponentsInChildren<MovingProperty>()) {
        p->m_UseMoveVector = true;
        m_MovingProperties.push_back(p);
    }
    const engine::Vec3 at = GetObject().Position();
    // The rest place is 16 above where the ship stands now: from y 100 it becomes 116. Init does
    // not move the ship there itself.
    m_StartPos = engine::Vec3{at.x, at.y + 16.0f, 2.0f};
    if (m_Container) m_PrevPosContainer = m_Container->Position();
}

// The vector is the displacement of one fixed step, not a speed per second. Nothing in this class
// clears it between calls, so a mover that stops has to write zero.
void TinkerRidurScript::SetMoveVector(engine::Vec3 move)
{
    for (MovingProperty* p : m_MovingProperties) {
        if (!p) {
            engine::Log::Error("NULL MOVING PROPERTY");
            continue;
        }
        p->m_Move = move;
    }
}

// ---- the step and the frame ----

void TinkerRidurScript::OnFixedUpdate()
{
    // While a routine moves the root, the bob stands still and m_Timer does not advance, so the
    // bob later resumes from the same phase. Every fourth counted step makes a plop. The flag
    // starts out true, so there is no bobbing until something clears it.
    if (m_Moving) {
        if (++m_IntTimer % 4 == 0) SpawnPlop();
        return;
    }
    // Covers the pauses between the moves of a slam: the container stays put, so the distances
    // measured at its start still hold.
    if (m_Slamming) {
        ++m_IntTimer;
        return;
    }
    if (!m_Container) return;
    // Taken just before the container is placed, so the difference below holds this step's bob and
    // not the travel MoveShip has already reported.
    m_PrevPosContainer = m_Container->Position();
    const float dt = TrDt();
    m_Timer += dt;
    // Closes a share of the gap to the wanted amplitude each step: 0.08 of it at a step of 0.02 s.
    // The clamp stops a long step from overshooting.
    const float k = std::clamp(4.0f * dt, 0.0f, 1.0f);
    m_LerpedAmpl += (m_Amplitude - m_LerpedAmpl) * k;
    m_LerpedAmplX += (m_AmplitudeX - m_LerpedAmplX) * k;
    // The quarter-turn shift and the added 1 keep the height between 0 and twice the amplitude,
    // starting at 0. With amplitude 2 the container rises from 0 to 4 and does not dip below its
    // origin.
    m_Container->SetLocalPosition(engine::Vec3{m_LerpedAmplX * std::sin(m_FrequencyX * m_Timer),
                                               m_LerpedAmpl * (std::sin(m_Frequency * m_Timer - kTrHalfPi) + 1.0f), 0.0f});
    SetMoveVector(m_Container->Position() - m_PrevPosContainer);
}

void TinkerRidurScript::OnUpdate()
{
    const StageController* stage = StageController::Instance();
    if ((stage && stage->IsPaused()) || engine::Time::TimeScale() == 0.0) return;
    if (!m_ColourFilter) return;
    const float target = m_DoFilterCol ? 0.1f : 0.0f;
    // Alpha moves by 0.2 a second, so the full change between 0 and 0.1 takes half a second either
    // way.
    const float a = engine::math::MoveTowards(m_ColourFilter->GetColor().a, target, 0.2f * static_cast<float>(engine::Time::DeltaTime()));
    engine::Color c = kTrFilterColour;
    c.a = a;
    m_ColourFilter->SetColor(c);
}

void TinkerRidurScript::SpawnPlop()
{
    // Counted before the lava is looked up, so the count grows even when no plop can be placed.
    ++m_PlopsMade;
    const TinkerLava* lava = TinkerLava::Instance;
    if (!lava) return;
    // The offset is taken from the lava's sea-level point, not from the ship.
    const engine::Vec3 at = lava->GetSeaLevel() + engine::Vec3{static_cast<float>(engine::Random::Range(-16, 256)), 0.0f, 0.0f};
    engine::SceneObject* parent = Parent();
    // The position is handed over in the parent's space when there is a parent, otherwise in world
    // space. VolleyRoutine does the same for its balls.
    ObjectPool::CreateIfPooled(kPlopPool, 0, parent ? parent->InverseTransformPoint(at) : at, parent, false);
}

float TinkerRidurScript::RoomWidth() const
{
    const StageController* stage = StageController::Instance();
    // The level width counts tiles of 16 units: 33 tiles make 528, the same as the fallback.
    if (stage && stage->m_CurrentLevel && stage->m_CurrentLevel->m_Width > 0) return 16.0f * static_cast<float>(stage->m_CurrentLevel->m_Width);
    return kRoomWidth;
}

float TinkerRidurScript::LevelX() const
{
    // The slam measures both wall lines from this x, so the level's origin is taken as the room's
    // left side.
    const StageController* stage = StageController::Instance();
    if (stage && stage->m_CurrentLevel) return stage->m_CurrentLevel->GetObject().Position().x;
    const engine::SceneObject* parent = Parent();
    return parent ? parent->Position().x : 0.0f;
}

// ---- boxes ----

engine::Rect TinkerRidurScript::GetFullBounds() const
{
    const engine::Vec3 c = m_Container ? m_Container->Position() : GetObject().Position();
    // Starts as a point at the container, so without a solid collider in the world the result is a
    // box of zero size there.
    engine::Rect box{c.x, c.y, 0.0f, 0.0f};
    for (const engine::Collider* col : GetObject().GetComponentsInChildren<engine::Collider>()) {
        if (col->IsTrigger() || !col->IsInWorld()) continue;
        TrGrow(box, col->Bounds());
    }
    return box;
}

engine::Rect TinkerRidurScript::GetMainBodyBounds() const
{
    const engine::SceneObject& body = m_Container ? *m_Container : GetObject();
    const engine::Vec3 c = body.Position();
    engine::Rect box{c.x, c.y, 0.0f, 0.0f};
    // Looks at the container's own colliders, not those of its children, unlike GetFullBounds. On
    // a ship made by BuildShip that is the deck box.
    for (const engine::Collider* col : body.GetComponents<engine::Collider>()) {
        if (col->IsTrigger() || !col->IsInWorld()) continue;
        TrGrow(box, col->Bounds());
    }
    return box;
}

float TinkerRidurScript::GetMinHeightForHatchWhileSubmerged() const
{
    const engine::SceneObject* marker = m_FloorMarker ? m_FloorMarker : &GetObject();
    return marker->Position().y + 30.0f;
}

// ---- moving the ship ----

engine::Routine TinkerRidurScript::MoveShip(engine::Vec3 target, float step, float acceleration)
{
    while (!TrAt(GetObject().Position(), target)) {
        const engine::Vec3 before = GetObject().Position();
        GetObject().SetPosition(TrMoveTowards(before, target, step));
        // Applied after the move, so the first step uses the given value. Starting at 0 with 0.15
        // added, the steps are 0, 0.15, 0.30 and so on. A step and acceleration both at 0 would
        // leave this loop running for good.
        step = std::clamp(step + acceleration, 0.0f, 99999.0f);
        // Uses the distance really covered, because the last step may be shorter than step.
        SetMoveVector(GetObject().Position() - before);
        co_await engine::NextFixedStep{};
    }
    // During a slam's pauses the fixed step writes nothing, so without this the riders would be
    // left with the last displacement.
    SetMoveVectorZero();
}

// ---- the dive ----

engine::RoutineHandle TinkerRidurScript::DoDive() { return m_DiveCor = StartRoutine(DiveRoutine()); }

// Sinks, throws the volley from below, then rises. Each co_await holds the next stage back until
// the one before is done, so the handle from DoDive covers the whole attack.
engine::Routine TinkerRidurScript::DiveRoutine()
{
    TrScreenShake(2.0f, 2.0f, 1.3f, 0.993f);
    co_await engine::WaitSeconds(0.5f);
    if (!SoundManager::Instance()) engine::Log::Error("NULL SOUNDS");
    TrSnd("tinker_sub_sink", 0.7f, TrSinkPitch());
    // Raised before the move so that the bob and MoveShip do not both write the riders' vector.
    m_Moving = true;
    m_DoFilterCol = true;
    if (TinkerLava* lava = TinkerLava::Instance) {
        lava->Rise = true;
    } else {
        engine::Log::Error("NULL LAVA");
    }
    // Goes down at one and a half times the rising speed: with the defaults, 64 units at 0.75 a
    // step take 86 fixed steps, against 128 at 0.5 on the way up.
    co_await MoveShip(m_StartPos + engine::Vec3{0.0f, -m_SinkDistance, 0.0f}, 1.5f * m_SinkSpeed);
    // The bob takes over again here, so the ship sways at the bottom while the volley runs.
    m_Moving = false;
    if (TinkerZirove* boss = TinkerZirove::Instance) {
        // Left alone until the descent is over, so whatever the flag held stays in force while the
        // ship sinks.
        boss->m_PreventHatch = false;
    } else {
        engine::Log::Error("NULL TINKER ZIROVE");
    }
    co_await VolleyRoutine();
    TrSnd("tinker_sub_sink", 0.7f, TrSinkPitch());
    TrScreenShake(2.0f, 2.0f, 1.3f, 0.993f);
    m_Moving = true;
    m_DoFilterCol = false;
    if (TinkerLava* lava = TinkerLava::Instance) {
        lava->Rise = false;
    } else {
        engine::Log::Error("NULL LAVA");
    }
    co_await MoveShip(m_StartPos, m_SinkSpeed);
    m_Moving = false;
}

engine::Routine TinkerRidurScript::VolleyRoutine()
{
    // With the defaults this makes 3 balls, and the ship stays down for 3 * 1.8 + 1 = 6.4 s,
    // longer than the 5 s the setting names.
    for (int i = 0; m_WaitBeforeResurface / kBallInterval > static_cast<float>(i); ++i) {
        TrScreenShake(1.0f, 1.0f, 1.3f, 0.82f);
        const float s = engine::Random::Range(0, 2) == 0 ? -1.0f : 1.0f;
        const float r = engine::Random::Range(m_BallXSpawnRange.x, m_BallXSpawnRange.y);
        // The sign s puts the ball on one side of x 132 and sends it toward the other. With r 40,
        // s = 1 starts it at 92 going right and s = -1 at 172 going left, as long as both ranges
        // are positive.
        const engine::Vec3 at = GetObject().Position() + engine::Vec3{132.0f - s * r, m_BallYOffset, 0.0f};
        const float vx = engine::Random::Range(m_BallXVelRange.x, m_BallXVelRange.y);
        const float vy = engine::Random::Range(m_BallYVelRange.x, m_BallYVelRange.y);
        ++m_BallsThrown;
        engine::SceneObject* parent = Parent();
        if (engine::SceneObject* ball =
                ObjectPool::CreateIfPooled(kBallPool, 0, parent ? parent->InverseTransformPoint(at) : at, parent, false)) {
            if (LavaWaveBall* lava = ball->GetComponent<LavaWaveBall>(); lava && lava->m_Body) lava->m_Body->SetVelocity({s * vx, vy});
        }
        co_await engine::WaitSeconds(kBallInterval);
    }
    co_await engine::WaitSeconds(1.0f);
}

// ---- the wall slam ----

engine::RoutineHandle TinkerRidurScript::DoSlam() { return m_SlamCor = StartRoutine(SlamRoutine()); }

engine::Routine TinkerRidurScript::SlamRoutine()
{
    const float x0 = LevelX();
    TrSnd("furnace_stays_on", 0.7f);
    TrScreenShake(1.0f, 1.0f, 1.3f, 0.96f);
    co_await engine::WaitSeconds(0.5f);
    // Measured after the half-second wait, since the ship still bobs during it. No wait lies
    // between this and raising m_Slamming, so the numbers stay true.
    const engine::Rect bounds = GetFullBounds();
    const engine::Vec3 ship = GetObject().Position();
    // Shifts the ship by the gap between its right edge and the right wall line. In a room of 528
    // at x 0, a ship at 140 whose right edge is at 380 has 100 to go to 480, so it ends at 240.
    const engine::Vec3 wall{ship.x + std::fabs(bounds.x + bounds.width - (x0 + RoomWidth() - kWallInset)), ship.y, 0.0f};
    m_Slamming = true;
    m_Moving = true;
    // The run-up is the smallest of three distances, at most 64. With ship and left edge at 140 in
    // the same room they are 92, 44 and 64, so it backs up 44.
    const float back = std::min({std::fabs(bounds.x - (x0 + kWallInset)), std::fabs(ship.x - 48.0f - (x0 + kWallInset)), 64.0f});
    TrScreenShake(1.0f, 1.0f, 0.8f, 1.0f);
    co_await MoveShip(ship - engine::Vec3{back, 0.0f, 0.0f}, 1.0f);
    m_Moving = false;
    co_await engine::WaitSeconds(0.5f);
    TrSnd("tinker_sub_sink", 0.7f, TrSinkPitch());
    m_Moving = true;
    TrScreenShake(3.0f, 3.0f, 1.3f, 1.0f);
    // Starts from rest and gains 0.15 a step, so the ship hits the wall at its fastest.
    co_await MoveShip(wall, 0.0f, 0.15f);
    m_Moving = false;
    TrScreenShake(8.0f, 8.0f, 1.3f, 0.98f);
    SlamIntoWallSFX();
    // Runs beside this routine, so the ship can head home while waves are still being made.
    m_WaveCor = StartRoutine(WaveRoutine(GetObject().Position().x + 224.0f));
    co_await engine::WaitSeconds(2.0f);
    m_Moving = true;
    const engine::Vec3 home{m_StartPos.x, GetObject().Position().y, 0.0f};
    // Dropped while m_Moving is still true, so the bob resumes only once the ship is home.
    m_Slamming = false;
    co_await MoveShip(home, 0.6f);
    m_Moving = false;
    // The waves take 0.4 + 3 * 1.7 = 5.5 s and may outlast the way home; the slam does not end
    // before they do.
    co_await engine::WaitUntil([this] { return !m_CreatingWaves; });
    co_await engine::WaitSeconds(2.0f);
}

engine::Routine TinkerRidurScript::WaveRoutine(float spawnX)
{
    m_CreatingWaves = true;
    co_await engine::WaitSeconds(0.4f);
    for (int i = 0; i < 3; ++i) {
        // The first wave goes without a shake of its own, as SlamRoutine has just shaken the
        // screen for the impact.
        if (i > 0) TrScreenShake(4.0f, 4.0f, 1.3f, 0.98f);
        CreateWave(spawnX);
        WaveSFX();
        co_await engine::WaitSeconds(1.7f);
    }
    m_CreatingWaves = false;
}

void TinkerRidurScript::CreateWave(float spawnX)
{
    ++m_WavesMade;
    const StageController* stage = StageController::Instance();
    engine::SceneObject* level = stage && stage->m_CurrentLevel ? &stage->m_CurrentLevel->GetObject() : Parent();
    // Without lava the ship's own height stands in for the sea level.
    const float sea = TinkerLava::Instance ? TinkerLava::Instance->GetSeaLevel().y : GetObject().Position().y;
    engine::SceneObject* o = engine::Templates::TryInstantiate(kWaveTemplate, {}, level);
    if (!o) return;
    o->SetPosition(engine::Vec3{spawnX, sea - 32.0f, 0.0f});
    if (LavaWave* wave = o->GetComponent<LavaWave>()) wave->Init(-1);
}

void TinkerRidurScript::SlamIntoWallSFX() const
{
    TrSnd("sandtile_break", 0.7f);
    TrSnd("block_impact", 0.7f);
}

void TinkerRidurScript::WaveSFX() const
{
    // Cuts a sound left over from the previous wave before starting it anew.
    SoundManager::Stop("tinker_lava_wave");
    TrSnd("tinker_lava_wave", 0.7f);
}

// ---- the defeat ----

void TinkerRidurScript::Explode()
{
    if (m_Shake) m_Shake->StartShake(2.0f, 2.0f, true, 1.3f, 0.87f);
    // The colliders go off at once, before the first burst, so nothing can stand on the ship while
    // it blows up.
    for (engine::Collider* col : GetObject().GetComponentsInChildren<engine::Collider>()) col->SetEnabled(false);
    StartRoutine(ExplodeRoutine());
}

engine::Routine TinkerRidurScript::ExplodeRoutine()
{
    // 25 bursts of 3 make 75 explosions over about 1.25 s. An attack already under way keeps
    // running until they are done.
    for (int burst = 0; burst < kExplosionBursts; ++burst) {
        for (int i = 0; i < 3; ++i) {
            const engine::Vec2 u = engine::Random::InsideUnitCircle();
            const engine::Vec3 p = GetObject().Position();
            ++m_ExplosionsMade;
            // Spreads them over an ellipse centred 120 right of and 64 below the origin, reaching
            // 120 sideways and 80 up and down. There is no parent, so these are world positions.
            ObjectPool::CreateIfPooled(kExplosionPool, 0, engine::Vec3{p.x + 120.0f + 120.0f * u.x, p.y - 64.0f + 80.0f * u.y, 0.0f},
                                       nullptr, false);
        }
        co_await engine::WaitSeconds(0.05f);
    }
    // Nothing eases the tint once the ship is off: a dive cut short must not leave the screen red.
    m_DoFilterCol = false;
    if (m_ColourFilter) m_ColourFilter->SetColor(kTrFilterColour);
    for (engine::RoutineHandle* h : {&m_DiveCor, &m_SlamCor, &m_WaveCor}) {
        if (IsRunning(*h)) StopRoutine(*h);
        *h = {};
    }
    // A wave routine stopped midway does not reach its own reset, and a later slam would wait on
    // this flag without end.
    m_CreatingWaves = false;
    SetEnabled(false);
}

// ---- the template ----

namespace {

// The ship's origin is the left end of its deck: the hull hangs below it, the deck's top is at y 0.
void BuildShip(engine::SceneObject& root, const engine::Value& v)
{
    const engine::Vec2 size = BossParts::ReadVec2(v["size"], {240.0f, 112.0f});
    const float deck = v["deckHeight"].AsFloat(16.0f);
    root.AddComponent<ObjectImporter>();
    engine::SceneObject& shaker = root.CreateChild("ship shake");
    Shake& shake = shaker.AddComponent<Shake>();
    // The container has its own level below the shaker because the bob overwrites its local
    // position every step.
    engine::SceneObject& container = shaker.CreateChild("container");
    engine::BoxCollider& floor = container.AddComponent<engine::BoxCollider>();
    floor.SetSize({size.x, deck});
    // A box is placed by its centre: for 240 by 16 that is (120, -8), which puts the top at 0 and
    // the left end at the origin. The hull picture below is centred the same way.
    floor.SetOffset({size.x * 0.5f, -deck * 0.5f});
    // Whatever stands on the deck rides it.
    container.AddComponent<MovingProperty>();
    engine::SceneObject& hull = container.CreateChild("hull");
    hull.SetLocalPosition(engine::Vec3{size.x * 0.5f, -size.y * 0.5f, 0.0f});
    engine::PlaceholderDesc art;
    art.width = static_cast<int>(size.x);
    art.height = static_cast<int>(size.y);
    art.hasColor = true;
    art.color = {0.42f, 0.36f, 0.3f, 1.0f};
    auto& picture = hull.AddComponent<engine::SpriteRenderer>();
    picture.SetSprite(engine::SpriteLibrary::Get("tinker ship hull", art));
    picture.SetSortingOrder(v["sortingOrder"].AsInt(-6));
    engine::SceneObject& marker = container.CreateChild("floor marker");
    marker.SetLocalPosition(engine::Vec3{size.x * 0.5f, v["floorMarkerY"].AsFloat(0.0f), 0.0f});

    TinkerRidurScript& ship = root.AddComponent<TinkerRidurScript>();
    ship.m_Container = &container;
    ship.m_Shake = &shake;
    ship.m_FloorMarker = &marker;
    // Each field passes its own current value as the fallback, so the initial values in the class
    // are the template's defaults.
    ship.m_Amplitude = v["amplitude"].AsFloat(ship.m_Amplitude);
    ship.m_Frequency = v["frequency"].AsFloat(ship.m_Frequency);
    ship.m_AmplitudeX = v["amplitudeX"].AsFloat(ship.m_AmplitudeX);
    ship.m_FrequencyX = v["frequencyX"].AsFloat(ship.m_FrequencyX);
    ship.m_SinkDistance = v["sinkDistance"].AsFloat(ship.m_SinkDistance);
    ship.m_SinkSpeed = v["sinkSpeed"].AsFloat(ship.m_SinkSpeed);
    // Written as a negated test so that a NaN is caught along with zero and negative values.
    if (!(ship.m_SinkSpeed > 0.0f)) {
        // A ship that never moves toward its targets would hold the boss's dive for ever.
        engine::Log::Error("template \"TinkerRidur\": sinkSpeed " + std::to_string(ship.m_SinkSpeed) + " is not above 0; 0.5 stands in");
        ship.m_SinkSpeed = 0.5f;
    }
    ship.m_WaitBeforeResurface = v["waitBeforeResurface"].AsFloat(ship.m_WaitBeforeResurface);
    ship.m_BallYOffset = v["ballYOffset"].AsFloat(ship.m_BallYOffset);
    ship.m_BallXSpawnRange = BossParts::ReadVec2(v["ballXSpawnRange"], ship.m_BallXSpawnRange);
    ship.m_BallYVelRange = BossParts::ReadVec2(v["ballYVelRange"], ship.m_BallYVelRange);
    ship.m_BallXVelRange = BossParts::ReadVec2(v["ballXVelRange"], ship.m_BallXVelRange);
    // Off until the boss's second phase; the boss drives the ship's rise itself.
    ship.SetEnabled(false);
}

} // namespace

namespace TinkerRidurParts {
void RegisterTemplate() { engine::Templates::Register(std::string(TinkerRidurScript::kTemplate), BuildShip); }
} // namespace TinkerRidurParts
