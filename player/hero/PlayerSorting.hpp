#pragma once
// The sorting layer and order of the hero's sprite, and the reference other objects sort against.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"
#include "foundation/links/HeroLink.hpp"
#include "foundation/links/Hook.hpp"

namespace engine {
class Rigidbody;
class SpriteRenderer;
}

class PlayerSorting : public PlayerSortingLink {
public:
    engine::SpriteRenderer* m_Renderer = nullptr;
    engine::Rigidbody* m_Body = nullptr;
    bool m_UpdateObjectsSortingRelativeToPlayer = true;
    std::string m_DefaultSortingLayerName = "Default";
    int m_DefaultSortingOrder = 0;
    // The follow chain re-sorts itself against the hero's new layer and order (the items folder's).
    static inline Hook<void()> ResortFollowItems{"PlayerSorting.ResortFollowItems", LinkOwner::kItems};

    void SetSortingLayer(std::string_view layerName, int order, bool changeFollowItems) override;
    void ResetSortingLayer(bool changeFollowItems) override;
    engine::Vec2 GetRefPosition() const override;
    engine::Vec2 GetRefVelocity() const override;
    std::string GetSortingLayerName() const;
    int GetSortingOrder() const;
    bool MatchLandingDustToSortingLayer() const { return m_MatchLandingDustToSortingLayer; }
    void SetMatchLandingDustToSortingLayer(bool match) override { m_MatchLandingDustToSortingLayer = match; }

protected:
    void OnAwake() override;

private:
    bool m_MatchLandingDustToSortingLayer = false;
};
