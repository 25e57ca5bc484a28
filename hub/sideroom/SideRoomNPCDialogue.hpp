#pragma once
// Characters waiting in a run's side rooms: an intro and a repeat dialogue, and a gift handed out the
// first time the intro closes (an item thrown to the hero, or the character turns into an enemy). The
// horse is randomised when it is set up: colour, character ID, gift and lines. The gift operation is
// static so other givers (the hoop kid, quest rewards, the shield companion) share it.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

class NPC;
class RecolourSprite;
namespace engine {
class Collider;
class Value;
} // namespace engine

class SideRoomNPCDialogue : public engine::Component {
public:
    // Bit flags: a character's gift options.
    enum class GIFT : int32_t {
        NONE = 0,
        GEMS = 1,
        KEY = 2,
        EGG = 4,
        RELIC = 8,
        BUFF = 16,
        ENEMY = 32,
        FOLLOW_BOMB = 64,
        SKELETON_KEY = 128,
        TEMP_HEART_CONTAINER = 256,
        MAX_MAGIC_CONTAINER = 512,
    };
    static constexpr int kGiftFlagCount = 10;
    static std::string_view GiftName(GIFT gift);

    // One enemy a character may turn into in a theme: offset in world units (x mirrored by the
    // character's facing) and the enemy's logic delay in fixed steps.
    struct EnemyRow {
        ThemeId theme;
        std::string_view templateName;
        engine::Vec2 offset;
        int logicDelayFrames;
    };
    static std::span<const EnemyRow> EnemyTable();
    // The theme's rows whose template exists; a missing one is logged once and left out.
    static std::vector<EnemyRow> EnemyRowsForTheme(ThemeId theme);

    static constexpr std::string_view kPuffPool = "death puff";
    static constexpr std::string_view kTransformSound = "black_zirove_wings_open";
    static constexpr std::string_view kSortingLayer = "Default";
    static constexpr std::string_view kHorseTemplate = "Navy_Horse";

    // Links.
    NPC* npc = nullptr;
    // Authored lines.
    std::optional<CharacterDialogue> introDialogue;
    std::optional<CharacterDialogue> repeatDialogue;
    std::optional<CharacterDialogue> horseIntroDialogueNiceRed;
    std::optional<CharacterDialogue> horseIntroDialogueNiceGreen;
    std::optional<CharacterDialogue> horseIntroDialogueNicePurple;
    std::optional<CharacterDialogue> horseIntroDialogueEnemyRed;
    std::optional<CharacterDialogue> horseIntroDialogueEnemyGreen;
    std::optional<CharacterDialogue> horseIntroDialogueEnemyPurple;
    std::optional<CharacterDialogue> horsePostDialogueNiceRed;
    std::optional<CharacterDialogue> horsePostDialogueNiceGreen;
    std::optional<CharacterDialogue> horsePostDialogueNicePurple;
    RecolourSprite* horseRecolour = nullptr;
    std::vector<engine::Handle<engine::SceneObject>> enemySpawnPosition;
    engine::LayerMask collissionDetectMask = engine::LayerMask::Nothing();
    std::array<engine::Collider*, 3> m_CollisionResults{};
    GIFT gift = GIFT::NONE;

    bool HasPlayedIntro() const { return m_HasPlayedIntro; }

    // The character's set-up in a run.
    void Init();
    // The intro until it has played, then the repeat; none (logged once) when the character has no lines.
    const CharacterDialogue* GetDialogue();
    // The first closing of the intro hands out the gift; later closings do nothing.
    void OnDialogueClose();
    // The free spawn point farthest from the hero; the character's own place when none is free.
    engine::Vec3 ChooseSpawnPoint();

    // Which gift the options give: ENEMY wins, a heart or magic container follows the economy rule,
    // else one of the flags at random (the containers left out while others remain). NONE when the
    // options hold no known flag.
    static GIFT ChooseGift(GIFT options, const std::function<int()>& economyRule);
    static GIFT GiveGift(NPC& npc, GIFT options, engine::Vec3 spawnPoint);
    static GIFT GiveGift(NPC& npc, GIFT options, bool goingRight, engine::Vec3 spawnPoint);
    // Thrown from a place that is no character (a quest reward): ENEMY gives nothing there.
    static GIFT GiveGiftFrom(std::string_view giverName, GIFT options, bool goingRight);
    // False, logged, when the theme has no enemy to become or the character cannot run it.
    static bool TurnIntoEnemy(NPC& npc, engine::Vec3 spawnPoint);
    // Raised with every gift handed out (after the hero took it or the transformation began).
    static engine::Event<GIFT>& OnGiftGivenEvent();

    // Reads the side-room fields of a character template: lines, gift, recolour sets, spawn points.
    static SideRoomNPCDialogue& Build(engine::SceneObject& root, const engine::Value& v);

private:
    bool m_HasPlayedIntro = false;
    bool m_LoggedNoDialogue = false;
};

constexpr SideRoomNPCDialogue::GIFT operator|(SideRoomNPCDialogue::GIFT a, SideRoomNPCDialogue::GIFT b)
{
    return static_cast<SideRoomNPCDialogue::GIFT>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr SideRoomNPCDialogue::GIFT operator&(SideRoomNPCDialogue::GIFT a, SideRoomNPCDialogue::GIFT b)
{
    return static_cast<SideRoomNPCDialogue::GIFT>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr bool HasGift(SideRoomNPCDialogue::GIFT options, SideRoomNPCDialogue::GIFT flag)
{
    return (options & flag) != SideRoomNPCDialogue::GIFT::NONE;
}
