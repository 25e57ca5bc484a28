#pragma once
// The old boot the boot spot throws out of the ground: it bounces three times off the travelling
// merchant's beetle, once more softly, and comes to rest; struck there it shows the hidden pixie.
// The water spout breaks out of the ground the first time its quest conditions show it.
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "hub/EnableViaQuestCondition.hpp"
#include "hub/Overworld.hpp"

class Animated;
class InfoBubble;

class GuildEntryMapBoot : public engine::Component, public IGuildEntryMapBoot {
public:
    enum class BOOT_STATE : int32_t { NONE = 0, BOUNCING = 1, LANDED = 2 };

    static constexpr std::string_view kTemplateName = "guild_entry_map_boot";
    static constexpr std::string_view kBounceTemplate = "guild_entry_map_boot_bounce";
    static constexpr std::string_view kFoundPixieFact = "PLAYER_FOUND_PIXIE";
    static constexpr engine::Vec2 kLandedAt{-397.0f, -135.0f};
    static constexpr float kFirstFloorY = -195.0f;   // the first three bounces
    static constexpr float kLaterFloorY = -124.0f;
    static constexpr float kGravity = 900.0f;        // units per second², the flight's own

    static engine::Event<>& OnBootBounceOnBeetleEvent();

    // Scene parts, set by the template.
    engine::Handle<engine::SceneObject> damagedGround;
    engine::Handle<engine::SceneObject> bouncingBoot;
    engine::Handle<engine::SceneObject> landedBoot;
    engine::Handle<Animated> landedBootAnimated;
    engine::Handle<InfoBubble> infoBubble;
    std::string pixiePuffPrefab = "pixie_puff_mole_thief";
    // Where the boot lands, relative to the hub's left part (the template may move it).
    engine::Vec2 landedAt = kLandedAt;
    float firstFloorY = kFirstFloorY;
    float laterFloorY = kLaterFloorY;

    void Init() override;
    void Fire() override;
    void SetLanded() override;
    void OnInteractWithBoot();
    static void SpawnDust(int count, engine::Vec3 position);
    void BounceOnBeetle();
    // One fixed step of dt seconds: the flight, the dust trail and the floor contacts.
    void Step(float dt);

    BOOT_STATE State() const { return m_BootState; }
    int BounceCount() const { return m_BounceCount; }
    engine::Vec2 Velocity() const { return m_Velocity; }
    float AngularVelocity() const { return m_AngularVelocity; }
    engine::Vec3 BootPosition() const;

protected:
    void OnFixedUpdate() override;

private:
    BOOT_STATE m_BootState = BOOT_STATE::NONE;
    int m_BounceCount = 0;
    int m_NextDustFrame = 0;
    int m_StepCounter = 0;
    engine::Vec2 m_Velocity{};
    float m_AngularVelocity = 0.0f;
    float m_Angle = 0.0f;
};

class GuildEntryMapWaterSpout : public EnableViaQuestCondition {
public:
    static constexpr std::string_view kHidden = "hidden";
    static constexpr std::string_view kRumble = "rumble";
    static constexpr std::string_view kLoop = "overworld_water_spout_loop";

    engine::Handle<Animated> animated;
    bool HasAppeared() const { return m_HasAppeared; }
    void OnEventInvoked() override;

protected:
    void OnEnable() override;

private:
    bool m_HasAppeared = false;
    bool m_AnimatorReady = false;
};
