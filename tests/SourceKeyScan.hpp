#pragma once
// Reads the game's sources for the string keys its code hands to a service: a literal in the call,
// or a `constexpr std::string_view k…` constant it names. The guard tests check such keys against
// the data that must hold them.
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Files.hpp"

namespace source_scan {

namespace fs = std::filesystem;

inline constexpr std::string_view kKeyConstant = "constexpr std::string_view ";

inline bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

inline void SkipSpace(std::string_view text, size_t& i)
{
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
}

// A string literal starting at i (at its quote); i moves past it.
inline std::optional<std::string> ReadLiteral(std::string_view text, size_t& i)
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
inline std::string_view ReadArgument(std::string_view text, size_t& i, bool& last)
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
inline std::optional<KeyArgument> AsKey(std::string_view arg)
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

// The keys handed to the named calls in one source text: the first argument that reads as a key,
// of the first two.
inline std::vector<KeyArgument> KeysPassedTo(std::string_view text, const std::vector<std::string_view>& calls)
{
    std::vector<KeyArgument> keys;
    for (std::string_view call : calls) {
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
inline std::map<std::string, std::string> KeyConstants(std::string_view text)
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
    fs::path path;   // from the checkout's top
    std::string text;
};

// The game's sources: every folder of the checkout but the tests, the data, the documents, the
// tools and the builds.
inline std::vector<SourceFile> GameSources(const fs::path& root)
{
    static const std::set<std::string> kSkipped = {"tests", "data", "docs", "tools"};
    std::vector<SourceFile> files;
    for (const fs::directory_entry& top : fs::directory_iterator(root)) {
        const std::string name = top.path().filename().string();
        if (!top.is_directory() || kSkipped.count(name) || name.starts_with("build") || name.starts_with('.')) continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top.path())) {
            const fs::path& p = entry.path();
            if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".hpp")) continue;
            if (std::optional<std::string> text = engine::Files::ReadText(p)) {
                files.push_back({p.lexically_relative(root), std::move(*text)});
            }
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
inline std::vector<KeyUse> KeyUses(const std::vector<SourceFile>& files, const std::vector<std::string_view>& calls)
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
        for (const KeyArgument& key : KeysPassedTo(f.text, calls)) {
            std::optional<std::string> value = key.literal ? key.literal : resolve(f.path, key.constant);
            if (value) uses.push_back({*value, f.path.string() + (key.literal ? "" : " (" + key.constant + ")")});
        }
    }
    return uses;
}

// The data folder sits at the checkout's top.
inline fs::path CheckoutRoot() { return fs::absolute(engine::Paths::DataPath()).parent_path(); }

} // namespace source_scan
