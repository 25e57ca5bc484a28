/*
 * Moves the machinery of the tinker's deck: hatches that open, flash and spit flame, pipes that
 * swing while they throw fire or bombs, and platforms that choose their end pictures. Timed
 * actions are routines, and the pipes split the work: an attack routine sets m_Moving and the
 * starting phase, OnFixedUpdate advances the phase and places the pivot, and the routine watches
 * the phase to know when to stop. Platforms work in two passes, first marking themselves in the
 * tile grid and later looking for neighbours there.
 */
#include "bosses/tinker/TinkerDeck.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/moving/FlameThrower.hpp"

namespace {

constexpr engine::Color kWarnRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kWarnIntensity = 0.4f;

// A null colour or intensity means leave that property as it is, which lets the flash change one
// without the other. Renderers that are null or have no material are skipped.
void SetMaterial(engine::SpriteRenderer* rend, const engine::Color* colour, const float* intensity)
{
    if (!rend) return;
    const engine::MaterialPtr& material = rend->GetMaterial();
    if (!material) return;
    if (colour) material->SetColor("_Color", *colour);
    if (intensity) material->SetFloat("_Intensity", *intensity);
}

// Red, toggling 0 and 0.4 every fourth fixed step while the time lasts, then white and plain.
engine::Routine WarningFlash(std::vector<engine::SpriteRenderer*> rends, float time)
{
    // The list is taken by value because the routine outlives the call that started it; a
    // reference could dangle after the first wait.
    for (engine::SpriteRenderer* r : rends) SetMaterial(r, &kWarnRed, nullptr);
    float i = 0.0f;
    int k = 0;
    float remaining = time;
    const float dt = static_cast<float>(engine::Time::FixedDeltaTime());
    while (remaining > 0.0f) {
        remaining -= dt;
        if (++k % 4 == 0) {
            // Pass 4 sets 0.4, pass 8 sets 0, pass 12 sets 0.4 again. The exact comparison with
            // zero is sound because i only ever holds these two assigned values.
            i = i == 0.0f ? kWarnIntensity : 0.0f;
            for (engine::SpriteRenderer* r : rends) SetMaterial(r, nullptr, &i);
        }
        co_await engine::NextFixedStep{};
    }
    const engine::Color white = engine::Color::White();
    const float off = 0.0f;
    // Needed whatever the last toggle was, since the time can run out while the glow is on.
    for (engine::SpriteRenderer* r : rends) SetMaterial(r, &white, &off);
}

} // namespace

// Hatches ----------------------------------------------------------------------------------------

bool HatchScript::IsClosedAndFinishedAnim() { return !IsOpen && m_Anim && m_Anim->GetCurrentAnimation() == "closed"; }

engine::Vec3 HatchScript::GetPosition() const { return GetObject().Position() + engine::Vec3{m_Offset.x, m_Offset.y, 0.0f}; }

// The flag tells whether the stored handle still belongs to a waiting routine, so a finished or
// never started one is not stopped.
void HatchScript::StopDelayed()
{
    if (m_HasDelayedClose) StopRoutine(m_DelayedCloseCor);
    m_HasDelayedClose = false;
}

void HatchScript::Open()
{
    // Comes before the early return, so asking an already open hatch to open also calls off a
    // pending close.
    StopDelayed();
    if (IsOpen) return;
    Occupied = true;
    IsOpen = true;
    const std::string current = m_Anim ? m_Anim->GetCurrentAnimation() : std::string();
    // If the picture is already open or opening, only the state changes; the sound and animation
    // do not start over.
    if (current != "opened" && current != "open") {
        SoundManager::Play("wall_hole_dispense", 0.9f);
        if (m_Anim) m_Anim->PlayAnimation("open", true);
    }
}

void HatchScript::Close()
{
    StopDelayed();
    // A hatch that is already closed keeps its Occupied flag, and no animation or sound is
    // repeated.
    if (!IsOpen) return;
    Occupied = false;
    if (m_Anim) m_Anim->PlayAnimation("close", true);
    IsOpen = false;
    HatchCloseSFX();
}

void HatchScript::CloseAfterOpen()
{
    StopDelayed();
    m_DelayedCloseCor = StartRoutine(DelayedClose());
    m_HasDelayedClose = true;
}

engine::Routine HatchScript::DelayedClose()
{
    co_await engine::WaitUntil([this] { return IsOpen; });
    co_await engine::WaitSeconds(0.5f);
    m_HasDelayedClose = false;   // this routine closes: Close must not stop it under itself
    Close();
}

engine::RoutineHandle HatchScript::DoFlame(float time) { return StartRoutine(FlameRoutine(time)); }

// The flame lights 0.2 seconds after the hatch starts to open and burns for the given time, so a
// time of 1 keeps the hatch open for about 1.2 seconds.
engine::Routine HatchScript::FlameRoutine(float time)
{
    Open();
    SoundManager::Play("flame_thrower_start", 0.65f);
    co_await engine::WaitSeconds(0.2f);
    if (m_Flame) m_Flame->SetActive(true);
    co_await engine::WaitSeconds(time);
    Close();
    if (m_Flame) m_Flame->SetActive(false);
}

engine::RoutineHandle HatchScript::DoFlash(float time) { return StartRoutine(FlashRoutine(time)); }

engine::Routine HatchScript::FlashRoutine(float time)
{
    std::vector<engine::SpriteRenderer*> rends;
    rends.push_back(m_Rend);
    co_await WarningFlash(rends, time);
}

void HatchScript::HatchCloseSFX() { SoundManager::Play("book appear", 0.45f); }

void HatchScript::HatchWobbleForTKSFX() { SoundManager::Play("goon appear", 0.7f); }

// Pipes ------------------------------------------------------------------------------------------

int TinkerPipeScript::CheckedBombFrequency(int frequency, std::string_view where)
{
    if (frequency >= 1) return frequency;
    engine::Log::Error(std::string(where) + ": bomb frequency " + std::to_string(frequency) + " is under 1; using 1");
    return 1;
}

// Triangle wave that runs from h/2 down to -h/2 and back over a period of 2h. With h = 40, t = 0
// gives 20, t = 20 gives 0, t = 40 gives -20 and t = 80 gives 20 again.
float TinkerPipeScript::PivotHeight(float t, float h)
{
    // Also keeps the division by the period below from dividing by zero.
    if (h <= 0.0f) return 0.0f;
    const float period = 2.0f * h;
    // Using floor rather than a plain remainder wraps negative times correctly too; the clamp
    // catches rounding at the edges.
    const float r = std::clamp(t - std::floor(t / period) * period, 0.0f, period);
    const float p = h - std::fabs(r - h);
    return h * 0.5f - p;
}

void TinkerPipeScript::Init(const ObjectImporter::INIT_DATA& data)
{
    if (!m_Flame) return;
    const int rotation = GetObject().LocalScale().x < 0.0f ? -90 : 90;
    m_Flame->Init(data.level, rotation, data.xEditorTile, data.yEditorTile, false);
}

void TinkerPipeScript::OnFixedUpdate()
{
    ++m_Timer;
    if (m_Pivot) {
        if (m_Moving) {
            m_PingPongTime += m_Speed;
            m_Pivot->SetLocalPosition(engine::Vec3{0.0f, PivotHeight(m_PingPongTime, m_Height), 0.0f});
        } else {
            m_Pivot->SetLocalPosition(engine::Vec3{});
        }
    } else if (m_Moving) {
        // The phase must advance even without a pivot to move, because the attack routines wait on
        // it to finish.
        m_PingPongTime += m_Speed;
    }
    const float s = std::sin(13.0f * static_cast<float>(engine::Time::FixedTime()));
    if (m_SquishPivotTop) m_SquishPivotTop->SetLocalScale(engine::Vec3{1.0f + m_Squish * s, 1.0f - m_Squish * s, 0.0f});
    if (m_SquishPivotBase) m_SquishPivotBase->SetLocalScale(engine::Vec3{1.0f + m_Squish * s, 1.0f, 0.0f});
    // Eases the squish towards zero by a share of what is left. With a step of 0.02 seconds the
    // share is 0.24, so 0.2 becomes 0.152. The clamp stops a long step from overshooting.
    m_Squish += (0.0f - m_Squish) * std::clamp(12.0f * static_cast<float>(engine::Time::FixedDeltaTime()), 0.0f, 1.0f);
}

engine::RoutineHandle TinkerPipeScript::DoFlame(float shakeTime) { return StartRoutine(FlameAttack(shakeTime)); }

engine::RoutineHandle TinkerPipeScript::DoBombs(float shakeTime) { return StartRoutine(BombAttack(shakeTime)); }

engine::Routine TinkerPipeScript::FlashRoutine(float time) { co_await WarningFlash(m_Rend, time); }

engine::Routine TinkerPipeScript::FlameAttack(float shakeTime)
{
    if (m_Shake) m_Shake->StartShake(0.0f, 1.0f, true, 0.8f, 0.87f);
    // Started without waiting for it, so the flash runs alongside the shake for the same length of
    // time.
    StartRoutine(FlashRoutine(shakeTime));
    co_await engine::WaitSeconds(shakeTime);
    if (m_Shake) m_Shake->StopShake();
    if (m_Flame) m_Flame->TurnOn();
    m_Moving = true;
    // Half the height is the phase at which PivotHeight gives 0, so the swing starts from the
    // resting position without a jump and heads down first.
    m_PingPongTime = m_Height * 0.5f;
    while (m_PingPongTime < EndPhase()) co_await engine::NextFrame{};
    m_Moving = false;
    m_PingPongTime = 0.0f;
    if (m_Flame) m_Flame->TurnOff();
}

engine::Routine TinkerPipeScript::BombAttack(float shakeTime)
{
    if (m_Shake) m_Shake->StartShake(0.0f, 1.0f, true, 0.8f, 0.87f);
    co_await engine::WaitSeconds(shakeTime);
    if (m_Shake) m_Shake->StopShake();
    m_Moving = true;
    m_PingPongTime = m_Height * 0.5f;
    // The count is used as a divisor below, so a value under 1 must not get through even if
    // m_BombFrequency was never checked.
    const int every = std::max(1, m_BombFrequency);
    for (int c = 0;; ++c) {
        if (m_PingPongTime >= EndPhase()) break;
        // The first bomb comes on pass 0, as soon as the swing starts; with a frequency of 10 the
        // next ones follow on passes 10 and 20. Waiting on fixed steps keeps this count at the
        // pace of the phase.
        if (c % every == 0) SpawnBomb();
        co_await engine::NextFixedStep{};
    }
    m_Moving = false;
    m_PingPongTime = 0.0f;
}

void TinkerPipeScript::SpawnBomb()
{
    SoundManager::Play("mk_pop_hat", 0.7f);
    ++m_BombsSpawned;
    const engine::Vec3 spawn = m_BombSpawn ? m_BombSpawn->Position() : GetObject().Position();
    engine::SceneObject* bomb =
        engine::Templates::TryInstantiate(kBombTemplate, engine::Vec3{spawn.x, spawn.y, 0.0f}, GetObject().Parent());
    const float v = engine::Random::Range(m_BombForceRangeX.x, m_BombForceRangeX.y);
    // Set before the null check, so the pipe recoils even when no bomb could be made.
    m_Squish = 0.2f;
    if (!bomb) return;   // logged by the catalogue; the swing goes on
    bomb->SetPosition(engine::Vec3{spawn.x, spawn.y, 0.0f});
    if (engine::Rigidbody* body = bomb->GetComponent<engine::Rigidbody>()) {
        // The sign of the pipe's x scale picks the side: at scale 1 a draw of 50 gives -50, and a
        // mirrored pipe gives 50.
        body->SetVelocity(engine::Vec2{-GetObject().LocalScale().x * v, 30.0f});
    }
}

// Platforms --------------------------------------------------------------------------------------

void TinkerPlatform::OnInit(const ObjectImporter::INIT_DATA& data)
{
    m_Level = data.level;
    // One editor tile spans two grid cells, so editor tile (5, 3) is cell (10, 6) and its
    // neighbours sit at x 8 and 12.
    m_TilePos = Int2{2 * data.xEditorTile, 2 * data.yEditorTile};
    if (m_Level && m_Level->m_TileGrid) m_Level->m_TileGrid->SetProperty(m_TilePos.x, m_TilePos.y, TileGrid::TINKERPLATFORM);
}

// Must run after the neighbouring platforms have been through OnInit, or their marks are not in
// the grid yet and a middle piece is taken for an end.
void TinkerPlatform::PickEndPiece()
{
    const TileGrid* grid = m_Level ? m_Level->m_TileGrid : nullptr;
    if (!grid || !m_Rend) return;
    const bool left = grid->GetProperty(m_TilePos.x - 2, m_TilePos.y, TileGrid::TINKERPLATFORM);
    const bool right = grid->GetProperty(m_TilePos.x + 2, m_TilePos.y, TileGrid::TINKERPLATFORM);
    if (left && right) return;   // a middle piece keeps its picture
    if (m_CornerSprite) m_Rend->SetSprite(m_CornerSprite);
    const engine::Vec3 s = m_Rend->GetObject().LocalScale();
    // The corner picture is mirrored when the only neighbour is on the right. A lone platform and
    // one with a neighbour on the left use it unmirrored.
    m_Rend->GetObject().SetLocalScale(engine::Vec3{right && !left ? -1.0f : 1.0f, 1.0f, s.z});
}
