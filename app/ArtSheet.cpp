/*
 * Turns template names into pictures without a renderer: each template is instantiated, its
 * visible sprites are gathered as Drawables and composed in software, and the result is pasted
 * into a labelled cell of a grid. ArtSheetCommand drives this for the sorted list of registered
 * templates, BuildArtSheet lays out the cells, and TemplateFirstFrame handles one template from
 * instance to image. Drawables point into the live instance, so composing has to finish before
 * that instance is destroyed. World space has y pointing up and images have row 0 at the top, so
 * both the composing and the label code flip y.
 */
#include "app/ArtSheet.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>

#include "engine/assets/SpriteAtlas.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/ImageIo.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/text/FontLibrary.hpp"
#include "engine/text/TextLayout.hpp"
#include "engine/ui/UiImage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"

namespace {
constexpr int kMaxFramePixels = 1024;   // a whole-room backdrop is shrunk to this before fitting
constexpr int kMaxUpscale = 4;          // small sprites grow to be read, but stay pixel art
constexpr float kLabelFontSize = 10.0f;
// The label area is 136 - 96 - 2 * 2 = 36 pixels high, which leaves 12 pixels for each of three
// lines.
constexpr int kLabelLines = 3;
constexpr int kLabelMargin = 2;

const engine::Color kBackdropLight = engine::Color::FromBytes(58, 58, 64);
const engine::Color kBackdropDark = engine::Color::FromBytes(46, 46, 52);
const engine::Color kCellRule = engine::Color::FromBytes(24, 24, 28);
const engine::Color kLabelInk = engine::Color::FromBytes(235, 235, 225);
const engine::Color kNothingMark = engine::Color::FromBytes(110, 60, 60);

// One sprite with the renderer state needed to draw it. The object pointer is not owned and is
// used for its transform during Compose, so the instance must still be alive then.
struct Drawable {
    engine::SpritePtr sprite;
    const engine::SceneObject* object = nullptr;
    engine::Color tint;
    bool flipX = false;
    bool flipY = false;
    bool tiled = false;
    // Size in the object's local units, before its transform. For a tiled sprite it is the whole
    // covered area, not one tile.
    engine::Vec2 size;
    int layerOrder = 0;
    int order = 0;
    float z = 0.0f;
    // Position in the order of collection, the last tie-breaker when sorting.
    size_t index = 0;
};

// Walks up from the object and stops before the root, whose own switch is ignored: the instance is
// normally still switched off while it is being drawn, and testing the root would hide everything.
bool ShownInside(const engine::SceneObject& object, const engine::SceneObject& root)
{
    for (const engine::SceneObject* o = &object; o && o != &root; o = o->Parent())
        if (!o->ActiveSelf()) return false;
    return true;
}

// The sprite an animator puts on its renderer in its first step.
engine::SpritePtr FirstFrameOf(Animated& animated)
{
    // Checked before CurrentAnimation is asked for, since with an empty list there is no record to
    // refer to.
    if (animated.Animations().empty()) return nullptr;
    const Animated::ANIMATION& record = animated.CurrentAnimation();
    if (record.sprites.empty()) return nullptr;
    // The current frame may lie outside the record, so it is clamped: frame 7 of a 4-frame record
    // gives sprite 3, and a negative frame gives sprite 0.
    const int frame = std::clamp(animated.GetCurrentFrame(), 0, record.FrameCount() - 1);
    return record.sprites[static_cast<size_t>(frame)];
}

// Source-over blending with straight (not premultiplied) alpha. White at alpha 0.5 over opaque
// black gives grey 0.5 at alpha 1; over a fully transparent pixel it stays white at alpha 0.5, so
// the empty canvas does not darken sprite edges. The caller keeps x and y inside the image.
void BlendPixel(engine::Image& image, int x, int y, engine::Color src)
{
    if (src.a <= 0.0f) return;
    const engine::Color dst = image.PixelAt(x, y);
    const float a = src.a + dst.a * (1.0f - src.a);
    if (a <= 0.0f) return;
    auto mix = [&](float s, float d) { return (s * src.a + d * dst.a * (1.0f - src.a)) / a; };
    image.SetPixel(x, y, {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a});
}

// Tints a texel channel by channel, alpha included, so a half-transparent tint halves the coverage
// of the sprite.
engine::Color Multiply(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Draws each sprite by mapping every covered pixel back into the sprite, so scale, flips, rotation
// and tiling come out as the renderer draws them.
engine::Image Compose(std::vector<Drawable>& drawables)
{
    // Back to front, because later sprites are blended over earlier ones: lower layer first, then
    // lower order, then larger z. Sorting comes before the pointers into this vector are taken
    // below; reordering it afterwards would make them refer to other sprites.
    std::stable_sort(drawables.begin(), drawables.end(), [](const Drawable& a, const Drawable& b) {
        if (a.layerOrder != b.layerOrder) return a.layerOrder < b.layerOrder;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        return a.index < b.index;
    });
    // A sprite that survived the checks, with its world bounds, its rectangle in local units and
    // its pixels, so that the region is cut from the atlas just once.
    struct Placed {
        const Drawable* d;
        engine::Rect bounds;
        engine::Rect local;
        engine::Image pixels;
    };
    std::vector<Placed> placed;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const Drawable& d : drawables) {
        engine::Image pixels = engine::RegionImage(*d.sprite);
        if (pixels.IsEmpty()) continue;
        // The local origin is the pivot. A 16 by 24 sprite with pivot (0.5, 0) covers x from -8 to
        // 8 and y from 0 to 24.
        engine::Rect local{-d.sprite->pivot.x * d.size.x, -d.sprite->pivot.y * d.size.y, d.size.x, d.size.y};
        // World bounds from the four transformed corners.
        float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
        for (engine::Vec2 c : {engine::Vec2{local.x, local.y}, engine::Vec2{local.x + local.width, local.y},
                               engine::Vec2{local.x, local.y + local.height},
                               engine::Vec2{local.x + local.width, local.y + local.height}}) {
            const engine::Vec3 w = d.object->TransformPoint({c.x, c.y, 0.0f});
            bx0 = std::min(bx0, w.x), by0 = std::min(by0, w.y), bx1 = std::max(bx1, w.x), by1 = std::max(by1, w.y);
        }
        // An object scaled to zero covers no area and could not be mapped back from world to local
        // space, so it is left out.
        if (!(bx1 > bx0 && by1 > by0)) continue;
        // The first sprite sets the extent outright. Merging it with the initial zeros would
        // stretch the frame to the world origin for anything placed away from it.
        if (placed.empty()) minX = bx0, minY = by0, maxX = bx1, maxY = by1;
        else minX = std::min(minX, bx0), minY = std::min(minY, by0), maxX = std::max(maxX, bx1), maxY = std::max(maxY, by1);
        placed.push_back({&d, {bx0, by0, bx1 - bx0, by1 - by0}, local, std::move(pixels)});
    }
    engine::Image out;
    if (placed.empty()) return out;
    float resolution = 1.0f;   // pixels per world unit: the finest sprite's, within the size cap
    // Starts at 1 and takes at most 4 pixels per unit from any sprite. The next line then lowers
    // it for large extents: 2048 units at resolution 1 become 1024 / 2048 = 0.5, giving a frame
    // 1024 pixels wide.
    for (const Placed& p : placed) resolution = std::max(resolution, std::min(4.0f, p.d->sprite->pixelsPerUnit));
    resolution = std::min(resolution, kMaxFramePixels / std::max(maxX - minX, maxY - minY));
    out.width = std::max(1, static_cast<int>(std::ceil((maxX - minX) * resolution)));
    out.height = std::max(1, static_cast<int>(std::ceil((maxY - minY) * resolution)));
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    for (const Placed& p : placed) {
        const Drawable& d = *p.d;
        const engine::Vec2 spriteSize = d.sprite->Size();
        // The pixel range is rounded outwards and clipped to the image, so edge pixels are tested
        // below rather than lost. Rows count down from maxY.
        const int x0 = std::max(0, static_cast<int>(std::floor((p.bounds.x - minX) * resolution)));
        const int x1 = std::min(out.width, static_cast<int>(std::ceil((p.bounds.x + p.bounds.width - minX) * resolution)));
        const int yTop0 = std::max(0, static_cast<int>(std::floor((maxY - (p.bounds.y + p.bounds.height)) * resolution)));
        const int yTop1 = std::min(out.height, static_cast<int>(std::ceil((maxY - p.bounds.y) * resolution)));
        for (int py = yTop0; py < yTop1; ++py)
            for (int px = x0; px < x1; ++px) {
                // Samples at the pixel's centre, hence the half; sampling at corners would shift
                // the picture by half a pixel.
                const engine::Vec3 world{minX + (px + 0.5f) / resolution, maxY - (py + 0.5f) / resolution, 0.0f};
                engine::Vec3 local = d.object->InverseTransformPoint(world);
                // Negating the coordinate mirrors around the pivot, because local space has its
                // origin there.
                if (d.flipX) local.x = -local.x;
                if (d.flipY) local.y = -local.y;
                float sx = local.x - p.local.x, sy = local.y - p.local.y;
                // The world bounds of a rotated sprite also contain corners the sprite does not
                // cover; those pixels are dropped here.
                if (sx < 0 || sy < 0 || sx >= p.local.width || sy >= p.local.height) continue;
                // Tiling wraps at the sprite's natural size. With a 16-unit sprite, sx = 35
                // becomes 3 and u = 3 / 16; untiled, the sprite is stretched over the whole
                // rectangle instead.
                if (d.tiled) sx = std::fmod(sx, spriteSize.x), sy = std::fmod(sy, spriteSize.y);
                const float u = d.tiled ? sx / spriteSize.x : sx / p.local.width;
                const float v = d.tiled ? sy / spriteSize.y : sy / p.local.height;
                const int tx = std::clamp(static_cast<int>(u * p.pixels.width), 0, p.pixels.width - 1);
                // v grows upwards and texel rows downwards, so v is inverted. At v = 0 the result
                // equals the height, one past the last row, and the clamp brings it back.
                const int ty = std::clamp(static_cast<int>((1.0f - v) * p.pixels.height), 0, p.pixels.height - 1);
                BlendPixel(out, px, py, Multiply(p.pixels.PixelAt(tx, ty), d.tint));
            }
    }
    return out;
}

// Lays the text out in a rectangle of the given size and rasterises the glyph quads by hand from
// the font's atlas pages. Without a default font the cell simply stays unlabelled.
void DrawLabel(engine::Image& sheet, std::string_view text, int left, int top, int width, int height)
{
    engine::FontAsset* font = engine::FontLibrary::Get().Default();
    if (!font) return;
    engine::TextSettings settings;
    settings.text = std::string(text);
    settings.font = font;
    settings.fontSize = kLabelFontSize;
    settings.color = kLabelInk;
    settings.horizontal = engine::HorizontalAlignment::CENTER;
    settings.rect = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    settings.maxVisibleLines = kLabelLines;
    const engine::TextInfo info = engine::LayoutText(settings);
    for (const engine::TextSubMesh& sub : info.subMeshes) {
        if (!sub.page) continue;
        const engine::GlyphAtlasPage& page = *sub.page;
        // Four vertices make one quad, read here as bottom left, top left, top right. Only these
        // corners are used, so glyphs are treated as upright rectangles.
        for (size_t q = 0; q + 3 < sub.vertices.size(); q += 4) {
            const engine::TextVertex& bl = sub.vertices[q];
            const engine::TextVertex& tr = sub.vertices[q + 2];
            const engine::TextVertex& tl = sub.vertices[q + 1];
            const int qx0 = static_cast<int>(std::floor(bl.position.x)), qx1 = static_cast<int>(std::ceil(tr.position.x));
            // Layout positions have y pointing up from the bottom of the label; subtracting from
            // the height turns them into rows counted from its top.
            const int qy0 = static_cast<int>(std::floor(height - tl.position.y));
            const int qy1 = static_cast<int>(std::ceil(height - bl.position.y));
            if (qx1 <= qx0 || qy1 <= qy0) continue;
            for (int y = qy0; y < qy1; ++y)
                for (int x = qx0; x < qx1; ++x) {
                    // Clips to the label's own rectangle, so a long name cannot run into the
                    // neighbouring cells or past the sheet's edge.
                    if (x < 0 || y < 0 || x >= width || y >= height) continue;
                    const float fu = (x + 0.5f - qx0) / (qx1 - qx0), fv = (y + 0.5f - qy0) / (qy1 - qy0);
                    const float u = bl.uv.x + (tr.uv.x - bl.uv.x) * fu;
                    // Row 0 of the quad is its top, so v runs from the top-left vertex to the
                    // bottom-left one.
                    const float v = tl.uv.y + (bl.uv.y - tl.uv.y) * fv;
                    const int ax = std::clamp(static_cast<int>(u * page.width), 0, page.width - 1);
                    const int ay = std::clamp(static_cast<int>(v * page.height), 0, page.height - 1);
                    // The page holds one byte of coverage per texel, which becomes the alpha of
                    // the ink.
                    const float coverage = page.alpha[static_cast<size_t>(ay) * page.width + ax] / 255.0f;
                    engine::Color ink = kLabelInk;
                    ink.a = coverage;
                    BlendPixel(sheet, left + x, top + y, ink);
                }
        }
    }
}

// Fits a frame into the picture area: whole-number growth for small art, nearest-pixel shrinking
// for large art, centred on the backdrop.
void PasteFitted(engine::Image& sheet, const engine::Image& frame, int left, int top)
{
    // The free area is 124 by 92 pixels. A 16 by 24 frame fits 3.83 times and is drawn at 3, as 48
    // by 72; an 8 by 8 one fits 11.5 times but stops at 4, as 32 by 32; a 248 by 100 one is shrunk
    // to 0.5, as 124 by 50. The frame must not be empty, since its sides are divisors.
    const float fit = std::min(static_cast<float>(ArtSheet::kCellWidth - 2 * kLabelMargin) / frame.width,
                               static_cast<float>(ArtSheet::kPictureHeight - 2 * kLabelMargin) / frame.height);
    const float scale = fit >= 1.0f ? std::min<float>(kMaxUpscale, std::floor(fit)) : fit;
    const int w = std::max(1, static_cast<int>(frame.width * scale)), h = std::max(1, static_cast<int>(frame.height * scale));
    const int ox = left + (ArtSheet::kCellWidth - w) / 2, oy = top + (ArtSheet::kPictureHeight - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Dividing by the scale finds the source pixel; the limit guards the last column and
            // row against rounding.
            const int sx = std::min(frame.width - 1, static_cast<int>(x / scale));
            const int sy = std::min(frame.height - 1, static_cast<int>(y / scale));
            BlendPixel(sheet, ox + x, oy + y, frame.PixelAt(sx, sy));
        }
}

// Overwrites the whole cell, so it has to run before the picture and the label. The last column
// and row form the rule between cells.
void DrawBackdrop(engine::Image& sheet, int left, int top, bool drawn)
{
    for (int y = 0; y < ArtSheet::kCellHeight; ++y)
        for (int x = 0; x < ArtSheet::kCellWidth; ++x) {
            engine::Color c = ((x / 8 + y / 8) % 2 == 0) ? kBackdropLight : kBackdropDark;
            if (y >= ArtSheet::kPictureHeight) c = kCellRule;
            if (x == ArtSheet::kCellWidth - 1 || y == ArtSheet::kCellHeight - 1) c = kCellRule;
            sheet.SetPixel(left + x, top + y, c);
        }
    if (drawn) return;
    // A cross: the template draws nothing.
    for (int i = 24; i < ArtSheet::kPictureHeight - 24; ++i) {
        // The cross is as wide as it is high, so it is centred by (128 - 96) / 2 = 16: i from 24
        // to 71 covers x from 40 to 87 in the cell.
        const int x = left + (ArtSheet::kCellWidth - ArtSheet::kPictureHeight) / 2 + i;
        sheet.SetPixel(x, top + i, kNothingMark);
        sheet.SetPixel(x, top + ArtSheet::kPictureHeight - 1 - i, kNothingMark);
    }
}
} // namespace

engine::Image TemplateFirstFrame(std::string_view templateName, std::vector<std::string>* pictures)
{
    engine::SceneObject* root = engine::Templates::TryInstantiateInactive(templateName);
    if (!root) return {};
    // Animators show their first record's first frame on their renderer in the first step.
    auto showFirstFrames = [root] {
        // Reports whether an animated renderer is still without any sprite. A renderer that
        // already has one keeps it when its animator offers no frame.
        bool blank = false;
        for (Animated* animated : root->GetComponentsInChildren<Animated>(true)) {
            engine::SpriteRenderer* renderer = animated->GetSpriteRenderer();
            if (!renderer) renderer = animated->GetObject().GetComponent<engine::SpriteRenderer>();
            engine::SpritePtr frame = FirstFrameOf(*animated);
            if (renderer && frame) renderer->SetSprite(std::move(frame));
            else if (renderer && !renderer->GetSprite()) blank = true;
        }
        return blank;
    };
    // Some objects read their animations when they wake (the hero his animation list): woken, they
    // show what a placed one shows.
    if (showFirstFrames()) {
        // Only templates left with a blank renderer are woken. The second pass is needed because
        // the animation lists may have been filled just now.
        root->SetActive(true);
        showFirstFrames();
    }
    // An enemy hidden until it appears (the wizard) draws nothing placed: the sheet's own copy, thrown
    // away after, shows the picture it appears with.
    const auto drawsSomething = [root] {
        // The same three conditions decide below which renderers are collected; the two places
        // must stay in step, or a template could count as drawing and still yield nothing.
        for (engine::SpriteRenderer* r : root->GetComponentsInChildren<engine::SpriteRenderer>(true))
            if (r->IsEnabled() && r->GetSprite() && ShownInside(r->GetObject(), *root)) return true;
        return false;
    };
    if (!drawsSomething())
        for (Enemy* enemy : root->GetComponentsInChildren<Enemy>(true))
            if (enemy->m_IsHidden && enemy->m_SpriteRenderer && enemy->m_SpriteRenderer->GetSprite())
                enemy->m_SpriteRenderer->SetEnabled(true);
    std::vector<Drawable> drawables;
    for (engine::SpriteRenderer* r : root->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        if (!r->IsEnabled() || !r->GetSprite() || !ShownInside(r->GetObject(), *root)) continue;
        Drawable d;
        d.sprite = r->GetSprite();
        d.object = &r->GetObject();
        d.tint = r->GetColor();
        d.flipX = r->FlipX();
        d.flipY = r->FlipY();
        d.tiled = r->DrawMode() == engine::SpriteDrawMode::TILED;
        d.size = r->Size();
        d.layerOrder = r->SortingLayerOrder();
        d.order = r->SortingOrder();
        d.z = r->GetObject().Position().z;
        // Equal layer, order and z fall back to this, so sprites then overlap in the order the
        // hierarchy lists them.
        d.index = drawables.size();
        drawables.push_back(std::move(d));
    }
    // Canvas pieces have no world renderer: their images stand in, drawn at their own size.
    if (drawables.empty()) {
        for (engine::UiImage* image : root->GetComponentsInChildren<engine::UiImage>(true)) {
            if (!image->IsEnabled() || !image->GetSprite() || !ShownInside(image->GetObject(), *root)) continue;
            Drawable d;
            d.sprite = image->GetSprite();
            // The root's transform places the image, not its own object's, so no canvas layout is
            // needed. This is also why the loop stops at the first visible image: further ones
            // would pile up on the same spot.
            d.object = root;
            d.tint = image->GetColor();
            d.size = d.sprite->Size();
            drawables.push_back(std::move(d));
            break;
        }
    }
    // Runs before Compose sorts the list, so names come in hierarchy order, each once. A sprite is
    // named even if Compose later skips it for having no pixels or no area.
    if (pictures)
        for (const Drawable& d : drawables)
            if (std::find(pictures->begin(), pictures->end(), d.sprite->name) == pictures->end()) pictures->push_back(d.sprite->name);
    // Must come before the instance is destroyed: Compose reads the transforms of its objects.
    engine::Image frame = Compose(drawables);
    engine::DestroyImmediate(root);
    return frame;
}

ArtSheet BuildArtSheet(const std::vector<std::string>& templateNames)
{
    ArtSheet sheet;
    const int count = static_cast<int>(templateNames.size());
    // At least one column, so the divisions below are valid for an empty list, which gives a
    // single transparent cell. 40 names give 16 columns and (40 + 15) / 16 = 3 rows; 5 names give
    // a sheet only 5 cells wide.
    const int columns = std::max(1, std::min(ArtSheet::kColumns, count));
    const int rows = std::max(1, (count + columns - 1) / columns);
    sheet.image.width = columns * ArtSheet::kCellWidth;
    sheet.image.height = rows * ArtSheet::kCellHeight;
    sheet.image.rgba.assign(static_cast<size_t>(sheet.image.width) * sheet.image.height * 4, 0);
    for (int i = 0; i < count; ++i) {
        ArtSheetCell cell;
        cell.templateName = templateNames[static_cast<size_t>(i)];
        // Cells fill row by row: in 16 columns, i = 18 lands in column 2 of row 1, at pixel (256,
        // 136).
        cell.x = (i % columns) * ArtSheet::kCellWidth;
        cell.y = (i / columns) * ArtSheet::kCellHeight;
        const engine::Image frame = TemplateFirstFrame(cell.templateName, &cell.pictures);
        cell.drawn = !frame.IsEmpty();
        DrawBackdrop(sheet.image, cell.x, cell.y, cell.drawn);
        if (cell.drawn) PasteFitted(sheet.image, frame, cell.x, cell.y);
        DrawLabel(sheet.image, cell.templateName, cell.x + kLabelMargin, cell.y + ArtSheet::kPictureHeight + kLabelMargin,
                  ArtSheet::kCellWidth - 2 * kLabelMargin, ArtSheet::kCellHeight - ArtSheet::kPictureHeight - 2 * kLabelMargin);
        // A template without a picture still gets its cell, so cells match the given names one to
        // one.
        sheet.cells.push_back(std::move(cell));
    }
    return sheet;
}

int ArtSheetCommand(const std::filesystem::path& file, std::ostream& out)
{
    // Templates are instantiated into the active scene, so a world has to exist before the sheet
    // is built.
    engine::World world;
    std::vector<std::string> names = engine::Templates::Names();
    std::sort(names.begin(), names.end());
    const ArtSheet sheet = BuildArtSheet(names);
    int drawn = 0;
    for (const ArtSheetCell& cell : sheet.cells) {
        drawn += cell.drawn ? 1 : 0;
        // The listing is printed before the file is written, so it appears even when writing
        // fails.
        out << cell.templateName << ":";
        for (size_t i = 0; i < cell.pictures.size(); ++i) out << (i ? ", " : " ") << cell.pictures[i];
        out << "\n";
    }
    std::string error;
    if (!engine::ImageIo::WritePng(file, sheet.image, &error)) {
        out << "art sheet: cannot write '" << file.string() << "' (" << error << ")\n";
        return 2;
    }
    out << "art sheet: " << sheet.cells.size() << " templates, " << drawn << " with a picture, written to " << file.string()
        << "\n";
    return 0;
}
