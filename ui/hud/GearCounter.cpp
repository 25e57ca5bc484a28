/*
 * Lays out three slots with a hidden gear in each and switches the gears on and off.
 * StartAddingSequence launches a trail towards a slot, and the trail's callback lights the gear
 * through ShowGear. The active flags of the goldGears objects are the only record of what is
 * shown, so hiding and querying read them directly.
 */
#include "ui/hud/GearCounter.hpp"

#include <algorithm>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "stage/StageController.hpp"
#include "ui/hud/TrailEffectSequence.hpp"

namespace {
constexpr engine::Vec3 kTrailDirection{-1.0f, -1.0f, 0.0f};
constexpr float kTrailSpeed = 10.0f;
constexpr float kTrailSmoothing = 11.0f;
constexpr float kGearSize = 12.0f;
constexpr float kGearSpacing = 14.0f;
// Until there is art: a dark empty slot under a gold gear.
constexpr engine::Color kSlotPlaceholderColor{0.16f, 0.14f, 0.12f, 1.0f};
constexpr engine::Color kGearPlaceholderColor{1.0f, 0.8f, 0.2f, 1.0f};

engine::SpritePtr Placeholder(std::string_view name, engine::Color color)
{
    engine::PlaceholderDesc desc;
    desc.width = static_cast<int>(kGearSize);
    desc.height = static_cast<int>(kGearSize);
    desc.hasColor = true;
    desc.color = color;
    return engine::SpriteLibrary::Get(name, desc);
}

// Callers test this before casting to size_t, where a negative index would wrap to a huge one and
// read outside goldGears.
bool IsValidIndex(int index) { return index >= 0 && index < GearCounter::kGearCount; }
} // namespace

GearCounter& GearCounter::Build(engine::SceneObject& parent, engine::SceneObject& canvasRoot)
{
    engine::SceneObject& row = parent.CreateChild("Gear counter");
    engine::RectOf(row).SetSizeDelta({kGearSpacing * kGearCount, kGearSize});
    GearCounter& counter = row.AddComponent<GearCounter>();
    counter.m_CanvasRoot = &canvasRoot;
    const auto addImage = [](engine::SceneObject& under, std::string name, engine::Vec2 pos) -> engine::UiImage& {
        engine::SceneObject& o = under.CreateChild(std::move(name));
        engine::RectTransform& r = engine::RectOf(o);
        r.SetSizeDelta({kGearSize, kGearSize});
        r.SetAnchoredPosition(pos);
        auto& image = o.AddComponent<engine::UiImage>();
        image.SetRaycastTarget(false);
        return image;
    };
    for (int i = 0; i < kGearCount; ++i) {
        // Subtracting 1 centres three slots on the row: x is -14, 0 and 14.
        const engine::Vec2 pos{(static_cast<float>(i) - 1.0f) * kGearSpacing, 0.0f};
        engine::UiImage& slot = addImage(row, "Gear slot " + std::to_string(i), pos);
        slot.SetSprite(Placeholder("gear slot", kSlotPlaceholderColor));
        // The gear is a child of its slot at offset zero, so it covers the slot and moves with it.
        // Only the gear is switched off; the empty slot stays visible.
        engine::UiImage& gear = addImage(slot.GetObject(), "Gold gear " + std::to_string(i), {0.0f, 0.0f});
        gear.SetSprite(Placeholder("gold gear", kGearPlaceholderColor));
        gear.GetObject().SetActive(false);
        counter.goldGears[static_cast<size_t>(i)] = &gear.GetObject();
    }
    return counter;
}

void GearCounter::StartAddingSequence(engine::Vec3 startPos, int progressionIndex)
{
    if (!IsValidIndex(progressionIndex)) return;
    engine::SceneObject* gear = goldGears[static_cast<size_t>(progressionIndex)].Get();
    engine::SceneObject* root = m_CanvasRoot.Get();
    // Falls back to the row itself when the canvas root is gone, so the trail still has a parent.
    if (!root) root = &GetObject();
    engine::Vec2 target{};
    // The target is expressed relative to root, because the trail is created under root. A missing
    // gear leaves the target at root's origin.
    if (gear) target = engine::RectOf(*gear).CanvasPosition() - engine::RectOf(*root).CanvasPosition();
    TrailEffectSequence& trail = TrailEffectSequence::Create(*root);
    // The trail may outlive the counter. The callback therefore holds a handle rather than this,
    // and does nothing if the counter has been destroyed by the time the trail lands.
    engine::Handle<GearCounter> self(this);
    trail.Launch(m_TrailImage, startPos, {target.x, target.y, 0.0f}, kTrailDirection, kTrailSpeed, kTrailSmoothing,
                 [self, progressionIndex] {
                     if (GearCounter* counter = self.Get()) counter->ShowGear(progressionIndex);
                 });
}

void GearCounter::ShowGear(int index)
{
    if (!IsValidIndex(index)) return;
    if (engine::SceneObject* gear = goldGears[static_cast<size_t>(index)].Get()) gear->SetActive(true);
}

void GearCounter::HideAllGoldGears()
{
    for (auto& gear : goldGears) {
        if (gear) gear->SetActive(false);
    }
}

// Latest means the highest index, not the one lit last: with gears 0 and 2 shown, 2 goes and 0
// stays. One gear is hidden per call, and an empty row is left alone.
void GearCounter::HideLatestGear()
{
    for (int i = kGearCount - 1; i >= 0; --i) {
        engine::SceneObject* gear = goldGears[static_cast<size_t>(i)].Get();
        if (gear && gear->ActiveSelf()) {
            gear->SetActive(false);
            return;
        }
    }
}

// This only clears. A count above zero doesn't light gears, and without a stage the row keeps its
// state.
void GearCounter::UpdateGoldGears()
{
    const StageController* stage = StageController::Instance();
    if (stage && stage->m_TotalGearsCollectedInStage == 0) HideAllGoldGears();
}

// Lights gears directly, without trails. An amount of 5 is cut to 3, and a negative one shows
// nothing because the loop doesn't run.
void GearCounter::Debug_AddGoldGears(int amount)
{
    const int shown = std::min(amount, kGearCount);
    for (int i = 0; i < shown; ++i) ShowGear(i);
}

bool GearCounter::IsGearShown(int index) const
{
    if (!IsValidIndex(index)) return false;
    const engine::SceneObject* gear = goldGears[static_cast<size_t>(index)].Get();
    return gear && gear->ActiveSelf();
}
