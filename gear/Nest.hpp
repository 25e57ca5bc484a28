#pragma once
// A nest in a level: it holds one kind of familiar, drawn when the level is built from the kinds the
// hero has unlocked (later nests of a level prefer kinds it lacks), and takes the first egg of the
// hero's chain when he (or his coffer) touches it. The egg's flight and hatching are the egg's own.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "enemies/framework/Destructible.hpp"
#include "gear/Familiar.hpp"
#include "items/follow/Keyhole.hpp"

class Animated;
class Level;
class Shake;

class Nest : public engine::Component, public INest {
public:
    static constexpr std::string_view kTemplateName = "Nest";
    static constexpr float kEggTargetHeight = 18.0f;
    static constexpr float kShakeRadius = 3.0f;
    static constexpr float kShakeSpeed = 1.3f;
    static constexpr float kShakeDecrease = 0.87f;

    struct WeightedChanceNests {
        int m_Weight = 1;
        Familiar::FamiliarType m_Type = Familiar::FamiliarType::Grivane;
        std::string m_AnimationName;
        // An item the hero must own for good before this kind can be drawn.
        std::optional<std::string> m_RequiredUnlockedFamiliar;
        bool IsUnlocked() const;
    };

    // The default table, overridden by data/templates/Nest.json ("kinds").
    static std::vector<WeightedChanceNests> DefaultKinds();
    // Every reason the table cannot be drawn from at the start of a run (empty when it can).
    static std::vector<std::string> CheckKinds(const std::vector<WeightedChanceNests>& kinds);
    static void RegisterTemplate();

    // INest, read by the egg.
    int Kind() const override { return static_cast<int>(m_Type); }
    bool IsOccupied() const override { return m_IsOccupied; }
    void SetOccupied(bool occupied) override { m_IsOccupied = occupied; }
    engine::Vec3 NestPosition() const override { return GetObject().Position(); }
    engine::SceneObject* Obj() const override { return &GetObject(); }

    // The kind draw (run before the first update).
    void DrawKind();
    // A collider staying in the nest's trigger.
    void OnContact(engine::SceneObject& other);
    void OnPlayerHit(const Destructible::HitData& hit);

    // Template data.
    std::vector<WeightedChanceNests> m_WeightedChanceForType;
    std::vector<Animated*> m_Anim;
    Shake* m_Shake = nullptr;
    bool m_IsForced = false;

    // Run-time.
    bool m_IsOccupied = false;
    Level* m_Level = nullptr;
    bool m_ShouldResetShake = false;
    bool m_RoomHasBeenFound = false;
    Familiar::FamiliarType m_Type = Familiar::FamiliarType::None;

protected:
    void OnAwake() override;
    void OnStart() override { DrawKind(); }
    void OnFixedUpdate() override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    bool m_Drawn = false;
    bool m_LoggedNoLevel = false;
};
