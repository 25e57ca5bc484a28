#pragma once
// Armour blueprints: nine states of finding them and being thanked by the armourer, the armours each
// state unlocks, and where blueprints may still turn up. Saved per state as "blueprint " + the
// state's name: 0 (or none) not found, 1 found, 2 found and thanked. The flying blueprint
// ("Blueprint_autocollect") rises, homes on the hero and is collected within 160 steps.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

class BlueprintManager {
public:
    enum class STATE : int {
        READ_SIGN = 0, RESCUE_ARMOURER = 1, FIND_WATER = 2, FIND_MUSHROOM = 3, FIND_HIVE = 4,
        FIND_ML = 5, FIND_SMELT = 6, FIND_DK = 7, FIND_BLACK_ZIROVE = 8,
    };
    struct ARMOURS_PER_STATE {
        STATE state = STATE::READ_SIGN;
        std::string stateName;
        std::vector<std::string> armours;
    };
    static constexpr std::string_view kKeyPrefix = "blueprint ";
    static constexpr std::string_view kZirovemareAllComplete = "zirovemare all complete";

    static void Init();
    static bool HasInitDictionary();
    static const std::vector<ARMOURS_PER_STATE>& ArmoursPerState();
    static std::string_view StateName(STATE state);
    // The state of a member name ("FIND_ML"); none for any other text.
    static std::optional<STATE> StateFromName(std::string_view name);
    static std::string Key(STATE state);

    static bool HasBlueprintBeenFound(STATE blueprint);
    static bool HasBlueprintBeenThanked(STATE blueprint);
    static void SetBlueprintFound(STATE blueprint);
    // The blueprint of the current place (hub, theme).
    static void SetBlueprintFound();
    static void ThankedBlueprint(STATE blueprint);
    static ARMOURS_PER_STATE GetArmoursPerState(std::string_view armourId);
    static STATE GetArmourState(std::string_view armourId) { return GetArmoursPerState(armourId).state; }
    static bool IsArmourUnlocked(std::string_view armourId);
    static bool IsBlueprinInGame(STATE blueprint);
    static bool IsArmourerInShop() { return HasBlueprintBeenFound(STATE::RESCUE_ARMOURER); }
    static std::vector<STATE> GetBlueprintThankYouList();
    static void VisitedArmourer();
    static int GetRireruzDialogueIndex(std::string_view itemId);
    // The stage started with the landfill's blueprint to be found (noted at a wall decoration's
    // start; a new stage starts without it).
    static bool StageStartedWithMLBlueprintActive();
    static void NoteStageStartedWithMLBlueprintActive();
    // A wall decoration's blueprint flies out from this point, rising slowly.
    static constexpr float kWallBlueprintMoveUpDivider = 300.0f;
    static void SpawnBlueprintFromWall(engine::Vec3 at);
};

class BlueprintAutoCollect : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Blueprint_autocollect";
    static constexpr int kMaxSteps = 160;
    static constexpr int kRiseSteps = 80;
    static constexpr std::string_view ANIM_SPAWN = "spawn";
    static void RegisterTemplate();
    // The blueprint pops out ("spawn", restarted).
    void PlaySpawn();

    void Collect();
    int Timer() const { return m_Timer; }
    bool Collected() const { return m_Collected; }

    bool m_PinnedToCamera = true;
    float m_MoveUpDivider = 120.0f;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    int m_Timer = 0;
    bool m_Collected = false;
};
