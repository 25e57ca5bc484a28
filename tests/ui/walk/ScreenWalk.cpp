/*
 * Opens the screens of the game's canvas one after another, collects the labels they show, and
 * reports text that is an untranslated key, left in English, without a glyph, overlapping or
 * outside its panel. Screens() gives named pairs of open and close functions. A caller builds the
 * canvas with CanvasFixture, opens a screen, lets Settle run its frames, hands the returned root
 * to the label checks, and closes the screen before the next. The screens share one canvas, one
 * inventory and the installed progress records, so closing matters as much as opening: what one
 * leaves behind would show up in the next.
 */
#include "tests/ui/walk/ScreenWalk.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>

#include "engine/core/Files.hpp"
#include "engine/core/Value.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/ItemTable.hpp"
#include "save/SaveManager.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/text/FontLibrary.hpp"
#include "engine/text/RichText.hpp"
#include "items/Inventory.hpp"
#include "save/AccessibilityMenu.hpp"
#include "save/LanguageMenu.hpp"
#include "save/VideoOptions.hpp"
#include "ui/UICanvas.hpp"
#include "ui/endrun/EndOfRunPanel.hpp"
#include "ui/pause/MissionsMenu.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/popups/GenericMessagePopup.hpp"
#include "ui/popups/NewItem.hpp"
#include "ui/screens/CompendiumUI.hpp"
#include "ui/screens/DiggingLogUI.hpp"
#include "ui/screens/FeatsUI.hpp"
#include "ui/screens/ProgressRecordsLink.hpp"
#include "ui/screens/ProfileSelectMenu.hpp"
#include "ui/settings/ControllerOptions.hpp"
#include "ui/settings/GameplaySettings.hpp"
#include "ui/title/TitleScreen.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace screenwalk {
namespace {
// Activates the pause menu without choosing a tab and returns its object, which becomes the root
// whose labels are checked. Null means that the canvas has no pause menu.
engine::SceneObject* Pause(UICanvas& ui)
{
    PauseMenu* menu = ui.m_PauseMenuMenu.Get();
    if (!menu) return nullptr;
    menu->GetObject().SetActive(true);
    return &menu->GetObject();
}

// Serves as the close function of the pause screens in general, so it shuts each kind of page
// whether or not it was open. Hiding the menu alone would leave a page open inside it, to appear
// again with the next pause screen.
void ClosePause(UICanvas& ui)
{
    if (PauseMenu* menu = ui.m_PauseMenuMenu.Get()) {
        menu->OpenSettingsPage(nullptr);
        menu->CloseCompendium();
        menu->CloseDiggingLog();
        menu->CloseFeats();
        menu->GetObject().SetActive(false);
    }
}

// The pages have different types, so the handle's member pointer is a template argument and one
// function covers them. The pointer is resolved when the screen is opened, as no canvas exists yet
// when the list is made.
template <class Page>
Screen SettingsPage(std::string name, engine::Handle<Page> PauseMenu::*page)
{
    return {std::move(name),
            [page](UICanvas& ui) -> engine::SceneObject* {
                engine::SceneObject* root = Pause(ui);
                PauseMenu* menu = ui.m_PauseMenuMenu.Get();
                menu->OpenOptions();
                Page* p = (menu->*page).Get();
                if (!p) return nullptr;
                // The options tab is opened first and the page on top of it, the same order a
                // player goes through.
                menu->OpenSettingsPage(&p->GetObject());
                return root;
            },
            ClosePause};
}

// The name is the word compendium and the index, as in "compendium 0". The screenshot test looks
// screens up by that exact text, so changing it would drop the picture.
Screen CompendiumCategory(int category)
{
    return {"compendium " + std::to_string(category),
            [category](UICanvas& ui) -> engine::SceneObject* {
                engine::SceneObject* root = Pause(ui);
                PauseMenu* menu = ui.m_PauseMenuMenu.Get();
                menu->OpenOptions();
                menu->OpenCompendium();
                // The list's marked row and the category on show are set separately. Setting both
                // keeps the heading that is marked in step with the rows beside it.
                if (OptionsMenu* list = menu->m_CompendiumMenu.Get()) list->SetSelectionIndex(category);
                if (CompendiumUI* c = menu->m_Compendium.Get()) c->ShowCategory(category);
                return root;
            },
            ClosePause};
}

// The catalogue items the walk unlocked, to lock again when it leaves the screen.
std::vector<const UpgradeItem*>& UnlockedForTheWalk()
{
    // Holds pointers to the inventory's own items, not copies. They are good only as long as that
    // inventory's catalogue, so closing the screen empties the list before another canvas can be
    // built.
    static std::vector<const UpgradeItem*> s_Added;
    return s_Added;
}

// A compendium category with every item a player can own owned, so each row shows the item's own name and
// description rather than the few a new profile has.
Screen UnlockedCompendiumCategory(int category)
{
    Screen screen = CompendiumCategory(category);
    screen.name += " (everything unlocked)";
    // Copies the plain open function before it is replaced below. The new one captures this copy,
    // so it does not call itself.
    auto open = screen.open;
    screen.open = [open](UICanvas& ui) -> engine::SceneObject* {
        if (Inventory* inv = Inventory::Player1Inventory) {
            for (const UpgradeItem& item : inv->Catalogue()) {
                // Items never kept for good (the genie's rod, the broken mail) are not the compendium's.
                if (inv->DoesPlayerHavePermItem(item) || !item.m_UnlockableForCompletionPurposes) continue;
                // Items the player already has were skipped above, so the list names just those
                // added here, and closing takes away nothing that was owned before.
                inv->AddPermItem(item, false, false);
                UnlockedForTheWalk().push_back(&item);
            }
        }
        // Runs after the items are added, so the compendium finds them owned when it is opened.
        return open(ui);
    };
    screen.close = [](UICanvas& ui) {
        ClosePause(ui);
        if (Inventory* inv = Inventory::Player1Inventory) {
            for (const UpgradeItem* item : UnlockedForTheWalk()) inv->RemovePermItem(*item);
        }
        // Cleared even when there is no inventory any more, so that no stale pointer reaches the
        // next opening.
        UnlockedForTheWalk().clear();
    };
    return screen;
}

// The feats the story ships, read back from the term table's feat names (the story's own list is a
// later folder's) with the icons the feat list names, every other one earned, so the feats screen
// shows full rows in both looks.
class TableFeats : public IProgressRecords {
public:
    // Makes one feat for each feat name in the term table, in the table's order. A feat found in
    // the table but not in the feat list is kept, without an icon.
    TableFeats()
    {
        // The icons the feat list names, by the key its terms use (the platform id's last part, or the ID).
        std::map<std::string, std::string> icons;
        // If the file is missing or does not parse, the icon map stays empty and the feats still
        // appear, so the labels can be checked without pictures.
        if (const auto text = engine::Files::ReadText(engine::Paths::DataPath() / "story" / "feats.json")) {
            if (const auto list = engine::Value::Parse(*text)) {
                for (const engine::Value& f : (*list)["feats"].Items()) {
                    std::string ios = f["iosAchievementId"].AsString();
                    // Keeps what follows the last dot, or the whole id if it has none:
                    // "a.b.first_dig" becomes "first_dig", and the next line makes it "FIRST_DIG".
                    ios = ios.substr(ios.rfind('.') == std::string::npos ? 0 : ios.rfind('.') + 1);
                    for (char& c : ios) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                    // Stores the icon under both spellings a term may use, so the lookup below
                    // needs just the term's key.
                    icons["SERVICES_ACHIEVEMENT_" + ios] = icons["FEAT_" + f["id"].AsString()] = f["sprite"].AsString();
                }
            }
        }
        const std::string prefix = "Achievements/";
        const std::string platform = "SERVICES_ACHIEVEMENT_";
        const std::string suffix = "_NAME";
        for (const std::string& term : engine::Localization::Table().Terms()) {
            // The length test comes before the suffix comparison. It keeps the subtraction there
            // from wrapping below zero, and it leaves at least one character for the key.
            if (term.rfind(prefix, 0) != 0 || term.size() <= prefix.size() + suffix.size() ||
                term.compare(term.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            // Cuts off both ends: "Achievements/FEAT_12_NAME" leaves "FEAT_12", whose idName below
            // becomes "12".
            std::string key = term.substr(prefix.size(), term.size() - prefix.size() - suffix.size());
            // The id is the feat's place in the list, so ids run from 0 without gaps. IsFeatLocked
            // counts on that to alternate the rows.
            FeatRecords::FEAT feat{static_cast<int>(m_Feats.size()), key, "", 10, ""};
            if (key.rfind(platform, 0) == 0) {
                std::string id = key.substr(platform.size());
                // For "SERVICES_ACHIEVEMENT_FIRST_DIG" the idName is "FIRST_DIG" and the platform
                // id "walk.first_dig". The lower case mirrors the upper-casing done for the icon
                // keys.
                for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                feat.idName = key.substr(platform.size());
                feat.iosAchievementId = "walk." + id;
            } else if (key.rfind("FEAT_", 0) == 0) {
                feat.idName = key.substr(5);
            }
            if (auto icon = icons.find(key); icon != icons.end()) feat.sprite = icon->second;
            m_Feats.push_back(feat);
        }
    }
    std::vector<FeatRecords::FEAT> Feats() override { return m_Feats; }
    // Odd ids are locked and even ones earned, so neighbouring rows show the two looks.
    bool IsFeatLocked(int id) override { return id % 2 == 1; }
    std::vector<CompendiumRecords::MementoRecord> MementoData() override { return {}; }
    bool IsMementoUnlocked(int) override { return false; }
    std::vector<CompendiumRecords::EnemyRecord> EnemyData() override { return {}; }
    std::vector<CompendiumRecords::SignRecord> SignData() override { return {}; }
    std::vector<UpgradeItem> GetAllFoodList() override { return {}; }

private:
    std::vector<FeatRecords::FEAT> m_Feats;
};

// The end panel as the third run's end shows it, every time the walk opens it: with the dig-again
// choice, which the first two runs' ends leave out.
void ShowEndPanelOfAThirdRun(EndOfRunPanel& panel)
{
    // Written again before each opening, so the panel starts from two finished runs no matter what
    // an earlier opening left in the save.
    SaveManager::SetInt(EndOfRunPanel::kTotalRunsKey, 2);
    panel.ShowPanel();
}

Screen Popup(GenericMessagePopup::TYPE type)
{
    return {"message pop-up " + std::to_string(static_cast<int>(type)),
            [type](UICanvas& ui) -> engine::SceneObject* {
                GenericMessagePopup* popup = ui.m_GenericMessagePopup.Get();
                if (!popup) return nullptr;
                popup->Open(type, "", false);
                return &popup->GetObject();
            },
            [](UICanvas& ui) {
                if (GenericMessagePopup* popup = ui.m_GenericMessagePopup.Get()) {
                    // The panel of this type is closed as well as the popup's object, or it would
                    // still be open under the next type's text.
                    popup->CloseAllPanels();
                    popup->GetObject().SetActive(false);
                }
            }};
}
} // namespace

// Builds a new list on each call, and the functions take the canvas as an argument, so the list
// can be made before or after a canvas and used with more than one.
std::vector<Screen> Screens()
{
    std::vector<Screen> out;
    out.push_back({"title",
                   [](UICanvas& ui) -> engine::SceneObject* {
                       TitleScreen* t = ui.m_TitleScreen.Get();
                       if (!t) return nullptr;
                       t->GetObject().SetActive(true);
                       // Without this the labels would be measured while the title is still
                       // playing its opening.
                       t->SkipStartAnim();
                       return &t->GetObject();
                   },
                   [](UICanvas& ui) {
                       if (TitleScreen* t = ui.m_TitleScreen.Get()) t->GetObject().SetActive(false);
                   }});
    out.push_back({"profile",
                   [](UICanvas& ui) -> engine::SceneObject* {
                       TitleScreen* t = ui.m_TitleScreen.Get();
                       if (!t || !t->m_ProfileSelect) return nullptr;
                       t->GetObject().SetActive(true);
                       t->ProfileSelect();
                       // Returns the profile select's object and not the title's, so the title's
                       // own labels are left out of this screen's checks.
                       return &t->m_ProfileSelect->GetObject();
                   },
                   [](UICanvas& ui) {
                       if (TitleScreen* t = ui.m_TitleScreen.Get()) {
                           t->CloseProfileSelect();
                           t->GetObject().SetActive(false);
                       }
                   }});
    out.push_back({"pause gear", [](UICanvas& ui) -> engine::SceneObject* {
                       engine::SceneObject* root = Pause(ui);
                       if (root) ui.m_PauseMenuMenu->OpenGear();
                       return root;
                   }, ClosePause});
    out.push_back({"pause options", [](UICanvas& ui) -> engine::SceneObject* {
                       engine::SceneObject* root = Pause(ui);
                       if (root) ui.m_PauseMenuMenu->OpenOptions();
                       return root;
                   }, ClosePause});
    out.push_back({"pause missions", [](UICanvas& ui) -> engine::SceneObject* {
                       engine::SceneObject* root = Pause(ui);
                       if (root) ui.m_PauseMenuMenu->OpenMissions();
                       return root;
                   }, ClosePause});
    out.push_back(SettingsPage("options gameplay", &PauseMenu::m_GameplayPage));
    out.push_back(SettingsPage("options video", &PauseMenu::m_VideoPage));
    out.push_back(SettingsPage("options language", &PauseMenu::m_LanguagePage));
    out.push_back(SettingsPage("options accessibility", &PauseMenu::m_AccessibilityPage));
    out.push_back(SettingsPage("options controls", &PauseMenu::m_ControlsPage));
    out.push_back(SettingsPage("options remap", &PauseMenu::m_RemapPage));
    // Runs to the category count, so a category added to the compendium joins the walk by itself.
    // The next loop repeats just the item categories with their items unlocked.
    for (int c = 0; c < CompendiumUI::CATEGORY_COUNT; ++c) out.push_back(CompendiumCategory(c));
    for (int c = 0; c < CompendiumUI::kItemCategories; ++c) out.push_back(UnlockedCompendiumCategory(c));
    out.push_back({"digging log", [](UICanvas& ui) -> engine::SceneObject* {
                       engine::SceneObject* root = Pause(ui);
                       ui.m_PauseMenuMenu->OpenOptions();
                       ui.m_PauseMenuMenu->OpenDiggingLog();
                       return root;
                   }, ClosePause});
    out.push_back({"feats", [](UICanvas& ui) -> engine::SceneObject* {
                       // Made at the first opening and not at program start, because its
                       // constructor reads the term table. It is static because the link is given
                       // its address, which must stay valid until the close function installs
                       // null.
                       static TableFeats s_Feats;
                       // Installed before OpenFeats, so the feats screen finds these records when
                       // it opens.
                       ProgressRecordsLink::Install(&s_Feats);
                       engine::SceneObject* root = Pause(ui);
                       ui.m_PauseMenuMenu->OpenOptions();
                       ui.m_PauseMenuMenu->OpenFeats();
                       return root;
                   },
                   [](UICanvas& ui) {
                       ClosePause(ui);
                       ProgressRecordsLink::Install(nullptr);
                   }});
    out.push_back({"end panel", [](UICanvas& ui) -> engine::SceneObject* {
                       EndOfRunPanel* p = ui.m_EndOfRunPanel.Get();
                       if (!p) return nullptr;
                       ShowEndPanelOfAThirdRun(*p);
                       p->ShowGoldPage();
                       return &p->GetObject();
                   },
                   [](UICanvas& ui) {
                       if (EndOfRunPanel* p = ui.m_EndOfRunPanel.Get()) p->GetObject().SetActive(false);
                   }});
    out.push_back({"end panel stats", [](UICanvas& ui) -> engine::SceneObject* {
                       EndOfRunPanel* p = ui.m_EndOfRunPanel.Get();
                       if (!p) return nullptr;
                       ShowEndPanelOfAThirdRun(*p);
                       p->ShowStatsPage();
                       return &p->GetObject();
                   },
                   [](UICanvas& ui) {
                       if (EndOfRunPanel* p = ui.m_EndOfRunPanel.Get()) p->GetObject().SetActive(false);
                   }});
    // Covers the popup types from 0 up to kTypeCount, so a new type is walked once that count
    // includes it.
    for (int t = 0; t < GenericMessagePopup::kTypeCount; ++t) out.push_back(Popup(static_cast<GenericMessagePopup::TYPE>(t)));
    out.push_back({"new item", [](UICanvas& ui) -> engine::SceneObject* {
                       NewItem* box = ui.m_NewItemBox.Get();
                       // Looks the item up through the inventory, so a canvas without a catalogue
                       // gives null here and the screen reports that it could not open.
                       const UpgradeItem* item = Inventory::FindItemByID("HORSESHOE");
                       if (!box || !item) return nullptr;
                       box->Open(*item, false, nullptr, false, false, true, false, false);
                       return &box->GetObject();
                   },
                   [](UICanvas& ui) {
                       if (NewItem* box = ui.m_NewItemBox.Get()) box->GetObject().SetActive(false);
                   }});
    // Each screen shows the display where play has it: the canvas's own placement keeps it off the
    // screen under the title and the profile select, and in place over a run's menus.
    for (Screen& screen : out) {
        // The old function is moved into the new lambda's capture before the result is assigned
        // back, so the wrapper owns it. The placement has to follow open, since it depends on
        // which screen is showing.
        screen.open = [open = std::move(screen.open)](UICanvas& ui) -> engine::SceneObject* {
            engine::SceneObject* root = open(ui);
            ui.RepositionButtons(0.0f);
            return root;
        };
    }
    return out;
}

// Gathers the labels a player could see: enabled, active up through their parents, not empty and
// not fully transparent. A faint label still counts, as its text can still be read.
std::vector<engine::TextLabel*> VisibleLabels(engine::SceneObject& root)
{
    std::vector<engine::TextLabel*> out;
    for (engine::TextLabel* label : root.GetComponentsInChildren<engine::TextLabel>(false)) {
        if (!label->IsEnabled() || !label->GetObject().ActiveInHierarchy() || label->GetText().empty()) continue;
        if (label->GetColor().a <= 0.0f) continue;
        out.push_back(label);
    }
    return out;
}

// Names an object from the topmost parent down, such as "Canvas game/Panel/Label", so a fault can
// be traced when several labels share a name.
std::string PathOf(const engine::SceneObject& o)
{
    std::string path = o.Name();
    for (const engine::SceneObject* p = o.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

// Returns the first trouble found, or an empty string if there is none. It tries a bare key first,
// then English left over in another language, then characters without a glyph.
std::string CheckText(engine::TextLabel& label)
{
    const std::string& text = label.GetText();
    // Matches texts shaped like a key even when the table has no such term: "UI/START_GAME" and
    // "UI_BIG" match, while "OK" does not, as it has neither a slash nor an underscore part.
    static const std::regex kKeyLike(R"(^[A-Za-z]+/[A-Z0-9_]+$|^[A-Z][A-Z0-9]*(_[A-Z0-9]+)+$)");
    if (engine::Localization::TermExists(text) || std::regex_match(text, kKeyLike)) return "shows the key '" + text + "'";
    // A text that is some term's English while another language is on was set once and never relabelled.
    const std::string& language = engine::Localization::CurrentLanguage();
    if (language != "English") {
        static std::map<std::string, std::string> s_EnglishTexts;
        // Filled once and kept, since the English column does not depend on the language in use.
        // When two terms share an English text, emplace keeps the first.
        if (s_EnglishTexts.empty()) {
            const engine::TermTable& table = engine::Localization::Table();
            for (const std::string& term : table.Terms()) {
                const std::string* english = table.Find(term, "English");
                if (english && english->size() > 1) s_EnglishTexts.emplace(*english, term);
            }
        }
        auto it = s_EnglishTexts.find(text);
        // A word that is the same in both languages is no fault, so the term's translation must
        // differ from the text shown.
        if (it != s_EnglishTexts.end() && engine::Localization::Translate(it->second) != text) {
            return "stays English '" + text + "' (" + it->second + ")";
        }
        // A text put together from terms and values: a term's English inside it.
        for (const auto& [english, term] : s_EnglishTexts) {
            const size_t at = text.find(english);
            // English texts under four characters are skipped here, because they turn up by chance
            // inside other words.
            if (english.size() < 4 || at == std::string::npos) continue;
            // Bytes from 0x80 up belong to UTF-8 characters beyond ASCII and count as letters. The
            // English must stand as a word of its own: "Gold" inside "Golden" is passed over
            // because an "e" follows it.
            auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || static_cast<unsigned char>(c) >= 0x80; };
            if ((at > 0 && letter(text[at - 1])) || (at + english.size() < text.size() && letter(text[at + english.size()]))) continue;
            const std::string translated = engine::Localization::Translate(term);
            // If the translation is in the text as well, the term was translated and the English
            // match comes from something else.
            if (translated != english && text.find(translated) == std::string::npos) {
                return "holds English '" + english + "' (" + term + ") in '" + text + "'";
            }
        }
    }
    engine::FontLibrary& fonts = engine::FontLibrary::Get();
    engine::FontAsset* font = fonts.Find(label.FontName());
    // The fallback fonts depend on the language, so a character may be drawable in Japanese and
    // not in Arabic with the same label font.
    const std::vector<engine::FontAsset*> fallbacks = fonts.FallbackTable(engine::Localization::CurrentLanguage());
    bool inTag = false;
    for (char32_t c : engine::DecodeUtf8(text)) {
        if (c == U'<') inTag = true;
        // Markup between angle brackets is not drawn, so its characters need no glyph.
        if (inTag) {
            if (c == U'>') inTag = false;
            continue;
        }
        // Control characters, the space and the no-break space leave no mark, so a font without
        // them is no fault.
        if (c < 0x20 || c == U' ' || c == 0xA0) continue;
        bool drawn = font && font->HasGlyph(c);
        for (engine::FontAsset* f : fallbacks) drawn = drawn || (f && f->HasGlyph(c));
        if (!drawn) return "no font draws U+" + std::to_string(static_cast<unsigned>(c)) + " of '" + text + "'";
    }
    return {};
}

} // namespace screenwalk

namespace screenwalk {
namespace {
constexpr float kSlack = 1.0f;   // canvas units a glyph's edge may touch past a box

engine::Rect Shrunk(engine::Rect r, float by) { return {r.x + by, r.y + by, r.width - 2.0f * by, r.height - 2.0f * by}; }

// Allows the slack on all four sides: in a panel from 0 to 100, text from -1 to 101 still counts
// as inside.
bool Inside(const engine::Rect& inner, const engine::Rect& outer)
{
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

std::string Describe(const engine::Rect& r)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f,%.0f %.0fx%.0f)", r.x, r.y, r.width, r.height);
    return buf;
}

// A picture running past both edges of the screen, across or up and down, shows no edge there: it
// reads as a backdrop, and the label must stay in the panel drawn on it.
bool IsBackdrop(const engine::Rect& box, const engine::Rect& screen)
{
    // On a screen 1280 wide, a picture from -20 to 1300 runs past both edges and is a backdrop.
    // One from 40 to 1300 shows its left edge and can be a panel.
    const bool across = box.x <= screen.x + kSlack && box.x + box.width >= screen.x + screen.width - kSlack;
    const bool upAndDown = box.y <= screen.y + kSlack && box.y + box.height >= screen.y + screen.height - kSlack;
    return across || upAndDown;
}

// The nearest ancestor drawn as a picture behind the label, larger than the label's own box and not a
// backdrop: the box the label must stay in. Without one, the canvas (the screen).
engine::SceneObject* PanelOf(engine::SceneObject& o)
{
    // The topmost parent is the canvas. Its rectangle serves as the screen for the backdrop test
    // and as the panel when no picture qualifies.
    engine::SceneObject* top = &o;
    while (top->Parent()) top = top->Parent();
    const engine::Rect screen = engine::RectOf(*top).CanvasRect();
    const engine::Rect own = engine::RectOf(o).CanvasRect();
    // Walks outward from the parent, so the first picture that fits is the innermost. Pictures
    // smaller than the label in either direction, such as an icon it hangs from, are passed over.
    for (engine::SceneObject* p = o.Parent(); p; p = p->Parent()) {
        auto* image = p->GetComponent<engine::UiImage>();
        if (!image || !image->IsEnabled() || image->GetColor().a <= 0.05f) continue;
        const engine::Rect box = engine::RectOf(*p).CanvasRect();
        if (box.width >= own.width && box.height >= own.height && !IsBackdrop(box, screen)) return p;
    }
    return top;
}

// The window a masked list shows its rows through, or nullptr.
engine::SceneObject* MaskOf(engine::SceneObject& o)
{
    for (engine::SceneObject* p = o.Parent(); p; p = p->Parent()) {
        if (p->GetComponent<engine::RectMask>()) return p;
    }
    return nullptr;
}

// One label drawn over another on purpose: its shadow or outline (same text, nearly the same place).
bool IsTwin(const LabelBox& a, const LabelBox& b)
{
    // Labels with different texts are not twins however close they lie, so real overlaps are still
    // reported.
    if (a.label->GetText() != b.label->GetText()) return false;
    const auto shadow = [](const LabelBox& box) {
        const std::string& name = box.label->GetObject().Name();
        return name.find("shadow") != std::string::npos || name.find("outline") != std::string::npos;
    };
    // A name with shadow or outline in it is enough at any distance. Otherwise both corners must
    // lie within 4 units: an offset of 3 by 3 is a twin, one of 3 by 5 is not.
    return shadow(a) || shadow(b) || (std::abs(a.text.x - b.text.x) < 4.0f && std::abs(a.text.y - b.text.y) < 4.0f);
}
} // namespace

// Pairs each drawn label with the rectangle its text fills and the panel it should stay in. Labels
// without characters or with an empty box are left out, since they cannot overlap anything.
std::vector<LabelBox> LabelBoxes(engine::SceneObject& root)
{
    std::vector<LabelBox> out;
    for (engine::TextLabel* label : VisibleLabels(root)) {
        if (label->CharacterCount() == 0) continue;
        const engine::Rect bounds = label->TextBounds();
        if (bounds.width <= 0.0f || bounds.height <= 0.0f) continue;
        const engine::RectTransform& rect = engine::RectOf(label->GetObject());
        LabelBox box;
        box.label = label;
        // The bounds are in the label's own space. Mapping them to canvas units lets labels under
        // different parents, scaled or moved, be compared with each other and with their panels.
        box.text = engine::RectTransform::MapRect(rect.CanvasFrame(), bounds);
        // A row scrolled out of its list's window is not drawn; one partly in is clipped to it.
        if (engine::SceneObject* mask = MaskOf(label->GetObject())) {
            const engine::Rect window = engine::RectOf(*mask).CanvasRect();
            if (!window.Overlaps(box.text)) continue;
            // A list's window takes precedence over any picture behind the row, because the window
            // decides what part of the row can be seen.
            box.panelObject = mask;
        } else {
            box.panelObject = PanelOf(label->GetObject());
        }
        box.panel = engine::RectOf(*box.panelObject).CanvasRect();
        out.push_back(box);
    }
    return out;
}

// Adds its findings to faults and returns the last one added, or an empty string when these boxes
// gave none.
std::string CheckLayout(const std::vector<LabelBox>& boxes, std::vector<std::string>& faults, const std::string& where)
{
    // The list may already hold faults from earlier screens, so the result is judged by growth and
    // not by whether the list is empty.
    const size_t before = faults.size();
    for (size_t i = 0; i < boxes.size(); ++i) {
        const LabelBox& a = boxes[i];
        if (!Inside(a.text, a.panel)) {
            faults.push_back(where + ": " + PathOf(a.label->GetObject()) + " '" + a.label->GetText() + "' " + Describe(a.text) +
                             " leaves its panel " + PathOf(*a.panelObject) + " " + Describe(a.panel));
        }
        // Starts after i, so a pair is compared once and a label is not compared with itself.
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const LabelBox& b = boxes[j];
            // Both boxes shrink by 1 on each side, so texts must share more than 2 units to count.
            // If one ends at 100 and the next starts at 98.5, the shrunk edges are 99 and 99.5 and
            // they do not meet.
            if (IsTwin(a, b) || !Shrunk(a.text, kSlack).Overlaps(Shrunk(b.text, kSlack))) continue;
            faults.push_back(where + ": " + PathOf(a.label->GetObject()) + " '" + a.label->GetText() + "' " + Describe(a.text) +
                             " overlaps " + PathOf(b.label->GetObject()) + " '" + b.label->GetText() + "' " + Describe(b.text));
        }
    }
    return faults.size() == before ? std::string() : faults.back();
}

} // namespace screenwalk

namespace screenwalk {

// Sets up what the canvas reads before it is built: a fresh save, the screen size, the inventory,
// the sound manager and the camera. The drawn flag adds a real camera component, for tests that
// render pictures.
void CanvasFixture::BuildCanvas(engine::Vec2 screenSize, bool drawn)
{
    SaveManager::ResetForTests();
    SaveManager::Initialize();
    engine::Camera::SetTargetScreenSizeOverride(screenSize);
    engine::SceneObject& inventory = world.CreateObject("Inventory Player 1");
    // Inactive while the component is added and given its catalogue, so the inventory goes active
    // with its items already in place.
    inventory.SetActive(false);
    inventory.AddComponent<Inventory>().SetCatalogue(ItemTable::LoadShipped());
    inventory.SetActive(true);
    world.CreateObject("Sound Manager").AddComponent<SoundManager>(std::vector<SoundManager::SOUND>{}, std::vector<SoundManager::SOUND>{});
    engine::SceneObject& camera = world.CreateObject("Main Camera");
    if (drawn) camera.AddComponent<engine::Camera>().SetBackgroundColor({0.18f, 0.22f, 0.3f, 1.0f});
    camera.AddComponent<CameraController>();   // the canvas takes its pixel scale from the game camera
    m_Canvas = &UICanvas::Build(world.CreateObject("Canvas game"));
    // Undrawn, the canvas would lay itself out for the default window while the camera scales for
    // the size asked: it takes the size the renderer would give it.
    if (auto* c = m_Canvas->GetObject().GetComponent<engine::Canvas>()) c->SetScreenSize(screenSize);
    // One frame lets the new objects start and lay themselves out before a test opens a screen.
    RunFrame(1.0 / 60.0);
}

void CanvasFixture::TearDown()
{
    // A test that is skipped before BuildCanvas still comes through here, with no canvas to put
    // back.
    if (m_Canvas) {
        if (LanguageMenu* menu = m_Canvas->m_LanguageMenu.Get()) menu->SetLanguage("en");
    }
    // The routing is static and outlives the canvas. A hook a test has set, such as isPaused,
    // would otherwise answer for the next test.
    UICanvas::Routing() = {};
    engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
    SaveManager::ResetForTests();
}

void CanvasFixture::Frames(int n)
{
    for (int i = 0; i < n; ++i) RunFrame(1.0 / 60.0);
}

// Runs frames until the open screen has stopped changing. It needs BuildCanvas to have run and the
// canvas to have a pause menu, whose compendium and feats pages it asks.
void CanvasFixture::Settle()
{
    Frames(2);
    const CompendiumUI* compendium = m_Canvas->m_PauseMenuMenu->m_Compendium.Get();
    // Rows are added over several frames. The limit of 600 frames, ten seconds at 60 a second,
    // ends the wait without failing if the list does not finish, so the test goes on with the rows
    // it has.
    for (int i = 0; i < 600 && compendium && compendium->IsPopulating(); ++i) Frames(1);
    const FeatsUI* feats = m_Canvas->m_PauseMenuMenu->m_Feats.Get();
    for (int i = 0; i < 600 && feats && feats->IsPopulating(); ++i) Frames(1);
    // The end panel's prompts and its page hint show once its opening has played and the gems are banked.
    const EndOfRunPanel* end = m_Canvas->m_EndOfRunPanel.Get();
    // The end panel is waited for only while it is showing, as its flags do not change on a hidden
    // panel and the loop would run to its limit.
    if (end && end->GetObject().ActiveInHierarchy()) {
        for (int i = 0; i < 600 && !(end->m_FinishedAnim && end->m_TransferComplete); ++i) Frames(1);
        // One more frame after both flags are set, so that what they reveal is laid out before it
        // is measured.
        Frames(1);
    }
}

} // namespace screenwalk
