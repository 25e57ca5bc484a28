#pragma once
// A loose skull (a whackable throwable) offered to the familiars as a target: the fire-breathing
// figure companion flies to one lying free and lights it while it stays.
#include <string>

#include "foundation/links/FamiliarTarget.hpp"
#include "engine/core/Object.hpp"

class Animated;
class Projectile;
namespace engine {
class SpriteRenderer;
}

class Skull : public engine::Component, public IFamiliarTarget {
public:
    static constexpr const char* kIgniteAnim = "amiibo ignite";
    static constexpr const char* kExtinguishAnim = "amiibo extinguish";

    engine::Vec3 GetOffsetForFamiliar(int /*familiarType*/, int /*familiarFacing*/) const override { return {}; }
    engine::SceneObject* FamiliarGetTransform() const override { return &GetObject(); }
    std::string FamiliarGetSortingLayerName() const override;
    int FamiliarGetSortingOrder() const override;
    int FamiliarGetFacing() const override;
    // Only a skull lying free: one still buried shows its dirt outline, and one without an
    // outline object cannot tell, so it is never chosen.
    bool FamiliarCanTarget(bool isAttack) const override;
    engine::SceneObject* FamiliarGetRideTransform() const override { return nullptr; }
    void OnFamiliarStartTarget() override {}
    void OnFamiliarReachTarget() override;
    void OnFamiliarStopTarget() override;

    // Makes a throwable a skull target: its picture, and flames over it that light and go out.
    static Skull& AddTo(engine::SceneObject& root, Projectile& throwable);

    // The familiars' skull registry raises this; the skull appends itself.
    void OnGetSkullsInStageEvent(FamiliarTargets::TargetList& list) { list.push_back(this); }

    // Template data.
    engine::SpriteRenderer* m_Renderer = nullptr;
    Animated* m_Animated = nullptr;
    Projectile* m_Projectile = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    FamiliarTargets::Subscription m_Subscription;
};
