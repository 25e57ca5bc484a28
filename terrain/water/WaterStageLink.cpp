/*
 * Keeps one pointer to the installed stage and puts a neutral stage behind it, so callers of
 * Current get a usable reference at any time. The three camera tests go through Current on each
 * call and hold no state of their own.
 */
#include "terrain/water/WaterStageLink.hpp"

#include "terrain/water/WaterTileSet.hpp"

namespace {

class NeutralWaterStage final : public IWaterStage {
public:
    int StageStep() const override { return 0; }
    int LevelStep() const override { return 0; }
    int TotalWaterTiles() const override { return 0; }
    const WaterTileSet* TileSet() const override { return &WaterTileSet::Placeholder(); }
    ITerrainLevel* CurrentLevel() const override { return nullptr; }
    std::optional<WaterCameraView> Camera() const override { return std::nullopt; }
    int& WaterElectrifyLastFrame() override { return m_ElectrifyLastFrame; }

private:
    // Handed out by reference, so a value written by a caller stays; -1 matches no step counted
    // from 0.
    int m_ElectrifyLastFrame = -1;
};

NeutralWaterStage s_Neutral;
IWaterStage* s_Current = nullptr;

} // namespace

namespace WaterStageLink {

IWaterStage& Current() { return s_Current ? *s_Current : s_Neutral; }
void Install(IWaterStage* stage) { s_Current = stage; }
void Uninstall(IWaterStage* stage)
{
    // Only the installed stage can clear the pointer: a late call from an old stage leaves its
    // successor in place.
    if (s_Current == stage) s_Current = nullptr;
}
bool IsInstalled() { return s_Current != nullptr; }

bool IsBelowCamera(float worldY, float distance)
{
    const std::optional<WaterCameraView> camera = Current().Camera();
    return camera && worldY < camera->y - camera->halfHeight - distance;
}

bool IsAboveCamera(float worldY, float distance)
{
    const std::optional<WaterCameraView> camera = Current().Camera();
    return camera && worldY > camera->y + camera->halfHeight + distance;
}

bool IsInCameraView(float worldY)
{
    const std::optional<WaterCameraView> camera = Current().Camera();
    return !camera || (worldY >= camera->y - camera->halfHeight && worldY <= camera->y + camera->halfHeight);
}

} // namespace WaterStageLink
