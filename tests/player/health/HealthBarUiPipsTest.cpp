// The temporary pips the menus show: the bar's own, with what the broken gilded mail and the tears
// of mercy took back.
#include <gtest/gtest.h>

#include "../hero/HeroTestSupport.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "stage/StageController.hpp"

namespace {
class HealthBarUiPipsTest : public herotest::HeroTest {
protected:
    HealthBarUiPipsTest()
    {
        m_Stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        m_Stage->m_Player = &MakeHero();
        m_Bar.m_Sprites = HealthPipSprites::Load(HealthPipSprites::kPlayerFile);
    }
    ~HealthBarUiPipsTest() override
    {
        HealthBarLinks::Poison().tearsOfMercyTempPipsLost = nullptr;
        m_Stage->m_Player = nullptr;
    }
    StageController* m_Stage = nullptr;
    HealthBar m_Bar;
};

TEST_F(HealthBarUiPipsTest, BrokenMailWhileWornAndTheTearsAddTheirPips)
{
    struct Case {
        const char* name;
        Player::ArmourType armour;
        int tears;   // -1: no snow-globe sequence
        int expected;
    };
    // Three permanent and two temporary pips: the mail takes both temporary ones.
    const Case cases[] = {
        {"intact mail: the bar's own", Player::ArmourType::ARMOUR_GILDED_MAIL, -1, 2},
        {"broken mail worn: its two back", Player::ArmourType::ARMOUR_GILDED_MAIL_OFF, -1, 4},
        {"tears took one", Player::ArmourType::ARMOUR_GILDED_MAIL, 1, 3},
        {"both", Player::ArmourType::ARMOUR_GILDED_MAIL_OFF, 1, 5},
    };
    m_Bar.UpdateNumberOfPips(3, 2, true, 0);
    m_Bar.GildedMailLosePips([] {});
    ASSERT_EQ(m_Bar.GildedMailNumTempLost(), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero->CurrentArmourType = c.armour;
        if (c.tears >= 0) HealthBarLinks::Poison().tearsOfMercyTempPipsLost = [n = c.tears] { return n; };
        else HealthBarLinks::Poison().tearsOfMercyTempPipsLost = nullptr;
        EXPECT_EQ(m_Bar.GetTotalTempPipsForUI(), c.expected);
    }
}
} // namespace
