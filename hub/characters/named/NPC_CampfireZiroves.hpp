#pragma once
// The ziroves resting at the hub's campfire, each with a small act of its own: the scrap zirove's bag
// sits behind or in front of the fire by his seat, the spore zirove conjures a mushroom with a poof,
// and the tinker zirove starts his barbecue when the hero comes near.
#include <string_view>

#include "engine/core/Object.hpp"
#include "hub/characters/NPCBehaviour.hpp"

namespace engine {
class SpriteRenderer;
}
class Animated;
class NPC;

// What the three share: a behaviour that leaves the character's dialogues alone.
class NPC_CampfireZirove : public NPCBehaviour {
public:
    NPC* m_Npc = nullptr;

    void OnInit() override;
};

class NPC_ScrapZirove : public NPC_CampfireZirove {
public:
    static constexpr int kBagBehindFireOrder = -751;
    static constexpr int kBagInFrontOrder = -701;

    engine::Handle<engine::SpriteRenderer> bagRenderer;

    // Seats 1 and 2 are behind the fire.
    void OnInitAtCampfire(int seat) override;
};

class NPC_SporeZirove : public NPC_CampfireZirove {
public:
    static constexpr std::string_view kConjureInto = "sit conjure into";
    static constexpr std::string_view kConjureOut = "sit conjure out";

    engine::Handle<Animated> mushroomAnimated;
    engine::Handle<Animated> poofAnimated;
    engine::Handle<engine::SpriteRenderer> mushroomRenderer;
    engine::Handle<engine::SpriteRenderer> poofRenderer;

    // Mushroom 0, 1 or 2: "caesar", "chanterelle" or "porcini".
    void ShowMushroom(int kind);
    void HideMushroom();

protected:
    void OnStart() override;
};

class NPC_TinkerZirove : public NPC_CampfireZirove {
public:
    static constexpr float kNearShareOfView = 0.75f;

protected:
    void OnFixedUpdate() override;
};
