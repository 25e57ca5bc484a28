#pragma once
// The sorting layer and order of the hero's sprite, and the reference other objects sort against.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"
#include "foundation/links/HeroLink.hpp"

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
