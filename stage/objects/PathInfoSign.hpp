#pragma once
// The sign post above a decision-room well: the post's shape gives the well's category and its symbol
// slots the well's leading parameters. Under the genie's sign-spinning wish a strike spins the sign
// once, swapping its well for a random nice one of the same theme and stage.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/render/Sprite.hpp"
#include "foundation/links/Hook.hpp"
#include "levelgen/generator/WellParameters.hpp"

namespace engine {
class EventList;
}

class Animated;
class VeravaPassage;

// Rising, fading ember or spark handed out by the pool; back to the pool at the end of its life.
// A push from its rigid body moves it at most one unit a step, so physics never flings it away.
class ZirovemareEmberParticle : public engine::Component {
public:
    static constexpr float kDefaultVelY = 0.22f;
    static constexpr float kMaxPushPerStep = 1.0f;
    static constexpr std::string_view kSortingLayer = "Default";
    static constexpr int kSortingOrder = 200;

    float m_VelY = kDefaultVelY;   // units per step, upward
    int m_LifeSteps = 30;
    bool m_ChangeLayerToDefault = true;
    engine::SceneObject* m_Renderer = nullptr;

    void SetVelY(float velY) { m_VelY = velY; }
    // Bound to a scrolling scene: instead of rising it falls by the speed the function answers
    // (units per second) times its own factor, drawn once from [0.75, 1.1] and halved. Taken back
    // to the pool it is unbound.
    void DoBlackZiroveBossMotion(std::function<float()> foregroundSpeed);
    bool IsBoundToScroll() const { return static_cast<bool>(m_BlackZiroveBackgroundSpeed); }
    float BackgroundFactor() const { return m_BlackZiroveBackgroundFactor; }
    int Timer() const { return timer; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    int m_Steps = 0;
    int timer = 0;
    float m_SavedVelY = kDefaultVelY;
    engine::Vec3 m_LastPos{};
    std::function<float()> m_BlackZiroveBackgroundSpeed;
    float m_BlackZiroveBackgroundFactor = 0.0f;
};

class PathInfoSign : public engine::Component {
public:
    enum class SIGN_CATEGORY : int32_t { NICE = 0, NEUTRAL = 1, BAD = 2, EXCLUSIVE = 3 };

    static constexpr std::string_view kEmberEntry = "zirovemare ember";
    static constexpr std::string_view kGenieSparkEntry = "genie spark generic";
    static constexpr std::string_view kCurseSparkEntry = "curse spark generic";
    static constexpr std::string_view kTopName = "top";
    static constexpr std::string_view kSpinPromptName = "spin prompt";
    static constexpr std::string_view kSymbolChildMark = "sign";
    static constexpr std::string_view kSpinAnim = "spin";
    static constexpr std::string_view kSpinEndAnim = "spin end";
    static constexpr std::string_view kPointAnim = "point";
    static constexpr std::string_view kSpinSound = "barrel spin";
    static constexpr std::string_view kChangeSound = "zanzim cast ice";
    static constexpr std::string_view kLaughSound = "sign_zirovemare_laugh";

    // Builds the sign's posts, slots, symbol sprites and placeholder art on root and adds the component.
    static PathInfoSign& Build(engine::SceneObject& root);
    // The pooled ember and spark pictures ("zirovemare ember", "genie spark generic 1" ... 3).
    static void RegisterTemplates();

    // The five category posts take the hero's strikes through a hittable the enemies folder puts on
    // them (size in units); the answer is its hit list, which the post's handler is bound to.
    static inline Hook<engine::EventList*(engine::SceneObject& post, engine::Vec2 size)> AddPostHittable{
        "PathInfoSign.AddPostHittable", LinkOwner::kEnemies};
    // The genie's sign-spinning wish granted during a stage: every passage's sign takes its spin hooks.
    static void SetGenieSpinSettingOnEverySign();

    // The sprite name a slot of that group shows for the well; none when no row matches.
    static std::optional<std::string> SymbolNameFor(const WellParameters& param, SIGN_CATEGORY group);
    // A symbol's identifier: the sprite name and the group's suffix.
    static std::string SymbolId(std::string_view spriteName, SIGN_CATEGORY group);
    // The tint of the spin pulse.
    static engine::Color PulseColor();

    void Setup(const WellParametersPtr& param);
    void SetSign(engine::SceneObject& slot, const WellParameters& param, SIGN_CATEGORY group);
    engine::SpritePtr GetSpritebyName(std::string_view name, SIGN_CATEGORY group) const;
    void SetGenieSpinSetting();
    void HitSign();
    // The spun well, stored as this passage's candidate; nullptr (logged) when none qualifies.
    WellParametersPtr ChoseNewRandomSign();
    void ChangeSign();
    void SetPulseTint(float intensity);
    void SetEndSpinDelegates(engine::SceneObject& post);
    void RotateAndActivateSymbolsForEndSpin(engine::SceneObject& post, float angle);
    void SpawnParticlesForEndSpin(engine::SceneObject& post, int num);
    // One step of the embers and sparks.
    void EffectsStep();

    // The list the identifiers go to: the passage's when linked, else the sign's own.
    std::vector<std::string>& SymbolIds() { return m_SpriteSymbolIDs ? *m_SpriteSymbolIDs : m_OwnSymbolIDs; }

    VeravaPassage* m_Passage = nullptr;
    std::vector<engine::SpritePtr> m_GoodSignSprites;
    std::vector<engine::SpritePtr> m_NeutralSignSprites;
    std::vector<engine::SpritePtr> m_BadSignSprites;
    engine::SceneObject* m_SignPost_nice = nullptr;
    engine::SceneObject* m_SignPost_neutral = nullptr;
    engine::SceneObject* m_SignPost_risk_reward_ultra = nullptr;
    engine::SceneObject* m_SignPost_hard = nullptr;
    engine::SceneObject* m_SignPost_ultra_hard = nullptr;
    engine::SceneObject* m_SignPost_relic_room = nullptr;
    engine::SceneObject* m_Sign_post_genie_bonus_stage = nullptr;
    engine::SceneObject* m_SignPost_short_height_spin_end = nullptr;
    engine::SceneObject* m_SignPost_medium_height_spin_end = nullptr;
    engine::SceneObject* m_SignPost_tall_height_spin_end = nullptr;
    std::vector<engine::SceneObject*> m_Signs_nice;
    std::vector<engine::SceneObject*> m_Signs_neutral;
    std::vector<engine::SceneObject*> m_Signs_bad;
    std::vector<engine::SceneObject*> m_Signs_exclusive;
    engine::SceneObject* m_SignPost = nullptr;
    engine::SceneObject* m_TopSymbol = nullptr;
    Animated* m_SpinPrompt = nullptr;
    std::vector<std::string>* m_SpriteSymbolIDs = nullptr;
    WellParametersPtr m_Param;
    bool m_HasSetGenieSpinSetting = false;
    int m_Timer = 0;
    bool m_HasSpinned = false;
    WellParametersPtr m_NewSpinnedSign;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    std::vector<engine::SceneObject*> AllPosts() const;
    // Active here and in every parent up to the sign (the room may not be in a scene yet).
    bool ShownUnderSign(const engine::SceneObject& object) const;
    engine::Routine FadePrompt();
    engine::SceneObject* SpawnRising(std::string_view entry, int variant, engine::Vec2 at, float velY);

    std::vector<std::string> m_OwnSymbolIDs;
};
