#pragma once
// The one-shot effects of the genie's wishes and curses: each runs once, when its feature of the
// difficulty table turns on (the table runs them by name). What lasts is read from the table by
// the rest of the game.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Level;
class Player;

class WishesAndCurses : public engine::Component {
public:
    static constexpr std::string_view kGenieSpark = "genie spark generic";
    static constexpr std::string_view kCurseSpark = "curse spark generic";
    static constexpr engine::Color kGenieColour{0.0f, 1.0f, 92.0f / 255.0f, 1.0f};
    static constexpr engine::Color kCurseColour{173.0f / 255.0f, 0.0f, 1.0f, 1.0f};
    static constexpr int kSparkSteps = 25;
    static constexpr float kPotionXWideMagic = -52.0f;
    static constexpr float kPotionX = -45.0f;

    // Runs the routine of that name; false (logged) for a name no routine has.
    static bool Run(std::string_view routine);
    // The difficulty table runs the routines through this from now on.
    static void Install();

    static void OpenAllSideRooms();
    static void GiveAllVaruzuVevoruMoves();
    static void GenieBigGems();
    static void GiveManyPetsInOneGo();
    static void ShorterStages();
    static void LongerStages();
    static void SpinTheSigns();
    static void SpikesTurnedIntoFlowers();
    static void FireRodLvl99();
    static void GenieMagicRelic();
    static void BonusStage() {}
    static void FreeBuffInOverworld();
    static void FreeSkipInOverworld();
    static void PetWithInfiniteHealth();
    static void ThreePhoenixRevives();
    static void DoubleAllEnemyHealth();
    static void ApplyMagicPointMultiplier();
    static void SpikesDealMoreDamage();
    static void DirtWreckerCurse();
    static void BombCurse();
    static void LanternElectricField();
    static void CursedLanterns();

    // One level's side-room entrances opened (step of OpenAllSideRooms).
    static void OpenSideRoomsOf(Level& level);
    static void GenieSparks(Player& hero);
    static void CurseSparks(Player& hero);
};
