// The dialogue box's text operations: tags, term runs and the tag-safe page cut.
#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/text/TextEffects.hpp"
#include "story/dialogue/DialogueBox.hpp"

namespace {

std::vector<size_t> Occurrences(std::string_view text, std::string_view tag)
{
    std::vector<size_t> at;
    for (size_t p = text.find(tag); p != std::string_view::npos; p = text.find(tag, p + 1)) at.push_back(p);
    return at;
}

size_t CountBefore(const std::vector<size_t>& at, size_t d)
{
    return static_cast<size_t>(std::lower_bound(at.begin(), at.end(), d) - at.begin());
}

// A UTF-8 continuation byte: a cut there would split a character.
bool InsideCharacter(std::string_view s, size_t d) { return d < s.size() && (static_cast<unsigned char>(s[d]) & 0xC0) == 0x80; }

} // namespace

int DialogueBox::GetLineCount(engine::TextLabel& label, std::string_view text)
{
    const std::string previous = label.GetText();
    const int previousLimit = label.MaxVisibleLines();
    label.SetMaxVisibleLines(0);
    label.SetText(RemoveAllTags(text));
    label.ForceMeshUpdate();
    const int lines = label.LineCount();
    label.SetText(previous);
    label.SetMaxVisibleLines(previousLimit);
    return lines;
}

std::string DialogueBox::RemoveColorTags(std::string_view text)
{
    std::string out(text);
    for (size_t at = out.find(kColorTagStart); at != std::string::npos; at = out.find(kColorTagStart, at))
        out.erase(at, static_cast<size_t>(kColorTagLength));
    return out;
}

std::string DialogueBox::RemoveTextEffectTags(std::string_view text)
{
    std::string out(text);
    for (std::string_view tag : TextEffects::AllKeywordsAndClosures) {
        for (size_t at = out.find(tag); at != std::string::npos; at = out.find(tag, at)) out.erase(at, tag.size());
    }
    return out;
}

std::string DialogueBox::RemoveAllTags(std::string_view text) { return RemoveTextEffectTags(RemoveColorTags(text)); }

std::string DialogueBox::GetIdWithoutNumber(std::string_view id)
{
    size_t end = id.size();
    while (end > 0 && ((id[end - 1] >= '0' && id[end - 1] <= '9') || id[end - 1] == '_')) --end;
    return std::string(id.substr(0, end));
}

CharacterDialogue DialogueBox::GenerateCharacterDialogueFromFirstLine(std::string_view firstTerm)
{
    const std::string term = std::string_view(firstTerm).starts_with(kDialoguesPrefix) ? std::string(firstTerm)
                                                                       : std::string(kDialoguesPrefix) + std::string(firstTerm);
    engine::Localization::EnsureLoaded();
    const std::vector<std::string> terms = engine::Localization::TermsInCategory(kDialoguesCategory);
    const auto found = std::find(terms.begin(), terms.end(), term);
    CharacterDialogue dialogue;
    if (found == terms.end()) {
        // Counting it as the table's first term would play someone else's conversation.
        engine::Log::Warning("dialogue box: no term '" + term + "' among the dialogue terms; the box shows the term");
        LINE line;
        line.text = std::string(firstTerm);
        line.m_AlreadyTranslated = true;
        dialogue.m_Lines.push_back(std::move(line));
        return dialogue;
    }
    const int speakerColumn = engine::Localization::Table().ColumnIndex(kSpeakerColumn);
    const std::string base = GetIdWithoutNumber(term);
    for (auto it = found; it != terms.end() && (it == found || GetIdWithoutNumber(*it) == base); ++it) {
        LINE line;
        line.text = *it;
        line.characterID = CHARACTER_ID::DELVAR;
        line.speakerID = speakerColumn >= 0 ? engine::Localization::RawEntry(*it, speakerColumn) : std::string();
        line.navInfo = NAV_INFO::OK;
        dialogue.m_Lines.push_back(std::move(line));
    }
    return dialogue;
}

CharacterDialogue DialogueBox::GenerateAuthoredDialogueFromFirstLine(std::string_view firstTerm)
{
    CharacterDialogue dialogue = GenerateCharacterDialogueFromFirstLine(firstTerm);
    for (LINE& line : dialogue.m_Lines) {
        // A speaker that names no character stays the hero's; the box reports it when it shows the name.
        if (const auto id = CharacterCatalogue::CharacterIdFromName(line.speakerID)) line.characterID = *id;
    }
    return dialogue;
}

std::optional<DialogueBox::PageCut> DialogueBox::CutPage(std::string_view s, const std::function<int(std::string_view)>& linesOf)
{
    const size_t n = s.size();
    if (n < 2) return std::nullopt;
    struct TagList {
        std::vector<size_t> at;
        size_t length;
    };
    // Each tag's occurrences once for the whole cut.
    std::vector<TagList> tags;
    for (std::string_view tag : TextEffects::AllKeywordsAndClosures) tags.push_back({Occurrences(s, tag), tag.size()});
    const std::vector<size_t> colours = Occurrences(s, kColorTagStart);
    tags.push_back({colours, static_cast<size_t>(kColorTagLength)});

    auto tagSafe = [&](size_t d) {
        if (InsideCharacter(s, d)) return false;
        for (const TagList& list : tags) {
            for (size_t p : list.at) {
                if (p < d && d < p + list.length) return false;
            }
        }
        // An odd count would part a colour from its return to white.
        return CountBefore(colours, d) % 2 == 0;
    };
    // A page with no visible text (only opening tags before the cut) would leave the rest as long
    // as the line and page it again without end: such a cut counts as none.
    auto showsText = [&](size_t d) { return !RemoveAllTags(s.substr(0, d)).empty(); };
    auto endsInBreak = [&](size_t d) {
        if (s[d - 1] == '\n') return true;
        const std::string visible = RemoveAllTags(s.substr(0, d));
        return visible.back() == ' ';
    };
    auto fits = [&](size_t d) { return linesOf(s.substr(0, d)) <= kMaxLines; };

    // The last position of the list whose page fits. A page's line count only grows with the page,
    // so halving finds the one a walk from the end would, laying out a handful of pages, not each.
    auto lastFitting = [&](const std::vector<size_t>& positions) -> size_t {
        size_t lo = 0;
        size_t hi = positions.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (fits(positions[mid])) lo = mid + 1;
            else hi = mid;
        }
        return lo == 0 ? 0 : positions[lo - 1];
    };
    std::vector<size_t> breaks;
    std::vector<size_t> safe;
    for (size_t d = 1; d < n; ++d) {
        if (!tagSafe(d) || !showsText(d)) continue;
        safe.push_back(d);
        if (endsInBreak(d)) breaks.push_back(d);
    }
    size_t cut = lastFitting(breaks);
    // No break fits (a language written without spaces): the longest tag-safe start that fits.
    if (cut == 0) cut = lastFitting(safe);
    if (cut == 0) return std::nullopt;

    PageCut out;
    out.page = std::string(s.substr(0, cut));
    std::string reopen;
    for (const auto& [open, close] : TextEffects::AllKeywordsAndClosuresPairs) {
        const std::vector<size_t> opens = Occurrences(s, open);
        const std::vector<size_t> closes = Occurrences(s, close);
        const size_t opened = CountBefore(opens, cut);
        const size_t closed = CountBefore(closes, cut);
        for (size_t i = closed; i < opened; ++i) {
            out.page += close;
            reopen += open;
        }
    }
    out.rest = reopen + std::string(s.substr(cut));
    return out;
}
