#pragma once
// A canvas of a fixed screen size and small builders for UI tests.
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"

namespace engine::test {

class UiTest : public WorldTest {
protected:
    void SetUp() override
    {
        canvasObject = &world.CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
        canvas->SetScreenSize({400, 300});
        events = &EventSystem::For(world);
    }

    // A box at a canvas position (bottom-left corner) with a size, anchored to the canvas's bottom-left.
    RectTransform& Box(SceneObject& parent, const char* name, Rect r)
    {
        SceneObject& o = parent.CreateChild(name);
        RectTransform& rt = RectOf(o);
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition(r.Min());
        rt.SetSizeDelta({r.width, r.height});
        return rt;
    }
    UiImage& ImageBox(SceneObject& parent, const char* name, Rect r)
    {
        return Box(parent, name, r).GetObject().AddComponent<UiImage>();
    }
    void Pointer(Vec2 p, bool pressed, int id = -1)
    {
        events->SetPointer({id, p, pressed});
        events->Process();
    }

    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

} // namespace engine::test
