/*
 * Checks how a decision room's signs turn a passage's well into a post and symbols, and how a
 * strike swaps that well for a nice one. The fixture puts two wells in the generator and builds
 * two passages whose signs show them. A spin goes through HitSign, which picks the new well and
 * starts the post's animation, and then ChangeSign, which brings up a spin-end post with the new
 * symbol. Features, links, the session and the hit hook are static, so the fixtures set and clear
 * them around the tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stage/SessionFixture.hpp"
#include "engine/core/EventList.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/LevelImporter.hpp"
#include "levelgen/generator/ThemeElements.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveContext.hpp"
#include "stage/objects/PathInfoSign.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/objects/VeravaPassage.hpp"

namespace {

using C = PathInfoSign::SIGN_CATEGORY;
using D = DifficultySettings::ID;

// Theme and stage are the same for all wells made here. The parameter set is a plain function
// pointer, so the lambdas passed to it can't capture, and null leaves the other fields at their
// defaults. The well is shared, which lets tests compare pointers to see whether a sign kept or
// replaced it.
WellParametersPtr MakeWell(WellCategory category, void (*set)(WellParameters&) = nullptr, WellType type = WellType::NORMAL)
{
    auto well = std::make_shared<WellParameters>();
    well->theme = ThemeId::MUSHROOM;
    well->stage = 2;
    well->name = "SIGN TEST";
    well->category = category;
    well->wellType = type;
    if (set) set(*well);
    return well;
}

// Column 0 is the threat expected for forceContinuousThreat1 and column 1 the one for
// forceContinuousThreat2. Reading the name from the theme's table keeps the expectation in step
// with it.
std::string Threat(int column)
{
    return "threat_" + std::string(ThemeElements::ContinuousThreatForTheme(ThemeId::MUSHROOM)[static_cast<size_t>(column)]);
}

TEST(PathInfoSignSymbolsTest, EachGroupTakesItsFirstMatchingRow)
{
    struct Case {
        const char* what;
        C group;
        void (*set)(WellParameters&);
        std::optional<std::string> expect;
    };
    // Several rows set more than one flag to pin down the order: moreFood with moreGold gives
    // "food", as its row is tried first. A nullopt comes about in two ways: no row matches, or a
    // row ends the search without a symbol, as when moreContinuousThreat has no forced threat and
    // harderThreat and lavaWell are not reached.
    const Case cases[] = {
        {"food before gold", C::NICE, [](WellParameters& p) { p.moreFood = p.moreGold = true; }, "food"},
        {"slower chaser", C::NICE, [](WellParameters& p) { p.slowerChaser = true; }, "slow_big_ridur"},
        {"food shop key element", C::NICE, [](WellParameters& p) { p.keyElement = KeyElement::FOOD_SHOP; }, "zedivedazazi"},
        {"infinite magic by id", C::NICE, [](WellParameters& p) { p.ID = "infinitemagic"; }, "infinite_magic"},
        {"nothing nice", C::NICE, [](WellParameters& p) { p.bombs = true; }, std::nullopt},
        {"faster chaser before bombs", C::BAD, [](WellParameters& p) { p.fasterChaser = p.bombs = true; }, "fast_big_ridur"},
        {"more threat, forced threat 2", C::BAD,
         [](WellParameters& p) { p.moreContinuousThreat = p.forceContinuousThreat2 = true; }, Threat(1)},
        {"more threat without a forced one stops the table", C::BAD,
         [](WellParameters& p) { p.moreContinuousThreat = p.harderThreat = p.lavaWell = true; }, std::nullopt},
        {"harder threat with a lance well", C::BAD, [](WellParameters& p) { p.harderThreat = p.lanceWell = true; },
         "special_ridur_lance"},
        {"a lance well alone is not bad", C::BAD, [](WellParameters& p) { p.lanceWell = true; }, std::nullopt},
        {"bopping well first", C::NEUTRAL, [](WellParameters& p) { p.forceBoppingWell = p.sideDrills = true; }, "bopping_well"},
        {"forced threat 1", C::NEUTRAL, [](WellParameters& p) { p.forceContinuousThreat1 = true; }, Threat(0)},
        {"queen bee", C::EXCLUSIVE, [](WellParameters& p) { p.queenBee = true; }, "special_queen_bee"},
        {"first forced element", C::NEUTRAL, [](WellParameters& p) { p.forcedElement = "Glubb"; }, "enemy_glubb"},
        {"last of the left column", C::EXCLUSIVE, [](WellParameters& p) { p.forcedElement = "Driftlet"; }, "enemy_driftlet"},
        {"dragon", C::NEUTRAL, [](WellParameters& p) { p.forcedElement = "Dragon"; }, "enemy_plungewyrm"},
        {"last forced element", C::EXCLUSIVE, [](WellParameters& p) { p.forcedElement = "M_platform"; }, "moving_platform"},
        {"an unknown element", C::NEUTRAL, [](WellParameters& p) { p.forcedElement = "Glubbish"; }, std::nullopt},
        {"a lava well before its element", C::NEUTRAL, [](WellParameters& p) { p.lavaWell = true; p.forcedElement = "Mine"; },
         "special_lava_well"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh well per row, so flags set by one case don't carry over into the next.
        WellParameters p;
        c.set(p);
        EXPECT_EQ(PathInfoSign::SymbolNameFor(p, c.group), c.expect);
    }
    // The suffix comes from the group: "_good" for NICE, "_neutral" for NEUTRAL and "_hard" for
    // both BAD and EXCLUSIVE, so those two can't be told apart by id.
    EXPECT_EQ(PathInfoSign::SymbolId("food", C::NICE), "food_good");
    EXPECT_EQ(PathInfoSign::SymbolId("bopping_well", C::NEUTRAL), "bopping_well_neutral");
    EXPECT_EQ(PathInfoSign::SymbolId("mine", C::BAD), "mine_hard");
    EXPECT_EQ(PathInfoSign::SymbolId("mine", C::EXCLUSIVE), "mine_hard");
}

class PathInfoSignTest : public SessionTest {
protected:
    PathInfoSignTest()
    {
        StageFlowLinks::Reset();
        // Room instantiates passages by template name, so the template has to be registered first.
        VeravaPassage::RegisterTemplate();
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        // Fetched from the stage's own object and not added here. Writing to this generator's well
        // lists is how a test sets what the signs show and what a spin can pick.
        generator = stage->GetObject().GetComponent<LevelGenerator>();
        // Signs are built with these three features off; tests that need one switch it on after
        // Room has returned.
        DifficultySettings::SetFeature(D::SPIN_THE_SIGNS, false);
        DifficultySettings::SetFeature(D::VERAVA_CHOICES_HARD, false);
        DifficultySettings::SetFeature(D::HARD_CONTINUOUS_THREATS, false);
        SaveContext::SetSession(&runStage);   // features are off in the hub
    }
    ~PathInfoSignTest() override
    {
        // The session points to the member runStage, so it is dropped before the fixture's members
        // are destroyed.
        SaveContext::SetSession(nullptr);
        DifficultySettings::SetFeature(D::SPIN_THE_SIGNS, false);
        StageFlowLinks::Reset();
        StageController::ResetGameFromStart(false, false, true, false, false);
        GameSessionController::NextStageInfo.reset();
        GameSessionController::GameReset = true;
    }

    // A decision room with two passages showing the wells; answers the first passage's sign.
    PathInfoSign& Room(const WellParametersPtr& first, const WellParametersPtr& second, bool mirrored = false)
    {
        // The wells go in before ApplyInitData sets up the passages that show them. Index 0 is the
        // well of the passage answered below, which the spin tests rely on when they look for the
        // replaced entry.
        generator->m_VeravaRoomWellParameters = {first, second};
        room = &MakeLevel({0.0f, 0.0f}, "Level decision");
        room->m_SpecialType = SpecialRoomType::DECISION_ROOM;
        for (float x : {100.0f, 400.0f}) {
            engine::SceneObject& object = engine::Templates::Instantiate(std::string(VeravaPassage::kTemplateName));
            object.SetPosition(engine::Vec3{x, -200.0f, 0.0f});
            // Set before ApplyInitData, so the mirroring is in place when the passage and its sign
            // are set up.
            if (mirrored) object.SetLocalScale(engine::Vec2{-1.0f, 1.0f});
            object.GetComponent<ObjectImporter>()->ApplyInitData({"Verava_passage", room, 0, 0, 0, false});
        }
        // Kept in the fixture so tests can inspect the passage and destroy the room. Another call
        // to Room overwrites both, so a looping test has to destroy the old ones first.
        passage = VeravaPassage::PassagesOf(*room).front();
        return *passage->m_PathInfoSign->GetComponent<PathInfoSign>();
    }

    // Gives "(none)" for a null slot, a slot without a renderer or a renderer without a sprite, so
    // a comparison fails with readable text instead of crashing.
    static std::string SpriteName(const engine::SceneObject* slot)
    {
        const auto* r = slot ? slot->GetComponent<engine::SpriteRenderer>() : nullptr;
        return r && r->GetSprite() ? r->GetSprite()->name : std::string("(none)");
    }

    // Reports stage 1, so the fixture's features count as in a run and not as in the hub.
    struct RunStage : ISessionState {
        int Stage() const override { return 1; }
        GameMode GetGameMode() const override { return GameMode::ZIROVEMARE; }
    } runStage;
    StageController* stage = nullptr;
    LevelGenerator* generator = nullptr;
    Level* room = nullptr;
    VeravaPassage* passage = nullptr;
};

TEST_F(PathInfoSignTest, EachWellShowsItsPostAndSymbols)
{
    struct Case {
        const char* what;
        WellParametersPtr well;
        // A pointer to member, so a row can name the expected post of a sign that doesn't exist
        // until Room has run.
        engine::SceneObject* PathInfoSign::*post;
        bool prompt;
        bool top;
        std::vector<std::string> ids;
    };
    // Ids are listed nice slot first: a risk well with moreFood and poison gives "food_good", then
    // "special_poison_well_hard". A slot whose group finds no symbol keeps the placed one,
    // reported as "blank_good" or "blank_hard". The hard row also sets queenBee, which adds no
    // second id.
    const Case cases[] = {
        {"nice: its symbol", MakeWell(WellCategory::NICE, [](WellParameters& p) { p.moreGold = true; }),
         &PathInfoSign::m_SignPost_nice, true, false, {"gold_good"}},
        {"nice without a matching row keeps the placed symbol", MakeWell(WellCategory::NICE),
         &PathInfoSign::m_SignPost_nice, true, false, {"blank_good"}},
        {"neutral with a forced element", MakeWell(WellCategory::NEUTRAL, [](WellParameters& p) { p.forcedElement = "Mine"; }),
         &PathInfoSign::m_SignPost_neutral, true, false, {"mine_neutral"}},
        {"risk: a nice and a bad slot",
         MakeWell(WellCategory::RISK, [](WellParameters& p) { p.moreFood = p.poison = true; }),
         &PathInfoSign::m_SignPost_risk_reward_ultra, true, true, {"food_good", "special_poison_well_hard"}},
        {"hard stands under the ultra-hard post; more threat without a forced one keeps the bad slot",
         MakeWell(WellCategory::HARD, [](WellParameters& p) { p.moreContinuousThreat = p.harderThreat = p.queenBee = true; }),
         &PathInfoSign::m_SignPost_ultra_hard, true, true, {"blank_hard"}},
        {"exclusive stands under the hard post",
         MakeWell(WellCategory::EXCLUSIVE, [](WellParameters& p) { p.forcedElement = "Dragon"; }),
         &PathInfoSign::m_SignPost_hard, true, true, {"enemy_plungewyrm_hard"}},
        {"relic room: no prompt, no top", MakeWell(WellCategory::HARD, nullptr, WellType::RELICS),
         &PathInfoSign::m_SignPost_relic_room, false, false, {}},
        {"bonus stage: no prompt, no top", MakeWell(WellCategory::RISK, nullptr, WellType::BONUS),
         &PathInfoSign::m_Sign_post_genie_bonus_stage, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathInfoSign& sign = Room(c.well, MakeWell(WellCategory::NICE));
        ASSERT_NE(sign.m_SignPost, nullptr);
        EXPECT_EQ(sign.m_SignPost, sign.*c.post);
        EXPECT_TRUE(sign.m_SignPost->ActiveSelf());
        int shown = 0;
        for (engine::SceneObject* post : {sign.m_SignPost_nice, sign.m_SignPost_neutral, sign.m_SignPost_risk_reward_ultra,
                                          sign.m_SignPost_hard, sign.m_SignPost_ultra_hard, sign.m_SignPost_relic_room,
                                          sign.m_Sign_post_genie_bonus_stage, sign.m_SignPost_short_height_spin_end}) {
            shown += post->ActiveSelf();
        }
        // Looking at m_SignPost alone would miss a second post left showing, so the eight posts
        // are counted.
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(sign.m_SpinPrompt != nullptr, c.prompt);
        EXPECT_EQ(sign.m_TopSymbol != nullptr, c.top);
        EXPECT_EQ(passage->m_SignSymbolIDs, c.ids);
        // Compares addresses: the sign hands out the passage's own list and not a copy, so ids
        // added by a spin are seen through both.
        EXPECT_EQ(&sign.SymbolIds(), &passage->m_SignSymbolIDs);
        // Only posts with a prompt take the spin hooks.
        sign.SetGenieSpinSetting();
        // The hooks are taken although SPIN_THE_SIGNS is off here; that feature decides what a
        // strike does, not whether the sign is prepared for one.
        EXPECT_EQ(sign.m_HasSetGenieSpinSetting, c.prompt);
        if (c.prompt) { EXPECT_TRUE(sign.m_SpinPrompt->GetObject().ActiveSelf()); }
        // The room is still read after this call, so its removal has to wait for the frame run
        // below. Without the cleanup the next row would build its passages beside the old ones.
        engine::Destroy(&room->GetObject());
        for (VeravaPassage* p : VeravaPassage::PassagesOf(*room)) engine::Destroy(&p->GetObject());
        RunFrame(0.02);
    }
}

TEST_F(PathInfoSignTest, AMirroredPassageFlipsItsSymbols)
{
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        PathInfoSign& sign = Room(MakeWell(WellCategory::NICE, [](WellParameters& p) { p.moreFood = true; }),
                                  MakeWell(WellCategory::NICE), mirrored);
        // A passage scaled by -1 in x would show its symbol back to front; flipping the sprite as
        // well turns it the right way round again.
        EXPECT_EQ(sign.m_Signs_nice.front()->GetComponent<engine::SpriteRenderer>()->FlipX(), mirrored);
        engine::Destroy(&room->GetObject());
        for (VeravaPassage* p : VeravaPassage::PassagesOf(*room)) engine::Destroy(&p->GetObject());
        RunFrame(0.02);
    }
}

TEST_F(PathInfoSignTest, AStruckSignSpinsOnceToANiceWellAndRecordsBothSymbols)
{
    const WellParametersPtr food = MakeWell(WellCategory::NICE, [](WellParameters& p) { p.moreFood = true; p.ID = "food"; });
    // With one nice well in the list the spin can pick nothing else, so the result doesn't depend
    // on the random state.
    generator->m_SpecialWellList = {food};
    const WellParametersPtr hard = MakeWell(WellCategory::HARD, [](WellParameters& p) { p.fasterChaser = true; });
    PathInfoSign& sign = Room(hard, MakeWell(WellCategory::NEUTRAL));
    engine::SceneObject* hardPost = sign.m_SignPost;

    sign.HitSign();   // the wish is not in force
    EXPECT_FALSE(sign.m_HasSpinned);
    EXPECT_EQ(generator->m_VeravaRoomWellParameters[0], hard);

    DifficultySettings::SetFeature(D::SPIN_THE_SIGNS, true);
    sign.SetGenieSpinSetting();
    // The post's hit handler, as a hittable bound to it calls it.
    const engine::Operation* strike = engine::Operations::Find("PathInfoSign", "OnHitSign_UltraHard");
    ASSERT_NE(strike, nullptr);
    (*strike)(sign, engine::EventArg{});
    ASSERT_TRUE(sign.m_HasSpinned);
    ASSERT_NE(sign.m_NewSpinnedSign, nullptr);
    // The new well is recognised by its flag, then required to be the same object in the generator
    // and the passage. The two must change together, or code reading one of them would still see
    // the struck well.
    EXPECT_TRUE(sign.m_NewSpinnedSign->moreFood);
    EXPECT_EQ(generator->m_VeravaRoomWellParameters[0], sign.m_NewSpinnedSign);
    EXPECT_EQ(passage->GetWellParameters(), sign.m_NewSpinnedSign);
    // The old symbol is hidden as soon as the spin starts, before ChangeSign has run.
    EXPECT_FALSE(hardPost->FindChild("sign bad")->ActiveSelf());

    const WellParametersPtr spun = sign.m_NewSpinnedSign;
    {
        // A strike that picked again from the single nice well could look unchanged. Counting the
        // draws shows that the second strike stops before it touches the random generator.
        engine::RandomDrawRecorder draws;
        sign.HitSign();   // a second strike does nothing
        EXPECT_EQ(draws.Count(), 0);
    }
    EXPECT_EQ(sign.m_NewSpinnedSign, spun);
    EXPECT_EQ(generator->m_VeravaRoomWellParameters[0], spun);

    // Called directly, in place of stepping the animation up to the point where it changes the
    // sign.
    sign.ChangeSign();
    EXPECT_FALSE(hardPost->ActiveSelf());
    // The spin-end post depends on the post that was struck: the ultra-hard one leads to the
    // medium height, while the tests below get short from neutral and tall from risk.
    EXPECT_EQ(sign.m_SignPost, sign.m_SignPost_medium_height_spin_end);
    EXPECT_TRUE(sign.m_SignPost_medium_height_spin_end->ActiveSelf());
    // The new id is added behind the old one, so the list records the symbols from before and
    // after the spin in that order.
    EXPECT_EQ(passage->m_SignSymbolIDs, (std::vector<std::string>{"fast_big_ridur_hard", "food_good"}));
    EXPECT_EQ(SpriteName(sign.m_SignPost->FindChild("sign nice")), "food");

    // The end-spin hooks show the symbols again, turned.
    sign.RotateAndActivateSymbolsForEndSpin(*sign.m_SignPost, 10.0f);
    EXPECT_TRUE(sign.m_SignPost->FindChild("sign nice")->ActiveSelf());
}

TEST_F(PathInfoSignTest, WithoutANiceWellTheSignKeepsItsWellAndDoesNotSpin)
{
    // The list isn't empty but holds no nice well, so the search has a candidate to reject.
    generator->m_SpecialWellList = {MakeWell(WellCategory::HARD, [](WellParameters& p) { p.bombs = true; })};
    const WellParametersPtr neutral = MakeWell(WellCategory::NEUTRAL, [](WellParameters& p) { p.forceBoppingWell = true; });
    PathInfoSign& sign = Room(neutral, MakeWell(WellCategory::RISK));
    DifficultySettings::SetFeature(D::SPIN_THE_SIGNS, true);
    sign.SetGenieSpinSetting();
    // Opened after the setup, so the error found below must come from HitSign.
    engine::LogCapture log;
    sign.HitSign();
    // A failed search leaves the sign as it was: same well, post, prompt and ids, and not marked
    // as spun.
    EXPECT_FALSE(sign.m_HasSpinned);
    EXPECT_EQ(sign.m_NewSpinnedSign, nullptr);
    EXPECT_EQ(generator->m_VeravaRoomWellParameters[0], neutral);
    EXPECT_EQ(passage->GetWellParameters(), neutral);
    EXPECT_TRUE(sign.m_SignPost_neutral->ActiveSelf());
    EXPECT_TRUE(sign.m_SpinPrompt->GetObject().ActiveSelf());
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "no nice well"));
    EXPECT_EQ(passage->m_SignSymbolIDs, std::vector<std::string>{"bopping_well_neutral"});
}

TEST_F(PathInfoSignTest, APulseTintsThePostItsTopAndItsSymbols)
{
    // A risk sign has a top and both a nice and a bad slot, so one sign covers the four tinted
    // objects. No bad flag is set, so the bad slot is tinted with its placed symbol.
    PathInfoSign& sign = Room(MakeWell(WellCategory::RISK, [](WellParameters& p) { p.moreFood = true; }),
                              MakeWell(WellCategory::NICE));
    sign.SetPulseTint(0.26f);
    for (engine::SceneObject* o : {sign.m_SignPost, sign.m_TopSymbol, sign.m_SignPost->FindChild("sign nice"),
                                   sign.m_SignPost->FindChild("sign bad")}) {
        ASSERT_NE(o, nullptr);
        SCOPED_TRACE(o->Name());
        const engine::MaterialPtr& m = o->GetComponent<engine::SpriteRenderer>()->GetMaterial();
        EXPECT_FLOAT_EQ(m->GetFloat("_Intensity"), 0.26f);
        EXPECT_FLOAT_EQ(m->GetColor("_Color").b, 92.0f / 255.0f);
        EXPECT_FLOAT_EQ(m->GetColor("_Color").g, 1.0f);
    }
    // The prompt is not a symbol.
    const engine::MaterialPtr& prompt = sign.m_SpinPrompt->GetObject().GetComponent<engine::SpriteRenderer>()->GetMaterial();
    // Passes when the prompt has no material or no such property; a positive intensity is what
    // would mean it was tinted.
    EXPECT_FALSE(prompt && prompt->HasProperty("_Intensity") && prompt->GetFloat("_Intensity") > 0.0f);
}

TEST_F(PathInfoSignTest, EffectsDrawFromTheGlobalGeneratorInAFixedOrder)
{
    using Range = std::pair<double, double>;
    struct Case {
        const char* what;
        WellParametersPtr well;
        bool hardChoices;
        bool hardThreats;
        std::vector<Range> draws;   // one step, the stage clock at 0
    };
    // Each range is one draw, in call order. Draws after a chance happen when there is something
    // to make: the nice sign draws {0, 50} and stops, while the risk sign goes on to {-8, 8} and
    // {5, 22}. The generator is shared, so an added or reordered draw would shift the results of
    // whatever draws next.
    const Case cases[] = {
        {"a nice sign has no top: the ember chance hits but nothing is made", MakeWell(WellCategory::NICE), true, true, {{0, 50}}},
        {"a nice sign outside the hardest settings draws nothing", MakeWell(WellCategory::NICE), false, true, {}},
        {"a bonus sign: chance, x, y, variant", MakeWell(WellCategory::NICE, nullptr, WellType::BONUS), false, false,
         {{0, 45}, {-12, 12}, {20, 60}, {1, 3}}},
        {"a hard sign with threats: chance, x, y, then the pool's variant (no pool here)",
         MakeWell(WellCategory::HARD, [](WellParameters& p) { p.fasterChaser = true; }), false, true, {{0, 35}, {-12, 12}, {-12, 12}}},
        {"a hard sign without the threat feature", MakeWell(WellCategory::HARD, [](WellParameters& p) { p.fasterChaser = true; }),
         false, false, {}},
        {"embers: the chance hits, then x and y about the top", MakeWell(WellCategory::RISK), true, false, {{0, 50}, {-8, 8}, {5, 22}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathInfoSign& sign = Room(c.well, MakeWell(WellCategory::NICE));
        DifficultySettings::SetFeature(D::VERAVA_CHOICES_HARD, c.hardChoices);
        DifficultySettings::SetFeature(D::HARD_CONTINUOUS_THREATS, c.hardThreats);
        stage->m_Timer = 0;   // on the spark clock
        // Seeding comes after Room, so draws made while the room is built can't shift the
        // sequence.
        engine::Random::InitState(7);   // the first 1-in-50 ember chance hits on this seed
        std::vector<Range> seen;
        {
            // The recorder lives in this block alone, so it sees the draws of one EffectsStep and
            // nothing from the cleanup.
            engine::RandomDrawRecorder draws;
            sign.EffectsStep();
            for (const engine::DrawRecord& d : draws.Draws()) seen.emplace_back(d.a, d.b);
        }
        // Compares the bounds and the order of the draws, not the values drawn.
        EXPECT_EQ(seen, c.draws);
        DifficultySettings::SetFeature(D::VERAVA_CHOICES_HARD, false);
        DifficultySettings::SetFeature(D::HARD_CONTINUOUS_THREATS, false);
        engine::Destroy(&room->GetObject());
        for (VeravaPassage* p : VeravaPassage::PassagesOf(*room)) engine::Destroy(&p->GetObject());
        RunFrame(0.02);
    }
}

TEST_F(PathInfoSignTest, TheSpinChangesTheSignAtItsFortiethStep)
{
    generator->m_SpecialWellList = {MakeWell(WellCategory::NICE, [](WellParameters& p) { p.moreMagic = true; p.ID = "magic"; })};
    PathInfoSign& sign = Room(MakeWell(WellCategory::RISK, [](WellParameters& p) { p.bombs = true; }), MakeWell(WellCategory::NICE));
    DifficultySettings::SetFeature(D::SPIN_THE_SIGNS, true);
    sign.SetGenieSpinSetting();
    engine::SceneObject* riskPost = sign.m_SignPost;
    Animated* spin = riskPost->GetComponent<Animated>();
    sign.HitSign();
    ASSERT_TRUE(sign.m_HasSpinned);
    EXPECT_EQ(spin->GetCurrentAnimation(), "spin");
    // The post's animation is stepped by hand: 39 steps must leave the risk post in place, at full
    // intensity, and the 40th brings up the spin-end post.
    for (int step = 1; step <= 39; ++step) spin->FixedUpdateStep(1.0f / 60.0f);
    EXPECT_EQ(sign.m_SignPost, riskPost);
    EXPECT_FLOAT_EQ(riskPost->GetComponent<engine::SpriteRenderer>()->GetMaterial()->GetFloat("_Intensity"), 1.0f);
    spin->FixedUpdateStep(1.0f / 60.0f);
    EXPECT_EQ(sign.m_SignPost, sign.m_SignPost_tall_height_spin_end);
    // The risk well has bombs but nothing nice, so its nice slot counted as "blank_good" and its
    // bad slot as "special_bomb_vortex_hard"; the spin then added "magic_good" as the third id.
    EXPECT_EQ(passage->m_SignSymbolIDs, (std::vector<std::string>{"blank_good", "special_bomb_vortex_hard", "magic_good"}));
}

TEST_F(PathInfoSignTest, ThePromptPulsesTheSignAndTheSpinEndShowsTheNewSymbols)
{
    generator->m_SpecialWellList = {MakeWell(WellCategory::NICE, [](WellParameters& p) { p.moreGold = true; p.ID = "gold"; })};
    PathInfoSign& sign = Room(MakeWell(WellCategory::NEUTRAL, [](WellParameters& p) { p.lavaWell = true; }), MakeWell(WellCategory::NICE));
    DifficultySettings::SetFeature(D::SPIN_THE_SIGNS, true);
    sign.SetGenieSpinSetting();
    auto intensity = [](engine::SceneObject* o) {
        return o->GetComponent<engine::SpriteRenderer>()->GetMaterial()->GetFloat("_Intensity");
    };
    // Two steps per frame: the pulse rises and falls over frames 15 to 20.
    std::map<int, float> pulse;
    Animated* prompt = sign.m_SpinPrompt;
    prompt->PlayAnimation(PathInfoSign::kPointAnim, true);
    // At two steps per frame, 46 steps run past frame 20, the last one checked. The map keeps the
    // value left by a frame's final step.
    for (int step = 0; step < 46; ++step) {
        prompt->FixedUpdateStep(1.0f / 60.0f);
        pulse[prompt->GetCurrentFrame()] = intensity(sign.m_SignPost->FindChild("sign neutral"));
    }
    // The pulse is symmetric about its peak of 0.26 at frame 17; frames 14 and 20 pin down the
    // zeros on either side.
    const std::map<int, float> expect{{14, 0.0f}, {15, 0.04f}, {16, 0.12f}, {17, 0.26f}, {18, 0.12f}, {19, 0.04f}, {20, 0.0f}};
    for (const auto& [frame, value] : expect) {
        // Indexing the map would insert 0 for a frame that was not visited, and frames 14 and 20
        // expect 0, so presence has to be checked first.
        ASSERT_TRUE(pulse.count(frame)) << "frame " << frame;
        EXPECT_FLOAT_EQ(pulse[frame], value) << "frame " << frame;
    }

    sign.HitSign();
    ASSERT_TRUE(sign.m_HasSpinned);
    sign.ChangeSign();
    engine::SceneObject* end = sign.m_SignPost;
    ASSERT_EQ(end, sign.m_SignPost_short_height_spin_end);
    engine::SceneObject* symbol = end->FindChild("sign nice");
    // After the change the new symbol stays hidden and the post fully tinted until frame 14 of the
    // spin-end animation, which drops the tint and shows the symbol upright.
    EXPECT_FALSE(symbol->ActiveSelf());
    EXPECT_FLOAT_EQ(intensity(end), 1.0f);
    Animated* spinEnd = end->GetComponent<Animated>();
    // Stops as soon as frame 14 is reached, so the checks see the state of that frame. The limit
    // of 16 steps ends the loop if the animation stalls.
    for (int step = 0; step < 16 && spinEnd->GetCurrentFrame() < 14; ++step) spinEnd->FixedUpdateStep(1.0f / 30.0f);
    EXPECT_EQ(spinEnd->GetCurrentFrame(), 14);
    EXPECT_FLOAT_EQ(intensity(end), 0.0f);
    EXPECT_TRUE(symbol->ActiveSelf());
    EXPECT_FLOAT_EQ(symbol->LocalRotation(), 0.0f);
    EXPECT_EQ(SpriteName(symbol), "gold");
    EXPECT_EQ(passage->m_SignSymbolIDs, (std::vector<std::string>{"special_lava_well_neutral", "gold_good"}));
}

} // namespace

namespace {

// The category posts' hittables, one hit list per post, as the enemies folder's Destructible gives them.
class PathInfoSignHitsTest : public PathInfoSignTest {
protected:
    PathInfoSignHitsTest()
    {
        // Has to be in place before Room builds the signs. Posts are keyed by name, so the same
        // post of both passages shares one list. The returned address stays valid while more posts
        // are added, because std::map doesn't move its elements.
        PathInfoSign::AddPostHittable = [this](engine::SceneObject& post, engine::Vec2 size) {
            sizes[post.Name()] = size;
            return &lists[post.Name()];
        };
    }
    // The hook is static and captures this, so it is emptied before lists and sizes are destroyed.
    ~PathInfoSignHitsTest() override { PathInfoSign::AddPostHittable = {}; }

    std::map<std::string, engine::EventList> lists;
    std::map<std::string, engine::Vec2> sizes;
};

TEST_F(PathInfoSignHitsTest, OnlyTheCategoryPostsTakeHitsAndAStrikeSpinsTheSign)
{
    generator->m_SpecialWellList = {MakeWell(WellCategory::NICE, [](WellParameters& p) { p.moreFood = true; })};
    PathInfoSign& sign = Room(MakeWell(WellCategory::NEUTRAL, [](WellParameters& p) { p.forceBoppingWell = true; }),
                              MakeWell(WellCategory::RISK));
    for (const char* post : {"post nice", "post neutral", "post hard", "post ultra hard", "post risk reward"}) {
        ASSERT_TRUE(lists.count(post)) << post;
        EXPECT_EQ(lists[post].Count(), 2) << post;   // one handler per sign of the two passages
    }
    // Looks with count, since indexing would create the very entry whose absence is being checked.
    for (const char* post : {"post relic room", "post genie bonus stage", "post spin end short"}) EXPECT_FALSE(lists.count(post)) << post;
    EXPECT_EQ(sizes["post risk reward"], (engine::Vec2{16.0f, 60.0f}));

    lists["post neutral"].Invoke();   // the wish is not in force
    EXPECT_FALSE(sign.m_HasSpinned);
    DifficultySettings::SetFeature(D::SPIN_THE_SIGNS, true);
    // Reaches signs that are already standing without being handed any of them, as a wish granted
    // in the middle of a stage needs.
    PathInfoSign::SetGenieSpinSettingOnEverySign();
    EXPECT_TRUE(sign.m_HasSetGenieSpinSetting);
    EXPECT_TRUE(sign.m_SpinPrompt->GetObject().ActiveSelf());
    // The same list had no effect before; what changed in between is the feature and the spin
    // hooks.
    lists["post neutral"].Invoke();
    EXPECT_TRUE(sign.m_HasSpinned);
    ASSERT_NE(sign.m_NewSpinnedSign, nullptr);
    EXPECT_TRUE(sign.m_NewSpinnedSign->moreFood);
}

// The wish granted during a stage reaches the sign of every passage, once each.
TEST_F(PathInfoSignHitsTest, TheMidStageWishGivesEverySignItsSpinHooksOnce)
{
    Room(MakeWell(WellCategory::NEUTRAL, [](WellParameters& p) { p.forceBoppingWell = true; }),
         MakeWell(WellCategory::HARD, [](WellParameters& p) { p.fasterChaser = true; }));
    // Taken from the room so that the second passage's sign, under a hard well, is checked as well
    // as the one Room answers.
    const std::vector<VeravaPassage*> passages = VeravaPassage::PassagesOf(*room);
    ASSERT_EQ(passages.size(), 2u);
    DifficultySettings::SetFeature(D::SPIN_THE_SIGNS, true);
    PathInfoSign::SetGenieSpinSettingOnEverySign();
    // The repeat must leave the hooks set and the prompts showing, as the first call left them.
    PathInfoSign::SetGenieSpinSettingOnEverySign();
    for (VeravaPassage* p : passages) {
        PathInfoSign& sign = *p->m_PathInfoSign->GetComponent<PathInfoSign>();
        EXPECT_TRUE(sign.m_HasSetGenieSpinSetting);
        EXPECT_TRUE(sign.m_SpinPrompt->GetObject().ActiveSelf());
    }
}

} // namespace
