/*
 * Fills an unlock popup with made-up upgrade items and reads back its labels, colours and icon.
 * The first test feeds one popup a run of items, so what an earlier item left behind is part of
 * what is checked. The second switches to German before filling the popup and expects translated
 * text. The language is shared between tests, so the fixture puts English back after each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/loc/Localization.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "items/UpgradeItem.hpp"
#include "ui/popups/UnlockedPopup.hpp"

namespace {
class UnlockedPopupTest : public engine::test::WorldTest {
protected:
    // Runs even when an ASSERT ends a test early, so German cannot leak into the next test.
    void TearDown() override { engine::Localization::SetCurrentLanguageByCode("en"); }
};

UpgradeItem Item(UpgradeItem::TYPE type, std::string name, std::string sprite)
{
    UpgradeItem item;
    // The id is copied from name before name is moved from two lines below; the other way round it
    // would take a moved-from string.
    item.m_ID = name;
    item.m_Type = type;
    item.m_ItemName = std::move(name);
    item.m_ItemDescription = "A description";
    item.m_ItemSprite = std::move(sprite);
    return item;
}

TEST_F(UnlockedPopupTest, ARelicOrAMoveSetsTheTitleAndColoursAndOtherKindsKeepThem)
{
    UnlockedPopup& popup = UnlockedPopup::Build(world.CreateObject("canvas"));
    EXPECT_FALSE(popup.GetObject().ActiveSelf());   // the scene opens it
    // Four different colours, so a mix-up of title with name, or relic with move, shows up. They
    // are set before the case table is built because each Case copies them by value.
    popup.m_RelicTitleColor = {1.0f, 0.0f, 0.0f, 1.0f};
    popup.m_RelicNameColor = {0.0f, 1.0f, 0.0f, 1.0f};
    popup.m_MoveTitleColor = {0.0f, 0.0f, 1.0f, 1.0f};
    popup.m_MoveNameColor = {1.0f, 1.0f, 0.0f, 1.0f};
    struct Case {
        UpgradeItem::TYPE type;
        const char* name;
        const char* sprite;
        const char* title;
        engine::Color titleColor;
        engine::Color nameColor;
    };
    // A buff after a move keeps the move's title and colours; a relic after it takes its own.
    const Case cases[] = {
        {UpgradeItem::TYPE::RELIC, "Trowel", "relic trowel", "Relic Unlocked", popup.m_RelicTitleColor, popup.m_RelicNameColor},
        {UpgradeItem::TYPE::MOVE, "Downthrust", "move downthrust", "Varuzu Vevoru Move Unlocked", popup.m_MoveTitleColor,
         popup.m_MoveNameColor},
        {UpgradeItem::TYPE::BUFF, "Horseshoe", "", "Varuzu Vevoru Move Unlocked", popup.m_MoveTitleColor, popup.m_MoveNameColor},
        {UpgradeItem::TYPE::RELIC, "Blitz", "relic blitz", "Relic Unlocked", popup.m_RelicTitleColor, popup.m_RelicNameColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popup.SetItem(Item(c.type, c.name, c.sprite));
        EXPECT_EQ(popup.m_Title->GetText(), c.title);
        EXPECT_EQ(popup.m_Title->GetColor(), c.titleColor);
        EXPECT_EQ(popup.m_ItemName->GetColor(), c.nameColor);
        EXPECT_EQ(popup.m_ItemName->GetText(), c.name);
        EXPECT_EQ(popup.m_ItemDescription->GetText(), "A description");
        const bool hasSprite = c.sprite[0] != '\0';
        EXPECT_EQ(popup.m_ItemIcon->IsEnabled(), hasSprite);
        if (hasSprite) {
            // ASSERT rather than EXPECT: the next line reads through the sprite and must not run
            // without one.
            ASSERT_TRUE(popup.m_ItemIcon->GetSprite());
            EXPECT_EQ(popup.m_ItemIcon->GetSprite()->name, c.sprite);
        }
    }
}

TEST_F(UnlockedPopupTest, TheTitleAndATermNameFollowTheLanguage)
{
    UnlockedPopup& popup = UnlockedPopup::Build(world.CreateObject("canvas"));
    ASSERT_TRUE(engine::Localization::SetCurrentLanguageByCode("de"));
    // UI_LOADING is a localization term, so the name label shows its German text; "Dash" further
    // down comes out unchanged.
    UpgradeItem relic = Item(UpgradeItem::TYPE::RELIC, "UI_LOADING", "");
    popup.SetItem(relic);
    EXPECT_EQ(popup.m_Title->GetText(), "Relikt freigeschaltet");
    EXPECT_EQ(popup.m_ItemName->GetText(), "Laden");
    popup.SetItem(Item(UpgradeItem::TYPE::MOVE, "Dash", ""));
    EXPECT_EQ(popup.m_Title->GetText(), "Varuzu-Vevoru-Bewegung freigeschaltet");
    EXPECT_EQ(popup.m_ItemName->GetText(), "Dash");
}
} // namespace
