/*
 * Reads the hand-set room lists from one file and picks the fly-by rooms out of them by name. Load
 * parses the file and fills each vector through ReadList, which checks a name against the folder
 * and stores it with the folder in front. The fly-by queries filter flyByRooms again on each call
 * and compare with that prefixed form, so the two sides must agree on how a name is built.
 * Failures are logged and leave empty or shorter lists.
 */
#include "levelgen/generator/SpecialRoomLists.hpp"

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"

namespace {

void ReadList(const engine::Value& root, std::string_view key, const std::filesystem::path& folder,
              std::vector<std::string>& out)
{
    const engine::Value& list = root[key];
    if (!list.IsArray()) {
        engine::Log::Error("special room lists: \"" + std::string(key) + "\" is not a list; left empty");
        return;
    }
    for (const engine::Value& item : list.Items()) {
        const std::string& name = item.AsString();
        std::error_code ec;
        // The error_code form of exists answers false on a file system error instead of throwing,
        // so such a name is logged and dropped while the rest of the list is still read.
        if (name.empty() || name.find("..") != std::string::npos ||
            !std::filesystem::exists(folder / (name + ".xml"), ec)) {
            engine::Log::Error("special room lists: \"" + std::string(key) + "\" names a missing room '" + name + "'");
            continue;
        }
        out.push_back(std::string(SpecialRoomLists::kFolder) + "/" + name);
    }
}

} // namespace

SpecialRoomLists SpecialRoomLists::Load(const std::filesystem::path& levelsRoot)
{
    SpecialRoomLists lists;
    const std::filesystem::path folder = levelsRoot / kFolder;
    const std::filesystem::path file = folder / kListFile;
    const std::optional<std::string> text = engine::Files::ReadText(file);
    if (!text) {
        engine::Log::Error("special room lists: cannot read " + file.string() + "; lists left empty");
        return lists;
    }
    std::string error;
    const std::optional<engine::Value> root = engine::Value::Parse(*text, &error);
    // Text that parses to something other than an object is refused as well, because ReadList
    // looks its lists up by key.
    if (!root || !root->IsObject()) {
        engine::Log::Error("special room lists: " + file.string() + " is malformed (" + error + "); lists left empty");
        return lists;
    }
    ReadList(*root, "relicChallengeRooms", folder, lists.relicChallengeRooms);
    ReadList(*root, "tutorialRooms", folder, lists.tutorialRooms);
    ReadList(*root, "armourerAmbushRooms", folder, lists.armourerAmbushRooms);
    ReadList(*root, "sacrificeRooms", folder, lists.sacrificeRooms);
    ReadList(*root, "flyByRooms", folder, lists.flyByRooms);
    return lists;
}

namespace {
// The rooms named prefix + a number, in list order.
std::vector<std::string> NumberedRooms(const std::vector<std::string>& list, std::string_view base)
{
    const std::string prefix = std::string(SpecialRoomLists::kFolder) + "/" + std::string(base);
    std::vector<std::string> rooms;
    for (const std::string& room : list) {
        // A room named by the bare prefix is dropped here; its empty rest holds no non-digit and
        // would pass the test below.
        if (room.size() <= prefix.size() || room.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string_view number = std::string_view(room).substr(prefix.size());
        // "special/flyby_ridur_12" leaves "12" and is kept; "special/flyby_ridur_smelt_ambush"
        // leaves letters and is not.
        if (number.find_first_not_of("0123456789") == std::string_view::npos) rooms.push_back(room);
    }
    return rooms;
}
} // namespace

std::vector<std::string> SpecialRoomLists::DrillFlybyRooms() const { return NumberedRooms(flyByRooms, "flyby_ridur_"); }

std::vector<std::string> SpecialRoomLists::CreditFlybyRooms() const { return NumberedRooms(flyByRooms, "flyby_credits_"); }

std::string SpecialRoomLists::DrillFlybySmeltAmbushRoom() const
{
    const std::string name = std::string(kFolder) + "/flyby_ridur_smelt_ambush";
    for (const std::string& room : flyByRooms) {
        if (room == name) return room;
    }
    return {};
}
