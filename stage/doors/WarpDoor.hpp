#pragma once
// A pair of doors between a room and the side room behind its warp exit. The room's door is buried
// in dirt and dug free with a shovel strike; the hero standing still before a door, facing it, is
// spun away to the other door of the pair, and must step away before it can be taken back.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "levelgen/siderooms/IWarpDoor.hpp"

namespace engine {
class Collider;
class SpriteRenderer;
}
class Animated;
class IPortalHero;
class Level;

class WarpDoor : public engine::Component, public IWarpDoor {
public:
    static constexpr std::string_view kTemplateName = "WarpDoor";
    static constexpr std::string_view kInputLock = "warp door";
    // The door's animations.
    static constexpr std::string_view kEmpty = "empty";
    static constexpr std::string_view kClosed = "closed";
    static constexpr std::string_view kSet = "set";
    static constexpr std::string_view kWarpIn = "warp in";
    static constexpr std::string_view kWarpOut = "warp out";
    static constexpr std::string_view kSetBack = "set back";
    static constexpr std::string_view kTwinkle = "twinkle secret";
    // Countdown marks of the entry (re-test, spin, warp) and of the arrival.
    static constexpr int kEntryTestStep = 20;
    static constexpr int kWarpInStep = 64;
    static constexpr int kWarpOutStep = 70;
    static constexpr float kUncoverReach = 38.0f;
    static constexpr float kDoorPointRise = 32.0f;

    // "WarpDoor": the door with its picture, its step, the genie's X mark and its strike trigger.
    static void RegisterTemplate();

    void Init(Level& level, bool backDoor) override;
    // IWarpDoor.
    engine::Vec3 LocalPosition() const override { return GetObject().LocalPosition(); }
    void SetFlipX(bool flipped) override;
    bool FlipX() const override { return m_FlipX; }
    void SetWarpLevel(const Level* level) override { m_WarpLevel = level; }

    bool TestForEntrance(const IPortalHero& hero) const;
    bool PlayerIsAway(const IPortalHero& hero) const;
    bool CorrectOrientation(const IPortalHero& hero) const;
    // A collider touching the door: a shovel strike close enough uncovers it.
    void ProcessContact(engine::Collider& other);
    void StartSpin();
    void WarpIn();
    void WarpOut(IPortalHero& hero);
    void EndOfSetBack();
    // The paired door, or nullptr.
    WarpDoor* OtherDoor() const;
    // The fixed step, also driven by tests (hero given; the stage's hero otherwise).
    void Step(IPortalHero* hero);

    engine::Handle<engine::SpriteRenderer> m_SpriteRenderer;
    engine::Handle<Animated> m_Anim;
    engine::Handle<engine::SceneObject> m_SolidStep;
    const Level* m_WarpLevel = nullptr;
    Level* m_Level = nullptr;
    int m_WarpInTimer = 0;
    int m_WarpOutTimer = 0;
    bool m_IsReadyToTeleport_P1 = false;
    bool m_IsReadyToTeleport_P2 = false;
    engine::Handle<engine::SceneObject> m_Genie_X_Mark;
    bool m_Uncovered = false;
    IPortalHero* m_ActivePlayer = nullptr;
    int m_TwinkleTimer = 0;
    bool m_PlayerHasBeenAway = false;
    bool m_IsBackDoor = false;

protected:
    void OnFixedUpdate() override;

private:
    engine::Routine ClearDirtCor(engine::Vec3 centre);
    engine::Vec3 DoorPoint() const;
    bool GenieXMarkShown() const;
    bool LeadsToGenieGem() const;
    void Play(std::string_view animation);
    bool m_FlipX = false;
    bool m_LoggedNoPartner = false;
};
