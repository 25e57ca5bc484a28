#pragma once
// Draws the run's path (GearMenuMap's shared state) as a chain of world nodes: the surface, every
// world completed or skipped, then the node the hero stands on, with the current world's icon and
// name above and pips for the stage reached.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
class UiImage;
} // namespace engine

class GearMenuMapView : public engine::Component {
public:
    struct MapWorlds {
        std::string m_Name;       // base of the world's terms
        std::string m_SmallIcon;  // sprite names
        std::string m_BigIcon;
    };
    static constexpr int kLastWorld = 7;
    static constexpr float kNodeGap = 26.0f;
    static constexpr float kContainerTopOffset = 8.0f;
    static constexpr float kSurfaceNameY = 1.5f;
    static constexpr int kMaxNodes = 10;   // the surface, seven themes, skipped tiers and the hero's node

    // The surface, the seven themes and the skipped-world entry.
    static std::vector<MapWorlds> DefaultWorlds();
    // Makes the map under a parent.
    static GearMenuMapView& Build(engine::SceneObject& parent);

    std::vector<MapWorlds> m_MapWorlds = DefaultWorlds();
    std::array<engine::Handle<engine::SceneObject>, 3> m_StagePip;
    engine::Handle<engine::SceneObject> m_SoloPip;
    engine::Handle<engine::SceneObject> m_EmptyPips;
    engine::Vec2 m_QZLocationOffset{0.0f, 10.0f};
    int lastLocationIndex = 0;
    engine::Handle<engine::SceneObject> m_QZLocation;
    engine::Handle<engine::SceneObject> m_Container;
    engine::Vec2 m_ContainerPos{0.0f, 40.0f};
    engine::Handle<engine::SceneObject> m_NodesParent;
    engine::Handle<engine::TextLabel> m_WorldName;
    engine::Handle<engine::UiImage> m_WorldIcon;
    engine::Handle<engine::UiImage> m_OrbIcon;
    engine::Handle<engine::UiImage> m_OverworldIcon;
    bool m_EndRunPanel = false;
    bool EndOfRunVersion = false;

    // The node k's path segment, big-icon holder and icon.
    engine::UiImage* NodePath(int k) const;
    engine::SceneObject* NodeBigIconHolder(int k) const;
    engine::UiImage* NodeIcon(int k) const;
    int NodeCount() const;
    // The world name term of a map world.
    std::string WorldNameTerm(int world) const;

    void ResetMap();
    void UpdateMap();
    void UpdateLocalisation();
    void UpdateWorldNamePos();
    // Stores the run's last stage reached and shows one pip per stage.
    void SetStage(int index);
    void PlaceMarker();

protected:
    void OnEnable() override;
    void OnLateUpdate() override;

private:
    void AddNode();
    int CurrentWorld() const;
    bool InRun() const;
};
