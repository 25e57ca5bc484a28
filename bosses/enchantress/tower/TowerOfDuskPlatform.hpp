#pragma once
// One platform tile of the tower-of-dusk rooms. Platforms side by side on a row make a run: the
// left-most one measures the run once the room is placed, gives the inner tiles their centre
// pictures and records the run with its room, where the ally plans its hops and the room switches
// the run's colliders. The tower's automatic rows ("TOD_platform_auto") are recorded by the room
// itself, so their platforms only take their grid cell.
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"
#include "terrain/ObjectImporter.hpp"

class Level;
namespace engine {
class SpriteRenderer;
}

class TowerOfDuskPlatform : public engine::Component {
public:
    // Chunk cells: a platform the room's author placed, and one of the tower's automatic rows.
    static constexpr std::string_view kTemplate = "TOD_platform";
    static constexpr std::string_view kAutoTemplate = "TOD_platform_auto";
    static void RegisterTemplates();

    // Links and pictures set in the template.
    engine::Handle<engine::SpriteRenderer> m_Sr;   // its own picture is the run's end sprite
    std::vector<engine::SpritePtr> m_CenterSprites;
    bool m_ManualPlacement = true;

    // Placement.
    Level* m_Level = nullptr;
    int xT = 0;   // grid cell: twice the editor tile
    int yT = 0;
    bool m_FirstLeft = false;
    // On the left-most platform only: every platform object of the run, left to right, itself first.
    std::vector<engine::Handle<engine::SceneObject>> m_Objects;

    // The importer's placement: the grid cell becomes this platform's, and both cells of its tile
    // column pair carry the platform property. The run is measured again on the next activation.
    void Init(const ObjectImporter::INIT_DATA& data);
    // Measures the run from this platform (done by itself on the first activation after Init).
    void RunLogic();

protected:
    void OnStart() override;
    void OnEnable() override;

private:
    // The platform component of the grid cell (x, y) of the room, or nullptr.
    TowerOfDuskPlatform* PlatformAt(int x, int y) const;
    void ShowRandomCenterSprite();

    bool m_RunPending = false;
    bool m_Started = false;
    // The end sprite as made, put back at every Init so that a second run measures from it.
    engine::SpritePtr m_EndSprite;
    bool m_EndFlipX = false;
    bool m_HasEndLook = false;
};
