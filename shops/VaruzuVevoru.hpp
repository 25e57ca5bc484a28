#pragma once
// The move master as a run vendor: he sells the moves the hero has won from his challenges, parries
// every shovel hit, and, distracted by a fallen stone, lets one hit land, which earns a feat and
// halves his prices once. Sits on the vendor's object, which opens the shop screen on a hit.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "items/UpgradeItem.hpp"

class Animated;
class InGameShop;
class Level;
class Player;

class VaruzuVevoru : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "VaruzuVevoru";
    static constexpr std::string_view kStoneTemplate = "Stone_big";
    static constexpr std::string_view kStoneLayer = "a";
    static constexpr std::string_view kIntroAllMoves = "VARUZU_VEVORU_INTRO";
    static constexpr std::string_view kIntroMore = "VARUZU_VEVORU_INTRO_MORE";
    static constexpr std::string_view kOutroFindGrave = "VARUZU_VEVORU_OUTRO_FIND_GRAVE_LINE_1";
    static constexpr std::string_view kOutroMoreItems = "VARUZU_VEVORU_OUTRO_MORE_ITEMS_LINE_1";
    static constexpr std::string_view kParrySound = "radidi_parry";
    static constexpr std::string_view kHitSound = "enemy_hit";
    static constexpr std::string_view kFeat = "VARUZUVEVORU";
    static constexpr int kStoneTries = 3;
    static constexpr float kDiscountPercent = 50.0f;

    // Authored.
    InGameShop* m_Shop = nullptr;
    Animated* m_Anim = nullptr;
    engine::Handle<engine::SceneObject> m_ImpactLow;
    engine::Handle<engine::SceneObject> m_ImpactHigh;

    bool GotHitWhenDistracted = false;

    // The shop's stock: the catalogue's moves the hero owns, in catalogue order, with the opening line.
    void CreateItemList(const std::vector<UpgradeItem>& catalogue);
    // A hit or a bop on him (bop: only a block).
    void OnHit(bool bopping);
    void OnInteractWithoutHit() { OnHit(false); }
    // A falling stone hit him: he looks away.
    void HitByRock();
    void BackToSleep(bool hasBoughtAnyItem);
    void Block(bool bopping);
    void TurnTowardsPlayer();
    // Up to three "Stone_big" two editor rows above him, ahead of where he faces; answers how many.
    int AddRocks(Level& level);
    bool HasAlreadyDoneDiscount() const { return m_HasAlreadyDoneDiscount; }
    bool HasSpawnedRocks() const { return m_HasSpawnedRocks; }
    std::string LastBlockSound() const { return m_LastBlockSound; }

    Level* m_Level = nullptr;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    // A stone knocked or dropped onto him draws his eye.
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool IsFacingRight() const;
    bool StoneTileFree(const Level& level, int column, int row) const;

    bool m_HasAlreadyDoneDiscount = false;
    bool m_HasSpawnedRocks = false;
    std::string m_LastBlockSound;
};

namespace VaruzuVevoruTemplates {
// "VaruzuVevoru" (the side rooms' move shop), placeholder art until his sprites ship.
void RegisterTemplates();
} // namespace VaruzuVevoruTemplates
