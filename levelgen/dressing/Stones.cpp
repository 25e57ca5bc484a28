/*
 * Turns some of a room's pebbles into throwable stones, and switches the room's stones to
 * catalysts and back. All three methods work on the level's one list of stones, where a new stone
 * takes over its pebble's slot, so later catalyst calls reach it. Entries are looked up by
 * component, and those without a catalyst are passed over.
 */
#include "levelgen/dressing/Stones.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/assets/ThemeTileSet.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"

namespace StonesLinks {

Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}

void Reset() { Get() = Hooks{}; }

// The link ledger knows these hooks from program start.
[[maybe_unused]] const bool kInLedger = (Get(), true);

}   // namespace StonesLinks

namespace {

constexpr int kPebbleToStoneOdds = 5;
constexpr engine::Vec2 kPebbleBox{20.0f, 20.0f};

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

bool IsOffScreen(engine::Vec3 position)
{
    // A filled hook replaces the camera's answer entirely.
    const auto& hook = StonesLinks::Get().isOffScreen;
    if (hook) return hook(position, kPebbleBox);
    return CameraController::IsOnScreen(engine::Vec2{position.x, position.y}, kPebbleBox.x, kPebbleBox.y) ==
           CameraController::OnScreenState::OffScreen;
}

// A handle can still lead to an object already marked as destroyed, which counts as gone here.
engine::SceneObject* Live(const engine::Handle<engine::SceneObject>& handle)
{
    engine::SceneObject* object = handle.Get();
    return object && !object->IsDestroyed() ? object : nullptr;
}

}   // namespace

void Level::TurnSomePebblesIntoStones()
{
    // The index moves on only past a live entry: after an erase the next entry has slid into the
    // same slot and must be looked at too.
    for (size_t i = 0; i < m_Stones.size();) {
        engine::SceneObject* pebble = Live(m_Stones[i]);
        if (!pebble) {
            m_Stones.erase(m_Stones.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const size_t index = i++;
        const std::string& name = pebble->Name();
        if (!Contains(name, "pebble") || Contains(name, "coal")) continue;
        // The upper bound is exclusive, so the draw is 0 to 4 and one pebble in five goes on.
        if (engine::Random::Range(0, kPebbleToStoneOdds) != 0) continue;

        const engine::Vec3 local = pebble->LocalPosition();
        // Rows count downwards while local y falls, hence the minus: a pebble at 40, -56 lies on
        // tile 2, 3.
        const int xT = static_cast<int>(std::trunc(local.x / 16.0f));
        const int yT = -static_cast<int>(std::trunc(local.y / 16.0f));
        if (xT < 0 || yT < 0 || 2 * xT > 2 * m_Width || 2 * yT > 2 * m_Height) continue;
        // A pebble the hero can see stays what it is.
        if (!IsOffScreen(pebble->Position())) continue;

        const ThemeTileSet* themeSet = Context().GetThemeTileSet(Context().Theme());
        if (!themeSet || themeSet->m_DirtObjects.stones.empty()) continue;
        const std::vector<std::string>& stones = themeSet->m_DirtObjects.stones;
        const std::string& templateName = stones[engine::Random::Range(0, static_cast<int>(stones.size()))];
        engine::SceneObject* stone = engine::Templates::TryInstantiate(templateName, {}, &GetObject());
        // The pebble is destroyed only once its stone exists, so a missing template leaves it in
        // place.
        if (!stone) {
            LogSkippedTemplate(templateName);
            continue;
        }
        stone->SetLocalPosition(local);
        if (auto* projectile = stone->GetComponent<ILevelStoneProjectile>()) projectile->Init(*this, xT, yT);
        engine::Destroy(pebble);
        m_Stones[index] = engine::Handle<engine::SceneObject>(stone);
    }
}

void Level::TurnStonesIntoCatalysts()
{
    for (const auto& handle : m_Stones) {
        engine::SceneObject* stone = Live(handle);
        if (auto* catalyst = stone ? stone->GetComponent<ILevelCatalyst>() : nullptr) catalyst->TurnIntoCatalyst();
    }
    // Listeners are told after the whole list is done, even when no stone turned.
    OnTurnStonesIntoCatalystsEvent.Invoke();
}

void Level::RevertStonesToNormal()
{
    for (const auto& handle : m_Stones) {
        engine::SceneObject* stone = Live(handle);
        if (auto* catalyst = stone ? stone->GetComponent<ILevelCatalyst>() : nullptr) catalyst->RevertToNormal();
    }
    OnRevertStonesToNormalEvent.Invoke();
}
