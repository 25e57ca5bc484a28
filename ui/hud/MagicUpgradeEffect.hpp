#pragma once
// The level-up lettering beside the potion: a short word ("Lv") and a two-digit number, each
// character drawn by a front and a back sprite, played by the triggers "2" and "3" (the word's length).
// The characters the lettering can draw and their sprites come from data/ui/magic_lettering.json.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

namespace engine {
class UiImage;
}

class MagicUpgradeEffect : public engine::Component {
public:
    static constexpr std::string_view kFile = "ui/magic_lettering.json";
    static constexpr std::string_view kLevelTerm = "UI_UPGRADE_LEVEL";
    static constexpr std::string_view kSound = "magicupgrade_hud";
    static constexpr size_t kLevelCharacters = 3;
    static constexpr size_t kNumberCharacters = 2;

    struct CharacterSymbol {
        engine::Handle<engine::UiImage> imageFront;
        engine::Handle<engine::UiImage> imageBack;
    };
    struct CharacterSpriteSet {
        std::string characterString;
        std::string spriteFront;
        std::string spriteBack;
    };

    std::vector<CharacterSymbol> levelSymbols;
    std::vector<CharacterSymbol> numberSymbols;
    std::vector<CharacterSpriteSet> levelSpriteSets;
    std::vector<CharacterSpriteSet> numberSpriteSets;
    std::vector<CharacterSpriteSet> customSymbolSets;
    // The animator's last trigger ("2" or "3"); the lettering shows for kShowSeconds after it.
    std::string m_LastTrigger;
    int m_Triggers = 0;

    // The lettering under a parent, with the sprite sets of the data file.
    static MagicUpgradeEffect& Build(engine::SceneObject& parent);
    // The level word of the current language (the term without ":", lower case, a leading "l" as
    // "L") and the level as two digits.
    static std::pair<std::string, std::string> GetLocalisedText(int levelValue);
    // Answers false, leaving the lettering as it was, when a text is too long or a character has no
    // sprite set (both logged).
    bool DoEffect(std::string_view levelText, std::string_view numberText, std::string_view customSymbolID);

private:
    static bool Take(const CharacterSymbol& symbol, const CharacterSpriteSet& set);
    engine::Routine ShowFor(float seconds);
    engine::RoutineHandle m_Show;
};
