/*
 * Turns text and its settings into glyph quads, keeping two copies of the layout: one that effects
 * may alter and one at rest. Setters only mark the label dirty; the work happens when a reader or
 * the renderer asks, through Refresh or RefreshAt. A change to text, box, canvas scale or fonts
 * lays the text out again, while a change of colour or visible-character limit only goes through
 * ApplyAppearance. PopulateMesh then copies the visible quads out, with textures from an atlas
 * cache that all labels share.
 */
#include "engine/ui/TextLabel.hpp"

#include <algorithm>
#include <limits>
#include <map>

#include "engine/text/FontLibrary.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

namespace {
// The nearest canvas decides, starting at the object itself; without one the scale is 1.
float CanvasScaleOf(const SceneObject& obj)
{
    for (const SceneObject* o = &obj; o; o = o->Parent()) {
        if (const Canvas* c = o->GetComponent<Canvas>()) return c->ScaleFactor();
    }
    return 1.0f;
}
} // namespace

void TextLabel::SetText(std::string text)
{
    if (text == m_Text) return;
    m_Text = std::move(text);
    m_Dirty = true;
}

void TextLabel::SetFont(std::string name)
{
    if (name == m_FontName) return;
    m_FontName = std::move(name);
    m_Dirty = true;
}

void TextLabel::SetFontSize(float size)
{
    if (size == m_FontSize) return;
    m_FontSize = size;
    m_Dirty = true;
}

void TextLabel::SetAlignment(HorizontalAlignment h, VerticalAlignment v)
{
    if (h == m_Horizontal && v == m_Vertical) return;
    m_Horizontal = h;
    m_Vertical = v;
    m_Dirty = true;
}

void TextLabel::SetAlignmentCode(int code)
{
    // Must come before the array lookup below, where code + 1 is the index: -1 picks entry 0 and 1
    // picks entry 2.
    if (code < -1 || code > 1) return;
    const HorizontalAlignment h[] = {HorizontalAlignment::LEFT, HorizontalAlignment::CENTER, HorizontalAlignment::RIGHT};
    SetAlignment(h[code + 1], VerticalAlignment::MIDDLE);
}

void TextLabel::SetRightToLeft(bool rtl)
{
    if (rtl == m_RightToLeft) return;
    m_RightToLeft = rtl;
    m_Dirty = true;
}

void TextLabel::SetMaxVisibleCharacters(int count)
{
    m_MaxVisibleCharacters = count;   // vertex colours only: see GetTextInfo
}

void TextLabel::SetMaxVisibleLines(int lines)
{
    if (lines == m_MaxVisibleLines) return;
    m_MaxVisibleLines = lines;
    m_Dirty = true;
}

void TextLabel::SetWordWrap(bool wrap)
{
    if (wrap == m_WordWrap) return;
    m_WordWrap = wrap;
    m_Dirty = true;
}

void TextLabel::SetLineSpacing(float spacing)
{
    if (spacing == m_LineSpacing) return;
    m_LineSpacing = spacing;
    m_Dirty = true;
}

void TextLabel::SetSpriteTable(std::vector<SpritePtr> sprites)
{
    m_Sprites = std::move(sprites);
    m_Dirty = true;
    // SameLayout compares only the number of sprites, so a new table of the same length would
    // otherwise bring back the old pictures.
    m_HasRest = false;
}

TextSettings TextLabel::CurrentSettings() const
{
    TextSettings s;
    s.text = m_Text;
    FontLibrary& lib = FontLibrary::Get();
    s.font = m_FontName.empty() ? lib.Default() : lib.Find(m_FontName);
    s.fontSize = m_FontSize;
    // Only the canvas scale picks the raster size: scale animations would otherwise make an atlas per frame.
    s.pixelsPerUnit = CanvasScaleOf(GetObject());
    s.color = GetColor();
    s.horizontal = m_Horizontal;
    s.vertical = m_Vertical;
    if (auto* rt = GetObject().GetComponent<RectTransform>()) s.rect = rt->LocalRect();
    s.wordWrap = m_WordWrap;
    s.rightToLeft = m_RightToLeft;
    // Laid out whole: the visible-character limit and the colour touch vertex colours only.
    s.maxVisibleCharacters = std::numeric_limits<int>::max();
    s.maxVisibleLines = m_MaxVisibleLines;
    s.lineSpacing = m_LineSpacing;
    for (const SpritePtr& sp : m_Sprites) {
        InlineSprite pic;
        // An empty entry still takes its place in the list, so the sprites after it keep their
        // numbers.
        if (sp) {
            // PopulateMesh later looks this raw pointer up in m_Sprites to find the texture, so
            // the table must keep the sprite alive as long as the layout is used.
            pic.image = sp.get();
            pic.uvMin = sp->UvMin();
            pic.uvMax = sp->UvMax();
            pic.aspect = sp->rect.height > 0.0f ? sp->rect.width / sp->rect.height : 1.0f;
        }
        s.sprites.push_back(pic);
    }
    return s;
}

bool TextLabel::NeedsLayout() const
{
    if (m_Dirty) return true;
    const auto* rt = GetObject().GetComponent<RectTransform>();
    return NeedsLayoutAt(rt ? rt->LocalRect() : Rect{}, CanvasScaleOf(GetObject()));
}

bool TextLabel::NeedsLayoutAt(Rect r, float canvasScale) const
{
    // The box, scale and font generation change without any setter of the label being called, so
    // they are compared with the values noted at the last layout.
    return m_Dirty || !(r == m_LaidOutRect) || canvasScale != m_LaidOutScale || FontLibrary::Get().Generation() != m_LaidOutFonts;
}

bool TextLabel::NeedsAppearance() const
{
    return !(GetColor() == m_LaidOutColor) || m_MaxVisibleCharacters != m_LaidOutLimit;
}

void TextLabel::ApplyAppearance()
{
    m_LaidOutColor = GetColor();
    m_LaidOutLimit = m_MaxVisibleCharacters;
    ApplyTextAppearance(m_Info, m_Rest, m_LaidOutColor, m_LaidOutLimit);
}

namespace {
// Compares what decides glyph shapes and places. Colour is left out on purpose, since
// ApplyAppearance puts it on afterwards; a layout setting added to CurrentSettings must be added
// here too, or a stale layout would be reused.
bool SameLayout(const TextSettings& a, const TextSettings& b)
{
    return a.text == b.text && a.font == b.font && a.fontSize == b.fontSize && a.pixelsPerUnit == b.pixelsPerUnit &&
           a.horizontal == b.horizontal && a.vertical == b.vertical && a.rect == b.rect &&
           a.wordWrap == b.wordWrap && a.rightToLeft == b.rightToLeft && a.maxVisibleLines == b.maxVisibleLines && a.lineSpacing == b.lineSpacing && a.characterSpacing == b.characterSpacing &&
           a.sprites.size() == b.sprites.size();   // the table itself resets the cache when set
}
} // namespace

void TextLabel::ForceMeshUpdate()
{
    const TextSettings s = CurrentSettings();
    // Effects re-lay out every frame to get their rest positions back: reuse the last layout then.
    const uint64_t fonts = FontLibrary::Get().Generation();
    // The font generation is checked against the last layout's before it is overwritten below; new
    // fonts make the rest copy useless even with equal settings.
    if (m_HasRest && SameLayout(s, m_RestSettings) && fonts == m_LaidOutFonts) {
        m_Info = m_Rest;
    } else {
        m_Info = LayoutText(s);
        m_Rest = m_Info;
        m_RestSettings = s;
        m_HasRest = true;
        ++m_ShapeCount;
    }
    m_LaidOutRect = s.rect;
    m_LaidOutScale = CanvasScaleOf(GetObject());
    m_LaidOutFonts = fonts;
    m_Dirty = false;
    // Needed after both branches: the layout was made without the visible-character limit, and a
    // restored copy may carry an older colour.
    ApplyAppearance();
    ++m_LayoutCount;
}

void TextLabel::Refresh()
{
    if (NeedsLayout()) {
        ForceMeshUpdate();
    } else if (NeedsAppearance()) {
        ApplyAppearance();
        ++m_LayoutCount;
    }
}

// The arguments only decide whether to lay out; ForceMeshUpdate reads the box and scale from the
// element itself. They must therefore equal the element's own, or each call would lay out again.
void TextLabel::RefreshAt(Rect localRect, float canvasScale)
{
    if (NeedsLayoutAt(localRect, canvasScale)) {
        ForceMeshUpdate();
    } else if (NeedsAppearance()) {
        ApplyAppearance();
        ++m_LayoutCount;
    }
}

const TextInfo& TextLabel::GetTextInfo()
{
    Refresh();
    return m_Info;
}

TextInfo& TextLabel::MutableTextInfo()
{
    // Refreshing first matters: a layout still pending would replace the vertices the caller is
    // about to move.
    Refresh();
    return m_Info;
}

TexturePtr TextLabel::PageTexture(const GlyphAtlasPage& page)
{
    struct Uploaded {
        TexturePtr texture;
        uint64_t version = 0;
        size_t regions = 0;   // glyph blocks copied so far
    };
    // Keyed by page id and shared by all labels, so a page is uploaded once however many labels
    // use it. Entries stay for the rest of the run.
    static std::map<uint64_t, Uploaded> s_Pages;
    Uploaded& u = s_Pages[page.id];
    if (!u.texture) {
        u.texture = Texture::Create(page.width, page.height, TextureFormat::ALPHA8);
        // The entry stays without a texture, so the next call tries to create it again.
        if (!u.texture) return nullptr;
        u.texture->SetWrap(TextureWrap::CLAMP);
        u.texture->SetName("glyph atlas page");
        u.texture->SetPixels(page.alpha.data(), page.alpha.size());
        // The whole page has just been copied, so its present regions count as done and the loop
        // below handles only later ones.
        u.regions = page.regions.size();
    }
    if (u.version != page.version) {
        // New glyphs copy (and upload) only their own blocks, not the whole page.
        for (; u.regions < page.regions.size(); ++u.regions) {
            const AtlasRegion& r = page.regions[u.regions];
            // The block's first byte is found row by row: x 5, y 2 on a page 256 wide is byte 517.
            u.texture->SetRegion(r.x, r.y, r.width, r.height, &page.alpha[static_cast<size_t>(r.y) * page.width + r.x], page.width);
        }
        const TextureFilter filter = page.pointFilter ? TextureFilter::POINT : TextureFilter::BILINEAR;
        if (u.texture->Filter() != filter) u.texture->SetFilter(filter);
        u.version = page.version;
    }
    return u.texture;
}

void TextLabel::PopulateMesh(std::vector<UiMeshPart>& out)
{
    const TextInfo& info = GetTextInfo();
    for (const TextSubMesh& mesh : info.subMeshes) {
        if ((!mesh.page && !mesh.image) || mesh.vertices.empty()) continue;
        UiMeshPart part;
        const bool picture = mesh.image != nullptr;
        part.snapToPixels = !picture;
        if (picture) {
            for (const SpritePtr& sp : m_Sprites) {
                if (sp.get() == mesh.image) part.texture = sp->texture;
            }
        } else {
            part.texture = PageTexture(*mesh.page);
        }
        part.vertices.reserve(mesh.vertices.size());
        // Four vertices make a quad; an incomplete group at the end is ignored.
        for (size_t i = 0; i + 3 < mesh.vertices.size(); i += 4) {
            const size_t quad = i / 4;
            // A quad with no entry in quadCharacters belongs to no known character and is drawn.
            if (quad < mesh.quadCharacters.size() && !info.characters[static_cast<size_t>(mesh.quadCharacters[quad])].isVisible) continue;
            // Counted from the vertices written, not from i, because hidden quads are left out: if
            // the first quad is hidden, the second one starts at 0, not 4.
            const auto base = static_cast<uint32_t>(part.vertices.size());
            for (size_t k = 0; k < 4; ++k) {
                const TextVertex& v = mesh.vertices[i + k];
                // Atlas rows run top-down; canvas uvs run bottom-up.
                part.vertices.push_back({v.position.XY(), {v.uv.x, picture ? v.uv.y : 1.0f - v.uv.y}, v.color});
            }
            // Two triangles share the diagonal; a base of 4 gives 4, 5, 6 and 4, 6, 7.
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) part.indices.push_back(base + k);
        }
        out.push_back(std::move(part));
    }
}

bool TextLabel::LocalMeshBounds(const MeshPlace& place, Rect& bounds)
{
    // The walk already knows the box and the canvas scale that decide whether to lay out again.
    RefreshAt(place.localRect, place.canvasScale);
    const TextInfo& info = m_Info;
    bool any = false;
    Vec2 lo, hi;
    for (const TextSubMesh& mesh : info.subMeshes) {
        if ((!mesh.page && !mesh.image)) continue;
        for (const TextVertex& v : mesh.vertices) {
            const Vec2 p = v.position.XY();
            // The first vertex seeds both corners; starting from zero would stretch the box to the
            // origin.
            if (!any) {
                lo = hi = p;
                any = true;
            }
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    }
    bounds = any ? Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y} : Rect{};
    return true;
}

} // namespace engine
