/*
 * Tests two kinds of pickup by making them from their templates and calling Collect directly, so
 * no hero has to touch them. The fixture registers the templates, and its canvas stores the item
 * ids and large notices it is handed in two lists that the tests read back.
 */
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.hpp"
#include "items/ItemsTestSupport.hpp"
#include "items/HeroItemBuffs.hpp"

using itemstest::ItemsTest;
using itemstest::RecordingCanvas;

namespace {

class CollectibleKindsTest : public ItemsTest {
protected:
    CollectibleKindsTest()
    {
        engine::Physics::Of(world);
        Collectible::RegisterTemplates();
    }
    Collectible& Make(std::string_view name)
    {
        Collectible& c = *engine::Templates::Instantiate(name).GetComponent<Collectible>();
        // There is no floor in these tests, so gravity is switched off to keep the pickup from
        // falling away.
        c.Body()->SetGravityScale(0.0f);
        return c;
    }
    struct KindsCanvas : RecordingCanvas {
        void StartAddingSequenceForMagicCounter(engine::Vec3, const UpgradeItem& item, std::function<void()>) override
        {
            magicItems.push_back(item.m_ID);
        }
        void SendLargeNotification(const std::string& text, std::string_view) override { notices.push_back(text); }
        std::vector<std::string> magicItems;
        std::vector<std::string> notices;
    } canvas;
    Inventory* inv = &MakeInventory();
};

TEST_F(CollectibleKindsTest, ABuffPickupGivesAnUnheldBuffOrSaysAllAreHeld)
{
    Player& hero = MakeHero();
    Make("Generic_Buff").Collect();
    const HeroItemBuffs* buffs = HeroItemBuffs::Of(&hero);
    ASSERT_NE(buffs, nullptr);
    // Ends the test here on an empty list, because front() below needs an element.
    ASSERT_EQ(buffs->m_TempItems.size(), 1u);
    const std::string first = buffs->m_TempItems.front();
    EXPECT_EQ(inv->GetItemByID(first)->m_Type, UpgradeItem::TYPE::BUFF);

    // Take every unlocked buff; the next pickup has nothing left to give.
    for (int i = 0; i < 200 && inv->GetRandomBuffFromUnlocked(true); ++i) Make("Generic_Buff").Collect();
    // The baseline: one more pickup must leave this count unchanged. Both recorders are emptied
    // next, so whatever they hold afterwards comes from that pickup.
    const size_t held = buffs->m_TempItems.size();
    canvas.notices.clear();
    HeroHudLink::Recorder().Clear();
    Make("Generic_Buff").Collect();
    EXPECT_EQ(buffs->m_TempItems.size(), held);
    // A standard notice, not the large one.
    EXPECT_TRUE(canvas.notices.empty());
    const auto& shown = HeroHudLink::Recorder().notifications;
    ASSERT_EQ(shown.size(), 1u);
    // Searches inside itemId, so text around the key does not matter.
    EXPECT_NE(shown[0].itemId.find("UI_BUFF_ALREADY_COLLECTED"), std::string::npos);
    EXPECT_EQ(shown[0].size, IHeroHudLink::NotificationSize::STANDARD);
}

TEST_F(CollectibleKindsTest, AMagicContainerFliesIntoTheMagicCounter)
{
    MakeHero();
    Make("Generic_Max_Magic_Container").Collect();
    EXPECT_EQ(canvas.magicItems, std::vector<std::string>{"MAX_MAGIC_CONTAINER"});
}

} // namespace
