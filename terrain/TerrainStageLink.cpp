/*
 * Holds a single pointer to the installed stage, which it does not own, and passes terrain's
 * border and mesh requests on to it.
 */
#include "terrain/TerrainStageLink.hpp"

#include "engine/core/Object.hpp"

namespace {
ITerrainStageLink* s_Current = nullptr;
}

namespace TerrainStageLink {

ITerrainStageLink* Current() { return s_Current; }
void Install(ITerrainStageLink* stage) { s_Current = stage; }
// Clears the pointer only if it still names this stage, so a stage that leaves after its successor
// was installed does not unlink the successor.
void Uninstall(ITerrainStageLink* stage)
{
    if (s_Current == stage) s_Current = nullptr;
}
bool IsInstalled() { return s_Current != nullptr; }

void ReturnBorder(engine::SceneObject& piece, const DiggableTileSet* set)
{
    if (s_Current) {
        s_Current->AddToDirtTileBorderPool(piece, set);
    } else {
        engine::Destroy(&piece);
    }
}

engine::SceneObject* TakeBorder(engine::SceneObject* parent)
{
    return s_Current ? s_Current->GetDirtBorderFromPool(parent) : nullptr;
}

void TrackMesh(const engine::MeshPtr& mesh)
{
    if (s_Current && mesh) s_Current->AddTrackedMesh(mesh);
}

void UntrackMesh(const engine::MeshPtr& mesh)
{
    if (s_Current && mesh) s_Current->ClearTrackedMesh(mesh);
}

} // namespace TerrainStageLink
