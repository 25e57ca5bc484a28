#pragma once
// The trigger in each portal's opening. A teleportable that overlaps it and has moved in far
// enough is carried to the paired portal: its offset along the opening and its depth are kept, its
// velocity becomes an exit velocity with a guaranteed minimum, its masks switch portals, the splash
// and sound play, the hero's own rules apply, and its three portal events are raised.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

namespace engine {
class Collider;
}
class PortalEnd;
class PortalMasker;
class Teleportable;

class Teleporter : public engine::Component {
public:
    // The pairing record of a portal: its primary end and teleporter, the paired portal's.
    struct DATA {
        PortalEnd* primaryEnd = nullptr;
        Teleporter* teleporter = nullptr;
        PortalEnd* pairedPrimaryEnd = nullptr;
        Teleporter* pairedTeleporter = nullptr;
    };

    static constexpr std::string_view kTeleportSound = "portal teleport";
    static constexpr std::string_view kSplashAnimation = "splash";
    static constexpr int kHeroInvincibleSteps = 4;

    // The five tests (v: current velocity, d: last step's displacement, up: out of the opening).
    bool IsMovingIntoPortal(const Teleportable& t) const;
    bool PlayerIsDefaultingIntoPortal(const Teleportable& t) const;
    bool PlayerIsFacingIntoPortal(const Teleportable& t) const;
    bool IsMovingOutOfPortal(const Teleportable& t) const;
    bool IsPastInThreshold(const Teleportable& t) const;

    // One contact step of a collider with the trigger (also called by tests).
    void ProcessContact(engine::Collider& other);
    engine::Routine Teleport(engine::Handle<Teleportable> teleportable, Teleporter* out);
    engine::Routine NotifyClear(engine::Handle<Teleportable> teleportable, engine::Vec2 exitVelocity, Teleporter* out);
    bool IsClippingOutEffector(const Teleportable& t, const Teleporter& out) const;
    void SpawnFX(const Teleportable& t, engine::Vec3 localOffset, bool isIn);
    void SpawnScrapZiroveTelegraph(engine::Vec3 localOffset);
    // The portal's splash, a big or a small one, kept inside the portal's width.
    void SpawnSplash(engine::Vec3 localOffset, bool small);
    std::vector<engine::Vec3> GetScrapZiroveExitsNearThis();

    // The pass's arithmetic, one step each; in is this teleporter.
    engine::Vec3 OptionalClamp(const Teleportable& t, engine::Vec3 offset) const;
    engine::Vec3 ResolveWidthDifference(engine::Vec3 offset, const Teleporter& out) const;
    engine::Vec3 ResolveBounds(const Teleportable& t, engine::Vec3 offset, const Teleporter& out) const;
    engine::Vec2 CorrectVelocity(const Teleportable& t, engine::Vec2 velocity, const Teleporter& out) const;
    // Steps 7 to 11 together: the exit offset and exit velocity for an object at offset p moving at v.
    void ComputeExit(const Teleportable& t, engine::Vec3 offset, engine::Vec2 velocity, const Teleporter& out,
                     engine::Vec3& exitOffset, engine::Vec2& exitVelocity) const;
    void PositionTeleportable(Teleportable& t, engine::Vec3 position);

    int ZRot() const;
    engine::Vec2 Up() const;
    engine::Vec2 Right() const;
    bool IsHorizontal() const { return ZRot() == 0 || ZRot() == 180; }

    Teleporter* Out_teleporter = nullptr;
    DATA Data;
    float Width = 0.0f;
    PortalMasker* m_PortalMasker = nullptr;
    engine::Handle<engine::SceneObject> PlatformEffector;
    engine::Handle<engine::SceneObject> MagicBookCircle;
    engine::Handle<engine::SceneObject> debugTeleportable;
    std::vector<engine::Vec3> exitPointsNearThis;
    bool debug = false;
    // Set when this teleporter's own orientation is known but it has no primary end (tests).
    int m_FallbackZRot = 0;

protected:
    void OnTriggerEnter(engine::Collider& other) override { ProcessContact(other); }
    void OnTriggerStay(engine::Collider& other) override { ProcessContact(other); }
};
