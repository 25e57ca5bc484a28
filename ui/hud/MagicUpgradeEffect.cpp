/*
 * Shows a short word and a number as sprites, one symbol slot per character. Build makes the slots
 * hidden, takes the sprite sets from a data file that is read once per run, and registers
 * generated sprites for characters that have no art. DoEffect looks up the sets it needs, fills
 * the slots through Take, lines them up with Arrange and starts ShowFor, which hides them after a
 * delay. The slots and the list of placeholder names are shared between these steps, so Build has
 * to come before DoEffect.
 */
#include "ui/hud/MagicUpgradeEffect.hpp"

#include <cstdlib>
#include <optional>
#include <set>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "engine/core/World.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/text/RichText.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace {
constexpr float kSoundVolume = 0.7f;
constexpr int kSoundGapSteps = 8;
constexpr int kSoundPriority = 0;
constexpr float kShowSeconds = 1.2f;
constexpr float kCharacterGap = 1.0f;
constexpr float kNumberGap = 3.0f;   // between the word and the number
constexpr float kPlaceholderTextSize = 8.0f;

// The initial values double as the built-in characters, used when the data file cannot be read or
// lacks one of the first two lists.
struct LetteringData {
    engine::PlaceholderDesc front;
    engine::PlaceholderDesc back;
    std::vector<std::string> level{"L", "v"};
    std::vector<std::string> number{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    std::vector<std::string> custom;
};

// Reads "#RRGGBB" into an opaque colour: "#295CB8" splits into 41, 92 and 184, which come out as
// about 0.16, 0.36 and 0.72. On failure out keeps its old value, so callers can preload a default.
bool ParseHex(const std::string& s, engine::Color& out)
{
    if (s.size() != 7 || s[0] != '#') return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
    // strtoul stops at the first character it cannot use, so anything but the terminator here
    // means the text was not a whole number.
    if (*end != '\0') return false;
    out = {static_cast<float>((v >> 16) & 0xFF) / 255.0f, static_cast<float>((v >> 8) & 0xFF) / 255.0f,
           static_cast<float>(v & 0xFF) / 255.0f, 1.0f};
    return true;
}

// A missing list gives the fallback, but a list that is present without a usable string comes back
// empty. Entries that are empty or not strings are dropped without a log line.
std::vector<std::string> Strings(const engine::Value& v, const char* key, std::vector<std::string> fallback)
{
    if (!v[key].IsArray()) {
        engine::Log::Error("magic lettering: " + std::string(MagicUpgradeEffect::kFile) + " has no list \"" + key + "\"; using the built-in one");
        return fallback;
    }
    std::vector<std::string> out;
    for (const engine::Value& item : v[key].Items()) {
        if (item.IsString() && !item.AsString().empty()) out.push_back(item.AsString());
    }
    return out;
}

// The defaults are set first and each key then replaces only its own part, so a file with a bad
// colour still supplies its characters.
LetteringData LoadData()
{
    LetteringData d;
    d.front.width = d.back.width = 8;
    d.front.height = d.back.height = 10;
    d.front.hasColor = d.back.hasColor = true;
    d.front.color = {0.9f, 0.95f, 1.0f, 1.0f};
    d.back.color = {0.16f, 0.36f, 0.72f, 1.0f};
    const std::optional<std::string> text = engine::Files::ReadText(engine::Paths::DataPath() / MagicUpgradeEffect::kFile);
    std::string error;
    const std::optional<engine::Value> root = text ? engine::Value::Parse(*text, &error) : std::nullopt;
    if (!root || !root->IsObject()) {
        // The parse error is empty when the file is missing or holds valid data that is not an
        // object, hence the test before it is appended.
        engine::Log::Error("magic lettering: " + std::string(MagicUpgradeEffect::kFile) + (text ? " is malformed" : " is missing") +
                           (error.empty() ? "" : ": " + error) + "; using the built-in characters");
        return d;
    }
    const engine::Value& r = *root;
    // Takes exactly two entries, width then height; with any other count the 8 by 10 default
    // stays.
    if (r["size"].IsArray() && r["size"].Items().size() == 2) {
        d.front.width = d.back.width = r["size"].Items()[0].AsInt();
        d.front.height = d.back.height = r["size"].Items()[1].AsInt();
    }
    if (r["frontColor"].IsString()) ParseHex(r["frontColor"].AsString(), d.front.color);
    if (r["backColor"].IsString()) ParseHex(r["backColor"].AsString(), d.back.color);
    d.level = Strings(r, "level", d.level);
    d.number = Strings(r, "number", d.number);
    // There are no built-in custom symbols, so without this list DoEffect refuses a custom symbol
    // ID.
    d.custom = Strings(r, "custom", {});
    return d;
}

// Sprite names made here rather than drawn: their front shows the character written over it.
std::set<std::string, std::less<>>& PlaceholderNames()
{
    // One set for the whole program: Build adds names to it and Take looks them up.
    static std::set<std::string, std::less<>> names;
    return names;
}

const LetteringData& Data()
{
    // Loaded on the first call and then kept, so a change to the data file shows only after a
    // restart.
    static const LetteringData d = LoadData();
    return d;
}

// The side and the character alone decide the name, so a character found in several lists shares
// one pair of sprites. "front" and "7" give "magic lettering front 7".
std::string SpriteName(std::string_view side, std::string_view c) { return "magic lettering " + std::string(side) + " " + std::string(c); }

std::vector<MagicUpgradeEffect::CharacterSpriteSet> Sets(const std::vector<std::string>& characters)
{
    std::vector<MagicUpgradeEffect::CharacterSpriteSet> sets;
    for (const std::string& c : characters) sets.push_back({c, SpriteName("front", c), SpriteName("back", c)});
    return sets;
}

// One character: a grandparent and a parent rectangle around the back image, the front over it.
MagicUpgradeEffect::CharacterSymbol AddSymbol(engine::SceneObject& parent, const std::string& name)
{
    // Take sets the width of both rectangles and Arrange moves the outer one. Both reach them by
    // going up from the front image, so this nesting depth must stay.
    engine::SceneObject& outer = parent.CreateChild(name);
    engine::SceneObject& inner = outer.CreateChild("Inner");
    MagicUpgradeEffect::CharacterSymbol s;
    // Created before the front, since later siblings draw on top.
    engine::SceneObject& back = inner.CreateChild("Back");
    s.imageBack = &back.AddComponent<engine::UiImage>();
    engine::SceneObject& front = inner.CreateChild("Front");
    s.imageFront = &front.AddComponent<engine::UiImage>();
    // Placeholder art writes its character on the front.
    engine::SceneObject& letter = front.CreateChild("Character");
    auto& label = letter.AddComponent<engine::TextLabel>();
    label.SetFontSize(kPlaceholderTextSize);
    label.SetColor({0.1f, 0.2f, 0.5f, 1.0f});
    // Take finds this object by its name and turns it on only for generated sprites.
    letter.SetActive(false);
    for (engine::UiImage* i : {s.imageBack.Get(), s.imageFront.Get()}) i->SetRaycastTarget(false);
    return s;
}

void SetWidth(engine::SceneObject* o, float width)
{
    if (!o) return;
    engine::RectTransform& r = engine::RectOf(*o);
    r.SetSizeDelta({width, r.SizeDelta().y});
}

// Lays the characters out left to right, skipping hidden ones.
void Arrange(const std::vector<MagicUpgradeEffect::CharacterSymbol>& symbols, float& x)
{
    // x is the left edge of the next character and is handed back to the caller. For two
    // characters 8 wide, starting at 0, the centres fall at 4 and 13 and x ends at 18.
    for (const auto& s : symbols) {
        // An enabled front image marks a slot in use, so this has to run after Take.
        if (!s.imageFront || !s.imageFront->IsEnabled()) continue;
        engine::SceneObject* outer = s.imageFront->GetObject().Parent() ? s.imageFront->GetObject().Parent()->Parent() : nullptr;
        if (!outer) continue;
        const float w = engine::RectOf(*outer).SizeDelta().x;
        engine::RectOf(*outer).SetAnchoredPosition({x + w * 0.5f, 0.0f});
        x += w + kCharacterGap;
    }
}
} // namespace

MagicUpgradeEffect& MagicUpgradeEffect::Build(engine::SceneObject& parent)
{
    engine::SceneObject& root = parent.CreateChild("Magic upgrade effect");
    auto& effect = root.AddComponent<MagicUpgradeEffect>();
    for (size_t i = 0; i < kLevelCharacters; ++i) effect.levelSymbols.push_back(AddSymbol(root, "Level " + std::to_string(i)));
    for (size_t i = 0; i < kNumberCharacters; ++i) effect.numberSymbols.push_back(AddSymbol(root, "Number " + std::to_string(i)));
    const LetteringData& d = Data();
    effect.levelSpriteSets = Sets(d.level);
    effect.numberSpriteSets = Sets(d.number);
    effect.customSymbolSets = Sets(d.custom);
    for (const std::vector<std::string>* list : {&d.level, &d.number, &d.custom}) {
        for (const std::string& c : *list) {
            // Generated once per character, so the names resolve to sized, coloured placeholders.
            for (const auto& [side, desc] : {std::pair{"front", &d.front}, std::pair{"back", &d.back}}) {
                const std::string name = SpriteName(side, c);
                // A sprite that already exists under the name wins and is not listed as a
                // placeholder, so no letter is written over it. The first test also skips the work
                // when a second effect is built.
                if (PlaceholderNames().count(name) || engine::SpriteLibrary::Has(name)) continue;
                engine::SpriteLibrary::Register(name, engine::SpriteLibrary::Get(name, *desc));
                PlaceholderNames().insert(name);
            }
        }
    }
    // New images are switched off here, so nothing shows until DoEffect enables the slots it
    // fills.
    for (engine::UiImage* i : root.GetComponentsInChildren<engine::UiImage>(true)) i->SetEnabled(false);
    return effect;
}

// Gives a pair ready for DoEffect: "LV:" and 7 become "Lv" and "07". The padding only fills up to
// two digits, so 100 stays three characters long and DoEffect refuses it.
std::pair<std::string, std::string> MagicUpgradeEffect::GetLocalisedText(int levelValue)
{
    std::u32string word = engine::DecodeUtf8(engine::Localization::Translate(kLevelTerm));
    std::u32string lower;
    // Works on code points, where the capitals handled below lie 0x20 under their small forms: "A"
    // is 0x41 and "a" is 0x61. 0xD7, the multiplication sign, sits inside the Latin range and is
    // left alone.
    for (char32_t c : word) {
        if (c == U':') continue;
        // Latin and Cyrillic capitals; other scripts have no case.
        if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 0x20;
        else if (c >= 0x410 && c <= 0x42F) c += 0x20;
        lower.push_back(c);
    }
    if (!lower.empty() && lower[0] == U'l') lower[0] = U'L';
    std::string number = std::to_string(levelValue);
    if (number.size() == 1) number = "0" + number;
    return {engine::EncodeUtf8(lower), number};
}

// Fills one slot with a set and makes its images visible. A missing image is skipped, and the
// answer is true either way.
bool MagicUpgradeEffect::Take(const CharacterSymbol& symbol, const CharacterSpriteSet& set)
{
    const std::pair<const engine::Handle<engine::UiImage>*, const std::string*> sides[] = {{&symbol.imageBack, &set.spriteBack},
                                                                                         {&symbol.imageFront, &set.spriteFront}};
    float width = 0.0f;
    for (const auto& [image, sprite] : sides) {
        if (!*image) continue;
        (*image)->SetSprite(engine::SpriteLibrary::Get(*sprite));
        (*image)->SetNativeSize();
        (*image)->SetEnabled(true);
        // The front comes second in the list, so its width wins when both images exist.
        width = engine::RectOf((*image)->GetObject()).SizeDelta().x;
        if (image == &symbol.imageFront) {
            if (engine::SceneObject* letter = (*image)->GetObject().FindChild("Character")) {
                if (auto* label = letter->GetComponent<engine::TextLabel>()) label->SetText(set.characterString);
                // Set both on and off, because the slot may last have shown a character with the
                // other kind of sprite.
                letter->SetActive(PlaceholderNames().count(set.spriteFront) > 0);
            }
        }
    }
    engine::SceneObject* parent = symbol.imageFront ? symbol.imageFront->GetObject().Parent() : nullptr;
    // Arrange spaces characters by the outer rectangle, so the sprite's width is copied up through
    // both levels.
    SetWidth(parent, width);
    SetWidth(parent ? parent->Parent() : nullptr, width);
    return true;
}

// Checks everything first, then changes the slots, then restarts the timer. Lengths count code
// points rather than bytes, so an accented letter stored as one code point needs one slot. A
// custom symbol replaces the number, yet numberText must still fit.
bool MagicUpgradeEffect::DoEffect(std::string_view levelText, std::string_view numberText, std::string_view customSymbolID)
{
    const std::u32string level = engine::DecodeUtf8(levelText);
    const std::u32string number = engine::DecodeUtf8(numberText);
    if (level.size() > kLevelCharacters) {
        engine::Log::Error("we dont have enough level characters!!");
        return false;
    }
    if (number.size() > kNumberCharacters) {
        engine::Log::Error("we dont have enough num characters!!");
        return false;
    }
    // Find every set first, so a character without one leaves the lettering untouched.
    const auto find = [](const std::vector<CharacterSpriteSet>& sets, std::string_view c) -> const CharacterSpriteSet* {
        // The first match wins, so a repeated character in the data file changes nothing.
        for (const CharacterSpriteSet& s : sets) {
            if (s.characterString == c) return &s;
        }
        return nullptr;
    };
    // Holds pointers into the member lists, which must not grow or shrink until the plan has been
    // carried out.
    std::vector<std::pair<const CharacterSymbol*, const CharacterSpriteSet*>> plan;
    const auto add = [&](const std::vector<CharacterSymbol>& symbols, size_t i, const std::vector<CharacterSpriteSet>& sets,
                         std::string_view c, const char* what) {
        const CharacterSpriteSet* set = find(sets, c);
        if (!set) {
            engine::Log::Error("magic lettering: no " + std::string(what) + " sprites for \"" + std::string(c) + "\"; effect skipped");
            return false;
        }
        plan.push_back({&symbols[i], set});
        return true;
    };
    for (size_t i = 0; i < level.size() && i < levelSymbols.size(); ++i) {
        if (!add(levelSymbols, i, levelSpriteSets, engine::EncodeUtf8(level.substr(i, 1)), "level")) return false;
    }
    if (!customSymbolID.empty()) {
        // The symbol takes the first number slot; the number's characters are not looked up and
        // the second slot stays hidden.
        if (!numberSymbols.empty() && !add(numberSymbols, 0, customSymbolSets, customSymbolID, "symbol")) return false;
    } else {
        for (size_t i = 0; i < number.size() && i < numberSymbols.size(); ++i) {
            if (!add(numberSymbols, i, numberSpriteSets, engine::EncodeUtf8(number.substr(i, 1)), "number")) return false;
        }
    }
    // Characters a shorter text leaves over stay hidden.
    for (const std::vector<CharacterSymbol>* list : {&levelSymbols, &numberSymbols}) {
        for (const CharacterSymbol& s : *list) {
            for (const auto* image : {&s.imageFront, &s.imageBack}) {
                if (*image) (*image)->SetEnabled(false);
            }
        }
    }
    for (const auto& [symbol, set] : plan) Take(*symbol, *set);
    // Word and number share one running x. With characters 8 wide, "Lv" ends at 18, the gap moves
    // that to 21 and the first digit is centred at 25.
    float x = 0.0f;
    Arrange(levelSymbols, x);
    x += kNumberGap;
    Arrange(numberSymbols, x);

    // Any length other than three, even a single character, counts as "2".
    m_LastTrigger = level.size() == kLevelCharacters ? "3" : "2";
    ++m_Triggers;
    SoundManager::Play(kSound, kSoundVolume, false, kSoundGapSteps, false, 1.0f, kSoundPriority);
    // Left running, the earlier timer would hide the new lettering too soon.
    if (IsRunning(m_Show)) StopRoutine(m_Show);
    GetObject().SetActive(true);
    m_Show = StartRoutine(ShowFor(kShowSeconds));
    return true;
}

engine::Routine MagicUpgradeEffect::ShowFor(float seconds)
{
    co_await engine::WaitRealSeconds(seconds);
    // The placeholder letters are objects of their own, so switching off the images alone would
    // leave them on screen. The effect's own object stays active.
    for (engine::UiImage* i : GetObject().GetComponentsInChildren<engine::UiImage>(true)) i->SetEnabled(false);
    for (engine::TextLabel* t : GetObject().GetComponentsInChildren<engine::TextLabel>(true)) t->GetObject().SetActive(false);
}
