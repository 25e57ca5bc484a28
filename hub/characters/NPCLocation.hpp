#pragma once
// An authored place for a character: position, facing, seat, dialogue side, drawing order and an
// animation to start with.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

class NPC;
namespace engine {
class SpriteRenderer;
}

class NPCLocation : public engine::Component {
public:
    static constexpr std::string_view kDefaultSortingLayer = "Default";
    static constexpr int kDefaultSortingOrder = -550;
    static constexpr std::string_view kPreviewChild = "[preview]";

    std::optional<std::string> sortingLayerName;
    std::optional<int> sortingOrder;
    bool goingRight = false;
    bool sitting = false;
    bool dialogueAtTopOfScreen = false;
    std::optional<std::vector<engine::Handle<engine::SceneObject>>> walkAnchors;
    std::optional<std::string> forcedAnimName;

    // The first walk anchor of a walking location, else the location's own position.
    engine::Vec3 GetPosition() const;
    bool IsWalking() const { return walkAnchors.has_value(); }
    void SetNPCToLocation(NPC& npc, std::optional<engine::Vec2> offset = std::nullopt);
    // An override naming no known layer is logged by name and the character stays on "Default".
    void SetSortingLayerName(engine::SpriteRenderer& renderer) const;
    void SetSortingOrder(engine::SpriteRenderer& renderer) const;

protected:
    void OnStart() override;
};
