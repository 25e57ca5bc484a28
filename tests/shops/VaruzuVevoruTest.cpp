// The move shop: his stock is the moves the hero owns, a bop or a hit mid-block only makes him
// parry, and a hit while a fallen stone holds his eye lands: the feat, one half-price offer, and the
// sound of a landed hit from then on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "foundation/anim/Animated.hpp"
#include "shops/ShopsTestSupport.hpp"
#include "shops/VaruzuVevoru.hpp"

namespace {

class VaruzuVevoruTest : public shopstest::ShopsTest {
protected:
    VaruzuVevoruTest() { VaruzuVevoruTemplates::RegisterTemplates(); }

    VaruzuVevoru& Spawn()
    {
        engine::SceneObject& o = engine::Templates::Instantiate(VaruzuVevoru::kTemplate);
        StepFixed();   // his first frame and first step (the stones' one try)
        return *o.GetComponent<VaruzuVevoru>();
    }
    std::vector<std::string> Stock(const VaruzuVevoru& master) const
    {
        std::vector<std::string> ids;
        for (const UpgradeItem& item : master.m_Shop->m_ItemCatalogue) ids.push_back(item.m_ID);
        return ids;
    }
};

TEST_F(VaruzuVevoruTest, HisStockIsTheOwnedMovesInCatalogueOrder)
{
    struct Case {
        const char* name;
        std::vector<std::string> owned;
        std::vector<std::string> stock;
        std::string_view opening;
    };
    const std::vector<std::string> all = {"MOVE_AIR_GLIDE", "MOVE_SUPER_DOWNTHRUST", "MOVE_ATTACK_CHARGE",
                                          "MOVE_AIR_SPIN_ATTACK", "MOVE_ATTACK_180_SLASH", "MOVE_ATTACK_CHARGE_BOOMERANG",
                                          "MOVE_ATTACK_CHARGE_FLARE_RAZER", "MOVE_ATTACK_WHIP", "MOVE_GLIDE_CLOUD"};
    const std::vector<Case> cases = {
        {"nothing owned: empty-handed", {}, {}, VaruzuVevoru::kIntroMore},
        {"owned out of order come in catalogue order", {"MOVE_GLIDE_CLOUD", "MOVE_ATTACK_WHIP"},
         {"MOVE_ATTACK_WHIP", "MOVE_GLIDE_CLOUD"}, VaruzuVevoru::kIntroMore},
        {"every move owned", all, all, VaruzuVevoru::kIntroAllMoves},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& id : all) Inv().RemovePermItem(Def(id));
        for (const std::string& id : c.owned) Inv().AddPermItem(Def(id), false, false);
        VaruzuVevoru& master = Spawn();
        EXPECT_EQ(Stock(master), c.stock);
        EXPECT_EQ(master.m_Shop->m_OpeningLineinShop, c.opening);
    }
}

TEST_F(VaruzuVevoruTest, OnlyAPlainHitOutsideABlockOpensTheShop)
{
    struct Case {
        const char* name;
        bool bop;
        const char* current;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"plain hit", false, "stand", true},
        {"bop", true, "stand", false},
        {"hit while blocking", false, "block mid", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VaruzuVevoru& master = Spawn();
        master.m_Anim->PlayAnimation(c.current, true);
        fake.sounds.clear();
        master.OnHit(c.bop);
        EXPECT_EQ(master.m_Shop->m_HitTimer > 0, c.opens);
        // Every one of them is parried.
        EXPECT_NE(master.m_Anim->GetCurrentAnimation().find("block"), std::string::npos);
        EXPECT_EQ(master.LastBlockSound(), VaruzuVevoru::kParrySound);
        EXPECT_FALSE(master.GotHitWhenDistracted);
        EXPECT_TRUE(fake.feats.empty());
    }
}

TEST_F(VaruzuVevoruTest, AHitWhileDistractedLandsEarnsTheFeatAndHalvesPricesOnce)
{
    VaruzuVevoru& master = Spawn();
    Shown(InGameShop::SHOP_TYPE::VARUZU_VEVORU, {{"MOVE_ATTACK_WHIP", 200}, {"MOVE_GLIDE_CLOUD", 150}});
    master.HitByRock();
    EXPECT_EQ(master.m_Anim->GetCurrentAnimation(), "look");
    master.Block(true);
    EXPECT_TRUE(master.GotHitWhenDistracted);
    EXPECT_EQ(master.m_Anim->GetCurrentAnimation(), "hit");
    EXPECT_EQ(fake.feats, std::vector<std::string>{std::string(VaruzuVevoru::kFeat)});
    EXPECT_EQ(Screen().TileItem(0).m_Price, 100);
    EXPECT_EQ(Screen().TileItem(1).m_Price, 75);
    // A second distraction in the same visit: another landed hit, no second discount.
    master.HitByRock();
    master.Block(false);
    EXPECT_EQ(Screen().TileItem(0).m_Price, 100);
    EXPECT_TRUE(master.HasAlreadyDoneDiscount());
    // Every later parry this visit sounds as a landed hit.
    master.m_Anim->PlayAnimation("stand", true);
    master.Block(true);
    EXPECT_EQ(master.LastBlockSound(), VaruzuVevoru::kHitSound);
}

TEST_F(VaruzuVevoruTest, ClosingHisShopSendsHimBackToSleep)
{
    VaruzuVevoru& master = Spawn();
    master.m_Shop->Close(false);
    EXPECT_EQ(master.m_Anim->GetCurrentAnimation(), "back to sleep");
}

} // namespace
