/*
 * The first dig in a fixed step counts and destroys the object; repeats return early.
 */
#include "player/hero/links/DigDestructibleStandIn.hpp"

void DigDestructibleStandIn::TriggerEventForDirtBehaviour(Player* player, engine::SceneObject* /*digObject*/)
{
    if (m_TriggeredThisStep) return;
    m_TriggeredThisStep = true;
    m_Player = player;
    ++m_TriggerCount;
    engine::Destroy(&GetObject());
}
