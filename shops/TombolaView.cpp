#include "shops/TombolaView.hpp"

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "shops/Tombola.hpp"
#include "shops/TombolaUI.hpp"
#include "ui/UICanvas.hpp"

namespace {
constexpr int kOwnCanvasSortingOrder = 12;
TombolaView* s_View = nullptr;

engine::SceneObject& Tile(engine::SceneObject& parent, const char* name, float size)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectOf(o).SetSizeDelta({size, size});
    auto& back = o.AddComponent<engine::UiImage>();
    back.SetRaycastTarget(false);
    back.SetColor({0.12f, 0.08f, 0.16f, 0.85f});
    engine::SceneObject& item = o.CreateChild("item image");
    engine::RectOf(item).SetSizeDelta({size - 8.0f, size - 8.0f});
    item.AddComponent<engine::UiImage>().SetRaycastTarget(false);
    o.SetActive(false);
    return o;
}

void ShowItem(engine::SceneObject& tile, const UpgradeItem& item)
{
    engine::SceneObject* picture = tile.FindChild("item image");
    if (auto* image = picture ? picture->GetComponent<engine::UiImage>() : nullptr)
        image->SetSprite(engine::SpriteLibrary::Get(item.m_ItemSprite.empty() ? "items/" + item.m_ID : item.m_ItemSprite));
}
} // namespace

TombolaView* TombolaView::Ensure()
{
    if (s_View) return s_View;
    engine::SceneObject* parent = nullptr;
    if (UICanvas* canvas = UICanvas::UI()) {
        parent = &canvas->GetObject();
    } else if (engine::World* world = engine::World::Current()) {
        engine::SceneObject& own = world->ActiveScene().CreateObject("tombola canvas");
        own.AddComponent<engine::Canvas>().SetSortingOrder(kOwnCanvasSortingOrder);
        own.AddComponent<engine::CanvasScaler>();
        engine::RectOf(own);
        parent = &own;
    }
    if (!parent) return nullptr;
    // The canvas child named "Tombola": what flies from the screen is put just after it.
    engine::SceneObject& root = parent->CreateChild("Tombola");
    engine::RectOf(root);
    TombolaView& view = root.AddComponent<TombolaView>();
    engine::SceneObject& strip = root.CreateChild("Item strip");
    engine::RectOf(strip).SetAnchoredPosition({kTileShift, kStripY});
    view.m_Strip = engine::MakeHandle(&strip);
    for (int i = 0; i < TombolaUI::kPrizeCount; ++i) view.m_Tiles.push_back(engine::MakeHandle(&Tile(strip, "prize tile", kTileSize)));
    view.m_PrizeTile = engine::MakeHandle(&Tile(root, "random item", kTileSize));
    s_View = &view;
    return s_View;
}

TombolaView* TombolaView::Current() { return s_View; }

void TombolaView::OnDestroy()
{
    if (s_View == this) s_View = nullptr;
}

void TombolaView::Sync()
{
    const TombolaUI& model = TombolaUI::Get();
    const std::vector<UpgradeItem>& items = model.Items();
    if (engine::SceneObject* own = GetObject().Parent(); own && !UICanvas::UI()) {
        const CameraController* cam = CameraController::Instance();
        auto* scaler = own->GetComponent<engine::CanvasScaler>();
        if (cam && scaler && cam->m_PixelRatio > 0.0f) scaler->SetScaleFactor(cam->m_PixelRatio);
    }
    // The strip: as many tiles as prizes, centred, revealed one by one.
    const int n = static_cast<int>(items.size());
    for (int i = 0; i < static_cast<int>(m_Tiles.size()); ++i) {
        engine::SceneObject* tile = m_Tiles[static_cast<size_t>(i)].Get();
        if (!tile) continue;
        const bool shown = model.Shown() && i < model.TilesShown() && i < n;
        if (shown) {
            const float x = (static_cast<float>(i) - static_cast<float>(n - 1) / 2.0f) * kTileGap;
            engine::RectOf(*tile).SetAnchoredPosition({x, 0.0f});
            if (m_ShownIds.size() <= static_cast<size_t>(i) || m_ShownIds[static_cast<size_t>(i)] != items[static_cast<size_t>(i)].m_ID) {
                m_ShownIds.resize(static_cast<size_t>(i) + 1);
                m_ShownIds[static_cast<size_t>(i)] = items[static_cast<size_t>(i)].m_ID;
                ShowItem(*tile, items[static_cast<size_t>(i)]);
            }
        }
        if (tile->ActiveSelf() != shown) tile->SetActive(shown);
    }
    // The prize tile rides over the tombola.
    engine::SceneObject* prize = m_PrizeTile.Get();
    if (!prize) return;
    const UpgradeItem* item = model.Shown() ? model.PrizeTileItem() : nullptr;
    if (item && item->m_ID != m_PrizeId) {
        m_PrizeId = item->m_ID;
        ShowItem(*prize, *item);
    }
    if (item) {
        const Tombola* tombola = model.Guy();
        const CameraController* cam = CameraController::Instance();
        if (tombola && cam) {
            const engine::Vec3 at = tombola->GetObject().Position();
            const engine::Vec3 c = cam->GetObject().Position();
            engine::RectOf(*prize).SetAnchoredPosition({at.x - c.x, at.y - c.y + kPrizeAbove});
        }
    }
    if (prize->ActiveSelf() != (item != nullptr)) prize->SetActive(item != nullptr);
}
