/*
 * Turns a label's marked-up text into positioned, textured quads, and later recolours or hides
 * those quads without laying the text out again. LayoutText parses the markup, splits the text at
 * line feeds, resolves direction and font per character, shapes runs, wraps them into lines, and
 * then places glyphs and pictures line by line. Character indices count parsed characters, while
 * runs and glyph clusters count from the start of their paragraph, so paragraph.start converts
 * between the two. ApplyTextAppearance works on a finished TextInfo and relies on the layout
 * writing four vertices per quad and one quadCharacters entry beside them.
 */
#include "engine/text/TextLayout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/text/FontAsset.hpp"
#include "engine/text/RichText.hpp"

namespace engine {

namespace {

// ResolveLevels tests this before the digit and neutral checks, so a character in these blocks
// counts as right to left whatever else it is.
bool IsRtl(char32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}
bool IsDigit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 0xFF10 && c <= 0xFF19); }
// Includes the zero-width space U+200B, which therefore gives the wrapping loop a place to break
// without adding glyph width.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0 || (c >= 0x2000 && c <= 0x200B); }
// Covers kana, Hangul syllables and full-width forms as well as ideographs; text in these ranges
// may wrap between characters without a space.
bool IsCjk(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}
// Neutrals have no direction of their own: ResolveLevels gives them one from their neighbours, and
// PickFont lets them stay in the preceding character's font. ASCII punctuation is neutral, ASCII
// letters and digits are not.
bool IsNeutral(char32_t c)
{
    if (IsSpace(c)) return true;
    if (c < 0x80) return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c));
    // An inline picture counts as neutral, so it flows with the text around it.
    return (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F) || c == kInlineSpriteCharacter;
}
// Line breaking rules for Japanese and Chinese: these never start a line (closing brackets, stops,
// small kana, the prolonged sound mark) ...
bool IsNoLineStart(char32_t c)
{
    static constexpr std::u32string_view kClosing =
        U"、。，．・：；？！゛゜ヽヾゝゞ々〻ー）］｝〕〉》」』】〙〗〟’”｠»‐゠–〜～…‥"
        U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
        U"｡､･ｰｧｨｩｪｫｬｭｮｯ,.:;?!)]}%‰℃";
    return kClosing.find(c) != std::u32string_view::npos;
}
// ... and these never end one (opening brackets).
bool IsNoLineEnd(char32_t c)
{
    // Consulted when a break beside a CJK character is considered; a break after a space does not
    // look at it.
    static constexpr std::u32string_view kOpening = U"（［｛〔〈《「『【〘〖〝‘“｟«([{";
    return kOpening.find(c) != std::u32string_view::npos;
}

// Characters a font need not have: never reported as missing, never drawn.
bool IsControl(char32_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0xFEFF;
}

// A stretch of one paragraph that shares a sized font and a level, and is shaped in one call.
// start is relative to the paragraph, not to the whole text.
struct Run {
    size_t start = 0;
    size_t length = 0;
    int level = 0;
    SizedFont* font = nullptr;
    // Bridges the rounding to whole pixel sizes: size 12 at 1.5 pixels per unit is shaped at 18
    // pixels, so unit is 12/18 and an advance of 9 pixels becomes 6 units.
    float unit = 1.0f;   // local units per pixel of this run's size
    std::vector<ShapedGlyph> glyphs;
};

// Borrowed pointers into a paragraph's runs and their glyphs. They hold because neither vector
// changes once shaping is done.
struct Placed {
    const ShapedGlyph* glyph;
    const Run* run;
};

// Whole device pixels, so small text stays crisp.
float SnapToPixel(float value, float unit) { return std::round(value / unit) * unit; }

// Chooses the font for one character. primary must be non-null and valid, which LayoutText checks
// first; the result is then non-null, even when no font has the character.
FontAsset* PickFont(FontAsset* primary, char32_t cp, FontAsset* previous)
{
    if (cp == kInlineSpriteCharacter) return previous ? previous : primary;   // a picture, not a glyph
    // Keeps a space or comma inside fallback text in that fallback font; going back to primary for
    // it would cut the run in two and shape the halves separately.
    if (previous && IsNeutral(cp) && previous->HasGlyph(cp)) return previous;
    if (primary->HasGlyph(cp)) return primary;
    // The table's order is the priority: the first valid font with the glyph wins.
    for (FontAsset* f : primary->FallbackTable()) {
        if (f && f->IsValid() && f->HasGlyph(cp)) return f;
    }
    if (!IsControl(cp) && !IsSpace(cp)) primary->ReportMissing(cp);
    return primary;
}

// Embedding level per character: even runs go left to right, odd ones right to left.
std::vector<int> ResolveLevels(const std::u32string& p, bool rtlBase)
{
    const int base = rtlBase ? 1 : 0;
    enum Kind { L, R, EN, N };
    std::vector<Kind> kind(p.size());
    for (size_t i = 0; i < p.size(); ++i) kind[i] = IsRtl(p[i]) ? R : IsDigit(p[i]) ? EN : IsNeutral(p[i]) ? N : L;
    // A number keeps its separators and signs with it: one ':' ',' '.' '/' '+' '-' between digits
    // ("15:38", "3/33") and '%' '#' '$' '°' touching them ("70%") read as part of the number, so the
    // number is not cut in pieces that the right-to-left order would swap.
    auto separator = [](char32_t c) { return c == ':' || c == ',' || c == '.' || c == '/' || c == '+' || c == '-' || c == 0xA0; };
    auto terminator = [](char32_t c) { return c == '%' || c == '#' || c == '$' || c == 0xB0 || c == 0x2030 || c == 0x066A; };
    // Both neighbours must be digits, so a single separator joins and a double one does not: "1,2"
    // becomes one number, "1,,2" stays two.
    for (size_t i = 1; i + 1 < p.size(); ++i)
        if (kind[i] == N && separator(p[i]) && kind[i - 1] == EN && kind[i + 1] == EN) kind[i] = EN;
    for (size_t i = 0; i < p.size(); ++i) {
        if (kind[i] != EN) continue;
        // Spreads outwards from a digit over touching signs. In "70%" the '0' reaches forward and
        // turns '%' into part of the number.
        for (size_t j = i; j > 0 && kind[j - 1] == N && terminator(p[j - 1]); --j) kind[j - 1] = EN;
        for (size_t j = i + 1; j < p.size() && kind[j] == N && terminator(p[j]); ++j) kind[j] = EN;
    }
    std::vector<int> level(p.size(), base);
    // Digits read left to right; inside right-to-left text they sit one level up.
    Kind prevStrong = rtlBase ? R : L;
    for (size_t i = 0; i < p.size(); ++i) {
        if (kind[i] == L || kind[i] == R) prevStrong = kind[i];
        // Left-to-right letters in a right-to-left paragraph go to 2 rather than 0, since the base
        // there is 1 and an even level must lie above it.
        if (kind[i] == L) level[i] = rtlBase ? 2 : 0;
        if (kind[i] == R) level[i] = 1;
        // Digits follow the last letter seen: after Hebrew in a left-to-right paragraph "12" gets
        // level 2, after Latin it gets 0.
        if (kind[i] == EN) level[i] = (prevStrong == R || rtlBase) ? 2 : 0;
    }
    // Neutrals take the direction of equal strong neighbours, else the paragraph's.
    for (size_t i = 0; i < p.size();) {
        if (kind[i] != N) {
            ++i;
            continue;
        }
        // i..j spans the whole stretch of neutrals, so they are resolved together and the
        // characters on either side are known not to be neutral.
        size_t j = i;
        while (j < p.size() && kind[j] == N) ++j;
        auto dirAt = [&](size_t k) { return kind[k] == L ? 0 : 1; };   // digits count as right to left around Arabic
        // A number at level 2 counts as right to left here, one at level 0 as left to right. At
        // the edge of the paragraph the base direction stands in for the absent neighbour.
        int before = i > 0 ? (kind[i - 1] == EN ? (level[i - 1] == 2 ? 1 : 0) : dirAt(i - 1)) : base;
        int after = j < p.size() ? (kind[j] == EN ? (level[j] == 2 ? 1 : 0) : dirAt(j)) : base;
        int lvl = base;
        // A space between two Hebrew words gets 1 and stays in their stretch; between a Latin and
        // a Hebrew word the sides differ, so it takes the paragraph's base.
        if (before == after) lvl = before == 1 ? 1 : (rtlBase ? 2 : 0);
        for (size_t k = i; k < j; ++k) level[k] = lvl;
        i = j;
    }
    return level;
}

} // namespace

// Lays out the whole text, including lines and characters beyond the visible limits: those get
// positions but no quads. An unusable font leaves the per-character data from the markup, with no
// lines placed and no meshes.
TextInfo LayoutText(const TextSettings& s)
{
    TextInfo info;
    ParsedRichText parsed = ParseRichText(s.text, s.color, static_cast<int>(s.sprites.size()), s.fontSize);
    info.text = parsed.text;
    info.characterCount = static_cast<int>(parsed.text.size());
    info.characters.resize(parsed.text.size());
    for (size_t i = 0; i < parsed.text.size(); ++i) {
        TextCharacterInfo& ch = info.characters[i];
        ch.character = parsed.text[i];
        ch.color = parsed.colors[i];
        ch.tinted = parsed.tinted[i];
        ch.tint = parsed.tints[i];
        ch.isPicture = parsed.sprites[i] >= 0;
        ch.isBold = parsed.bold[i];
        ch.size = parsed.sizes[i];
    }
    if (parsed.text.empty()) return info;   // no characters, no lines
    FontAsset* primary = s.font;
    if (!primary || !primary->IsValid()) {
        info.lineCount = info.characterCount > 0 ? 1 : 0;
        return info;
    }
    // At least one pixel, because sizes are later divided by this count.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(s.fontSize * s.pixelsPerUnit)));
    SizedFont* primarySized = primary->AtSize(pixelSize);
    if (!primarySized) return info;
    // The floor keeps a zero pixelsPerUnit from dividing by zero here.
    const float devicePixel = 1.0f / std::max(s.pixelsPerUnit, 1e-3f);   // local units
    auto pixelsFor = [&](float size) { return std::max(1, static_cast<int>(std::lround(size * s.pixelsPerUnit))); };

    // "ab\ncd" gives the ranges [0,3) and [3,5): the line feed is counted in the first, though it
    // is not part of that paragraph's text.
    struct LineRange {
        size_t start;   // global character indices, end exclusive (the newline belongs to its line)
        size_t end;
        size_t paragraph;
    };
    struct Paragraph {
        size_t start;
        std::u32string text;
        std::vector<Run> runs;
        std::vector<int> runOf;       // per character
        std::vector<float> advance;   // per character, in units
    };
    std::vector<Paragraph> paragraphs;
    std::vector<LineRange> lines;

    // Paragraphs at line feeds; each is shaped with its neighbours as context.
    for (size_t i = 0, start = 0; i <= parsed.text.size(); ++i) {
        // The loop runs one step past the last character so that the final paragraph is stored
        // too. Text ending in a line feed thus gets an empty last paragraph, and with it an empty
        // last line.
        if (i == parsed.text.size() || parsed.text[i] == U'\n') {
            Paragraph para;
            para.start = start;
            para.text = parsed.text.substr(start, i - start);
            paragraphs.push_back(std::move(para));
            start = i + 1;
        }
    }
    for (size_t pi = 0; pi < paragraphs.size(); ++pi) {
        Paragraph& para = paragraphs[pi];
        const std::u32string& p = para.text;
        const std::vector<int> levels = ResolveLevels(p, s.rightToLeft);
        // Reset for each paragraph, so a neutral at its start is not drawn to the font that ended
        // the one before.
        FontAsset* previous = nullptr;
        para.runOf.assign(p.size(), 0);
        for (size_t i = 0; i < p.size(); ++i) {
            FontAsset* f = PickFont(primary, p[i], previous);
            previous = f;
            const float size = parsed.sizes[para.start + i];
            const int pixels = pixelsFor(size);
            SizedFont* sized = nullptr;
            if (parsed.bold[para.start + i]) {
                // The family's own bold face when it has the character, else FreeType's emboldening.
                FontAsset* bold = f->BoldFace();
                sized = bold && bold->HasGlyph(p[i]) ? bold->AtSize(pixels) : f->AtSize(pixels, true);
            } else {
                sized = f->AtSize(pixels);
            }
            // A font that can't be had at this size gives way to the label font at the same size,
            // then to the size already loaded. primarySized was checked above, so every run ends
            // up with a font.
            if (!sized) sized = primary->AtSize(pixels);
            if (!sized) sized = primarySized;
            // A change of font, pixel size, boldness or direction shows up as another SizedFont or
            // level and starts a new run.
            if (!para.runs.empty() && para.runs.back().font == sized && para.runs.back().level == levels[i]) {
                ++para.runs.back().length;
            } else {
                Run r;
                r.start = i;
                r.length = 1;
                r.level = levels[i];
                r.font = sized;
                r.unit = size / static_cast<float>(pixels);
                para.runs.push_back(r);
            }
            para.runOf[i] = static_cast<int>(para.runs.size()) - 1;
        }
        para.advance.assign(p.size(), 0.0f);
        for (Run& r : para.runs) {
            // Shape gets the whole paragraph plus a range, so joining letters can see across run
            // borders. Odd levels ask for right-to-left shaping.
            r.glyphs = r.font->Shape(p, r.start, r.length, (r.level & 1) != 0);
            for (const ShapedGlyph& g : r.glyphs) {
                // Clusters index the paragraph. Several glyphs of one character add up in one
                // slot, while characters merged into a ligature get no glyph width of their own.
                if (g.cluster < p.size()) para.advance[g.cluster] += g.advanceX * r.unit;
            }
        }
        for (size_t i = 0; i < p.size(); ++i) {
            if (IsControl(p[i])) para.advance[i] = 0.0f;
            const int sprite = parsed.sprites[para.start + i];
            // Replaces whatever the font gave for the placeholder character: size 20 with aspect
            // 1.5 takes 30 units.
            if (sprite >= 0) para.advance[i] = parsed.sizes[para.start + i] * s.sprites[static_cast<size_t>(sprite)].aspect;
            para.advance[i] += s.characterSpacing;
        }

        // Greedy wrapping at spaces and around CJK characters.
        const bool wrap = s.wordWrap && s.rect.width > 0.0f;
        size_t lineStart = 0;
        size_t lastBreak = std::numeric_limits<size_t>::max();   // break after this index
        float width = 0.0f;
        for (size_t i = 0; i < p.size(); ++i) {
            // Spaces don't trigger a wrap and may hang past the edge. i > lineStart keeps at least
            // one character on a line, so a character wider than the rectangle can't loop or yield
            // an empty line. The small tolerance absorbs rounding in the summed widths.
            if (wrap && i > lineStart && !IsSpace(p[i]) && width + para.advance[i] > s.rect.width + 0.001f) {
                // With a width of 50 and 10 per character, "hello world" overflows at 'w'; the
                // last break was the space at 5, so the cut is 6 and "world" starts the next line.
                // Without a break in the line, the word is cut right before i.
                size_t cut = (lastBreak != std::numeric_limits<size_t>::max() && lastBreak >= lineStart) ? lastBreak + 1 : i;
                // No break allowed in the line: a closing mark still takes the character before it along.
                if (cut == i && IsNoLineStart(p[i]) && i - 1 > lineStart && !IsNoLineStart(p[i - 1])) cut = i - 1;
                lines.push_back({para.start + lineStart, para.start + cut, pi});
                lineStart = cut;
                lastBreak = std::numeric_limits<size_t>::max();
                width = 0.0f;
                // Characters between the cut and i have moved to the new line, so their widths are
                // counted again there.
                for (size_t k = lineStart; k < i; ++k) width += para.advance[k];
            }
            width += para.advance[i];
            const bool next = i + 1 < p.size();
            if (IsSpace(p[i])) {
                lastBreak = i;
            } else if ((IsCjk(p[i]) || (next && IsCjk(p[i + 1]))) && !IsNoLineEnd(p[i]) && !(next && IsNoLineStart(p[i + 1]))) {
                // In "日本。" a break is allowed after 日 but not after 本, because the stop that
                // follows must not start a line.
                lastBreak = i;
            }
        }
        const bool lastParagraph = pi + 1 == paragraphs.size();
        // Stores what is left after the last wrap. An empty paragraph arrives here with no
        // characters and still gets its line.
        lines.push_back({para.start + lineStart, para.start + p.size() + (lastParagraph ? 0 : 1), pi});
    }

    info.lineCount = static_cast<int>(lines.size());
    // Zero or less means no limit. lineCount goes on reporting every line, shown or not.
    const int shownLines = s.maxVisibleLines > 0 ? std::min(info.lineCount, s.maxVisibleLines) : info.lineCount;
    // Each line takes the label font's metrics at the largest size on it.
    struct LineMetrics {
        float ascender = 0.0f;
        float descender = 0.0f;
        float height = 0.0f;
    };
    std::vector<LineMetrics> lineMetrics(lines.size());
    float blockHeight = 0.0f;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Paragraph& para = paragraphs[lines[li].paragraph];
        const size_t ls = lines[li].start - para.start;
        const size_t le = std::min(lines[li].end - para.start, para.text.size());
        float size = s.fontSize;
        // Lets the first character replace the label's size instead of competing with it, so a
        // line made wholly of smaller text becomes lower. A line without characters keeps the
        // label's size.
        bool sized = false;
        for (size_t k = ls; k < le; ++k) {
            const float charSize = parsed.sizes[para.start + k];
            size = sized ? std::max(size, charSize) : charSize;
            sized = true;
        }
        const int pixels = pixelsFor(size);
        // Metrics come from the label font even where a fallback drew the characters, so a mixed
        // line doesn't change the line spacing.
        const SizedFont* font = pixels == pixelSize ? primarySized : primary->AtSize(pixels);
        if (!font) font = primarySized;
        // Divides by the font's actual pixel size, so the metrics scale to the wanted size even
        // when primarySized had to step in.
        const float unit = size / static_cast<float>(font->PixelSize());
        const FontMetrics& fm = font->Metrics();
        LineMetrics m{fm.ascender * unit, fm.descender * unit, fm.lineHeight * unit + s.lineSpacing};
        lineMetrics[li] = m;
        info.preferredHeight += m.height;
        // Alignment uses the shown lines alone, while preferredHeight covers all of them.
        if (static_cast<int>(li) < shownLines) blockHeight += m.height;
    }
    float top = s.rect.y + s.rect.height;
    // y grows upwards and lines are stacked down from top. A rectangle from 0 to 100 with a block
    // of 40 gives top 70, so the block spans 70 to 30.
    if (s.vertical == VerticalAlignment::MIDDLE) top = s.rect.y + s.rect.height * 0.5f + blockHeight * 0.5f;
    if (s.vertical == VerticalAlignment::BOTTOM) top = s.rect.y + blockHeight;
    float lineTop = top;

    // Keyed by address, so quads that share a texture gather in one sub-mesh wherever they stand
    // in the text.
    std::map<const void*, int> subMeshOf;   // by atlas page or inline picture
    // Deliberately inverted limits: minX <= maxX becomes true once a quad has been added, which
    // the end of the function uses as its test for anything drawn.
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;

    for (size_t li = 0; li < lines.size(); ++li) {
        const LineRange& line = lines[li];
        Paragraph& para = paragraphs[line.paragraph];
        const size_t ls = line.start - para.start;
        const size_t le = std::min(line.end - para.start, para.text.size());
        TextLineInfo lineInfo;
        lineInfo.firstCharacter = static_cast<int>(line.start);
        // Inclusive, and it may be the line feed. On an empty last line it is one less than
        // firstCharacter.
        lineInfo.lastCharacter = static_cast<int>(line.end) - 1;
        // Trailing spaces don't count towards the width, so they don't shift centred or
        // right-aligned text.
        size_t contentEnd = le;
        while (contentEnd > ls && IsSpace(para.text[contentEnd - 1])) --contentEnd;
        for (size_t k = ls; k < contentEnd; ++k) lineInfo.width += para.advance[k];
        info.preferredWidth = std::max(info.preferredWidth, lineInfo.width);
        lineInfo.baseline = lineTop - lineMetrics[li].ascender;
        lineTop -= lineMetrics[li].height;
        for (size_t k = line.start; k < line.end && k < info.characters.size(); ++k) {
            info.characters[k].lineNumber = static_cast<int>(li);
            info.characters[k].baseline = lineInfo.baseline;
        }

        // The line's pieces of runs, then the usual reversal of right-to-left stretches.
        struct Piece {
            int level;
            std::vector<Placed> glyphs;
        };
        std::vector<Piece> pieces;
        for (Run& r : para.runs) {
            // Skips runs that don't overlap [ls, le). A run cut by wrapping contributes to several
            // lines, picking its glyphs by cluster without being shaped again.
            if (r.start + r.length <= ls || r.start >= le) continue;
            Piece piece{r.level, {}};
            for (const ShapedGlyph& g : r.glyphs) {
                if (g.cluster >= ls && g.cluster < le) piece.glyphs.push_back({&g, &r});
            }
            if (!piece.glyphs.empty()) pieces.push_back(std::move(piece));
        }
        int maxLevel = 0;
        for (const Piece& pc : pieces) maxLevel = std::max(maxLevel, pc.level);
        // From the highest level down to 1, reverses each stretch of pieces at that level or
        // above. Pieces A B C D E with levels 0 1 2 1 0 become A D C B E. Glyphs inside a piece
        // are not reversed, so this relies on Shape returning them in left-to-right drawing order.
        for (int lvl = maxLevel; lvl >= 1; --lvl) {
            for (size_t i = 0; i < pieces.size();) {
                if (pieces[i].level < lvl) {
                    ++i;
                    continue;
                }
                size_t j = i;
                while (j < pieces.size() && pieces[j].level >= lvl) ++j;
                std::reverse(pieces.begin() + static_cast<ptrdiff_t>(i), pieces.begin() + static_cast<ptrdiff_t>(j));
                i = j;
            }
        }

        float x = s.rect.x;
        if (s.horizontal == HorizontalAlignment::CENTER) x = s.rect.x + (s.rect.width - lineInfo.width) * 0.5f;
        if (s.horizontal == HorizontalAlignment::RIGHT) x = s.rect.x + s.rect.width - lineInfo.width;
        // Trailing spaces of a right-to-left line sit at its left end; keep the text itself aligned.
        if (s.rightToLeft) {
            float trailing = 0.0f;
            for (size_t k = contentEnd; k < le; ++k) trailing += para.advance[k];
            // With the text 60 wide, right-aligned in 0 to 100, and one trailing space of 5, x
            // moves from 40 to 35: the space fills 35 to 40 and the text still starts at 40.
            x -= trailing;
        }
        const bool lineShown = static_cast<int>(li) < shownLines;
        // Marks the characters whose first glyph has been placed. Spacing, box and picture are
        // handled once per character, however many glyphs its cluster has.
        std::vector<bool> seen(le - ls, false);
        for (const Piece& pc : pieces) {
            for (const Placed& pg : pc.glyphs) {
                const ShapedGlyph& g = *pg.glyph;
                const size_t local = g.cluster;
                const size_t ci = para.start + local;
                TextCharacterInfo& ch = info.characters[ci];
                const int sprite = parsed.sprites[ci];
                const float unit = pg.run->unit;
                const FontMetrics& fm = pg.run->font->Metrics();
                float adv = g.advanceX * unit + (seen[local - ls] ? 0.0f : s.characterSpacing);
                // A picture's advance already includes the spacing and is spent on its first
                // glyph; further glyphs of the cluster must not move x again.
                if (sprite >= 0) adv = seen[local - ls] ? 0.0f : para.advance[local];
                if (!seen[local - ls]) {
                    ch.originX = x;
                    ch.advance = para.advance[local];
                    // The character's box uses its own run's metrics, so small text on a tall line
                    // gets a small box.
                    ch.bottomLeft = {x, lineInfo.baseline + fm.descender * unit};
                    ch.topRight = {x + ch.advance, lineInfo.baseline + fm.ascender * unit};
                }
                const bool firstGlyph = !seen[local - ls];
                seen[local - ls] = true;
                // Hidden characters skip the quad but still advance x below, so the visible limits
                // don't move the remaining text.
                const bool hidden = IsControl(ch.character) || IsSpace(ch.character) || !lineShown ||
                                    static_cast<int>(ci) >= s.maxVisibleCharacters;
                if (!hidden && sprite >= 0 && firstGlyph) {
                    const InlineSprite& pic = s.sprites[static_cast<size_t>(sprite)];
                    // emplace leaves an existing entry alone, so the index offered here counts
                    // only when the image is new and its sub-mesh is appended straight after.
                    auto [it, added] = subMeshOf.emplace(pic.image, static_cast<int>(info.subMeshes.size()));
                    if (added) info.subMeshes.push_back({nullptr, pic.image, {}, {}});
                    TextSubMesh& mesh = info.subMeshes[it->second];
                    // The spacing is part of the advance but not of the picture, so it is taken
                    // off the right edge.
                    const float x0 = x, x1 = x + para.advance[local] - s.characterSpacing;
                    const float y0 = lineInfo.baseline + fm.descender * unit, y1 = y0 + ch.size;
                    ch.isVisible = true;
                    ch.subMeshIndex = it->second;
                    ch.vertexIndex = static_cast<int>(mesh.vertices.size());
                    mesh.quadCharacters.push_back(static_cast<int>(ci));
                    // Corners run bottom left, top left, top right, bottom right, the same order
                    // as for glyphs. ApplyTextAppearance finds quad q at vertices q * 4 to q * 4 +
                    // 3.
                    mesh.vertices.push_back({{x0, y0, 0.0f}, {pic.uvMin.x, pic.uvMin.y}, ch.color});
                    mesh.vertices.push_back({{x0, y1, 0.0f}, {pic.uvMin.x, pic.uvMax.y}, ch.color});
                    mesh.vertices.push_back({{x1, y1, 0.0f}, {pic.uvMax.x, pic.uvMax.y}, ch.color});
                    mesh.vertices.push_back({{x1, y0, 0.0f}, {pic.uvMax.x, pic.uvMin.y}, ch.color});
                    minX = std::min(minX, x0);
                    maxX = std::max(maxX, x1);
                    minY = std::min(minY, y0);
                    maxY = std::max(maxY, y1);
                } else if (!hidden && sprite < 0) {
                    SizedFont* font = pg.run->font;
                    const GlyphBitmap& bm = font->Glyph(g.glyphIndex);
                    // A glyph without a place in the atlas adds no quad, yet x still moves on by
                    // its advance.
                    if (bm.region.page >= 0) {
                        const GlyphAtlasPage& page = font->Atlas().Page(bm.region.page);
                        auto [it, added] = subMeshOf.emplace(&page, static_cast<int>(info.subMeshes.size()));
                        if (added) info.subMeshes.push_back({&page, nullptr, {}, {}});
                        TextSubMesh& mesh = info.subMeshes[it->second];
                        // One bitmap pixel per device pixel, on whole device pixels.
                        const float x0 = SnapToPixel(x + (g.offsetX + bm.bearingX) * unit, devicePixel);
                        // The top left corner is snapped and the other edges lie whole device
                        // pixels away from it, so the entire quad sits on the pixel grid.
                        const float y1 = SnapToPixel(lineInfo.baseline + (g.offsetY + bm.bearingY) * unit, devicePixel);
                        const float x1 = x0 + static_cast<float>(bm.region.width) * devicePixel;
                        const float y0 = y1 - static_cast<float>(bm.region.height) * devicePixel;
                        const float u0 = static_cast<float>(bm.region.x) / static_cast<float>(page.width);
                        const float u1 = static_cast<float>(bm.region.x + bm.region.width) / static_cast<float>(page.width);
                        const float v0 = static_cast<float>(bm.region.y) / static_cast<float>(page.height);
                        const float v1 = static_cast<float>(bm.region.y + bm.region.height) / static_cast<float>(page.height);
                        // The character records its first quad that is drawn. The second test
                        // covers a cluster whose first glyph had no bitmap but a later one does.
                        if (firstGlyph || !ch.isVisible) {
                            ch.isVisible = true;
                            ch.subMeshIndex = it->second;
                            ch.vertexIndex = static_cast<int>(mesh.vertices.size());
                        }
                        mesh.quadCharacters.push_back(static_cast<int>(ci));
                        // The larger v goes with the lower edge, since the atlas keeps a glyph's
                        // top row at the smaller y. Pictures pair uvMin.y with the lower edge
                        // instead.
                        mesh.vertices.push_back({{x0, y0, 0.0f}, {u0, v1}, ch.color});
                        mesh.vertices.push_back({{x0, y1, 0.0f}, {u0, v0}, ch.color});
                        mesh.vertices.push_back({{x1, y1, 0.0f}, {u1, v0}, ch.color});
                        mesh.vertices.push_back({{x1, y0, 0.0f}, {u1, v1}, ch.color});
                        minX = std::min(minX, x0);
                        maxX = std::max(maxX, x1);
                        minY = std::min(minY, y0);
                        maxY = std::max(maxY, y1);
                    }
                }
                x += adv;
            }
        }
        // Characters merged into another's glyph (ligatures) stand where their cluster does.
        for (size_t k = ls; k < le; ++k) {
            if (seen[k - ls]) continue;
            TextCharacterInfo& ch = info.characters[para.start + k];
            // Steps back to the nearest character that has a glyph. For an "ffi" ligature in
            // cluster 0, characters 1 and 2 take over the origin and box of character 0.
            size_t b = k;
            while (b > ls && !seen[b - ls]) --b;
            const TextCharacterInfo& base = info.characters[para.start + b];
            ch.originX = base.originX;
            ch.bottomLeft = base.bottomLeft;
            ch.topRight = base.topRight;
        }
        info.lines.push_back(lineInfo);
    }
    // False when nothing was drawn, for instance for text made of spaces; bounds and renderedWidth
    // then keep their defaults.
    if (minX <= maxX) {
        info.bounds = {minX, minY, maxX - minX, maxY - minY};
        info.renderedWidth = maxX - minX;
    }
    return info;
}

// Changes colours and visibility in place, leaving positions alone. drawn supplies the visibility
// the layout found, because info's own flags are overwritten here and could not bring a character
// back once the limit rises. Characters the layout gave no quad stay absent, whatever
// maxVisibleCharacters says.
void ApplyTextAppearance(TextInfo& info, const TextInfo& drawn, Color color, int maxVisibleCharacters)
{
    const size_t count = std::min(info.characters.size(), drawn.characters.size());
    for (size_t i = 0; i < count; ++i) {
        TextCharacterInfo& ch = info.characters[i];
        if (ch.tinted) {
            ch.color = ch.tint;
            // Tag alpha and label alpha multiply: a tag at 0.5 in a label at 0.5 is drawn at 0.25.
            ch.color.a *= color.a;
        } else {
            ch.color = ch.isPicture ? Color{1, 1, 1, color.a} : color;   // pictures keep their colours
        }
        ch.isVisible = drawn.characters[i].isVisible && static_cast<int>(i) < maxVisibleCharacters;
    }
    // The drawn bounds cover the visible quads only.
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
    for (TextSubMesh& mesh : info.subMeshes) {
        // Goes no further than the shorter of the two arrays, so an incomplete quad is left out.
        const size_t quads = std::min(mesh.quadCharacters.size(), mesh.vertices.size() / 4);
        for (size_t q = 0; q < quads; ++q) {
            const auto ci = static_cast<size_t>(mesh.quadCharacters[q]);
            if (ci >= count) continue;
            Color c = info.characters[ci].color;
            // Hidden quads become transparent instead of being removed, so vertexIndex and the
            // order of quads stay valid for the next call.
            if (!info.characters[ci].isVisible) c.a = 0.0f;
            for (size_t k = 0; k < 4; ++k) {
                TextVertex& v = mesh.vertices[q * 4 + k];
                v.color = c;
                if (!info.characters[ci].isVisible) continue;
                minX = std::min(minX, v.position.x);
                maxX = std::max(maxX, v.position.x);
                minY = std::min(minY, v.position.y);
                maxY = std::max(maxY, v.position.y);
            }
        }
    }
    // With no visible quad left, the bounds are cleared rather than left at the previous call's
    // values.
    info.bounds = minX <= maxX ? Rect{minX, minY, maxX - minX, maxY - minY} : Rect{};
    info.renderedWidth = minX <= maxX ? maxX - minX : 0.0f;
}

} // namespace engine
