/*
 * Builds the credits' part of the canvas from two JSON files. BuildCanvasParts loads the roll's
 * texts once, builds the column, digging log, thank-you panel and cards in that order, adds the
 * swipe and fade images, and links the results to the UICanvas on the same object. A file that
 * does not read or parse is logged and gives empty or default data, so the parts are built all the
 * same. InstallLinks is separate and offers the roll's speed to other screens.
 */
#include "story/credits/CreditsInstall.hpp"

#include <filesystem>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Value.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "save/SaveContext.hpp"
#include "story/credits/Credits.hpp"
#include "story/credits/CreditsBlock.hpp"
#include "story/cutscenes/CutsceneComponents.hpp"
#include "ui/UICanvas.hpp"
#include "ui/screens/CreditsLink.hpp"
#include "ui/screens/DiggingLogUI.hpp"
#include "ui/screens/ScreenWidgets.hpp"

namespace CreditsInstall {
namespace {
constexpr std::string_view kCreditsFile = "credits/credits.json";
constexpr std::string_view kCardsFile = "credits/cards.json";
// Size of the thank-you mask and text; the height also serves as the panel's starting depth below
// the screen.
constexpr engine::Vec2 kThankYouSize{320.0f, 40.0f};

engine::SceneObject& FullScreen(engine::SceneObject& parent, std::string name)
{
    engine::SceneObject& o = ScreenWidgets::AddBox(parent, std::move(name), {}, {});
    engine::RectTransform& r = engine::RectOf(o);
    // With the anchors on the parent's corners, a size delta of 0 makes the box exactly as large
    // as its parent.
    r.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    r.SetSizeDelta({0.0f, 0.0f});
    return o;
}

// Content that starts just under the screen's bottom edge and moves up.
engine::RectTransform& BottomContent(engine::SceneObject& parent, engine::Vec2 pivot)
{
    engine::SceneObject& o = ScreenWidgets::AddBox(parent, "content", {}, {CreditsBlock::kNameWidth, 1.0f});
    engine::RectTransform& r = engine::RectOf(o);
    // Anchored to the parent's bottom centre, so y is the height above the lower edge, which
    // Credits compares with the parent's height to find where the roll ends.
    r.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    r.SetPivot(pivot);
    r.SetAnchoredPosition({0.0f, 0.0f});
    return r;
}

void Translated(engine::TextLabel& label, const std::string& term)
{
    label.SetText(term.empty() ? std::string() : SaveContext::Translate(term));
}
} // namespace

CreditsData ParseCreditsData(std::string_view text, std::string_view source)
{
    CreditsData data;
    std::string error;
    std::optional<engine::Value> doc = engine::Value::Parse(text, &error);
    // Two failures share this branch: text that does not parse reports the parser's error, and
    // valid JSON of another kind reports that it is not an object.
    if (!doc || !doc->IsObject()) {
        engine::Log::Error("credits " + std::string(source) + ": " + (doc ? "not an object" : error) + "; the roll has no blocks");
        return data;
    }
    for (const engine::Value& b : (*doc)["blocks"].Items()) {
        // One bad block costs only itself. The names are not checked here, only the header.
        if (!b.IsObject() || !b["header"].IsString()) {
            engine::Log::Error("credits " + std::string(source) + ": a block without a header term is left out");
            continue;
        }
        data.blocks.push_back({b["header"].AsString(), b["names"].AsString()});
    }
    data.legalLine = (*doc)["legalLine"].AsString();
    data.thankYou = (*doc)["thankYou"].AsString();
    return data;
}

CreditsData LoadCreditsData()
{
    const std::filesystem::path path = engine::Paths::DataPath() / kCreditsFile;
    const std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        engine::Log::Error("credits " + path.generic_string() + " does not read; the roll has no blocks");
        return {};
    }
    return ParseCreditsData(*text, path.generic_string());
}

Credits& BuildColumn(engine::SceneObject& parent, const CreditsData& data)
{
    engine::SceneObject& o = FullScreen(parent, "Scrolling credits");
    // Off before the component and its handles are added, since OnEnable in Credits lays out
    // whatever blocks are listed at that time.
    o.SetActive(false);
    auto& credits = o.AddComponent<Credits>();
    engine::RectTransform& content = BottomContent(o, {0.5f, 1.0f});
    credits.rectTransform = &content;
    for (size_t i = 0; i < data.blocks.size(); ++i) {
        CreditsBlock& block = CreditsBlock::Build(content.GetObject(), "block " + std::to_string(i + 1));
        // Measured from the content's top, so the zero and negative y values that UpdateCredits
        // hands out stack the blocks downwards.
        block.RectTransform()->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        // Set as fields, not through SetHeader and SetNames, which would each lay the block out at
        // once; UpdateCredits does that for all blocks when the column is enabled.
        block.header = data.blocks[i].header;
        block.names = data.blocks[i].names;
        credits.scrollingCreditsBlocks.emplace_back(&block);
    }
    engine::SceneObject& legal = ScreenWidgets::AddBox(content.GetObject(), "legal line", {}, {CreditsBlock::kNameWidth * 1.5f, CreditsBlock::kLineHeight});
    engine::RectOf(legal).SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    engine::TextLabel& legalText = ScreenWidgets::AddText(legal, "legal text", {}, {CreditsBlock::kNameWidth * 1.5f, CreditsBlock::kLineHeight}, 6.0f);
    Translated(legalText, data.legalLine);
    // UpdateCredits switches the line on when it places it under the last block.
    legal.SetActive(false);
    credits.legalLine = &engine::RectOf(legal);
    credits.legalLineText = &legalText;
    return credits;
}

Credits& BuildThankYou(engine::SceneObject& parent, const CreditsData& data)
{
    engine::SceneObject& o = FullScreen(parent, "Scrolling thank-you");
    o.SetActive(false);
    auto& credits = o.AddComponent<Credits>();
    credits.isThankYou = true;
    engine::RectTransform& content = BottomContent(o, {0.5f, 0.5f});
    // The pivot is the centre, so starting 40 below the edge keeps the 40-high panel out of sight
    // until it rises.
    content.SetAnchoredPosition({0.0f, -kThankYouSize.y});
    credits.rectTransform = &content;
    engine::SceneObject& maskObject = ScreenWidgets::AddBox(content.GetObject(), "mask", {}, kThankYouSize);
    // The text is a child of the mask, so narrowing the mask cuts the text off rather than
    // squeezing it.
    maskObject.AddComponent<engine::RectMask>();
    credits.mask = &engine::RectOf(maskObject);
    engine::TextLabel& text = ScreenWidgets::AddText(maskObject, "thank you", {}, kThankYouSize, 12.0f);
    Translated(text, data.thankYou);
    credits.thankYou = &text.GetRect();
    credits.thankYouText = &text;
    // Belongs to the content and not to the mask, so the shrinking does not clip it; OnEnable in
    // Credits decides by platform whether it shows.
    engine::SceneObject& apple = ScreenWidgets::AddBox(content.GetObject(), "produced by apple", {0.0f, -kThankYouSize.y}, {kThankYouSize.x, 12.0f});
    credits.producedByApple = &apple;
    return credits;
}

CardsData ParseCardsData(std::string_view text, std::string_view source)
{
    CardsData cards;
    std::string error;
    std::optional<engine::Value> doc = engine::Value::Parse(text, &error);
    if (!doc || !doc->IsObject()) {
        engine::Log::Error("credits cards " + std::string(source) + ": " + (doc ? "not an object" : error) + "; the cards keep their defaults");
        return cards;
    }
    // Changes only what the file gives: a card that is not an object keeps its defaults, and a
    // position or size without exactly two entries is passed over, so [10] leaves the position
    // alone.
    auto read = [&](std::string_view key, CardData& card) {
        const engine::Value& v = (*doc)[key];
        if (!v.IsObject()) return;
        if (v["sprite"].IsString()) card.sprite = v["sprite"].AsString();
        if (v["position"].IsArray() && v["position"].Items().size() == 2) {
            card.position = {v["position"].Items()[0].AsFloat(), v["position"].Items()[1].AsFloat()};
        }
        if (v["size"].IsArray() && v["size"].Items().size() == 2) {
            card.size = {v["size"].Items()[0].AsFloat(), v["size"].Items()[1].AsFloat()};
        }
        card.fontSize = v["fontSize"].AsFloat(card.fontSize);
        card.seconds = v["seconds"].AsFloat(card.seconds);
        // A card has to stay up for some time: 0 or -2 is logged and becomes 3. The card's own
        // default is the fallback in the line above, so it goes through this test too.
        if (card.seconds <= 0.0f) {
            engine::Log::Error("credits cards " + std::string(source) + ": " + std::string(key) + " wants seconds above 0; 3 are used");
            card.seconds = 3.0f;
        }
    };
    read("logo", cards.logo);
    read("flybyTitle", cards.flybyTitle);
    read("overlay", cards.overlay);
    return cards;
}

CardsData LoadCardsData()
{
    const std::filesystem::path path = engine::Paths::DataPath() / kCardsFile;
    const std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        engine::Log::Error("credits cards " + path.generic_string() + " does not read; the cards keep their defaults");
        return {};
    }
    return ParseCardsData(*text, path.generic_string());
}

namespace {
// A card the credits cutscenes show: hidden until a step shows it, up for its seconds.
CutsceneUIElement& Card(engine::SceneObject& parent, std::string name, const CardData& data)
{
    engine::SceneObject& o = ScreenWidgets::AddBox(parent, std::move(name), data.position, data.size);
    o.SetActive(false);
    CutsceneUIElement& card = o.AddComponent<CutsceneUIElement>();
    card.showSeconds = data.seconds;
    return card;
}
} // namespace

void BuildCards(engine::SceneObject& canvasRoot, UICanvas* canvas)
{
    const CardsData cards = LoadCardsData();
    CutsceneUIElement& logo = Card(canvasRoot, "Credits logo", cards.logo);
    engine::UiImage& picture = logo.GetObject().AddComponent<engine::UiImage>();
    picture.SetSprite(engine::SpriteLibrary::Get(cards.logo.sprite));
    picture.SetRaycastTarget(false);
    CutsceneUIElement& title = Card(canvasRoot, "Credits flyby title", cards.flybyTitle);
    // Added before the title so that it lies behind it, one unit right and down.
    engine::TextLabel& shadow = ScreenWidgets::AddText(title.GetObject(), "title shadow", {1.0f, -1.0f}, cards.flybyTitle.size, cards.flybyTitle.fontSize);
    shadow.SetColor({0.1f, 0.08f, 0.12f, 1.0f});
    engine::TextLabel& text = ScreenWidgets::AddText(title.GetObject(), "title", {}, cards.flybyTitle.size, cards.flybyTitle.fontSize);
    title.titleLabel = &text;
    title.titleShadowLabel = &shadow;
    CutsceneUIElement& overlay = Card(canvasRoot, "Credits overlay", cards.overlay);
    CreditsBlock::Build(overlay.GetObject(), "overlay block");
    // Without a canvas the cards still exist under the root, but no link points to them.
    if (canvas) {
        canvas->m_CreditsLogo = &logo;
        canvas->m_CreditsFlybyTitle = &title;
        canvas->m_CreditsOverlay = &overlay;
    }
}

void BuildCanvasParts(engine::SceneObject& canvasRoot)
{
    const CreditsData data = LoadCreditsData();
    // Children added later draw over earlier ones, so the order of these builds matters. The same
    // loaded data feeds the column and the thank-you panel.
    Credits& column = BuildColumn(canvasRoot, data);
    // The log's frame stays off until the roll reaches it.
    DiggingLogUI& log = DiggingLogUI::Build(canvasRoot, DiggingLogUI::DigLogType::Total, true);
    if (engine::SceneObject* frame = DiggingLogUI::FrameOf(log)) frame->SetActive(false);
    Credits& thankYou = BuildThankYou(canvasRoot, data);
    BuildCards(canvasRoot, canvasRoot.GetComponent<UICanvas>());
    // The cutscenes' swipe, then their fade last: it draws over the roll, the swipe and the end text.
    engine::SceneObject& swipe = canvasRoot.CreateChild("Cutscene screen swipe");
    engine::RectOf(swipe).SetSizeDelta({2000.0f, 2000.0f});
    engine::UiImage& swipeImage = swipe.AddComponent<engine::UiImage>();
    swipeImage.SetColor(engine::Color::Black());
    // An image this large would otherwise catch the clicks meant for whatever lies under it while
    // it is shown.
    swipeImage.SetRaycastTarget(false);
    swipe.SetActive(false);
    engine::SceneObject& fade = canvasRoot.CreateChild("Cutscene screen fade");
    engine::RectOf(fade).SetSizeDelta({2000.0f, 2000.0f});
    engine::UiImage& fadeImage = fade.AddComponent<engine::UiImage>();
    fadeImage.SetColor(engine::Color::Black());
    fadeImage.SetRaycastTarget(false);
    fade.SetActive(false);
    // The links are set last, when the parts exist; a root without a UICanvas gets the parts but
    // no links.
    if (UICanvas* canvas = canvasRoot.GetComponent<UICanvas>()) {
        canvas->m_ScrollingCredits = &column;
        canvas->m_ScrollingThankyou = &thankYou;
        canvas->m_ScrollingDiggingLog = &log;
        canvas->m_CutsceneScreenFade = &fadeImage;
        canvas->m_CutsceneScreenSwipe = &swipeImage;
    }
}

void InstallLinks()
{
    // Each call moves the shared speed one easing step, so a caller should ask once per frame. A
    // screen that scrolls after the roll goes on from the speed the roll had reached.
    CreditsLink::Install([](bool slowSpeed) { return Credits::GetScrollSpeed(slowSpeed); });
}

} // namespace CreditsInstall
