#pragma once
// One authored company for the hub's campfire: up to four seated characters with the lines each
// cycles through, how often the group is drawn, and when it may sit at all.
#include <optional>
#include <string>
#include <vector>

#include "foundation/assets/CharacterCatalogue.hpp"
#include "hub/AppearInOverworldCondition.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

struct CampfireGroup {
    struct Seat {
        // None leaves the seat free.
        std::optional<CharacterCatalogue::CHARACTER_ID> npc;
        std::vector<CharacterDialogue> dialogues;
    };

    std::string name;   // the authored group's name, for logs
    // Relative chance among the eligible groups; 0 is never drawn at random.
    int weight = 1;
    Seat seatOne;
    Seat seatTwo;
    Seat seatThree;
    Seat seatFour;
    AppearInOverworldCondition condition;

    std::vector<Seat> Seats() const { return {seatOne, seatTwo, seatThree, seatFour}; }
    Seat& SeatAt(int index)
    {
        switch (index) {
        case 0: return seatOne;
        case 1: return seatTwo;
        case 2: return seatThree;
        default: return seatFour;
        }
    }
};
