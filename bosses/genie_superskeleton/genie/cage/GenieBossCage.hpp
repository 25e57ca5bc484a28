#pragma once
// The cage in the genie arena's centre room, full of zudozedas and shut by one lock per key room.
// Each cage key the hero brings in flies to its lock 30 steps after the camera has settled in the
// room; once every lock is open they break one after another and the cage opens, letting the
// zudozedas out, but only while the hero stands near the room's centre.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/Int2.hpp"
#include "items/follow/Keyhole.hpp"

class Animated;
class ItemFollow;
class Level;
namespace engine {
class SpriteRenderer;
}

namespace Enemies::Genie_Boss {

class GenieBossCage;

class GenieBossLock : public engine::Component, public IKeyhole {
public:
    static constexpr std::string_view kBreakSound = "player_follow_glass_key_break";
    static constexpr float kBreakVolume = 0.7f;

    // IKeyhole
    bool UsePerspective() const override { return m_UsePerspective; }
    engine::SceneObject* Obj() const override { return m_Obj; }
    engine::Vec3 Keyhole() const override;
    int KeysRequiredLeft() const override { return m_KeysRequiredLeft; }
    void OpenWithKey() override;
    std::string GetSortingLayerName() const override;
    int GetSortingOrder() const override;

    void TriggerKeyTravel(ItemFollow& key);
    void BreakLock();
    void DebugUnlock() { m_Unlocked = true; }
    bool Unlocked() const { return m_Unlocked; }
    ItemFollow* Key() const { return m_Key.Get(); }

    engine::SceneObject* m_Obj = nullptr;
    bool m_UsePerspective = false;
    engine::SceneObject* m_Keyhole = nullptr;
    int m_KeysRequiredLeft = 1;
    engine::SpriteRenderer* m_Renderer = nullptr;
    Animated* m_Anim = nullptr;
    bool m_Unlocked = false;
    engine::Handle<ItemFollow> m_Key;
    GenieBossCage* m_Cage = nullptr;

protected:
    void OnDestroy() override { m_Key = {}; }
};

class GenieBossCage : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "genie_boss_cage";
    static constexpr std::string_view kLockTemplate = "genie_boss_cage_lock";
    static constexpr std::string_view kZudozedaTemplate = "genie_boss_cage_zudozeda";
    static constexpr std::string_view kChainTemplate = "genie_boss_chain";
    static constexpr std::string_view ANIM_OPEN = "open";
    static constexpr std::string_view ANIM_BACK_OPEN = "cage_back_open";
    static constexpr int kZudozedas = 20;
    static constexpr int kTriggerKeysStep = 30;
    static constexpr int kBreakEverySteps = 8;
    static constexpr int kOpenAfterLastBreakSteps = 58;
    static constexpr int kPixiesEscapeFrame = 10;
    static constexpr int kOpenFlashFrame = 12;
    static constexpr float kNearCentreX = 168.0f;
    static constexpr float kNearCentreY = 96.0f;

    struct ZudozedaGiveFoodSpots {
        engine::SceneObject* anchor = nullptr;
        bool goingRight = false;
        std::string sortingLayerName;
        int sortingOrder = 0;
    };

    // Raised when the cage starts to open, at the opening's frame 10 (the zudozedas get out) and at
    // its frame 12 (the flash).
    static inline engine::Event<> OnOpenEvent;
    static inline engine::Event<> OnPixiesEscape;
    static inline engine::Event<> OnCageOpenFlash;

    // Template fields.
    std::vector<GenieBossLock*> m_Locks;
    engine::SceneObject* m_DarkLayer = nullptr;
    std::string m_ZudozedaPrefab{kZudozedaTemplate};
    Bounds m_ZudozedaBounds{};   // relative to the cage until the cage is created
    std::vector<ZudozedaGiveFoodSpots> m_ZudozedaGiveFoodSpots;
    Animated* m_BackAnimated = nullptr;
    engine::SceneObject* m_OpenSparkles = nullptr;
    Animated* m_Animated = nullptr;

    // The room the cage hangs in; makes the zudozedas (once).
    void Init(Level* level);
    void InitZudozedas();
    void TriggerKeys();
    // The hero stands within 168 x 96 of the room's centre.
    static bool IsPlayerFarFromExits(const Level& level);
    static bool IsNearCentre(engine::Vec3 heroPos, const Level& level);
    void CheckAllLocks();
    void BreakAllLocks();
    void Open();
    // Every lock unlocked at once and the usual check (the phase skip).
    void DebugOpen();
    bool IsOpen() const { return m_IsOpen; }
    bool IsBreakingLocks() const { return m_BreakStep >= 0; }
    bool ShouldBreakAllLocks() const { return m_ShouldBreakAllLocks; }
    bool ShouldOpen() const { return m_ShouldOpen; }
    int InsideRoomTimer() const { return m_InsideRoomTimer; }
    Level* GetLevel() const { return m_Level; }
    // The step of the breaking, counted from the first break, at which lock i breaks and at which the
    // opening is asked for.
    static int BreakStepOfLock(int i) { return i * kBreakEverySteps; }
    static int OpenRequestStep(int locks) { return BreakStepOfLock(locks > 0 ? locks - 1 : 0) + kOpenAfterLastBreakSteps; }
    // The cage's fixed step (public for the arena's bench).
    void Step();

    // The zudozeda template's look and the cage's (registered by name).
    static void RegisterTemplates();

protected:
    void OnFixedUpdate() override { Step(); }
    void OnDestroy() override { m_Level = nullptr; }

private:
    void StepBreaking();
    void RaisePixiesEscape();
    void RaiseOpenFlash();

    Level* m_Level = nullptr;
    int m_InsideRoomTimer = 0;
    bool m_ShouldBreakAllLocks = false;
    bool m_ShouldOpen = false;
    bool m_IsOpen = false;
    bool m_MadeZudozedas = false;
    int m_BreakStep = -1;   // steps since the first break while breaking, else -1
    bool m_FramesBound = false;
};

} // namespace Enemies::Genie_Boss
