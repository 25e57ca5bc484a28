#pragma once
// The black zirove's three picture layers: his body, a copy of it that plays the hit-back (while it
// runs his logic is paused) and his wings, whose clip follows the body's, through a transition clip
// where the wings have one.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

class Animated;
namespace engine {
class SceneObject;
class SpriteRenderer;
} // namespace engine

class BlackZiroveAnimation {
public:
    static constexpr std::string_view prefix = "black_zirove_boss_";
    static constexpr std::string_view kSlashSound = "black_zirove_slash";

    enum class BODY_ANIM {
        NONE = 0,
        RIDUR_SLAM,
        RIDUR_SLAM_TEL,
        DROP_DOWN,
        DROP_UP,
        FLYING_IDLE,
        FLYING_LAUGH,
        FLYING_UPWARDS,
        FLYING_TURNING,
        FLYING_SHOOT,
        FLYING_DIG,
        FLYING_UPWARDS_RELAXED,
        MEGA_DASH,
        MEGA_DASH_SHOOT,
        MEGA_DASH_TEL,
        MEGA_DASH_PAUSE,
        MEGA_DASH_END,
        SWOOP_TEL,
        SWOOP,
        SWOOP_END,
        WALL_START,
        WALL_SHOOT_TEL,
        WALL_SHOOT,
        WALL_IDLE,
        WALL_HIT_BACK,
        HIT_BACK,
        METEOR_START,
        METEOR_CALL,
        METEOR_CALL_END,
    };
    enum class WINGS_ANIM {
        NONE = 0,
        WINGS_UNFOLD,
        WINGS_FLAP,
        WINGS_DOWNWARD,
        WINGS_UPWARD,
        WINGS_MEGA_DASH,
        WINGS_MEGA_DASH_PAUSE,
        WINGS_WALL_START,
        WINGS_WALL_SHOOT_TEL,
        WINGS_WALL_SHOOT,
        WINGS_WALL_IDLE,
        WINGS_RIDUR_SLAM,
        WINGS_RIDUR_SLAM_TEL,
    };

    // The member's name as the clips spell it ("swoop", "wings_flap"; "NONE" for none).
    static std::string_view Name(BODY_ANIM anim);
    static std::string_view Name(WINGS_ANIM anim);
    // The member of that name; none when no member has it.
    static std::optional<BODY_ANIM> BodyAnimNamed(std::string_view name);
    static std::optional<WINGS_ANIM> WingsAnimNamed(std::string_view name);
    // prefix + the member's name.
    static std::string Key(BODY_ANIM anim) { return std::string(prefix) + std::string(Name(anim)); }
    static std::string Key(WINGS_ANIM anim) { return std::string(prefix) + std::string(Name(anim)); }

    // Each renderer's animator is found on its object; a layer without one is not animated.
    BlackZiroveAnimation(engine::SpriteRenderer* body, engine::SpriteRenderer* bodyHitBack, engine::SpriteRenderer* wings,
                         std::function<void()> onStartHitBack, std::function<void()> onStopHitBack);

    // A body clip and the wings' clip that goes with it. A clip the layer lacks is logged once by
    // its key and not played.
    void Play(BODY_ANIM bodyAnim, bool restart);
    // The batted-back fireball: the hit-back of the wall or of the air, with its slash.
    void HitBack();
    void SetInHitBackState(bool value);
    bool IsInHitBackState() const { return inHitBackState; }
    WINGS_ANIM TargetWingAnim() const { return targetWingAnim; }
    engine::SceneObject* GetBodyTransform() const;
    std::string CurrentBodyAnimation() const;
    std::string CurrentWingsAnimation() const;

private:
    struct Choice {
        WINGS_ANIM wings = WINGS_ANIM::WINGS_FLAP;
        bool restartWings = false;
        bool remember = true;
    };
    static Choice WingsFor(BODY_ANIM bodyAnim);
    // Plays the key when the animator has it; otherwise reports it once.
    bool PlayOn(Animated* animated, const std::string& key, bool restart, std::string_view layer);

    engine::SpriteRenderer* bodyRenderer = nullptr;
    Animated* bodyAnimated = nullptr;
    engine::SpriteRenderer* bodyHitBackRenderer = nullptr;
    Animated* bodyHitBackAnimated = nullptr;
    engine::SpriteRenderer* wingsRenderer = nullptr;
    Animated* wingsAnimated = nullptr;
    std::function<void()> onStartHitBack;
    std::function<void()> onStopHitBack;
    WINGS_ANIM targetWingAnim = WINGS_ANIM::NONE;
    bool inHitBackState = false;
    std::set<std::string> reportedMissing;
};
