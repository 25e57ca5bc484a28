/*
 * Loads the game's character table, and also a path with no file behind it, to check coverage, the
 * single shared instance and lookups that fail. The instance is shared by the whole process, so
 * the fixture clears it around each test. The last test performs a failing lookup inside a
 * component's update, to show that the error stays within that callback and the frame loop carries
 * on.
 */
#include <set>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"

using CHARACTER_ID = CharacterCatalogue::CHARACTER_ID;

namespace {
class CharacterCatalogueTest : public engine::test::WorldTest {
protected:
    // Initialise refuses a catalogue while another is set, so one left over from an earlier test
    // would change the result of the next.
    void SetUp() override { CharacterCatalogue::ClearInstance(); }
    void TearDown() override { CharacterCatalogue::ClearInstance(); }
};
} // namespace

TEST_F(CharacterCatalogueTest, GameTableCoversEveryCharacterOnce)
{
    engine::LogCapture log;
    auto table = CharacterCatalogue::LoadAsset(engine::Paths::DataPath() / CharacterCatalogue::kAssetPath);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::WARNING), 0);
    std::set<CHARACTER_ID> seen;
    for (const auto& c : table->Characters()) {
        // insert reports false in second for an id already present, which catches a character
        // listed twice.
        EXPECT_TRUE(seen.insert(c.ID()).second) << CharacterCatalogue::CharacterIdName(c.ID());
        EXPECT_EQ(c.DisplayColour().size(), 7u);
        EXPECT_FALSE(c.NpcPortrait().empty());
    }
    const auto ids = CharacterCatalogue::GetAllCharacterIDs();
    ASSERT_EQ(ids.size(), 69u);
    EXPECT_EQ(seen.size(), ids.size());
    // The ids must run from 0 to 68 without gaps, in order, so inserting one in the middle fails
    // here.
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(static_cast<size_t>(ids[i]), i);
    // Saved per-character bits rely on these numbers.
    EXPECT_EQ(static_cast<int>(CHARACTER_ID::SMUGGLER), 15);
    EXPECT_EQ(static_cast<int>(CHARACTER_ID::OWL), 46);
    EXPECT_EQ(static_cast<int>(CHARACTER_ID::VARUZU_VEVORU_BROTHER), 68);
    EXPECT_EQ(CharacterCatalogue::CharacterIdName(CHARACTER_ID::BLACK_ZIROVE), "BLACK_ZIROVE");
}

TEST_F(CharacterCatalogueTest, SecondCatalogueIsRefusedAndMissingDataIsLogged)
{
    auto first = CharacterCatalogue::LoadAsset(engine::Paths::DataPath() / CharacterCatalogue::kAssetPath);
    int initialised = 0;
    // Subscribed before the first Initialise so that its event is counted. The refused second
    // catalogue must raise none, which keeps the count at 1.
    engine::ScopedEventHandler<CharacterCatalogue&> h(CharacterCatalogue::Initialised(),
                                                      [&](CharacterCatalogue&) { ++initialised; });
    first->Initialise();
    EXPECT_EQ(CharacterCatalogue::Instance(), first.get());

    engine::LogCapture log;
    // A missing file still yields an object, only an empty one, with the path logged.
    auto second = CharacterCatalogue::LoadAsset(env.UserDir() / "none.json");
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "none.json"));
    second->Initialise();
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "Cutscene Catalogue already exists!"));
    EXPECT_EQ(CharacterCatalogue::Instance(), first.get());
    EXPECT_EQ(initialised, 1);

    EXPECT_THROW(second->GetCharacterData(CHARACTER_ID::GENIE), engine::EngineError);
    ASSERT_NE(first->GetCharacterData(CHARACTER_ID::GENIE), nullptr);
    EXPECT_EQ(first->GetCharacterData(CHARACTER_ID::GENIE)->ID(), CHARACTER_ID::GENIE);
}

namespace {
class AsksForCharacter : public engine::Component {
public:
    std::shared_ptr<CharacterCatalogue> catalogue;
    int updates = 0;

protected:
    void OnUpdate() override
    {
        // Counted before the lookup, which throws; the other way round the count would stay at 0.
        ++updates;
        catalogue->GetCharacterData(CHARACTER_ID::GENIE);
    }
};
} // namespace

TEST_F(CharacterCatalogueTest, MissingCharacterIsAnErrorOfTheAskingCallbackOnly)
{
    auto empty = CharacterCatalogue::LoadAsset(env.UserDir() / "none.json");
    auto& asker = world.CreateObject("Asker").AddComponent<AsksForCharacter>();
    // Has to be set before the first frame, since OnUpdate dereferences it unconditionally.
    asker.catalogue = empty;
    engine::LogCapture log;
    RunFrame(0.02);
    RunFrame(0.02);
    // Logged with the character's name each time; the loop goes on.
    EXPECT_EQ(asker.updates, 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "no data for character GENIE"));
}
