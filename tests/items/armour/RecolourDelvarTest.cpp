/*
 * Checks how worn armour changes the hero's looks. An armour id maps to a palette index, which a
 * recolour component writes into the material of a sprite or a menu picture; -1 stands for the
 * hero's own colours. The intact gilded mail is the exception on the hero himself: a glow
 * component with its own recolouring takes over and bounces through its sets. The glow's index and
 * timer are static and shared by all glowing figures, so the main fixture resets them around each
 * test. The last suite covers the ornate plate, which swaps animation records instead of colours.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "../ItemsTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "items/armour/GildedMailGlow.hpp"
#include "items/armour/RecolourDelvar.hpp"
#include "items/ItemsInstall.hpp"
#include "player/hero/links/HeroGearLink.hpp"

using itemstest::ItemsTest;

namespace {

class RecolourDelvarTest : public ItemsTest {
protected:
    // Reset before as well as after, so the glow tests can count on the starting index even if
    // something else in the same process has moved it.
    RecolourDelvarTest() { GildedMailGlow::ResetShared(); }
    ~RecolourDelvarTest() override { GildedMailGlow::ResetShared(); }

    // The hero with his palettes, owned by the inventory.
    RecolourDelvar& HeroLook(Inventory& inv)
    {
        // Taking the inventory as a parameter makes callers create it before the hero, although it
        // is not used here.
        Player& hero = MakeHero();
        stage->m_Player = &hero;
        (void)inv;
        return RecolourDelvar::Equip(*hero.SpriteObject(), true);
    }
    static int32_t Shown(const RecolourDelvar& look) { return look.recolourSprite.Get()->CurrentSubstitutionSet(); }
};

TEST_F(RecolourDelvarTest, EveryArmourHasItsPaletteAndOthersShowOwnColours)
{
    struct Case {
        const char* id;
        int32_t set;
    };
    // Ids match exactly, case included, so the lower-case final guard gets -1 like the empty id
    // and the fire rod. The stalwart plate also maps to -1: it is the plain look and has no
    // palette.
    const Case cases[] = {{"ARMOUR_STALWART_PLATE", -1}, {"ARMOUR_FINAL_GUARD", 0},     {"ARMOUR_ORNATE_PLATE", 1},
                          {"ARMOUR_CONJURERS_COAT", 2},  {"ARMOUR_COMBO_CUIRASS", 3},    {"ARMOUR_REGIMENTED_ARMOUR", 4},
                          {"ARMOUR_RANDOM", 5},          {"ARMOUR_WACKY_MOBILITY", 6},   {"ARMOUR_CHANCE_SUIT", 7},
                          {"ARMOUR_GILDED_MAIL", 8},     {"ARMOUR_GILDED_MAIL_OFF", 9},  {"ARMOUR_BLACK_ZIROVE", 10},
                          {"", -1},                      {"FIRE_ROD", -1},               {"armour_final_guard", -1}};
    for (const Case& c : cases) EXPECT_EQ(RecolourDelvar::SetForArmour(c.id), c.set) << c.id;
    // The cast picks the overload that takes an item; wearing no item at all also means own
    // colours.
    EXPECT_EQ(RecolourDelvar::SetForArmour(static_cast<const UpgradeItem*>(nullptr)), -1);
}

TEST_F(RecolourDelvarTest, WearingAndTakingOffArmourRecoloursTheHero)
{
    Inventory& inv = MakeInventory();
    RecolourDelvar& look = HeroLook(inv);
    StepFixed();
    GildedMailGlow& glow = *look.gildedMailGlow.Get();
    for (const char* id : {"ARMOUR_FINAL_GUARD", "ARMOUR_CHANCE_SUIT", "ARMOUR_BLACK_ZIROVE", "ARMOUR_GILDED_MAIL_OFF"}) {
        SCOPED_TRACE(id);
        inv.WearArmour(inv.GetItemByID(id), true, false);
        // No step runs between wearing and checking, so the new palette has to arrive during
        // WearArmour itself. The broken mail is in this list because it has an ordinary palette
        // and does not glow.
        EXPECT_EQ(Shown(look), RecolourDelvar::SetForArmour(id));
        EXPECT_TRUE(look.recolourSprite.Get()->IsEnabled());
        EXPECT_FALSE(glow.IsEnabled());
        EXPECT_FALSE(look.IsGlowing());
    }
    // The intact mail glows instead, on the glow's own recolour component.
    inv.WearArmour(inv.GetItemByID("ARMOUR_GILDED_MAIL"), true, false);
    EXPECT_TRUE(look.IsGlowing());
    EXPECT_FALSE(look.recolourSprite.Get()->IsEnabled());
    EXPECT_TRUE(glow.IsEnabled());
    EXPECT_TRUE(glow.recolourSprite.Get()->IsEnabled());
    // Putting the mail on starts the glow at its default set; it moves only as the counts go on.
    EXPECT_EQ(glow.recolourSprite.Get()->CurrentSubstitutionSet(), GildedMailGlow::defaultIndex);
    // Taken off for the stalwart plate: own colours, glow off.
    inv.UnequipArmour(true);
    EXPECT_EQ(Shown(look), -1);
    EXPECT_TRUE(look.recolourSprite.Get()->IsEnabled());
    EXPECT_FALSE(glow.IsEnabled());
}

TEST_F(RecolourDelvarTest, TheHerosFlashMaterialCarriesThePaletteOfHisArmour)
{
    Inventory& inv = MakeInventory();
    RecolourDelvar& look = HeroLook(inv);
    engine::SpriteRenderer* sprite = look.GetObject().GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    // Fetched once before any armour changes, so the palettes must be written into this same
    // material and not into a replacement.
    const engine::MaterialPtr material = sprite->GetMaterial();
    ASSERT_NE(material, nullptr);
    // Still his own flash material: hurt and heal tints keep working over the palette.
    EXPECT_TRUE(material->HasProperty("_Intensity"));
    struct Case {
        const char* id;
        int pairs;
    };
    // The pairs are the colour swaps the shader is told to apply. The stalwart plate comes last to
    // show that the count drops back to 0 after a palette was in use.
    const Case cases[] = {{"ARMOUR_CONJURERS_COAT", 4}, {"ARMOUR_BLACK_ZIROVE", 4}, {"ARMOUR_STALWART_PLATE", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        inv.WearArmour(inv.GetItemByID(c.id), true, false);
        // Pushes the chosen set into the material at once, with no need for a step.
        look.recolourSprite.Get()->ForceUpdate();
        EXPECT_EQ(material->GetInt("_ColorArraySize"), c.pairs);
        // Has to come before the lookup below: the stalwart plate's set is -1, which as a size_t
        // would be a huge index.
        if (c.pairs == 0) continue;
        const RecolourSprite::SubstitutionSet& set =
            look.recolourSprite.Get()->m_SubstitutionSets[static_cast<size_t>(RecolourDelvar::SetForArmour(c.id))];
        const engine::ColorArray targets = material->GetColorArray("_ColorArray2");
        // The material's array may be longer than the set, so only the entries the set fills are
        // compared.
        ASSERT_GE(targets.size(), set.colorSwaps.size());
        for (size_t i = 0; i < set.colorSwaps.size(); ++i) {
            EXPECT_NEAR(targets[i].r, set.colorSwaps[i].Color2().r, 1e-4f) << i;
            EXPECT_NEAR(targets[i].b, set.colorSwaps[i].Color2().b, 1e-4f) << i;
        }
    }
}

TEST_F(RecolourDelvarTest, EveryHeroTheTemplateBuildsWearsThePalettesOnHisSprite)
{
    ItemsInstall::InstallLinks();
    Inventory& inv = MakeInventory();
    // The armour is worn before the hero exists, so the palette component has to read the
    // inventory when it starts and cannot rely on being told of a change.
    inv.WearArmour(inv.GetItemByID("ARMOUR_CONJURERS_COAT"), true, false);
    Player& hero = MakeHero();
    engine::SceneObject* figure = hero.GetObject().FindChild("Sprite");
    ASSERT_NE(figure, nullptr);
    const RecolourDelvar* look = figure->GetComponent<RecolourDelvar>();
    ASSERT_NE(look, nullptr) << "the palettes must sit on the drawn sprite";
    EXPECT_TRUE(look->isPlayer);
    StepFixed();
    EXPECT_EQ(Shown(*look), RecolourDelvar::SetForArmour("ARMOUR_CONJURERS_COAT"));
    // InstallLinks leaves global links behind; the gear link is taken out so that later tests
    // start without it.
    HeroGearLink::Install(nullptr);
}

TEST_F(RecolourDelvarTest, APictureOfTheHeroShowsTheMailUnlitInItsOwnMaterial)
{
    Inventory& inv = MakeInventory();
    inv.WearArmour(inv.GetItemByID("ARMOUR_GILDED_MAIL"), true, false);
    // Two pictures share this one material, so recolouring it in place would put the mail's
    // colours on the other picture as well.
    const engine::MaterialPtr shared = engine::Material::Create(engine::Shaders::kRecolour, "menu hero");
    engine::SceneObject& picture = world.CreateObject("hero picture");
    engine::UiImage& image = picture.AddComponent<engine::UiImage>();
    image.SetMaterial(shared);
    engine::SceneObject& other = world.CreateObject("other picture");
    other.AddComponent<engine::UiImage>().SetMaterial(shared);

    // False marks the picture as not being the player, which is why the mail shows as the plain
    // palette 8 here and not as a glow.
    RecolourDelvar& look = RecolourDelvar::Equip(picture, false);
    look.DoUpdate();
    EXPECT_FALSE(look.IsGlowing());
    EXPECT_EQ(Shown(look), 8);
    EXPECT_NE(image.GetMaterial(), shared) << "the picture recolours a copy, not the shared material";
    ASSERT_TRUE(image.GetMaterial());
    EXPECT_EQ(image.GetMaterial()->ShaderName(), engine::Shaders::kRecolour);
}

TEST_F(RecolourDelvarTest, RecolourOnEnableFollowsTheWornArmour)
{
    Inventory& inv = MakeInventory();
    engine::SceneObject& figure = world.CreateObject("figure");
    RecolourDelvar& look = RecolourDelvar::Equip(figure, true);
    look.updateOnEnable = true;
    figure.SetActive(false);
    // Worn while the figure is inactive, so palette 3 is looked for right after it becomes active
    // again, without a step or an update call in between.
    inv.WearArmour(inv.GetItemByID("ARMOUR_COMBO_CUIRASS"), true, false);
    figure.SetActive(true);
    EXPECT_EQ(Shown(look), 3);
}

TEST_F(RecolourDelvarTest, GlowBouncesBetweenTheFirstAndLastSetEveryFifthCount)
{
    engine::SceneObject& a = world.CreateObject("hero");
    RecolourDelvar& first = RecolourDelvar::Equip(a, true);
    GildedMailGlow& glow = *first.gildedMailGlow.Get();
    const int32_t last = static_cast<int32_t>(glow.recolourSprite.Get()->m_SubstitutionSets.size()) - 1;
    // The steps below are worked out for five sets, 0 to 4; with another number the turning points
    // would move.
    ASSERT_EQ(last, 4);
    // (count, index after it): up from 2 to 4, down to 0, up again.
    struct Step {
        int32_t count;
        int32_t index;
    };
    // The index moves on each multiple of 5 and turns at either end: 5 gives 3, 10 gives 4, 15
    // gives 3 and so on to 0 at 30. After eight moves, at count 40, it is back at 2 and rising.
    // Counts 1 and 4 show that nothing moves in between.
    const Step steps[] = {{1, 2}, {4, 2}, {5, 3}, {10, 4}, {15, 3}, {20, 2}, {25, 1}, {30, 0}, {35, 1}, {40, 2}};
    int32_t count = 0;
    // Counts are fed one by one without gaps, since a skipped multiple of 5 would be a missed
    // move.
    for (const Step& s : steps) {
        while (count < s.count) glow.StepAtCount(++count);
        EXPECT_EQ(GildedMailGlow::index, s.index) << "count " << s.count;
        EXPECT_EQ(glow.recolourSprite.Get()->CurrentSubstitutionSet(), s.index);
    }
}

TEST_F(RecolourDelvarTest, TwoGlowingCopiesNeverDrift)
{
    GildedMailGlow& one = *RecolourDelvar::Equip(world.CreateObject("hero"), true).gildedMailGlow.Get();
    GildedMailGlow& two = *RecolourDelvar::Equip(world.CreateObject("door figure"), true).gildedMailGlow.Get();
    // Sixty counts make twelve moves, more than the eight of a full bounce, so both turning points
    // are passed.
    for (int32_t count = 1; count <= 60; ++count) {
        // The first caller at a new count moves the shared index. At count 5 it goes from 2 to 3,
        // and the two further calls must leave it there; if each call moved it, the glow would run
        // faster with every extra figure.
        one.StepAtCount(count);
        // The second call at the same count only reads the shared index.
        two.StepAtCount(count);
        two.StepAtCount(count);
        ASSERT_EQ(one.recolourSprite.Get()->CurrentSubstitutionSet(), two.recolourSprite.Get()->CurrentSubstitutionSet()) << count;
        ASSERT_EQ(GildedMailGlow::timer, count);
    }
}

TEST_F(RecolourDelvarTest, TheRunStartsInTheWornArmourWhenNoRandomArmourIsSet)
{
    Inventory& inv = MakeInventory();
    const UpgradeItem* coat = inv.GetItemByID("ARMOUR_CONJURERS_COAT");
    inv.WearArmour(coat, true, false);
    // The run is flagged as begun in the random armour while none is set. Applying the armour must
    // then keep the coat, drop the flag and log an error instead of using the null item.
    inv.m_RandomArmour = nullptr;
    inv.m_StartedRunWithRandomArmour = true;
    engine::LogCapture log;
    inv.ApplyCurrentArmour();
    EXPECT_EQ(inv.GetCurrentArmour(), coat);
    EXPECT_FALSE(inv.m_StartedRunWithRandomArmour);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "random armour but none is set"));
}

} // namespace

namespace {

// Adds nothing to the base fixture and only gives the test a suite name of its own; no glow is
// involved, so there is no shared state to reset.
class OrnatePlateSwapTest : public ItemsTest {};

TEST_F(OrnatePlateSwapTest, TheOrnatePlateSwapsItsEightAnimationsAndBack)
{
    Inventory& inv = MakeInventory();
    Player& hero = MakeHero();
    stage->m_Player = &hero;
    Animated& anim = *hero.Anim();
    // Each animation gets an alternative record to swap to.
    std::map<std::string, Animated::AnimationPtr> originals;
    for (std::string_view name : Inventory::kOrnatePlateAnimations) {
        // The hero may lack some of these animations, so an empty one is added by name to give
        // each swap something to replace.
        if (!anim.GetAnimation(name)) anim.AddAnimation(Animated::ANIMATION{std::string(name)});
        for (const Animated::AnimationPtr& a : anim.Animations()) {
            // Original and alternative bear the same name, so they can be told apart only by
            // pointer; the originals are kept here for that comparison.
            if (a->name == name) originals[std::string(name)] = a;
        }
        Animated::ANIMATION_SWAP swap;
        swap.name = std::string(name);
        swap.swaps.push_back(std::make_shared<Animated::ANIMATION>(Animated::ANIMATION{std::string(name)}));
        anim.AddAnimationSwap(std::move(swap));
    }
    // Looks the record up afresh on each call, because wearing armour changes which record stands
    // under the name; an unknown name gives null.
    auto current = [&anim](std::string_view name) {
        for (const Animated::AnimationPtr& a : anim.Animations()) {
            if (a->name == name) return a;
        }
        return Animated::AnimationPtr{};
    };
    inv.WearArmour(inv.GetItemByID("ARMOUR_ORNATE_PLATE"), true, false);
    for (std::string_view name : Inventory::kOrnatePlateAnimations) EXPECT_NE(current(name), originals[std::string(name)]) << name;
    // Changing straight to another armour, without unequipping first, must also bring the original
    // records back.
    inv.WearArmour(inv.GetItemByID("ARMOUR_FINAL_GUARD"), true, false);
    for (std::string_view name : Inventory::kOrnatePlateAnimations) EXPECT_EQ(current(name), originals[std::string(name)]) << name;
}

} // namespace
