/*
 * Supplies the stage's link with the functions that bring a second hero in and take him out.
 * Adding builds a hero from the shared template, gives the stage its first hero back, then makes
 * the new one known to the input, the camera and the on-screen bubbles. Removing drops the camera
 * and input references first and destroys the object last. InstallLinks has to run before the link
 * can reach either function.
 */
#include "enemies/SecondPlayer.hpp"

#include <optional>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "player/hero/MultiplayerOnScreenHandler.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/links/SecondPlayerLink.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kAboveFirst = 32.0f;
const engine::Color kTint{0.0f, 1.0f, 0.0f, 1.0f};

Player* Add(StageController& stage)
{
    Player* first = stage.m_Player;
    if (!first) {
        engine::Log::Error("second player: there is no first hero to join");
        return nullptr;
    }
    const engine::Vec2 at = first->Position() + engine::Vec2{0.0f, kAboveFirst};
    engine::SceneObject* object = engine::Templates::TryInstantiate(Player::kTemplateName, {at.x, at.y, 0.0f});
    Player* second = object ? object->GetComponent<Player>() : nullptr;
    if (!second) {
        engine::Log::Error("second player: the \"Player\" template built no hero");
        // A template that builds an object without a hero would otherwise leave that object
        // standing in the stage.
        if (object) engine::Destroy(object);
        return nullptr;
    }
    // A new hero takes the first player's place when it wakes; that place goes back to the first.
    stage.m_Player = first;
    stage.m_HeroLinks[0] = first;
    stage.m_HeroLinks[1] = second;
    // The locator outlives this call, so it keeps a handle and not a bare pointer; once the first
    // hero is gone it answers with no position.
    engine::Handle<Player> kept(first);
    StageLink::SetHeroLocator([kept]() -> std::optional<engine::Vec2> {
        if (Player* p = kept.Get()) return p->Position();
        return std::nullopt;
    });
    second->SetUpPlayer(PlayerInput::instanceP2, 2);
    if (PlayerInput::instanceP2) PlayerInput::instanceP2->SetPlayerRef(second);
    // A hero without a sprite object is searched from his root, so the tint still finds his
    // renderers.
    engine::SceneObject* sprite = second->SpriteObject() ? second->SpriteObject() : &second->GetObject();
    for (engine::SpriteRenderer* renderer : sprite->GetComponentsInChildren<engine::SpriteRenderer>()) renderer->SetColor(kTint);
    if (CameraController* camera = CameraController::Instance()) camera->m_Player2 = second;
    for (Player* hero : {first, second}) {
        if (MultiplayerOnScreenHandler* bubble = hero->MultiplayerHandler()) bubble->m_Active = true;
    }
    return second;
}

void Remove(StageController&, Player& second)
{
    // Cleared only while it still names this hero, so a different second player set since then
    // keeps his place.
    if (CameraController* camera = CameraController::Instance(); camera && camera->m_Player2 == &second) {
        camera->m_Player2 = nullptr;
    }
    if (PlayerInput::instanceP2 && PlayerInput::instanceP2->Player() == &second) PlayerInput::instanceP2->SetPlayerRef(nullptr);
    engine::Destroy(&second.GetObject());
}
} // namespace

namespace SecondPlayer {

void InstallLinks()
{
    SecondPlayerLink::Hooks& hooks = SecondPlayerLink::Get();
    hooks.add = Add;
    hooks.remove = Remove;
}

} // namespace SecondPlayer
