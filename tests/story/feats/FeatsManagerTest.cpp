// Feats: the refusals, counted and percentage progress, the save's bits and counts, the store's
// names and the reports of IDs the list lacks.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "save/Accessibility.hpp"
#include "story/feats/FeatLinks.hpp"
#include "story/feats/FeatsManager.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace {

using FEAT_ID = FeatsManager::FEAT_ID;
using FEAT = FeatsManager::FEAT;

// GoogleTest builds a new fixture for each test, so the recorders below start empty there. Inside
// a test that loops over a table they keep growing, and the loop has to clear whatever it counts.
class FeatsManagerTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        InitializeCurrent();
        // FeatLinks::Get() hands out shared hooks, and these two lambdas hold this fixture's
        // address, so they may not outlive it.
        FeatLinks::Get().storeUnlock = [this](const std::string& name) { store.push_back(name); };
        // The cast drops the fraction: one of three is 33.33 percent and is recorded as "33" after
        // the feat's platform ID.
        FeatLinks::Get().platformProgress = [this](const std::string& id, double percent) {
            platform.push_back(id + " " + std::to_string(static_cast<int>(percent)));
            return true;
        };
    }
    void TearDown() override
    {
        // A hook left in place would push into the vectors of a destroyed fixture at the next
        // report.
        FeatLinks::Get().storeUnlock = nullptr;
        FeatLinks::Get().platformProgress = nullptr;
        // The game speed a test sets is static state and would otherwise decide the refusals in
        // the tests that follow.
        Accessibility::ResetForTests();
    }

    // The lambdas read the fixture's flags at the moment they are called, so a test can flip a
    // flag after the manager is built and the next report sees it. The two percentage questions
    // are left unset here; the start-up tests fill them in.
    FeatsManager::Context Fakes()
    {
        FeatsManager::Context c;
        // This one asks the real Accessibility class instead of a flag, so the speed cases check
        // its actual limit.
        c.isAnyAssistActive = [] { return Accessibility::IsAnyCheatActivated(); };
        c.stageEnteredThroughRelicsWell = [this] { return relicsWell; };
        c.isEndOfGameSequence = [this] { return endOfGame; };
        c.stageStartsWithTutorial = [this] { return tutorial; };
        c.runUsedSmuggler = [this] { return smuggler; };
        c.addUnlockedFeatToRun = [this](FEAT_ID id) { runFeats.push_back(static_cast<int>(id)); };
        // Text and sprite share one string, split by a bar, so a single comparison checks both.
        c.notify = [this](const std::string& text, const std::string& sprite) { notices.push_back(text + "|" + sprite); };
        // Only the unlock sentence gets a template, with both spellings of the placeholder. Other
        // terms come back unchanged, which lets an expected notice spell out the key that was
        // looked up.
        c.translate = [](std::string_view term) {
            if (term == FeatsManager::kUnlockedTerm) return std::string("Unlocked <x>! (<X>)");
            return std::string(term);
        };
        return c;
    }
    // Order matters: a feat without a target is saved as the bit of its position, so QUICK is bit
    // 3 and BUYALL bit 4. The fourth value is the target; above 0 the feat is counted under its
    // own key, as OOLOGY is up to 10. Inserting an entry in the middle shifts the bits that the
    // tests name.
    static std::vector<FEAT> List()
    {
        return {
            {"tutorial", FEAT_ID::PASS_TUTORIAL, "", 0, "s0", FeatsManager::FEAT_TYPE::EASY, 1, FEAT::CAN_BE_UNLOCKED_DURING_TUTORIAL},
            {"eggs", FEAT_ID::OOLOGY, "com.game.feats.eggHunter", 10, "s1", FeatsManager::FEAT_TYPE::WEIRDO, 2, FEAT::NONE},
            {"trowel", FEAT_ID::WEEDING, "com.game.feats.weeding", 3, "s2", FeatsManager::FEAT_TYPE::RELIC, 3, FEAT::NONE},
            {"quick", FEAT_ID::QUICK, "", 0, "s3", FeatsManager::FEAT_TYPE::SKILL, 4,
             FEAT::CANNOT_BE_UNLOCKED_WITH_SMUGGLER | FEAT::CAN_BE_UNLOCKED_DURING_END_OF_GAME_SEQUENCE},
            {"buy all", FEAT_ID::BUYALL, "", 0, "s4", FeatsManager::FEAT_TYPE::COMPLETION, 5, FEAT::NONE},
        };
    }

public:
    // These are public because the case lambdas reach them through a FeatsManagerTest reference.
    // The body of a TEST_F belongs to a derived class, and C++ refuses it protected members
    // through a base reference.
    bool relicsWell = false, endOfGame = false, tutorial = false, smuggler = false;

protected:
    // Holds enum numbers, not list positions: OOLOGY is recorded as 9 although List() has it at
    // position 1.
    std::vector<int> runFeats;
    std::vector<std::string> notices, store, platform;
};

TEST_F(FeatsManagerTest, RefusalsDropReportsWithoutTrace)
{
    struct Case {
        const char* label;
        std::function<void(FeatsManagerTest&)> arrange;
        FEAT_ID feat;
        // Drives three checks: the return value, the locked state and the number of notices, which
        // is 1 or 0.
        bool unlocks;
    };
    // The refusals come with a near miss that must pass, so a rule that is too broad fails as well
    // as one that is missing. For speed the limit lies between 98 and 99; for the stage rules the
    // feat's type or flag makes the difference.
    const std::vector<Case> cases = {
        {"game speed 0.98", [](FeatsManagerTest&) { Accessibility::SetGameSpeed(98, false); }, FEAT_ID::PASS_TUTORIAL, false},
        {"game speed 0.99", [](FeatsManagerTest&) { Accessibility::SetGameSpeed(99, false); }, FEAT_ID::PASS_TUTORIAL, true},
        {"relic feat in a relics well", [](FeatsManagerTest& t) { t.relicsWell = true; }, FEAT_ID::WEEDING, false},
        {"other feat in a relics well", [](FeatsManagerTest& t) { t.relicsWell = true; }, FEAT_ID::QUICK, true},
        {"end of game without the flag", [](FeatsManagerTest& t) { t.endOfGame = true; }, FEAT_ID::WEEDING, false},
        {"end of game with the flag", [](FeatsManagerTest& t) { t.endOfGame = true; }, FEAT_ID::QUICK, true},
        {"tutorial stage without the flag", [](FeatsManagerTest& t) { t.tutorial = true; }, FEAT_ID::BUYALL, false},
        {"tutorial stage with the flag", [](FeatsManagerTest& t) { t.tutorial = true; }, FEAT_ID::PASS_TUTORIAL, true},
        {"smuggler run", [](FeatsManagerTest& t) { t.smuggler = true; }, FEAT_ID::QUICK, false},
        {"smuggler run, other feat", [](FeatsManagerTest& t) { t.smuggler = true; }, FEAT_ID::PASS_TUTORIAL, true},
    };
    for (const Case& c : cases) {
        savetest::ResetAll();
        InitializeCurrent();
        // The flags and notices outlive a pass of the loop. They are put back before arrange runs,
        // since clearing them afterwards would wipe out the condition the case has just set.
        relicsWell = endOfGame = tutorial = smuggler = false;
        notices.clear();
        c.arrange(*this);
        FeatsManager feats(List(), Fakes());
        EXPECT_EQ(feats.UnlockFeat(c.feat, true), c.unlocks) << c.label;
        EXPECT_EQ(feats.IsFeatLocked(c.feat), !c.unlocks) << c.label;
        EXPECT_EQ(notices.size(), c.unlocks ? 1u : 0u) << c.label;
    }
    // Counting is refused too: the count does not grow.
    savetest::ResetAll();
    InitializeCurrent();
    Accessibility::SetGameSpeed(98, false);
    FeatsManager feats(List(), Fakes());
    EXPECT_FALSE(feats.IncrementFeatValue(FEAT_ID::OOLOGY, 3));
    // With -1 as the fallback, a key that was never written can be told from a stored 0.
    EXPECT_EQ(SaveManager::GetInt("OOLOGY", -1), -1);

    // The next run without the smuggler may unlock it.
    smuggler = true;
    // Speed returns to normal first, so the smuggler is the only reason left to refuse.
    Accessibility::SetGameSpeed(100, false);
    EXPECT_FALSE(feats.UnlockFeat(FEAT_ID::QUICK, false));
    smuggler = false;
    // It is the same manager as in the refused call: the refusal is not remembered, and the flag
    // is asked for again.
    EXPECT_TRUE(feats.UnlockFeat(FEAT_ID::QUICK, false));
}

TEST_F(FeatsManagerTest, CountedFeatUnlocksAtItsTargetOnce)
{
    // Starts one short of the target of 10, so that a single increment of 1 crosses it.
    SaveManager::SetInt("OOLOGY", 9);
    FeatsManager feats(List(), Fakes());
    feats.LoadUnlockedFeats(false);
    // A saved 9 must load as locked; if it did not, the unlock checked below would prove nothing.
    ASSERT_TRUE(feats.IsFeatLocked(FEAT_ID::OOLOGY));
    EXPECT_TRUE(feats.IncrementFeatValue(FEAT_ID::OOLOGY, 1));
    EXPECT_EQ(SaveManager::GetInt("OOLOGY"), 10);
    EXPECT_FALSE(feats.IsFeatLocked(FEAT_ID::OOLOGY));
    ASSERT_EQ(notices.size(), 1u);
    // Both placeholders receive the same term. Its middle part matches the end of the platform ID,
    // eggHunter, in capitals, and not the entry's own name "eggs".
    EXPECT_EQ(notices[0], "Unlocked Achievements/SERVICES_ACHIEVEMENT_EGGHUNTER_NAME! "
                          "(Achievements/SERVICES_ACHIEVEMENT_EGGHUNTER_NAME)|s1");
    EXPECT_EQ(runFeats, std::vector<int>{9});
    // Once unlocked, both routes return false. The count stays at 10 instead of moving to 11, and
    // no second notice appears.
    EXPECT_FALSE(feats.IncrementFeatValue(FEAT_ID::OOLOGY, 1));
    EXPECT_FALSE(feats.UnlockFeat(FEAT_ID::OOLOGY, true));
    EXPECT_EQ(SaveManager::GetInt("OOLOGY"), 10);
    EXPECT_EQ(notices.size(), 1u);

    // Below the target the count is stored and the platform hears the percentage.
    EXPECT_TRUE(feats.IncrementFeatValue(FEAT_ID::WEEDING, 1));
    // The increment returned true with the feat still at 1 of 3, so true means the count was
    // accepted and not that the feat was unlocked.
    EXPECT_EQ(SaveManager::GetInt("WEEDING"), 1);
    // Comparing the whole vector also shows that reaching 10 of 10 for OOLOGY sent nothing through
    // this hook; that feat has a platform ID too.
    EXPECT_EQ(platform, std::vector<std::string>{"com.game.feats.weeding 33"});
    // A percentage feat is not counted.
    engine::LogCapture log;
    EXPECT_FALSE(feats.IncrementFeatValue(FEAT_ID::BUYALL, 1));
    EXPECT_TRUE(log.Contains("Trying to call IncrementFeatValue with a feat which is saved as a percentage"));
    // BUYALL has target 0, so it goes by percentage. At 99 the call returns false and the feat
    // stays locked; only 100 sets its bit.
    EXPECT_FALSE(feats.SetFeatProgress(FEAT_ID::BUYALL, 99.0));
    EXPECT_TRUE(feats.IsFeatLocked(FEAT_ID::BUYALL));
    EXPECT_TRUE(feats.SetFeatProgress(FEAT_ID::BUYALL, 100.0));
    EXPECT_TRUE(SaveManager::GetBitValue("FEATS", 4));
}

TEST_F(FeatsManagerTest, StoreNamesAndUnknownIdsAndSilentFeats)
{
    FeatsManager feats(List(), Fakes());
    // The text overload takes the name of the ID, here WEEDING, and not the entry's name "trowel".
    EXPECT_TRUE(feats.UnlockFeat("WEEDING", false));
    EXPECT_TRUE(feats.UnlockFeat(FEAT_ID::QUICK, false));
    // The store gets the entry's name in capitals. The first value proves it, because TROWEL
    // differs from the ID WEEDING; QUICK would look the same either way.
    EXPECT_EQ(store, (std::vector<std::string>{"TROWEL", "QUICK"}));
    EXPECT_EQ(SaveManager::GetInt("WEEDING"), 3) << "a counted feat stores its target";
    EXPECT_TRUE(SaveManager::GetBitValue("FEATS", 3));
    // Both unlocks passed false as the second argument, which keeps them silent while the save and
    // the store are still updated.
    EXPECT_TRUE(notices.empty());

    // An ID the list lacks changes nothing (it must not act on the first feat).
    engine::LogCapture log;
    // PETS is a valid enum value that List() does not hold, so this covers a missing entry and not
    // a misspelled name.
    EXPECT_FALSE(feats.UnlockFeat(FEAT_ID::PETS, true));
    EXPECT_FALSE(feats.IncrementFeatValue(FEAT_ID::PETS, 1));
    // Here the text matches no ID at all, which is why the log line quotes the name and has no
    // number.
    EXPECT_FALSE(feats.UnlockFeat("NOT_A_FEAT", true));
    EXPECT_TRUE(feats.IsFeatLocked(FEAT_ID::PASS_TUTORIAL));
    // Bit 0 belongs to PASS_TUTORIAL, the first entry. It would be set if a failed lookup were
    // treated as position 0.
    EXPECT_FALSE(SaveManager::GetBitValue("FEATS", 0));
    EXPECT_TRUE(log.Contains("no feat 49 (PETS) in the list; the report is ignored"));
    EXPECT_TRUE(log.Contains("unknown feat 'NOT_A_FEAT'"));
    EXPECT_EQ(feats.GetFeatIndex(FEAT_ID::PETS), -1);
}

TEST_F(FeatsManagerTest, ShippedListKeepsTheBitOrderAndLoadsFromTheSave)
{
    engine::LogCapture log;
    // Reads the game's own data file, so this test also fails when that file is edited in a way
    // that breaks existing saves.
    std::vector<FEAT> shipped = FeatsManager::LoadFile(engine::Paths::DataPath() / FeatsManager::kAssetPath);
    EXPECT_FALSE(log.Contains(engine::LogLevel::WARNING, "feat list"));
    ASSERT_EQ(shipped.size(), 50u);
    // The enum value must equal the position. Swapping two entries would give each feat the
    // other's saved bit.
    for (size_t i = 0; i < shipped.size(); ++i) EXPECT_EQ(static_cast<size_t>(shipped[i].id), i) << "order = bits";
    FeatsManager feats(shipped, Fakes());
    ASSERT_EQ(feats.GetFeatIndex(FEAT_ID::UNTOUCHED), 33);
    // The bit check below holds only for a feat without a target; a counted one would be stored
    // under its own key.
    ASSERT_EQ(shipped[33].target, 0);
    EXPECT_TRUE(feats.UnlockFeat(FEAT_ID::UNTOUCHED, false));
    // Each key holds 32 bits: 33 is 1 * 32 + 1, so the second key is used, and bit 1 alone has the
    // value 2.
    EXPECT_EQ(SaveManager::GetInt("FEATS 1", 0), 2) << "position 33 is bit 1 of FEATS 1";

    // A second manager has no memory of the unlock above, so whatever it lists must come from the
    // save.
    FeatsManager reloaded(shipped, Fakes());
    // Counted feats have no bit to load; a stored count equal to the target is what marks them
    // unlocked. The set compared below therefore covers both kinds of storage.
    SaveManager::SetInt("OOLOGY", shipped[9].target);
    reloaded.LoadUnlockedFeats(false);
    EXPECT_EQ(reloaded.UnlockedList, (std::set<FEAT_ID>{FEAT_ID::OOLOGY, FEAT_ID::UNTOUCHED}));
    EXPECT_EQ(reloaded.ReportUnlock("COMPLETEGAME"), true);
    EXPECT_TRUE(notices.empty()) << "the run-completion feats are silent";
    EXPECT_TRUE(reloaded.ReportUnlock("PETS"));
    // The notice for PETS shows that the silence before it belonged to COMPLETEGAME and not to
    // every report made through ReportUnlock.
    EXPECT_EQ(notices.size(), 1u);

    // Static, so it works on the save alone. Both kinds of key have to go: the words of bits and
    // the separate counts.
    FeatsManager::ResetAllFeats();
    EXPECT_FALSE(SaveManager::HasKey("FEATS 1"));
    EXPECT_FALSE(SaveManager::HasKey("OOLOGY"));
}

TEST_F(FeatsManagerTest, BrokenListsAreLoggedByName)
{
    struct Case {
        const char* text;
        size_t feats;
        const char* logged;
    };
    // A malformed text gives an empty list, while a bad entry costs only itself. In the second
    // case three entries leave one: the repeated QUICK and the unknown NOPE are both dropped.
    const Case cases[] = {
        {"[1, 2", 0, "feat list 'feats.json' is malformed"},
        {R"({"feats": [{"id": "QUICK"}, {"id": "QUICK", "target": 5}, {"id": "NOPE"}]})", 1, "feat QUICK is listed twice"},
        {R"({"feats": [{"id": "NOPE"}]})", 0, "names unknown feat 'NOPE'; skipped"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        std::vector<FEAT> feats = FeatsManager::Parse(c.text, "feats.json");
        EXPECT_EQ(feats.size(), c.feats) << c.text;
        EXPECT_TRUE(log.Contains(c.logged)) << c.text;
    }
    // The first QUICK names no target and gets 0, the second says 5. A result of 0 shows that the
    // first entry wins and nothing is merged into it.
    EXPECT_EQ(FeatsManager::Parse(R"({"feats": [{"id": "QUICK"}, {"id": "QUICK", "target": 5}]})", "x")[0].target, 0);
    engine::LogCapture log;
    // An unreadable path gives an empty list and a log line, not an exception.
    EXPECT_TRUE(FeatsManager::LoadFile("/nonexistent/feats.json").empty());
    EXPECT_TRUE(log.Contains("feat list '/nonexistent/feats.json' cannot be read"));
}

// Start-up checks the percentages at once and once more at the end of the first frame, so items
// or moves made permanent while that frame ran still unlock their feat; later changes wait for the
// next report.
TEST_F(FeatsManagerTest, StartUpRepeatsThePercentageChecksAtTheEndOfTheFirstFrame)
{
    struct Case {
        const char* label;
        double itemsAtStart, itemsInFirstFrame, movesAtStart, movesInFirstFrame;
        std::set<FEAT_ID> afterStart, afterFirstFrame;
    };
    // In the last case 99.9 must not unlock, so the percentage may not be rounded up to 100.
    const std::vector<Case> cases = {
        {"full at start", 100, 100, 0, 0, {FEAT_ID::BUYALL}, {FEAT_ID::BUYALL}},
        {"items full in the first frame", 50, 100, 0, 0, {}, {FEAT_ID::BUYALL}},
        {"moves full in the first frame", 0, 0, 99, 100, {}, {FEAT_ID::RADIDI_VAZOVIER}},
        {"both full in the first frame", 10, 100, 10, 100, {}, {FEAT_ID::BUYALL, FEAT_ID::RADIDI_VAZOVIER}},
        {"never full", 50, 99.9, 0, 50, {}, {}},
    };
    std::vector<FEAT> list = List();
    // List() has no feat for the moves, so one is added at the end, where it leaves the other
    // positions alone.
    list.push_back({"moves", FEAT_ID::RADIDI_VAZOVIER, "", 0, "s5", FeatsManager::FEAT_TYPE::COMPLETION, 6, FEAT::NONE});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        savetest::ResetAll();
        InitializeCurrent();
        // Declared before the manager, because the context refers to them. Locals are destroyed in
        // reverse order, so they outlive it.
        double items = c.itemsAtStart, moves = c.movesAtStart;
        FeatsManager::Context context = Fakes();
        context.itemsUnlockedPercent = [&items] { return items; };
        context.movesUnlockedPercent = [&moves] { return moves; };
        FeatsManager feats(list, context);
        feats.Start();
        EXPECT_EQ(feats.UnlockedList, c.afterStart);
        EXPECT_TRUE(feats.IsStartUpRecheckPending());
        // Changing the answers between Start and RunFrame stands for items and moves made
        // permanent while the first frame runs.
        items = c.itemsInFirstFrame;
        moves = c.movesInFirstFrame;
        RunFrame(1.0 / 60.0);
        EXPECT_EQ(feats.UnlockedList, c.afterFirstFrame);
        EXPECT_FALSE(feats.IsStartUpRecheckPending());
        // Both answers are now full, so a check that ran in every frame would unlock the missing
        // feats here.
        items = moves = 100;
        RunFrame(1.0 / 60.0);
        EXPECT_EQ(feats.UnlockedList, c.afterFirstFrame) << "the checks repeat once";
        EXPECT_EQ(world.Find("FeatsManager"), nullptr) << "the frame hook removes itself";
    }
}

// A manager gone before its first frame ends leaves the hook nothing to call.
TEST_F(FeatsManagerTest, StartUpStepOutlivedByItsManagerDoesNothing)
{
    int asked = 0;
    FeatsManager::Context context = Fakes();
    // The comma counts the question and then answers 100, so the counter tells how often the
    // manager asked.
    context.itemsUnlockedPercent = [&asked] { return ++asked, 100.0; };
    {
        // The inner scope destroys the manager while its frame hook is still waiting in the world.
        FeatsManager feats(List(), context);
        feats.Start();
    }
    // Start has to have asked once; without that, the unchanged 1 after the frame would say
    // nothing.
    ASSERT_EQ(asked, 1);
    RunFrame(1.0 / 60.0);
    EXPECT_EQ(asked, 1);
    // The hook also has to remove itself when its manager is gone, or it would stay in the world.
    EXPECT_EQ(world.Find("FeatsManager"), nullptr);
}

} // namespace
