// The console's quest abbreviations and the member names the save keys are built from.
#include <gtest/gtest.h>

#include "story/quests/QuestId.hpp"

namespace {

using Quests::QuestId;

TEST(QuestIdTest, AbbreviationsMatchIgnoringCaseAndUnknownGivesNone)
{
    // text doubles as the failure label, so a failing row can be told from the others.
    struct Case {
        std::string_view text;
        QuestId expected;
    };
    // The text is compared whole: "potd " with its trailing space finds nothing, while case is
    // ignored.
    const Case cases[] = {
        {"POTD", QuestId::PATH_OF_THE_DEAD},  {"crypt", QuestId::PATH_OF_THE_DEAD},
        {"gem", QuestId::GUILD_ENTRY_MAP},    {"HardVBall", QuestId::HARDER_VOLLEYBALL},
        {"dlc2", QuestId::THE_TALE_OF_VEDUZEV}, {"finalmission", QuestId::A_NEW_RADIDI},
        {"potd ", QuestId::NONE},             {"pinball", QuestId::NONE},
        {"", QuestId::NONE},
    };
    for (const Case& c : cases) EXPECT_EQ(Quests::AbbreviationToQuestId(c.text), c.expected) << c.text;
}

TEST(QuestIdTest, NamesRoundTripAndKeepRemovedMembersNumbers)
{
    // Going from id to name and back also catches two members that share a name, since the name
    // can lead back to just one of them.
    for (QuestId id : Quests::AllQuestIds()) {
        const std::string_view name = Quests::QuestIdName(id);
        ASSERT_FALSE(name.empty()) << static_cast<int>(id);
        EXPECT_EQ(Quests::QuestIdFromName(name), id) << name;
    }
    EXPECT_EQ(static_cast<int>(*Quests::QuestIdFromName("REMOVED_______ZIROVEMARE_MODE")), 500);
    // 42 is no member's number, so it has no name.
    EXPECT_EQ(Quests::QuestIdName(static_cast<QuestId>(42)), "");
    // Member names, unlike abbreviations, match case-sensitively.
    EXPECT_FALSE(Quests::QuestIdFromName("guild_entry").has_value());
    EXPECT_TRUE(Quests::QuestAbbreviations(QuestId::PINBALL).empty());
}

} // namespace
