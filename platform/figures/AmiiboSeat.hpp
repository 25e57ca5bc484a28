#pragma once
// A seat at the hub's campfire where a flying figure companion may sit. While enabled it offers
// itself to the companions' seat query; the campfire shows the seats no character at the fire uses.
#include <string>

#include "engine/core/Object.hpp"
#include "foundation/links/FamiliarTarget.hpp"

class AmiiboSeat : public engine::Component, public IFamiliarTarget {
public:
    bool isFacingRight = true;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // Shows or hides the seat's object (the campfire calls it).
    void SetActive(bool active);

    engine::Vec3 GetOffsetForFamiliar(int familiarType, int familiarFacing) const override;
    engine::SceneObject* FamiliarGetTransform() const override;
    std::string FamiliarGetSortingLayerName() const override { return sortingLayerName; }
    int FamiliarGetSortingOrder() const override { return sortingOrder; }
    int FamiliarGetFacing() const override { return isFacingRight ? 1 : -1; }
    bool FamiliarCanTarget(bool /*isAttack*/) const override { return true; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    FamiliarTargets::Subscription m_Subscription;
};
