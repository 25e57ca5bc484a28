#pragma once
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "terrain/ObjectImporter.hpp"

namespace engine {
class Collider;
}
class Animated;
class IPortalHero;
class Level;

// A one-way door: it opens for the hero coming from its unlocked side and closes behind it,
// unless it has been opened for good.
class TrapDoor : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "TrapDoor";
    static constexpr std::string_view kOpen = "open";
    static constexpr std::string_view kClose = "close";
    static void RegisterTemplate();
    // Every trap door under the level's object (inactive ones too) opens for good.
    static void OpenTrapDoorsInLevel(Level& level);

    void Init(const ObjectImporter::INIT_DATA& data) { m_InitData = data; }
    void Open();
    void Close();
    void ContactEnter(engine::Collider& other);
    void ContactExit(engine::Collider& other);

    engine::Handle<engine::SceneObject> m_Collider;
    engine::Vec3 m_LockedSidePoint;
    bool m_IsOpen = false;
    bool m_ShouldStayOpen = false;
    engine::Handle<Animated> m_Anim;
    ObjectImporter::INIT_DATA m_InitData;

protected:
    void OnTriggerEnter(engine::Collider& other) override { ContactEnter(other); }
    void OnTriggerExit(engine::Collider& other) override { ContactExit(other); }
};
