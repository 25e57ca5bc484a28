#pragma once
// One piece of a small laser beam laid out on the editor grid. The pieces reachable from an emitter
// end form a group that switches on and off together; the end drives it: always on, blinking
// (50 steps on, 80 off), toggled by a lever switch, or riding a path as a moving group.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"

namespace engine {
class Collider;
}
class Animated;
class ITerrainLevel;
class PathObject;
class TileGrid;

class SmallLaser : public engine::Component {
public:
    static constexpr std::string_view kEndTemplate = "Small_laser_end";
    static constexpr std::string_view kBeamTemplate = "Small_laser";
    static constexpr std::string_view kOnOff1 = "Editor_on_off_1";
    static constexpr std::string_view kOnOff2 = "Editor_on_off_2";
    static constexpr int kBlinkOffAt = 50;
    static constexpr int kBlinkPeriodEnd = 65;
    static void RegisterTemplates();

    void Init(const ObjectImporter::INIT_DATA& data);
    // As Init, with the level given directly (tests and code that builds pieces itself).
    void Setup(ITerrainLevel* level, const ObjectImporter::INIT_DATA& data);
    // Acts only on a parameter cell on the piece's own editor tile in its own level.
    void SetParameter(const ITerrainLevel& level, int xe, int ye, std::string_view parameter);
    void SwitchLaser(bool on);
    bool SwitchLaser();
    std::vector<SmallLaser*> FindTilesInGroup(int xT, int yT, std::vector<SmallLaser*>* list = nullptr);
    bool IsOn() const { return m_IsOn; }
    bool IsEnd() const { return m_IsEnd; }
    void SetConnectedToSwitch(bool connected) { m_ConnectedToSwitch = connected; }

    // Authored on the template.
    bool m_SpwansParticles = false;
    Animated* m_Anim = nullptr;
    Animated* m_OrbAnim = nullptr;
    bool m_IsEnd = false;
    engine::Collider* m_BoxCollider = nullptr;
    std::vector<engine::Collider*> m_CollidersToToggle;
    PathObject* m_PathObject = nullptr;

    // State.
    bool m_HasBeenFloodFilled = false;
    int m_Timer = 0;
    int m_Laser_XT = 0;
    int m_Laser_YT = 0;
    ITerrainLevel* m_Level = nullptr;
    std::vector<engine::Handle<SmallLaser>> m_TilesInGroup;
    int m_OnOffValue = 0;
    bool m_IsOn = true;
    bool m_ConnectedToSwitch = false;
    std::vector<engine::Handle<SmallLaser>> m_OtherEnds;
    ObjectImporter::INIT_DATA m_Data;
    bool m_EarlySwitchOff = false;
    bool m_WillUpdate = false;
    engine::Handle<engine::SceneObject> m_MovingGroup;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void PlayOn(Animated* anim, Animated* orb, std::string_view name);
    void SpawnBeamParticle();
    engine::EventToken m_ParameterToken = 0;
    // The grid cell the piece holds, freed when the piece goes.
    engine::Handle<TileGrid> m_Grid;
};
