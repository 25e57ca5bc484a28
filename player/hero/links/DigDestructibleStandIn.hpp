#pragma once
// Stand-in for the enemy framework's destructible as the dig sees it: a dirt-behaving object that
// goes when it is dug, at most once per fixed step.
#include "engine/core/Object.hpp"
#include "player/hero/links/IDigDestructible.hpp"

class DigDestructibleStandIn : public engine::Component, public IDigDestructible {
public:
    bool m_DirtBehaviour = true;
    bool m_Boppable = false;
    Player* m_Player = nullptr;
    int m_TriggerCount = 0;

    bool DirtBehaviour() const override { return m_DirtBehaviour; }
    bool Boppable() const override { return m_Boppable; }
    void SetPlayer(Player* player) override { m_Player = player; }
    void TriggerEventForDirtBehaviour(Player* player, engine::SceneObject* digObject) override;

protected:
    void OnFixedUpdate() override { m_TriggeredThisStep = false; }

private:
    bool m_TriggeredThisStep = false;
};
