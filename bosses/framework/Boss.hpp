#pragma once
// The holder on a boss's object: its Enemy and its room events, the references a level reaches its
// boss through.
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"

class BossRoomEvents;

class Boss : public engine::Component {
public:
    Enemy* GetEnemy() const { return m_Enemy.Get(); }
    BossRoomEvents* GetBossRoomEvents() const { return m_BossRoomEvents.Get(); }

    engine::Handle<Enemy> m_Enemy;
    engine::Handle<BossRoomEvents> m_BossRoomEvents;
};
