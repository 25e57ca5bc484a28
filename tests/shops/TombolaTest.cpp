#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ShopsTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "shops/Tombola.hpp"
#include "shops/TombolaUI.hpp"
#include "shops/TombolaView.hpp"
#include "shops/ShopTemplates.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "ui/widgets/ItemDescriptionBox.hpp"
#include "ui/widgets/ItemScrollList.hpp"
#include "ui/widgets/ScalePopupEffect.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "stage/StageController.hpp"

namespace {

using TEMP = Modifiers::TEMP_HEALTH_OR_MAGIC;

std::vector<std::string> Ids(const std::vector<UpgradeItem>& items)
{
    std::vector<std::string> ids;
    for (const UpgradeItem& item : items) ids.push_back(item.m_ID);
    return ids;
}

bool Has(const std::vector<std::string>& ids, std::string_view id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

class TombolaTest : public shopstest::ShopsTest {
protected:
    TombolaTest()
    {
        TombolaUI::Get().Reset();
        engine::Random::ResetToDefault();
        StageController::GoldInRun = 1000;
        StageController::Theme = ThemeId::MUSHROOM;
    }
    ~TombolaTest() override
    {
        TombolaUI::Get().Reset();
        Utilities::SetTermSource({});
        StageController::GoldInRun = 0;
    }
    UpgradeItem Item(std::string_view id) { return Def(id); }
    // A tombola with its five prizes chosen and its three authored lines.
    Tombola& MakeTombola(std::vector<std::string> prizes = {"FOOD_SPECIAL_TEARS", "EGG_NORMAL", "KEY_WOOD", "TEMP_HEART_CONTAINER", "KEY_METAL"})
    {
        Tombola& t = world.CreateObject("tombola").AddComponent<Tombola>();
        for (const std::string& id : prizes) t.m_ItemCatalogue.push_back(Item(id));
        t.m_HasSetItemSelection = true;
        for (const char* line : {"SHOP_TOMBOLA_LINE_1", "SHOP_TOMBOLA_LINE_2", "SHOP_TOMBOLA_LINE_3"}) {
            CharacterDialogue::LINE l;
            l.text = line;
            t.m_CharacterDialogue.m_Lines.push_back(l);
        }
        t.m_CharacterDialogue.m_Lines[2].navInfo = CharacterDialogue::NAV_INFO::OK_BACK;
        return t;
    }
    // Struck and waited for on the ground: the screen opens after the fifteenth step.
    void StrikeAndOpen(Tombola& t)
    {
        t.OnHit();
        for (int i = 0; i < 40 && !TombolaUI::Get().Shown(); ++i) t.WaitForOpenUIStep();
        ASSERT_TRUE(TombolaUI::Get().Shown());
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) TombolaUI::Get().FixedStep();
    }
};

TEST_F(TombolaTest, ThePriceFollowsTheDifficultysFactorAndTheQuestionShowsIt)
{
    struct Case {
        float factor;
        int price;
        const char* translated;
        const char* question;
    };
    const Case cases[] = {
        {1.0f, 250, "Spin for <sprite index=1><X>?", "Spin for <sprite index=1>250?"},
        {2.0f, 500, "Spin for <sprite index=1><X>?", "Spin for <sprite index=7>500?"},
        {2.5f, 625, "Spin for <sprite index=1>250?", "Spin for <sprite index=7>625?"},
        {2.0f, 500, "<sprite index=1>２５０で回す？", "<sprite index=7>500で回す？"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.translated);
        EXPECT_EQ(Tombola::PriceFor(c.factor), c.price);
        const std::string translated = c.translated;
        Utilities::SetTermSource({[translated](std::string_view) { return translated; }, {}, {}});
        EXPECT_EQ(TombolaUI::QuestionLine(c.price, c.factor), c.question);
    }
}

TEST_F(TombolaTest, TheOfferCarriesTheQuestionAndTooPoorEndsOnTheRefusal)
{
    Tombola& t = MakeTombola();
    for (bool tooPoor : {false, true}) {
        SCOPED_TRACE(tooPoor);
        const CharacterDialogue offer = TombolaUI::OfferDialogue(t.m_CharacterDialogue, tooPoor, "Spin for 250?");
        ASSERT_EQ(offer.m_Lines.size(), tooPoor ? 4u : 3u);
        EXPECT_EQ(offer.m_Lines[2].text, "Spin for 250?");
        EXPECT_TRUE(offer.m_Lines[2].m_AlreadyTranslated);
        EXPECT_EQ(offer.m_Lines[2].navInfo, CharacterDialogue::NAV_INFO::OK_BACK);
        if (tooPoor) {
            EXPECT_EQ(offer.m_Lines[3].text, TombolaUI::kTooPoorTerm);
            EXPECT_TRUE(offer.m_Lines[3].hideName);
        }
        EXPECT_EQ(t.m_CharacterDialogue.m_Lines[2].text, "SHOP_TOMBOLA_LINE_3") << "the authored lines stay as they are";
    }
}

TEST_F(TombolaTest, ThePrizePoolListsBuffsFoodsMovesThenEggsAndKeys)
{
    const std::vector<UpgradeItem>& table = Inv().Catalogue();
    // Every food at 40 %: over many pools each is in some and out of others.
    std::set<size_t> sizes;
    std::vector<std::string> ids;
    for (int i = 0; i < 30; ++i) {
        ids = Ids(TombolaUI::GetTombolaRewardList(table, {"FOOD_SPECIAL_TEARS", "FOOD_SPECIAL_CLEAN_PLATE", "NO_SUCH_FOOD"},
                                                  {"MOVE_ATTACK_WHIP"}));
        sizes.insert(ids.size());
        EXPECT_FALSE(Has(ids, "DIRTWRECKER"));
        EXPECT_FALSE(Has(ids, "COG_STRING"));
        EXPECT_FALSE(Has(ids, "NO_SUCH_FOOD"));
    }
    EXPECT_GE(sizes.size(), 2u) << "the foods' chances vary the pool";
    ASSERT_GE(ids.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(ids.end() - 6, ids.end()),
              (std::vector<std::string>{"MOVE_ATTACK_WHIP", "EGG_NORMAL", "EGG_GLASS", "KEY_METAL", "KEY_WOOD", "KEY_GLASS"}));
    for (size_t i = 0; i + 6 < ids.size(); ++i) {
        const UpgradeItem& item = Def(ids[i]);
        EXPECT_TRUE(item.m_Type == UpgradeItem::TYPE::BUFF || item.m_Type == UpgradeItem::TYPE::FOOD) << ids[i];
    }
}

// The candidates: foods and what the hero owns for good, never what he holds for the run, never a
// special food of another theme or a food that raises health or magic; at most one container first.
TEST_F(TombolaTest, ThePrizesAreDrawnFromTheCandidatesWithOneContainerAtMost)
{
    UpgradeItem otherThemeFood = Item("FOOD_SPECIAL_BLUE_BORSCHT");
    otherThemeFood.m_ID = "FOOD_OF_THE_HIVE";
    otherThemeFood.m_ThemeSpecific = true;
    otherThemeFood.m_ThemeId = ThemeId::HIVE;
    UpgradeItem healthFood = Item("FOOD_SPECIAL_CLEAN_PLATE");
    healthFood.m_ID = "FOOD_HEART";
    healthFood.m_AddsTempHealth = true;
    const std::vector<UpgradeItem> pool = {Item("FOOD_SPECIAL_TEARS"), Item("FOOD_SPECIAL_TORTILE_TRIFLE"), Item("EGG_NORMAL"),
                                           Item("KEY_WOOD"), Item("KEY_METAL"), otherThemeFood, healthFood,
                                           Item("FOOD_SPECIAL_FORTIFIED_ROAST")};
    struct Case {
        const char* what;
        TEMP container;
        ThemeId theme;
        bool blueprint;
        std::vector<std::string> temp;
        size_t count;
        std::vector<const char*> must;        // in every draw
        std::vector<const char*> never;
        std::vector<const char*> sometimes;   // in some of the draws
    };
    const Case cases[] = {
        {"plain", TEMP::OTHER, ThemeId::MUSHROOM, false, {}, 5, {},
         {"FOOD_OF_THE_HIVE", "FOOD_HEART", "TEMP_HEART_CONTAINER", "MAX_MAGIC_CONTAINER"}, {"EGG_NORMAL", "KEY_WOOD"}},
        {"heart container", TEMP::TEMP_HEALTH, ThemeId::MUSHROOM, false, {}, 5, {"TEMP_HEART_CONTAINER"}, {"MAX_MAGIC_CONTAINER"}, {}},
        {"magic container", TEMP::TEMP_MAGIC, ThemeId::MUSHROOM, false, {}, 5, {"MAX_MAGIC_CONTAINER"}, {"TEMP_HEART_CONTAINER"}, {}},
        {"held for the run", TEMP::OTHER, ThemeId::MUSHROOM, false, {"FOOD_SPECIAL_TEARS", "KEY_WOOD"}, 4,
         {"FOOD_SPECIAL_TORTILE_TRIFLE", "EGG_NORMAL", "KEY_METAL", "FOOD_SPECIAL_FORTIFIED_ROAST"}, {"FOOD_SPECIAL_TEARS", "KEY_WOOD"}, {}},
        {"the hive's own food", TEMP::OTHER, ThemeId::HIVE, false, {}, 5, {}, {"FOOD_HEART"}, {"FOOD_OF_THE_HIVE"}},
        {"smelt blueprint in the works", TEMP::TEMP_HEALTH, ThemeId::SMELT_WORKS, true, {}, 5, {"BLUEPRINT", "TEMP_HEART_CONTAINER"}, {}, {}},
        {"smelt blueprint elsewhere", TEMP::OTHER, ThemeId::WATER, true, {}, 5, {}, {"BLUEPRINT"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TombolaUI::DrawContext context;
        context.tempItems = c.temp;
        // Keys and eggs count as owned; foods need nothing.
        context.ownsPermanently = [](const UpgradeItem& item) { return item.m_ID.starts_with("KEY_") || item.m_ID.starts_with("EGG_"); };
        context.theme = c.theme;
        context.container = c.container;
        context.smeltBlueprintInPlay = c.blueprint;
        std::set<std::string> seen;
        for (int seed = 1; seed <= 6; ++seed) {
            engine::Random::InitState(seed);
            const std::vector<std::string> ids = Ids(TombolaUI::CreateList(pool, TombolaUI::kPrizeCount, context));
            EXPECT_EQ(ids.size(), c.count);
            EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "no prize twice";
            for (const char* id : c.must) EXPECT_TRUE(Has(ids, id)) << id;
            for (const char* id : c.never) EXPECT_FALSE(Has(ids, id)) << id;
            seen.insert(ids.begin(), ids.end());
        }
        for (const char* id : c.sometimes) EXPECT_TRUE(seen.count(id)) << id;
    }
    // Nothing owned, no foods: the strip shrinks to what is left.
    TombolaUI::DrawContext bare;
    bare.container = TEMP::TEMP_MAGIC;
    EXPECT_EQ(Ids(TombolaUI::CreateList({Item("KEY_WOOD")}, 5, bare)), (std::vector<std::string>{"MAX_MAGIC_CONTAINER"}));
}

TEST_F(TombolaTest, TheScreenOpensFifteenStepsAfterTheStrikeOnceTheHeroIsDown)
{
    struct Case {
        const char* what;
        bool airborne;
        float vy;
        bool opens;
    };
    const Case cases[] = {
        {"standing", false, 0.0f, true},
        {"bouncing up after a fall", true, 0.0f, true},
        {"still rising from the jump", true, 40.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TombolaUI::Get().Reset();
        Tombola& t = MakeTombola();
        fake.airborne = c.airborne;
        fake.vy = c.vy;
        t.OnHit();
        EXPECT_EQ(fake.inputOff, 1);
        EXPECT_TRUE(fake.canvasShop);
        int opened = -1;
        for (int step = 1; step <= 40 && opened < 0; ++step) {
            if (step == 3) fake.vy = c.vy > 0.0f ? c.vy : 30.0f;   // a bounce rises after the fall
            if (t.WaitForOpenUIStep()) opened = step;
        }
        EXPECT_EQ(opened, c.opens ? Tombola::kOpenAfterSteps : -1);
        EXPECT_EQ(TombolaUI::Get().Shown(), c.opens);
        t.OnHit();
        EXPECT_EQ(fake.offers.size(), c.opens ? 1u : 0u) << "a second strike opens nothing more";
        fake.offers.clear();
        fake.inputOff = 0;
        fake.airborne = false;
        fake.vy = 0.0f;
        engine::Destroy(&t.GetObject());
    }
}

// Paid: the barrel spins from step 20, the tile flashes every 7 steps, the barrel opens at T + 20 and
// the prize (the last flashed, already held since payment) is handed over at T + 25; the screen goes
// 49 + 29 steps later.
TEST_F(TombolaTest, ThePaidDrawSpinsFlashesOpensAndHandsOverTheLastFlashedPrize)
{
    Tombola& t = MakeTombola();
    TombolaUI& screen = TombolaUI::Get();
    StrikeAndOpen(t);
    ASSERT_EQ(fake.offers.size(), 1u);
    // The prizes show one by one as the box reaches its second line, in real time.
    screen.FrameStep(0.05f, 0);
    EXPECT_EQ(screen.TilesShown(), 0);
    screen.FrameStep(0.13f, 1);
    EXPECT_EQ(screen.TilesShown(), 1);
    screen.FrameStep(1.0f, 1);
    EXPECT_EQ(screen.TilesShown(), 5);
    fake.answerOffer(true);
    EXPECT_EQ(StageController::GoldInRun, 750);
    EXPECT_EQ(fake.gemsSpent, 250);
    EXPECT_TRUE(Has(fake.feats, "FIRST_PURCHASE"));
    ASSERT_TRUE(screen.Prize().has_value());
    EXPECT_EQ(fake.tempItems, (std::vector<std::string>{screen.Prize()->m_ID})) << "held from the payment on";
    EXPECT_FALSE(fake.canvasShop);
    const int T = screen.m_TotalDrawRandomTime;
    std::vector<std::string> flashed;
    EXPECT_EQ(screen.PrizeTileItem(), nullptr) << "the prize tile is hidden until the first flash";
    std::string shown;
    for (int s = 2; s <= T + 25; ++s) {
        Steps(1);
        EXPECT_EQ(t.m_Spinning, s >= TombolaUI::kSpinStartStep && s < T + 20) << "step " << s;
        EXPECT_EQ(t.m_Gone, s >= T + 20) << "step " << s;
        const std::string now = screen.PrizeTileItem() ? screen.PrizeTileItem()->m_ID : "";
        if (s > 20 && s % 7 == 0 && s <= T + 20) {
            flashed.push_back(now);
        } else if (s < T + 25) {
            EXPECT_EQ(now, shown) << "the tile changes only on the flashes, step " << s;
        }
        shown = now;
    }
    EXPECT_EQ(flashed.size(), static_cast<size_t>((T + 20) / 7 - 20 / 7));
    for (size_t i = 1; i < flashed.size(); ++i) {
        const auto at = [&](const std::string& id) {
            return std::find_if(screen.Items().begin(), screen.Items().end(), [&](const UpgradeItem& u) { return u.m_ID == id; }) -
                   screen.Items().begin();
        };
        EXPECT_EQ(at(flashed[i]), (at(flashed[i - 1]) + 1) % 5) << "in turn";
    }
    EXPECT_EQ(fake.used, (std::vector<std::string>{flashed.back()}));
    EXPECT_EQ(screen.Prize()->m_ID, flashed.back());
    EXPECT_TRUE(Has(fake.uncut, "tombola_launch")) << "no gap, never cut short";
    EXPECT_EQ(fake.loops, std::vector<std::string>{"barrel spin"}) << "the barrel's loop from the spin";
    EXPECT_EQ(fake.stopped, std::vector<std::string>{"barrel spin"}) << "and stopped as it opens";
    EXPECT_EQ(fake.tempItems.size(), 1u) << "handed over once";
    Steps(TombolaUI::kPrizeShownSteps - 1);
    EXPECT_FALSE(screen.PrizeTileShown());
    Steps(TombolaUI::kCloseSteps - 2);
    EXPECT_TRUE(screen.Shown());
    Steps(1);
    EXPECT_FALSE(screen.Shown());
    // Gone, a strike only shakes it.
    t.OnHit();
    EXPECT_FALSE(screen.Shown());
    EXPECT_EQ(t.m_WhackTimer, 0);
}

TEST_F(TombolaTest, AnswersAndMishapsSettleWhatIsPaidAndWhatIsGiven)
{
    struct Case {
        const char* what;
        int gold;
        bool yes;
        bool noPrizes;
        bool strikeMidSpin;
        bool heroDies;
        int goldAfter;
        bool held;    // the prize is the hero's
        bool used;    // and handed over with its effect
    };
    const Case cases[] = {
        {"declined", 1000, false, false, false, false, 1000, false, false},
        {"too poor, yes", 100, true, false, false, false, 100, false, false},
        {"no prizes to draw", 1000, true, true, false, false, 1000, false, false},
        {"struck mid-spin", 1000, true, false, true, false, 750, true, true},
        {"dies during the draw", 1000, true, false, false, true, 750, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TombolaUI::Get().Reset();
        fake.tempItems.clear();
        fake.used.clear();
        fake.offers.clear();
        fake.heroDead = false;
        StageController::GoldInRun = c.gold;
        Tombola& t = c.noPrizes ? MakeTombola({}) : MakeTombola();
        TombolaUI& screen = TombolaUI::Get();
        StrikeAndOpen(t);
        ASSERT_EQ(fake.offers.size(), 1u);
        EXPECT_EQ(fake.offers[0].m_Lines.size(), c.gold < 250 ? 4u : 3u);
        fake.answerOffer(c.yes);
        const int T = screen.m_TotalDrawRandomTime;
        int closedAt = -1;
        for (int s = 1; s <= T + 120 && closedAt < 0; ++s) {
            if (c.strikeMidSpin && s == 40) {
                t.OnHit();
                ASSERT_TRUE(screen.PrizeTileItem());
                EXPECT_EQ(screen.PrizeTileItem()->m_ID, screen.Prize()->m_ID) << "cut short, the tile lands on the prize";
            }
            if (c.heroDies && s == 30) fake.heroDead = true;
            Steps(1);
            if (!screen.Shown()) closedAt = s;
        }
        EXPECT_EQ(StageController::GoldInRun, c.goldAfter);
        EXPECT_EQ(!fake.tempItems.empty(), c.held);
        EXPECT_EQ(!fake.used.empty(), c.used);
        if (!c.held) {
            EXPECT_EQ(closedAt, TombolaUI::kCloseSteps - 1) << "closed 29 steps after the answer";
            // Struck again, it offers the same prizes.
            const std::vector<std::string> before = Ids(t.m_ItemCatalogue);
            StrikeAndOpen(t);
            EXPECT_EQ(Ids(screen.Items()), before);
        } else if (c.strikeMidSpin) {
            EXPECT_LT(closedAt, T + 25 + TombolaUI::kPrizeShownSteps) << "the strike ended the draw early";
        }
        engine::Destroy(&t.GetObject());
    }
}

// The drawn screen follows the model: the revealed prizes, the prize tile during the draw, and
// nothing once the screen has closed.
TEST_F(TombolaTest, TheDrawnScreenShowsTheRevealedPrizesAndEmptiesWhenClosed)
{
    Tombola& t = MakeTombola({"EGG_NORMAL", "KEY_WOOD", "KEY_METAL"});
    TombolaUI& screen = TombolaUI::Get();
    TombolaView* view = TombolaView::Ensure();
    ASSERT_NE(view, nullptr);
    auto tilesShown = [&] {
        int n = 0;
        for (auto& tile : view->m_Tiles) n += tile.Get() && tile.Get()->ActiveSelf();
        return n;
    };
    StrikeAndOpen(t);
    screen.FrameStep(0.25f, 1);
    view->Sync();
    EXPECT_EQ(tilesShown(), 2);
    const auto* pop = view->m_Tiles.at(0).Get()->GetComponent<ScalePopupEffect>();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->IsAppearing()) << "a tile pops in as it is shown";
    screen.FrameStep(1.0f, 1);
    view->Sync();
    EXPECT_EQ(tilesShown(), 3) << "as many tiles as prizes";
    fake.answerOffer(true);
    view->Sync();
    // The strip pops away on the answer: each tile plays its leaving scale, then hides.
    EXPECT_EQ(tilesShown(), 3);
    for (auto& tile : view->m_Tiles) EXPECT_TRUE(tile.Get()->GetComponent<ScalePopupEffect>()->IsDisappearing());
    for (int frame = 0; frame < 10; ++frame) {
        for (auto& tile : view->m_Tiles) tile.Get()->GetComponent<ScalePopupEffect>()->StepFrame();
        view->Sync();
    }
    EXPECT_EQ(tilesShown(), 0);
    EXPECT_FALSE(view->m_PrizeTile.Get()->ActiveSelf()) << "hidden until the first flash";
    while (screen.PrizeTileItem() == nullptr && screen.Shown()) Steps(1);
    view->Sync();
    EXPECT_TRUE(view->m_PrizeTile.Get()->ActiveSelf());
    EXPECT_TRUE(view->m_PrizeTile.Get()->GetComponent<ScalePopupEffect>()->IsAppearing());
    // It pops away too once its time is over.
    while (screen.PrizeTileItem() != nullptr && screen.Shown()) Steps(1);
    view->Sync();
    ASSERT_TRUE(screen.Shown());
    EXPECT_TRUE(view->m_PrizeTile.Get()->GetComponent<ScalePopupEffect>()->IsDisappearing());
    for (int i = 0; i < 400 && screen.Shown(); ++i) Steps(1);
    ASSERT_FALSE(screen.Shown());
    view->Sync();
    EXPECT_FALSE(view->m_PrizeTile.Get()->ActiveSelf());
    EXPECT_EQ(tilesShown(), 0);
}

// On the price question (line index 2) with no timer running, fire or the info button describes the
// selected prize; back, select or the exit button return to the question, which is then written again.
// Nowhere else does a press describe: not on the other lines, not once paid.
TEST_F(TombolaTest, FireOrTheInfoButtonDescribesThePrizesOnlyOnThePriceQuestion)
{
    using In = TombolaUI::FrameInput;
    struct Case {
        const char* what;
        int line;
        bool paid;
        In enter;
        bool describes;
    };
    const Case cases[] = {
        {"fire on the question", 2, false, In{.fire = true}, true},
        {"the info button on the question", 2, false, In{.infoButton = true}, true},
        {"fire on the greeting", 1, false, In{.fire = true}, false},
        {"back on the question", 2, false, In{.back = true}, false},
        {"fire once paid", 2, true, In{.fire = true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TombolaUI::Get().Reset();
        fake.sounds.clear();
        Tombola& t = MakeTombola();
        TombolaUI& screen = TombolaUI::Get();
        StrikeAndOpen(t);
        screen.FrameStep(1.0f, 1);
        if (c.paid) fake.answerOffer(true);
        screen.FrameStep(0.016f, c.line, c.enter);
        EXPECT_EQ(screen.DescriptionMode(), c.describes);
        EXPECT_EQ(Has(fake.sounds, "ui_menu_cursor_move"), c.describes);
        if (c.describes) {
            ASSERT_NE(screen.DescribedItem(), nullptr);
            EXPECT_EQ(screen.DescribedItem()->m_ID, screen.Items()[0].m_ID) << "the selected tile, the first at opening";
            EXPECT_FALSE(screen.TakeQuestionRewrite());
        }
        engine::Destroy(&t.GetObject());
    }
    // Each way out returns to the question with "ui_menu_back"; fire while describing does nothing.
    for (In leave : {In{.back = true}, In{.select = true}, In{.exitButton = true}}) {
        TombolaUI::Get().Reset();
        fake.sounds.clear();
        Tombola& t = MakeTombola();
        TombolaUI& screen = TombolaUI::Get();
        StrikeAndOpen(t);
        screen.FrameStep(1.0f, 2, In{.fire = true});
        screen.FrameStep(0.016f, 2, In{.fire = true});
        EXPECT_TRUE(screen.DescriptionMode());
        screen.FrameStep(0.016f, 2, leave);
        EXPECT_FALSE(screen.DescriptionMode());
        EXPECT_TRUE(Has(fake.sounds, "ui_menu_back"));
        EXPECT_TRUE(screen.TakeQuestionRewrite());
        EXPECT_FALSE(screen.TakeQuestionRewrite()) << "once";
        engine::Destroy(&t.GetObject());
    }
}

// The drawn description: the box takes the dialogue box's place (which waits, paused), the strip takes
// the focus and its arrows move the described prize, the box wobbling on each; leaving writes the
// question again at once. On the keyboard the fire key's glyph stands where the info button would.
TEST_F(TombolaTest, TheDrawnDescriptionFollowsTheStripAndGivesTheQuestionBack)
{
    Tombola& t = MakeTombola();
    TombolaUI& screen = TombolaUI::Get();
    TombolaView* view = TombolaView::Ensure();
    ASSERT_NE(view, nullptr);
    DialogueBox* box = view->m_DialogueBox.Get();
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box, DialogueBox::Main());
    box->m_InputSource = [] { return DialogueBox::Presses{}; };
    fake.tombolaBoxLine = 2;
    StrikeAndOpen(t);
    box->SetDialogue(fake.offers.at(0));
    box->Open(false, {}, false, true);
    box->SetIndexLine(2);
    screen.FrameStep(1.0f, 2);
    view->Sync();
    ItemScrollList* strip = view->m_ItemList.Get();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->m_ContentList.size(), 5u);
    EXPECT_FALSE(strip->HasFocus());
    EXPECT_TRUE(view->m_InfoSymbol.Get()->GetObject().ActiveSelf()) << "the fire key's glyph on the keyboard";
    EXPECT_FALSE(view->m_InfoButton.Get()->GetObject().ActiveSelf());
    EXPECT_FALSE(view->m_ItemDescriptionBox.Get()->GetObject().ActiveSelf());

    screen.FrameStep(0.016f, 2, TombolaUI::FrameInput{.fire = true});
    view->Sync();
    EXPECT_TRUE(view->m_ItemDescriptionBox.Get()->GetObject().ActiveSelf());
    EXPECT_TRUE(box->Paused);
    EXPECT_FLOAT_EQ(box->GetObject().LocalScale().x, 0.0f) << "the dialogue box hidden";
    EXPECT_TRUE(strip->HasFocus());
    EXPECT_FALSE(view->m_InfoSymbol.Get()->GetObject().ActiveSelf());
    EXPECT_FALSE(view->m_DescriptionExitButton.Get()->GetObject().ActiveSelf()) << "no exit button on the keyboard";
    strip->PressDirection(true);
    view->Sync();
    ASSERT_NE(screen.DescribedItem(), nullptr);
    EXPECT_EQ(screen.DescribedItem()->m_ID, screen.Items()[1].m_ID);
    EXPECT_EQ(screen.DescriptionChanges(), 1);

    box->SetIndexLine(0);
    screen.FrameStep(0.016f, 2, TombolaUI::FrameInput{.back = true});
    view->Sync();
    EXPECT_FALSE(view->m_ItemDescriptionBox.Get()->GetObject().ActiveSelf());
    EXPECT_FALSE(box->Paused);
    EXPECT_FLOAT_EQ(box->GetObject().LocalScale().x, 1.0f);
    EXPECT_EQ(box->IndexLine(), 2) << "back on the question";
    EXPECT_GT(box->m_FastForwardBuffer, 0) << "the press that left is no answer";
    EXPECT_FALSE(strip->HasFocus());
    // A selection moved on another strip is not the tombola's.
    const UpgradeItem other = Item("KEY_GLASS");
    ItemScrollList::OnItemSelectedEvent.Invoke(&other, 0, false, true, false, false);
    EXPECT_EQ(screen.SelectedIndex(), 1);
    fake.tombolaBoxLine = -1;
    engine::Destroy(&t.GetObject());
}

// Gold bursts from each prize tile as its wait starts and again as it shows: five pieces each, under
// the canvas just above the screen, scattered no further than 22 units.
TEST_F(TombolaTest, GoldBurstsFromEachPrizeTileBeforeAndAsItShows)
{
    ShopTemplates::RegisterTemplates();
    Tombola& t = MakeTombola({"EGG_NORMAL", "KEY_WOOD", "KEY_METAL"});
    TombolaUI& screen = TombolaUI::Get();
    TombolaView* view = TombolaView::Ensure();
    ASSERT_NE(view, nullptr);
    StrikeAndOpen(t);
    struct Frame {
        float seconds;
        std::vector<int> bursts;   // the tiles gold bursts from in this frame, in order
        int shown;
    };
    const Frame frames[] = {
        {0.0f, {0}, 0},         // the first tile's wait starts at once
        {0.06f, {}, 0},
        {0.07f, {0, 1}, 1},     // shown at 0.13 s, and the next one's wait starts
        {0.24f, {1, 2, 2}, 3},  // a long frame catches up in order
        {0.5f, {}, 3},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.seconds);
        screen.FrameStep(f.seconds, 1);
        EXPECT_EQ(screen.TilesShown(), f.shown);
        if (f.seconds == 0.0f) {
            view->Sync();   // builds the strip and spends the first burst
            continue;
        }
        EXPECT_EQ(screen.TakeGoldBursts(), f.bursts);
    }
    // Spawned by the view: five a burst, just above the screen, around the tile.
    engine::SceneObject* canvas = view->GetObject().Parent();
    ASSERT_NE(canvas, nullptr);
    std::vector<engine::SceneObject*> pieces;
    for (int i = 0; i < canvas->ChildCount(); ++i)
        if (canvas->Child(i)->Name() == "gold particle") pieces.push_back(canvas->Child(i));
    ASSERT_EQ(pieces.size(), static_cast<size_t>(TombolaView::kGoldParticles));
    EXPECT_EQ(pieces.front()->SiblingIndex(), view->GetObject().SiblingIndex() + 1) << "just above the screen";
    const engine::Vec2 tile = engine::RectOf(*view->m_Tiles[0].Get()).CanvasPosition() - engine::RectOf(*canvas).CanvasPosition();
    for (engine::SceneObject* piece : pieces) {
        const engine::Vec2 at = engine::RectOf(*piece).AnchoredPosition();
        EXPECT_LE(std::abs(at.x - tile.x), TombolaView::kGoldSpread);
        EXPECT_LE(std::abs(at.y - tile.y), TombolaView::kGoldSpread);
    }
    // The next tile's gold: five more.
    view->SpawnParticlesFromItem(1);
    int count = 0;
    for (int i = 0; i < canvas->ChildCount(); ++i) count += canvas->Child(i)->Name() == "gold particle";
    EXPECT_EQ(count, 2 * TombolaView::kGoldParticles);
    engine::Destroy(&t.GetObject());
}

// The barrel keeps its animation going while the screen freezes the game, and only then.
TEST_F(TombolaTest, TheBarrelAnimatesThroughTheScreensFreezeOnly)
{
    ShopTemplates::RegisterTemplates();
    engine::SceneObject& root = engine::Templates::Instantiate("Tombola", {});
    Tombola* t = root.GetComponentInChildren<Tombola>();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->m_TimeScaleBypass, nullptr);
    ASSERT_NE(t->m_Anim, nullptr);
    t->m_ItemCatalogue = {Item("EGG_NORMAL")};
    t->m_HasSetItemSelection = true;
    RunFrame(0.02);
    TimeScaleBypass::FreezeGame("tombola test", TimeScaleBypass::CATEGORY::ALL);
    ASSERT_TRUE(TimeScaleBypass::IsHeld("tombola test"));
    auto framesRun = [&](int n) {
        const int before = t->m_Anim->AnimationTimer();
        for (int i = 0; i < n; ++i) RunFrame(0.02);
        return t->m_Anim->AnimationTimer() - before;
    };
    EXPECT_EQ(framesRun(5), 0) << "struck or idle, a frozen game holds the barrel";
    t->OpenUI();
    EXPECT_GT(framesRun(5), 0) << "while the screen is up it moves on real time";
    TombolaUI::Get().EndOfDialogue(false);
    EXPECT_EQ(framesRun(5), 0) << "closed, the bypass is off again";
    TimeScaleBypass::UnfreezeGame("tombola test");
    engine::Time::SetTimeScale(1.0);
}

// The hand-over at T + 25: the buff's event, the heal and the food eaten for a health item, the food
// seen only now (not at payment), then the prize on its way; on arrival what it is, and the prize
// tile pops away. A dead hero gets no hand-over.
TEST_F(TombolaTest, TheHandOverSendsThePrizeToTheHeroAndShowsItOnArrival)
{
    const UpgradeItem& heart = Item("TEMP_HEART_CONTAINER");
    ASSERT_TRUE(heart.m_HealthBarEffect);
    struct Case {
        std::string prize;
        bool dies;
        bool food;
        bool heals;
    };
    const Case cases[] = {
        {"TEMP_HEART_CONTAINER", false, false, true},
        {"FOOD_SPECIAL_TEARS", false, true, false},
        {"KEY_WOOD", false, false, false},
        {"EGG_NORMAL", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prize);
        TombolaUI::Get().Reset();
        fake.sawFood.clear();
        fake.healed.clear();
        fake.prizeTrails.clear();
        fake.prizeInfo.clear();
        fake.foodEaten = 0;
        fake.heroDead = false;
        fake.holdPrizeTrail = true;
        Tombola& t = MakeTombola({c.prize});
        TombolaUI& screen = TombolaUI::Get();
        StrikeAndOpen(t);
        fake.answerOffer(true);
        EXPECT_TRUE(fake.sawFood.empty()) << "not seen at payment";
        if (c.dies) fake.heroDead = true;
        const int T = screen.m_TotalDrawRandomTime;
        Steps(T + 23);   // the sequence timer counts from 1: T + 25 after T + 24 steps
        EXPECT_TRUE(fake.prizeTrails.empty());
        Steps(1);
        EXPECT_EQ(fake.sawFood, c.food ? std::vector<std::string>{c.prize} : std::vector<std::string>{});
        EXPECT_EQ(!fake.healed.empty(), c.heals);
        EXPECT_EQ(fake.foodEaten, c.heals ? heart.m_FoodValue : 0);
        EXPECT_EQ(fake.prizeTrails, c.dies ? std::vector<std::string>{} : std::vector<std::string>{c.prize});
        EXPECT_TRUE(screen.PrizeTileShown()) << "the tile waits for the prize's arrival (or, dead, its time)";
        if (!c.dies) {
            Steps(3);
            EXPECT_TRUE(fake.prizeInfo.empty());
            ASSERT_TRUE(fake.prizeArrives);
            fake.prizeArrives();
            EXPECT_EQ(fake.prizeInfo, std::vector<std::string>{c.prize});
            EXPECT_FALSE(screen.PrizeTileShown());
        }
        for (int i = 0; i < 200 && screen.Shown(); ++i) Steps(1);
        EXPECT_FALSE(screen.Shown());
        fake.prizeArrives = nullptr;
        engine::Destroy(&t.GetObject());
    }
    fake.holdPrizeTrail = false;
}

// With collection on, each tombola counts itself, the way into its room and its price; one in five
// also counts the container it would sell. Its rolls are its own: the run's sequence goes on as if
// nothing had been counted, and the same seed counts the same. With collection off nothing is counted.
TEST_F(TombolaTest, TheStatisticsCountEachTombolaWithoutTouchingTheRun)
{
    using Id = GeneratorLinks::DataCollectId;
    GeneratorLinks::RunStatistics& links = GeneratorLinks::RunStatisticsLink();
    bool active = true;
    std::map<Id, float> totals;
    std::vector<std::pair<std::string, std::string>> content;
    links.isActive = [&active] { return active; };
    links.collectData = [&totals](Id id, float value) { totals[id] += value; };
    links.collectContent = [&content](const std::string& name, const std::string& options) { content.emplace_back(name, options); };

    engine::Random::InitState(7);
    const int expectedNext = engine::Random::Range(0, 1000000);
    engine::Random::InitState(7);
    constexpr int kTombolas = 200;
    std::vector<float> containersBySeed;
    for (int seed = 1; seed <= kTombolas; ++seed) {
        const float before = totals[Id::TOTAL_TEMP_HP] + totals[Id::TOTAL_TEMP_MAGIC];
        Tombola::CollectPlacement("SECRET", 250, seed);
        containersBySeed.push_back(totals[Id::TOTAL_TEMP_HP] + totals[Id::TOTAL_TEMP_MAGIC] - before);
    }
    EXPECT_EQ(engine::Random::Range(0, 1000000), expectedNext) << "the run's generator is untouched";
    EXPECT_FLOAT_EQ(totals[Id::TOTAL_TOMBOLA], kTombolas);
    EXPECT_FLOAT_EQ(totals[Id::TOTAL_GEMS_TO_SPEND], 250.0f * kTombolas);
    ASSERT_EQ(content.size(), static_cast<size_t>(kTombolas));
    EXPECT_EQ(content.front(), (std::pair<std::string, std::string>{"TOMBOLA", "SECRET"}));
    const float containers = totals[Id::TOTAL_TEMP_HP] + totals[Id::TOTAL_TEMP_MAGIC];
    EXPECT_GT(containers, 0.0f);
    EXPECT_LT(containers, kTombolas * 0.4f) << "about one tombola in five counts a container, not most";
    for (float c : containersBySeed) EXPECT_LE(c, 1.0f) << "one container at most per tombola";
    // The same seed counts the same container.
    for (int seed : {3, 50, 177}) {
        const float before = totals[Id::TOTAL_TEMP_HP] + totals[Id::TOTAL_TEMP_MAGIC];
        Tombola::CollectPlacement("SECRET", 250, seed);
        EXPECT_FLOAT_EQ(totals[Id::TOTAL_TEMP_HP] + totals[Id::TOTAL_TEMP_MAGIC] - before, containersBySeed[static_cast<size_t>(seed - 1)]);
    }

    // Placed with collection off: counted nowhere. On, a tombola outside a side room has no way in.
    totals.clear();
    content.clear();
    active = false;
    Tombola& quiet = world.CreateObject("tombola").AddComponent<Tombola>();
    quiet.Init(nullptr);
    EXPECT_TRUE(totals.empty());
    EXPECT_TRUE(content.empty());
    active = true;
    Tombola& counted = world.CreateObject("tombola").AddComponent<Tombola>();
    counted.Init(nullptr);
    EXPECT_FLOAT_EQ(totals[Id::TOTAL_TOMBOLA], 1.0f);
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(content.front().second, "NONE");
    links.isActive = nullptr;
    links.collectData = nullptr;
    links.collectContent = nullptr;
}

} // namespace
