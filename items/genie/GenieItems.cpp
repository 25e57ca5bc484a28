/*
 * Registers the scene templates of the four openings and turns a picked shop item id into a call
 * on the current level's genie. An id is first sorted into a wish category or one of the two
 * special offers, and other ids are handed back to the caller untouched. The choice of wish and
 * curse and their dialogue is left to the Genie.
 */
#include "items/genie/GenieItems.hpp"

#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "items/genie/Genie.hpp"

namespace {
void Opening(std::string_view name, int w, int h, bool animated)
{
    // The builder runs later, at instantiation, so it keeps its own std::string rather than the
    // view passed in.
    engine::Templates::Register(std::string(name), [name = std::string(name), w, h, animated](engine::SceneObject& root, const engine::Value&) {
        engine::PlaceholderDesc desc;
        desc.width = w;
        desc.height = h;
        auto& sprite = root.AddComponent<engine::SpriteRenderer>();
        sprite.SetSprite(engine::SpriteLibrary::Get("items/" + name, desc));
        sprite.SetSortingLayerName("Default");
        if (!animated) return;
        // One picture per theme, "w1" ... "w12".
        auto& anim = root.AddComponent<Animated>();
        for (int theme = 1; theme <= 12; ++theme) {
            Animated::ANIMATION a;
            // Theme 3, for example, gives an animation "w3" of one frame, taken from
            // "items/genie_open_secret w3".
            a.name = "w" + std::to_string(theme);
            a.loop = false;
            a.sprites.push_back(engine::SpriteLibrary::Get("items/" + name + " " + a.name, desc));
            anim.AddAnimation(std::move(a));
        }
    });
}
} // namespace

namespace GenieItems {
void RegisterTemplates()
{
    Opening("genie_open_skeleton_door", 16, 32, false);
    Opening("genie_open_locked_door", 16, 32, false);
    Opening("genie_open_bombable_wall", 16, 32, false);
    Opening("genie_open_secret", 16, 32, true);
}

bool UseGenieItem(std::string_view itemId)
{
    const int category = Genie::CategoryOfItem(itemId);
    const bool special = itemId == Genie::kPixiesItem || itemId == Genie::kPixiesReplayItem;
    // Category 0 is a real one, so only a negative value means the id names no category.
    if (category < 0 && !special) return false;
    Genie* genie = Genie::InCurrentLevel();
    if (!genie) {
        engine::Log::Error("genie: \"" + std::string(itemId) + "\" picked with no genie in the level");
        // The id did belong to the genie, so the answer is still true; false is kept for ids that
        // are not the genie's.
        return true;
    }
    if (category >= 0) {
        genie->SelectWishAndCurseForCategory(static_cast<Genie::WISH_CATEGORY>(category));
    } else if (itemId == Genie::kPixiesItem) {
        genie->GenerateWishDialogueForFinalMission();
    } else {
        genie->GenerateDialogueForReplayMission();
    }
    return true;
}
} // namespace GenieItems
