#pragma once
// The end credits on the game canvas: the column of blocks read from data/credits/credits.json and
// the thank-you panel, and the scroll speed the digging log shares with them.
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include <vector>

namespace engine {
class SceneObject;
}
class Credits;
class UICanvas;

namespace CreditsInstall {
struct BlockTerms {
    std::string header, names;
};
struct CreditsData {
    std::vector<BlockTerms> blocks;
    std::string legalLine, thankYou;
};
// The authored list; a file that does not read or parse logs by name and answers no blocks.
CreditsData LoadCreditsData();
CreditsData ParseCreditsData(std::string_view text, std::string_view source);

// The credits cutscenes' cards as data/credits/cards.json places them: the logo's picture, the
// flyby title's font size, each card's place, size and seconds on screen.
struct CardData {
    std::string sprite = "credits logo";
    engine::Vec2 position{};
    engine::Vec2 size{200.0f, 24.0f};
    float fontSize = 12.0f;
    float seconds = 3.0f;
};
struct CardsData {
    CardData logo, flybyTitle, overlay;
};
// A file that does not read or parse, or a card without time to show, logs by name and keeps the defaults.
CardsData LoadCardsData();
CardsData ParseCardsData(std::string_view text, std::string_view source);

// Builds both columns (inactive) under the canvas root and hands them to the canvas, with the cards.
void BuildCanvasParts(engine::SceneObject& canvasRoot);
// The three cards (inactive) under the canvas root, handed to the canvas when there is one.
void BuildCards(engine::SceneObject& canvasRoot, UICanvas* canvas);
Credits& BuildColumn(engine::SceneObject& parent, const CreditsData& data);
Credits& BuildThankYou(engine::SceneObject& parent, const CreditsData& data);
void InstallLinks();
} // namespace CreditsInstall
