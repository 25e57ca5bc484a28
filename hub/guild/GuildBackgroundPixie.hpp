#pragma once
// One of the pixies that flit across the guild's back wall: it flies straight from one side to the
// other, bobbing, and is gone once past its target.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Animated;
namespace engine {
class SortingGroup;
}

class GuildBackgroundPixie : public engine::Component {
public:
    static constexpr std::string_view kWingsAnim = "pixie_staff_bg_wings";
    static constexpr std::string_view kPanickedWingsAnim = "pixie_staff_bg_wings_faster";

    struct WeightedAction {
        std::string actionAnimName;
        int weight = 1;
        bool preventWhenPanicked = false;
        bool onlyWhenPanicked = false;
    };

    engine::Handle<engine::SceneObject> bobPivot;
    engine::Handle<engine::SceneObject> flipPivot;
    engine::Handle<Animated> bodyAnimated;
    engine::Handle<Animated> wingsAnimated;
    engine::Handle<engine::SortingGroup> sortingGroup;
    float speedMin = 50.0f;
    float speedMax = 100.0f;
    float panickedSpeedMin = 50.0f;
    float panickedSpeedMax = 100.0f;
    int sortingLayerMin = 0;
    int sortingLayerMax = 0;
    std::vector<WeightedAction> weightedActions;

    void Init(bool panicked, std::function<void()> removeCallback, engine::Vec3 moveDir, engine::Vec3 startPos, engine::Vec3 targetPos);

    // The action a mood allows, picked by weight from `roll` in [0, total weight); empty when none is allowed.
    static std::string PickAction(const std::vector<WeightedAction>& actions, bool panicked, int roll);
    static int AllowedWeight(const std::vector<WeightedAction>& actions, bool panicked);

    float Speed() const { return speed; }
    engine::Vec3 MoveDir() const { return moveDir; }
    static int CurrentSortingLayer() { return currentSortingLayer; }

protected:
    void OnFixedUpdate() override;
    void OnDisable() override;

private:
    float bobTimerSeconds = 0.0f;
    engine::Vec3 moveDir{};
    engine::Vec3 startPos{};
    engine::Vec3 targetPos{};
    std::function<void()> removeCallback;
    float speed = 0.0f;
    bool isRemoved = false;
    bool initialised = false;
    static inline int currentSortingLayer = 0;
};
