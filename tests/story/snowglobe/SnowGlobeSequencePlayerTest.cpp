// The snow-globe sequence's rules: the saved rotation of forms, which rooms host one, the forced
// long form, the cutscene that follows, wave sizes and where enemies land.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"

namespace snow_globe_sequence_player_test {

using Player = SnowGlobeSequencePlayer;
using CutsceneObject::ID;

// Checks the sequence's rules through static functions of the player that take plain fact structs,
// so no world, room or save file is needed. ChooseForm and NextRotation decide what is due and how
// the rotation moves on, RoomQualifies decides whether a room may host it, and ChooseSpawn,
// PlaceTargetX and NextAnchorIndex settle who appears and where. ReachQualifyingRoom chains the
// first two as a playthrough would. Tests that draw random numbers seed the engine's generator
// first, so their results repeat from run to run.
constexpr int kShort = 0, kLong = 1, kNone = 2;
constexpr float kArenaHalfWidth = 190.0f;
constexpr float kSackMargin = 32.0f;

// One qualifying room reached: the form played and the two keys written, as PlaySequence does.
int ReachQualifyingRoom(Player::FormFacts& save)
{
    // ChooseForm writes the follow-up cutscene here; this helper needs only the form.
    ID after = ID::CUT_SNOW_1;
    const int form = Player::ChooseForm(save, after);
    // A none leaves the flag as it was, since nothing was shown.
    if (form == kShort || form == kLong) save.hasSeenShort = true;
    // Advanced only after the form is chosen, because ChooseForm reads the old value. A fresh save
    // at -1 gives short and then stores 0; advancing first would skip the short form.
    save.savedSequence = Player::NextRotation(save.savedSequence);
    return form;
}

// The saved value runs -1, 0, 1, 2, 0, 1 and so on. 0 gives long and 1 gives none; -1 and 2 are
// the same place in the cycle, which gives short on the fresh save and long once a short has been
// seen.
TEST(SnowGlobeSequencePlayerTest, AFreshSaveRotatesShortThenLongNoneLongLongNone)
{
    Player::FormFacts save;
    save.theme = ThemeId::HIVE;
    save.stage = 3;
    const std::vector<int> expected = {kShort, kLong, kNone, kLong, kLong, kNone, kLong, kLong, kNone};
    std::vector<int> forms;
    // Each call changes save, so the nine rooms form one playthrough.
    for (size_t i = 0; i < expected.size(); ++i) forms.push_back(ReachQualifyingRoom(save));
    EXPECT_EQ(forms, expected);

    // The first room writes 0 and "has seen short" = 1.
    Player::FormFacts fresh;
    ReachQualifyingRoom(fresh);
    EXPECT_EQ(fresh.savedSequence, 0);
    EXPECT_TRUE(fresh.hasSeenShort);
}

TEST(SnowGlobeSequencePlayerTest, NextRotationCountsModuloThreeFromMinusOne)
{
    // The result is (saved + 1) modulo 3: 2 wraps to 0 and not to -1, so -1 marks only a save that
    // has reached no qualifying room.
    const int cases[][2] = {{-1, 0}, {0, 1}, {1, 2}, {2, 0}};
    for (const auto& c : cases) EXPECT_EQ(Player::NextRotation(c[0]), c[1]) << c[0];
}

// The base room qualifies, and most rows change one fact of it, so a refusal can be traced to that
// fact. The character rows also vary the pending form.
TEST(SnowGlobeSequencePlayerTest, RoomsThatNeverHostTheSequence)
{
    struct Case {
        const char* what;
        Player::RoomFacts facts;
        bool qualifies;
    };
    Player::RoomFacts base;   // a normal well's stage-3 decision room, short form pending
    // Works on a copy of base, so no change leaks into another row. The row lambdas take auto&
    // because with plain auto they would alter a second copy and leave f untouched.
    auto with = [&](auto change) {
        Player::RoomFacts f = base;
        change(f);
        return f;
    };
    const Case cases[] = {
        {"the plain decision room", base, true},
        {"no level", with([](auto& f) { f.hasLevel = false; }), false},
        {"relic well", with([](auto& f) { f.well = WellType::RELICS; }), false},
        {"bonus well", with([](auto& f) { f.well = WellType::BONUS; }), false},
        {"castle", with([](auto& f) { f.theme = ThemeId::DK_CASTLE; }), false},
        {"crystal core", with([](auto& f) { f.theme = ThemeId::CHRYSTAL_CORE; }), false},
        {"magic landfill", with([](auto& f) { f.theme = ThemeId::MAGIC_LANDFILL; }), true},
        {"stage 1", with([](auto& f) { f.stage = 1; }), false},
        {"stage 2", with([](auto& f) { f.stage = 2; }), false},
        {"a cutscene starts", with([](auto& f) { f.cutsceneStarts = true; }), false},
        {"not a decision room", with([](auto& f) { f.isDecisionRoom = false; }), false},
        // The pending-form rule: a character keeps a short or long form waiting, not a none.
        {"character, short pending", with([](auto& f) { f.hasCharacters = true; }), false},
        {"character, long pending", with([](auto& f) { f.hasCharacters = true; f.nextForm = kLong; }), false},
        {"character, none pending", with([](auto& f) { f.hasCharacters = true; f.nextForm = kNone; }), true},
    };
    for (const Case& c : cases) EXPECT_EQ(Player::RoomQualifies(c.facts), c.qualifies) << c.what;
}

// The refusal is followed by no call to ReachQualifyingRoom, so the rotation and the flag stay put
// and the short form is still due.
TEST(SnowGlobeSequencePlayerTest, ARoomWithACharacterWritesNothingAndTheFormWaits)
{
    // The room does not qualify, so nothing is reached: the same short form is due at the next room.
    Player::FormFacts save;
    save.stage = 3;
    Player::RoomFacts room;
    ID after = ID::CUT_SNOW_1;
    // The room needs to know the pending form, since a character blocks short and long but not
    // none.
    room.nextForm = Player::ChooseForm(save, after);
    room.hasCharacters = true;
    ASSERT_FALSE(Player::RoomQualifies(room));
    room.hasCharacters = false;
    ASSERT_TRUE(Player::RoomQualifies(room));
    EXPECT_EQ(ReachQualifyingRoom(save), kShort);
}

// The owl is found in every row. The first two show the forced form overriding two places of the
// rotation; each later row breaks one condition and falls back to the rotation, where a saved 1
// means none.
TEST(SnowGlobeSequencePlayerTest, TheOwlFoundForcesTheLongFormWithTheSecondSnowCutscene)
{
    struct Case {
        int saved;
        bool seenShort;
        ThemeId theme;
        int stage;
        bool unlocked;
        int form;
        ID after;
    };
    const Case cases[] = {
        {1, true, ThemeId::MUSHROOM, 3, false, kLong, ID::CUT_SNOW_2},    // rotation says none
        {-1, false, ThemeId::MUSHROOM, 3, false, kLong, ID::CUT_SNOW_2},  // rotation says short
        {1, true, ThemeId::MUSHROOM, 3, true, kNone, ID::CUT_SNOW_1},     // companion already met
        {1, true, ThemeId::HIVE, 3, false, kNone, ID::CUT_SNOW_1},        // another theme
        {1, true, ThemeId::MUSHROOM, 2, false, kNone, ID::CUT_SNOW_1},    // another stage
    };
    for (const Case& c : cases) {
        Player::FormFacts f;
        f.savedSequence = c.saved;
        f.hasSeenShort = c.seenShort;
        f.findOwlComplete = true;
        f.theme = c.theme;
        f.stage = c.stage;
        f.ravadaVuzaziUnlocked = c.unlocked;
        // Starts as NONE, a value no row expects, so ChooseForm must write the cutscene in every
        // case, even where no form plays.
        ID after = ID::NONE;
        EXPECT_EQ(Player::ChooseForm(f, after), c.form) << c.saved << " " << static_cast<int>(c.theme) << " " << c.stage;
        EXPECT_EQ(after, c.after) << c.saved << " " << static_cast<int>(c.theme) << " " << c.stage;
    }
}

// The second snow cutscene needs a long form, no showing in this run, and not both skipping and
// seen together. Rows three and four differ only in skipping, which shows that having seen it is
// not enough by itself.
TEST(SnowGlobeSequencePlayerTest, TheCutsceneAfterTheSequence)
{
    struct Case {
        int saved;
        bool playedThisRun;
        bool skipsSeen;
        bool seen;
        ID after;
    };
    const Case cases[] = {
        {0, false, false, false, ID::CUT_SNOW_2},  // long by the rotation
        {0, true, false, false, ID::CUT_SNOW_1},   // the questline played it this run
        {0, false, true, true, ID::CUT_SNOW_1},    // skipping seen cutscenes, seen
        {0, false, false, true, ID::CUT_SNOW_2},   // seen, but not skipping
        {-1, false, false, false, ID::CUT_SNOW_1}, // short
        {1, false, false, false, ID::CUT_SNOW_1},  // none
    };
    for (const Case& c : cases) {
        Player::FormFacts f;
        f.savedSequence = c.saved;
        f.stage = 3;
        f.cutSnow2PlayedThisRun = c.playedThisRun;
        f.skipsSeenCutscenes = c.skipsSeen;
        f.cutSnow2Seen = c.seen;
        ID after = ID::NONE;
        // The form is ignored here; only the cutscene written to after counts.
        Player::ChooseForm(f, after);
        EXPECT_EQ(after, c.after) << c.saved << c.playedThisRun << c.skipsSeen << c.seen;
    }
}

// The bounds are compared for equality, so a range that is too narrow fails as surely as one that
// is too wide.
TEST(SnowGlobeSequencePlayerTest, WaveSizesPerThemeStayInTheirRangesAndReachBothEnds)
{
    struct Case {
        ThemeId theme;
        int low, high;
    };
    const Case cases[] = {{ThemeId::MUSHROOM, 5, 7},     {ThemeId::SMELT_WORKS, 3, 4}, {ThemeId::WATER, 3, 4},
                          {ThemeId::HIVE, 3, 4},         {ThemeId::MAGIC_LANDFILL, 6, 9}};
    // With a fixed seed, whether 200 draws reach both ends does not change between runs.
    engine::Random::InitState(126);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) seen.insert(Player::GetNumEnemiesToSpawn(c.theme));
        // A std::set is sorted, so its first element is the smallest wave and its last the
        // largest.
        EXPECT_EQ(*seen.begin(), c.low) << ThemeIdName(c.theme);
        EXPECT_EQ(*seen.rbegin(), c.high) << ThemeIdName(c.theme);
    }
    // The same seed gives the same waves.
    engine::Random::InitState(7);
    std::vector<int> first;
    for (int i = 0; i < 10; ++i) first.push_back(Player::GetNumEnemiesToSpawn(ThemeId::MUSHROOM));
    // Seeding again rewinds the generator; without it the second ten draws would carry on from the
    // first ten.
    engine::Random::InitState(7);
    std::vector<int> second;
    for (int i = 0; i < 10; ++i) second.push_back(Player::GetNumEnemiesToSpawn(ThemeId::MUSHROOM));
    EXPECT_EQ(first, second);
}

// The cap is three: with two guards spawned both names still turn up, with three only the skeleton
// does.
TEST(SnowGlobeSequencePlayerTest, ThreeBrassGuardsStartedTurnAFurtherPickIntoTheOtherEnemy)
{
    engine::Random::InitState(3);
    Player::WaveState w;
    w.theme = ThemeId::MUSHROOM;
    w.mushroomEnemyOne = 4;   // Brassguard
    w.mushroomEnemyTwo = 0;   // Skeleton
    std::set<std::string> belowCap, atCap;
    for (int i = 0; i < 100; ++i) {
        // Written by hand on each pass, so the picks test the threshold itself and not a running
        // count.
        w.brassGuardsSpawned = 2;
        belowCap.insert(Player::ChooseSpawn(w).name);
        w.brassGuardsSpawned = 3;
        atCap.insert(Player::ChooseSpawn(w).name);
    }
    EXPECT_EQ(belowCap, (std::set<std::string>{"Brassguard", "Skeleton"}));
    EXPECT_EQ(atCap, (std::set<std::string>{"Skeleton"}));
}

// Whole sets are compared over 100 picks, so each listed name must turn up and no other may.
// Themes with two rows show the choice narrowing as the wave goes on: the hive offers two enemies
// at first and only Torpeeto once three have spawned.
TEST(SnowGlobeSequencePlayerTest, TheSpawnTablePerTheme)
{
    struct Case {
        ThemeId theme;
        int spawnedInWave;
        std::set<std::string> names;
    };
    const Case cases[] = {
        {ThemeId::SMELT_WORKS, 0, {"Wizard", "Brassguard"}}, {ThemeId::SMELT_WORKS, 2, {"Brassguard"}},
        {ThemeId::WATER, 0, {"Brassguard_anchor", "Tadvolt"}}, {ThemeId::WATER, 2, {"Tadvolt"}},
        {ThemeId::HIVE, 0, {"MillBug", "Torpeeto"}},          {ThemeId::HIVE, 3, {"Torpeeto"}},
        {ThemeId::MAGIC_LANDFILL, 2, {"TrashGoon"}},
    };
    engine::Random::InitState(11);
    for (const Case& c : cases) {
        Player::WaveState w;
        w.theme = c.theme;
        w.spawnedInWave = c.spawnedInWave;
        std::set<std::string> names;
        for (int i = 0; i < 100; ++i) {
            const Player::SpawnChoice s = Player::ChooseSpawn(w);
            names.insert(s.name);
            // rfind with start 0 matches only at the beginning of the name, so "Brassguard_anchor"
            // counts as a guard too.
            EXPECT_EQ(s.countsBrassGuard, s.name.rfind("Brassguard", 0) == 0) << s.name;
            // Wizard and MillBug are the two names in this table that do not stand on the ground.
            EXPECT_EQ(s.grounded, s.name != "Wizard" && s.name != "MillBug") << s.name;
        }
        EXPECT_EQ(names, c.names) << ThemeIdName(c.theme) << " " << c.spawnedInWave;
    }
}

// Two hundred picks with a moving hero; picks of other enemies are passed over, as the distance
// rule is checked for the fire caster alone.
TEST(SnowGlobeSequencePlayerTest, TheFireCasterStaysAwayFromTheHero)
{
    engine::Random::InitState(5);
    for (int i = 0; i < 200; ++i) {
        Player::WaveState w;
        w.theme = ThemeId::MAGIC_LANDFILL;
        w.spawnedInWave = i % 2;
        // i % 2 sets the place in the wave and i % 4 the sign, so four passes in a row cover every
        // pairing: first and second with +1, then first and second with -1.
        w.zanzimSign = i % 4 < 2 ? 1 : -1;
        w.heroX = 100.0f + static_cast<float>(i);
        const Player::SpawnChoice s = Player::ChooseSpawn(w);
        if (s.name != "Zanzim_fire") continue;
        // The offset counts from the floor's centre, not from the hero, so the distance needs the
        // sum.
        EXPECT_GE(std::fabs(w.floorCentreX + s.offsetX - w.heroX), 48.0f);
        // The first of the wave on zanzimSign's side, the second on the other.
        EXPECT_EQ(s.offsetX > 0.0f, (w.spawnedInWave == 0) == (w.zanzimSign > 0));
        // The side is already fixed by zanzimSign, so it must not be drawn again at random.
        EXPECT_FALSE(s.randomSide);
        EXPECT_FALSE(s.faceHero);
    }
}

TEST(SnowGlobeSequencePlayerTest, TargetsLandNearTheHeroInsideTheArena)
{
    engine::Random::InitState(9);
    const float centre = 1000.0f, sackX = centre + 120.0f;
    // The arena spans 810 to 1190, but the sack at 1120 less its margin of 32 brings the right
    // bound in to 1088.
    const float left = centre - kArenaHalfWidth, right = std::min(centre + kArenaHalfWidth, sackX - kSackMargin);
    // Four of the heroes stand within the bounds; the last, at 1150, is past the right one and
    // counts as standing at 1088.
    for (float heroX : {centre - 180.0f, centre - 60.0f, centre, centre + 60.0f, centre + 150.0f}) {
        for (int i = 0; i < 100; ++i) {
            Player::SpawnChoice s;
            s.name = "Skeleton";
            // Offsets are measured from the centre, so a hero at 820 can be far from the raw
            // target, and PlaceTargetX has to bring it closer.
            s.offsetX = engine::Random::Range(25.0f, 100.0f);
            Player::WaveState w;
            w.floorCentreX = centre;
            w.heroX = heroX;
            const float x = Player::PlaceTargetX(s, w, 0, sackX);
            EXPECT_GE(x, left) << heroX;
            EXPECT_LE(x, right) << heroX;
            // Measured from the clamped hero: for the one at 1150 the target lies no further left
            // than 1008.
            EXPECT_LE(std::fabs(x - std::clamp(heroX, left, right)), 80.0f) << heroX;
        }
    }
    // Outside the bounds: 50 units from the clamped hero toward the centre.
    Player::SpawnChoice far;
    far.name = "Zanzim_fire";   // no hero-distance correction
    far.randomSide = false;
    far.offsetX = 300.0f;
    Player::WaveState w;
    w.floorCentreX = centre;
    w.heroX = centre + 400.0f;
    // The raw target 1000 + 300 = 1300 is past 1088. The hero at 1400 is clamped to 1088, and 50
    // back toward the centre gives 1038.
    EXPECT_FLOAT_EQ(Player::PlaceTargetX(far, w, 0, sackX), right - 50.0f);
    far.offsetX = -300.0f;
    w.heroX = centre - 400.0f;
    // Mirrored on the left: the raw target is 700, the hero at 600 is clamped to 810, and the
    // result is 860.
    EXPECT_FLOAT_EQ(Player::PlaceTargetX(far, w, 0, sackX), left + 50.0f);
}

TEST(SnowGlobeSequencePlayerTest, TwoSpawnsInARowNeverShareAnAnchor)
{
    // Columns are the pick, the last anchor, the anchor count and the expected index. A repeated
    // pick moves on by one and wraps, so 2 after 2 of three becomes 0. A last of -1 means no
    // earlier spawn, and a single anchor has to repeat.
    const int cases[][4] = {{0, 0, 3, 1}, {2, 2, 3, 0}, {1, 0, 3, 1}, {0, -1, 3, 0}, {0, 0, 1, 0}};
    for (const auto& c : cases) EXPECT_EQ(Player::NextAnchorIndex(c[0], c[1], c[2]), c[3]) << c[0] << " " << c[1];
    int last = -1;
    engine::Random::InitState(4);
    for (int i = 0; i < 100; ++i) {
        const int next = Player::NextAnchorIndex(engine::Random::Range(0, 3), last, 3);
        EXPECT_NE(next, last);
        last = next;
    }
}

// Both sizes are the view divided by 256, with the foreground's width halved again: 320 by 180
// gives 1.25 by 0.703125 for the player and 0.625 by 0.703125 for the foreground.
TEST(SnowGlobeSequencePlayerTest, ExtraCameraViewportsFollowTheViewsHalfExtents)
{
    struct Case {
        float w, h;
        engine::Vec2 foreground, player;
    };
    const Case cases[] = {{256.0f, 144.0f, {0.5f, 0.5625f}, {1.0f, 0.5625f}}, {320.0f, 180.0f, {0.625f, 0.703125f}, {1.25f, 0.703125f}}};
    for (const Case& c : cases) {
        const engine::Vec2 f = Player::ForegroundViewportSize(c.w, c.h);
        const engine::Vec2 p = Player::PlayerViewportSize(c.w, c.h);
        EXPECT_FLOAT_EQ(f.x, c.foreground.x);
        EXPECT_FLOAT_EQ(f.y, c.foreground.y);
        EXPECT_FLOAT_EQ(p.x, c.player.x);
        EXPECT_FLOAT_EQ(p.y, c.player.y);
    }
}

TEST(SnowGlobeSequencePlayerTest, ASpawnTableNameWithoutATemplateIsReportedOnceAndSkipped)
{
    // The mushroom list's red glubb has no template; nor has a name the table would never hold.
    for (const char* name : {"Glubb_red", "NoSuchWaveEnemy"}) {
        SCOPED_TRACE(name);
        // A new capture for each name, so the counts below belong to that name alone.
        engine::LogCapture log;
        EXPECT_FALSE(Player::HasEnemyTemplate(name));
        // Asked twice on purpose: the second answer must still be false although the report is not
        // repeated.
        EXPECT_FALSE(Player::HasEnemyTemplate(name));
        const int reported = log.Count(std::string("\"") + name + "\", which is no enemy template; its slots are skipped");
        EXPECT_LE(reported, 1);   // once per program run: an earlier test may have reported it
        // Every error in the capture must be this report, so nothing else may be logged at that
        // level, whether the count is 0 or 1.
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), reported);
    }
    engine::LogCapture log;
    // This name must stay unique to this check: had another test asked for it earlier, its one
    // report would be spent and the log here empty.
    EXPECT_FALSE(Player::HasEnemyTemplate("SecondNoSuchWaveEnemy"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"SecondNoSuchWaveEnemy\", which is no enemy template"));
}

} // namespace snow_globe_sequence_player_test
