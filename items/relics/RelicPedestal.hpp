#pragma once
// A pedestal placed from the chunk cell "Relic_pedestal": it puts a relic floating 50 units above
// itself (the relic room's own relic, or a random owned one).
#include <string_view>

#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"

struct UpgradeItem;
class Collectible;
class Level;
class RelicCollectible;

class RelicPedestal : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Relic_pedestal";
    static constexpr std::string_view kReplacesDidarodName = "Relic_pedestal_replace_didarod";
    static constexpr float kRelicHeight = 50.0f;
    static constexpr float kContainerHeight = 56.0f;
    static constexpr std::string_view kHeartContainer = "Generic_Temp_Heart_Container";
    static constexpr std::string_view kMagicContainer = "Generic_Max_Magic_Container";
    // The omega driver's room: a grate with a light beam above the pedestal, a floor grate below.
    static constexpr std::string_view kFloorGrate = "floor grate";
    static constexpr float kLightBeamGrateHeight = 128.0f;
    static constexpr float kFloorGrateDepth = 16.0f;

    static void RegisterTemplate();
    void Init(const ObjectImporter::INIT_DATA& data);

    bool m_FromRelicRoom = false;
    const UpgradeItem* m_Item = nullptr;
    bool m_HasHeartOrMagicContainer = false;
    // Whether Init found a relic-room item that is no relic (the pedestal stays empty).
    bool m_Empty = false;
    RelicCollectible* Relic() const { return m_Relic.Get(); }
    Collectible* Container() const { return m_Container.Get(); }
    engine::SceneObject* LightBeamGrate() const { return m_LightBeamGrate.Get(); }
    engine::SceneObject* FloorGrate() const { return m_FloorGrate.Get(); }

protected:
    void OnStart() override;

private:
    // Outside relic rooms: the omega driver's room, or a heart or magic container.
    void InitInSideRoom(Level* level);

    engine::Handle<RelicCollectible> m_Relic;
    engine::Handle<Collectible> m_Container;
    engine::Handle<engine::SceneObject> m_LightBeamGrate;
    engine::Handle<engine::SceneObject> m_FloorGrate;
};
