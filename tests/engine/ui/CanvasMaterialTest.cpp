// Interface images with materials, as the canvas hands them to the draw list (no GL needed).
#include <gtest/gtest.h>

#include "UiTestHelpers.hpp"
#include "engine/render/RenderSystem.hpp"

using namespace engine;
using engine::test::UiTest;

namespace {

class CanvasMaterialTest : public UiTest {
protected:
    std::vector<DrawBatch> CanvasBatches()
    {
        StepFixed(1);
        const DrawList& list = RenderSystem::For(world).LastDrawList();
        return {list.batches.begin() + list.canvasFirstBatch,
                list.batches.begin() + list.canvasFirstBatch + list.canvasBatchCount};
    }
};

// The iris counts its parameters in the image's own units from its bottom-left corner: canvas
// units on an unscaled image, fewer pixels per unit on an image scaled down.
TEST_F(CanvasMaterialTest, LocalUnitMaterialsReachTheDrawInTheImagesOwnUnits)
{
    canvas->SetScaleFactor(2.0f);   // 200 x 150 units over 400 x 300 pixels
    struct Case {
        const char* what;
        float scale;
        Vec2 origin;   // pixels
        float pixelsPerUnit;
    } cases[] = {
        {"unscaled", 1.0f, {20, 40}, 2.0f},
        {"scaled down about its corner", 0.5f, {20, 40}, 1.0f},
        {"scaled up", 1.5f, {20, 40}, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiImage& image = ImageBox(*canvasObject, "iris", {10, 20, 100, 50});
        image.GetObject().SetLocalScale(Vec2{c.scale, c.scale});
        auto iris = Material::Create(Shaders::kIris, "iris");
        iris->SetFloat("_CenterX", 50);
        iris->SetFloat("_CenterY", 25);
        iris->SetFloat("_Size", 12);
        iris->SetFloat("_Size2", 18);
        image.SetMaterial(iris);
        const std::vector<DrawBatch> batches = CanvasBatches();
        ASSERT_EQ(batches.size(), 1u);
        const DrawBatch& b = batches[0];
        ASSERT_EQ(b.material, iris);
        EXPECT_FLOAT_EQ(b.material->GetFloat("_Size"), 12.0f);
        EXPECT_FLOAT_EQ(b.material->GetFloat("_Size2"), 18.0f);
        EXPECT_FLOAT_EQ(b.localOrigin.x, c.origin.x);
        EXPECT_FLOAT_EQ(b.localOrigin.y, c.origin.y);
        EXPECT_FLOAT_EQ(b.localScale.x, 1.0f / c.pixelsPerUnit);
        EXPECT_FLOAT_EQ(b.localScale.y, 1.0f / c.pixelsPerUnit);
        // Parameters set later reach the next draw.
        iris->SetFloat("_Size", 30);
        EXPECT_FLOAT_EQ(CanvasBatches()[0].material->GetFloat("_Size"), 30.0f);
        engine::DestroyImmediate(&image.GetObject());
    }
}

TEST_F(CanvasMaterialTest, ImagesSharingALocalUnitMaterialEachMeasureFromTheirOwnCorner)
{
    auto iris = Material::Create(Shaders::kIris, "iris");
    ImageBox(*canvasObject, "left", {0, 0, 50, 50}).SetMaterial(iris);
    ImageBox(*canvasObject, "right", {100, 0, 50, 50}).SetMaterial(iris);
    const std::vector<DrawBatch> batches = CanvasBatches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].localOrigin, (Vec2{0, 0}));
    EXPECT_EQ(batches[1].localOrigin, (Vec2{100, 0}));
    // Plain images of one texture still share their batch.
    ImageBox(*canvasObject, "plain a", {0, 100, 20, 20});
    ImageBox(*canvasObject, "plain b", {50, 100, 20, 20});
    EXPECT_EQ(CanvasBatches().size(), 3u);
}

TEST_F(CanvasMaterialTest, HiddenOrDisabledImagesDrawNothing)
{
    UiImage& image = ImageBox(*canvasObject, "iris", {0, 0, 400, 300});
    image.SetMaterial(Material::Create(Shaders::kIris, "iris"));
    ASSERT_EQ(CanvasBatches().size(), 1u);
    image.GetObject().SetActive(false);
    EXPECT_TRUE(CanvasBatches().empty()) << "inactive object";
    image.GetObject().SetActive(true);
    image.SetEnabled(false);
    EXPECT_TRUE(CanvasBatches().empty()) << "disabled image";
    image.SetEnabled(true);
    canvasObject->SetActive(false);
    EXPECT_TRUE(CanvasBatches().empty()) << "inactive canvas";
}

} // namespace
