// The final fight's tuning record: the shipped file, broken values, the one enabled record, and
// the developer switches the tower picker follows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bosses/BossesInstall.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/EnchantressLinks.hpp"
#include "levelgen/LevelContentData.hpp"
#include "levelgen/dressing/Tower.hpp"
#include "levelgen/generator/LevelGenerator.hpp"

namespace {

// Checks how the tuning record is filled from JSON and how the rest of the game finds it. Reading
// starts from the values already in place and replaces only what is valid, so a bad key costs one
// log line and nothing else. A record on a scene object makes itself the shared instance and gives
// that up when destroyed. The tower picker's choice follows the switches on that instance, so the
// tests destroy each record they no longer want to count.
class EnchantressMoveSettingsTest : public engine::test::WorldTest {
protected:
    EnchantressMoveSettings& MakeRecord() { return world.CreateObject("settings").AddComponent<EnchantressMoveSettings>(); }
};

TEST_F(EnchantressMoveSettingsTest, TheShippedRecordReadsCleanlyAndItsShouldersMove)
{
    // The capture opens before the record is made, so warnings from creating it count as well as
    // those from reading the file.
    engine::LogCapture log;
    EnchantressMoveSettings& s = MakeRecord();
    s.ReadShipped();
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
    EXPECT_GT(s.m_ShoulderMoveToRestSpeed, 0.0f);
    EXPECT_GT(s.m_ShoulderRotateToRestSpeed, 0.0f);
    EXPECT_GT(s.m_ShoulderMoveToStretchUpSpeed, 0.0f);
    EXPECT_GT(s.m_ShoulderRotateToStretchUpSpeed, 0.0f);
    // Nested groups are read by their path, not flattened.
    EXPECT_FLOAT_EQ(s.m_General.m_MoveDelay, 40.0f);
    EXPECT_FLOAT_EQ(s.m_ShootAim.m_LockInTime, 0.1f);
    EXPECT_FALSE(s.m_DEBUG_ForceBopStage);
}

TEST_F(EnchantressMoveSettingsTest, ABrokenValueIsLoggedByItsKeyAndTheOneInPlaceKept)
{
    struct Case {
        const char* json;
        const char* logged;
    };
    // Every text here is valid JSON; what is wrong is a type, a range, a key, the version or the
    // outer shape. Nested keys are logged with their full path.
    const Case cases[] = {
        {R"({"m_DEBUG_ForceBopStage": 1})", "\"m_DEBUG_ForceBopStage\" is not true or false"},
        {R"({"m_AttackRavadaVuzaziChance": 33.5})", "\"m_AttackRavadaVuzaziChance\" is not a whole number"},
        {R"({"m_SidePunchDist": -4})", "\"m_SidePunchDist\" is not a whole number of at least 0"},
        {R"({"m_General": {"m_MoveDelay": "fast"}})", "\"m_General.m_MoveDelay\" is not a number"},
        {R"({"m_General": {"m_MoveDelays": 3}})", "unknown key \"m_General.m_MoveDelays\""},
        {R"({"version": 9})", "version 9 is newer than 1"},
        {R"([1, 2])", "is not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A fresh record for each row starts from the built-in values, so nothing read in one row
        // can carry over to the next.
        EnchantressMoveSettings s;
        engine::LogCapture log;
        s.Read(*engine::Value::Parse(c.json), "test");
        // Exactly one line is expected, so a value reported twice fails as well as one passed over
        // in silence.
        EXPECT_EQ(log.Count(c.logged), 1);
        EXPECT_TRUE(log.Contains("enchantress move settings \"test\""));
        EXPECT_FALSE(s.m_DEBUG_ForceBopStage);
        EXPECT_EQ(s.m_AttackRavadaVuzaziChance, 33);
        // The field is unsigned, so -4 stored as it stands would turn into a huge distance. The
        // reader has to refuse it and leave 68.
        EXPECT_EQ(s.m_SidePunchDist, 68u);
        EXPECT_FLOAT_EQ(s.m_General.m_MoveDelay, 40.0f);
    }
}

TEST_F(EnchantressMoveSettingsTest, TheEnabledRecordIsTheInstanceUntilItIsDestroyed)
{
    EXPECT_EQ(EnchantressMoveSettings::Instance(), nullptr);
    EnchantressMoveSettings& s = MakeRecord();
    EXPECT_EQ(EnchantressMoveSettings::Instance(), &s);
    EXPECT_FALSE(s.DEBUG_GEMBORE());
    // Any one of the five switches is enough. Each is set alone and cleared again, so a switch
    // that had no effect could not hide behind another.
    for (bool EnchantressMoveSettings::*type : {&EnchantressMoveSettings::m_DEBUG_Spore, &EnchantressMoveSettings::m_DEBUG_Tinker,
                                                &EnchantressMoveSettings::m_DEBUG_Mole, &EnchantressMoveSettings::m_DEBUG_Hive,
                                                &EnchantressMoveSettings::m_DEBUG_Scrap}) {
        s.*type = true;
        EXPECT_TRUE(s.DEBUG_GEMBORE());
        s.*type = false;
    }
    // Destroyed at once and not at the end of a frame, because the next line already expects the
    // instance to be gone.
    engine::DestroyImmediate(&s.GetObject());
    EXPECT_EQ(EnchantressMoveSettings::Instance(), nullptr);
}

TEST_F(EnchantressMoveSettingsTest, TheBopSwitchesForceTheTowersNextChunkKind)
{
    // The links are global and may already be in place from an earlier test in the same run, so
    // they are installed only when this one is empty.
    if (!EnchantressLinks::Get().forceBopStage) BossesInstall::InstallLinks();
    // The level data is global too. The old pointer is kept and put back at the end, so later
    // tests see what they had before.
    const std::shared_ptr<const LevelContentData> before = LevelContentData::Instance;
    LevelContentData::Instance = LevelContentData::ProcessData(engine::Paths::DataPath() / "levels");
    using T = TowerPicker::TOD_LEVEL_TYPE;
    struct Case {
        const char* what;
        bool record;
        bool bop;
        bool shieldBop;
        T second;   // the kind picked after the start chunk
    };
    const Case cases[] = {
        {"no record", false, false, false, T::DIG},
        {"record, switches off", true, false, false, T::DIG},
        {"bop forced", true, true, false, T::BOP},
        {"shield bop forced", true, false, true, T::VERAVA_BOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first row makes no record at all, which checks that the picker copes without an
        // instance and picks the same kind as with both switches off.
        EnchantressMoveSettings* record = c.record ? &MakeRecord() : nullptr;
        if (record) {
            record->m_DEBUG_ForceBopStage = c.bop;
            record->m_DEBUG_ForceVeravaBopStage = c.shieldBop;
        }
        LevelGenerator& generator = world.CreateObject("generator").AddComponent<LevelGenerator>();
        // Seeding again for each row gives every pick the same random numbers, so a kind other
        // than DIG comes from the switch and not from the draw.
        engine::Random::InitState(4);
        // The first pick is the start chunk. The switches are judged by the one after it.
        ASSERT_TRUE(generator.PickTODLevel(true));
        LevelTextAssetPtr second = generator.PickTODLevel(false);
        ASSERT_TRUE(second);
        EXPECT_EQ(TowerPicker::KindOf(second->name), c.second) << second->name;
        // Generator and record both go before the next row, which needs an instance of its own or
        // none.
        engine::DestroyImmediate(&generator.GetObject());
        if (record) engine::DestroyImmediate(&record->GetObject());
    }
    LevelContentData::Instance = std::const_pointer_cast<LevelContentData>(before);
}

} // namespace
