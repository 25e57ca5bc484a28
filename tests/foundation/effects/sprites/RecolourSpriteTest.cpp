/*
 * Tests the components that change how a sprite or UI image looks: palette substitution by set or
 * by theme, sprite swaps, masking, random choice and resets on switching off. The recolour
 * components send colour pairs to a material as a count and two arrays, so the tests read those
 * values back from the material instead of looking at pixels. Most tests fill in a component on a
 * switched-off object and then activate it. The current theme is shared state reached through
 * StageLink, so tests set it before activation and the fixture restores it afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/effects/sprites/ConditionalSpriteMasking.hpp"
#include "foundation/effects/sprites/RandomSprite.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "foundation/effects/sprites/RecolourSpritePerTheme.hpp"
#include "foundation/effects/sprites/ResetRotationOnDisable.hpp"
#include "foundation/effects/sprites/ResetSpriteOnDisable.hpp"
#include "foundation/effects/sprites/SwapSpritesPerTheme.hpp"
#include "foundation/links/StageLink.hpp"

namespace {

using engine::Color;
using Swap = RecolourSprite::ColorSwap;
using Set = RecolourSprite::SubstitutionSet;

// One step of an 8-bit channel, so hex 80 is written as 128 * kByte, about 0.502.
constexpr float kByte = 1.0f / 255.0f;

// The tolerance is far below one byte step (about 0.0039), so a channel that is off by a single
// byte still fails.
void ExpectColor(Color got, Color want)
{
    EXPECT_NEAR(got.r, want.r, 1e-4f);
    EXPECT_NEAR(got.g, want.g, 1e-4f);
    EXPECT_NEAR(got.b, want.b, 1e-4f);
    EXPECT_NEAR(got.a, want.a, 1e-4f);
}

// The flag makes the pair use the given colours, so the text fields play no part.
Swap ColourPair(Color from, Color to) { return Swap{"", "", true, from, to}; }

// Each call creates a separate sprite. Tests compare the pointers, so even two blanks of equal
// size would count as different.
engine::SpritePtr Blank(int size)
{
    engine::Image img;
    img.width = size;
    img.height = size;
    img.Fill(Color::White());
    return engine::Sprite::Create(engine::Texture::FromImage(img));
}

// Red becomes blue and green becomes yellow. Tests recognise this set by its count of 2 and by
// yellow as the second target.
Set RedToBlue() { return Set{{ColourPair({1, 0, 0, 1}, {0, 0, 1, 1}), ColourPair({0, 1, 0, 1}, {1, 1, 0, 1})}}; }

class RecolourSpriteTest : public engine::test::WorldTest {
protected:
    // Built switched off, so the components first enable with their fields filled in, as from a template.
    RecolourSpriteTest() { obj.SetActive(false); }
    // Theme() gives access to a value that outlives the fixture, so a theme left behind would leak
    // into later tests.
    ~RecolourSpriteTest() override { StageLink::Theme() = ThemeId::MUSHROOM; }

    // Call this before switching obj on, since set 0 is sent at that moment. The sets hold two
    // pairs and one pair, so the count on the material tells which one was sent.
    RecolourSprite& AddRecolour()
    {
        RecolourSprite& r = obj.AddComponent<RecolourSprite>();
        r.m_Sr = &sr;
        r.m_RecolourMaterial = recolour;
        r.m_DisableWhenOff = true;
        r.m_SubstitutionSets = {RedToBlue(), Set{{ColourPair({0, 0, 0, 1}, {1, 1, 1, 1})}}};
        return r;
    }
    // Looked up afresh on each call, because initialisation replaces the renderer's material and a
    // stored reference could point to the old one.
    engine::Material& Drawn() { return *sr.GetMaterial(); }

    engine::SceneObject& obj = world.CreateObject("variant");
    engine::SpriteRenderer& sr = obj.AddComponent<engine::SpriteRenderer>();
    engine::MaterialPtr recolour = engine::Material::Create(engine::Shaders::kRecolour, "recolour");
};

} // namespace

TEST_F(RecolourSpriteTest, HexTextReadsBytesAndAlphaOnlyFromEightDigits)
{
    struct Case {
        const char* hex;
        Color want;
    };
    // The prefix is optional and letter case does not matter. In 0x80FF0040 the bytes are 128,
    // 255, 0 and 64, the last being alpha; six digits give alpha 1.
    const Case cases[] = {
        {"#FF8000", {1.0f, 128 * kByte, 0.0f, 1.0f}},
        {"0x80FF0040", {128 * kByte, 1.0f, 0.0f, 64 * kByte}},
        {"ff0000", {1, 0, 0, 1}},
        {"FF00004", {1, 0, 0, 1}},   // seven digits: no alpha byte
        {"#00ff00ff", {0, 1, 0, 1}},
        {"#0000ff80", {0, 0, 1, 128 * kByte}},
    };
    engine::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        ExpectColor(RecolourSprite::HexToColor(c.hex), c.want);
    }
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
}

TEST_F(RecolourSpriteTest, TextThatIsNotHexIsLoggedOnceAndGivesOpaqueWhite)
{
    // These fail in different ways: letters outside hex, too few digits, a prefix alone, and
    // spaces. The last has eight characters, so length alone would not reject it.
    for (const char* bad : {"#GG8000", "#12", "0x", "12 45 78"}) {
        SCOPED_TRACE(bad);
        // A new capture for each text keeps the counts apart. Three calls are made with the same
        // text, and one line is expected from them.
        engine::LogCapture log;
        EXPECT_FALSE(RecolourSprite::TryHexToColor(bad).has_value());
        ExpectColor(RecolourSprite::HexToColor(bad), Color::White());
        ExpectColor(RecolourSprite::HexToColor(bad), Color::White());
        EXPECT_EQ(log.Count(bad), 1) << "one line per bad text, not one per frame";
    }
}

TEST_F(RecolourSpriteTest, PairsTakeTheirColoursOrTheirHexText)
{
    struct Case {
        Swap swap;
        Color want1;
        Color want2;
    };
    // Neither colour matches one written in the hex texts, so the result shows which source was
    // used.
    const Color a{0.1f, 0.2f, 0.3f, 1.0f};
    const Color b{0.4f, 0.5f, 0.6f, 1.0f};
    // Each side of a pair is decided on its own: in the last two cases one side falls back to its
    // colour while the other still uses its text.
    const Case cases[] = {
        {Swap{"#FF0000", "#0000FF", true, a, b}, a, b},                // UseColors wins over the text
        {Swap{"#FF0000", "#0000FF", false, a, b}, {1, 0, 0, 1}, {0, 0, 1, 1}},
        {Swap{"F00", "#0000FF", false, a, b}, a, {0, 0, 1, 1}},       // three characters: color1
        {Swap{"#FF0000", "", false, a, b}, {1, 0, 0, 1}, b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swap.hexColor1 + " / " + c.swap.hexColor2);
        ExpectColor(c.swap.Color1(), c.want1);
        ExpectColor(c.swap.Color2(), c.want2);
    }
}

TEST_F(RecolourSpriteTest, TheSetIndexDecidesWhatReachesTheMaterial)
{
    RecolourSprite& r = AddRecolour();
    obj.SetActive(true);
    EXPECT_EQ(sr.SharedMaterial()->ShaderName(), engine::Shaders::kRecolour) << "put on at initialisation";
    EXPECT_EQ(Drawn().GetInt(RecolourSprite::COLOR_ARRAY_SIZE), 2) << "set 0 is sent when enabled";
    ExpectColor(Drawn().GetColorArray(RecolourSprite::COLOR_ARRAY_1)[0], {1, 0, 0, 1});
    ExpectColor(Drawn().GetColorArray(RecolourSprite::COLOR_ARRAY_2)[1], {1, 1, 0, 1});

    struct Case {
        int index;
        int wantCount;
        Color wantFirstTarget;   // left as it was when nothing is substituted
        bool wantsLog;
    };
    // The order matters, because the cases share one material and a count of 0 leaves the target
    // array as it was. White from set 1 is still there at -1, and blue from set 0 is still there
    // at 2 and 7.
    const Case cases[] = {
        {1, 1, {1, 1, 1, 1}, false},
        {-1, 0, {1, 1, 1, 1}, false},
        {0, 2, {0, 0, 1, 1}, false},
        {2, 0, {0, 0, 1, 1}, true},   // beyond the list: nothing substituted
        {7, 0, {0, 0, 1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        engine::LogCapture log;
        r.SetCurrentSubstitutionSet(c.index);
        // Two frames are run so that a message repeated per frame would be counted twice.
        RunFrame(0.02);
        RunFrame(0.02);
        EXPECT_EQ(Drawn().GetInt(RecolourSprite::COLOR_ARRAY_SIZE), c.wantCount);
        ExpectColor(Drawn().GetColorArray(RecolourSprite::COLOR_ARRAY_2)[0], c.wantFirstTarget);
        EXPECT_EQ(log.Count("substitution set " + std::to_string(c.index)), c.wantsLog ? 1 : 0) << "logged once, not per frame";
    }
}

TEST_F(RecolourSpriteTest, ChangesShowAtTheNextFrameOrAtForceUpdate)
{
    RecolourSprite& r = AddRecolour();
    obj.SetActive(true);
    // This only records the index; the material still holds the two pairs of set 0 until a frame
    // or ForceUpdate sends the new set.
    r.SetCurrentSubstitutionSet(1);
    EXPECT_EQ(Drawn().GetInt(RecolourSprite::COLOR_ARRAY_SIZE), 2);
    r.ForceUpdate();
    EXPECT_EQ(Drawn().GetInt(RecolourSprite::COLOR_ARRAY_SIZE), 1);
    // A set's colours are re-sent every frame.
    r.m_SubstitutionSets[1].colorSwaps[0].color2 = {0.5f, 0.5f, 0.5f, 1};
    RunFrame(0.02);
    ExpectColor(Drawn().GetColorArray(RecolourSprite::COLOR_ARRAY_2)[0], {0.5f, 0.5f, 0.5f, 1});
    // Without a substitution the material is left alone from frame to frame.
    r.SetCurrentSubstitutionSet(-1);
    // The first frame sends the count of 0. The version is read after it, so the second frame has
    // to pass without a single write.
    RunFrame(0.02);
    const uint64_t version = Drawn().Version();
    RunFrame(0.02);
    EXPECT_EQ(Drawn().Version(), version);
}

TEST_F(RecolourSpriteTest, ASetOfMoreThanTwentyPairsSendsItsFirstTwenty)
{
    RecolourSprite& r = AddRecolour();
    Set big;
    // The index is stored in the colour itself, so finding 19/255 in the last slot shows that
    // pairs 0 to 19 were sent, in order.
    for (int i = 0; i < 25; ++i) big.colorSwaps.push_back(ColourPair({i * kByte, 0, 0, 1}, {0, i * kByte, 0, 1}));
    r.m_SubstitutionSets = {big};
    // Starts before activation because enabling already sends the set. The single message
    // therefore covers both that send and the following frame.
    engine::LogCapture log;
    obj.SetActive(true);
    RunFrame(0.02);
    EXPECT_EQ(Drawn().GetInt(RecolourSprite::COLOR_ARRAY_SIZE), 20);
    const engine::ColorArray to = Drawn().GetColorArray(RecolourSprite::COLOR_ARRAY_2);
    ASSERT_EQ(to.size(), 20u);
    ExpectColor(to[19], {0, 19 * kByte, 0, 1});
    EXPECT_EQ(log.Count("25 pairs"), 1);
}

TEST_F(RecolourSpriteTest, AnImageIsRecolouredWhenThereIsNoSpriteRenderer)
{
    engine::SceneObject& icon = world.CreateObject("icon");
    icon.SetActive(false);
    auto& image = icon.AddComponent<engine::UiImage>();
    // The image receives its own clone, so the writes land there and the asset's count stays at 0.
    image.SetMaterial(recolour->Clone());
    RecolourSprite& r = icon.AddComponent<RecolourSprite>();
    r.m_Image = &image;
    r.m_DisableWhenOff = true;
    r.m_SubstitutionSets = {RedToBlue()};
    icon.SetActive(true);
    EXPECT_EQ(image.GetMaterial()->GetInt(RecolourSprite::COLOR_ARRAY_SIZE), 2);
    EXPECT_EQ(recolour->GetInt(RecolourSprite::COLOR_ARRAY_SIZE), 0) << "the shared asset is untouched";
}

TEST_F(RecolourSpriteTest, PerThemeSendsTheFirstMatchingEntryOnlyInThatTheme)
{
    sr.SetSharedMaterial(recolour);
    auto& perTheme = obj.AddComponent<RecolourSpritePerTheme>();
    // The second WATER entry is empty: if it won over the first, the count would be 0 instead of
    // 2.
    perTheme.m_ThemeSwaps = {{ThemeId::WATER, RedToBlue().colorSwaps}, {ThemeId::WATER, {}}, {ThemeId::HIVE, {ColourPair({0, 0, 0, 1}, {1, 1, 1, 1})}}};
    struct Case {
        ThemeId theme;
        int wantCount;   // -1: nothing sent at all
    };
    // MUSHROOM, which has no entry, must come first. Once a theme has written a count to the
    // renderer's material, its absence could no longer be checked.
    const Case cases[] = {{ThemeId::MUSHROOM, -1}, {ThemeId::WATER, 2}, {ThemeId::HIVE, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ThemeIdName(c.theme));
        StageLink::Theme() = c.theme;
        obj.SetActive(true);
        RunFrame(0.02);
        const engine::Material& m = *sr.GetMaterial();
        if (c.wantCount < 0) {
            EXPECT_FALSE(perTheme.Set().has_value());
            EXPECT_EQ(m.Values().count(std::string(RecolourSprite::COLOR_ARRAY_SIZE)), 0u) << "nothing sent";
        } else {
            EXPECT_EQ(m.GetInt(RecolourSprite::COLOR_ARRAY_SIZE), c.wantCount);
        }
        obj.SetActive(false);
    }
    // The asset was assigned as the shared material, yet the values went to the renderer's own
    // one.
    EXPECT_EQ(recolour->Values().count(std::string(RecolourSprite::COLOR_ARRAY_SIZE)), 0u);
}

TEST_F(RecolourSpriteTest, PerThemeOnAnImageWorksOnACopyOfItsMaterial)
{
    StageLink::Theme() = ThemeId::WATER;
    engine::SceneObject& icon = world.CreateObject("icon");
    icon.SetActive(false);
    auto& image = icon.AddComponent<engine::UiImage>();
    // Here the image holds the asset itself, so the component has to make the copy before it
    // writes.
    image.SetMaterial(recolour);
    auto& perTheme = icon.AddComponent<RecolourSpritePerTheme>();
    perTheme.m_UseImageComponent = true;
    perTheme.m_ThemeSwaps = {{ThemeId::WATER, RedToBlue().colorSwaps}};
    icon.SetActive(true);
    RunFrame(0.02);
    ASSERT_NE(image.GetMaterial(), recolour);
    EXPECT_EQ(image.GetMaterial(), perTheme.MaterialInUse());
    EXPECT_EQ(image.GetMaterial()->GetInt(RecolourSprite::COLOR_ARRAY_SIZE), 2);
    EXPECT_EQ(recolour->GetInt(RecolourSprite::COLOR_ARRAY_SIZE), 0);
}

TEST_F(RecolourSpriteTest, SwapSpritesPerThemeUsesTheFirstEntryOfTheTheme)
{
    const engine::SpritePtr original = Blank(2);
    const engine::SpritePtr first = Blank(4);
    const engine::SpritePtr second = Blank(6);
    struct Case {
        ThemeId theme;
        engine::SpritePtr want;
    };
    // SMELT_WORKS has no entry below, so the renderer keeps the sprite it was created with.
    const Case cases[] = {{ThemeId::WATER, first}, {ThemeId::SMELT_WORKS, original}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ThemeIdName(c.theme));
        StageLink::Theme() = c.theme;
        engine::SceneObject& o = world.CreateObject("themed");
        auto& r = o.AddComponent<engine::SpriteRenderer>(original);
        auto& swap = o.AddComponent<SwapSpritesPerTheme>();
        swap.m_Renderer = &r;
        // HIVE stands first to show that entries are matched by theme and not by position; of the
        // two WATER entries, the earlier one wins.
        swap.m_ThemeSpriteSwaps = {{ThemeId::HIVE, second}, {ThemeId::WATER, first}, {ThemeId::WATER, second}};
        StepFixed(1);
        EXPECT_EQ(r.GetSprite(), c.want);
    }
}

TEST_F(RecolourSpriteTest, ConditionalMaskingFollowsTheThemeCondition)
{
    using engine::MaskInteraction;
    struct Case {
        bool useTheme;
        ThemeId current;
        MaskInteraction want;
    };
    // The configured interaction needs both the flag and the matching theme. Otherwise the
    // renderer is set to NONE, not left alone.
    const Case cases[] = {
        {true, ThemeId::MAGIC_LANDFILL, MaskInteraction::VISIBLE_INSIDE_MASK},
        {true, ThemeId::WATER, MaskInteraction::NONE},
        {false, ThemeId::MAGIC_LANDFILL, MaskInteraction::NONE},
        {false, ThemeId::WATER, MaskInteraction::NONE},
    };
    auto& masking = obj.AddComponent<ConditionalSpriteMasking>();
    masking.maskSettings = {{&sr, MaskInteraction::VISIBLE_INSIDE_MASK}};
    EXPECT_EQ(masking.themeForMasking, ThemeId::MAGIC_LANDFILL);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ThemeIdName(c.current)) + (c.useTheme ? " with the condition" : " without"));
        StageLink::Theme() = c.current;
        // No case expects this value, so a pass proves that enabling wrote the interaction and did
        // not merely keep the previous one.
        sr.SetMaskInteraction(MaskInteraction::VISIBLE_OUTSIDE_MASK);
        masking.useThemeConditionForMasking = c.useTheme;
        obj.SetActive(true);
        EXPECT_EQ(sr.GetMaskInteraction(), c.want);
        // Switched off so that the next case enables the component again, which is when the mask
        // is applied.
        obj.SetActive(false);
    }
}

TEST_F(RecolourSpriteTest, RandomSpriteDrawsOnceFromTheStageGenerator)
{
    const std::vector<engine::SpritePtr> sprites = {Blank(1), Blank(2), Blank(3)};
    // Seeds, draws the expected index, then seeds again so the component repeats that draw. The
    // recorder is created after the test's own draw and therefore counts only what the components
    // take. The upper bound is exclusive, so the index is 0 to 2.
    engine::Random::InitState(1234);
    const int want = engine::Random::Range(0, 3);
    engine::Random::InitState(1234);
    engine::RandomDrawRecorder draws;
    auto& pick = obj.AddComponent<RandomSprite>();
    pick.m_Sprites = sprites;
    pick.m_SpriteRenderer = &sr;
    // Shares the same renderer, so an empty list must also leave the chosen sprite in place.
    auto& empty = world.CreateObject("nothing to pick").AddComponent<RandomSprite>();
    empty.m_SpriteRenderer = &sr;
    obj.SetActive(true);
    StepFixed(1);
    EXPECT_EQ(sr.GetSprite(), sprites[static_cast<size_t>(want)]);
    EXPECT_EQ(draws.Count(), 1) << "an empty list draws nothing";
}

TEST_F(RecolourSpriteTest, SwitchingOffRestoresSortingFlipAndRotation)
{
    auto& reset = obj.AddComponent<ResetSpriteOnDisable>();
    // The entry holds the layer, order, renderer and flip to restore. The values set after
    // activation differ from each of them, so the checks cannot pass by chance.
    reset.spriteData = {{"Effects", 7, &sr, true}};
    obj.AddComponent<ResetRotationOnDisable>();
    obj.SetActive(true);
    sr.SetSortingLayerName("Background");
    sr.SetSortingOrder(-3);
    sr.SetFlipX(false);
    engine::SceneObject& parent = world.CreateObject("turned parent");
    parent.SetRotation(30.0f);
    obj.SetParent(&parent);
    // Set after parenting, so the world rotation is 30 + 45 = 75. Clearing only the local rotation
    // would leave 30; a world rotation of 0 needs a local one of -30.
    obj.SetLocalRotation(45.0f);
    obj.SetActive(false);
    EXPECT_EQ(sr.SortingLayerName(), "Effects");
    EXPECT_EQ(sr.SortingOrder(), 7);
    EXPECT_TRUE(sr.FlipX());
    EXPECT_NEAR(obj.Rotation(), 0.0f, 1e-4f) << "the world rotation, whatever the parent's";
}
