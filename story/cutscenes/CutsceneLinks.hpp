#pragma once
// What the cutscene objects' timeline events ask of later folders: the hub's fireflies and its
// characters, the hub shop's sign, and the tomb room's scenery. Each answers "nothing there,
// nothing done" until its owner fills it in; the tomb room's neutral answer logs what it could
// not do, so an ending played before the tomb room is built says so.
#include <string_view>

#include "engine/core/Math.hpp"
#include "foundation/links/Hook.hpp"

class Level;

namespace CutsceneLinks {

// What a cutscene asks of a tomb room's events.
enum class TombRoomOp { OPEN_FLOOR, DISABLE_BALL_OF_VINES, DISABLE_FRONT_COLUMNS, DISABLE_FRONT_WALLS, DISABLE_FLOOR, DISABLE_TRANSITION };
std::string_view TombRoomOpName(TombRoomOp op);

struct Hooks {
    // The hub's fireflies: flown out (disperse) or called back (return); both false puts them to rest.
    Hook<void(bool disperse, bool comeBack)> setFireflyFlight{"CutsceneLinks.setFireflyFlight", LinkOwner::kHub};
    // The last credits scene plays without the hub's fireflies.
    Hook<void()> hideFireflies{"CutsceneLinks.hideFireflies", LinkOwner::kHub};
    // The enchantress's ally stands in the room at the world position, facing right and idle, unless
    // she is already there. False when none could be made.
    Hook<bool(Level& room, engine::Vec2 at)> placeRavadaVuzazi{"CutsceneLinks.placeRavadaVuzazi", LinkOwner::kHub};
    // The hub shop's sign x; false while there is no shop.
    Hook<bool(float& x)> shopSignX{"CutsceneLinks.shopSignX", LinkOwner::kShops};
    // The level's tomb room events carry the operation out; false when the level has none.
    Hook<bool(Level& level, TombRoomOp op)> tombRoomEvent{"CutsceneLinks.tombRoomEvent", LinkOwner::kBosses, &NoTombRoomEvents};

    static bool NoTombRoomEvents(Level& level, TombRoomOp op);
};
Hooks& Get();

} // namespace CutsceneLinks
