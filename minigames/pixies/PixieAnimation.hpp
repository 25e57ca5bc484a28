/*
 * Declares the component that draws a pixie, holding links to its parts and the state that carries
 * over between plays. PlayAnimation rewrites the trail and wing fields on every call and
 * OnFixedUpdate consumes the trail ones, so a setting changed outside PlayAnimation would last
 * only until the next play. The grounded, faster-wings and first-frame setters only store a value
 * that PlayAnimation reads, so they must be called before the play they are meant for.
 */
#pragma once
// The drawing of every pixie figure: body and wing animations with per-animation wing placement
// and a sparkle trail, a timed tint, the colour set by where it stands, wings just behind the body,
// and a patch of damaged ground it can leave behind.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "hub/characters/IPixieAnimation.hpp"

// Only handles to these types are held here, so the full definitions are needed just where the
// handles are used.
class Animated;
class RecolourSprite;
namespace engine {
class SpriteRenderer;
class SortingGroup;
} // namespace engine

class PixieAnimation : public engine::Component, public IPixieAnimation {
public:
    // The values serve as indexes into the table of clip names in SetDamagedGroundType, so they
    // must stay consecutive from 0.
    enum class DAMAGED_GROUND_TYPE : int32_t { GRASS = 0, CLOUD = 1, LEADERBOARD = 2, SHOP = 3 };

    // These strings are the clip names handed to Animated, and they can differ from the constant:
    // ANIM_SPIN plays "pixie_horse_release" and ANIM_HOLD_SPIKE_BALL plays "pixie_horse_deadly".
    static constexpr std::string_view ANIM_IDLE = "pixie_horse_idle";
    static constexpr std::string_view ANIM_SIT_IDLE = "pixie_horse_sit_idle";
    static constexpr std::string_view ANIM_DODGE = "pixie_horse_dodge";
    static constexpr std::string_view ANIM_SPIN = "pixie_horse_release";
    static constexpr std::string_view ANIM_RUN = "pixie_horse_run";
    static constexpr std::string_view ANIM_STUCK_1 = "pixie_horse_stuck_1";
    static constexpr std::string_view ANIM_STUCK_2 = "pixie_horse_stuck_2";
    static constexpr std::string_view ANIM_STUCK_3 = "pixie_horse_stuck_3";
    static constexpr std::string_view ANIM_SCISSORS = "pixie_horse_scissors";
    static constexpr std::string_view ANIM_RUN_SHOP = "pixie_horse_run_shop";
    static constexpr std::string_view ANIM_HIT = "pixie_horse_hit";
    static constexpr std::string_view ANIM_HIT_FINAL = "pixie_horse_hit_final";
    static constexpr std::string_view ANIM_HOLD_SPIKE_BALL = "pixie_horse_deadly";
    static constexpr std::string_view ANIM_SPIKE_BALL = "pixie_horse_spikeball";
    static constexpr std::string_view ANIM_MINIGAME_NPC_APPEAR = "pixie_minigame_npc_appear";
    static constexpr std::string_view ANIM_CONCIERGE_IDLE = "pixie_doorman_idle";
    static constexpr std::string_view ANIM_CONCIERGE_IDLE_ALT = "pixie_doorman_idle_alt";
    static constexpr std::string_view ANIM_IDLE_ALT = "pixie_horse_idle_variant";
    static constexpr std::string_view ANIM_TAUNT_A = "pixie_horse_taunt_a";
    static constexpr std::string_view ANIM_TAUNT_B = "pixie_horse_taunt_b";
    static constexpr std::string_view ANIM_SIT_TAUNT_A = "pixie_horse_sit_taunt_a";
    static constexpr std::string_view ANIM_SIT_TAUNT_B = "pixie_horse_sit_taunt_b";
    static constexpr std::string_view ANIM_CAGE_FOOD_CARROT = "pixie_cage_food_carrot";
    static constexpr std::string_view ANIM_CAGE_FOOD_APPLE = "pixie_cage_food_apple";
    static constexpr std::string_view ANIM_CAGE_FOOD_CHICKEN = "pixie_cage_food_chicken";
    static constexpr std::string_view ANIM_CAGE_FOOD_MEAT = "pixie_cage_food_meat";
    static constexpr std::string_view ANIM_CAGE_FOOD_END = "pixie_cage_food_end";
    // Names the pool entry from which each trail sparkle is requested, not an animation.
    static constexpr std::string_view PARTICLE_PIXIE_SPARKLE = "pixie_sparkle";
    static constexpr std::string_view kWings = "pixie_horse_wings";
    static constexpr std::string_view kWingsFaster = "pixie_horse_wings_faster";
    static constexpr std::string_view kWingsHidden = "hidden";

    // Links (authored on the figure).
    engine::Handle<engine::SpriteRenderer> bodyRenderer;
    engine::Handle<engine::SpriteRenderer> wingsRenderer;
    // The end-of-clip handlers are attached to this one in OnStart; without it neither idle
    // variations nor a random first frame occur.
    engine::Handle<Animated> bodyAnimated;
    engine::Handle<Animated> wingsAnimated;
    engine::Handle<engine::SortingGroup> sortingGroup;
    engine::Handle<engine::SpriteRenderer> damagedGroundRenderer;
    engine::Handle<Animated> damagedGround;
    engine::Handle<RecolourSprite> recolour;

    // The colour set: forced, or by the figure's x (every 4 units the next of -1, 0, 1).
    void InitRecolour(std::optional<int> forcedSet = std::nullopt) override;
    // Static and free of figure state, so the set for a position can be worked out without a
    // pixie.
    static int ColourSetForX(float x);
    // Shader "_Color" and "_Intensity" on the body and wings (and the damaged ground when asked); a
    // duration above 0 puts white with intensity 0 back after that many seconds of fixed steps.
    void SetTint(engine::Color colour, float intensity, float durationSeconds, bool tintDamagedGround);
    // Affects only later requests for ANIM_IDLE; a clip already running goes on.
    void SetGrounded(bool grounded) { m_IsGrounded = grounded; }
    // Chooses between the two wing clips at the next PlayAnimation and has no effect while that
    // animation hides the wings.
    void SetFlyFaster(bool faster) override { m_FlyFaster = faster; }
    void SetSortingLayerName(std::string_view name) override;
    void SetSortingOrder(int order) override;
    void UpdateWingsSorting() override;
    void SetVisible(bool visible);
    bool IsVisible() const;
    void PlayAnimation(std::string_view name) override;
    // Picks one of the two standing taunts with even chance, whether or not the figure is
    // grounded.
    void Taunt();
    bool HasFinished() const;
    // After this call the patch no longer has the figure as its parent, but the links stay, so
    // tints that include the damaged ground still reach it.
    engine::SceneObject* SetDamagedGroundType(DAMAGED_GROUND_TYPE type);
    // A fraction of the clip's length, from 0 to 1; results outside the clip are clamped. It
    // counts only for the first play, and only for the animations that get a shifted start.
    void SetFirstAnimFrameNormalized(float fraction) override { m_FirstAnimFrameNormalized = fraction; }

    // State, for the figure's owner and tests.
    bool HasSparkleTrail() const { return m_HasSparkleTrail; }
    int SparkleFrequencyFrames() const { return m_SparkleTrailFrequencyFrames; }
    int SparkleVariationFrames() const { return m_SparkleTrailFrequencyRandomVariationFrames; }
    int SparklesSpawned() const { return m_SparklesSpawned; }
    bool WingsHidden() const { return m_WingsHidden; }
    engine::Vec2 WingsPosition() const { return m_WingsPosition; }
    float WingsScaleX() const { return m_WingsScaleX; }
    // The name actually played, so a grounded figure asked for the idle reports the sitting one.
    // The view points into the member string; copy it if it must outlive the next play.
    std::string_view CurrentBodyAnimation() const { return m_CurrentAnimation; }
    float TintIntensity() const { return m_TintIntensity; }
    engine::Color TintColour() const { return m_TintColour; }
    // Smoothed and opposite to the movement, so its length varies between 0 and about 1.
    engine::Vec2 LagBehindDir() const { return m_LagBehindDir; }

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void ApplyTint(engine::Color colour, float intensity, bool damagedGround);
    void StepSparkleTrail();
    void OnIdleEnd();
    void OnSitIdleEnd();
    void OnConciergeIdleEnd();

    bool m_HasPlayedFirstAnim = false;
    // Seconds left until the tint is reset; 0 means no reset is pending.
    float m_ResetTintTimerSeconds = 0.0f;
    // Position at the end of the previous fixed step, the base for measuring movement.
    engine::Vec3 m_PosLast{};
    engine::Vec2 m_LagBehindDir{};
    bool m_IsGrounded = false;
    bool m_FlyFaster = false;
    std::optional<float> m_FirstAnimFrameNormalized;
    bool m_HasSparkleTrail = false;
    // Fixed steps since the last sparkle, compared with the threshold below. Both count steps, not
    // seconds.
    int m_SparkleTrailTimer = 0;
    int m_SparkleTrailNextSpawnTimeFrames = 0;
    // The trail defaults here and below repeat those at the top of PlayAnimation; keep the two in
    // step.
    int m_SparkleTrailFrequencyFrames = 2;
    int m_SparkleTrailFrequencyRandomVariationFrames = 0;
    bool m_SparkleTrailLagBehind = false;
    engine::Vec2 m_SparkleTrailOffset{};
    float m_SparkleTrailMinRandOffsetY = -8.0f;
    float m_SparkleTrailMaxRandOffsetY = 4.0f;
    float m_SparkleTrailMinRandOffsetX = -4.0f;
    float m_SparkleTrailMaxRandOffsetX = 4.0f;
    float m_SparkleTrailLagBehindDistance = 8.0f;
    bool m_SparkleTrailSortBehind = false;
    // Runs over the figure's whole life; starting another animation does not reset it.
    int m_SparklesSpawned = 0;
    bool m_WingsHidden = false;
    engine::Vec2 m_WingsPosition{};
    float m_WingsScaleX = 1.0f;
    std::string m_CurrentAnimation;
    engine::Color m_TintColour = engine::Color::White();
    float m_TintIntensity = 0.0f;
};
