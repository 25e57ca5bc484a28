#pragma once
// Rooms set by hand for special uses (relic challenges, tutorial, armourer ambush, sacrifice,
// fly-bys), read from data/levels/special/lists.json; each names rooms under data/levels/special/.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct SpecialRoomLists {
    static constexpr std::string_view kFolder = "special";
    static constexpr std::string_view kListFile = "lists.json";

    // Room names as chunk names ("special/<file>"), in file order.
    std::vector<std::string> relicChallengeRooms;
    std::vector<std::string> tutorialRooms;
    std::vector<std::string> armourerAmbushRooms;
    std::vector<std::string> sacrificeRooms;
    std::vector<std::string> flyByRooms;

    // The drill flyby's levels in order: the fly-by rooms "flyby_ridur_<n>" (the smelt-works ambush
    // room stands in for one of them and is not counted).
    std::vector<std::string> DrillFlybyRooms() const;
    // The credits flyby's levels in order ("flyby_credits_<n>").
    std::vector<std::string> CreditFlybyRooms() const;
    // The drill flyby's smelt-works ambush room; empty when the list has none.
    std::string DrillFlybySmeltAmbushRoom() const;

    // Reads the list file under levelsRoot. A malformed file gives empty lists (logged); a name
    // without its room file is logged and left out.
    static SpecialRoomLists Load(const std::filesystem::path& levelsRoot);
};
