/*
 * Small helpers for random draws, text, child look-ups and routines. The state kept here is the
 * cosmetic generator and the localisation overrides, each a static inside a function and so built
 * on first use. Term replacement is the longest path: it takes text, language and direction from
 * the overrides or the engine, shapes the value with the width and reversing helpers, and puts it
 * in place of each key. The number overloads turn their value into text and join that path.
 */
#include "foundation/util/Utilities.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/loc/Localization.hpp"

namespace {
constexpr std::string_view kFullWidthDigits[10] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
constexpr std::string_view kFullWidthStop = "．";
constexpr std::string_view kFullWidthColon = "：";
constexpr std::string_view kJapanese = "Japanese";

Utilities::TermSource& Terms()
{
    static Utilities::TermSource source;
    return source;
}

std::string TwoDigits(int v)
{
    std::string s = std::to_string(v);
    return v <= 9 ? "0" + s : s;
}

void ReplaceAll(std::string& text, std::string_view key, std::string_view with)
{
    // An empty key would be found at every position, and the loop would insert text without end.
    if (key.empty()) return;
    size_t pos = 0;
    while ((pos = text.find(key, pos)) != std::string::npos) {
        text.replace(pos, key.size(), with);
        // Continues behind the inserted text, so a replacement that contains the key is not
        // replaced again.
        pos += with.size();
    }
}
} // namespace

engine::SystemRandom& Utilities::SystemRandom()
{
    static engine::SystemRandom generator;
    return generator;
}

// A draw of 0 becomes -1 and a draw of 1 becomes 1.
int Utilities::RandomSign() { return engine::Random::Range(0, 2) * 2 - 1; }

bool Utilities::GetRandomPercent(float percent)
{
    // The draw can reach 100 itself, which would fail the comparison below, so a certain chance is
    // answered first.
    if (percent == 100.0f) return true;
    return engine::Random::Range(0.0f, 100.0f) < percent;
}

bool Utilities::GetRandomPercent(int percent)
{
    if (percent == 100) return true;
    return engine::Random::Range(0.0f, 100.0f) < static_cast<float>(percent);
}

int Utilities::RandomRangeInclusive(int min, int max) { return engine::Random::Range(min, max + 1); }

float Utilities::srand(float a, float b)
{
    const float d = static_cast<float>(SystemRandom().NextDouble());
    return (b - a) * d + a;
}

int Utilities::srand(int a, int b)
{
    if (b <= a) {
        SystemRandom().NextDouble();   // keep one draw per call
        return a;
    }
    return SystemRandom().Next(a, b);
}

// The fraction of a millisecond is cut off, not rounded: 1.2345 seconds give 1234.
int Utilities::SecondsToMilliseconds(float seconds) { return static_cast<int>(seconds * 1000.0f); }

std::string Utilities::MilliToMinSecHundr(int totalMilliseconds)
{
    // 83456 ms split into 1 minute, 23 seconds and a rest of 456 ms, which is 45 whole hundredths:
    // "01:23:45".
    const int minutes = totalMilliseconds / 60000;
    const int seconds = (totalMilliseconds - minutes * 60000) / 1000;
    const int hundredths = static_cast<int>(std::floor((totalMilliseconds - minutes * 60000 - seconds * 1000) / 10.0));
    return TwoDigits(minutes) + ":" + TwoDigits(seconds) + ":" + TwoDigits(hundredths);
}

std::string Utilities::ToFullWidthNumbers(std::string_view num)
{
    std::string out;
    for (char c : num) {
        if (c >= '0' && c <= '9') out += kFullWidthDigits[c - '0'];
        else if (c == '.' || c == ',') out += kFullWidthStop;
        else if (c == ':') out += kFullWidthColon;
    }
    return out;
}

std::string Utilities::NumberText(float f)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    // to_chars writes no terminating zero, so the end of the text comes from res.ptr.
    return std::string(buf, res.ptr);
}

std::string Utilities::ToFullWidthNumbers(float f) { return ToFullWidthNumbers(NumberText(f)); }

std::string Utilities::ToHalfWidth(std::string_view fullWidth) { return engine::Localization::NormalizeNfkc(fullWidth); }

std::string Utilities::AsciiUpper(std::string text)
{
    // toupper is undefined for negative values other than EOF, and a plain char may be negative
    // for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Utilities::AsciiLower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Utilities::ReverseString(std::string_view str)
{
    std::vector<std::string_view> chars;
    size_t i = 0;
    while (i < str.size()) {
        unsigned char c = static_cast<unsigned char>(str[i]);
        // The leading bits of the first byte tell the length of a UTF-8 character. A stray byte
        // counts as one, so the loop always moves on.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A character cut short at the end of the text keeps the bytes it has, and no read passes
        // the end.
        if (i + len > str.size()) len = str.size() - i;
        chars.push_back(str.substr(i, len));
        i += len;
    }
    std::string out;
    out.reserve(str.size());
    for (auto it = chars.rbegin(); it != chars.rend(); ++it) out += *it;
    return out;
}

// Replaces all three overrides together; a default TermSource brings the engine's localisation
// back.
void Utilities::SetTermSource(TermSource source) { Terms() = std::move(source); }

std::string Utilities::TranslateAndReplaceKey(std::string_view term, const std::vector<std::string>& possibleKeys,
                                              std::string_view replacingStr, std::string_view colorHex)
{
    const TermSource& terms = Terms();
    std::string text = terms.translate ? terms.translate(term) : engine::Localization::Translate(term);
    const bool rightToLeft = terms.isRightToLeft ? terms.isRightToLeft() : engine::Localization::IsRightToLeft();
    const std::string language = terms.currentLanguage ? terms.currentLanguage() : engine::Localization::CurrentLanguage();
    std::string replacing(replacingStr);
    // The order of these three steps matters. The full-width step drops everything but digits and
    // separators, so it would destroy the colour tag, and reversing would turn the tag's
    // characters around; the tag is therefore added last.
    if (language == kJapanese) replacing = ToFullWidthNumbers(replacing);
    if (rightToLeft) replacing = ReverseString(replacing);
    if (!colorHex.empty()) replacing = "<color=" + std::string(colorHex) + ">" + replacing + "<color=#FFFFFF>";
    for (const std::string& key : possibleKeys) {
        ReplaceAll(text, key, replacing);
        // Right-to-left text may hold the key with its characters reversed, so that spelling is
        // replaced too.
        if (rightToLeft) ReplaceAll(text, ReverseString(key), replacing);
    }
    return text;
}

std::string Utilities::TranslateAndReplaceKey(std::string_view term, const std::vector<std::string>& possibleKeys,
                                              int replacingNumber, std::string_view colorHex)
{
    return TranslateAndReplaceKey(term, possibleKeys, std::to_string(replacingNumber), colorHex);
}

std::string Utilities::TranslateAndReplaceKey(std::string_view term, const std::vector<std::string>& possibleKeys,
                                              float replacingNumber, std::string_view colorHex)
{
    return TranslateAndReplaceKey(term, possibleKeys, NumberText(replacingNumber), colorHex);
}

engine::SceneObject* Utilities::GetChildByName(const engine::SceneObject& tr, std::string_view name)
{
    // The first child wins when several share the name. The pointer is borrowed: the child list
    // keeps the object.
    for (const auto& child : tr.Children()) {
        if (child->Name() == name) return child.get();
    }
    return nullptr;
}

engine::SceneObject* Utilities::GetChild(const engine::SceneObject& tr, std::string_view name) { return GetChildByName(tr, name); }

std::vector<engine::SceneObject*> Utilities::GetChildStartingWithName(const engine::SceneObject& tr, std::string_view name)
{
    std::vector<engine::SceneObject*> out;
    for (const auto& child : tr.Children()) {
        // An empty name is a prefix of everything and returns all direct children.
        if (std::string_view(child->Name()).starts_with(name)) out.push_back(child.get());
    }
    return out;
}

// The callback is taken by value, so the routine keeps its own copy through the wait.
engine::Routine Utilities::InvokeAfter(std::function<void()> callback, float afterTime)
{
    co_await engine::WaitSeconds(afterTime);
    callback();
}

engine::Routine Utilities::WaitForSecondsCor(float seconds)
{
    float t = 0.0f;
    while (t < seconds) {
        // The step is counted before yielding. For 0.05 seconds at steps of 0.02 the sum goes
        // 0.02, 0.04, 0.06, so the routine yields three times; zero or less ends it without a
        // yield.
        t += static_cast<float>(engine::Time::FixedDeltaTime());
        co_await engine::NextFrame();
    }
}

bool Utilities::MoveNextCoroutine(engine::Routine& routine) { return routine.MoveNext(); }

engine::Routine Utilities::Nested(engine::Routine inner)
{
    co_await engine::NextFrame();
    co_await inner;
}
