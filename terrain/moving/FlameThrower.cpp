/*
 * Builds flame throwers and their balls from templates, and runs both once per fixed step. The
 * importer calls Init, which registers the thrower with its level and listens for editor
 * parameters; OnStart then uses the stored rotation for the path offset. The thrower's step
 * decides between on and off, publishes the result in ReverseFlame, and emits balls while it is
 * on. Balls steer themselves, but read ReverseFlame, the spawn points and the activation state
 * from their thrower, so the thrower has to step first. A finished ball is only deactivated, which
 * lets TakeBall hand it out again.
 */
#include "terrain/moving/FlameThrower.hpp"

#include <cmath>

#include "engine/core/Templates.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/objects/AddTileProperty.hpp"
#include "terrain/moving/IMovingLevel.hpp"
#include "terrain/moving/PathObject.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/TerrainLayers.hpp"

namespace {

constexpr std::string_view kRoundPrefix = "FlameThrower_round";
constexpr std::string_view kOn = "on";
constexpr std::string_view kOff = "off";
constexpr std::string_view kWarning = "warning";
constexpr std::string_view kStart = "start";
constexpr std::string_view kShrink = "shrink";
constexpr float kRoundBaseShift = 32.0f;
constexpr float kBaseShift = 16.0f;
constexpr float kAimTurns = 10.0f;           // a ball leaves turned ahead of the nozzle
constexpr float kReverseTurnFactor = -23.0f;
constexpr float kReverseTargetDistance = 5.0f;
constexpr float kReverseSideShift = 3.0f;
// Compared with a squared distance, so a returning ball counts as back within 5 units of its
// target.
constexpr float kBackInSquared = 25.0f;
constexpr float kTiny = 0.00001f;
constexpr int kShrinkFrames = 10;
constexpr float kSoundVolume = 0.7f;
constexpr int kSoundGap = 8;
constexpr float kStartSoundMargin = 64.0f;   // heard a little beyond the view

// Plays an animation the animator has; thrower and ball art may leave some out.
void Play(Animated* animated, std::string_view name, bool restart)
{
    if (animated && animated->HasAnimation(name)) animated->PlayAnimation(name, restart);
}

// Turns the vector about the z axis, anticlockwise for positive degrees, and keeps z: (0, 1)
// turned by 90 gives (-1, 0).
engine::Vec3 Turned(engine::Vec3 v, float degrees)
{
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// Vectors shorter than kTiny give zero instead of a division by almost nothing, so a ball whose
// spawn point coincides with the nozzle gets no direction and stays put.
engine::Vec3 Normalised(engine::Vec3 v)
{
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (l < kTiny) return {};
    return {v.x / l, v.y / l, v.z / l};
}

void BuildThrower(engine::SceneObject& root, bool round)
{
    ObjectImporter& importer = root.AddComponent<ObjectImporter>();
    FlameThrower& thrower = root.AddComponent<FlameThrower>();
    // The importer and the thrower sit on the same object, which is why the handler can hold a
    // plain reference to the thrower.
    importer.m_InitEvent.Add([&thrower](const ObjectImporter::INIT_DATA& data) { thrower.Init(data); });
    PathObject& path = root.AddComponent<PathObject>();
    path.m_SteppedByOwner = false;
    thrower.m_Path = &path;
    engine::SceneObject& nozzle = root.CreateChild("nozzle");
    thrower.m_ThrowerObject = &nozzle;
    engine::SceneObject& spawn = nozzle.CreateChild("spawn point");
    // The spawn point's offset from the nozzle also sets the firing direction: Emit aims along the
    // line between the two, so this must not be zero.
    spawn.SetLocalPosition(engine::Vec3{0.0f, round ? 12.0f : 8.0f, 0.0f});
    thrower.m_SpawnPoints.push_back(&spawn);
    engine::SceneObject& top = nozzle.CreateChild("top");
    engine::SpriteRenderer& topSprite = top.AddComponent<engine::SpriteRenderer>();
    topSprite.SetSortingLayerName(TerrainLayers::kSolid);
    topSprite.SetSortingOrder(1);
    thrower.m_TopAnim = &top.AddComponent<Animated>();
    for (std::string_view name : {kOff, kOn, kWarning}) {
        // Each library animation is renamed to its short state name, since Play looks animations
        // up by that name and silently does nothing when it finds none.
        thrower.m_TopAnim->AddAnimationFromLibrary("flamethrower top " + std::string(name)).name = std::string(name);
    }
    engine::SpriteRenderer& base = root.AddComponent<engine::SpriteRenderer>();
    base.SetSortingLayerName(TerrainLayers::kSolid);
    base.SetSprite(engine::SpriteLibrary::Get(round ? "flamethrower round base" : "flamethrower base"));
}

} // namespace

void FlameThrower::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplateName),
                                [](engine::SceneObject& root, const engine::Value&) { BuildThrower(root, false); });
    engine::Templates::Register(std::string(kRoundTemplateName),
                                [](engine::SceneObject& root, const engine::Value&) { BuildThrower(root, true); });
    engine::Templates::Register(std::string(kBallTemplate), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::SpriteRenderer>().SetSortingLayerName(TerrainLayers::kEffects);
        Animated& own = root.AddComponent<Animated>();
        FlameBall& ball = root.AddComponent<FlameBall>();
        engine::SceneObject& front = root.CreateChild("front");
        engine::SpriteRenderer& frontSprite = front.AddComponent<engine::SpriteRenderer>();
        frontSprite.SetSortingLayerName(TerrainLayers::kEffects);
        frontSprite.SetSortingOrder(1);
        ball.m_FrontAnim = &front.AddComponent<Animated>();
        for (std::string_view name : {kStart, kShrink}) {
            own.AddAnimationFromLibrary("flamethrower ball " + std::string(name)).name = std::string(name);
            ball.m_FrontAnim->AddAnimationFromLibrary("flamethrower ball front " + std::string(name)).name = std::string(name);
        }
    });
}

// Runs the general Init first because the mirrored check needs m_Level, then shifts the whole
// object to suit its rotation. An unmirrored plain thrower at 180 moves by (-16, +16), a round one
// by (-32, +32); rotation 0 leaves the position alone.
void FlameThrower::Init(const ObjectImporter::INIT_DATA& data)
{
    const bool round = data.name.starts_with(kRoundPrefix);
    Init(IMovingLevel::Of(GetObject()), data.rotation, data.xEditorTile, data.yEditorTile, round);
    const bool mirrored = m_Level && m_Level->Terrain().IsMirrored();
    const float b = round ? kRoundBaseShift : kBaseShift;
    engine::Vec3 p = GetObject().Position();
    switch (data.rotation) {
    case 90: mirrored ? p.x += b : p.y += b; break;
    case 180:
    case -180: p.x += mirrored ? b : -b, p.y += b; break;
    case -90:
    case 270: mirrored ? p.y += b : p.x -= b; break;
    default: break;
    }
    GetObject().SetPosition(p);
}

void FlameThrower::Init(IMovingLevel* level, int rotation, int x, int y, bool hasRoundBase)
{
    m_Level = level;
    m_HasRoundBase = hasRoundBase;
    xEditorTile = x;
    yEditorTile = y;
    m_Rotation = rotation;
    // Only the nozzle child turns; the base sprite on the root keeps its orientation.
    if (m_ThrowerObject) m_ThrowerObject->SetLocalRotation(static_cast<float>(rotation));
    // Mirroring swaps the turning sense, so the default -1 becomes 1. The magnitude is not kept,
    // so a speed from an editor parameter has to arrive after this; SetParameter applies the
    // mirroring itself.
    if (level && level->Terrain().IsMirrored()) {
        if (m_RotationSpeed > 0.5f) {
            m_RotationSpeed = -1.0f;
        } else if (m_RotationSpeed < -0.5f) {
            m_RotationSpeed = 1.0f;
        }
    }
    if (level) level->FlameThrowers().push_back(this);
    // A non-zero token means the listener is already in place, so a repeated Init does not
    // subscribe twice.
    if (!m_ParameterToken) {
        m_ParameterToken = IMovingLevel::OnEditorParameter.Add([this](IMovingLevel& l, Int2 tile, const std::string& p) {
            // The event is shared by all levels, so both the level and the editor tile must match
            // before a parameter is taken.
            if (&l == m_Level && tile == Int2{xEditorTile, yEditorTile}) SetParameter(p);
        });
    }
}

// The event listener captures this and the level's list holds a raw pointer, so both must be
// dropped before the thrower goes away.
void FlameThrower::OnDestroy()
{
    if (m_ParameterToken) IMovingLevel::OnEditorParameter.Remove(m_ParameterToken);
    m_ParameterToken = 0;
    if (m_Level) std::erase(m_Level->FlameThrowers(), this);
}

// Matches exact names and leaves everything unchanged for an unknown one. Positive speeds turn
// anticlockwise, so a mirrored level negates them: the slow clockwise setting gives -0.8 normally
// and 0.8 when mirrored. Length is turned into a ball's lifetime at the next emission, so balls
// already in flight keep theirs.
void FlameThrower::SetParameter(const std::string& parameter)
{
    const float mirror = m_Level && m_Level->Terrain().IsMirrored() ? -1.0f : 1.0f;
    if (parameter == "Editor_on_off_1") m_OnOffValue = 1;
    if (parameter == "Editor_on_off_2") m_OnOffValue = 2;
    if (parameter == "Editor_x_short") m_Length = 60.0f;
    if (parameter == "Editor_short") m_Length = 100.0f;
    if (parameter == "Editor_long") m_Length = 200.0f;
    if (parameter == "Editor_rotate_anticlock_slow") m_RotationSpeed = 0.8f * mirror;
    if (parameter == "Editor_rotate_clockwise_slow") m_RotationSpeed = -0.8f * mirror;
    if (parameter == "Editor_rotate_anticlock_fast") m_RotationSpeed = 1.6f * mirror;
    if (parameter == "Editor_rotate_clockwise_fast") m_RotationSpeed = -1.6f * mirror;
}

engine::Vec2 FlameThrower::PathOffset(int rotation, bool mirrored, bool roundBase)
{
    // A mirrored level swaps the two sideways directions: a plain thrower at 90 is looked up as
    // -90 and gets (0, -16) instead of (16, 0).
    if (mirrored && (rotation == 90 || rotation == -90)) rotation = -rotation;
    switch (rotation) {
    case 0: return roundBase ? engine::Vec2{24, -24} : engine::Vec2{16, -16};
    case 90: return roundBase ? engine::Vec2{24, 8} : engine::Vec2{16, 0};
    case 180: return roundBase ? engine::Vec2{-8, 8} : engine::Vec2{0, 0};
    case -90: return roundBase ? engine::Vec2{-8, -24} : engine::Vec2{0, -16};
    default: return {};
    }
}

void FlameThrower::OnStart()
{
    const bool mirrored = m_Level && m_Level->Terrain().IsMirrored();
    // Depends on the rotation, base shape and level that Init stored, so Init has to come before
    // the start.
    if (m_Path) m_Path->AddOffset(PathOffset(m_Rotation, mirrored, m_HasRoundBase));
}

void FlameThrower::PlayStartSound()
{
    IStageLink* stage = StageLink::Current();
    const ILevelLink* current = stage ? stage->CurrentLevel() : nullptr;
    // Throwers of other rooms keep running their cycle, so the sound is limited to the location
    // the stage currently shows as its level.
    if (!current || !m_Level || current->LocationId() != m_Level->Terrain().LocationId()) return;
    if (GroundObjectLinks::Services().isObjectOffscreen(GetObject(), kStartSoundMargin)) return;
    if (s_SoundObserver) s_SoundObserver(kStartSound);
    SoundManager::Play(kStartSound, kSoundVolume, false, kSoundGap);
}

void FlameThrower::OnFixedUpdate()
{
    // A thrower that travels a path leaves no fixed mark in the grid.
    if (++m_TimerSinceStart == 2 && m_Path && m_Path->IsActiveAndEnabled() && !m_Path->m_PathPoints.empty()) {
        // The step counter passes 2 once, so the marker is taken away a single time, and only if
        // the path already has points by then.
        if (AddTileProperty* marker = GetObject().GetComponent<AddTileProperty>()) marker->RemoveProperties();
    }
    FlameThrowerBlockChallenge::Hooks& challenge = FlameThrowerBlockChallenge::Get();
    if (!challenge.runsIn(m_Level)) {
        // Clearing the flag while no challenge runs here lets the next one get its own listener;
        // while one runs, the flag keeps the listener from being added on every step.
        m_DovoviStopEventBeenAdded = false;
    } else if (!m_DovoviStopEventBeenAdded) {
        m_DovoviStopEventBeenAdded = true;
        // The listener may outlive the thrower, so it holds a handle and checks it instead of
        // capturing this.
        challenge.addOnStopListener([self = engine::Handle<FlameThrower>(this)](bool won) {
            if (FlameThrower* thrower = self.Get()) thrower->StopAfterDovoviMiniGame(won);
        });
    }
    // While deactivated or waiting for the challenge, both the cycle and the rotation stand still,
    // and they resume from the same point.
    if (m_Activated && !DovoviMinigameIsInactive()) {
        ++m_Timer;
        if (m_ThrowerObject) m_ThrowerObject->SetLocalRotation(m_ThrowerObject->LocalRotation() + m_RotationSpeed);
    }
    // Last step's value is kept so that the change from off to on can be noticed below. It starts
    // out false, so a thrower that is on from its first step makes no start sound.
    const bool wasReversing = ReverseFlame;
    ReverseFlame = false;
    // Manual control replaces the timed cycle entirely; StopAfterDovoviMiniGame switches to it for
    // good, and then only TurnOn lights the thrower again.
    if (m_ManualActivation) {
        ReverseFlame = !m_IsOn;
        if (!m_IsOn) {
            Play(m_TopAnim, kOff, true);
            return;
        }
    } else {
        const int p = m_Timer % OnOffCycleTime;
        // Value 2 is off for steps 0 to 150 of the 300 and burns for the rest; value 1 burns for 0
        // to 150 and is off from 151. With any other value the thrower never goes off by itself.
        const bool off = (m_OnOffValue == 2 && p <= 150) || (m_OnOffValue == 1 && p >= 151);
        if (off) {
            ReverseFlame = true;
            // The last part of the off phase shows the warning: steps 101 to 150 for value 2, 251
            // to 299 for value 1. The warning is played without restart, as this line is reached
            // on every one of those steps.
            const bool showOff = m_OnOffValue == 2 ? p < 101 : p < 251;
            Play(m_TopAnim, showOff ? kOff : kWarning, showOff);
            return;
        }
    }
    if (wasReversing) PlayStartSound();
    // The activation checks are repeated because a halted timer may rest on a multiple of
    // m_Frequency, which would otherwise emit on every step. The test for a positive frequency
    // also guards the modulo against zero.
    if (m_Frequency > 0 && m_Timer % m_Frequency == 0 && m_Activated && !DovoviMinigameIsInactive()) Emit();
}

// Uses the shared pool if it holds ball objects; otherwise it reuses the first inactive ball of
// its own list and creates a new one only when all are in flight. The result is null when the
// template cannot be instantiated, and Emit skips that ball.
engine::SceneObject* FlameThrower::TakeBall(engine::Vec3 position)
{
    if (ObjectPool* pool = ObjectPool::Instance(); pool && pool->objTotals.count(kBallTemplate)) {
        return pool->Create(kBallTemplate, 0, position, &GetObject());
    }
    for (const engine::Handle<engine::SceneObject>& h : m_OwnBalls) {
        engine::SceneObject* ball = h.Get();
        if (ball && !ball->ActiveSelf()) {
            ball->SetPosition(position);
            ball->SetActive(true);
            return ball;
        }
    }
    engine::SceneObject* ball = engine::Templates::TryInstantiate(kBallTemplate, position, &GetObject());
    if (ball) m_OwnBalls.emplace_back(ball);
    return ball;
}

void FlameThrower::Emit()
{
    const engine::Vec3 nozzle = m_ThrowerObject ? m_ThrowerObject->Position() : GetObject().Position();
    // The lifetime in steps is rounded down: the default length 140 gives 40 steps, about 136
    // units of flight at 3.4 per step, and length 200 gives 57.
    const int life = static_cast<int>(m_Length / kBallLengthPerStep);
    for (size_t i = 0; i < m_SpawnPoints.size(); ++i) {
        engine::SceneObject* point = m_SpawnPoints[i];
        if (!point) continue;
        engine::SceneObject* object = TakeBall(point->Position());
        FlameBall* ball = object ? object->GetComponent<FlameBall>() : nullptr;
        if (!ball) continue;
        // The aim is turned by ten times the rotation speed, so at -1 a ball leaves 10 degrees
        // clockwise of the nozzle's line.
        const engine::Vec3 direction = Normalised(Turned(point->Position() - nozzle, kAimTurns * m_RotationSpeed));
        ball->Init(this, static_cast<int>(i), direction, kBallSpeed, m_RotationSpeed, life);
        Play(object->GetComponent<Animated>(), kStart, true);
        Play(ball->m_FrontAnim, kStart, true);
        ++m_BallsEmitted;
    }
    Play(m_TopAnim, kOn, true);
}

// FlameBall

void FlameBall::Init(FlameThrower* thrower, int spawnPointIndex, engine::Vec3 direction, float speed,
                     float rotationSpeed, int lifeTime)
{
    m_Thrower = thrower;
    m_IndexSpawnPoint = spawnPointIndex;
    m_Direction = direction;
    m_Speed = speed;
    m_RotationSpeed = rotationSpeed;
    m_LifeTime = lifeTime;
    m_Timer = 0;
    m_Reversing = false;
}

void FlameBall::PutBack() { GetObject().SetActive(false); }

// Moves first and steers afterwards, so a new direction takes effect on the next step. A ball
// pulled back ends by reaching its target, not by its lifetime, because the reversing branch
// returns before that check.
void FlameBall::OnFixedUpdate()
{
    if (!m_Thrower) return;
    Animated* own = GetObject().GetComponent<Animated>();
    // The animators are switched only when the thrower's activation changes; while it is
    // deactivated the ball hangs still and its timer does not advance.
    if (m_WasActivated != m_Thrower->Activated()) {
        m_WasActivated = m_Thrower->Activated();
        for (Animated* a : {own, m_FrontAnim}) {
            if (a) a->SetEnabled(m_WasActivated);
        }
    }
    if (!m_WasActivated) return;

    ++m_Timer;
    const float speed = m_Reversing ? kReverseSpeedFactor * m_Speed : m_Speed;
    GetObject().SetPosition(GetObject().Position() + m_Direction * speed);

    engine::Vec3 target;
    if (m_Reversing) {
        const size_t index = static_cast<size_t>(m_IndexSpawnPoint);
        const engine::Vec3 spawn = index < m_Thrower->m_SpawnPoints.size() && m_Thrower->m_SpawnPoints[index]
                                       ? m_Thrower->m_SpawnPoints[index]->Position()
                                       : m_Thrower->GetObject().Position();
        // The target lies 5 units from the spawn point towards the thrower's centre, and 3 units
        // to one side depending on the turning sense. With the spawn point straight above the
        // centre, a positive speed shifts it right and a negative one left.
        const engine::Vec3 u = Normalised(m_Thrower->GetObject().Position() - spawn);
        target = spawn + u * kReverseTargetDistance;
        const float r = m_Thrower->m_RotationSpeed;
        if (r > 0.0f) target += engine::Vec3{-u.y, u.x, 0.0f} * kReverseSideShift;
        if (r < 0.0f) target += engine::Vec3{u.y, -u.x, 0.0f} * kReverseSideShift;
    }
    float angle = m_RotationSpeed;
    // A turning ball is aimed at the target afresh on every step and then bent by -23 times its
    // speed, so it curves home: +23 degrees at speed -1. Without rotation it just flies back along
    // its line, as ReversePhase has already flipped the direction.
    if (m_Reversing && m_RotationSpeed != 0.0f) {
        m_Direction = Normalised(target - GetObject().Position());
        angle = kReverseTurnFactor * m_RotationSpeed;
    }
    m_Direction = Turned(m_Direction, angle);

    if (m_Reversing) {
        const engine::Vec3 d = target - GetObject().Position();
        // A returning ball covers 7.48 units per step at the standard speed, less than the 10-unit
        // width of this circle, so one heading through its centre cannot jump over it.
        if (d.x * d.x + d.y * d.y + d.z * d.z < kBackInSquared) PutBack();
        return;
    }
    if (m_Thrower->ReverseFlame) {
        ReversePhase();
        return;
    }
    if (m_Timer == m_LifeTime) PutBack();
}

void FlameBall::ReversePhase()
{
    m_Direction = m_Direction * -1.0f;
    m_Reversing = true;
    Animated* own = GetObject().GetComponent<Animated>();
    int frame = 0;
    // Shrinking starts at the counterpart of the growth frame: a ball at start frame 3 enters the
    // shrink at frame 7. The frame is read before either animator changes its animation, and both
    // get the same one.
    if (m_FrontAnim && m_FrontAnim->GetCurrentAnimation() == kStart && own) frame = kShrinkFrames - own->GetCurrentFrame();
    for (Animated* a : {own, m_FrontAnim}) {
        if (!a) continue;
        if (!a->HasAnimation(kShrink)) continue;
        a->PlayAnimation(kShrink, false);
        a->SetCurrentFrame(frame);
    }
}
