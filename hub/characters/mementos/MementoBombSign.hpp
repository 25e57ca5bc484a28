#pragma once
// A hub sign that holds a wooden bomb: struck, it drops the bomb; once that bomb is gone it holds a
// new one 15 steps later.
#include "engine/core/Object.hpp"

class Animated;

class MementoBombSign : public engine::Component {
public:
    static constexpr std::string_view kBombTemplate = "bomb_wood";
    static constexpr int kReturnBombFrames = 15;

    void SetHoldingBomb(bool value);
    void SpawnBomb();
    void ReturnBomb();
    // Bound to the strike part's hits: a sign holding its bomb swings ("hit") and drops it at the end.
    void OnStruck();
    bool IsHoldingBomb() const { return isHoldingBomb; }
    int Returns() const { return m_Returns; }

    engine::Handle<Animated> animated;
    engine::Handle<engine::SceneObject> destructibleTrigger;
    engine::Handle<engine::SceneObject> bombSpawnPoint;

protected:
    void OnAwake() override;
    void OnFixedUpdate() override;

private:
    bool isHoldingBomb = true;
    int returnBombCountdownFrames = 0;
    int m_Returns = 0;
};
