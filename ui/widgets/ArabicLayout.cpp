/*
 * Turns a list of JSON rules into ArabicHelper components and listeners on the interface tree.
 * Each rule's path is cut into steps and matched from the canvas root, and each object found gets
 * one helper that further rules can add to. The listeners hold the positions and alignments read
 * while the rules are applied, so this has to run while the interface still stands in its
 * left-to-right form. Problems in the data are logged and cost only the rule concerned, or the
 * whole set if the file cannot be read.
 */
#include "ui/widgets/ArabicLayout.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/text/ArabicHelper.hpp"

namespace {
constexpr int kKeepAlignment = 5;   // an alignment code the helper leaves alone

// Empty pieces are dropped, so "a//b/" gives the steps a and b, and "/" gives none, which makes
// Match answer the root itself.
std::vector<std::string> Steps(std::string_view path)
{
    std::vector<std::string> out;
    size_t from = 0;
    while (from <= path.size()) {
        const size_t slash = path.find('/', from);
        const size_t to = slash == std::string_view::npos ? path.size() : slash;
        if (to > from) out.emplace_back(path.substr(from, to - from));
        if (slash == std::string_view::npos) break;
        from = slash + 1;
    }
    return out;
}

void Match(engine::SceneObject& at, const std::vector<std::string>& steps, size_t step, std::vector<engine::SceneObject*>& out)
{
    if (step == steps.size()) {
        out.push_back(&at);
        return;
    }
    for (const auto& child : at.Children()) {
        if (steps[step] == "*" || child->Name() == steps[step]) Match(*child, steps, step + 1, out);
    }
}

// The codes are symmetric around 0, so changing the sign swaps left and right and leaves a centred
// label centred.
int Code(engine::HorizontalAlignment h)
{
    return h == engine::HorizontalAlignment::LEFT ? -1 : h == engine::HorizontalAlignment::RIGHT ? 1 : 0;
}

// The helper of an object (one per object).
ArabicHelper& HelperOf(engine::SceneObject& o)
{
    // A helper that is already there comes back unchanged, so alignments and listeners from an
    // earlier rule stay and several rules can build up one helper.
    if (ArabicHelper* h = o.GetComponent<ArabicHelper>()) return *h;
    ArabicHelper& h = o.AddComponent<ArabicHelper>();
    // Both alignments start neutral, so a helper placed only for mirroring does not touch the
    // text.
    h.defaultAlignment = kKeepAlignment;
    h.arabicAlignment = kKeepAlignment;
    h.m_Rect = &engine::RectOf(o);
    if (auto* label = o.GetComponent<engine::TextLabel>()) h.m_Text = label;
    if (auto* group = o.GetComponent<engine::LayoutGroup>()) h.m_LayoutGroup = group;
    return h;
}

// Arabic: the element stands mirrored across its parent's vertical centre line (anchors, pivot and
// x); the other languages put it back where it was built.
void AddMirror(ArabicHelper& h, engine::SceneObject& o)
{
    engine::RectTransform& r = engine::RectOf(o);
    // The built placement is copied now and both listeners set it as fixed values, so firing one
    // twice in a row gives the same result as once.
    const engine::Vec2 anchorMin = r.AnchorMin(), anchorMax = r.AnchorMax(), pivot = r.Pivot(), position = r.AnchoredPosition();
    // The listeners keep a handle and look the rectangle up when they fire, so one that is gone is
    // skipped.
    const engine::Handle<engine::RectTransform> rect(&r);
    h.onEnableArabic.Add(h, [rect, anchorMin, anchorMax, pivot, position] {
        if (engine::RectTransform* t = rect.Get()) {
            // Minimum and maximum trade places as they are mirrored, which keeps the minimum the
            // smaller: anchors 0 to 0.25 become 0.75 to 1. A pivot of 0 becomes 1 and an x of 10
            // becomes -10.
            t->SetAnchors({1.0f - anchorMax.x, anchorMin.y}, {1.0f - anchorMin.x, anchorMax.y});
            t->SetPivot({1.0f - pivot.x, pivot.y});
            t->SetAnchoredPosition({-position.x, position.y});
        }
    });
    h.onEnableDefault.Add(h, [rect, anchorMin, anchorMax, pivot, position] {
        if (engine::RectTransform* t = rect.Get()) {
            t->SetAnchors(anchorMin, anchorMax);
            t->SetPivot(pivot);
            t->SetAnchoredPosition(position);
        }
    });
}

// Arabic: a left-aligned label reads from the right (and a right-aligned one from the left); the
// other languages get the label's own alignment back. Through the event lists, so a label first
// shown after the switch is turned too.
void AddFlippedAlignment(ArabicHelper& h, engine::TextLabel& label)
{
    const int own = Code(label.GetHorizontalAlignment());
    // A centred label has nothing to turn, so it gets no listeners.
    if (own == 0) return;
    const engine::Handle<engine::TextLabel> text(&label);
    h.onEnableArabic.Add(h, [text, own] {
        if (engine::TextLabel* t = text.Get()) t->SetAlignmentCode(-own);
    });
    h.onEnableDefault.Add(h, [text, own] {
        if (engine::TextLabel* t = text.Get()) t->SetAlignmentCode(own);
    });
}

// Applies one rule to every object its path finds and answers the number of placements. An object
// reached by two rules is counted twice although it has one helper.
int ApplyRule(engine::SceneObject& root, const engine::Value& rule, std::string_view source)
{
    const std::string path = rule["path"].AsString("");
    if (path.empty()) {
        engine::Log::Warning("arabic layout: " + std::string(source) + " has a rule without a path; skipped");
        return 0;
    }
    std::vector<engine::SceneObject*> found;
    Match(root, Steps(path), 0, found);
    if (found.empty()) {
        engine::Log::Warning("arabic layout: no object at '" + path + "' (" + std::string(source) + ")");
        return 0;
    }
    const bool mirror = rule["mirror"].AsBool(false);
    const bool flip = rule["flipAlignment"].AsBool(false);
    const bool labels = rule["labels"].AsBool(false);
    int placed = 0;
    for (engine::SceneObject* o : found) {
        ArabicHelper& h = HelperOf(*o);
        // Find tells a missing key from a given one, so a rule that names no alignment leaves what
        // an earlier rule set.
        if (const engine::Value* a = rule.Find("arabicAlignment")) h.arabicAlignment = a->AsInt(kKeepAlignment);
        if (const engine::Value* d = rule.Find("defaultAlignment")) h.defaultAlignment = d->AsInt(kKeepAlignment);
        if (mirror) AddMirror(h, *o);
        // Flipping needs a label on the object itself; without one the flag does nothing.
        if (flip && h.m_Text) AddFlippedAlignment(h, *h.m_Text);
        ++placed;
        if (!labels) continue;
        // Every label under it reads right to left, its alignment turned; but those named in
        // "except" (figures alone, which read left to right in every language).
        std::vector<std::string> except;
        if (rule["except"].IsArray()) {
            for (const engine::Value& name : rule["except"].Items()) except.push_back(name.AsString(""));
        }
        for (engine::TextLabel* label : o->GetComponentsInChildren<engine::TextLabel>(true)) {
            // The object's own label is left to "flipAlignment" above and must not be turned or
            // counted a second time here.
            if (&label->GetObject() == o) continue;
            if (std::find(except.begin(), except.end(), label->GetObject().Name()) != except.end()) continue;
            ArabicHelper& lh = HelperOf(label->GetObject());
            AddFlippedAlignment(lh, *label);
            ++placed;
        }
    }
    return placed;
}
} // namespace

namespace ArabicLayout {

// The text must be an object with an array "helpers"; otherwise nothing is placed and the answer
// is 0. Rules run in file order, so for the alignment codes a later rule wins.
int ApplyText(engine::SceneObject& canvasRoot, std::string_view json, std::string_view sourceName)
{
    std::string error;
    const std::optional<engine::Value> data = engine::Value::Parse(json, &error);
    if (!data || !data->IsObject() || !(*data)["helpers"].IsArray()) {
        engine::Log::Error("arabic layout: " + std::string(sourceName) + " is malformed" + (error.empty() ? "" : ": " + error) +
                           "; Arabic keeps the left-to-right layout");
        return 0;
    }
    int placed = 0;
    for (const engine::Value& rule : (*data)["helpers"].Items()) placed += ApplyRule(canvasRoot, rule, sourceName);
    return placed;
}

int Apply(engine::SceneObject& canvasRoot)
{
    const std::optional<std::string> text = engine::Files::ReadText(engine::Paths::DataPath() / kFile);
    if (!text) {
        engine::Log::Error("arabic layout: " + std::string(kFile) + " is missing; Arabic keeps the left-to-right layout");
        return 0;
    }
    return ApplyText(canvasRoot, *text, kFile);
}

} // namespace ArabicLayout
