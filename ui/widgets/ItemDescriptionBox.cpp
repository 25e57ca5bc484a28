/*
 * Shows an item's coloured title and description, typed out or at once, with a corner line naming
 * its type. The item overload of DisplayTextScroll remembers the item and its options, builds the
 * text and passes it to the plain overload, which shows it or parks it while the label is
 * inactive; Step delivers the parked text later. DisplayItemTypeInfo has to follow the text,
 * because showing a text clears the corner. Relabel replays the remembered item after a language
 * change. Step also scrolls the bar and lets a press rush the typing once a few frames have
 * passed.
 */
#include "ui/widgets/ItemDescriptionBox.hpp"

#include <cmath>
#include <cstdio>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/text/TextEffects.hpp"
#include "foundation/text/TypeWriterText.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/Inventory.hpp"
#include "items/UpgradeItem.hpp"
#include "player/input/PlayerInput.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "ui/widgets/TextContainerResize.hpp"

namespace {
constexpr engine::Vec2 kItemBoxSize{300.0f, 70.0f};
constexpr engine::Color kItemBoxColor{0.06f, 0.05f, 0.09f, 0.92f};
constexpr float kItemBoxFontSize = 8.0f;
constexpr engine::Vec2 kItemBoxCornerSize{110.0f, 14.0f};
constexpr float kItemBoxIconSize = 12.0f;
constexpr std::string_view kItemBoxTypeTerm = "UI_TYPE";

bool ItemBoxArabic() { return engine::Localization::CurrentLanguage() == "Arabic"; }
bool ItemBoxJapanese() { return engine::Localization::CurrentLanguage() == "Japanese"; }

// A term's translation, or "" when the table lacks it or holds an empty text.
std::string ItemBoxTermOrEmpty(const std::string& term)
{
    // Both cases come back empty, so callers need a single test before using their fallback.
    if (!engine::Localization::TermExists(term) || engine::Localization::TranslatesToEmpty(term)) return {};
    return engine::Localization::Translate(term);
}

void ItemBoxReplaceAll(std::string& text, std::string_view key, std::string_view value)
{
    // The search goes on behind the inserted value, so a value that contains the key is not
    // replaced again without end.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
        text.replace(at, key.size(), value);
    }
}

void ItemBoxReplaceX(std::string& text, std::string_view value)
{
    // Translations may write the placeholder in either case.
    ItemBoxReplaceAll(text, "<x>", value);
    ItemBoxReplaceAll(text, "<X>", value);
}

void ItemBoxStopBip()
{
    SoundManager::Stop(ItemDescriptionBox::kTextBipSound);
}

void ItemBoxShow(const engine::Handle<engine::UiImage>& image, bool shown)
{
    if (engine::UiImage* i = image.Get()) i->GetObject().SetActive(shown);
}

void ItemBoxSetSprite(const engine::Handle<engine::UiImage>& image, const std::string& sprite)
{
    // A missing picture draws the library's placeholder.
    if (engine::UiImage* i = image.Get()) i->SetSprite(engine::SpriteLibrary::Get(sprite));
}

std::string ItemBoxStripTags(std::string_view text)
{
    std::string out(text);
    // Colour tags carry a value and so cannot be matched as fixed strings; each is cut from
    // "<color=" through the next ">". "<color=red>Hi</color>" ends up as "Hi".
    for (size_t at = out.find("<color="); at != std::string::npos; at = out.find("<color=", at)) {
        const size_t end = out.find('>', at);
        // A tag that is never closed stays in the text; without this stop, the erase length would
        // be wrong.
        if (end == std::string::npos) break;
        out.erase(at, end - at + 1);
    }
    ItemBoxReplaceAll(out, "</color>", "");
    for (std::string_view tag : TextEffects::AllKeywordsAndClosures) ItemBoxReplaceAll(out, tag, "");
    return out;
}

bool ItemBoxTouchControls()
{
    const PlayerInput* input = PlayerInput::instance;
    // True for every control type other than KEYS, and false while there is no PlayerInput.
    return input && input->ControlType() != PlayerInput::CONTROL_TYPE::KEYS;
}

engine::TextLabel& ItemBoxText(engine::SceneObject& parent, const char* name, engine::Vec2 pos, engine::Vec2 size)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(pos);
    auto& label = o.AddComponent<engine::TextLabel>();
    label.SetFontSize(kItemBoxFontSize);
    // The label takes no pointer events, so it cannot cover the box's full-size button.
    label.SetRaycastTarget(false);
    return label;
}

engine::UiImage& ItemBoxImage(engine::SceneObject& parent, const char* name, engine::Vec2 pos, float size)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta({size, size});
    r.SetAnchoredPosition(pos);
    auto& image = o.AddComponent<engine::UiImage>();
    image.SetRaycastTarget(false);
    return image;
}
} // namespace

std::function<ItemDescriptionBox::ShopScreenState()>& ItemDescriptionBox::ShopScreenQuery()
{
    // One query shared by all boxes, returned by reference so that it can be assigned. It is empty
    // until then, and ItemDescription allows for that.
    static std::function<ShopScreenState()> s_Query;
    return s_Query;
}

ItemDescriptionBox& ItemDescriptionBox::Build(engine::SceneObject& parent)
{
    engine::SceneObject& root = parent.CreateChild("Item description box");
    engine::RectOf(root).SetSizeDelta(kItemBoxSize);
    root.AddComponent<engine::UiImage>().SetColor(kItemBoxColor);
    auto& box = root.AddComponent<ItemDescriptionBox>();
    // The handler holds a handle, not a pointer, so a language change that arrives after the box
    // is gone finds nothing and does nothing.
    const engine::Handle<ItemDescriptionBox> self(&box);
    box.m_LocalizeHandler = engine::ScopedEventHandler<>(engine::Localization::LanguageChanged(), [self] {
        if (ItemDescriptionBox* b = self.Get()) b->Relabel();
    });

    // Leaves a margin inside the box: 300 by 70 becomes a text area of 284 by 56.
    engine::TextLabel& text = ItemBoxText(root, "Description", {0.0f, -4.0f}, {kItemBoxSize.x - 16.0f, kItemBoxSize.y - 14.0f});
    text.SetWordWrap(true);
    text.SetAlignment(engine::HorizontalAlignment::LEFT, engine::VerticalAlignment::TOP);
    box.m_TMP_Description = &text;
    text.GetObject().AddComponent<TextEffects>();
    box.m_TypeWriter = &text.GetObject().AddComponent<TypeWriterText>();

    // The corner line sits on the box's top edge.
    engine::SceneObject& corner = root.CreateChild("Item type info");
    engine::RectTransform& cornerRect = engine::RectOf(corner);
    cornerRect.SetSizeDelta(kItemBoxCornerSize);
    // Anchors and pivot share the top right corner, so the position reads as a plain offset from
    // it: 11 to the left and 9 down.
    cornerRect.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    cornerRect.SetPivot({1.0f, 1.0f});
    cornerRect.SetAnchoredPosition({-11.0f, -9.0f});
    corner.AddComponent<engine::UiImage>().SetColor({0.12f, 0.1f, 0.16f, 1.0f});
    box.m_ItemTypeInfoBox = &cornerRect;
    engine::SceneObject& iconHolder = corner.CreateChild("Corner icons");
    engine::RectOf(iconHolder).SetSizeDelta({kItemBoxIconSize, kItemBoxIconSize});
    // Measured from the corner line's middle: half of 110 to the left and 8 back in gives -47. The
    // move icon mirrors this at 47.
    engine::RectOf(iconHolder).SetAnchoredPosition({-kItemBoxCornerSize.x * 0.5f + 8.0f, 0.0f});
    box.m_ItemTypeImage = &ItemBoxImage(iconHolder, "Item type icon", {0.0f, 0.0f}, kItemBoxIconSize);
    // The holder's resting place must be noted before a MOVE item shifts it. Setting m_Started
    // keeps OnStart from recording the position again, possibly a shifted one.
    box.m_DefaultCornerTextPos = engine::RectOf(iconHolder).AnchoredPosition();
    box.m_Started = true;
    box.m_MoveTypeImage = &ItemBoxImage(corner, "Move type icon", {kItemBoxCornerSize.x * 0.5f - 8.0f, 0.0f}, kItemBoxIconSize);
    engine::TextLabel& typeText = ItemBoxText(corner, "Item type text", {6.0f, 0.0f}, {kItemBoxCornerSize.x - 20.0f, 12.0f});
    typeText.SetWordWrap(false);
    typeText.SetAlignment(engine::HorizontalAlignment::LEFT, engine::VerticalAlignment::MIDDLE);
    box.m_ItemTypeText = &typeText;

    box.m_ScrollTextArrowDown = &ItemBoxImage(root, "Scroll arrow down", {kItemBoxSize.x * 0.5f - 8.0f, -kItemBoxSize.y * 0.5f + 6.0f}, 8.0f).GetObject();
    box.m_ScrollTextArrowUp = &ItemBoxImage(root, "Scroll arrow up", {kItemBoxSize.x * 0.5f - 8.0f, kItemBoxSize.y * 0.5f - 14.0f}, 8.0f).GetObject();
    box.m_ScrollIndicator = &ItemBoxImage(root, "Scroll indicator", {kItemBoxSize.x * 0.5f - 4.0f, 0.0f}, 4.0f).GetObject();
    ItemBoxSetSprite(engine::Handle<engine::UiImage>(box.m_ScrollTextArrowDown->GetComponent<engine::UiImage>()), "ui scroll arrow down");
    ItemBoxSetSprite(engine::Handle<engine::UiImage>(box.m_ScrollTextArrowUp->GetComponent<engine::UiImage>()), "ui scroll arrow up");

    // An invisible button over the whole box: its alpha is 0, but it is a raycast target, so
    // presses still reach it. It starts switched off and is governed by OnEnable and Step.
    engine::SceneObject& hurry = ItemBoxImage(root, "Next full screen", {0.0f, 0.0f}, 8.0f).GetObject();
    engine::RectOf(hurry).SetSizeDelta(kItemBoxSize);
    hurry.GetComponent<engine::UiImage>()->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    hurry.GetComponent<engine::UiImage>()->SetRaycastTarget(true);
    box.m_NextFullScreenButton = &hurry.AddComponent<SimpleButton>();
    hurry.SetActive(false);
    return box;
}

std::string ItemDescriptionBox::TitleColor(const UpgradeItem& item)
{
    using T = UpgradeItem::TYPE;
    // The type decides first; the ID is searched only for types without a colour of their own, and
    // whatever matches neither gets the relic colour.
    switch (item.m_Type) {
    case T::RELIC: return std::string(kRelicColor);
    case T::BUFF: return std::string(kBuffColor);
    case T::MOVE: return std::string(kMoveColor);
    case T::ARMOUR: return std::string(kArmourColor);
    default: break;
    }
    if (item.m_ID.find("LEADERBOARD_") != std::string::npos) return std::string(kLeaderboardColor);
    if (item.m_ID.find("UNLOCK_SKIP_TO") != std::string::npos) return std::string(kSkipToColor);
    return std::string(kRelicColor);
}

std::string ItemDescriptionBox::GetFoodDescription(const UpgradeItem& item)
{
    std::string text;
    // The first effect that applies names the food: maximum health, then maximum magic, then
    // healing. A food with several effects is described by the earliest one. A raise of exactly
    // one has a term of its own without a number.
    if (item.m_TempHealthIncrease == 1) {
        text = engine::Localization::Translate("Items/FOOD_INCREASE_MAX_HP_ONE_DESCRIPTION");
    } else if (item.m_TempHealthIncrease > 1) {
        text = engine::Localization::Translate("Items/FOOD_INCREASE_MAX_HP_MULT_DESCRIPTION");
        ItemBoxReplaceX(text, std::to_string(item.m_TempHealthIncrease));
    } else if (item.m_MaxMagicIncrease == 1) {
        text = engine::Localization::Translate("Items/FOOD_INCREASE_MAX_MAGIC_ONE_DESCRIPTION");
    } else if (item.m_MaxMagicIncrease > 1) {
        text = engine::Localization::Translate("Items/FOOD_INCREASE_MAX_MAGIC_MULT_DESCRIPTION");
        ItemBoxReplaceX(text, std::to_string(item.m_MaxMagicIncrease));
    } else if (item.m_FoodValue == 2) {
        // m_FoodValue counts half hearts, so 2 is one whole health and 1 is a half.
        text = engine::Localization::Translate("Items/FOOD_RESTORE_ONE_HEALTH_DESCRIPTION");
    } else if (item.m_FoodValue == 1) {
        text = engine::Localization::Translate("Items/FOOD_RESTORE_HALF_HEALTH_DESCRIPTION");
    } else {
        text = engine::Localization::Translate("Items/FOOD_RESTORE_MULT_HEALTH_DESCRIPTION");
        std::string pips;
        // A value of 5 gives "2 1/2" and 6 gives "3". Japanese takes the decimal instead, 2.5 for
        // a value of 5, in full-width digits.
        if (ItemBoxJapanese()) {
            pips = Utilities::ToFullWidthNumbers(static_cast<float>(item.m_FoodValue) / 2.0f);
        } else if (item.m_FoodValue % 2 != 0) {
            pips = std::to_string((item.m_FoodValue - 1) / 2) + " 1/2";
        } else {
            pips = std::to_string(item.m_FoodValue / 2);
        }
        ItemBoxReplaceX(text, pips);
    }
    // A description under the item's own ID wins over the text built above.
    if (std::string own = ItemBoxTermOrEmpty("Items/" + item.m_ID + "_DESCRIPTION"); !own.empty()) text = std::move(own);
    return text;
}

std::string ItemDescriptionBox::ItemDescription(const UpgradeItem& item)
{
    // Special food skips the generated wording and is looked up by its ID like other items.
    if (item.m_Type == UpgradeItem::TYPE::FOOD && !item.m_IsSpecialFood) return GetFoodDescription(item);
    std::string description = ItemBoxTermOrEmpty("Items/" + item.m_ID + "_DESCRIPTION");
    if (description.empty()) {
        // A stage skip without words of its own borrows the stage's ("UNLOCK_" left off).
        constexpr std::string_view kUnlockPrefix = "UNLOCK_";
        if (item.HasPrefix("UNLOCK_SKIP_TO")) {
            // "UNLOCK_SKIP_TO_A" looks up "Items/SKIP_TO_A_DESCRIPTION".
            return engine::Localization::Translate("Items/" + item.m_ID.substr(kUnlockPrefix.size()) + "_DESCRIPTION");
        }
        // The text stored in the item is the last resort, and it is returned without any
        // placeholder being filled.
        return item.m_ItemDescription;
    }
    if (item.m_ID == "KEY_RELIC") {
        const Inventory* inventory = Inventory::GetInventory(1);
        // The description carries a live count, read each time the text is built; without an
        // inventory it shows 0.
        ItemBoxReplaceX(description, std::to_string(inventory ? inventory->NumberOfRelicsFromChallengesLeft() : 0));
    } else if (item.m_ID == "BLUEPRINT") {
        const auto& query = ShopScreenQuery();
        const ShopScreenState shop = query ? query() : ShopScreenState{};
        // The blueprint keeps its normal description only in an active shop screen that has no
        // vendor or is the armour shop. Anywhere else the "lost" wording replaces it.
        if (!(shop.active && (!shop.hasVendor || shop.armourShop))) {
            description = engine::Localization::Translate("Items/BLUEPRINT_LOST_DESCRIPTION");
        }
    }
    return description;
}

void ItemDescriptionBox::DisplayTextScroll(const UpgradeItem& item, bool typeWriterEffect, bool showTypeInfo,
                                           bool inOverworld, bool showTypeAsUnlock)
{
    // The address test skips copying the remembered item onto itself when the caller passes that
    // very object.
    if (!m_ShownItem || &*m_ShownItem != &item) m_ShownItem = item;
    m_ShownTypeInfo = showTypeInfo;
    m_ShownInOverworld = inOverworld;
    m_ShownAsUnlock = showTypeAsUnlock;
    // An item without a translated name falls back to the name stored in it.
    std::string name = ItemBoxTermOrEmpty("Items/" + item.m_ID + "_NAME");
    if (name.empty()) name = item.m_ItemName;
    const std::string title = TitleColor(item) + name + std::string(kWhite);
    // The title already carries its colours; the plain overload adds white after it.
    DisplayTextScroll(title + "\n" + ItemDescription(item), typeWriterEffect);
    // Comes after the text, since the plain overload empties the corner label and hides both
    // icons.
    if (showTypeInfo) DisplayItemTypeInfo(item, inOverworld, showTypeAsUnlock);
}

void ItemDescriptionBox::DisplayTextScroll(std::string_view title, std::string_view description, bool typeWriterEffect)
{
    // Forgets the item; otherwise a language change would replace this free text with the last
    // item's.
    m_ShownItem.reset();
    DisplayTextScroll(std::string(kRelicColor) + std::string(title) + std::string(kWhite) + "\n" + std::string(description),
                      typeWriterEffect);
}

bool ItemDescriptionBox::TextWidgetReady() const
{
    // A label that exists but sits under an inactive parent also counts as not ready.
    const engine::TextLabel* label = m_TMP_Description.Get();
    return label && label->GetObject().ActiveInHierarchy();
}

int ItemDescriptionBox::GetLineCount(engine::TextLabel& label, std::string_view text)
{
    // Borrows the label itself for measuring, so font and width match what will be shown, and then
    // puts its text back. Tags are stripped first so that they do not count as characters. The
    // forced updates are needed because the line count comes from the finished layout.
    const std::string previous = label.GetText();
    label.SetText(ItemBoxStripTags(text));
    label.ForceMeshUpdate();
    const int lines = label.LineCount();
    label.SetText(previous);
    label.ForceMeshUpdate();
    return lines;
}

void ItemDescriptionBox::DisplayTextScroll(std::string_view str, bool typeWriterEffect)
{
    // Only the latest request is kept: a second one made while waiting overwrites the first.
    // OnDisable discards it.
    if (!TextWidgetReady()) {
        m_PendingDisplay = true;
        m_PendingText = std::string(str);
        m_PendingTypeWriter = typeWriterEffect;
        return;
    }
    m_PendingDisplay = false;
    engine::TextLabel& label = *m_TMP_Description.Get();
    label.SetText({});
    const bool arabic = ItemBoxArabic();
    // Direction and alignment are set again for each text, because the language may have changed
    // since the last one.
    label.SetRightToLeft(arabic);
    label.SetAlignment(arabic ? engine::HorizontalAlignment::RIGHT : engine::HorizontalAlignment::LEFT, label.GetVerticalAlignment());
    // Measured before the visible lines are limited, and raised before the new text is placed in
    // the label.
    if (GetLineCount(label, str) > kOverflowLines) m_OverflowEvent.Invoke();
    for (const auto* hint : {&m_ScrollIndicator, &m_ScrollTextArrowDown, &m_ScrollTextArrowUp}) {
        if (engine::SceneObject* o = hint->Get()) o->SetActive(false);
    }
    label.SetMaxVisibleLines(kMaxVisibleLines);
    m_TimeSinceLineStart = 0;
    TypeWriterText* typeWriter = m_TypeWriter.Get();
    if (typeWriter) {
        // Clears a hurry left over from the previous text, which would otherwise rush this one as
        // well.
        typeWriter->FastForward = false;
        if (typeWriterEffect) typeWriter->DisplayText(str);
        else typeWriter->DisplayTextAtonce(str);
    } else {
        label.SetText(std::string(str));
    }
    // The corner starts empty for every text, so a free text does not keep the type line of an
    // item shown before it.
    if (engine::TextLabel* corner = m_ItemTypeText.Get()) corner->SetText({});
    ItemBoxShow(m_ItemTypeImage, false);
    ItemBoxShow(m_MoveTypeImage, false);
}

void ItemDescriptionBox::DisplayItemTypeInfo(const UpgradeItem& item, bool inOverworld, bool showTypeAsUnlock)
{
    using T = UpgradeItem::TYPE;
    const bool arabic = ItemBoxArabic();
    ItemBoxShow(m_ItemTypeImage, true);
    ItemBoxShow(m_MoveTypeImage, item.m_Type == T::MOVE);
    std::string text;
    engine::RectTransform* iconParent = nullptr;
    if (engine::UiImage* icon = m_ItemTypeImage.Get()) {
        // The icon's parent is what gets shifted for moves, so the icon keeps its place within it.
        if (engine::SceneObject* parent = icon->GetObject().Parent()) iconParent = &engine::RectOf(*parent);
    }
    auto tr = [](std::string_view term) { return engine::Localization::Translate(term); };
    if (inOverworld) {
        // A consumable reads as temporary even when it is to be shown as an unlock.
        if (item.m_IsConsumable) {
            ItemBoxSetSprite(m_ItemTypeImage, m_TemporarySprite);
            text = std::string(kTemporaryColor) + tr("UI_TEMPORARY");
        } else if (!showTypeAsUnlock) {
            ItemBoxSetSprite(m_ItemTypeImage, m_BuffUnlockSprite);
            text = std::string(kRelicColor) + tr("UI_PERMANENT");
        } else {
            ItemBoxSetSprite(m_ItemTypeImage, m_BuffUnlockSprite);
            // Types other than RELIC and FAMILIAR share the buff's unlock term.
            const char* term = item.m_Type == T::RELIC ? "UI_RELIC_UNLOCK" : item.m_Type == T::FAMILIAR ? "UI_FAMILIAR_UNLOCK" : "UI_BUFF_UNLOCK";
            text = std::string(kUnlockColor) + tr(term);
        }
    } else {
        // Undoes what an earlier MOVE item left behind, its shift and its visible second icon; the
        // MOVE case below applies both again.
        if (iconParent) iconParent->SetAnchoredPosition(m_DefaultCornerTextPos);
        if (engine::UiImage* move = m_MoveTypeImage.Get()) move->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
        switch (item.m_Type) {
        case T::RELIC:
            ItemBoxSetSprite(m_ItemTypeImage, m_RelicSprite);
            text = std::string(kRelicColor) + tr("UI_RELIC");
            break;
        case T::BUFF:
            ItemBoxSetSprite(m_ItemTypeImage, m_BuffSprite);
            text = std::string(kBuffColor) + tr("UI_BUFF");
            break;
        case T::ARMOUR:
            ItemBoxSetSprite(m_ItemTypeImage, m_ArmorSprite);
            text = std::string(kArmourColor) + tr("UI_ARMOR");
            break;
        case T::MOVE: {
            // Arabic swaps the two icons, so the general move picture goes where the kind's
            // picture otherwise sits.
            ItemBoxSetSprite(arabic ? m_MoveTypeImage : m_ItemTypeImage, m_MoveSprite);
            // Stands as it is when the item's move type is not in the table below.
            text = std::string(kMoveColor) + tr("UI_MOVE");
            // The move kinds' terms and their icons' places in m_MoveTypeSprites.
            struct Kind {
                UpgradeItem::MOVE_TYPE type;
                const char* term;
                int icon;
            };
            static constexpr Kind kKinds[] = {{UpgradeItem::MOVE_TYPE::JUMP_SLASH, "UI_MOVE_AIR_NAME", 1},
                                              {UpgradeItem::MOVE_TYPE::DOWNTHRUST, "UI_MOVE_DOWNTHRUST_NAME", 0},
                                              {UpgradeItem::MOVE_TYPE::CHARGE, "UI_MOVE_CHARGE_NAME", 3},
                                              {UpgradeItem::MOVE_TYPE::SLASH, "UI_MOVE_ATTACK_NAME", 2}};
            for (const Kind& kind : kKinds) {
                if (kind.type != item.m_MoveType) continue;
                // The table's icon number is the index into m_MoveTypeSprites and does not follow
                // the table's order: CHARGE takes entry 3, DOWNTHRUST entry 0.
                const std::string& sprite = m_MoveTypeSprites[static_cast<size_t>(kind.icon)];
                ItemBoxSetSprite(arabic ? m_ItemTypeImage : m_MoveTypeImage, sprite);
                // Arabic puts the kind before the type word, other languages after it. For CHARGE
                // outside Arabic the line is the translated UI_TYPE, a colon, then the translated
                // UI_MOVE_CHARGE_NAME.
                if (arabic) {
                    text = std::string(kWhite) + " " + tr(kind.term) + ": </color>" + std::string(kMoveColor) +
                           tr(kItemBoxTypeTerm) + "</color>";
                } else {
                    text = std::string(kMoveColor) + " " + tr(kItemBoxTypeTerm) + ": </color>" + std::string(kWhite) +
                           tr(kind.term) + "</color>";
                }
            }
            if (engine::UiImage* move = m_MoveTypeImage.Get()) move->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
            // Computed from the resting place, not from the current one, so showing several moves
            // in a row does not add up the shifts.
            if (iconParent) iconParent->SetAnchoredPosition(m_DefaultCornerTextPos - engine::Vec2{kMoveCornerShift, 0.0f});
            break;
        }
        default:
            break;
        }
    }
    if (engine::RectTransform* corner = m_ItemTypeInfoBox.Get()) {
        // In Arabic the corner line moves to the box's top left, with positive x pointing inward.
        // Otherwise it hangs from the top right, where a MOVE sits 28 in instead of 11.
        if (arabic) {
            corner->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
            corner->SetPivot({0.0f, 1.0f});
            corner->SetAnchoredPosition({28.0f, -9.0f});
        } else {
            corner->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
            corner->SetPivot({1.0f, 1.0f});
            corner->SetAnchoredPosition({item.m_Type == T::MOVE ? -28.0f : -11.0f, -9.0f});
        }
    }
    if (engine::TextLabel* label = m_ItemTypeText.Get()) {
        label->SetText(text);
        label->SetRightToLeft(arabic);
        // Refits after the text is set, so the container measures the new words.
        if (auto* resize = label->GetObject().GetComponentInParent<TextContainerResize>()) resize->Resize();
    }
}

void ItemDescriptionBox::Relabel()
{
    // Free texts leave no item behind, so they stay in the language they were given in.
    if (!m_ShownItem) return;
    // A copy, because the call below assigns to m_ShownItem while still reading the item it was
    // given. The text appears at once instead of being typed anew.
    const UpgradeItem item = *m_ShownItem;
    DisplayTextScroll(item, false, m_ShownTypeInfo, m_ShownInOverworld, m_ShownAsUnlock);
}

void ItemDescriptionBox::ResetScrollbar()
{
    if (engine::Slider* bar = m_Scrollbar.Get()) bar->SetValue(1.0f);
}

void ItemDescriptionBox::OnStart()
{
    if (m_Started) return;   // recorded when built
    // Reached by boxes that did not come from Build: their layout's own holder position becomes
    // the resting place for the move shift.
    if (engine::UiImage* icon = m_ItemTypeImage.Get()) {
        if (engine::SceneObject* parent = icon->GetObject().Parent()) m_DefaultCornerTextPos = engine::RectOf(*parent).AnchoredPosition();
    }
    m_Started = true;
}

void ItemDescriptionBox::OnEnable()
{
    if (TypeWriterText* typeWriter = m_TypeWriter.Get()) typeWriter->FastForward = false;
    m_TimeSinceLineStart = 0;
    if (SimpleButton* hurry = m_NextFullScreenButton.Get()) hurry->GetObject().SetActive(ItemBoxTouchControls());
}

void ItemDescriptionBox::OnDisable()
{
    // Overflow listeners last until the box is switched off and must be added again for the next
    // showing. A parked text is dropped too, so that it does not turn up later.
    m_OverflowEvent.Clear();
    m_PendingDisplay = false;
    m_PendingText.clear();
}

void ItemDescriptionBox::OnUpdate() { Step(static_cast<float>(engine::Time::UnscaledDeltaTime())); }

void ItemDescriptionBox::Hurry()
{
    // The typewriter reads the flag on its own; the typing sound is stopped here so that it does
    // not run on past the rushed text.
    if (TypeWriterText* typeWriter = m_TypeWriter.Get()) typeWriter->FastForward = true;
    ItemBoxStopBip();
}

void ItemDescriptionBox::Step(float unscaledDeltaTime)
{
    // Runs first, so a parked text starts on the first frame its label is active. The copy keeps
    // the view valid if the call, or a listener it invokes, changes m_PendingText.
    if (m_PendingDisplay && TextWidgetReady()) DisplayTextScroll(std::string(m_PendingText), m_PendingTypeWriter);
    const PlayerInput* input = PlayerInput::instance;
    if (engine::Slider* bar = m_Scrollbar.Get(); bar && input && input->InputPlayer()) {
        // Scaled by real time, so the scroll speed depends neither on the frame rate nor on a
        // paused game clock.
        bar->SetValue(bar->Value() + input->InputPlayer()->GetAxis("stickLeftVert") * m_ScrollSpeed * unscaledDeltaTime);
    }
    TypeWriterText* typeWriter = m_TypeWriter.Get();
    SimpleButton* hurry = m_NextFullScreenButton.Get();
    // Once nothing is being typed, the hurry state is reset and the full-size button is switched
    // off, so it stops catching presses meant for other controls.
    if (!typeWriter || !typeWriter->TextIsBeingTyped()) {
        if (typeWriter) typeWriter->FastForward = false;
        m_TimeSinceLineStart = 0;
        if (hurry) hurry->GetObject().SetActive(false);
        return;
    }
    ++m_TimeSinceLineStart;
    // Counts frames, not seconds. Until the limit is passed presses are ignored, so the press that
    // opened the box does not rush its text as well.
    if (m_TimeSinceLineStart <= kFramesBeforeHurry) return;
    if (input && (input->GetSelectButtonDown() || input->GetBackButtonDown())) Hurry();
    if (hurry) {
        // Checked again every frame while typing, so the button follows a change of control type.
        hurry->GetObject().SetActive(ItemBoxTouchControls());
        if (hurry->isPressed()) Hurry();
    }
}
