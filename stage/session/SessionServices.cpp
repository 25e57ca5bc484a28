/*
 * Keeps one current pointer per service, starting at a neutral default, so the getters can return
 * a reference at once and callers need no null check. The setters store the pointer without taking
 * ownership, so an installed service must stay alive until it is replaced.
 */
#include "stage/session/SessionServices.hpp"

#include "engine/core/Object.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace {
ISessionHero s_NeutralHero;
ISessionInventory s_NeutralInventory;
ISessionStory s_NeutralStory;
ISessionHero* s_Hero = &s_NeutralHero;
ISessionInventory* s_Inventory = &s_NeutralInventory;
ISessionStory* s_Story = &s_NeutralStory;
} // namespace

void ISessionHero::SetPosition(engine::SceneObject& hero, engine::Vec3 position)
{
    hero.SetPosition(position);
    // The body is placed too, in x and y only.
    if (engine::Rigidbody* body = hero.GetComponent<engine::Rigidbody>()) body->SetPosition({position.x, position.y});
}

ISessionHero& SessionServices::Hero() { return *s_Hero; }
void SessionServices::SetHero(ISessionHero* hero) { s_Hero = hero ? hero : &s_NeutralHero; }
ISessionInventory& SessionServices::Inventory() { return *s_Inventory; }
void SessionServices::SetInventory(ISessionInventory* inventory) { s_Inventory = inventory ? inventory : &s_NeutralInventory; }
ISessionStory& SessionServices::Story() { return *s_Story; }
void SessionServices::SetStory(ISessionStory* story) { s_Story = story ? story : &s_NeutralStory; }
