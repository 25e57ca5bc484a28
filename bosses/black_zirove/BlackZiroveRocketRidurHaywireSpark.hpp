#pragma once
// A spark that runs around the drill's wrist guard through six places, one place per rotation of
// the guard, sliding sideways between them step by step as the rotation goes.
#include <array>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
}

class BlackZiroveRocketRidurHaywireSpark : public engine::Component {
public:
    static constexpr int kPositionCount = 6;
    enum class ROTATION_DIRECTION { NONE = 0, RIGHT = 1, LEFT = 2 };
    struct PositionData {
        bool hidden = false;
        bool flippedX = false;
        engine::Handle<engine::SceneObject> anchor;
        bool behind = false;
    };
    // How far along from the last place to the new one the spark is at each step of a rotation.
    static constexpr std::array<float, 8> kLeftProportions = {-0.1f, 0.0f, 0.12f, 0.5f, 0.84f, 1.01f, 1.1f, 1.0f};
    static constexpr std::array<float, 8> kRightProportions = {-0.1f, 0.0f, 0.1f, 0.5f, 0.84f, 1.01f, 1.1f, 1.0f};

    void RotateLeft() { SetRotationIndex(rotationIndex - 1); }
    void RotateRight() { SetRotationIndex(rotationIndex + 1); }
    // Any whole number: it wraps into 0..5.
    void SetRotationIndex(int value);
    int RotationIndex() const { return rotationIndex; }
    void SetStepIndex(int step);
    int StepIndex() const { return stepIndex; }
    ROTATION_DIRECTION RotationDirection() const { return rotationDirection; }
    bool IsOnLeftEdgeOfRidur() const { return rotationIndex == 3; }
    bool IsOnRightEdgeOfRidur() const { return rotationIndex == 5; }

    // Editor-set.
    engine::SpriteRenderer* spriteRenderer = nullptr;
    int startIndex = 0;
    std::vector<PositionData> positions;
    std::vector<float> leftProportions{kLeftProportions.begin(), kLeftProportions.end()};
    std::vector<float> rightProportions{kRightProportions.begin(), kRightProportions.end()};

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    const PositionData* Position(int index) const;
    void ApplySortingOrder(const PositionData& p);

    engine::Handle<engine::SceneObject> prevAnchor;
    engine::Handle<engine::SceneObject> currentAnchor;
    ROTATION_DIRECTION rotationDirection = ROTATION_DIRECTION::NONE;
    int rotationIndex = 0;
    int stepIndex = 0;
    bool started = false;
    bool listening = false;
    uint64_t rotateLeftToken = 0;
    uint64_t rotateRightToken = 0;
    engine::EventToken stepLeftToken = 0;
    engine::EventToken stepRightToken = 0;
};
