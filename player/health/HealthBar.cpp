/*
 * Keeps the health pips of a player's or boss's bar in step with the stage's health. The permanent
 * and temporary counts decide how many pips exist, and health divided by the units per pip decides
 * each sprite. For the player, m_GroupedPips holds the drawing order, which is cut into rows with
 * one active row on top; a boss has a single row with end pieces. Positions, order and alpha are
 * kept as plain data, and SyncWidgets hands them to the scene objects, so the bar also works
 * before it is attached. Fixed steps drive delayed pops, growing sequences, foods and pulses;
 * frames drive wobbles and slides.
 */
#include "player/health/HealthBar.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/health/HealthBarRoutines.hpp"
#include "player/health/HealthPipWidget.hpp"
#include "player/health/SpecialFoods.hpp"
#include "player/hero/Player.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/StageController.hpp"

namespace {
// Fill thresholds of the fill rule: how far below a whole pip still shows a half or a third.
constexpr float kHalfThreshold = -0.5f;
// The two limits lie just under -1/3 and -2/3, so a pip with exactly two or one of its three units
// still meets them after float rounding.
constexpr float kTwoThirdsThreshold = -0.34f;
constexpr float kOneThirdThreshold = -0.67f;
constexpr float kBossAlphaStep = 0.1f;   // per fixed step
constexpr size_t kMaxSpareObjects = 40;   // pip and row objects kept for reuse

// Pop effects.
constexpr int kZirovemareParticles = 3;
constexpr float kZirovemareParticleSpread = 5.0f;
constexpr engine::Vec2 kZirovemareParticleOffset{2.0f, 2.0f};
constexpr float kZirovemareWobbleSeconds = 0.25f;
constexpr int kGenieSparks = 2;
constexpr float kGenieSparkSpread = 3.0f;
constexpr float kHalfHealthWobbleSeconds = 0.2f;
constexpr engine::Vec2 kSteamOffset{-2.0f, 6.0f};

// A handle can still resolve to an object already marked destroyed, so both are checked. Ask this
// before using a stored widget pointer, which is good only as long as its object.
bool Lives(const engine::Handle<engine::SceneObject>& object)
{
    const engine::SceneObject* o = object.Get();
    return o && !o->IsDestroyed();
}

// Holds a count in range and logs what was wrong with it: -3 becomes 0. Callers for whom a
// negative count means "keep the present one" must sort that case out first.
int32_t ClampPipCount(int32_t count, std::string_view what)
{
    if (count < 0 || count > HealthBar::kMaxPipCount) {
        int32_t clamped = std::clamp(count, 0, HealthBar::kMaxPipCount);
        engine::Log::Error("health bar: " + std::string(what) + " pip count " + std::to_string(count) +
                           " is outside 0-100; using " + std::to_string(clamped));
        return clamped;
    }
    return count;
}
} // namespace

HealthBar::HealthBar() { InitSpecialFood(); }
HealthBar::~HealthBar()
{
    // Objects that outlive the bar must not call back into it.
    for (HealthPipBase* pip : m_AllPips) {
        // The widget belongs to the pip's object, so the pointer is followed only when that object
        // still lives.
        if (pip->m_Widget && Lives(pip->m_Object)) {
            pip->m_Widget->m_SetPipOrder = nullptr;
            pip->m_Widget->m_OnTearsShakeEnd = nullptr;
            pip->m_Widget->m_OnAnimationEnd = nullptr;
        }
    }
}

// ---- objects ----

void HealthBar::AttachTo(engine::SceneObject& container, engine::Component* routineHost)
{
    // Pips go under the boss row child where there is one, else straight under the container. The
    // end pieces are looked up in the container itself.
    engine::SceneObject* row = container.FindChild(kBossRowName);
    m_Container = engine::Handle<engine::SceneObject>(row ? row : &container);
    m_RoutineHost = routineHost;
    m_DecorationObjects[0] = engine::Handle<engine::SceneObject>(container.FindChild("decoration left"));
    m_DecorationObjects[1] = engine::Handle<engine::SceneObject>(container.FindChild("decoration right"));
    // Rows and pips may have been made before there was a container, or have lost their objects
    // with an old one. Those without a living object get one here; the others keep theirs.
    for (auto& group : m_Groups) {
        if (!Lives(group->m_Object) && CanCreateObjects(m_GroupPrefab)) {
            engine::SceneObject& o = TakeObject(m_GroupPrefab);
            group->m_Object = engine::Handle<engine::SceneObject>(&o);
            group->m_Widget = o.GetComponent<HealthPipGroupWidget>();
        }
    }
    for (auto& pip : m_Pips) {
        if (!Lives(pip->m_Object)) CreatePipObject(*pip, m_PipPrefab);
    }
    for (auto& extra : m_ExtraPipObjects) {
        if (!Lives(extra->m_Object)) CreatePipObject(*extra, m_ExtraPipPrefab);
    }
    SyncWidgets();
}

// Tells whether a template can be built under the container. No container is an ordinary state and
// stays silent. A missing template is logged once per name, because this is asked again for each
// new pip and would otherwise fill the log.
bool HealthBar::CanCreateObjects(std::string_view templateName)
{
    if (!Lives(m_Container)) return false;
    if (engine::Templates::Has(templateName)) return true;
    if (std::find(m_MissingTemplates.begin(), m_MissingTemplates.end(), templateName) == m_MissingTemplates.end()) {
        m_MissingTemplates.emplace_back(templateName);
        engine::Log::Error("health bar '" + m_Container->Name() + "': template '" + std::string(templateName) +
                           "' is not registered; those parts draw nothing");
    }
    return false;
}

void HealthBar::CreatePipObject(HealthPipBase& pip, std::string_view templateName)
{
    // Without an object the pip still counts, takes positions and gets sprites; it just isn't
    // drawn until AttachTo gives it one.
    if (!CanCreateObjects(templateName)) return;
    engine::SceneObject& o = TakeObject(templateName);
    pip.m_Object = engine::Handle<engine::SceneObject>(&o);
    pip.m_Widget = o.GetComponent<HealthPipWidget>();
    if (!pip.m_Widget) return;
    // The object may come from the spares with its last pip's state on it, so it is reset before
    // it is wired to this pip.
    pip.m_Widget->ResetForReuse();
    // The callbacks hold the bar and the pip by plain pointer. ReleaseObject and the destructor
    // clear them before either goes away; a new callback on the widget has to be cleared in both
    // places too.
    pip.m_Widget->m_SetPipOrder = [this](bool leftOnTop) { SetPipOrder(leftOnTop); };
    if (auto* extra = dynamic_cast<HealthPipExtraPip*>(&pip)) {
        // The food's animations report their end to the food.
        pip.m_Widget->m_OnAnimationEnd = [extra](std::string_view animation) {
            // The handler is copied before the call, so it can replace itself or remove its pip
            // without destroying the function that is running.
            if (std::function<void(std::string_view)> end = extra->m_OnAnimationEnd) end(animation);
        };
    } else if (auto* shield = dynamic_cast<HealthPipVerava*>(&pip)) {
        pip.m_Widget->m_OnAnimationEnd = [this, shield](std::string_view) { OnVeravaSpawnEnd(*shield); };
    }
    if (auto* health = dynamic_cast<HealthPip*>(&pip)) {
        // The shake of the first pip ends the tears' block; the bar then loses a pip.
        pip.m_Widget->m_OnTearsShakeEnd = [this, health] {
            // Each health pip's widget gets this callback, but the pip at index 0 alone acts on
            // it, so a shaking row costs one pip and not one per shake.
            if (health->Index == 0 && HasProperty(PROPERTY::BLOCK_DEATH)) LosePipCallback();
        };
    }
    // The template says which pulse forms the pip may take.
    for (auto p : {HealthPipBase::PIP_PROPERTY::CAN_BE_SHELL, HealthPipBase::PIP_PROPERTY::CAN_BE_SMALL}) {
        if ((pip.m_Widget->m_TemplateProperties & static_cast<int32_t>(p)) != 0) pip.SetProperty(p);
    }
}

// Hands out a shown object of the template, a spare one if possible and a new one under the
// container otherwise. Callers check CanCreateObjects first. A spare may sit under another parent
// than its new pip wants; SyncWidgets moves it.
engine::SceneObject& HealthBar::TakeObject(std::string_view templateName)
{
    // A pip count that falls and rises again reuses the objects it let go.
    for (auto it = m_SpareObjects.rbegin(); it != m_SpareObjects.rend(); ++it) {
        if (!Lives(*it) || (*it)->TemplateName() != templateName) continue;
        engine::SceneObject& o = **it;
        // base() of the following reverse iterator is the forward iterator to this same element.
        // The erase ends the iterator's use, which is why the object's reference was taken before.
        m_SpareObjects.erase(std::next(it).base());
        o.SetActive(true);
        return o;
    }
    return engine::Templates::Instantiate(templateName, {}, m_Container.Get());
}

// Hides an object and keeps it for TakeObject, or destroys it when the spares are full or the
// container is gone. Rows come through here as well as pips; the callbacks are cleared where there
// is a pip widget.
void HealthBar::ReleaseObject(engine::Handle<engine::SceneObject>& object)
{
    if (Lives(object)) {
        if (auto* widget = object->GetComponent<HealthPipWidget>()) {
            widget->m_SetPipOrder = nullptr;
            widget->m_OnTearsShakeEnd = nullptr;
            widget->m_OnAnimationEnd = nullptr;
        }
        object->SetActive(false);
        if (Lives(m_Container) && m_SpareObjects.size() < kMaxSpareObjects) {
            // A pip's object can hang under a row. Moving it to the container keeps it from going
            // away with that row while it waits as a spare.
            if (object->Parent() != m_Container.Get()) object->SetParent(m_Container.Get(), false);
            m_SpareObjects.push_back(object);
        } else {
            engine::Destroy(object.Get());
        }
    }
    // Just the handle is cleared. The pip's m_Widget keeps its old value, so code that uses it has
    // to check the object first.
    object.Reset();
}

// A grouped pip's position is relative to its row. With the row at (2, -6), a pip at (24, 0) is at
// (26, -6) in the container; a pip without a row is there already.
engine::Vec2 HealthBar::PipBarPosition(const HealthPipBase& pip) const
{
    return pip.Group ? pip.Group->m_AnchoredPosition + pip.m_LocalPosition : pip.m_LocalPosition;
}

// Copies the bar's data to the widgets: parents first, then each pip's and row's look. Pips
// without a living object are passed over.
void HealthBar::SyncWidgets()
{
    engine::SceneObject* container = m_Container.Get();
    if (!container || container->IsDestroyed()) return;
    // The player's bar has no boss fade and passes -1 in place of an alpha.
    const float bossAlpha = m_IsPlayer ? -1.0f : m_BossCurAlpha;
    // In rising child order, so that each pip lands where it asks.
    std::vector<HealthPipBase*> order = m_AllPips;
    for (HealthPipBase* extra : m_ExtraPips) {
        // AddExtraPip already lists the extra pips in m_AllPips; the search keeps them from being
        // shown twice.
        if (std::find(order.begin(), order.end(), extra) == order.end()) order.push_back(extra);
    }
    // Indices repeat from row to row, so the sort is stable: pips with equal indices keep their
    // order in m_AllPips from frame to frame.
    std::stable_sort(order.begin(), order.end(),
                     [](const HealthPipBase* a, const HealthPipBase* b) { return a->m_SiblingIndex < b->m_SiblingIndex; });
    for (HealthPipBase* pip : order) {
        if (!pip->m_Widget || !Lives(pip->m_Object)) continue;
        engine::SceneObject* parent = pip->Group && Lives(pip->Group->m_Object) ? pip->Group->m_Object.Get() : container;
        if (pip->m_Object->Parent() != parent) pip->m_Object->SetParent(parent, false);
        pip->m_Widget->Show(*pip, bossAlpha);
    }
    for (auto& group : m_Groups) {
        if (group->m_Widget && Lives(group->m_Object)) group->m_Widget->Show(*group);
    }
    if (m_HasDecorations) SyncDecorations();
}

void HealthBar::SyncDecorations()
{
    const Decoration* decorations[2] = {&m_Decoration1, &m_Decoration2};
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject* o = m_DecorationObjects[i].Get();
        if (!o || o->IsDestroyed()) continue;
        const Decoration& d = *decorations[i];
        if (o->ActiveSelf() != d.active) o->SetActive(d.active);
        engine::RectTransform& rt = engine::RectOf(*o);
        // The bar decides how far apart the end pieces stand; their height stays as laid out.
        rt.SetAnchoredPosition({d.x, rt.AnchoredPosition().y});
        if (auto* image = o->GetComponent<engine::UiImage>()) {
            image->SetEnabled(d.imageEnabled);
            image->SetAlpha(d.alpha);
        }
    }
}

ObjectPool* HealthBar::Pool() const
{
    // A pool given to this bar comes before the shared one. Both may be absent, so callers test
    // the result.
    return m_Pool ? m_Pool.Get() : ObjectPool::Instance();
}

float HealthBar::CosmeticOffset(float range)
{
    // Maps a draw from 0 to 1 onto -range to range: 0.75 with a range of 5 gives 2.5.
    return static_cast<float>(m_CosmeticRandom.NextDouble() * 2.0 - 1.0) * range;
}

void HealthBar::CreatePooled(std::string_view name, engine::Vec2 at, engine::SceneObject* parent)
{
    // Effects are optional: without a pool, a parent or an object from the pool, nothing is shown
    // and the pop or hit goes on.
    ObjectPool* pool = Pool();
    if (!pool || !parent) return;
    if (engine::SceneObject* o = pool->Create(name, 0, {at.x, at.y, 0.0f}, parent)) {
        o->SetLocalScale(engine::Vec2{1.0f, 1.0f});
    }
}

void HealthBar::CreateSteam(const HealthPip& pip)
{
    CreatePooled(kCurrySteamBurst, PipBarPosition(pip) + kSteamOffset, m_Container.Get());
}

void HealthBar::CreatePoisonParticle(const HealthPip& pip)
{
    // The pulse type is shared by all pips while the active flag is each pip's own, so both have
    // to agree before a particle appears.
    if (!pip.pulse || !pip.pulse->m_Active || HealthPipPulse::GetPulseType() != HealthPipPulse::PULSE_TYPE::POISON) return;
    const engine::Vec2 offset{static_cast<float>(m_CosmeticRandom.Next(-3, 3)),
                              static_cast<float>(m_CosmeticRandom.Next(3, 5))};
    CreatePooled(kPoisonParticle, PipBarPosition(pip) + offset, m_Container.Get());
}

void HealthBar::CreateGlow(const HealthPip& pip)
{
    // The same two conditions as for poison, with the trifle's type.
    if (!pip.pulse || !pip.pulse->m_Active || HealthPipPulse::GetPulseType() != HealthPipPulse::PULSE_TYPE::TRIFLE) return;
    const engine::Vec2 offset{static_cast<float>(m_CosmeticRandom.Next(-6, 6)),
                              static_cast<float>(m_CosmeticRandom.Next(8, 11))};
    CreatePooled(kTrifleGlowParticle, PipBarPosition(pip) + offset, m_Container.Get());
}

void HealthBar::FadeAlpha(engine::Graphic* image, float from, float to, float duration)
{
    if (!image) return;
    // A pip's fade runs on the pip's object, so it ends when the object is let go.
    engine::Component* host = image->GetObject().GetComponentInParent<HealthPipWidget>();
    // An image outside a pip fades on the host given to AttachTo, which may be null.
    if (!host) host = m_RoutineHost;
    if (host && host->GetObject().ActiveInHierarchy() && duration > 0.0f) {
        host->StartRoutine(
            HealthBarRoutines::FadeAlpha(engine::Handle<engine::Graphic>(image), from, to, duration));
        return;
    }
    // No object to run on: the fade ends at once.
    image->SetAlpha(to);
}

// ---- groups ----

void HealthBar::AddGroupedPip(HealthPipBase& pip)
{
    // Extra pips enter m_AllPips in AddExtraPip and get their place in the order from
    // UpdateExtraPipIndices; taken here they would be listed twice.
    if (pip.IsExtraPip()) return;
    m_AllPips.push_back(&pip);
    if (pip.IsVerava() || m_GroupedPips.empty()) {
        m_GroupedPips.push_back(&pip);
        return;
    }
    // Before the trailing shields.
    auto lastNonShield = std::find_if(m_GroupedPips.rbegin(), m_GroupedPips.rend(),
                                      [](const HealthPipBase* p) { return !p->IsVerava(); });
    // base() points just behind the last ordinary pip. With two pips and two shields the new one
    // lands at index 2; with shields alone it lands at the front. Shields thus stay at the end.
    m_GroupedPips.insert(lastNonShield.base(), &pip);
}

// Takes ownership of a food's pip. m_ExtraPipObjects owns it and the other lists hold plain
// pointers, so it must leave through DestroyExtraPip. It has no place in a row until the pips are
// next redistributed.
HealthPipExtraPip& HealthBar::AddExtraPip(std::unique_ptr<HealthPipExtraPip> pip, std::string_view templateName)
{
    pip->m_HealthBar = this;
    HealthPipExtraPip& added = *pip;
    m_ExtraPipObjects.push_back(std::move(pip));
    m_ExtraPips.push_back(&added);
    m_AllPips.push_back(&added);
    if (!Lives(added.m_Object)) CreatePipObject(added, templateName.empty() ? std::string_view(m_ExtraPipPrefab) : templateName);
    return added;
}

// The order matters: first the pointers in the lists go, then the scene object, and the owner
// last. The reference is dead when this returns.
void HealthBar::DestroyExtraPip(HealthPipExtraPip& pip)
{
    RemovePlayerPip(pip);
    ReleaseObject(pip.m_Object);
    std::erase_if(m_ExtraPipObjects, [&pip](const auto& owned) { return owned.get() == &pip; });
}

// Takes a pip out of the rows, the lists and the wobbles, but frees neither the pip nor its
// object. Run it before the pip is destroyed, as these places hold plain pointers.
void HealthBar::RemovePlayerPip(HealthPipBase& pip)
{
    for (auto& group : m_Groups) {
        group->RemovePip(pip);
        group->RemoveTackedPip(pip);
    }
    for (auto* list : {&m_AllPips, &m_GroupedPips, &m_ExtraPips, &m_TackedExtraPips}) std::erase(*list, &pip);
    // A wobble ends with its pip.
    std::erase_if(m_Wobbles, [&pip](const Wobble& w) { return w.pip == &pip; });
    pip.Group = nullptr;
}

// Cuts m_GroupedPips into rows of at most kMaxPips. Run it after a change to the pips, their order
// or the health, since the active row and the place of the extra pips follow from the health.
void HealthBar::RedistributePipsInGroups()
{
    // The extra pips take their place in the list first, because the rows are filled from it.
    if (HasExtraPip()) UpdateExtraPipIndices();
    // The rows are emptied and filled again rather than rebuilt, so a row that is still needed
    // keeps its object and its running fade.
    for (auto& group : m_Groups) group->RemoveAllPips();
    const size_t groupsBefore = m_Groups.size();
    if (m_Groups.empty()) CreateNewGroup();
    size_t filling = 0;
    for (HealthPipBase* pip : m_GroupedPips) {
        if (m_Groups[filling]->GetNumPips() >= HealthPipGroup::kMaxPips) {
            ++filling;
            if (filling >= m_Groups.size()) CreateNewGroup();
        }
        m_Groups[filling]->AddPip(*pip);
    }
    while (m_Groups.size() > 1 && m_Groups.back()->GetNumPips() == 0) RemoveGroup(*m_Groups.back());
    UpdateGroupedPipPositions();
    UpdateGroupGreyOuts();
    // Runs when the rows are final: it picks the active row and sets each row's place, order and
    // greying by it.
    UpdateActiveGroup();
    // New rows below the active one start greyed rather than fading in.
    const int32_t active = GetActiveGroupIndex();
    for (size_t i = groupsBefore; i < m_Groups.size(); ++i) {
        if (static_cast<int32_t>(i) > active) m_Groups[i]->SnapGreyOut();
    }
}

// Finds a place for the foods' extra pips: in the row they belong to while it has room, else
// tacked on beside it. It starts by taking all of them out, so it can run again without listing a
// pip twice.
void HealthBar::UpdateExtraPipIndices()
{
    for (auto& group : m_Groups) group->RemoveTackedPips();
    m_TackedExtraPips.clear();
    for (HealthPipBase* extra : m_ExtraPips) std::erase(m_GroupedPips, extra);
    if (m_ExtraPips.empty()) return;

    const int32_t last = static_cast<int32_t>(m_GroupedPips.size()) - 1;
    // With shields or invisible pips the health does not decide the place, and the extra pips
    // follow the last ordinary pip.
    const bool afterNonShield = HasProperty(PROPERTY::INVISIBLE) || HasVerava();
    int32_t k = 0;
    if (afterNonShield) {
        k = GetIndexOfLastNonVeravaPip();
    } else {
        // Otherwise they go to the end of the row with the last healthy pip. If a row held ten,
        // then with 13 pips and health in the first four, pos runs from 3 to 9; with 7 pips it
        // also runs to 9 and is cut back to 6.
        int32_t pos = std::max(GetIndexOfFirstEmptyPip() - 1, 0);
        while ((pos + 1) % PIPS_PER_GROUP != 0) {
            if (pos + 1 <= last && m_GroupedPips[static_cast<size_t>(pos + 1)]->IsVerava()) break;
            ++pos;
        }
        k = std::min(pos, last);
    }
    std::vector<HealthPipBase*> toPlace = m_ExtraPips;
    if (!HasVerava()) {
        // The place within the row, kept from going negative when k is -1 for an empty list.
        const int32_t p = ((k % PIPS_PER_GROUP) + PIPS_PER_GROUP) % PIPS_PER_GROUP;
        // What no longer fits in the row is tacked on. Again with ten to a row, a last pip at 6
        // leaves room for three extra pips and a fourth is tacked; a last pip at 9 leaves no room.
        while (!toPlace.empty() && static_cast<int32_t>(toPlace.size()) + p > PIPS_PER_GROUP - 1) {
            // The pips are taken from the back, so each goes to the front of the tacked list to
            // keep their order.
            m_TackedExtraPips.insert(m_TackedExtraPips.begin(), toPlace.back());
            toPlace.pop_back();
        }
    }
    if (afterNonShield) k = GetIndexOfLastNonVeravaPip();
    if (k >= last) {
        m_GroupedPips.insert(m_GroupedPips.end(), toPlace.begin(), toPlace.end());
    } else {
        m_GroupedPips.insert(m_GroupedPips.begin() + (k + 1), toPlace.begin(), toPlace.end());
    }
}

// The index is clamped, so one past the end gives the last row. The result is null only when there
// are no rows.
HealthPipGroup* HealthBar::GroupAt(int32_t index) const
{
    if (m_Groups.empty()) return nullptr;
    index = std::clamp(index, 0, static_cast<int32_t>(m_Groups.size()) - 1);
    return m_Groups[static_cast<size_t>(index)].get();
}

HealthPipGroup* HealthBar::GetGroupWithLastHealthyPip() const
{
    // Health of 2.5 pips makes index 3 the first empty one, so the row of pip 2 is meant. With no
    // health it is the first row.
    return GroupAt(std::max(GetIndexOfFirstEmptyPip() - 1, 0) / PIPS_PER_GROUP);
}

HealthPipGroup* HealthBar::GetGroupWithLastNonVeravaPip() const
{
    return GroupAt(GetIndexOfLastNonVeravaPip() / PIPS_PER_GROUP);
}

// Gives 0 both for a pip at the front and for a list without ordinary pips, so a caller that uses
// the index must check it against the list's size.
int32_t HealthBar::GetIndexOfLastNonVeravaPip() const
{
    for (int32_t i = static_cast<int32_t>(m_GroupedPips.size()) - 1; i >= 0; --i) {
        if (!m_GroupedPips[static_cast<size_t>(i)]->IsVerava()) return i;
    }
    return 0;
}

int32_t HealthBar::GetIndexOfPipInGroupedList(const HealthPipBase& pip) const
{
    auto it = std::find(m_GroupedPips.begin(), m_GroupedPips.end(), &pip);
    return it == m_GroupedPips.end() ? -1 : static_cast<int32_t>(it - m_GroupedPips.begin());
}

int32_t HealthBar::GetGroupIndex(const HealthPipGroup& group) const
{
    for (size_t i = 0; i < m_Groups.size(); ++i) {
        if (m_Groups[i].get() == &group) return static_cast<int32_t>(i);
    }
    return -1;
}

float HealthBar::GetPipWidth() const
{
    // Beetle shells are one unit each but drawn at the normal width.
    if (m_CurHealthPerPip == 1 && !ActiveFood<RoastedBeetleShells>()) return 10.0f;
    if (m_CurHealthPerPip == 3) return 14.0f;
    return 12.0f;
}

// Each row steps 2 to the right and 6 down, or 5 down with small pips: row 2 sits at (4, -12) or
// (4, -10).
engine::Vec2 HealthBar::GetRootPosForGroup(int32_t index) const
{
    const float drop = m_CurHealthPerPip == 1 ? -5.0f : -6.0f;
    return {2.0f * static_cast<float>(index), drop * static_cast<float>(index)};
}

// Rows below the active one sink 2 further, which sets them apart from it.
engine::Vec2 HealthBar::GetTargetOffsetForGroup(int32_t index) const
{
    return index > GetActiveGroupIndex() ? engine::Vec2{0.0f, -2.0f} : engine::Vec2{};
}

// With four rows and row 1 active the order is 3, 2, 0, 1; the last one is drawn on top.
std::vector<HealthPipGroup*> HealthBar::GetGroupsInSiblingOrder() const
{
    // Rows below the active one first (the last first), then the rest in order: the active row on top.
    std::vector<HealthPipGroup*> order;
    const int32_t active = std::max(GetActiveGroupIndex(), 0);
    for (int32_t i = static_cast<int32_t>(m_Groups.size()) - 1; i > active; --i) order.push_back(m_Groups[i].get());
    for (int32_t i = 0; i <= active && i < static_cast<int32_t>(m_Groups.size()); ++i) order.push_back(m_Groups[i].get());
    return order;
}

// Picks the active row, then sets all rows by it and hangs the tacked pips on their row. The
// choice comes first because the order and the offsets both ask for the active index.
void HealthBar::UpdateActiveGroup()
{
    if (m_Groups.empty()) {
        m_ActiveGroup = nullptr;
        return;
    }
    if (HasProperty(PROPERTY::INVISIBLE)) {
        m_ActiveGroup = m_Groups.back().get();
    } else if (!HasVerava()) {
        m_ActiveGroup = GetGroupWithLastHealthyPip();
    } else {
        // With shields the last row that has one is active; the bottom row stands in when no row
        // reports a shield.
        m_ActiveGroup = m_Groups.back().get();
        for (auto it = m_Groups.rbegin(); it != m_Groups.rend(); ++it) {
            if ((*it)->HasVerava()) {
                m_ActiveGroup = it->get();
                break;
            }
        }
    }
    const std::vector<HealthPipGroup*> siblings = GetGroupsInSiblingOrder();
    for (size_t i = 0; i < m_Groups.size(); ++i) {
        HealthPipGroup& group = *m_Groups[i];
        group.RootPos = GetRootPosForGroup(static_cast<int32_t>(i));
        group.TargetOffset = GetTargetOffsetForGroup(static_cast<int32_t>(i));
        group.m_SiblingIndex = static_cast<int32_t>(std::find(siblings.begin(), siblings.end(), &group) - siblings.begin());
        group.ToggleGreyOut(&group != m_ActiveGroup);
        // The tacked pips may hang on the row that held the health before, so each row lets go of
        // them and one gets them back below.
        group.RemoveTackedPips();
    }
    // Invisible pips must not show where the health ends, so here too the last ordinary pip
    // decides and not the last healthy one.
    HealthPipGroup* host = HasProperty(PROPERTY::INVISIBLE) ? GetGroupWithLastNonVeravaPip() : GetGroupWithLastHealthyPip();
    if (host && !m_TackedExtraPips.empty()) {
        for (HealthPipBase* pip : m_TackedExtraPips) host->AddTackedPip(*pip);
        host->UpdateTackedPipPositions();
        // The host was greyed or cleared before it had these pips, so its greying is applied
        // again.
        host->SetGreyOut();
    }
}

HealthPipGroup& HealthBar::CreateNewGroup()
{
    auto group = std::make_unique<HealthPipGroup>();
    group->m_HealthBar = this;
    // The count before the push is the new row's index.
    group->RootPos = GetRootPosForGroup(static_cast<int32_t>(m_Groups.size()));
    // The row starts in its place instead of moving there from the origin.
    group->m_AnchoredPosition = group->RootPos;
    if (CanCreateObjects(m_GroupPrefab)) {
        engine::SceneObject& o = TakeObject(m_GroupPrefab);
        group->m_Object = engine::Handle<engine::SceneObject>(&o);
        group->m_Widget = o.GetComponent<HealthPipGroupWidget>();
        if (group->m_Widget) group->m_Widget->Show(*group);
    }
    m_Groups.push_back(std::move(group));
    return *m_Groups.back();
}

// Clears what points at the row, saves the pips' objects under it, then lets the row go. The
// reference is dead afterwards, so the active row has to be chosen again.
void HealthBar::RemoveGroup(HealthPipGroup& group)
{
    group.RemoveAllPips();
    group.RemoveTackedPips();
    if (m_ActiveGroup == &group) m_ActiveGroup = nullptr;
    // Pips still parented to the row outlive it.
    if (Lives(group.m_Object)) {
        for (HealthPipBase* pip : m_AllPips) {
            if (Lives(pip->m_Object) && pip->m_Object->Parent() == group.m_Object.Get()) {
                pip->m_Object->SetParent(m_Container.Get(), false);
            }
        }
    }
    ReleaseObject(group.m_Object);
    std::erase_if(m_Groups, [&group](const auto& owned) { return owned.get() == &group; });
}

void HealthBar::UpdateGroupedPipPositions()
{
    for (auto& group : m_Groups) group->UpdatePipPositions();
}

void HealthBar::UpdateGroupGreyOuts()
{
    for (auto& group : m_Groups) group->SetGreyOut();
}

void HealthBar::UpdatePipPositions()
{
    if (m_IsPlayer) {
        UpdateGroupedPipPositions();
        return;
    }
    // The boss bar: one row between its end pieces, shields at its end.
    const float n = static_cast<float>(m_Pips.size() + m_Veravas.size());
    for (auto& pip : m_Pips) {
        // The row is laid out around a fixed centre. Four pips stand at 4, 16, 28 and 40; shields
        // count in n, so adding one moves the whole row 6 to the left.
        pip->m_LocalPosition = {12.0f * static_cast<float>(pip->Index) - 6.0f * n + 28.0f, 0.0f};
        pip->m_Scale = 1.0f;
        pip->m_SiblingIndex = pip->Index;
    }
    int32_t at = static_cast<int32_t>(m_Pips.size());
    for (auto& shield : m_Veravas) {
        shield->m_LocalPosition = {12.0f * static_cast<float>(at) - 6.0f * n + 28.0f, 0.0f};
        shield->m_Scale = 1.0f;
        shield->m_SiblingIndex = at++;
    }
}

int32_t HealthBar::GetLowestGroupLocalY() const
{
    if (m_Groups.empty()) return 0;
    // Reads the row's current position, which can still be on its way to its place. The cast cuts
    // toward zero: -6.7 gives -6.
    return static_cast<int32_t>(m_Groups.back()->m_AnchoredPosition.y);
}

void HealthBar::SetPipOrder(bool leftOnTop)
{
    for (auto& group : m_Groups) group->SetPipOrder(leftOnTop);
}

void HealthBar::UpdatePlayerPipGraphics()
{
    for (HealthPipBase* pip : m_AllPips) pip->UpdateGraphics();
}

// ---- pops ----

void HealthBar::PopOnPoint(float delayTime, int32_t index, bool zirovemarePip)
{
    PopOnPoint(delayTime, index, zirovemarePip ? HealthPip::kRed : HealthPip::kWhite, zirovemarePip);
}

// Pops a pip now or after a delay in seconds. An index without a pip is ignored.
void HealthBar::PopOnPoint(float delayTime, int32_t index, const PipColour& colour, bool zirovemarePipEffect)
{
    HealthPip* pip = PipAt(index);
    if (!pip) return;
    if (delayTime <= 0.0f) {
        PopWithEffects(*pip, colour, zirovemarePipEffect);
        return;
    }
    // The pip stays hidden until its pop comes due; StepPops shows it again.
    pip->SetProperty(HealthPipBase::PIP_PROPERTY::NO_GRAPHICS);
    // The index is kept and not the pip, since the count can fall during the wait. A pop whose pip
    // is gone then does nothing.
    m_PendingPops.push_back({index, colour, delayTime, zirovemarePipEffect});
}

bool HealthBar::AllBossesHaveHalfHealth() const
{
    return m_AllBossesHaveHalfHealth || DifficultySettings::IsOn(DifficultySettings::ID::ALL_BOSSES_HAVE_HALF_HEALTH);
}

// Plays the pop with its extras. Both kinds of extras can apply to one pip.
void HealthBar::PopWithEffects(HealthPip& pip, const PipColour& colour, bool zirovemareEffect)
{
    const engine::Vec2 at = PipBarPosition(pip);
    if (zirovemareEffect) {
        PlaySound(kLoseMaxHealthSound);
        // Checks the container as well as the template; Instantiate below needs both.
        if (CanCreateObjects(m_ZirovemareParticle_prefab)) {
            for (int i = 0; i < kZirovemareParticles; ++i) {
                const engine::Vec2 offset = kZirovemareParticleOffset +
                                            engine::Vec2{CosmeticOffset(kZirovemareParticleSpread),
                                                         CosmeticOffset(kZirovemareParticleSpread)};
                engine::SceneObject& o =
                    engine::Templates::Instantiate(m_ZirovemareParticle_prefab, {}, m_Container.Get());
                engine::RectOf(o).SetAnchoredPosition(at + offset);
                o.SetLocalScale(engine::Vec2{1.0f, 1.0f});
            }
        }
        WobblePip(pip, kZirovemareWobbleSeconds);
    }
    if (AllBossesHaveHalfHealth()) {
        // The sparks sit on the canvas, over everything of the bar.
        engine::SceneObject* container = m_Container.Get();
        engine::Canvas* canvas = container ? container->GetComponentInParent<engine::Canvas>() : nullptr;
        if (canvas && Lives(pip.m_Object)) {
            const engine::Vec2 canvasAt = engine::RectOf(*pip.m_Object).CanvasPosition();
            for (int i = 0; i < kGenieSparks; ++i) {
                CreatePooled(kGenieSparkUi, canvasAt + engine::Vec2{CosmeticOffset(kGenieSparkSpread), CosmeticOffset(kGenieSparkSpread)},
                             &canvas->GetObject());
            }
        }
        // A pip wobbles once at a time, so this takes the place of the wobble started above and
        // the shorter time counts.
        WobblePip(pip, kHalfHealthWobbleSeconds);
    }
    StartPop(pip, colour);
}

void HealthBar::ShowBossPipsInSequence()
{
    // The row wears the current theme's boss pips unless a theme is forced.
    const int32_t bossTheme = m_BossTheme >= 0 ? m_BossTheme
                              : m_BossSpriteSets.empty() ? -1
                                                         : static_cast<int32_t>(StageController::Theme);
    // -1 leaves the bar's own sprites alone. Otherwise both lists must have a full and a half
    // sprite before the first two entries are replaced.
    if (bossTheme >= 0) {
        const size_t theme = static_cast<size_t>(bossTheme);
        if (theme < m_BossSpriteSets.size() && m_BossSpriteSets[theme].m_Sprites.size() >= 2 &&
            m_Sprites.m_MediumHealthSprites.size() >= 2) {
            m_Sprites.m_MediumHealthSprites[0] = m_BossSpriteSets[theme].m_Sprites[0];
            m_Sprites.m_MediumHealthSprites[1] = m_BossSpriteSets[theme].m_Sprites[1];
        } else {
            engine::Log::Error("boss health bar: no full and half sprite for theme " + std::to_string(bossTheme) +
                               "; the bar keeps its own pips");
        }
    }
    const float step = AllBossesHaveHalfHealth() ? 0.25f : 0.1f;
    // The end pieces stay dark until their own pops turn them on.
    m_Decoration1.imageEnabled = false;
    m_Decoration2.imageEnabled = false;
    // Only the newest sequence can be stopped: pops of an older one still due run on.
    m_UnstoppablePops.insert(m_UnstoppablePops.end(), m_PendingPops.begin(), m_PendingPops.end());
    m_PendingPops.clear();
    // The times add up from here. With a step of 0.1 s and three plain pips, the left piece comes
    // at 0.3, the pips at 0.4, 0.5 and 0.6 and the right piece at 0.7.
    float t = 0.3f;
    m_PendingPops.push_back({kLeftDecoration, HealthPip::kWhite, t});
    const int32_t split = TOTAL_PERM_PIPS_WITHOUT_KNGHTMARE;
    for (auto& pip : m_Pips) {
        pip->SetPipSprite(PipSpriteAt(m_Sprites.m_MediumHealthSprites, 0, "m_MediumHealthSprites"));
        // A split of 0 means there are no such pips. Otherwise the pips from the split on take two
        // and a half steps each and pop with particles.
        const bool zirovemare = split >= 1 && pip->Index >= split;
        t += zirovemare ? step * 2.5f : step;
        PopOnPoint(t, pip->Index, zirovemare);
    }
    m_PendingPops.push_back({kRightDecoration, HealthPip::kWhite, t + step});
}

void HealthBar::FlashAndHideBossHealthBar()
{
    // Pops still due would light the bar again after it has been hidden.
    m_PendingPops.clear();
    for (Decoration* d : {&m_Decoration1, &m_Decoration2}) {
        if (!d->imageEnabled) continue;
        d->imageEnabled = false;
        ++d->popCount;
    }
    for (auto& pip : m_Pips) {
        // A pip whose pop had not come yet is still held back, and with that pop gone nothing else
        // would release it.
        pip->RemoveProperty(HealthPipBase::PIP_PROPERTY::NO_GRAPHICS);
        // A pip without a visible fill has nothing to flash, so a second call leaves the hidden
        // ones alone.
        if (!pip->m_FillShown) continue;
        pip->m_FillShown = false;
        StartPop(*pip, HealthPip::kWhite);
    }
}

void HealthBar::StartPop(HealthPip& pip, const PipColour& colour)
{
    // The pop overlay comes with the heads-up display; until then the pip takes the colour.
    pip.Pop(colour);
}

// The older pops go first, so when both lists hit one pip in the same step the newest sequence has
// the last word.
void HealthBar::StepPendingPops(float deltaTime)
{
    StepPops(m_UnstoppablePops, deltaTime);
    StepPops(m_PendingPops, deltaTime);
}

void HealthBar::StepPops(std::vector<PendingPop>& pops, float deltaTime)
{
    for (size_t i = 0; i < pops.size();) {
        PendingPop& pop = pops[i];
        pop.secondsLeft -= deltaTime;
        // Taking off fixed steps leaves a small float remainder; without the slack a pop due now
        // could come a step late.
        if (pop.secondsLeft > 1e-5f) {
            ++i;
            continue;
        }
        // The copy is needed because the erase ends the reference. The next pop then sits at the
        // same place, so the counter stays put.
        const PendingPop done = pop;
        pops.erase(pops.begin() + static_cast<std::ptrdiff_t>(i));
        if (done.index == kLeftDecoration || done.index == kRightDecoration) {
            Decoration& d = done.index == kLeftDecoration ? m_Decoration1 : m_Decoration2;
            d.active = true;
            d.imageEnabled = true;
            ++d.popCount;
        } else if (HealthPip* pip = PipAt(done.index)) {
            pip->RemoveProperty(HealthPipBase::PIP_PROPERTY::NO_GRAPHICS);
            PopWithEffects(*pip, done.colour, done.zirovemareEffect);
        }
    }
}

void HealthBar::FlashBarWhite()
{
    for (auto& pip : m_Pips) StartPop(*pip, HealthPip::kWhite);
}

void HealthBar::FlashBarRed()
{
    for (auto& pip : m_Pips) StartPop(*pip, HealthPip::kRed);
}

// Moves the pip 40% of the way to its target per call and turns around when it gets within 1. From
// 0 toward 3 it goes 1.2, 1.92, 2.352, and then the target becomes -3. The swing thus follows the
// calls, while its length follows the seconds.
bool HealthBar::StepWobble(Wobble& w, float realSeconds)
{
    float& y = w.pip->m_LocalPosition.y;
    y += (w.target - y) * 0.4f;
    if (std::fabs(y - w.target) < 1.0f) w.target = w.target > y ? -3.0f : 3.0f;
    w.elapsed += realSeconds;
    if (w.elapsed < w.duration) return true;
    // The pip ends on its line, wherever the swing was.
    y = 0.0f;
    return false;
}

void HealthBar::WobblePip(HealthPipBase& pip, float duration)
{
    // A new wobble of the same pip takes over from the running one.
    std::erase_if(m_Wobbles, [&pip](const Wobble& w) { return w.pip == &pip; });
    if (duration <= 0.0f) return;
    Wobble w{&pip, duration, 0.0f, 3.0f};
    // The first step is taken at once with the last frame's length, so the pip moves on the frame
    // of the hit. A wobble shorter than that frame is over here and is not kept.
    if (StepWobble(w, m_LastFrameSeconds)) m_Wobbles.push_back(w);
}

bool HealthBar::IsWobbling(const HealthPipBase& pip) const
{
    return std::any_of(m_Wobbles.begin(), m_Wobbles.end(), [&pip](const Wobble& w) { return w.pip == &pip; });
}

void HealthBar::StepWobbles(float realSeconds)
{
    std::erase_if(m_Wobbles, [realSeconds](Wobble& w) { return !StepWobble(w, realSeconds); });
}

void HealthBar::StartAddingSequence(engine::Vec3 startPos, int32_t totalPerm, int32_t totalTemp,
                                    const HealthBarItem* item, std::function<void(const HealthBarItem*)> callback,
                                    bool genieTrail)
{
    // A negative count keeps the present one.
    if (totalPerm >= 0) TOTAL_PERM_PIPS = ClampPipCount(totalPerm, "permanent");
    if (totalTemp >= 0) TOTAL_TEMP_PIPS = ClampPipCount(totalTemp, "temporary");
    // Arrival.
    UpdateNumberOfPips(-1, -1, true, 0);
    UpdatePipSprites(-1);
    UpdateSpecialFoodUI();
    if (item) ApplyTempHealthItem(*item);
    if (!item || !item->m_AddsMaxMagic) FlashBarWhite();
    if (callback) callback(item);
}

void HealthBar::OnUpdate(float realSeconds, bool paused)
{
    // The counter also runs during a pause, unlike the wobbles and slides below.
    m_Counter.Advance(realSeconds);
    // A frame of zero length must not replace the value with which WobblePip takes its first step.
    if (realSeconds > 0.0f) m_LastFrameSeconds = realSeconds;
    // Effects wait out a pause where they are.
    if (!paused) {
        StepWobbles(realSeconds);
        if (!m_VeravaSlides.empty()) StepVeravaSlides(realSeconds);
    }
    for (auto& group : m_Groups) group->OnUpdate();
    // Works on a copy, so that this frame's health and pause do not stay in the stored context.
    HealthPipLowHealthFlash::Context context = m_LowHealthContext;
    context.paused = context.paused || paused;
    context.health = StageController::Health();
    context.invisible = HasProperty(PROPERTY::INVISIBLE);
    // Without the beetle-shells food, one unit per pip means the hero is small.
    context.heroSmall = m_CurHealthPerPip == 1 && !context.beetleShells;
    for (auto& pip : m_Pips) pip->lowHealth.Advance(m_Counter.Count(), context);
    // Comes last, so the widgets show what this frame has changed.
    SyncWidgets();
}

int32_t HealthBar::GetTotalPipsIncludingVeravas() const
{
    // The fungi's and the trifle's extra pips take a place each while on.
    return TOTAL_PIPS() + GetTotalVeravas() + (ActiveFood<ProdigiousFungi>() ? 1 : 0) +
           (ActiveFood<TortileTrifle>() ? 1 : 0);
}

// Adds to the temporary pips those that count as lost for now: the mail's while it is off, and the
// tears' if someone has filled that link.
int32_t HealthBar::GetTotalTempPipsForUI() const
{
    int32_t pips = TOTAL_TEMP_PIPS;
    const Player* hero = StageController::CurrentHero();
    if (hero && hero->CurrentArmourType == Player::ArmourType::ARMOUR_GILDED_MAIL_OFF) pips += m_GildedMailNumTempLost;
    if (const auto& tears = HealthBarLinks::Poison().tearsOfMercyTempPipsLost) pips += tears();
    return pips;
}

float HealthBar::GetHealthInPips() const
{
    // Health of 5 with two units per pip gives 2.5. The units per pip must stay at 1 or more.
    return static_cast<float>(StageController::Health()) / static_cast<float>(m_CurHealthPerPip);
}

int32_t HealthBar::GetIndexOfFirstEmptyPip() const
{
    // Rounded up, since a partly filled pip is not empty: 2.5 gives 3. This is also the number of
    // pips with some health in them.
    return static_cast<int32_t>(std::ceil(GetHealthInPips()));
}

int32_t HealthBar::GetIndexOfLastHealthyPip() const
{
    // Stays at 0 when there is no health.
    return std::max(0, GetIndexOfFirstEmptyPip() - 1);
}

HealthPip* HealthBar::PipAt(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(m_Pips.size())) return nullptr;
    return m_Pips[static_cast<size_t>(index)].get();
}

// Makes the number of pip objects match the counts; a negative count keeps the present one. Pips
// come and go at the end alone, so a pip's Index is its place in m_Pips, which PipAt and SpriteFor
// rely on.
void HealthBar::UpdateNumberOfPips(int32_t totalPerm, int32_t totalTemp, bool updatePipIndicesAndPositions,
                                   int32_t totalPermWithoutZirovemare)
{
    // Taken as it is, with no "keep" value, so a call that passes 0 clears the split. It must be
    // set before the boss sequence below reads it.
    TOTAL_PERM_PIPS_WITHOUT_KNGHTMARE = totalPermWithoutZirovemare;
    TOTAL_PERM_PIPS = totalPerm < 0 ? TOTAL_PERM_PIPS : ClampPipCount(totalPerm, "permanent");
    TOTAL_TEMP_PIPS = totalTemp < 0 ? TOTAL_TEMP_PIPS : ClampPipCount(totalTemp, "temporary");
    const size_t wanted = static_cast<size_t>(TOTAL_PIPS());
    while (m_Pips.size() < wanted) {
        auto pip = std::make_unique<HealthPip>();
        pip->Index = static_cast<int32_t>(m_Pips.size());
        pip->m_HealthBar = this;
        HealthPip& added = *pip;
        // The list owns the pip before others point at it, and its object exists before
        // OnInstantiate runs.
        m_Pips.push_back(std::move(pip));
        AddGroupedPip(added);
        CreatePipObject(added, m_PipPrefab);
        added.OnInstantiate(!m_IsPlayer);
    }
    while (m_Pips.size() > wanted) {
        // The last pip leaves the lists and gives up its object while it still exists; pop_back
        // then frees it.
        RemovePlayerPip(*m_Pips.back());
        ReleaseObject(m_Pips.back()->m_Object);
        m_Pips.pop_back();
    }
    // The kind follows from the index, so one more permanent pip can turn the first temporary one
    // permanent.
    for (auto& pip : m_Pips) pip->m_IsTemp = pip->Index >= TOTAL_PERM_PIPS;
    if (updatePipIndicesAndPositions) {
        if (m_IsPlayer) RedistributePipsInGroups();
        else UpdatePipPositions();
    }
    if (m_HasDecorations) {
        // Pips are 12 wide here: ten of them reach 60 to each side, which puts the end pieces at
        // -69.5 and 69.5.
        const float half = static_cast<float>(TOTAL_PIPS()) * 12.0f * 0.5f;
        m_Decoration1.x = -half - 9.5f;
        m_Decoration2.x = half + 9.5f;
    }
    if (m_PopOn) ShowBossPipsInSequence();
}

void HealthBar::AddPermPips(int32_t number, bool empty, bool playSound)
{
    AddPips(true, number, empty, playSound);
}

void HealthBar::AddTempPips(int32_t number, bool empty, bool playSound)
{
    AddPips(false, number, empty, playSound);
}

void HealthBar::AddPips(bool perm, int32_t number, bool empty, bool playSound)
{
    // A removal never takes a count below 0.
    const int32_t perms = perm ? std::max(0, TOTAL_PERM_PIPS + number) : TOTAL_PERM_PIPS;
    const int32_t temps = perm ? TOTAL_TEMP_PIPS : std::max(0, TOTAL_TEMP_PIPS + number);
    // The player bar regroups in the sprite update below.
    UpdateNumberOfPips(perms, temps, !m_IsPlayer, 0);
    if (number < 0) {
        // Losing a pip costs health only above the new maximum. With two units per pip, going from
        // five pips to four turns 10 into 8 but leaves 3 as it is.
        StageController::SetHealth(std::min(StageController::Health(), GetMaxHealth()));
    } else {
        if (playSound) PlaySound(kPipGainedSound);
        // Filled pips bring their units along: two of them at two units each add 4.
        if (!empty) StageController::SetHealth(StageController::Health() + number * m_CurHealthPerPip);
    }
    UpdatePipSprites(-1);
}

void HealthBar::SetPermPips(int32_t total)
{
    // Clamped before the call, so a negative total means 0 here and is not taken for "keep the
    // present count".
    UpdateNumberOfPips(ClampPipCount(total, "permanent"), -1, true, 0);
}

void HealthBar::SetTempPips(int32_t total)
{
    UpdateNumberOfPips(-1, ClampPipCount(total, "temporary"), true, 0);
}

// Sets the counts alone; pips are made or removed when UpdateNumberOfPips next runs.
void HealthBar::SetTotalPipValues(int32_t totalPerm, int32_t totalTemp)
{
    if (totalPerm >= 0) TOTAL_PERM_PIPS = ClampPipCount(totalPerm, "permanent");
    if (totalTemp >= 0) TOTAL_TEMP_PIPS = ClampPipCount(totalTemp, "temporary");
}

// Picks the sprite from f, the health in pips less the pip's number counted from 1. With 5 health
// at two units each, pip 1 has 0.5 and is full, pip 2 has -0.5 and is half, and pip 3 has -1.5 and
// is empty.
const std::string& HealthBar::SpriteFor(int32_t index, float f) const
{
    const bool temp = index >= TOTAL_PERM_PIPS;
    const HealthPipSprites& s = m_Sprites;
    if (f >= 0.0f) {
        switch (m_CurHealthPerPip) {
        case 1: return temp ? PipSpriteAt(s.m_TempSmallHealthSprites, 0, "m_TempSmallHealthSprites")
                            : PipSpriteAt(s.m_SmallHealthSprites, 0, "m_SmallHealthSprites");
        case 3: return temp ? PipSpriteAt(s.m_TempBigHealthSprites, 0, "m_TempBigHealthSprites")
                            : PipSpriteAt(s.m_BigHealthSprites, 0, "m_BigHealthSprites");
        default: return temp ? PipSpriteAt(s.m_TempHealthSprites, 0, "m_TempHealthSprites")
                             : PipSpriteAt(s.m_MediumHealthSprites, 0, "m_MediumHealthSprites");
        }
    }
    // An empty temporary pip shows the permanent empty sprite of its size.
    switch (m_CurHealthPerPip) {
    case 1: return PipSpriteAt(s.m_SmallHealthSprites, 1, "m_SmallHealthSprites");
    // With three units, health 5 gives pip 1 about -0.333 and the two-thirds sprite; health 4
    // gives it about -0.667 and the one-third sprite.
    case 3:
        if (f >= kTwoThirdsThreshold)
            return temp ? PipSpriteAt(s.m_TempBigHealthSprites, 1, "m_TempBigHealthSprites")
                        : PipSpriteAt(s.m_BigHealthSprites, 1, "m_BigHealthSprites");
        if (f >= kOneThirdThreshold)
            return temp ? PipSpriteAt(s.m_TempBigHealthSprites, 2, "m_TempBigHealthSprites")
                        : PipSpriteAt(s.m_BigHealthSprites, 2, "m_BigHealthSprites");
        return PipSpriteAt(s.m_BigHealthSprites, 3, "m_BigHealthSprites");
    default:
        if (f >= kHalfThreshold)
            return temp ? PipSpriteAt(s.m_TempHealthSprites, 1, "m_TempHealthSprites")
                        : PipSpriteAt(s.m_MediumHealthSprites, 1, "m_MediumHealthSprites");
        return PipSpriteAt(s.m_MediumHealthSprites, 2, "m_MediumHealthSprites");
    }
}

void HealthBar::UpdatePipSprites(int32_t health)
{
    // A value above the maximum is drawn capped, whoever passes it.
    const int32_t h = std::min(health < 0 ? StageController::Health() : health, GetMaxHealth());
    const float inPips = static_cast<float>(h) / static_cast<float>(m_CurHealthPerPip);
    for (auto& pip : m_Pips) {
        const float f = inPips - static_cast<float>(pip->Index + 1);
        // Set again here because SetTotalPipValues can move the border without touching the pips.
        pip->m_IsTemp = pip->Index >= TOTAL_PERM_PIPS;
        pip->SetPipSprite(SpriteFor(pip->Index, f));
    }
    // A change of health can move the active row and the extra pips, so the player's rows are laid
    // out anew each time.
    if (m_IsPlayer) {
        RedistributePipsInGroups();
        UpdatePlayerPipGraphics();
    }
}

// Grows one kind of pip step by step to a total, not by a number. While a sequence runs, the
// request waits its turn.
void HealthBar::IncreasePipsTo(int32_t amount, bool heal, int32_t delay, std::function<void()> callback, bool perm)
{
    IncreasePipData data;
    data.amount = amount;
    data.heal = heal;
    // StepIncrease divides by the delay, so it must be at least 1.
    data.delay = std::max(1, delay);
    data.callback = std::move(callback);
    data.perm = perm;
    if (IsIncreasing()) {
        m_QueuedIncreases.push_back(std::move(data));
        return;
    }
    StartIncrease(std::move(data));
}

void HealthBar::ApplyTempHealthItem(const HealthBarItem& item)
{
    if (!item.m_AddsTempHealth) return;
    IncreasePipData data;
    data.heal = true;
    data.delay = kTempItemDelay;
    data.perm = false;
    // Just the gain is stored; StartIncrease turns it into a total. Two items of 2 picked up
    // together at three temporary pips thus end at 7, not at 5.
    data.tempIncrease = item.m_TempHealthIncrease;
    // Counted once at pickup, whether the pips come now or after the running sequence.
    ++m_Stats.tempHpCollected;
    m_Stats.totalHealthUpgrades += item.m_TempHealthIncrease;
    if (IsIncreasing()) {
        m_QueuedIncreases.push_back(std::move(data));
        return;
    }
    StartIncrease(std::move(data));
}

// Like an item's gain, but the caller can follow it: onPip runs after each pip, callback at the
// end, and wanted can call the rest off.
void HealthBar::IncreaseTempPipsBy(int32_t count, bool heal, int32_t delay, std::function<void()> callback,
                                   std::function<void()> onPip, std::function<bool()> wanted)
{
    if (count <= 0) return;
    IncreasePipData data;
    data.heal = heal;
    data.delay = std::max(1, delay);
    data.callback = std::move(callback);
    data.tempIncrease = count;
    data.onPip = std::move(onPip);
    data.wanted = std::move(wanted);
    if (IsIncreasing()) {
        m_QueuedIncreases.push_back(std::move(data));
        return;
    }
    StartIncrease(std::move(data));
}

bool HealthBar::StartIncrease(IncreasePipData data)
{
    // An item's target counts from the pips there are when its turn comes.
    if (data.wanted && !data.wanted()) return false;
    if (data.tempIncrease != 0) data.amount = TOTAL_TEMP_PIPS + data.tempIncrease;
    const int32_t current = data.perm ? TOTAL_PERM_PIPS : TOTAL_TEMP_PIPS;
    // A total already reached starts nothing; false lets the queue move on to the next request.
    if (current >= data.amount) return false;
    curIncreasePipsData = std::move(data);
    m_IncreasePipsTimer = 0.0f;
    m_IncreasePipsCounter = 0;
    return true;
}

void HealthBar::StartNextQueuedIncrease()
{
    while (!m_QueuedIncreases.empty()) {
        IncreasePipData next = std::move(m_QueuedIncreases.front());
        m_QueuedIncreases.pop_front();
        // Requests that are no longer wanted or already met are dropped until one starts.
        if (StartIncrease(std::move(next))) return;
    }
}

// Turns the time since the start into ticks and catches up on those not yet handled, so a long
// step can add several pips. A pip comes on each multiple of the delay.
void HealthBar::StepIncrease(float deltaTime)
{
    m_IncreasePipsTimer += deltaTime;
    // A hair of slack so that a whole number of 0.02 s steps makes whole ticks in float.
    const int32_t ticks = static_cast<int32_t>(std::floor(m_IncreasePipsTimer / kIncreaseTickSeconds + 1e-4f));
    while (m_IncreasePipsCounter >= 0 && m_IncreasePipsCounter < ticks) {
        const int32_t n = m_IncreasePipsCounter++;
        if (n % curIncreasePipsData.delay != 0) continue;
        const bool perm = curIncreasePipsData.perm;
        if (curIncreasePipsData.wanted && !curIncreasePipsData.wanted()) {
            m_IncreasePipsCounter = -1;
            curIncreasePipsData = IncreasePipData{};
            StartNextQueuedIncrease();
            return;
        }
        // The end is noticed one delay after the last pip. Two pips with a delay of 3 come at
        // ticks 0 and 3, and the callback at 6.
        if ((perm ? TOTAL_PERM_PIPS : TOTAL_TEMP_PIPS) >= curIncreasePipsData.amount) {
            m_IncreasePipsCounter = -1;
            // Moved out first, because the next line clears the data that holds it, and the
            // callback may start a sequence of its own.
            std::function<void()> callback = std::move(curIncreasePipsData.callback);
            curIncreasePipsData = IncreasePipData{};
            if (callback) callback();
            // The callback may have asked for another sequence; it goes behind the queued ones.
            if (!IsIncreasing()) StartNextQueuedIncrease();
            return;
        }
        AddPips(perm, 1, !curIncreasePipsData.heal, true);
        // A new permanent pip ends the permanent part. With 5 permanent and 2 temporary pips, one
        // more permanent pip pops at index 5, a new temporary one at index 7.
        PopOnPoint(0.0f, perm ? TOTAL_PERM_PIPS - 1 : TOTAL_PIPS() - 1, false);
        if (curIncreasePipsData.onPip) curIncreasePipsData.onPip();
    }
}

// Goes to one unit per pip and keeps the number of pips with health: 5 at two units each becomes
// 3. The odd unit is remembered, so ResetHealthPerPip can give back 5 and not 6.
void HealthBar::ChangeToSmallPips()
{
    // Already small: going on would overwrite the remembered half pip.
    if (m_CurHealthPerPip < 2) return;
    const int32_t old = m_CurHealthPerPip;
    const int32_t health = StageController::Health();
    m_CurHealthPerPip = 1;
    m_HadHalfPipBeforeSmallPips = health % 2 != 0;
    StageController::SetHealth((health + old - 1) / old);
    // The active row is found from the health in pips, so both the units and the health must have
    // changed by now.
    UpdateActiveGroup();
    if (ProdigiousFungi* fungi = ActiveFood<ProdigiousFungi>()) fungi->UpdateSize();
}

void HealthBar::ResetHealthPerPip(int32_t forceValue)
{
    // The beetle shells keep one unit per pip.
    const int32_t target = ActiveFood<RoastedBeetleShells>() ? 1 : forceValue >= 1 ? forceValue : 2;
    if (target == m_CurHealthPerPip) return;
    const int32_t old = m_CurHealthPerPip;
    m_CurHealthPerPip = target;
    // Scales the health and rounds up, so a started pip is not lost: 3 at one unit becomes 6 at
    // two, and 4 at three units becomes 3 at two.
    int32_t health = (target * StageController::Health() + old - 1) / old;
    // Takes off the half pip that was rounded up on the way to small pips. The last unit is
    // spared, so the change can't bring the health to 0.
    if (m_HadHalfPipBeforeSmallPips && health > 1) --health;
    m_HadHalfPipBeforeSmallPips = false;
    StageController::SetHealth(health);
    UpdateActiveGroup();
    if (ProdigiousFungi* fungi = ActiveFood<ProdigiousFungi>()) fungi->UpdateSize();
}

void HealthBar::SetProperty(PROPERTY p)
{
    // Holds the property just while the pips are refreshed, so they can tell what was added; it is
    // cleared at the end.
    LastAddedProperty = p;
    // The flag is set before the layout below, which asks for it.
    m_Properties |= static_cast<int32_t>(p);
    // Invisible pips move the extra pips and the active row.
    if (p == PROPERTY::INVISIBLE && m_IsPlayer) RedistributePipsInGroups();
    UpdatePlayerPipGraphics();
    // The tears shake starts with the leftmost pip on top.
    if (p == PROPERTY::BLOCK_DEATH && m_IsPlayer) SetPipOrder(true);
    LastAddedProperty = PROPERTY::NONE;
}

void HealthBar::RemoveProperty(PROPERTY p)
{
    LastRemovedProperty = p;
    m_Properties &= ~static_cast<int32_t>(p);
    if (p == PROPERTY::INVISIBLE && m_IsPlayer) RedistributePipsInGroups();
    UpdatePlayerPipGraphics();
    LastRemovedProperty = PROPERTY::NONE;
}

bool HealthBar::HasProperty(PROPERTY p) const
{
    return (m_Properties & static_cast<int32_t>(p)) != 0;
}

void HealthBar::TryMakePipsInvisible()
{
    if (IsSpecialFoodActive(kEyewateringCurry)) MakePipsInvisible();
}

void HealthBar::TryMakePipsVisible()
{
    if (IsSpecialFoodActive(kEyewateringCurry)) MakePipsVisible(true);
}

void HealthBar::MakePipsInvisible()
{
    // The second test keeps a repeated call from playing the sound again.
    if (!IsSpecialFoodActive(kEyewateringCurry) || HasProperty(PROPERTY::INVISIBLE)) return;
    SetProperty(PROPERTY::INVISIBLE);
    PlaySound(kPipTurnInvisibleSound);
}

// With checkActive false the pips come back even when the food is no longer active.
void HealthBar::MakePipsVisible(bool checkActive)
{
    if ((checkActive && !IsSpecialFoodActive(kEyewateringCurry)) || !HasProperty(PROPERTY::INVISIBLE)) return;
    RemoveProperty(PROPERTY::INVISIBLE);
    PlaySound(kPipGainedSound);
}

// Trades a pip for the hero's life and returns true when the death is blocked. The pip is not lost
// here: the property stays on until the first pip's shake ends, and LosePipCallback then takes it.
bool HealthBar::TryBlockDeathWithTear()
{
    // A revive that comes anyway keeps the tear; only the tears food blocks a death.
    if (const Player* hero = StageController::CurrentHero()) {
        Player::REVIVE_EFFECT_TYPE revive = Player::REVIVE_EFFECT_TYPE::NONE;
        if (hero->WillRevive(revive)) return false;
    }
    // One pip is the price, so there must be a second to live on.
    if (!IsSpecialFoodActive("FOOD_SPECIAL_TEARS") || TOTAL_PIPS() < 2) return false;
    UpdatePipSprites(-1);
    ShowTearsStrikethrough();
    SetProperty(PROPERTY::BLOCK_DEATH);
    return true;
}

void HealthBar::ShowTearsStrikethrough()
{
    ObjectPool* pool = m_Pool ? m_Pool.Get() : ObjectPool::Instance();
    HealthPipGroup* group = GetGroupWithLastNonVeravaPip();
    if (!pool || !group) return;
    engine::SceneObject* strike = pool->Create(kTearsStrikethrough, 0, {});
    if (!strike) return;
    group->AddEffectOnTopOfGroup(*strike);
    // The line spans the row's pips with a little to spare at both ends.
    const float span = GetPipWidth() * static_cast<float>(group->GetNumPips());
    // Six pips of 12 span 72, which gives a scale of 0.96 and a middle at 28. Both are set after
    // the line has joined the row.
    strike->SetLocalScale(engine::Vec3{(span + 24.0f) / 100.0f, 1.0f, 1.0f});
    strike->SetLocalPosition(engine::Vec3{std::fabs(span) * 0.5f - 8.0f, 2.0f, 0.0f});
    if (auto* anim = strike->GetComponent<Animated>()) anim->PlayAnimation(kTearsStrikethroughAnimation, true);
}

void HealthBar::LosePipCallback()
{
    // Cleared first, so another shake ending afterwards cannot take a second pip.
    RemoveProperty(PROPERTY::BLOCK_DEATH);
    // The burst over the last pip and the empty pip that falls away; the pool names what it lacks.
    ObjectPool* pool = m_Pool ? m_Pool.Get() : ObjectPool::Instance();
    const int32_t lastIndex = GetIndexOfLastNonVeravaPip();
    // The index is 0 for an empty list too, hence the check. This part must run before the pip is
    // removed below, because it reads that pip's place and object.
    if (pool && lastIndex >= 0 && lastIndex < static_cast<int32_t>(m_GroupedPips.size())) {
        const HealthPipBase& last = *m_GroupedPips[static_cast<size_t>(lastIndex)];
        const engine::Vec2 at = last.m_LocalPosition;
        const engine::Vec3 burstAt{at.x + 4.5f, at.y + 2.0f, 0.0f};
        if (engine::SceneObject* burst = pool->Create(kTearsBurst, 0, burstAt)) {
            if (HealthPipGroup* group = GetGroupWithLastNonVeravaPip()) group->AddEffectOnTopOfGroup(*burst);
            burst->SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
            // The place is set again, as it has to hold within the row the burst has just joined.
            burst->SetLocalPosition(burstAt);
        }
        // The empty pip falls in the world, under the pip it was on screen.
        engine::Vec2 world = at;
        if (engine::SceneObject* pipObject = last.m_Object.Get()) {
            // Goes from canvas to screen to world. Where a step has no canvas or camera, the value
            // so far is used.
            world = engine::RectOf(*pipObject).CanvasPosition();
            if (const auto* canvas = pipObject->GetComponentInParent<engine::Canvas>()) world = canvas->CanvasToScreen(world);
            if (engine::Camera* camera = engine::Camera::Main()) world = camera->ScreenToWorldPoint(world);
        }
        if (engine::SceneObject* empty =
                pool->Create(kEmptyPip, HasProperty(PROPERTY::SHELL) ? 1 : 0, {world.x, world.y, -2.0f})) {
            if (auto* body = empty->GetComponent<engine::Rigidbody>()) body->SetVelocity(kEmptyPipVelocity);
            if (auto* fade = empty->GetComponent<::FadeAlpha>()) {
                fade->StartFade(1.0f, 0.0f, kEmptyPipFadeSeconds, kEmptyPipFadeDelaySeconds);
            }
        }
    }
    if (CameraController* camera = CameraController::Instance()) {
        camera->ScreenShake(10.0f, 10.0f, 1.3f, 0.82f, 1.0f, false, true);
    }
    // Temporary pips are spent before permanent ones, and the poison link is told which kind went.
    const bool temporary = TOTAL_TEMP_PIPS >= 1;
    if (temporary) AddTempPips(-1, true, true);
    else AddPermPips(-1, true, true);
    HealthBarLinks::Poison().tearsOfMercyPipLost(temporary);
    PlaySound(kTearsActivateSound);
    // The gilded mail gives itself up for the lost pip instead of the row shaking.
    const Player* hero = StageController::CurrentHero();
    if (hero && hero->CurrentArmourType == Player::ArmourType::ARMOUR_GILDED_MAIL) {
        HealthBarHooks::Current().breakGildedMail();
        return;
    }
    for (auto& pip : m_Pips) {
        engine::SceneObject* object = pip ? pip->m_Object.Get() : nullptr;
        if (Shake* shake = object ? object->GetComponent<Shake>() : nullptr) {
            shake->StartShake(kLostPipShake.x, kLostPipShake.y, false, kLostPipShakeSpeed, kLostPipShakeDecrease);
        }
    }
}

void HealthBar::OnFixedUpdate(float deltaTime)
{
    StepPendingPops(deltaTime);
    if (!m_IsPlayer) {
        // Stops within one step of the target, so the alpha does not swing back and forth across
        // it.
        if (std::fabs(m_BossCurAlpha - m_BossTargetAlpha) > kBossAlphaStep) {
            m_BossCurAlpha += m_BossTargetAlpha > m_BossCurAlpha ? kBossAlphaStep : -kBossAlphaStep;
            for (auto& pip : m_Pips) pip->SetBossPipAlpha(m_BossCurAlpha);
            m_Decoration1.alpha = m_BossCurAlpha;
            m_Decoration2.alpha = m_BossCurAlpha;
        }
        // The rest belongs to the player's bar.
        return;
    }
    if (m_GildedMailCounter >= 0) UpdateGildedMailLosePermPips(deltaTime);
    // The counter is -1 when no sequence runs.
    if (m_IncreasePipsCounter >= 0) StepIncrease(deltaTime);
    for (const auto& food : m_FoodList) food->OnFixedUpdate();
    UpdatePoisonWell();
    // The pulse keeps its own clock; poison and the trifle switch it on.
    for (auto& pip : m_Pips) {
        if (pip->pulse && pip->pulse->m_Active) pip->pulse->UpdatePulse(m_Counter.Count());
    }
}

void HealthBar::PlaySound(std::string_view key) const
{
    // The bar stays silent when no sound function was set.
    if (m_PlaySound) m_PlaySound(key);
}
