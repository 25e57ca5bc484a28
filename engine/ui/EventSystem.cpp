/*
 * Turns polled pointer and typing states into calls on handler components. Each pointer id keeps a
 * Tracked record between calls to Process, which raycasts the canvases, updates hover, then steps
 * that record through press, drag and release. Events go to the nearest object at or above the hit
 * that handles them, while typing goes to the selected object. Records hold handles, and Forget
 * clears them when an object is deactivated or destroyed.
 */
#include "engine/ui/EventSystem.hpp"

#include <algorithm>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

namespace {

// Climbs from start to the nearest object with an enabled component implementing H. Null gives
// null, so a missed raycast can be passed straight in.
template <class H>
SceneObject* FindHandler(SceneObject* start)
{
    for (SceneObject* o = start; o; o = o->Parent()) {
        for (Component* c : o->GetComponents<Component>()) {
            if (c->IsEnabled() && dynamic_cast<H*>(c)) return o;
        }
    }
    return nullptr;
}

// Calls the enabled implementers of H on target alone, without climbing. IsEnabled is read just
// before each call, so a handler can silence a later component by disabling it.
template <class H, class Fn>
void Send(SceneObject* target, Fn&& fn)
{
    if (!target) return;
    for (Component* c : target->GetComponents<Component>()) {
        if (!c->IsEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(c)) fn(*h);
    }
}

} // namespace

EventSystem& EventSystem::For(World& world)
{
    if (auto* es = world.GetSystem<EventSystem>()) return *es;
    return world.AddSystem<EventSystem>();
}

SceneObject* EventSystem::RaycastTop(Vec2 screen) const
{
    // Sorts a copy, as the shared list keeps the order of enabling; canvases with equal sorting
    // orders stay in that order.
    std::vector<Canvas*> canvases = Canvas::Enabled();
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->SortingOrder() > b->SortingOrder(); });
    for (Canvas* c : canvases) {
        if (!c->IsActiveAndEnabled()) continue;
        std::vector<Graphic*> hits = c->Raycast(screen);
        if (!hits.empty()) return &hits.front()->GetObject();
    }
    return nullptr;
}

void EventSystem::Process()
{
    std::vector<PointerState> states;
    if (m_Source) {
        states = m_Source();
    } else {
        for (auto& [id, s] : m_Manual) states.push_back(s);
    }
    // Pointers that went away (a lifted finger) release and leave.
    for (auto it = m_Pointers.begin(); it != m_Pointers.end();) {
        const bool present = std::any_of(states.begin(), states.end(), [&](const PointerState& s) { return s.id == it->first; });
        if (!present) {
            // Release comes first because its click test reads pointerEnter, which UpdateHover
            // then clears. A finger that vanishes over its button therefore still clicks.
            Release(it->second);
            UpdateHover(it->second, nullptr);
            it = m_Pointers.erase(it);
        } else {
            ++it;
        }
    }
    for (const PointerState& s : states) {
        auto [it, added] = m_Pointers.try_emplace(s.id);
        if (added) {
            it->second.data.pointerId = s.id;
            // Starting at its own position gives a new pointer a first delta of zero instead of a
            // jump.
            it->second.data.position = s.position;
        }
        Update(it->second, s);
    }
    // Typing follows the pointers, so text arriving with a press goes to the newly focused field.
    // Backspaces precede text, and submit comes last.
    if (m_Typing) {
        const TypingFrame typing = m_Typing();
        for (int i = 0; i < typing.backspaces; ++i) Backspace();
        if (!typing.text.empty()) TypeText(typing.text);
        if (typing.submit) Submit();
    }
}

void EventSystem::UpdateHover(Tracked& t, SceneObject* hit)
{
    std::vector<Handle<SceneObject>> now;
    // Ancestors count as hovered too: moving from child A to child B of P exits A and enters B,
    // while P hears nothing.
    for (SceneObject* o = hit; o; o = o->Parent()) now.emplace_back(o);
    t.data.pointerEnter = hit;
    // Leave what is no longer under the pointer (deepest first), then enter the new ones (outermost first).
    for (const Handle<SceneObject>& h : t.hovered) {
        if (!h || std::find(now.begin(), now.end(), h) != now.end()) continue;
        Send<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(t.data); });
    }
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        if (std::find(t.hovered.begin(), t.hovered.end(), *it) != t.hovered.end()) continue;
        Send<IPointerEnterHandler>(it->Get(), [&](IPointerEnterHandler& x) { x.OnPointerEnter(t.data); });
    }
    t.hovered = std::move(now);
}

void EventSystem::Update(Tracked& t, const PointerState& s)
{
    t.data.delta = s.position - t.data.position;
    t.data.position = s.position;
    SceneObject* hit = RaycastTop(s.position);
    UpdateHover(t, hit);

    if (s.pressed && !t.pressed) {
        t.pressed = true;
        t.data.pressPosition = s.position;
        t.data.dragging = false;
        SceneObject* down = FindHandler<IPointerDownHandler>(hit);
        SceneObject* click = FindHandler<IPointerClickHandler>(hit);
        // An object that only handles clicks still becomes the press target, and so gets
        // pointerPress.
        t.press = down ? down : click;
        t.click = click;
        t.data.pointerPress = t.press.Get();
        Send<IPointerDownHandler>(down, [&](IPointerDownHandler& x) { x.OnPointerDown(t.data); });
        SceneObject* drag = FindHandler<IDragHandler>(hit);
        t.drag = drag;
        Send<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& x) { x.OnInitializePotentialDrag(t.data); });
        // Focus follows presses: pressing elsewhere takes it from a focused text field.
        SceneObject* focus = FindHandler<ITextInputTarget>(hit);
        // A press over no text target passes null here, which clears the focus.
        if (focus != Selected()) SetSelected(focus);
        return;
    }
    if (s.pressed && t.pressed) {
        // Measured from the press position, not from the last delta, so slow movement adds up to a
        // drag.
        if (t.drag && !t.data.dragging && (s.position - t.data.pressPosition).Length() >= kDragThresholdPixels) {
            t.data.dragging = true;
            Send<IBeginDragHandler>(t.drag.Get(), [&](IBeginDragHandler& x) { x.OnBeginDrag(t.data); });
        }
        if (t.drag && t.data.dragging && (t.data.delta.x != 0.0f || t.data.delta.y != 0.0f)) {
            Send<IDragHandler>(t.drag.Get(), [&](IDragHandler& x) { x.OnDrag(t.data); });
        }
        return;
    }
    if (!s.pressed && t.pressed) Release(t);
}

void EventSystem::Release(Tracked& t)
{
    if (!t.pressed) return;
    t.pressed = false;
    Send<IPointerUpHandler>(t.press.Get(), [&](IPointerUpHandler& x) { x.OnPointerUp(t.data); });
    // A click needs the release over the element that took the press.
    SceneObject* under = FindHandler<IPointerClickHandler>(t.data.pointerEnter);
    // Both ends climb to a handler, so pressing a button's label and releasing on its icon still
    // clicks. If OnPointerUp deactivates the button, Forget has emptied t.click and no click
    // follows.
    if (t.click && under == t.click.Get()) {
        ++t.data.clickCount;
        Send<IPointerClickHandler>(t.click.Get(), [&](IPointerClickHandler& x) { x.OnPointerClick(t.data); });
    }
    if (t.drag && t.data.dragging) Send<IEndDragHandler>(t.drag.Get(), [&](IEndDragHandler& x) { x.OnEndDrag(t.data); });
    t.data.dragging = false;
    t.press.Reset();
    t.click.Reset();
    t.drag.Reset();
    t.data.pointerPress = nullptr;
}

// Drops references to obj and its descendants without sending exit, up or end-drag events. The
// pressed flag stays set, so a held pointer starts no new press until it is released.
void EventSystem::Forget(SceneObject& obj)
{
    auto gone = [&](const Handle<SceneObject>& h) { return h.Get() && (h.Get() == &obj || h.Get()->IsChildOf(&obj)); };
    for (auto& [id, t] : m_Pointers) {
        std::erase_if(t.hovered, gone);
        if (gone(t.press)) t.press.Reset();
        if (gone(t.click)) t.click.Reset();
        if (gone(t.drag)) {
            t.drag.Reset();
            t.data.dragging = false;
        }
        if (t.data.pointerEnter && (t.data.pointerEnter == &obj || t.data.pointerEnter->IsChildOf(&obj))) t.data.pointerEnter = nullptr;
    }
    if (gone(m_Selected)) {
        m_Selected.Reset();
        if (m_WasTyping && m_TypingFocus) m_TypingFocus(false);
        m_WasTyping = false;
    }
}

void EventSystem::OnObjectDeactivated(SceneObject& obj) { Forget(obj); }
void EventSystem::OnObjectDestroyed(SceneObject& obj) { Forget(obj); }

void EventSystem::SetSelected(SceneObject* obj)
{
    SceneObject* previous = m_Selected.Get();
    // Stored before OnFocusLost runs, so that handler already sees the new selection.
    m_Selected = obj;
    if (previous && previous != obj) Send<ITextInputTarget>(previous, [](ITextInputTarget& x) { x.OnFocusLost(); });
    const bool typing = obj && FindHandler<ITextInputTarget>(obj) == obj;
    // Reports changes only: moving focus from one text field to another makes no call.
    if (m_TypingFocus && typing != m_WasTyping) m_TypingFocus(typing);
    m_WasTyping = typing;
}

void EventSystem::TypeText(const std::string& utf8)
{
    // With nothing selected, Send returns at once and the text is dropped.
    Send<ITextInputTarget>(Selected(), [&](ITextInputTarget& x) { x.OnTextInput(utf8); });
}

void EventSystem::Backspace()
{
    Send<ITextInputTarget>(Selected(), [&](ITextInputTarget& x) { x.OnBackspace(); });
}

void EventSystem::Submit()
{
    Send<ITextInputTarget>(Selected(), [&](ITextInputTarget& x) { x.OnSubmit(); });
}

} // namespace engine
