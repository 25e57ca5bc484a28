// The memento sign's wooden bomb: the drop and its delays, the throw rules, the wall it breaks and the
// well that takes it, each loss bringing the sign a new bomb.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/characters/CharactersInstall.hpp"
#include "hub/characters/mementos/MementoBombSign.hpp"
#include "hub/HubSceneInstall.hpp"
#include "hub/guild/GuildSecretWall.hpp"
#include "hub/props/WoodenBomb.hpp"
#include "items/ItemsTestSupport.hpp"
#include "items/follow/ItemFollow.hpp"
#include "player/hero/Player.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace {

// Runs the wooden bomb against a real inventory, hero and memento sign, moving time only through
// fixed steps so each delay can be checked to the exact step. A bomb starts in Drop, becomes
// collectible after 40 steps, is picked up through its ItemFollow and then thrown by the hero's
// active attack. The tests share the sign, which takes part in each drop and is expected to hold a
// bomb again after a loss.
class WoodenBombTest : public itemstest::ItemsTest {
protected:
    // The catalogue is unloaded first so quest progress from an earlier test can't leak in.
    // Templates must be registered before the sign is instantiated by name. The hero's body is not
    // simulated, so it stays where a test puts it.
    WoodenBombTest()
    {
        Quests::QuestCatalogue::Unload();
        inv = &MakeInventory();
        ItemFollow::RegisterTemplates();
        CharactersInstall::RegisterMementoTemplates();
        HubSceneInstall::RegisterGuildTemplates();
        hero = &MakeHero({0.0f, 0.0f});
        stage->m_Player = hero;
        stage->m_HeroLinks[0] = hero;
        if (auto* body = hero->GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
        sign = engine::Templates::Instantiate("Memento_bomb_sign", {-100.0f, 0.0f, 0.0f}).GetComponent<MementoBombSign>();
    }

    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) world.RunFrame(engine::Time::FixedDeltaTime());
    }

    // The sign lets a bomb go at the given point; the bomb floats there (no gravity in these checks).
    WoodenBomb& Drop(engine::Vec3 at)
    {
        // Gravity is switched off before the drop begins, so the bomb can't sink during the steps
        // a test waits.
        engine::SceneObject& o = engine::Templates::Instantiate(WoodenBomb::kTemplate, at);
        WoodenBomb& bomb = *o.GetComponent<WoodenBomb>();
        if (auto* body = o.GetComponent<engine::Rigidbody>()) body->SetGravityScale(0.0f);
        bomb.OnDropFromSign(*sign, at);
        return bomb;
    }

    // Only the named attack of the hero is out.
    void Attack(std::string_view name)
    {
        // All three attacks are turned off first, so one left over from an earlier case can't
        // decide the throw; an empty name leaves none out. The ASSERT ends only this helper, not
        // the test that called it.
        for (std::string_view other : {Player::kSideAttack, Player::kDownAttack, Player::kBopAttack}) {
            if (engine::SceneObject* o = hero->HitObject(other)) o->SetActive(false);
        }
        if (name.empty()) return;
        engine::SceneObject* attack = hero->HitObject(name);
        ASSERT_NE(attack, nullptr) << name;
        attack->SetActive(true);
    }

    Inventory* inv = nullptr;
    Player* hero = nullptr;
    MementoBombSign* sign = nullptr;
};

// Both delays count from the drop and are checked on either side of their edge: still dropping at
// step 19 and idle at 20, still refused at 39 (20 + 19) and taken at 40. Being idle is therefore
// not enough to be picked up.
TEST_F(WoodenBombTest, ADroppedBombIdlesAfterTwentyStepsAndIsTakenOnlyAfterForty)
{
    WoodenBomb& bomb = Drop({50.0f, 0.0f, 0.0f});
    ItemFollow& item = *bomb.GetObject().GetComponent<ItemFollow>();
    EXPECT_EQ(bomb.State(), WoodenBomb::STATE::DROP_FROM_SIGN);
    EXPECT_FLOAT_EQ(item.m_SpriteObject->LocalScale().x, -1.0f);
    EXPECT_FALSE(item.m_UseAnimationStep);
    EXPECT_FALSE(item.PickUp(false, true));
    Steps(19);
    EXPECT_EQ(bomb.State(), WoodenBomb::STATE::DROP_FROM_SIGN);
    Steps(1);
    EXPECT_EQ(bomb.State(), WoodenBomb::STATE::IDLE);
    EXPECT_TRUE(item.m_UseAnimationStep);
    Steps(19);
    EXPECT_FALSE(bomb.CanBeCollected());
    EXPECT_FALSE(item.PickUp(false, true));
    Steps(1);
    EXPECT_TRUE(bomb.CanBeCollected());
    EXPECT_TRUE(item.PickUp(false, true));
    EXPECT_EQ(inv->FollowItems().size(), 1u);
}

TEST_F(WoodenBombTest, OnlyAFacingSideAttackThrowsTheCarriedBomb)
{
    struct Case {
        const char* what;
        std::string_view attack;
        bool facingRight;
        float bombX;
        bool thrown;
    };
    // The hero stands at x 0, so the sign of bombX is the side the bomb is on: at 10 with the hero
    // facing left, it is behind him.
    const Case cases[] = {
        {"side attack facing it, right", Player::kSideAttack, true, 10.0f, true},
        {"side attack facing it, left", Player::kSideAttack, false, -10.0f, true},
        {"side attack from behind", Player::kSideAttack, false, 10.0f, false},
        {"down thrust", Player::kDownAttack, true, 10.0f, false},
        {"no attack out", "", true, 10.0f, false},
    };
    for (const Case& c : cases) {
        WoodenBomb& bomb = Drop({c.bombX, 0.0f, 0.0f});
        Steps(40);
        ItemFollow& item = *bomb.GetObject().GetComponent<ItemFollow>();
        ASSERT_TRUE(item.PickUp(false, true)) << c.what;
        // Put back at bombX after the pickup, so the facing check doesn't depend on where being
        // carried has moved it.
        bomb.GetObject().SetPosition(engine::Vec3{c.bombX, 0.0f, 0.0f});
        hero->Flip(c.facingRight);
        Attack(c.attack);
        bomb.Throw(hero);
        EXPECT_EQ(bomb.State() == WoodenBomb::STATE::THROWN, c.thrown) << c.what;
        // A refused throw must leave the bomb in the follow list, and a real one must take it out.
        EXPECT_EQ(inv->FollowItems().empty(), c.thrown) << c.what;
        if (c.thrown) {
            const engine::Vec2 v = bomb.GetObject().GetComponent<engine::Rigidbody>()->Velocity();
            // The direction is (2, 3) scaled to length 1, so a speed of 450 gives about 249.6
            // across and 374.4 up; facing left only flips the sign of x.
            EXPECT_NEAR(v.x, (c.facingRight ? 1.0f : -1.0f) * 450.0f * 0.5547002f, 0.01f) << c.what;
            EXPECT_NEAR(v.y, 450.0f * 0.8320503f, 0.01f) << c.what;
        }
        // Clears the bomb and the follow list, thrown or not, since a leftover item would make the
        // next case's empty check fail.
        item.DestroyItem();
        Steps(1);
        inv->FlushFollowItems();
    }
}

// Thrown into the shipped guild's cracked wall, the bomb goes off; the blast's second frame breaks
// the wall (completing its quest); the sign holds a new bomb 15 steps after the old one is gone.
TEST_F(WoodenBombTest, AThrownBombBreaksTheShippedGuildWallAndTheSignHoldsAgain)
{
    Quests::QuestCatalogue::GetQuest(Quests::QuestId::BLOW_UP_GUILD_WALL).Start();
    engine::SceneObject& guild = engine::Templates::Instantiate("Adventurers_guild", {860.0f, -350.0f, 0.0f});
    engine::SceneObject* wallObject = guild.FindChild("guild secret wall");
    ASSERT_NE(wallObject, nullptr);
    GuildSecretWall& wall = *wallObject->GetComponent<GuildSecretWall>();
    // The sign must be empty here, otherwise the last check could pass without a new bomb having
    // come.
    sign->SpawnBomb();
    EXPECT_FALSE(sign->IsHoldingBomb());
    WoodenBomb& bomb = Drop({wallObject->Position().x - 40.0f, wallObject->Position().y, 0.0f});
    Steps(40);
    ItemFollow& item = *bomb.GetObject().GetComponent<ItemFollow>();
    ASSERT_TRUE(item.PickUp(false, true));
    // Hero, bomb and wall stand in a row, the hero 10 left of the bomb and the bomb 40 left of the
    // wall, so facing right throws it at the wall.
    hero->GetObject().SetPosition(engine::Vec3{bomb.GetObject().Position().x - 10.0f, bomb.GetObject().Position().y, 0.0f});
    hero->Flip(true);
    Attack(Player::kSideAttack);
    bomb.Throw(hero);
    ASSERT_EQ(bomb.State(), WoodenBomb::STATE::THROWN);
    // The bomb is destroyed during the loop, so afterwards only this handle may be asked about it,
    // not the reference.
    const engine::Handle<WoodenBomb> alive(&bomb);
    int steps = 0;
    // The limit of 100 steps turns a miss into a failed check instead of an endless loop.
    for (; steps < 100 && !wall.IsBroken(); ++steps) Steps(1);
    EXPECT_TRUE(wall.IsBroken());
    EXPECT_FALSE(alive.Get());
    EXPECT_TRUE(Quests::QuestCatalogue::GetQuest(Quests::QuestId::BLOW_UP_GUILD_WALL).IsComplete());
    Steps(15);
    EXPECT_TRUE(sign->IsHoldingBomb());
}

// The shipped bomb is lost only once it sinks below the hub well's lip between its sides: carried at
// the hero's feet by the well (6 under a hero on the floor beside it) it stays.
TEST_F(WoodenBombTest, TheShippedWellTakesABombOnlyBelowItsLip)
{
    struct Case {
        const char* what;
        engine::Vec3 at;
        bool lost;
    };
    // The first and last cases share y -320 and differ only in x, so the well's sides decide
    // between them; the middle one is higher, at -278.
    const Case cases[] = {
        {"in the well", {272.0f, -320.0f, 0.0f}, true},
        {"at the feet of a hero beside the well", {230.0f, -278.0f, 0.0f}, false},
        {"below the lip, past the well's side", {360.0f, -320.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        WoodenBomb& bomb = Drop(c.at);
        const engine::Handle<WoodenBomb> alive(&bomb);
        Steps(2);
        EXPECT_EQ(alive.Get() == nullptr, c.lost) << c.what;
        // A bomb the well left alone is destroyed by hand, so every case ends with a loss and the
        // sign must hold a bomb again within 16 steps.
        if (WoodenBomb* b = alive.Get()) b->GetObject().GetComponent<ItemFollow>()->DestroyItem();
        Steps(16);
        EXPECT_TRUE(sign->IsHoldingBomb()) << c.what;
    }
}

} // namespace
