#pragma once
// The tomb room's scenery around the enchantress: the cutscenes open its floor and switch its
// pieces off step by step, never the room itself. It registers with the room it stands in, through
// which the cutscenes reach it.
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

class Level;

class TombRoomEvents : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "tomb room events";
    static void RegisterTemplate();
    // Fills the cutscenes' tomb room link.
    static void InstallLinks();
    // The room's events, or nullptr.
    static TombRoomEvents* Of(const Level* level);

    // Scenery set in the template.
    engine::Handle<engine::SceneObject> m_BallOfVines;
    std::vector<engine::Handle<engine::SceneObject>> m_FrontColumns;
    std::vector<engine::Handle<engine::SceneObject>> m_FrontWalls;
    engine::Handle<engine::SceneObject> m_Floor;
    engine::Handle<engine::SceneObject> m_Transition;

    Level* m_Level = nullptr;

    // Breaks the room's boss-room blocks silently: no debris, no effect, no picture. Answers how
    // many were triggered.
    int OpenFloor();
    void DisableBallOfVines();
    void DisableFrontColumns();
    void DisableFrontWalls();
    void DisableFloor();
    void DisableTransition();

protected:
    void OnAwake() override;
    void OnDestroy() override;
};
