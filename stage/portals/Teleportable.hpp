#pragma once
// The part of an object that portals may carry from one opening to the other: its authored portal
// tuning, its motion tracked every fixed step, the state the teleporters, maskers and behind
// triggers share, and three event lists raised around each pass.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/links/ICanTeleport.hpp"
#include "foundation/util/Int2.hpp"

namespace engine {
class Collider;
class Rigidbody;
class SpriteRenderer;
}
class IPortalHero;
class Teleporter;

class Teleportable : public engine::Component, public ICanTeleport {
public:
    struct OnTeleportData {
        OnTeleportData(Teleporter* in, Teleporter* out, engine::Vec2 velocity)
            : inTeleporter(in), outTeleporter(out), standardOutVelocity(velocity)
        {
        }
        Teleporter* inTeleporter = nullptr;
        Teleporter* outTeleporter = nullptr;
        engine::Vec2 standardOutVelocity;
    };
    // A named mask that, once made in a portal, stays there. range: x back order, y front order.
    struct PermanentMask {
        std::string name;
        std::string sortingLayer;
        Int2 range{0, 0};
        float maskDepthT = 2.5f;
        const std::string& Name() const { return name; }
        const std::string& Layer() const { return sortingLayer; }
        Int2 Range() const { return range; }
    };
    // A renderer with the layer and order it takes behind a portal (or, in the saved store, had before).
    struct BehindPortalData {
        BehindPortalData(engine::SpriteRenderer* r, std::string layer, int order);
        engine::Handle<engine::SpriteRenderer> renderer;
        std::string sortingLayer;
        int sortingOrder = 0;
        engine::SpriteRenderer* Renderer() const { return renderer.Get(); }
        const std::string& SortingLayerName() const { return sortingLayer; }
        int SortingOrder() const { return sortingOrder; }
    };
    using TeleportEvent = engine::Event<const OnTeleportData&>;

    // The teleportable a collider belongs to: none under a fishing rod.
    static bool TryGetTeleportable(const engine::Collider& collider, Teleportable*& out);
    static bool TryGetTeleportable(const engine::SceneObject& object, Teleportable*& out);

    // The stage controller's step counter (0 while there is none).
    static int StageStep();

    void DefaultOnTeleport(const OnTeleportData& data);
    void SetSpriteRenderersActive(bool active);
    // Called every fixed step by an enemy: whether it is pushed and its push velocity.
    void ProcessOverrideTeleportableVel(bool isPushed, engine::Vec2 currentVelocity);
    void SetInEffectIsSmall(bool small) { inEffectIsSmall = small; }
    void SetOutEffectIsSmall(bool small) { outEffectIsSmall = small; }

    // ICanTeleport.
    void SetCanTeleport(bool canTeleport) override { m_CanTeleport = canTeleport; }
    bool CanTeleport() const override { return m_CanTeleport; }

    engine::SceneObject& ObjectToTeleport() const;
    engine::Rigidbody* Body() const { return body.Get(); }
    bool IsMasked() const { return isDynamicallyMasked; }
    bool IsDelvar() const { return isDelvar; }
    IPortalHero* Player() const { return player; }
    bool GetVelocityFromBody() const { return getVelocityFromBody; }
    void SetGetVelocityFromBody(bool get) { getVelocityFromBody = get; }
    bool UseDefaultTeleportBehaviour() const { return useDefaultTeleportBehaviour; }
    int TimeSinceMovingIntoPortal() const { return m_TimeSinceMovingIntoPortal; }
    void ResetTimeSinceMovingIntoPortal() { m_TimeSinceMovingIntoPortal = 0; }

    // Authored tuning.
    bool getVelocityFromBody = true;
    engine::Handle<engine::SceneObject> objectToTeleport;
    engine::Handle<engine::Rigidbody> body;
    int entranceThresholdLeft = 0;
    int entranceThresholdRight = 0;
    int entranceThresholdUp = 0;
    int entranceThresholdDown = 0;
    float minFallingUpwardLeaveSpeed = 550.0f;
    float minUpwardLeaveSpeed = 400.0f;
    float minDownwardLeaveSpeed = 150.0f;
    float minSidewaysLeaveSpeed = 5.0f;
    bool useDefaultTeleportBehaviour = false;
    TeleportEvent onTeleportMove;
    TeleportEvent onTeleport;
    TeleportEvent onTeleportClear;
    bool pushOutOfCollision = false;
    float horizontalBounds = 0.0f;
    engine::Vec2 verticalBounds;   // x: extent below the position, y: above
    bool clampWithinPortal = false;
    float clampHorizontalBounds = 0.0f;
    float clampVerticalBounds = 0.0f;
    bool isDynamicallyMasked = false;
    engine::Handle<engine::SpriteRenderer> mainMaskedSprite;
    bool hasDynamicMask = false;
    float maskDepthT = 2.5f;
    std::string backSortingLayer;
    int backSortingOrder = 0;
    std::string frontSortingLayer;
    int frontSortingOrder = 0;
    std::vector<const engine::Collider*> dynamicMaskingTriggers;
    std::vector<engine::Handle<engine::SpriteRenderer>> additionalMaskedSprites;
    std::vector<PermanentMask> additionalPermanentMasks;
    std::vector<const engine::Collider*> behindInteractionTriggers;
    bool useMaskTriggers = false;
    std::vector<BehindPortalData> renderersToChangeBehindPortal;
    int postTeleportDelay = 0;
    bool inEffectIsSmall = false;
    bool outEffectIsSmall = false;
    bool playsSound = false;
    // The scrap boss's own teleportable names its boss here (any component; it stays inert until
    // that boss exists).
    engine::Handle<engine::Component> scrapZirove;
    bool exitRandomPortalInLevel = false;
    bool isScrapZiroveZooming = false;
    bool isDelvar = false;
    IPortalHero* player = nullptr;

    // Pass state.
    bool defaultVelStore = true;
    bool defaultBehaviourStore = false;
    bool IsTeleporting = false;
    engine::Vec3 CurrentVelocity;
    engine::Vec3 DefaultVelocity;
    engine::Vec3 LastPosition;
    int LastFrameInsideMaskTrigger = -1;
    int LastFrameMaskInteractionOn = -1;
    int LastFrameBehindPortalInteractionOn = -1;
    bool IsUsingBehindPortalInteraction = false;
    int TimeLastTeleported = -1000;
    int LastFrameInsideTopTeleporterTriggerForPlayer = -1000;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    bool m_CanTeleport = true;
    int m_TimeSinceMovingIntoPortal = 0;
};
