#pragma once
// What the water needs of the stage: its step counters, the tile count of the last water step, the
// water tile set, the current level and the camera. The stage controller fills it in; without a
// stage the answers are neutral: step 0, no tiles counted, the placeholder set, no current level
// and the whole level in view.
#include <optional>

class ITerrainLevel;
struct WaterTileSet;

// The camera's centre height and half view height, world units.
struct WaterCameraView {
    float y = 0.0f;
    float halfHeight = 0.0f;
};

class IWaterStage {
public:
    virtual ~IWaterStage() = default;
    virtual int StageStep() const = 0;   // the stage's m_Timer
    virtual int LevelStep() const = 0;   // the current level's m_Timer
    virtual int TotalWaterTiles() const = 0;
    virtual const WaterTileSet* TileSet() const = 0;
    virtual ITerrainLevel* CurrentLevel() const = 0;
    virtual std::optional<WaterCameraView> Camera() const = 0;
    // The stage step of the last change of the electrified material's frame.
    virtual int& WaterElectrifyLastFrame() = 0;
};

namespace WaterStageLink {
// The installed stage, or the neutral one.
IWaterStage& Current();
void Install(IWaterStage* stage);
void Uninstall(IWaterStage* stage);
bool IsInstalled();

// World y tests against the camera: lower than camera y - half height - distance, higher than
// camera y + half height + distance. Without a camera nothing is below or above.
bool IsBelowCamera(float worldY, float distance);
bool IsAboveCamera(float worldY, float distance);
// Within the camera's view height, both edges included (everything without a camera).
bool IsInCameraView(float worldY);
} // namespace WaterStageLink
