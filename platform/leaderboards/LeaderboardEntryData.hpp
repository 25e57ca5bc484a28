#pragma once
// One board row as the list view shows it.
#include <string>
#include <vector>

struct LeaderboardEntryData {
    bool isPlayer = false;
    std::string username;
    int rank = 0;
    int gems = 0;
    int world = 0;
    int stage = 0;
    std::string armorID;   // empty: the default figure
    std::vector<std::string> buffIDs;
};
