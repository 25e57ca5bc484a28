#pragma once
// The mask zone above and just below a portal's opening: objects in it are drawn only outside the
// portal's masks, so the part sunk into the opening is hidden. Masks are made lazily per object
// (dynamic), per name (permanent, never switched off) or once for a magic book ring.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class Collider;
}
class Teleportable;
class Teleporter;

class PortalMasker : public engine::Component {
public:
    static constexpr std::string_view kMaskSuffix = " mask";
    static constexpr std::string_view kPermanentMaskSuffix = " permanent mask";
    static constexpr std::string_view kBookMaskName = "magic book mask";

    void ProcessTeleportableInTrigger(engine::Collider& other);
    void ProcessTeleportableExit(engine::Collider& other);
    void ToggleMask(Teleportable& t, bool isActive);
    void CreateDynamicMask(Teleportable& t);
    void CreatePermanentMasks(Teleportable& t);
    void CreateBookMask();

    // The mask object made here for a teleportable, or nullptr.
    engine::SceneObject* DynamicMaskFor(const Teleportable& t) const;
    const std::vector<std::string>& PermanentMaskNames() const { return permanentMasks; }

    std::string SpriteMask_prefab;
    Teleporter* m_Teleporter = nullptr;
    float Width = 0.0f;
    bool debugLog = false;

protected:
    void OnTriggerEnter(engine::Collider& other) override { ProcessTeleportableInTrigger(other); }
    void OnTriggerStay(engine::Collider& other) override { ProcessTeleportableInTrigger(other); }
    void OnTriggerExit(engine::Collider& other) override { ProcessTeleportableExit(other); }

private:
    // A mask copied from the template, placed at depth factor t below the masker; nullptr when the
    // template is missing (logged once, masking stays off).
    engine::SceneObject* PlaceMask(const std::string& name, float depthT, std::string_view frontLayer, int frontOrder,
                                   std::string_view backLayer, int backOrder);
    bool FilteredOut(const Teleportable& t, const engine::Collider& other) const;
    std::vector<std::pair<engine::Handle<Teleportable>, engine::Handle<engine::SceneObject>>> dynamicMasks;
    std::vector<std::string> permanentMasks;
    bool m_LoggedMissingMask = false;
};
