/*
 * Turns the stage counter into repeated digs and remembers whether they still remove dirt. Each
 * fixed step first honours a pending switch-off, then asks IsDigStep, and only then digs through
 * DigNow.
 */
#include "enemies/air/cannon/DigConstantly.hpp"

#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"

bool DigConstantly::IsDigStep(int stageTimer) const
{
    if (digFrequency == -1) return true;
    // Zero and other negative frequencies never dig, which also keeps the modulo from dividing by
    // zero. Frequency 4 with offset 1 digs at counter values 3, 7 and 11.
    if (digFrequency <= 0) return false;
    return (stageTimer + digFrequencyOffset) % digFrequency == 0;
}

bool DigConstantly::DigNow()
{
    const engine::Vec3 at = digAnchor ? digAnchor->Position() : GetObject().Position();
    const engine::Vec2 box = digInACircle ? engine::Vec2{digRadius, digRadius} : digSize;
    if (CameraController::IsOnScreen(engine::Vec2{at.x, at.y}, box.x, box.y) ==
        CameraController::OnScreenState::OffScreen) {
        return false;
    }
    Level* level = trackCurrentLevel ? trackCurrentLevel->m_CurrentLevel : nullptr;
    // The tracker's level wins, then the level at the dig position, then the stage's current one.
    if (!level) level = TrackCurrentLevel::GetLevelAtPosition(engine::Vec2{at.x, at.y});
    if (!level) {
        const StageController* stage = StageController::Instance();
        level = stage ? stage->m_CurrentLevel : nullptr;
    }
    Vazovi* shovel = level ? Vazovi::Instance() : nullptr;
    if (!shovel) return false;
    if (digInACircle) return shovel->Dig(at, &level->TerrainLink(), digRadius, true, false, 0).digging;
    return shovel->Dig(at, &level->TerrainLink(), digSize, false, 0, 0).digging;
}

void DigConstantly::OnEnable()
{
    m_IsDigging = false;
    m_EmptyDigs = 0;
    if (trackCurrentLevel) trackCurrentLevel->ForceUpdate();
}

void DigConstantly::OnFixedUpdate()
{
    // This runs before the dig test, so the switch-off comes on the very next step even with a
    // long dig frequency.
    if (disableNextFrame) {
        disableNextFrame = false;
        GetObject().SetActive(false);
        return;
    }
    const StageController* stage = StageController::Instance();
    if (!IsDigStep(stage ? stage->Timer() : 0)) return;
    // This step still digs; the next one switches the digger off.
    if (disableAfterNextDigStep) {
        disableAfterNextDigStep = false;
        disableNextFrame = true;
    }
    if (DigNow()) {
        m_IsDigging = true;
        m_EmptyDigs = 0;
    } else if (++m_EmptyDigs >= kEmptyDigsToStop) {
        m_IsDigging = false;
    }
}

void DigConstantly::OnDisable()
{
    disableAfterNextDigStep = false;
    disableNextFrame = false;
    m_IsDigging = false;
    m_EmptyDigs = 0;
}
