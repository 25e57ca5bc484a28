// The hub's memento board, trophy prop and bomb sign, built from data/templates/<name>.json. Pictures
// are placeholders until the art exists.
#include <string>

#include "enemies/framework/Destructible.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/characters/CharactersInstall.hpp"
#include "hub/characters/mementos/MementoBombSign.hpp"
#include "hub/characters/mementos/MementoTrackerBoard.hpp"
#include "hub/characters/mementos/MementoWorldObject.hpp"
#include "hub/props/WoodenBomb.hpp"

namespace {

// Moves the object it is given as well as adding the picture, so callers pass a child and not
// their root. The y is h / 2 - 16: 4 for a height of 40, 0 for 32, -4 for 24, which keeps the
// lower edge of a centred picture at -16.
engine::SpriteRenderer& PropPicture(engine::SceneObject& object, const std::string& sprite, int w, int h)
{
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    // Standing on the cell's floor: the cell's origin is its top-left corner, a cell is 16 high.
    object.SetLocalPosition(engine::Vec3{8.0f, static_cast<float>(h) * 0.5f - 16.0f, 0.0f});
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get(sprite, desc));
    renderer.SetSortingLayerName("Default");
    renderer.SetSortingOrder(-850);
    return renderer;
}

// The component sits on the root and the picture on a child, so switching that child off leaves
// the component active. The counter hangs below the same child and disappears with it.
void BuildBoard(engine::SceneObject& root, const engine::Value& v)
{
    MementoTrackerBoard& board = root.AddComponent<MementoTrackerBoard>();
    engine::SceneObject& shown = root.CreateChild("board");
    board.hiddenObject = &shown;
    board.allSpriteRenderers.emplace_back(&PropPicture(shown, v["sprite"].AsString("hub/memento_board"), 48, 40));
    engine::SceneObject& counter = shown.CreateChild("counter");
    board.disableObject = &counter;
}

// The picture is a child listed in toggledObjects, apart from the component on the root. Without a
// "memento" entry the name is empty, matches no memento and takes the same path as an unknown one.
void BuildTrophy(engine::SceneObject& root, const engine::Value& v)
{
    MementoWorldObject& trophy = root.AddComponent<MementoWorldObject>();
    const std::string name = v["memento"].AsString("");
    if (const std::optional<Memento::ID> id = Memento::FromName(name)) {
        trophy.mementoID = *id;
    } else {
        // Shown by nothing: an unknown memento's prop stays hidden.
        engine::Log::Error("memento prop: no memento named \"" + name + "\"; the prop stays hidden");
        trophy.invertCondition = false;
        trophy.prohibitingMementoIDs.push_back(trophy.mementoID);
    }
    // The "or" keeps a value that is already true: the data can switch the condition on, but not
    // off.
    trophy.invertCondition = trophy.invertCondition || v["invertCondition"].AsBool(false);
    engine::SceneObject& picture = root.CreateChild("trophy");
    PropPicture(picture, v["sprite"].AsString("hub/memento_trophy"), v["width"].AsInt(16), v["height"].AsInt(24));
    trophy.toggledObjects.emplace_back(&picture);
}

// Looks a clip up by its library name and stores it under the short name the sign plays. When no
// clip comes back, an empty animation still takes that name. The loop flag given here replaces the
// clip's own.
void AddSignClip(Animated& anim, const std::string& clipName, std::string_view name, bool loop)
{
    const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(clipName);
    Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
    a.name = std::string(name);
    a.loop = loop;
    anim.AddAnimation(std::move(a));
}

void BuildBombSign(engine::SceneObject& root, const engine::Value& v)
{
    engine::SceneObject& picture = root.CreateChild("sign");
    PropPicture(picture, v["sprite"].AsString("hub/memento_bomb_sign"), 24, 32);
    Animated& anim = picture.AddComponent<Animated>();
    // The short names have to match the ones MementoBombSign plays and hangs its callbacks on;
    // under another name the end of "hit" would drop no bomb.
    AddSignClip(anim, "memento_bomb_sign idle", "idle", true);
    AddSignClip(anim, "memento_bomb_sign idle no bomb", "idle no bomb", true);
    AddSignClip(anim, "memento_bomb_sign hit", "hit", false);
    // Struck (or bopped) while it holds its bomb, the sign swings and lets the bomb go.
    engine::SceneObject& trigger = root.CreateChild("strike");
    trigger.SetLayer(engine::Layers::NameToLayer("Destructible"));
    // The box shares the picture's position and its 24 by 32 size, so the strike area covers the
    // sign.
    trigger.SetLocalPosition(picture.LocalPosition());
    auto& box = trigger.AddComponent<engine::BoxCollider>();
    box.SetSize({24.0f, 32.0f});
    box.SetTrigger(true);
    Destructible& hittable = trigger.AddComponent<Destructible>();
    hittable.m_Boppable = true;
    engine::SceneObject& spawn = root.CreateChild("bomb spawn point");
    // The picture's centre is at y 0 (32 / 2 - 16), so the bomb appears 20 above it, 4 above the
    // upper edge.
    spawn.SetLocalPosition(engine::Vec3{8.0f, 20.0f, 0.0f});
    MementoBombSign& sign = root.AddComponent<MementoBombSign>();
    sign.animated = &anim;
    sign.destructibleTrigger = &trigger;
    sign.bombSpawnPoint = &spawn;
    const engine::Handle<MementoBombSign> self(&sign);
    // Carries hits on the trigger child over to the component on the root, looked up through the
    // handle at each hit in case it is gone.
    hittable.m_OnHitEvent.Add([self](const Destructible::HitData&) {
        if (MementoBombSign* s = self.Get()) s->OnStruck();
    });
}

} // namespace

namespace CharactersInstall {

void RegisterMementoTemplates()
{
    // The name registered here is also the data file's name, so the two have to change together.
    engine::Templates::Register("Memento_board", BuildBoard);
    engine::Templates::Register("Memento_trophy", BuildTrophy);
    engine::Templates::Register("Memento_bomb_sign", BuildBombSign);
    // SpawnBomb creates the bomb by template name, so the bomb's templates are registered along
    // with the sign's.
    WoodenBomb::RegisterTemplates();
}

} // namespace CharactersInstall
