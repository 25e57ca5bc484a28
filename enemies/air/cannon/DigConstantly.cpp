#include "enemies/air/cannon/DigConstantly.hpp"

#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"

bool DigConstantly::IsDigStep(int stageTimer) const
{
    if (digFrequency == -1) return true;
    if (digFrequency <= 0) return false;
    return (stageTimer + digFrequencyOffset) % digFrequency == 0;
}

bool DigConstantly::DigNow()
{
    const engine::Vec3 at = digAnchor ? digAnchor->Position() : GetObject().Position();
    if (CameraController::IsOnScreen(engine::Vec2{at.x, at.y}, digSize.x, digSize.y) ==
        CameraController::OnScreenState::OffScreen) {
        return false;
    }
    Level* level = trackCurrentLevel ? trackCurrentLevel->m_CurrentLevel : nullptr;
    if (!level) level = TrackCurrentLevel::GetLevelAtPosition(engine::Vec2{at.x, at.y});
    if (!level) {
        const StageController* stage = StageController::Instance();
        level = stage ? stage->m_CurrentLevel : nullptr;
    }
    Vazovi* shovel = level ? Vazovi::Instance() : nullptr;
    if (!shovel) return false;
    return shovel->Dig(at, &level->TerrainLink(), digSize, false, 0, 0).digging;
}

void DigConstantly::OnFixedUpdate()
{
    const StageController* stage = StageController::Instance();
    if (!IsDigStep(stage ? stage->Timer() : 0)) return;
    if (DigNow()) {
        m_IsDigging = true;
        m_EmptyDigs = 0;
    } else if (++m_EmptyDigs >= kEmptyDigsToStop) {
        m_IsDigging = false;
    }
}

void DigConstantly::OnDisable()
{
    m_IsDigging = false;
    m_EmptyDigs = 0;
}
