/*
 * Builds a log of statistics, fills it and rolls it upwards for the credits. Enabling the log runs
 * UpdateList, which takes its numbers from the current run, from the running totals or, in the
 * credits edition, from both, and there adds a table of themes. The widgets are held through
 * handles that may be empty, so the filling code skips what an edition lacks. Scrolling moves the
 * log's parent, not the log itself: StartScroll must come first, then OnUpdate advances it until
 * it has left the frame.
 */
#include "ui/screens/DiggingLogUI.hpp"

#include "foundation/text/Localize.hpp"
#include <cmath>

#include "engine/core/World.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "save/DigResults.hpp"
#include "save/Utf16.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveContext.hpp"
#include "ui/screens/CreditsLink.hpp"
#include "ui/screens/ScreenWidgets.hpp"
#include "ui/screens/ThemeStatRowUI.hpp"
#include "ui/widgets/TextContainerResize.hpp"

namespace {
constexpr std::string_view kCreditsTitleTerm = "CREDITS_DIGGING_LOG";
constexpr std::string_view kTitleTerm = "UI_DIGGING_LOG";
constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kShadowColour{0.0f, 0.0f, 0.0f, 0.6f};
constexpr engine::Vec2 kShadowOffset{1.0f, -1.0f};

// Layout of the built log.
constexpr engine::Vec2 kLogSize{320.0f, 260.0f};
constexpr float kRowPitch = 16.0f;
constexpr float kLabelX = -70.0f;
constexpr float kValueX = 90.0f;
constexpr float kLeftValueX = 30.0f;
constexpr float kFontSize = 9.0f;
constexpr float kBannerHeight = 14.0f;

// One index picks a row's name here, its term below, its total in FillTotals and its id in
// FillRunColumn, so a new statistic goes in at the same place in all four lists. TIME_PLAYED must
// stay the index of the time entry, the one shown as a clock.
constexpr std::array<std::string_view, DiggingLogUI::STAT_COUNT> kStatNames = {
    "GoldCollected", "TimePlayed", "DirtDug", "GoldSpent", "EnemiesDefeated", "SecretRoomsDiscovered",
    "DamageTaken", "RelicsWielded", "CogsCollected"};
constexpr std::array<std::string_view, DiggingLogUI::STAT_COUNT> kStatTerms = {
    "UI_DIGGING_LOG_GOLD_COLLECTED", "UI_DIGGING_LOG_TIME_PLAYED", "UI_DIGGING_LOG_DIRT_DUG",
    "UI_DIGGING_LOG_GOLD_SPENT", "UI_DIGGING_LOG_ENEMIES_DEFEATED", "UI_DIGGING_LOG_SECRET_ROOMS",
    "UI_DIGGING_LOG_DAMAGE_TAKEN", "UI_DIGGING_LOG_RELICS_WIELDED", "UI_DIGGING_LOG_COGS_COLLECTED"};

void SetText(const engine::Handle<engine::TextLabel>& label, const std::string& text)
{
    if (engine::TextLabel* t = label.Get()) t->SetText(text);
}

engine::TextLabel& AddShadow(engine::SceneObject& parent, std::string name, engine::Vec2 pos, engine::Vec2 size)
{
    // One unit right and one down of the text it belongs to: a value at (90, 0) has its shadow at
    // (91, -1).
    engine::TextLabel& shadow = ScreenWidgets::AddText(parent, std::move(name), {pos.x + kShadowOffset.x, pos.y + kShadowOffset.y}, size, kFontSize);
    shadow.SetColor(kShadowColour);
    return shadow;
}
} // namespace

std::array<std::string, 3> DiggingLogUI::GetFormattedTime(int timePlayed)
{
    // Negative times count as zero. 3725 seconds gives 1 hour with 125 left over, hence 2 minutes
    // and 5 seconds. Hours don't roll over into days: 90000 seconds is 25 hours.
    if (timePlayed < 0) timePlayed = 0;
    const int hours = timePlayed / 3600;
    const int rest = timePlayed - hours * 3600;
    return {ScreenWidgets::TwoDigits(hours), ScreenWidgets::TwoDigits(rest / 60), ScreenWidgets::TwoDigits(rest % 60)};
}

std::string DiggingLogUI::JoinedTime(int timePlayed)
{
    const auto parts = GetFormattedTime(timePlayed);
    return parts[0] + ":" + parts[1] + ":" + parts[2];
}

DiggingLogUI& DiggingLogUI::Build(engine::SceneObject& parent, DigLogType type, bool creditsEdition)
{
    // The nesting of frame, content and log matters: StepScroll moves the content, the frame's
    // height tells when it is out of view, and FrameOf, Show and StartScroll find both by walking
    // up the parents.
    engine::SceneObject& frame = ScreenWidgets::AddBox(parent, "Digging log frame", {}, kLogSize);
    engine::SceneObject& content = ScreenWidgets::AddBox(frame, "Digging log content", {}, kLogSize);
    engine::SceneObject& logObject = ScreenWidgets::AddBox(content, "Digging log", {}, kLogSize);
    // Kept inactive until the widgets are in place; otherwise OnEnable could fill a log whose
    // labels don't exist yet.
    logObject.SetActive(false);
    auto& log = logObject.AddComponent<DiggingLogUI>();
    log.m_DigLogType = type;
    log.m_IsScrollingCreditsDiggingLog = creditsEdition;
    log.scrollingRect = &engine::RectOf(content);

    // The log is a column: the title bar and two spacers, then the statistics; the credits' theme
    // table goes in at position 3, between them.
    auto& column = logObject.AddComponent<engine::LayoutGroup>();
    column.SetAxis(engine::LayoutGroup::Axis::VERTICAL);
    column.SetChildAlignment(engine::ChildAlignment::UPPER_CENTER);
    engine::SceneObject& titleBar = ScreenWidgets::AddBox(logObject, "title bar", {}, {kLogSize.x, kBannerHeight + 6.0f});
    // Goes through the addresses of the three handles so that each receives its own image. They
    // all start at the centre; FitBanner spreads them later.
    for (auto* image : {&log.decorationEndLeft, &log.decorationMiddle, &log.decorationEndRight}) {
        engine::SceneObject& o = ScreenWidgets::AddBox(titleBar, "banner", {}, {8.0f, kBannerHeight});
        auto& img = o.AddComponent<engine::UiImage>();
        img.SetColor({0.55f, 0.35f, 0.2f, 1.0f});
        *image = &img;
    }
    log.DiggingLogTextShadow = &AddShadow(titleBar, "title shadow", {}, {200.0f, kBannerHeight});
    log.DiggingLogText = &ScreenWidgets::AddText(titleBar, "title", {}, {200.0f, kBannerHeight}, 10.0f);
    Localize::Compose(*log.DiggingLogText, [term = std::string(kTitleTerm)] { return SaveContext::Translate(term); });
    Localize::Compose(*log.DiggingLogTextShadow, [term = std::string(kTitleTerm)] { return SaveContext::Translate(term); });
    ScreenWidgets::AddBox(logObject, "spacer", {}, {kLogSize.x, 4.0f});
    ScreenWidgets::AddBox(logObject, "spacer", {}, {kLogSize.x, 4.0f});

    for (int s = 0; s < STAT_COUNT; ++s) {
        const std::string name(kStatNames[static_cast<size_t>(s)]);
        engine::SceneObject& row = ScreenWidgets::AddBox(logObject, name, {}, {kLogSize.x, kRowPitch});
        Localize::Compose(ScreenWidgets::AddText(row, "label", {kLabelX, 0.0f}, {150.0f, kRowPitch}, kFontSize),
                          [term = std::string(kStatTerms[static_cast<size_t>(s)])] { return SaveContext::Translate(term); });
        // A log of totals outside the credits gets no shadows; its handles stay empty and
        // FillTotals passes over them.
        const bool withShadows = creditsEdition || type == DigLogType::Run;
        if (withShadows) log.m_ValueShadows[static_cast<size_t>(s)] = &AddShadow(row, name + "TextShadow", {kValueX, 0.0f}, {70.0f, kRowPitch});
        engine::TextLabel& value = ScreenWidgets::AddText(row, name + "Text", {kValueX, 0.0f}, {70.0f, kRowPitch}, kFontSize);
        log.m_ValueTexts[static_cast<size_t>(s)] = &value;
        // Sits on the row because UpdateList looks for it on the parent of the value label.
        auto& resize = row.AddComponent<TextContainerResize>();
        resize.m_Text = &value;
        // The credits show two numbers a row: the current run at x 30 and the totals at x 90.
        if (creditsEdition) {
            log.m_LeftShadows[static_cast<size_t>(s)] = &AddShadow(row, "Left_" + name + "TextShadow", {kLeftValueX, 0.0f}, {60.0f, kRowPitch});
            log.m_LeftTexts[static_cast<size_t>(s)] = &ScreenWidgets::AddText(row, "Left_" + name + "Text", {kLeftValueX, 0.0f}, {60.0f, kRowPitch}, kFontSize);
        }
    }
    if (creditsEdition) {
        ThemeStatRowUI& header = ThemeStatRowUI::Build(logObject, "theme header template");
        log.ThemeStatHeaderTemplate = &header.GetObject();
        ThemeStatRowUI& row = ThemeStatRowUI::Build(logObject, "theme row template");
        log.ThemeStatTemplate = &row.GetObject();
        log.LineBreakTemplate = &ScreenWidgets::AddBox(logObject, "line break template", {}, {kLogSize.x, kRowPitch});
        // Hangs one log height below the content's centre and moves with it; StepScroll uses the
        // size of this offset as the extra distance to travel.
        engine::SceneObject& checker = ScreenWidgets::AddBox(content, "offscreen checker", {0.0f, -kLogSize.y}, {1.0f, 1.0f});
        log.m_OffscreenChecker = &engine::RectOf(checker);
    }
    logObject.SetActive(true);
    return log;
}

void DiggingLogUI::OnEnable() { UpdateList(); }

void DiggingLogUI::UpdateList()
{
    for (const auto& t : {ThemeStatHeaderTemplate, ThemeStatTemplate, LineBreakTemplate}) {
        if (engine::SceneObject* o = t.Get()) o->SetActive(false);
    }
    // The credits retitle the log (and fit its banner); the other logs keep their title, the banner
    // fitted to it.
    if (engine::TextLabel* t = DiggingLogText.Get(); t && !m_IsScrollingCreditsDiggingLog) FitBanner(t->GetText());
    // The type is tested before the edition, so a log of type Run shows only the current run, even
    // with the credits flag set: no left column and no theme table.
    if (m_DigLogType == DigLogType::Run) {
        FillRunColumn(m_ValueTexts, nullptr);   // the run log leaves its shadows as they are
    } else {
        if (m_IsScrollingCreditsDiggingLog) SizeBanner();
        FillTotals();
        if (m_IsScrollingCreditsDiggingLog) {
            FillRunColumn(m_LeftTexts, &m_LeftShadows);
            BuildThemeTable();
        }
    }
    // Comes after the filling so that each resize works with the new text, not the previous one.
    // The time row is left out.
    for (int s = 0; s < STAT_COUNT; ++s) {
        if (s == TIME_PLAYED) continue;
        engine::TextLabel* t = m_ValueTexts[static_cast<size_t>(s)].Get();
        engine::SceneObject* holder = t ? t->GetObject().Parent() : nullptr;
        if (TextContainerResize* resize = holder ? holder->GetComponent<TextContainerResize>() : nullptr) resize->Resize();
    }
}

void DiggingLogUI::SizeBanner()
{
    // Translated afresh at each filling, and set on both labels before the fit so that text,
    // shadow and banner width agree.
    const std::string title = SaveContext::Translate(kCreditsTitleTerm);
    SetText(DiggingLogText, title);
    SetText(DiggingLogTextShadow, title);
    FitBanner(title);
}

void DiggingLogUI::FitBanner(const std::string& title)
{
    // Counts UTF-16 units, not bytes, so an accented letter that takes two bytes in UTF-8 doesn't
    // widen the banner twice. A character outside the basic plane still counts as two.
    const int length = static_cast<int>(SaveText::ToUtf16(title).size());
    const float width = kBannerCharWidth * static_cast<float>(length) + kBannerPadding;
    if (engine::UiImage* middle = decorationMiddle.Get()) {
        engine::RectTransform& r = middle->GetRect();
        r.SetSizeDelta({width, r.SizeDelta().y});
        r.SetAnchoredPosition({0.0f, r.AnchoredPosition().y});
    }
    if (engine::UiImage* left = decorationEndLeft.Get()) {
        engine::RectTransform& r = left->GetRect();
        // The ends sit half the width either side of the centred middle piece: a width of 120 puts
        // them at -60 and 60. Heights and vertical positions stay as they were.
        r.SetAnchoredPosition({-width / 2.0f, r.AnchoredPosition().y});
    }
    if (engine::UiImage* right = decorationEndRight.Get()) {
        engine::RectTransform& r = right->GetRect();
        r.SetAnchoredPosition({width / 2.0f, r.AnchoredPosition().y});
    }
}

void DiggingLogUI::FillTotals()
{
    const DigResults* stats = DigResults::Instance();
    // Without a results object every total reads zero, so the rows are still filled.
    const std::array<int, STAT_COUNT> values = stats
        ? std::array<int, STAT_COUNT>{stats->TotalGoldCollected(), stats->TotalTimePlayed(), stats->TotalDirtDug(),
                                      stats->TotalGoldSpent(), stats->TotalEnemiesDefeated(),
                                      stats->TotalSecretRoomsDiscovered(), stats->TotalDamageTaken(),
                                      stats->TotalRelicsWielded(), stats->TotalCogsCollected()}
        : std::array<int, STAT_COUNT>{};
    for (int s = 0; s < STAT_COUNT; ++s) {
        const auto i = static_cast<size_t>(s);
        SetText(m_ValueTexts[i], s == TIME_PLAYED ? JoinedTime(values[i]) : std::to_string(values[i]));
        if (engine::TextLabel* shadow = m_ValueShadows[i].Get()) {
            // Copies the label's finished text instead of formatting again, so the two can't
            // differ; with no value label the shadow keeps its old text.
            if (engine::TextLabel* t = m_ValueTexts[i].Get()) shadow->SetText(t->GetText());
        }
    }
}

void DiggingLogUI::FillRunColumn(StatTexts& texts, StatTexts* shadows)
{
    using ID = RunHistory::INT::ID;
    // The gem counts feed the rows named for gold. The order follows kStatNames.
    constexpr std::array<ID, STAT_COUNT> kIds = {ID::GEMS_COLLECTED, ID::TIME_PLAYED, ID::DIRT_DUG, ID::GEMS_SPENT,
                                                 ID::ENEMIES_DEFEATED, ID::SECRET_ROOMS_DISCOVERED, ID::DAMAGE_TAKEN,
                                                 ID::RELICS_WIELDED, ID::COGS_COLLECTED};
    const RunHistory* run = RunHistory::Current();
    for (int s = 0; s < STAT_COUNT; ++s) {
        const auto i = static_cast<size_t>(s);
        // With no current run the column shows zeros and a zero time.
        const int value = run ? run->GetInt(kIds[i]) : 0;
        SetText(texts[i], s == TIME_PLAYED ? JoinedTime(value) : std::to_string(value));
        if (shadows) {
            // Unlike in FillTotals, a shadow whose label is missing is emptied.
            if (engine::TextLabel* shadow = (*shadows)[i].Get()) shadow->SetText(texts[i] ? texts[i]->GetText() : "");
        }
    }
}

void DiggingLogUI::AddLineBreak(int& counter)
{
    // The counter moves on even when there is no template to size a break. With one, a call at 5
    // puts the break at sibling index 5 and leaves 6 for whatever follows.
    ++counter;
    if (!LineBreakTemplate) return;
    engine::SceneObject& copy = ScreenWidgets::AddBox(GetObject(), "line break", {}, engine::RectOf(*LineBreakTemplate).SizeDelta());
    copy.SetSiblingIndex(counter - 1);
    copy.SetActive(true);
    m_TableCopies.push_back(&copy);
}

void DiggingLogUI::BuildThemeTable()
{
    // A second filling replaces the table rather than adding another.
    for (const auto& copy : m_TableCopies) {
        if (engine::SceneObject* o = copy.Get()) engine::Destroy(o);
    }
    m_TableCopies.clear();
    // Checked after the old copies are gone, so a log lacking either template ends up with no
    // table. The two templates only switch the table on here; the rows themselves are built fresh.
    if (!ThemeStatHeaderTemplate || !ThemeStatTemplate) return;

    int counter = kFirstTablePosition;
    ThemeStatRowUI& header = ThemeStatRowUI::Build(GetObject(), "theme header");
    m_TableCopies.push_back(&header.GetObject());
    header.UpdateAsHeader(kHeaderPosition);
    AddLineBreak(counter);

    RunHistory* run = RunHistory::Current();
    int r = counter;
    bool alternate = false;
    for (int t = 0; t < RunHistory::kThemeCount; ++t) {
        // Themes without time in this run use up neither a position nor a colour. If r starts at 4
        // and only themes 0, 2 and 5 were played, they get 4, 5 and 6 in white, alternate, white,
        // and the closing breaks land at 7 and 8. Without a run, only the header and the breaks
        // remain.
        if (!run || run->GetThemeData(t).GetInt(RunHistory::INT::ID::TIME_PLAYED) <= 0) continue;
        ThemeStatRowUI& row = ThemeStatRowUI::Build(GetObject(), "theme row");
        m_TableCopies.push_back(&row.GetObject());
        row.UpdateAsData(r, static_cast<ThemeId>(t), alternate ? AlternatingColor : kWhite);
        alternate = !alternate;
        ++r;
    }
    counter = r;
    AddLineBreak(counter);
    AddLineBreak(counter);
}

engine::SceneObject* DiggingLogUI::FrameOf(DiggingLogUI& log)
{
    // Two parents up, as Build nests them; null when either is missing.
    engine::SceneObject* content = log.GetObject().Parent();
    return content ? content->Parent() : nullptr;
}

void DiggingLogUI::Show(bool shown)
{
    if (engine::SceneObject* frame = FrameOf(*this)) frame->SetActive(shown);
    // A finished roll switches the content off, so showing must switch it on again or the log
    // would stay hidden. Hiding leaves the content's own state alone.
    if (engine::SceneObject* content = GetObject().Parent(); content && shown) content->SetActive(true);
    GetObject().SetActive(shown);
}

void DiggingLogUI::StartScroll()
{
    // A second roll in one sitting starts from the bottom again.
    if (engine::RectTransform* content = scrollingRect.Get()) {
        // The first roll records the starting position and later rolls return to it. This doesn't
        // reactivate a content object that an earlier roll switched off; Show(true) does.
        if (!m_ScrollStart) m_ScrollStart = content->AnchoredPosition();
        else content->SetAnchoredPosition(*m_ScrollStart);
    }
    m_IsScrolledNearTop = false;
    m_IsScrolling = true;
    engine::SceneObject* parent = GetObject().Parent();
    engine::SceneObject* grandparent = parent ? parent->Parent() : nullptr;
    // The frame's rectangle, whose height StepScroll reads at each step.
    if (grandparent) parentRectTransform = &engine::RectOf(*grandparent);
}

void DiggingLogUI::StepScroll(float deltaSeconds)
{
    if (!m_IsScrolling) return;
    engine::RectTransform* content = scrollingRect.Get();
    if (!content) return;
    const engine::Vec2 p = content->AnchoredPosition();
    content->SetAnchoredPosition({p.x, p.y + CreditsLink::GetScrollSpeed(true) * deltaSeconds});
    const float checker = m_OffscreenChecker ? std::fabs(m_OffscreenChecker->AnchoredPosition().y) : 0.0f;
    // Measured after the move. As built, the checker offset and the frame height are both 260, so
    // the roll ends once the content's y passes 520 plus kTopMargin; at the default 50 units per
    // second, those 520 units take 10.4 seconds.
    const float d = content->AnchoredPosition().y - checker;
    const float h = parentRectTransform ? parentRectTransform->Height() : 0.0f;
    // Set kNearTopBefore units ahead of the end, or in the same step if one long frame crosses
    // both marks. It then stays set until the next StartScroll.
    if (d > h + kTopMargin - kNearTopBefore) m_IsScrolledNearTop = true;
    if (d > h + kTopMargin) {
        m_IsScrolling = false;
        // Takes the log with it, since the log is a child of the content.
        content->GetObject().SetActive(false);
    }
}

// Uses DeltaTime, where the bubbles behind the log use the unscaled step.
void DiggingLogUI::OnUpdate() { StepScroll(static_cast<float>(engine::Time::DeltaTime())); }
