// Every sound key the game's code hands to the sound service is in the shipped sound table: a key
// missing there only logs "PlaySound: key … is missing" in play and the sound stays silent.
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace fs = std::filesystem;

namespace {

// The calls that play a sound by key: the service's own and the thin wrappers around it.
constexpr std::string_view kPlayCalls[] = {"PlaySound", "PlaySoundNoGap", "PlaySoundPitched", "playSound",
                                           "playSoundPitched", "PlayEffectSound", "Sound"};
constexpr std::string_view kKeyConstant = "constexpr std::string_view ";

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

void SkipSpace(std::string_view text, size_t& i)
{
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
}

// A string literal starting at i (at its quote); i moves past it.
std::optional<std::string> ReadLiteral(std::string_view text, size_t& i)
{
    if (i >= text.size() || text[i] != '"') return std::nullopt;
    std::string value;
    for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' || text[i] == '\n') return std::nullopt;   // no key is written so
        value += text[i];
    }
    ++i;
    return value;
}

// One call argument as written, up to its comma or the call's closing parenthesis.
std::string_view ReadArgument(std::string_view text, size_t& i, bool& last)
{
    const size_t start = i;
    int depth = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            ReadLiteral(text, i);
            if (i >= text.size()) break;
            --i;
        } else if (c == '(' || c == '{' || c == '[') {
            ++depth;
        } else if ((c == ')' || c == '}' || c == ']') && depth-- == 0) {
            last = true;
            break;
        } else if (c == ',' && depth == 0) {
            last = false;
            break;
        }
    }
    std::string_view arg = text.substr(start, i - start);
    ++i;
    while (!arg.empty() && std::isspace(static_cast<unsigned char>(arg.back()))) arg.remove_suffix(1);
    while (!arg.empty() && std::isspace(static_cast<unsigned char>(arg.front()))) arg.remove_prefix(1);
    return arg;
}

struct KeyArgument {
    std::optional<std::string> literal;
    std::string constant;   // a k… name, without its class
};

// A key as the argument names it: a literal, or a k… constant (also as std::string(kName) or Owner::kName).
std::optional<KeyArgument> AsKey(std::string_view arg)
{
    if (arg.starts_with('"')) {
        size_t i = 0;
        std::optional<std::string> literal = ReadLiteral(arg, i);
        if (!literal || i != arg.size()) return std::nullopt;
        return KeyArgument{literal, {}};
    }
    if (arg.starts_with("std::string(") && arg.ends_with(')')) arg = arg.substr(12, arg.size() - 13);
    if (const size_t colons = arg.rfind("::"); colons != std::string_view::npos) arg.remove_prefix(colons + 2);
    if (arg.size() < 2 || arg[0] != 'k' || !std::isupper(static_cast<unsigned char>(arg[1]))) return std::nullopt;
    for (char c : arg) {
        if (!IsWordChar(c)) return std::nullopt;
    }
    return KeyArgument{std::nullopt, std::string(arg)};
}

// The keys played in one source text: the first argument that reads as a key, of the first two.
std::vector<KeyArgument> PlayedKeys(std::string_view text)
{
    std::vector<KeyArgument> keys;
    for (std::string_view call : kPlayCalls) {
        for (size_t at = text.find(call); at != std::string_view::npos; at = text.find(call, at + 1)) {
            if (at > 0 && IsWordChar(text[at - 1])) continue;
            size_t i = at + call.size();
            if (i < text.size() && IsWordChar(text[i])) continue;
            SkipSpace(text, i);
            if (i >= text.size() || text[i] != '(') continue;
            ++i;
            bool last = false;
            for (int n = 0; n < 2 && !last && i < text.size(); ++n) {
                if (std::optional<KeyArgument> key = AsKey(ReadArgument(text, i, last))) {
                    keys.push_back(*key);
                    break;
                }
            }
        }
    }
    return keys;
}

// Every `constexpr std::string_view kName = "value"` of a source text.
std::map<std::string, std::string> KeyConstants(std::string_view text)
{
    std::map<std::string, std::string> constants;
    for (size_t at = text.find(kKeyConstant); at != std::string_view::npos; at = text.find(kKeyConstant, at + 1)) {
        size_t i = at + kKeyConstant.size();
        const size_t nameStart = i;
        while (i < text.size() && IsWordChar(text[i])) ++i;
        const std::string name(text.substr(nameStart, i - nameStart));
        SkipSpace(text, i);
        if (i >= text.size() || text[i] != '=') continue;
        ++i;
        SkipSpace(text, i);
        if (std::optional<std::string> value = ReadLiteral(text, i)) constants.emplace(name, *value);
    }
    return constants;
}

struct SourceFile {
    fs::path path;
    std::string text;
};

// The game's sources: every folder of the checkout but the tests, the data, the documents, the
// tools and the builds.
std::vector<SourceFile> GameSources(const fs::path& root)
{
    static const std::set<std::string> kSkipped = {"tests", "data", "docs", "tools"};
    std::vector<SourceFile> files;
    for (const fs::directory_entry& top : fs::directory_iterator(root)) {
        const std::string name = top.path().filename().string();
        if (!top.is_directory() || kSkipped.count(name) || name.starts_with("build") || name.starts_with('.')) continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top.path())) {
            const fs::path& p = entry.path();
            if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".hpp")) continue;
            if (std::optional<std::string> text = engine::Files::ReadText(p)) files.push_back({p, std::move(*text)});
        }
    }
    return files;
}

struct KeyUse {
    std::string key;
    std::string where;
};

// Constants resolve from the file itself, then its header or source twin, then any one file that
// defines them.
std::vector<KeyUse> SoundKeyUses(const std::vector<SourceFile>& files)
{
    std::map<fs::path, std::map<std::string, std::string>> constantsByFile;
    std::map<std::string, std::string> anyConstant;
    for (const SourceFile& f : files) {
        constantsByFile[f.path] = KeyConstants(f.text);
        for (const auto& [name, value] : constantsByFile[f.path]) anyConstant.emplace(name, value);
    }
    auto resolve = [&](const fs::path& path, const std::string& name) -> std::optional<std::string> {
        fs::path twin = path;
        twin.replace_extension(path.extension() == ".cpp" ? ".hpp" : ".cpp");
        for (const fs::path& p : {path, twin}) {
            const auto file = constantsByFile.find(p);
            if (file == constantsByFile.end()) continue;
            if (const auto it = file->second.find(name); it != file->second.end()) return it->second;
        }
        if (const auto it = anyConstant.find(name); it != anyConstant.end()) return it->second;
        return std::nullopt;
    };
    std::vector<KeyUse> uses;
    for (const SourceFile& f : files) {
        for (const KeyArgument& key : PlayedKeys(f.text)) {
            std::optional<std::string> value = key.literal ? key.literal : resolve(f.path, key.constant);
            if (value) uses.push_back({*value, f.path.string() + (key.literal ? "" : " (" + key.constant + ")")});
        }
    }
    return uses;
}

// The data folder sits at the checkout's top.
fs::path CheckoutRoot() { return fs::absolute(engine::Paths::DataPath()).parent_path(); }

} // namespace

TEST(SoundKeysTest, ReadsKeysFromLiteralsAndConstantsInPlayCalls)
{
    struct Case {
        const char* source;
        std::vector<std::string> keys;
    };
    const Case kCases[] = {
        {R"(sound->PlaySound("ui_pause", 0.7f, false, 8);)", {"ui_pause"}},
        {R"(PlaySound(Hero(), "explode", 0.7f);)", {"explode"}},
        {R"(GroundObjects::PlaySound(kOffSound, kSoundVolume, 8);)", {"=kOffSound"}},
        {R"(PlayEffectSound(*this, Owner::kVictorySound, 0.85f);)", {"=kVictorySound"}},
        {R"(m_Effects.playSound(std::string(kWhip), 1.0f);)", {"=kWhip"}},
        {R"(Sound("chest open", 1.5f); m_Anim->PlayAnimation("warning", true);)", {"chest open"}},
        // Not a play call, or no key in it: the declaration, a name that only ends in "Sound", a key
        // in a variable.
        {R"(void PlaySound(std::string_view clipName, float v = 0.7f);)", {}},
        {R"(StopArmourRouletteSound("x"); PlaySound(clipName, 1.0f);)", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.source);
        std::vector<std::string> found;
        for (const KeyArgument& key : PlayedKeys(c.source)) found.push_back(key.literal ? *key.literal : "=" + key.constant);
        EXPECT_EQ(found, c.keys);
    }
    EXPECT_EQ(KeyConstants(R"(static constexpr std::string_view kShootSound = "firedrake shoot";)"),
              (std::map<std::string, std::string>{{"kShootSound", "firedrake shoot"}}));
}

TEST(SoundKeysTest, EveryKeyTheGamePlaysIsInTheSoundTable)
{
    engine::test::HeadlessWorld env;
    SoundManager::RegisterTemplate();
    engine::LogCapture log;
    SoundManager* sm = SoundManager::GetInstance();
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);

    const std::vector<KeyUse> uses = SoundKeyUses(GameSources(CheckoutRoot()));
    std::set<std::string> keys;
    for (const KeyUse& use : uses) keys.insert(use.key);
    // The scan reads the tree: keys played both ways are among the ones it finds.
    for (const char* known : {"ui_pause", "player_pickup_gem", "victory new", "lance off"}) {
        EXPECT_TRUE(keys.count(known)) << known;
    }
    for (const KeyUse& use : uses) {
        const std::vector<AudioClipPtr>* clips = sm->FindSoundClips(use.key);
        EXPECT_TRUE(clips && !clips->empty()) << "\"" << use.key << "\" played in " << use.where
                                              << " is not in data/sounds/sound_table.json";
    }
}
