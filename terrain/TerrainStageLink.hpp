#pragma once
// What terrain code needs of the stage: the pool of dirt border pieces, the meshes released with
// the scene, the spiky-dirt timer and the count of secrets left. The stage controller fills it in.
// With no stage every border piece is new and returned pieces are destroyed.
#include "engine/render/Mesh.hpp"

namespace engine {
class SceneObject;
}
class DiggableTileSet;

class ITerrainStageLink {
public:
    static constexpr int kDirtBorderPoolCap = 300;

    virtual ~ITerrainStageLink() = default;
    // Takes a border piece back; the pool destroys it once it holds more than the cap.
    virtual void AddToDirtTileBorderPool(engine::SceneObject& piece, const DiggableTileSet* set) = 0;
    // A pooled border piece, activated, or a new one when the pool is empty (made under parent when
    // one is given: a stage build makes hundreds); nullptr without a border template.
    virtual engine::SceneObject* GetDirtBorderFromPool(engine::SceneObject* parent) = 0;
    virtual void AddTrackedMesh(const engine::MeshPtr& mesh) = 0;
    virtual void ClearTrackedMesh(const engine::MeshPtr& mesh) = 0;
    virtual int& DirtSpikeTimer() = 0;
    virtual int& SecretsLeft() = 0;   // the stage's TotalSecretsLeft
    virtual int StageNumber() const = 0;   // 0 is the overworld
};

namespace TerrainStageLink {
ITerrainStageLink* Current();
void Install(ITerrainStageLink* stage);
void Uninstall(ITerrainStageLink* stage);
bool IsInstalled();

// The same with the no-stage fallbacks.
void ReturnBorder(engine::SceneObject& piece, const DiggableTileSet* set);
engine::SceneObject* TakeBorder(engine::SceneObject* parent);
void TrackMesh(const engine::MeshPtr& mesh);
void UntrackMesh(const engine::MeshPtr& mesh);
} // namespace TerrainStageLink
