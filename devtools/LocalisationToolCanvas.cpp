/*
 * Puts a LocalisationToolPanel on screen and drives it from the keyboard. Toggle builds the object
 * tree when there is none and then switches its root on or off; OnEnable and OnDisable follow that
 * switch, opening or closing the panel and holding or freeing the hero's input. While the tool
 * runs, OnUpdate hands key presses to the panel and then calls Refresh, which copies the panel's
 * state into the labels and the item box. The panel owns the selection, the language list and the
 * warning text; the canvas adds what it needs to avoid restarting or logging the same term twice.
 */
#include "devtools/LocalisationToolCanvas.hpp"

#include "devtools/DebugConsole.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "items/Inventory.hpp"
#include "player/input/PlayerInput.hpp"
#include "ui/widgets/ItemDescriptionBox.hpp"

namespace {

using CATEGORY = LocalisationToolPanel::CATEGORY;

constexpr float kWidth = 270.0f;
// The rows start 92 units down and take 9 * 11 = 99, so they end at 191, inside these 197. Another
// row or a taller one needs this raised as well.
constexpr float kHeight = 197.0f;   // the shown term, the warning and nine rows
constexpr float kRowHeight = 11.0f;
constexpr float kTextSize = 8.0f;
// Counted in bytes, as std::string::size gives it. Refresh turns a key of 30 into its first 20
// bytes and "..", which is 22 again.
constexpr size_t kTermColumnChars = 22;
constexpr engine::Color kBacking{0.0f, 0.0f, 0.0f, 0.8f};
constexpr engine::Color kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

// Anchors and pivot all sit at (0, 1), so topLeft is measured from the parent's upper left corner
// and y is negative downwards: {4, -16} is 4 units in and 16 down.
engine::TextLabel& Label(engine::SceneObject& parent, const char* name, engine::Vec2 topLeft, engine::Vec2 size, bool wrap = false)
{
    engine::RectTransform& rect = engine::RectOf(parent.CreateChild(name));
    rect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rect.SetPivot({0.0f, 1.0f});
    rect.SetAnchoredPosition(topLeft);
    rect.SetSizeDelta(size);
    engine::TextLabel& label = rect.GetObject().AddComponent<engine::TextLabel>();
    label.SetFontSize(kTextSize);
    label.SetWordWrap(wrap);
    label.SetAlignment(engine::HorizontalAlignment::LEFT, engine::VerticalAlignment::TOP);
    return label;
}

// A code without a column in the table comes back unchanged, so the label still has something to
// show.
std::string LanguageName(const std::string& code)
{
    for (const engine::LanguageColumn& column : engine::Localization::Table().Columns())
        if (column.code == code) return column.name;
    return code;
}

} // namespace

bool LocalisationToolCanvas::Toggle()
{
    // Instance is null before the first use and again after OnDestroy, so a tool whose object was
    // destroyed is simply built anew.
    if (!Instance) {
        engine::World* world = engine::World::Current();
        if (!world) return false;
        engine::SceneObject& root = world->CreateObject(std::string(kObjectName));
        world->DontDestroyOnLoad(root);
        // Switched off before the component is added, so that OnEnable waits for the SetActive at
        // the end of Toggle, when Build has filled the handles and Instance is set.
        root.SetActive(false);
        LocalisationToolCanvas& canvas = root.AddComponent<LocalisationToolCanvas>();
        Build(root, canvas);
        Instance = &canvas;
    }
    engine::SceneObject& object = Instance->GetObject();
    object.SetActive(!object.ActiveSelf());
    // The answer is m_Panel.m_IsOpen, which OnEnable and OnDisable change by way of Open and
    // Close. It therefore depends on SetActive running them before it returns.
    return IsOpen();
}

void LocalisationToolCanvas::Build(engine::SceneObject& root, LocalisationToolCanvas& canvas)
{
    root.AddComponent<engine::Canvas>().SetSortingOrder(kSortingOrder);
    engine::CanvasScaler& scaler = root.AddComponent<engine::CanvasScaler>();
    scaler.SetMode(engine::CanvasScaler::Mode::SCALE_WITH_SCREEN_SIZE);
    scaler.SetReferenceResolution({432.0f, 243.0f});
    engine::RectOf(root);
    engine::RectTransform& box = engine::RectOf(root.CreateChild("Panel"));
    box.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    box.SetPivot({1.0f, 1.0f});
    box.SetAnchoredPosition({-3.0f, -3.0f});
    box.SetSizeDelta({kWidth, kHeight});
    box.GetObject().AddComponent<engine::UiImage>().SetColor(kBacking);
    engine::SceneObject& panel = box.GetObject();
    canvas.m_Language = &Label(panel, "Language", {4.0f, -3.0f}, {120.0f, 10.0f});
    canvas.m_CategoryText = &Label(panel, "Category", {126.0f, -3.0f}, {70.0f, 10.0f});
    canvas.m_ImportText = &Label(panel, "Import", {220.0f, -3.0f}, {48.0f, 10.0f});
    canvas.m_MenuItemText = &Label(panel, "Shown term", {4.0f, -16.0f}, {kWidth - 8.0f, 60.0f}, true);
    canvas.m_WarningMessage = &Label(panel, "Warning", {4.0f, -78.0f}, {kWidth - 8.0f, 10.0f});
    canvas.m_WarningMessage->SetColor(LocalisationToolPanel::kRed);
    ItemDescriptionBox& itemBox = ItemDescriptionBox::Build(panel);
    engine::RectTransform& itemRect = engine::RectOf(itemBox.GetObject());
    itemRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    itemRect.SetPivot({0.5f, 1.0f});
    itemRect.SetAnchoredPosition({0.0f, -14.0f});
    itemBox.GetObject().SetLocalScale(engine::Vec2{0.85f, 0.85f});   // the game's box, inside the panel
    // Hidden to match the default category the panel opens on; ShowItem switches the box on and
    // hooks up its overflow event.
    itemBox.GetObject().SetActive(false);
    canvas.m_ItemDescriptionBox = &itemBox;
    // The order is term, status, fit, number, the same as the texts array in Refresh. Each column
    // leaves 2 units before the next: 4 + 116 = 120 against 122, and the last ends at 268 of 270.
    const float columns[4] = {4.0f, 122.0f, 206.0f, 250.0f};
    const float widths[4] = {116.0f, 82.0f, 42.0f, 18.0f};
    for (int r = 0; r < LocalisationToolPanel::kRows; ++r) {
        for (int c = 0; c < 4; ++c) {
            canvas.m_Lines[static_cast<size_t>(r)][static_cast<size_t>(c)] =
                &Label(panel, "Row", {columns[c], -92.0f - kRowHeight * static_cast<float>(r)}, {widths[c], kRowHeight});
        }
    }
}

// Looks the list up afresh on each call, so the result follows the current category, index and
// language without a cache to invalidate.
std::string LocalisationToolCanvas::DisplayedText() const
{
    const std::vector<std::string> list = LocalisationToolPanel::GetList(m_Panel.m_Category);
    const int index = m_Panel.m_TermIndex;
    // ClampItemIndex answers 1 even for an empty or one-term list, so the index can lie past the
    // end and has to be tested here.
    if (index < 0 || index >= static_cast<int>(list.size())) return {};
    const std::string& key = list[static_cast<size_t>(index)];
    switch (m_Panel.m_Category) {
    case CATEGORY::DEFAULT: return engine::Localization::Translate(key);
    case CATEGORY::ITEMS:
        return engine::Localization::Translate(LocalisationToolPanel::GetItemNameId(key)) + "\n" +
               engine::Localization::Translate(LocalisationToolPanel::GetItemDescriptionId(key));
    case CATEGORY::DIALOGUES: {
        const int speakerColumn = engine::Localization::Table().ColumnIndex(LocalisationToolPanel::kSpeakerColumn);
        const std::string speaker = engine::Localization::RawEntry(key, speakerColumn);
        std::string text = engine::Localization::Translate(key);
        // The raw speaker cell is passed, not its translation, because ShouldNameBeVisible
        // compares it with the raw cell of an earlier line.
        if (!speaker.empty() && m_Panel.ShouldNameBeVisible(index, CATEGORY::DIALOGUES, speaker)) {
            const std::string name = "Speakers/" + speaker;
            // A speaker "OWL" shows as the translation of "Speakers/OWL" when that term exists,
            // otherwise as the bare cell text "OWL".
            text = (engine::Localization::TermExists(name) ? engine::Localization::Translate(name) : speaker) + ": " + text;
        }
        return text;
    }
    }
    return {};
}

// Safe to call every frame: labels are simply rewritten, while the item box and the log act on a
// change alone. Rows come back kRows long with unused ones blank, so stale text from a longer list
// is overwritten.
void LocalisationToolCanvas::Refresh()
{
    const std::vector<LocalisationToolPanel::Row> rows = m_Panel.UpdateTermList();
    for (size_t r = 0; r < rows.size() && r < m_Lines.size(); ++r) {
        const LocalisationToolPanel::Row& row = rows[r];
        const std::string* texts[4] = {&row.term, &row.status, &row.fit, &row.number};
        for (size_t c = 0; c < 4; ++c) {
            engine::TextLabel* label = m_Lines[r][c].Get();
            if (!label) continue;
            // Long keys are cut to their column.
            label->SetText(c == 0 && texts[c]->size() > kTermColumnChars ? texts[c]->substr(0, kTermColumnChars - 2) + ".." : *texts[c]);
            if (c == 1) label->SetColor(row.statusColor);
            if (c == 2) label->SetColor(row.fitColor);
        }
    }
    const std::string shown = DisplayedText();
    const bool items = m_Panel.m_Category == CATEGORY::ITEMS;
    if (m_MenuItemText) {
        m_MenuItemText->GetObject().SetActive(!items);
        m_MenuItemText->SetText(shown);
    }
    if (ItemDescriptionBox* box = m_ItemDescriptionBox.Get()) {
        if (!items && box->GetObject().ActiveSelf()) box->GetObject().SetActive(false);
        // Forgetting the shown item makes a return to the items category start its text again,
        // even when the same term is selected.
        if (!items) m_ShownItem.clear();
        const std::vector<std::string> list = LocalisationToolPanel::GetList(m_Panel.m_Category);
        if (items && m_Panel.m_TermIndex >= 0 && m_Panel.m_TermIndex < static_cast<int>(list.size()))
            ShowItem(list[static_cast<size_t>(m_Panel.m_TermIndex)]);
    }
    // Set after ShowItem, since that may clear the panel's warning or have it raised again by an
    // overflow.
    if (m_WarningMessage) m_WarningMessage->SetText(m_Panel.m_WarningMessage);
    // The index is meaningful only with a filled code list; before that the current language is
    // shown as the localisation reports it.
    const std::string language = m_Panel.m_LanguageCodes.empty()
                                     ? engine::Localization::CurrentLanguage()
                                     : LanguageName(m_Panel.m_LanguageCodes[static_cast<size_t>(m_Panel.m_IndexLanguage)]);
    if (m_Language) m_Language->SetText(language);
    // Indexed by the CATEGORY value, so the order must stay 0, 1, 2 as in the enum; the digits are
    // the keys that OnUpdate reads.
    static constexpr const char* kCategoryNames[3] = {"1 DEFAULT", "2 ITEMS", "3 DIALOGUES"};
    if (m_CategoryText) m_CategoryText->SetText(kCategoryNames[static_cast<int>(m_Panel.m_Category)]);
    if (m_ImportText) {
        m_ImportText->SetText(m_Panel.ImportText());
        m_ImportText->SetColor(m_Panel.ImportText() == "Import" ? engine::Color::White() : kYellow);
    }
    // A developer run's log tells which term was shown in which language.
    const std::string logged = language + " " + rows[LocalisationToolPanel::kSelectedRow].number + " " +
                               rows[LocalisationToolPanel::kSelectedRow].term + " " + rows[LocalisationToolPanel::kSelectedRow].fit;
    // Refresh runs each frame, so without this comparison the same line would be logged every
    // time. The language is part of it, so cycling languages on one term logs again.
    if (logged != m_LastLogged) {
        engine::Log::Debug("localisation: " + logged + ": " + shown);
        m_LastLogged = logged;
    }
}

// Dereferences the box without a test, so the caller must have checked the handle, as Refresh
// does.
void LocalisationToolCanvas::ShowItem(const std::string& key)
{
    ItemDescriptionBox& box = *m_ItemDescriptionBox;
    // The language is part of the mark because the same key has to be laid out again after a
    // language change.
    const std::string shown = key + "|" + engine::Localization::CurrentLanguage();
    if (shown == m_ShownItem && box.GetObject().ActiveSelf()) return;   // shown already: let it scroll
    m_ShownItem = shown;
    if (!box.GetObject().ActiveSelf()) {
        box.GetObject().SetActive(true);
        // The box forgets its listeners whenever it is hidden.
        box.m_OverflowEvent.AddListener([this] { m_Panel.OnOverflow(); });
    }
    // Cleared before the text is handed over: a listener call during DisplayTextScroll sets the
    // warning anew, and clearing later would wipe it.
    m_Panel.m_WarningMessage.clear();
    // Items known to the inventory are shown from their own object; a key with no such item still
    // shows its name and description terms as plain text.
    if (const UpgradeItem* item = Inventory::FindItemByID(LocalisationToolPanel::GetItemIdStripped(key))) {
        box.DisplayTextScroll(*item, false, false, false, false);
    } else {
        box.DisplayTextScroll(engine::Localization::Translate(LocalisationToolPanel::GetItemNameId(key)),
                              engine::Localization::Translate(LocalisationToolPanel::GetItemDescriptionId(key)), false);
    }
    if (m_WarningMessage) m_WarningMessage->SetText(m_Panel.m_WarningMessage);
}

// Open comes before Refresh, because it resets the category and reads the language codes that
// Refresh displays. Starting on the default category also makes this Refresh hide an item box left
// on from the last session, so ShowItem adds its listener again later.
void LocalisationToolCanvas::OnEnable()
{
    m_Panel.Open();
    if (PlayerInput* input = PlayerInput::instance) input->DisableInput(std::string(kInputLock), false, false);
    Refresh();
}

// The lock is released under the same key that OnEnable took it with; the two must stay a pair.
void LocalisationToolCanvas::OnDisable()
{
    m_Panel.Close();
    if (PlayerInput* input = PlayerInput::instance) input->EnableInput(kInputLock);
}

void LocalisationToolCanvas::OnDestroy()
{
    // Compared first, so that destroying another instance leaves the registered one in place.
    if (Instance == this) Instance = nullptr;
}

void LocalisationToolCanvas::OnUpdate()
{
    // An import started last frame, its "Importing..." shown, is done now.
    m_Panel.StepImport();
    const engine::InputSystem* in = engine::InputSystem::Current();
    // The console's prompt takes the keys while it is shown.
    if (!in || DebugConsole::Console::IsShown()) return;
    using engine::KeyCode;
    m_Panel.StepArrows(in->GetKeyDown(KeyCode::DOWN_ARROW), in->GetKey(KeyCode::DOWN_ARROW), in->GetKeyDown(KeyCode::UP_ARROW),
                       in->GetKey(KeyCode::UP_ARROW));
    if (in->GetKeyDown(KeyCode::RIGHT_ARROW)) m_Panel.CycleLanguage(+1);
    if (in->GetKeyDown(KeyCode::LEFT_ARROW)) m_Panel.CycleLanguage(-1);
    if (in->GetKeyDown(KeyCode::ALPHA1)) m_Panel.SetDefaultCategory();
    if (in->GetKeyDown(KeyCode::ALPHA2)) m_Panel.SetItemsCategory();
    if (in->GetKeyDown(KeyCode::ALPHA3)) m_Panel.SetDialoguesCategory();
    if (in->GetKeyDown(KeyCode::I)) m_Panel.Import();
    Refresh();
}
