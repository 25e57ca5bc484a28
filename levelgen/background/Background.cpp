/*
 * Keeps a grid of pooled pieces around the camera and slides it by a share of the camera's
 * movement. ForCamera attaches the component, Generate sets the shape and slide limits and fills
 * the grid, and Step then moves the container. Past a limit, Step moves the container back by one
 * piece and AddLine shifts the pieces the other way, so the picture holds still while one line is
 * swapped. The lists run row by row from the top left and must hold w times h handles, empty ones
 * included, because recycling works by index.
 */
#include "levelgen/background/Background.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "terrain/TerrainLayers.hpp"

using engine::Vec3;

namespace {
// Grid
constexpr float kPieceSize = 128.0f;
// Six by four pieces of 128 cover 768 by 512 units; SetSize changes this shape for some themes.
constexpr int kColumns = 6;
constexpr int kRows = 4;
constexpr float kPieceDepth = 100.0f;
constexpr float kTallViewHalfHeight = 131.0f;   // taller views need a fifth row of mushroom pieces
constexpr float kSecondLayerMargin = 64.0f;     // keeps the offset second layer covering the view
constexpr Vec3 kSecondLayerOffset{-64.0f, 64.0f, 0.0f};
constexpr int kFrozenFrames = 3;

struct PieceKind {
    std::string_view pool;
    int variants;   // drawn in [0, variants) when above 1
};

constexpr PieceKind kMushroomFar{"background pieces 1", 8};
constexpr PieceKind kMushroomNear{"background pieces 2", 9};

// HIVE, DK and unlisted values give an empty pool name with 0 variants. Generate returns before it
// lays pieces for the first two.
PieceKind KindFor(Background::THEME theme, bool secondLayer)
{
    using T = Background::THEME;
    switch (theme) {
    case T::MUSHROOM: return secondLayer ? kMushroomNear : kMushroomFar;
    case T::SMELT: return {"background pieces smeltworks 1", 1};
    case T::WATER: return {"background pieces fountain 1", 1};
    case T::ML: return {"background pieces magiclandfill", 1};
    case T::CRYSTAL_CORE: return {"background pieces crystalcore", 1};
    case T::GENIE_BOSS_LAMP: return {"background genie lamp", 1};
    case T::HIVE:
    case T::DK: break;
    }
    return {};
}

// The templates the theme catalogues' pools name, with their placeholder pictures under data/art.
struct PieceTemplate {
    std::string_view name;
    bool secondLayer;
};
constexpr std::array kPieceTemplates{
    PieceTemplate{"background tile mushroom 1", false}, PieceTemplate{"background tile mushroom 2", false},
    PieceTemplate{"background tile mushroom 3", false}, PieceTemplate{"background tile mushroom 4", false},
    PieceTemplate{"background tile mushroom 5", false}, PieceTemplate{"background tile mushroom 6", false},
    PieceTemplate{"background tile mushroom 7", false}, PieceTemplate{"background tile mushroom 8", false},
    PieceTemplate{"background tile mushroom front 1", true}, PieceTemplate{"background tile mushroom front 2", true},
    PieceTemplate{"background tile mushroom front 3", true}, PieceTemplate{"background tile mushroom front 4", true},
    PieceTemplate{"background tile mushroom front 5", true}, PieceTemplate{"background tile mushroom front 6", true},
    PieceTemplate{"background tile mushroom front 7", true}, PieceTemplate{"background tile mushroom front 8", true},
    PieceTemplate{"background tile mushroom front 9", true}, PieceTemplate{"background tile smeltworks", false},
    PieceTemplate{"background tile fountain", false},        PieceTemplate{"background tile magiclandfill", false},
    PieceTemplate{"background tile crystalcore", false},     PieceTemplate{"background tile genie lamp", false},
};

engine::SystemRandom& Variants()
{
    static engine::SystemRandom random;
    return random;
}
} // namespace

void Background::RegisterTemplates()
{
    for (const PieceTemplate& piece : kPieceTemplates) {
        const std::string name(piece.name);
        // Second layer pieces get -999 against -1000, so they are drawn over the first layer; a
        // sortingOrder in the template's values overrides either.
        const int order = static_cast<int>(kLayerOrder) + (piece.secondLayer ? 1 : 0);
        // The factory runs after this loop has moved on, so it keeps its own copies of the name
        // and order.
        engine::Templates::Register(name, [name, order](engine::SceneObject& root, const engine::Value& values) {
            auto& renderer = root.AddComponent<engine::SpriteRenderer>();
            renderer.SetSprite(engine::SpriteLibrary::Get(values["sprite"].AsString(name)));
            renderer.SetSortingLayerName(TerrainLayers::kBackground);
            renderer.SetSortingOrder(values["sortingOrder"].AsInt(order));
        });
    }
}

// A repeated call reuses the object, component and container, and only renews the camera link, the
// callback and the last camera position.
Background* Background::ForCamera(CameraController& camera)
{
    engine::SceneObject* object = camera.m_Background.Get();
    if (!object) {
        object = &camera.GetObject().CreateChild(std::string(kObjectName));
        object->SetLocalPosition(Vec3{});
        camera.m_Background = object;
    }
    Background* background = object->GetComponent<Background>();
    if (!background) {
        background = &object->AddComponent<Background>();
        background->m_Container = &object->CreateChild(std::string(kContainerName));
    }
    background->m_CameraController = &camera;
    camera.m_OnBackgroundSizeChanged = [background] { background->SetSize(); };
    background->m_CameraPosition_last = camera.GetObject().Position();
    return background;
}

// The camera's callback holds a bare pointer to this component. Left in place, it would call
// SetSize on a destroyed object at the next size change.
void Background::OnDestroy()
{
    if (CameraController* camera = m_CameraController.Get()) camera->m_OnBackgroundSizeChanged = nullptr;
}

// WIDTH and HEIGHT serve as half extents, measured from the view's centre. The linked camera is
// preferred to the global one, and having neither gives zero.
engine::Vec2 Background::HalfView() const
{
    const CameraController* camera = m_CameraController ? m_CameraController.Get() : CameraController::Instance();
    return camera ? engine::Vec2{camera->WIDTH, camera->HEIGHT} : engine::Vec2{};
}

Vec3 Background::CameraPosition() const
{
    const CameraController* camera = m_CameraController ? m_CameraController.Get() : CameraController::Instance();
    return camera ? camera->GetObject().Position() : Vec3{};
}

// Derives piece size and grid shape from the theme and the view's height, then rebuilds a laid
// grid if its shape changed. WATER, for example, takes 3 by 2 pieces of 384 and then one more row,
// so it ends as 3 by 3.
void Background::SetSize()
{
    const float oldSize = size;
    const int oldW = w, oldH = h;
    size = kPieceSize;
    w = kColumns;
    h = kRows;
    if (m_Theme == THEME::WATER) {
        size = 384.0f;
        w = 3;
        h = 2;
    } else if (m_Theme == THEME::CRYSTAL_CORE) {
        w = 1;
        h = 1;
    } else if (m_Theme == THEME::ML) {
        size = 640.0f;
        w = 2;
        h = 2;
    }
    if (m_Theme == THEME::SMELT || m_Theme == THEME::WATER ||
        (m_Theme == THEME::MUSHROOM && HalfView().y > kTallViewHalfHeight)) {
        ++h;
    }
    // A laid grid must match its shape, or recycling would index past its lists.
    if ((size != oldSize || w != oldW || h != oldH) && (!grid.empty() || !grid2.empty())) {
        Clear();
        // The lamp is selected by Generate's flag, which overrides the theme id, so the id passed
        // along with it has no effect.
        const bool lamp = m_Theme == THEME::GENIE_BOSS_LAMP;
        Generate(lamp ? ThemeId::MUSHROOM : static_cast<ThemeId>(m_Theme), lamp);
    }
}

void Background::Generate(ThemeId themeID, bool isGenieBossLamp)
{
    m_Theme = static_cast<THEME>(themeID);
    if (isGenieBossLamp) {
        m_ParallaxValue = kLampParallax;
        m_Theme = THEME::GENIE_BOSS_LAMP;
    }
    // Dropping the handles does not switch the pieces off. A grid that is still laid has to go
    // through Clear first, as SetSize does, or its pieces stay active with nothing here tracking
    // them.
    grid.clear();   // SetSize only regenerates a laid grid; this one is about to be laid
    grid2.clear();
    SetSize();
    if (engine::SceneObject* container = m_Container.Get()) container->SetLocalPosition(Vec3{});
    const engine::Vec2 half = HalfView();
    const float gridW = size * static_cast<float>(w) / 2.0f;
    const float gridH = size * static_cast<float>(h) / 2.0f;
    // Each limit is the container offset at which a grid edge reaches the view's edge. The second
    // layer lies 64 further left and up, so it runs out first at the right and bottom, and the
    // left and top limits give up 64 for it. A half view of 232 by 130.5 over 6 by 4 pieces of 128
    // gives -88, 152, 61.5 and -125.5.
    m_LeftLimit = half.x - gridW + kSecondLayerMargin;
    m_RightLimit = gridW - half.x;
    m_TopLimit = gridH - half.y - kSecondLayerMargin;
    m_BottomLimit = -(gridH - half.y);
    // Both lists stay empty for these themes, which makes AddLine return at once.
    if (m_Theme == THEME::HIVE || m_Theme == THEME::DK) return;
    m_LoggedMissingPool = false;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) grid.push_back(CreatePiece(x, y, false));
    }
    if (m_Theme == THEME::MUSHROOM) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) grid2.push_back(CreatePiece(x, y, true));
        }
    }
}

void Background::Clear()
{
    for (PieceList* list : {&grid, &grid2}) {
        for (auto& piece : *list) Deactivate(piece);
        list->clear();
    }
}

// Call this after the camera has jumped: the next step then measures no movement and the grid does
// not slide.
void Background::KeepPositionOnThisFrame()
{
    m_CameraPosition_last = CameraPosition();
}

// The container's origin is the grid's centre and row 0 is the top row, so with 6 by 4 pieces of
// 128 cell (0, 0) lies at (-320, 192). The indexes -1, w and h are valid too and give the spots
// just outside the grid, where AddLine lays its new line.
Vec3 Background::PiecePosition(int x, int y, bool secondLayer) const
{
    if (m_Theme == THEME::CRYSTAL_CORE) return Vec3{0.0f, 0.0f, kPieceDepth};
    const Vec3 p{size * static_cast<float>(x) - size * static_cast<float>(w) / 2.0f + size / 2.0f,
                 size * static_cast<float>(h) / 2.0f - size * static_cast<float>(y) - size / 2.0f, kPieceDepth};
    return secondLayer ? p + kSecondLayerOffset : p;
}

engine::Handle<engine::SceneObject> Background::CreatePiece(int x, int y, bool secondLayer)
{
    const PieceKind kind = KindFor(m_Theme, secondLayer);
    ObjectPool* pool = ObjectPool::Instance();
    const int variant = kind.variants > 1 ? Variants().Next(0, kind.variants) : 0;
    // The variant is appended to the pool's name, so variant 5 of "background pieces 1" is looked
    // up as "background pieces 15".
    const std::string key = std::string(kind.pool) + std::to_string(variant);
    // One line for a missing pool, not one per piece and frame; the grid keeps its shape empty.
    if (!pool || pool->objNames.find(key) == pool->objNames.end()) {
        if (!m_LoggedMissingPool) {
            engine::Log::Error("background: no pooled pieces '" + key + "' for theme " +
                               std::to_string(static_cast<int>(m_Theme)) + "; the far background stays empty");
            m_LoggedMissingPool = true;
        }
        return {};
    }
    return engine::Handle<engine::SceneObject>(pool->Create(kind.pool, variant, PiecePosition(x, y, secondLayer),
                                                            m_Container.Get()));
}

// A piece is switched off rather than destroyed. Handles left empty by a missing pool are skipped.
void Background::Deactivate(engine::Handle<engine::SceneObject>& piece)
{
    if (engine::SceneObject* object = piece.Get()) object->SetActive(false);
}

void Background::Step()
{
    ++timer;
    engine::SceneObject* container = m_Container.Get();
    // The first three steps only record the camera's position, so movement during them does not
    // reach the grid. CRYSTAL_CORE's single centred piece does not slide at all.
    if (timer > kFrozenFrames && m_Theme != THEME::CRYSTAL_CORE && container) {
        const Vec3 d = CameraPosition() - m_CameraPosition_last;
        // The container already travels with the camera, so it is moved backwards by the parallax
        // share: at 2.5, a camera move of 10 shifts it by -4 locally and it still travels 6 in the
        // world.
        container->SetLocalPosition(container->LocalPosition() - d * (1.0f / m_ParallaxValue));
        const Vec3 local = container->LocalPosition();
        // A grid that has slid too far up is about to uncover the bottom. With size 128 and a
        // limit of 61.5, an offset of 62 becomes -66 and a bottom row is laid.
        if (local.y > m_TopLimit) {
            container->SetLocalPosition(local - Vec3{0.0f, size, 0.0f});
            AddLine(Edge::BOTTOM);
        } else if (local.y < m_BottomLimit) {
            container->SetLocalPosition(local + Vec3{0.0f, size, 0.0f});
            AddLine(Edge::TOP);
        }
        // Read again because the vertical case may have moved the container; the older value would
        // undo that move.
        const Vec3 moved = container->LocalPosition();
        if (moved.x > m_RightLimit) {
            container->SetLocalPosition(moved - Vec3{size, 0.0f, 0.0f});
            AddLine(Edge::LEFT);
        } else if (moved.x < m_LeftLimit) {
            container->SetLocalPosition(moved + Vec3{size, 0.0f, 0.0f});
            AddLine(Edge::RIGHT);
        }
    }
    if (timer <= kFrozenFrames || m_Theme != THEME::CRYSTAL_CORE) m_CameraPosition_last = CameraPosition();
}

void Background::AddLine(Edge edge)
{
    if (grid.empty() && grid2.empty()) return;
    AddLineToLayer(edge, grid, false);
    if (m_Theme == THEME::MUSHROOM) AddLineToLayer(edge, grid2, true);
}

void Background::AddLineToLayer(Edge edge, PieceList& list, bool secondLayer)
{
    // The index arithmetic below holds only for a full layer, so an unlaid second layer or a count
    // that differs from the current shape is left alone.
    if (list.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return;
    const auto shift = [&list](Vec3 by) {
        for (auto& piece : list) {
            if (engine::SceneObject* object = piece.Get()) object->SetLocalPosition(object->LocalPosition() + by);
        }
    };
    const auto W = static_cast<ptrdiff_t>(w);
    const auto H = static_cast<ptrdiff_t>(h);
    switch (edge) {
    case Edge::BOTTOM:
        // The row is laid one below the grid and the shift lifts it into the last row. It is
        // created before the old top row is switched off, so a 6 by 4 layer briefly uses 30
        // pieces.
        for (int x = 0; x < w; ++x) list.push_back(CreatePiece(x, h, secondLayer));
        shift(Vec3{0.0f, size, 0.0f});
        for (ptrdiff_t i = 0; i < W; ++i) Deactivate(list[static_cast<size_t>(i)]);
        list.erase(list.begin(), list.begin() + W);
        break;
    case Edge::TOP: {
        PieceList line;
        // Gathered separately so that one insertion at the front keeps the left to right order.
        // The old bottom row then starts at W·H, indexes 24 to 29 for 6 by 4.
        for (int x = 0; x < w; ++x) line.push_back(CreatePiece(x, -1, secondLayer));
        list.insert(list.begin(), line.begin(), line.end());
        shift(Vec3{0.0f, -size, 0.0f});
        for (ptrdiff_t i = W * H; i < W * H + W; ++i) Deactivate(list[static_cast<size_t>(i)]);
        list.erase(list.end() - W, list.end());
        break;
    }
    case Edge::LEFT:
        for (ptrdiff_t r = 0; r < H; ++r) {
            // Each row already handled is one piece longer, so row r starts at r·(W+1): 0, 7, 14
            // and 21 for 6 by 4.
            list.insert(list.begin() + r * (W + 1), CreatePiece(-1, static_cast<int>(r), secondLayer));
        }
        shift(Vec3{size, 0.0f, 0.0f});
        for (ptrdiff_t r = 0; r < H; ++r) Deactivate(list[static_cast<size_t>((r + 1) * W + r)]);
        // Each removal shifts the rest down by one, so the old last columns sit at W, 2W, ..., H·W.
        for (ptrdiff_t r = 1; r <= H; ++r) list.erase(list.begin() + r * W);
        break;
    case Edge::RIGHT:
        for (ptrdiff_t r = 0; r < H; ++r) {
            // This is the end of row r, counting the r pieces already added: 6, 13, 20 and 27 for
            // 6 by 4.
            list.insert(list.begin() + r + (r + 1) * W, CreatePiece(w, static_cast<int>(r), secondLayer));
        }
        shift(Vec3{-size, 0.0f, 0.0f});
        for (ptrdiff_t r = 0; r < H; ++r) Deactivate(list[static_cast<size_t>(r * (W + 1))]);
        // Each removal closes the gap, so the old first columns come up at 0, 6, 12 and 18 for 6
        // by 4.
        for (ptrdiff_t r = 0; r < H; ++r) list.erase(list.begin() + r * W);
        break;
    }
}
