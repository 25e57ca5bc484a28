#pragma once
// A cloud block of the genie arena: solid to stand on, it crumbles shortly after the hero lands on
// it (at once when struck), comes back after a while, may hold part slots of the boss, and can be
// electrified by its room's environment. Each cloud is one chunk object with its own small machine.
#include <cstdint>
#include <string_view>

#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Destructible.hpp"
#include "terrain/ObjectImporter.hpp"

class Animated;
class Level;
class Shake;
class Throb;

namespace Enemies::Genie_Boss {

class GenieBossPartSlotGroup;

class GenieBossCloudPlatform : public engine::Component {
public:
    enum class STATE : int {
        NONE = 0,
        IDLE = 1,
        TELEGRAPH_HIDDEN = 2,
        HIDDEN = 3,
        APPEAR = 4,
        TELEGRAPH_ELECTROCUTE = 5,
        ELECTROCUTE = 6,
        TELEGRAPH_STORM = 7,
        DISABLED = 8,
    };

    static constexpr std::string_view kTemplate = "genie_boss_cloud_platform";
    static constexpr std::string_view ANIM_APPEAR = "appear";
    static constexpr std::string_view ANIM_HIDDEN = "hidden";
    static constexpr std::string_view ANIM_APPEAR_TEL_ELEC = "appear_telegraph_electrocute";
    static constexpr std::string_view ANIM_TEL_ELEC = "telegraph_electrocute";
    static constexpr std::string_view ANIM_IDLE = "idle";
    static constexpr std::string_view ANIM_ELECTROCUTE = "electrocute";
    static constexpr std::string_view ANIM_TEL_DISAPPEAR = "telegraph_disappear";
    static constexpr int ANIMATED_STATE_IDLE = 0;
    static constexpr int ANIMATED_STATE_APPEARING = 1;
    static constexpr int ANIMATED_STATE_HIDDEN = 2;
    static constexpr std::string_view PARTICLE_CLOUD_PUFF = "genie_boss_cloud_platform_puff";
    static constexpr int StormFlickerDurationFrames = 5;
    static constexpr int StormFlickerDurationFramesFast = 3;
    static constexpr int StormStartFlickerTimeFrames = 90;
    static constexpr int StormTelegraphDurationFrames = 138;
    static constexpr int TelegraphTimeFrames = 40;
    static constexpr int IncreasedTelegraphTimeFrames = 120;
    static constexpr int HiddenTimeFrames = 100;
    static constexpr int StormFlashTimesFrames[3] = {1, 45, 65};
    static constexpr int ElectricityOverlayStartFrames[5] = {0, 6, 12, 18, 24};

    GenieBossCloudPlatform();
    ~GenieBossCloudPlatform() override;

    // Links set in the template.
    GenieBossPartSlotGroup* slotGroup = nullptr;
    Animated* animated = nullptr;
    Animated* electricityOverlay = nullptr;
    engine::SceneObject* solidCollision = nullptr;
    engine::SceneObject* electrocuteAttackTrigger = nullptr;
    Shake* shake = nullptr;
    Throb* throb = nullptr;
    int width = 16;
    int height = 16;

    // The builder's initialisation of the chunk object: joins the room and settles into IDLE.
    void OnInit(const ObjectImporter::INIT_DATA& data);
    // The same without an importer (tests and code that place clouds themselves).
    void JoinLevel(Level& room);
    // Reads the room's numbered markers into the group bits (once; on the first step at the latest).
    void SetUpWaypointFilters();

    // Entry operations, one per state.
    void Idle();
    void TelegraphHidden(bool increased);
    void Hidden(bool usePuffs);
    void Appear();
    void TelegraphElectrocute(int telDurationFrames, int durationFrames);
    void Electrocute();
    void TelegraphStorm(GenieBoss::ROOM_TYPE roomType);
    void Disable(bool withEffect);
    void Enable();
    void Reset();
    void DoElectricityFlicker(bool on);

    void OnHit(const Destructible::HitData& data);
    bool IsGenieInBlock() const;
    void OnGenieEnterEffects(bool vertically);
    bool TelegraphStormShowsBar() const
    {
        return m_State == STATE::TELEGRAPH_STORM && m_StateTimerFrames >= StormStartFlickerTimeFrames;
    }
    void OnBossDefeatFlash();
    // The camera's longer warning for the clouds over a 22-tile room's bottom exit.
    static void SetCrumbleTimeToBlocksAtBottom(Level& level, bool increased);
    // The clouds of a room, in the order they joined.
    static std::vector<GenieBossCloudPlatform*> InLevel(const Level* room);
    // Makes the room's long-warning hook reach the clouds (once per process).
    static void InstallLevelHook();

    STATE State() const { return m_State; }
    void SetState(STATE s);
    int StateTimerFrames() const { return m_StateTimerFrames; }
    Level* GetLevel() const { return m_Level; }
    int WaypointFilter() const { return m_WaypointFilter; }
    void SetWaypointFilter(int f) { m_WaypointFilter = f; }
    int AltWaypointFilter() const { return m_AltWaypointFilter; }
    void SetAltWaypointFilter(int f) { m_AltWaypointFilter = f; }
    bool IsAtLevelBottomExit() const { return m_IsAtLevelBottomExit; }
    void SetIsAtLevelBottomExit(bool v) { m_IsAtLevelBottomExit = v; }
    bool IsAtLevelBottomExitSides() const { return m_IsAtLevelBottomExitSides; }
    void SetIsAtLevelBottomExitSides(bool v) { m_IsAtLevelBottomExitSides = v; }
    bool IsAtLevelCorner() const { return m_IsAtLevelCorner; }
    void SetIsAtLevelCorner(bool v) { m_IsAtLevelCorner = v; }
    bool IncreasedTelegraphTime() const { return m_IncreasedTelegraphTime; }
    int CurElectrocuteDurationFrames() const { return m_CurElectrocuteDurationFrames; }
    bool HasInit() const { return m_HasInit; }
    // Whether the hero stands on this cloud this step (the stand-on test of IDLE).
    bool IsHeroStandingOn() const;

    // One step of the machine (the component's fixed step calls it).
    void Step();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    bool Enter(STATE s);   // false: a disabled cloud refuses the entry
    void Puffs();
    void SetSolid(bool on);
    void SetElectrocuting(bool on);
    void ShowOverlay(bool on);
    void StartWarningShake();
    void PlayAnim(std::string_view name);
    int AnimTag() const;
    bool RoomIsCurrent() const;
    void Classify();

    Level* m_Level = nullptr;
    STATE m_State = STATE::NONE;
    int m_StateTimerFrames = 0;
    bool m_HasInit = false;
    bool m_HasSetUpFilters = false;
    int m_CurTelegraphElectrocuteDurationFrames = 0;
    int m_CurElectrocuteDurationFrames = 0;
    bool m_IncreasedTelegraphTime = false;
    bool m_HasSlotGroup = false;
    bool m_IsAtLevelBottomExit = false;
    bool m_IsAtLevelBottomExitSides = false;
    bool m_IsAtLevelCorner = false;
    int m_WaypointFilter = 0;
    int m_AltWaypointFilter = 0;
    uint64_t m_FlashToken = 0;
    bool m_FlashSubscribed = false;
};

} // namespace Enemies::Genie_Boss
