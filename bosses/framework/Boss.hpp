#pragma once
// The holder on a boss's object: its Enemy and its room events, the references a level reaches its
// boss through.
#include "bosses/framework/BossId.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Value.hpp"
#include "enemies/framework/Enemy.hpp"

class BossRoomEvents;

class Boss : public engine::Component {
public:
    Enemy* GetEnemy() const { return m_Enemy.Get(); }
    BossRoomEvents* GetBossRoomEvents() const { return m_BossRoomEvents.Get(); }

    engine::Handle<Enemy> m_Enemy;
    engine::Handle<BossRoomEvents> m_BossRoomEvents;
};

// A boss template's room events and holder: its number, its defeat template and pre-dialogue delay
// from the template's data, and the holder naming the enemy and the room.
BossRoomEvents& AddBossRoom(engine::SceneObject& root, const engine::Value& v, Enemy& enemy, BossId::BOSS id,
                            bool playDialogAfterEnter);
