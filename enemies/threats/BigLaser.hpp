#pragma once
// One big laser: two generators joined by a beam of 16-unit tiles, carried by two engines and
// fired from two drills. It rises to rest near the view's bottom, follows the view down while it
// charges, fires and sweeps up out of the view. Its steps go by the names of the animations its
// parts show, so the animation data decides the pace.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/anim/State.hpp"
#include "foundation/anim/StateMachine.hpp"

class Animated;
class Shake;
class TrackCurrentLevel;
namespace engine {
class SpriteRenderer;
class Value;
}

class BigLaser : public engine::Component {
public:
    static constexpr std::string_view kBeamParticle = "beam particle";
    static constexpr std::string_view kChargeParticle = "big laser charge particle";
    static constexpr float kRestAboveBottom = 0.9f;    // times the view's half-height below its centre
    static constexpr float kSpecialLevelMargin = 32.0f;
    static constexpr float kEnterEasing = 5.5f;
    static constexpr float kFollowEasing = 3.0f;
    static constexpr float kSweepSpeed = 300.0f;
    static constexpr int kOnScreenBeforeFiring = 40;
    static constexpr float kGoneAboveView = 100.0f;

    class Inactive;
    class Enter;
    class TurnOn;
    class Attack;

    // Registers "big_laser_medium" and "big_laser_large" (data/templates/ gives widthInEditorTiles).
    static void RegisterTemplates();

    void StartAttack(engine::Vec3 startPos);
    float GetRestingY() const;
    void SpawnBeamParticles(int timer);
    void ShowBeam(bool shown);
    void OnReset();
    void OnDeactivate() { isPaused = true; }
    void OnReactivate() { isPaused = false; }
    // Sets the parts up for w tiles; false (logged) for a width of 0 or less.
    bool Build(int widthInEditorTiles);
    // Moves the charge markers to the template's positions (local to their side); an entry that is
    // missing or malformed keeps its default beside the drill and is logged.
    void PlaceChargeMarkers(const engine::Value& data, std::string_view templateName);
    bool IsInState(std::string_view name) const { return stateMachine && stateMachine->IsInState(name); }

    engine::Handle<engine::SceneObject> laser;
    engine::Handle<engine::SceneObject> leftSide;
    engine::Handle<engine::SceneObject> rightSide;
    Animated* generatorLeft = nullptr;
    Animated* generatorRight = nullptr;
    Shake* generatorShakeLeft = nullptr;
    Shake* generatorShakeRight = nullptr;
    Animated* ridurLeft = nullptr;
    Animated* ridurRight = nullptr;
    Animated* engineLeft = nullptr;
    Animated* engineRight = nullptr;
    // Where charge sparks appear: two markers per drill above it and two below.
    using Markers = std::array<engine::Handle<engine::SceneObject>, 2>;
    Markers leftChargeParticleTopPositions;
    Markers rightChargeParticleTopPositions;
    Markers leftChargeParticleBottomPositions;
    Markers rightChargeParticleBottomPositions;
    engine::Handle<engine::SceneObject> doDamageCollider;
    TrackCurrentLevel* trackCurrentLevel = nullptr;
    int widthInEditorTiles = 0;
    std::vector<Animated*> beamTiles;
    std::vector<engine::SpriteRenderer*> beamSpriteRenderers;
    engine::SpriteRenderer* leftEngineSR = nullptr;
    engine::SpriteRenderer* rightEngineSR = nullptr;
    std::unique_ptr<StateMachine> stateMachine;
    bool isPaused = false;
    int lastIndex = -1;

protected:
    void OnFixedUpdate() override;

private:
    void BindTurnOnCallbacks();
    bool EnginesShow(std::string_view name) const;
    friend class TurnOn;
};
