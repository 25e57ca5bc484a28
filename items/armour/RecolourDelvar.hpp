#pragma once
// Picks the hero's palette for an armour. It sits on the hero and on whatever else draws him (cell
// blocks, warp doors, pictures of him in menus); the intact gilded mail glows instead on copies that
// are the hero himself.
#include <cstdint>
#include <string_view>

#include "engine/core/Object.hpp"

class RecolourSprite;
class GildedMailGlow;
struct UpgradeItem;

class RecolourDelvar : public engine::Component {
public:
    static constexpr std::string_view kGildedMail = "ARMOUR_GILDED_MAIL";

    // The substitution set of an armour: its place in Inventory::RecolourIndexes − 1; −1 (own
    // colours) for none or an ID outside the list.
    static int32_t SetForArmour(std::string_view armourId);
    static int32_t SetForArmour(const UpgradeItem* armour);

    // Recolours for the armour (none: own colours).
    void RecolourForArmour(const UpgradeItem* armour);
    // Recolours for the armour of the hero's inventory (none if there is no inventory).
    void DoUpdate();
    bool IsGlowing() const { return m_Glowing; }

    // True for a copy that is the hero himself; false for a picture of him, which never glows.
    bool isPlayer = true;
    engine::Handle<RecolourSprite> recolourSprite;
    engine::Handle<GildedMailGlow> gildedMailGlow;
    bool updateOnEnable = false;

    // Gives an object the palette sets of the hero and a glow beside them, all wired to this
    // component: sprite (or UI image) recoloured through a material of the recolour shader.
    static RecolourDelvar& Equip(engine::SceneObject& object, bool isPlayerCopy);

protected:
    void OnEnable() override;
    void OnStart() override;

private:
    bool m_Glowing = false;
    bool m_Started = false;
};
