#pragma once
// The adventurers' guild under the shop: it greets the hero's first visit with a fanfare, fills the
// room with its quest characters (placed by their markers on the guild's populate event) and then
// with generic members at free authored places, keeps the book of who stands where, and runs the
// barrel and bell props. Scene references left empty (scenery not authored) are skipped.
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "hub/characters/NPCLocationGroup.hpp"
#include "hub/guild/RandomGuildMemberData.hpp"
#include "story/quests/QuestCondition.hpp"

namespace engine {
class SpriteRenderer;
}
class Animated;
class InfoBubble;
class Level;
class NPC;
class NPCLocation;

class AdventurersGuilde : public engine::Component {
public:
    static constexpr std::string_view kGuildLevel = "lvl_overworld_guild";
    static constexpr std::string_view kFanfareLock = "guild fanfare";
    static constexpr std::string_view kHasEnteredGuildFact = "HAS_ENTERED_GUILD";
    static constexpr float kBarrelBounce = 494.0f;
    static constexpr float kBellBounce = 436.0f;
    static constexpr int kRepopulateFrames = 2;
    // The door's animations.
    static constexpr std::string_view kEnterAnim = "enter";
    static constexpr std::string_view kExitAnim = "exit";
    // Walking out stops this near the door.
    static constexpr float kDoorReachUnits = 3.0f;
    // The swipe back up to the shop.
    static constexpr float kSwipeSpeed = 13.0f;
    static constexpr float kSwipePauseSeconds = 0.35f;
    // The first visit's jingle: the music stays silent this long, then comes back.
    static constexpr float kJingleSilentSeconds = 6.0f;
    static constexpr float kJingleMusicBackSeconds = 8.0f;
    static constexpr float kFanfareMusicFade = 0.012f;

    struct GenericNPCLocation {
        engine::Handle<NPCLocation> location;
        std::vector<Quests::QuestCondition> conditions;
    };

    // The guild of the current hub scene (the one whose room the stage holds).
    static AdventurersGuilde* Instance() { return s_Instance; }
    static engine::Event<>& OnPopulateEvent();
    static bool WillDoGrandmasterUnveil();
    static bool IsInDisarray();
    // The first visit's fanfare holds the hub's music; so does the grandmaster's unveiling here.
    static bool HoldsHubMusic();

    void Init();
    // Also run when the hero arrives by the shop's far shaft (without being moved to the door).
    void EnterRoom();
    void ExitRoom();
    // The exit door's bubble: the hero walks to the door and leaves through it.
    void OnInteractWithDoor();
    bool IsWalkingOut() const { return IsRunning(m_WalkOut); }
    void OnBarrelHit(bool bopped, Animated* barrel);
    void OnBellHit(bool bopped, Animated* bell);
    void SetOverworldGroundActive(bool value);
    void ToggleInfoBubbles(bool value);

    void Populate();
    void Depopulate();
    void Repopulate();
    bool IsPopulated() const { return isPopulated; }

    // A character or a place recorded twice is the caller's error: refused and logged, the first kept.
    bool AddNPC(NPCLocation& location, NPC& npc, const RandomGuildMemberData* randomData = nullptr);
    void RemoveNPC(NPC& npc, bool destroy);
    bool IsNPCInGuild(const NPC& npc) const;
    bool IsNPCLocationAvailable(const NPCLocation& location) const;
    bool TryGetNPC(CharacterCatalogue::CHARACTER_ID id, NPC*& npc) const;
    std::vector<NPCLocation*> GetAvailableGenericNPCLocations() const;
    std::vector<const RandomGuildMemberData*> GetRandomGuildMemberDataQueue(int& numForced) const;
    int CharacterCount() const { return static_cast<int>(npcsInGuild.size()); }
    NPCLocation* LocationOf(const NPC& npc) const;
    bool IsFanfarePlaying() const { return static_cast<bool>(m_Fanfare); }

    // Authored.
    engine::Handle<engine::SceneObject> playerPosition;
    engine::Handle<Animated> m_Entrance;
    engine::Handle<InfoBubble> m_ExitInfoBubble;
    engine::Handle<engine::SceneObject> m_LightsOutFilter;
    engine::Handle<engine::SceneObject> m_RecolourQZObj;
    engine::Handle<engine::SceneObject> m_OverworldGround;
    std::vector<RandomGuildMemberData> randomGuildMembers;
    std::vector<GenericNPCLocation> genericNPCLocations;
    std::vector<NPCLocationGroup> npcLocationGroups;
    // The quest scenes' points: where the mole thief's first hoover sucks from, the cleaning pixies'
    // flights, and the grandmaster unveil's trip.
    std::vector<engine::Handle<engine::SceneObject>> m_TTOH30MoleThiefHooverOrigins;
    std::vector<engine::Handle<engine::SceneObject>> m_TTOH40CleaningPixiePathA;
    std::vector<engine::Handle<engine::SceneObject>> m_TTOH40CleaningPixiePathB;
    std::vector<engine::Handle<engine::SceneObject>> m_TTOH40CleaningPixiePathC;
    engine::Handle<engine::SceneObject> m_TTOH60VurezuvarStartTripPoint;
    engine::Handle<engine::SceneObject> m_TTOH60VurezuvarTripPoint;
    engine::Handle<engine::SceneObject> m_TTOH60BrokenTileAfterTrip;
    std::vector<engine::Handle<engine::SceneObject>> m_TTOH60VurezuvarTripDustPoints;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void PopulateWithGenericNPCs();
    bool InGroupWith(const NPCLocation& location, const NPCLocation& other) const;
    void StartInteraction(CharacterCatalogue::CHARACTER_ID id);
    void OnArrived();
    void OnEntered();
    engine::Routine FanfareRoutine();
    engine::Routine JinglePauseRoutine();
    engine::Routine WalkOutRoutine();
    void OnDoorEntered();
    void OnDoorLeft();
    void SetHeroShown(bool shown);
    void SetCompanionsAlong(bool along);
    bool HeroInGuild() const;

    static inline AdventurersGuilde* s_Instance = nullptr;

    engine::Handle<Level> level;
    bool isPopulated = false;
    int invokePopulateTimerFrames = 0;
    // Keyed by the objects' addresses for look-up only; nothing is ever decided by their order.
    std::map<const NPC*, engine::Handle<NPCLocation>> npcsInGuild;
    std::map<const NPCLocation*, engine::Handle<NPC>> occupiedLocations;
    std::map<const NPC*, const RandomGuildMemberData*> randomNPCsInGuild;
    // Recording order, for the walks over every character.
    std::vector<engine::Handle<NPC>> m_Order;
    bool m_HeroInside = false;
    engine::RoutineHandle m_Fanfare;
    engine::RoutineHandle m_WalkOut;
    static inline bool s_JingleHoldsMusic = false;
    std::vector<engine::Handle<engine::SpriteRenderer>> m_HiddenHeroRenderers;
    engine::EventToken m_QuestToken = 0;
};
