// The special room types by name, as the harness's --special reads them: every member reads back as
// itself and in its place, an unknown name or value is none.
#include <gtest/gtest.h>

#include "levelgen/generator/SpecialRoomType.hpp"

namespace {

TEST(SpecialRoomTypeTest, NamesReadBackAsTheirMembers)
{
    const std::vector<std::pair<SpecialRoomType, std::string_view>> cases = {
        {SpecialRoomType::NONE, "NONE"},         {SpecialRoomType::BOSS, "BOSS"},
        {SpecialRoomType::POST_BOSS, "POST_BOSS"}, {SpecialRoomType::TOMB_ROOM, "TOMB_ROOM"},
        {SpecialRoomType::MAZE_NORMAL, "MAZE_NORMAL"}, {SpecialRoomType::GENIE_BOSS, "GENIE_BOSS"},
    };
    for (const auto& [type, name] : cases) {
        EXPECT_EQ(SpecialRoomTypeName(type), name);
        EXPECT_EQ(SpecialRoomTypeFromName(name), type) << name;
    }
    for (int i = 0; i <= static_cast<int>(SpecialRoomType::GENIE_BOSS); ++i) {
        const auto type = static_cast<SpecialRoomType>(i);
        EXPECT_EQ(SpecialRoomTypeFromName(SpecialRoomTypeName(type)), type) << i;
    }
    EXPECT_EQ(SpecialRoomTypeFromName("boss"), std::nullopt) << "names are upper case, as written";
    EXPECT_EQ(SpecialRoomTypeFromName(""), std::nullopt);
    EXPECT_EQ(SpecialRoomTypeName(static_cast<SpecialRoomType>(19)), "");
}

} // namespace
