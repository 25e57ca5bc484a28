// A canvas draws nothing of what lies wholly outside the screen or outside the window of a mask
// around it, and everything that reaches into either, however far its own box lies outside.
#include <gtest/gtest.h>

#include <string>

#include "UiTestHelpers.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/TextLabel.hpp"

using namespace engine;
using engine::test::UiTest;

namespace {

size_t CullingDrawnVertices(Canvas& canvas)
{
    size_t count = 0;
    for (const UiDrawItem& item : canvas.CollectDrawItems()) count += item.vertices.size();
    return count;
}

// A quad drawn beside its box, at an offset, as effects and decorations may do.
class CullingOffsetQuad : public Graphic {
public:
    Vec2 offset;
    bool boundsKnown = false;
    int builds = 0;
    void PopulateMesh(std::vector<UiMeshPart>& out) override
    {
        ++builds;
        Rect r = GetRect().LocalRect();
        r.x += offset.x;
        r.y += offset.y;
        UiMeshPart part;
        part.AddQuad(r, {0, 0}, {1, 1}, GetColor());
        out.push_back(std::move(part));
    }
    bool LocalMeshBounds(const MeshPlace& place, Rect& bounds) override
    {
        if (!boundsKnown) return false;
        const Rect r = place.localRect;
        bounds = {r.x + offset.x, r.y + offset.y, r.width, r.height};
        return true;
    }
};

TEST_F(UiTest, ImagesOutsideTheScreenOrTheirMaskWindowAreNotDrawn)
{
    // The screen is 400 x 300; the window shows {100, 100, 100, 50}.
    RectTransform& window = Box(*canvasObject, "window", {100, 100, 100, 50});
    window.GetObject().AddComponent<RectMask>();
    struct Case {
        const char* what;
        bool inWindow;
        Rect box;   // canvas units
        bool drawn;
    } cases[] = {
        {"inside the window", true, {120, 110, 20, 20}, true},
        {"above the window", true, {120, 170, 20, 20}, false},
        {"left of the window", true, {40, 110, 50, 20}, false},
        {"partly inside the window", true, {190, 140, 30, 30}, true},
        {"over the whole window", true, {0, 0, 400, 300}, true},
        {"on the screen", false, {10, 10, 20, 20}, true},
        {"left of the screen", false, {-50, 100, 20, 20}, false},
        {"below the screen", false, {100, -40, 20, 30}, false},
        {"above the screen", false, {100, 310, 20, 20}, false},
        {"partly off the screen", false, {390, 100, 20, 20}, true},
    };
    for (const Case& c : cases) {
        SceneObject& parent = c.inWindow ? window.GetObject() : *canvasObject;
        // Boxes under the window are placed relative to its corner.
        Rect box = c.box;
        if (c.inWindow) box = {box.x - 100, box.y - 100, box.width, box.height};
        UiImage& image = ImageBox(parent, c.what, box);
        EXPECT_EQ(CullingDrawnVertices(*canvas), c.drawn ? 4u : 0u) << c.what;
        image.GetObject().SetActive(false);
    }
}

TEST_F(UiTest, AGraphicWhoseMeshReachesIntoSightIsDrawnWhereverItsBoxIs)
{
    RectTransform& window = Box(*canvasObject, "window", {100, 100, 100, 50});
    window.GetObject().AddComponent<RectMask>();
    struct Case {
        const char* what;
        bool inWindow;
        Rect box;      // canvas units
        Vec2 offset;   // of the mesh from the box
        bool boundsKnown;
        bool drawn;
        bool built;
    } cases[] = {
        {"box left of the screen, mesh on it", false, {-150, 100, 20, 20}, {200, 0}, false, true, true},
        {"the same, bounds told", false, {-150, 100, 20, 20}, {200, 0}, true, true, true},
        {"box in the window, mesh out of it", true, {120, 110, 20, 20}, {0, 100}, false, false, true},
        {"box in the window, mesh out of it, bounds told", true, {120, 110, 20, 20}, {0, 100}, true, false, false},
        {"box out of the window, mesh in it, bounds told", true, {120, 200, 20, 20}, {0, -80}, true, true, true},
    };
    for (const Case& c : cases) {
        SceneObject& parent = c.inWindow ? window.GetObject() : *canvasObject;
        Rect box = c.box;
        if (c.inWindow) box = {box.x - 100, box.y - 100, box.width, box.height};
        auto& quad = Box(parent, c.what, box).GetObject().AddComponent<CullingOffsetQuad>();
        quad.offset = c.offset;
        quad.boundsKnown = c.boundsKnown;
        EXPECT_EQ(CullingDrawnVertices(*canvas), c.drawn ? 4u : 0u) << c.what;
        EXPECT_EQ(quad.builds > 0, c.built) << c.what;
        quad.GetObject().SetActive(false);
    }
}

TEST_F(UiTest, TextOverflowingItsBoxIntoTheWindowIsDrawn)
{
    RectTransform& window = Box(*canvasObject, "window", {100, 100, 100, 50});
    window.GetObject().AddComponent<RectMask>();
    // A box ending left of the window with a long line running on into it.
    SceneObject& o = Box(window.GetObject(), "label", {-60, 10, 10, 20}).GetObject();
    auto& label = o.AddComponent<TextLabel>();
    label.SetFontSize(13);
    label.SetWordWrap(false);
    label.SetText("Lamp oil and a long rope");
    if (label.CharacterCount() == 0 || label.TextBounds().width <= 0.0f) GTEST_SKIP() << "fonts are not installed (run tools/setup.sh)";
    ASSERT_GT(label.GetRect().CanvasRect().x + label.RenderedWidth(), 110.0f) << "the line should reach into the window";
    EXPECT_GT(CullingDrawnVertices(*canvas), 0u);
    // Moved up out of the window, glyphs and all, it is not drawn.
    label.GetRect().SetAnchoredPosition({-60, 200});
    EXPECT_EQ(CullingDrawnVertices(*canvas), 0u);
}

} // namespace
