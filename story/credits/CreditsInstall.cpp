#include "story/credits/CreditsInstall.hpp"

#include <filesystem>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "save/SaveContext.hpp"
#include "story/credits/Credits.hpp"
#include "ui/UICanvas.hpp"
#include "ui/screens/CreditsLink.hpp"
#include "ui/screens/DiggingLogUI.hpp"
#include "ui/screens/ScreenWidgets.hpp"

namespace CreditsInstall {
namespace {
constexpr std::string_view kCreditsFile = "credits/credits.json";
constexpr engine::Vec2 kThankYouSize{320.0f, 40.0f};

engine::SceneObject& FullScreen(engine::SceneObject& parent, std::string name)
{
    engine::SceneObject& o = ScreenWidgets::AddBox(parent, std::move(name), {}, {});
    engine::RectTransform& r = engine::RectOf(o);
    r.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    r.SetSizeDelta({0.0f, 0.0f});
    return o;
}

// Content that starts just under the screen's bottom edge and moves up.
engine::RectTransform& BottomContent(engine::SceneObject& parent, engine::Vec2 pivot)
{
    engine::SceneObject& o = ScreenWidgets::AddBox(parent, "content", {}, {CreditsBlock::kNameWidth, 1.0f});
    engine::RectTransform& r = engine::RectOf(o);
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
    if (!doc || !doc->IsObject()) {
        engine::Log::Error("credits " + std::string(source) + ": " + (doc ? "not an object" : error) + "; the roll has no blocks");
        return data;
    }
    for (const engine::Value& b : (*doc)["blocks"].Items()) {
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
    o.SetActive(false);
    auto& credits = o.AddComponent<Credits>();
    engine::RectTransform& content = BottomContent(o, {0.5f, 1.0f});
    credits.rectTransform = &content;
    for (size_t i = 0; i < data.blocks.size(); ++i) {
        CreditsBlock& block = CreditsBlock::Build(content.GetObject(), "block " + std::to_string(i + 1));
        block.RectTransform()->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        block.header = data.blocks[i].header;
        block.names = data.blocks[i].names;
        credits.scrollingCreditsBlocks.emplace_back(&block);
    }
    engine::SceneObject& legal = ScreenWidgets::AddBox(content.GetObject(), "legal line", {}, {CreditsBlock::kNameWidth * 1.5f, CreditsBlock::kLineHeight});
    engine::RectOf(legal).SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    engine::TextLabel& legalText = ScreenWidgets::AddText(legal, "legal text", {}, {CreditsBlock::kNameWidth * 1.5f, CreditsBlock::kLineHeight}, 6.0f);
    Translated(legalText, data.legalLine);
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
    content.SetAnchoredPosition({0.0f, -kThankYouSize.y});
    credits.rectTransform = &content;
    engine::SceneObject& maskObject = ScreenWidgets::AddBox(content.GetObject(), "mask", {}, kThankYouSize);
    maskObject.AddComponent<engine::RectMask>();
    credits.mask = &engine::RectOf(maskObject);
    engine::TextLabel& text = ScreenWidgets::AddText(maskObject, "thank you", {}, kThankYouSize, 12.0f);
    Translated(text, data.thankYou);
    credits.thankYou = &text.GetRect();
    credits.thankYouText = &text;
    engine::SceneObject& apple = ScreenWidgets::AddBox(content.GetObject(), "produced by apple", {0.0f, -kThankYouSize.y}, {kThankYouSize.x, 12.0f});
    credits.producedByApple = &apple;
    return credits;
}

void BuildCanvasParts(engine::SceneObject& canvasRoot)
{
    const CreditsData data = LoadCreditsData();
    Credits& column = BuildColumn(canvasRoot, data);
    // The log's frame stays off until the roll reaches it.
    DiggingLogUI& log = DiggingLogUI::Build(canvasRoot, DiggingLogUI::DigLogType::Total, true);
    if (engine::SceneObject* frame = DiggingLogUI::FrameOf(log)) frame->SetActive(false);
    Credits& thankYou = BuildThankYou(canvasRoot, data);
    // The cutscenes' swipe, then their fade last: it draws over the roll, the swipe and the end text.
    engine::SceneObject& swipe = canvasRoot.CreateChild("Cutscene screen swipe");
    engine::RectOf(swipe).SetSizeDelta({2000.0f, 2000.0f});
    engine::UiImage& swipeImage = swipe.AddComponent<engine::UiImage>();
    swipeImage.SetColor(engine::Color::Black());
    swipeImage.SetRaycastTarget(false);
    swipe.SetActive(false);
    engine::SceneObject& fade = canvasRoot.CreateChild("Cutscene screen fade");
    engine::RectOf(fade).SetSizeDelta({2000.0f, 2000.0f});
    engine::UiImage& fadeImage = fade.AddComponent<engine::UiImage>();
    fadeImage.SetColor(engine::Color::Black());
    fadeImage.SetRaycastTarget(false);
    fade.SetActive(false);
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
    CreditsLink::Install([](bool slowSpeed) { return Credits::GetScrollSpeed(slowSpeed); });
}

} // namespace CreditsInstall
