// Neutral bodies for the hit pipeline and the digging service until they are built: a hit always
// lands and costs its damage, and a dig digs nothing (dirt is a hard ceiling).
#include <string>

#include "engine/core/Log.hpp"
#include "player/hero/IDamageSource.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"

namespace {
struct HurtRecord {
    engine::Handle<engine::SceneObject> source;
    int damage = 0;
    bool electrocuted = false;
    engine::Handle<IDamageSource> doDamage;
};
// The last hit, for a look in the debugger.
HurtRecord& LastHurt()
{
    static HurtRecord record;
    return record;
}
} // namespace

bool Player::GetHurt(engine::SceneObject* go, int damage, bool electrocuted, IDamageSource* doDamage)
{
    LastHurt() = {go, damage, electrocuted, doDamage};
    engine::Log::Info("Player: hurt by " + (go ? go->Name() : std::string("nothing")) + " for " + std::to_string(damage) +
                      " half pips" + (electrocuted ? " (electrocuted)" : ""));
    StageController::SetHealth(StageController::Health() - damage);
    return true;
}

void Player::ChangeHealth(int dif, bool, bool, bool, bool, bool) { StageController::SetHealth(StageController::Health() + dif); }

void Player::DropFollowItemOnHit() {}

bool Player::IsFrozen() const { return false; }

Vazovi& Vazovi::Instance()
{
    static Vazovi instance;
    return instance;
}

Vazovi::DigData Vazovi::Dig(engine::Vec2, ILevelLink*, float, bool, bool, uint32_t, Player*, engine::SceneObject*) { return {}; }

Vazovi::DigData Vazovi::Dig(engine::Vec2, ILevelLink*, engine::Vec2, bool, uint32_t, int, Player*, engine::SceneObject*)
{
    return {};
}
