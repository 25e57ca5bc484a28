/*
 * Registers small object templates that show off rendering features, and a scene that places them
 * under a fixed camera. RegisterDemoScene has to run before the scene is loaded, because
 * BuildScene makes its objects by template name. Positions and most sizes come from DemoLayout,
 * and several sprites are drawn in code rather than loaded. The walker is the moving part: it
 * steps through an animation on the fixed step and takes the player's controls.
 */
#include "app/demo/DemoScene.hpp"

#include "app/demo/DemoControls.hpp"

#include <cmath>
#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/Placeholders.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SortingLayers.hpp"
#include "engine/render/SpriteMask.hpp"
#include "engine/render/SpriteRenderer.hpp"

using namespace engine;

namespace {
constexpr std::string_view kSquareTemplate = "demo_square";
constexpr std::string_view kTintTemplate = "demo_tinted";
constexpr std::string_view kFlashTemplate = "demo_flashed";
constexpr std::string_view kRecolourTemplate = "demo_recoloured";
constexpr std::string_view kMaskedTemplate = "demo_masked";
constexpr std::string_view kDirtTemplate = "demo_dirt_cells";
constexpr std::string_view kWalkerTemplate = "demo_walker";
constexpr std::string_view kWalkAnimation = "demo_walk";
constexpr std::string_view kCrateTemplate = "demo_crate";
constexpr std::string_view kCrateSprite = "demo_crate";   // a placeholder described in data/art
// 50 fixed steps a second divided by 10 animation frames gives 5, so another fixed step rate would
// change the walk's speed.
constexpr int kWalkFramesPerStep = 5;   // fixed steps per animation frame at 10 frames per second

SpritePtr SolidSprite(int w, int h)
{
    Image img;
    img.width = w;
    img.height = h;
    img.Fill(Color::White());
    return Sprite::Create(Texture::FromImage(img, "white"), {0.5f, 0.5f}, 1.0f, "white");
}

// Draws a white disc on a clear square just large enough for it: radius 12 gives a 24 by 24 image,
// and a fractional radius is rounded up to whole pixels.
SpritePtr DiscSprite(float radius)
{
    int size = static_cast<int>(std::ceil(radius * 2));
    Image img;
    img.width = img.height = size;
    img.Fill(Color::Clear());
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distances are measured from pixel centres, hence the 0.5, which keeps the disc
            // symmetrical: for radius 12, columns 0 and 23 lie 11.5 left and right of the middle.
            float dx = x + 0.5f - radius, dy = y + 0.5f - radius;
            if (dx * dx + dy * dy <= radius * radius) img.SetPixel(x, y, Color::White());
        }
    return Sprite::Create(Texture::FromImage(img, "disc"), {0.5f, 0.5f}, 1.0f, "disc");
}

// Falls back to def as a whole when the value is no array or has fewer than three entries; a
// missing fourth entry means opaque.
Color ReadColor(const Value& v, Color def)
{
    if (!v.IsArray() || v.Size() < 3) return def;
    return {v[0].AsFloat(), v[1].AsFloat(), v[2].AsFloat(), v.Size() > 3 ? v[3].AsFloat(1.0f) : 1.0f};
}

// The counterpart of ReadColor: four entries in the order r, g, b, a, so a colour written here
// reads back with its alpha.
Value ColorValue(Color c)
{
    Value v = Value::MakeArray();
    v.Append(c.r);
    v.Append(c.g);
    v.Append(c.b);
    v.Append(c.a);
    return v;
}

// Plays a clip from the animation library frame by frame on the fixed step.
class DemoFramePlayer : public Component {
public:
    void Play(AnimationClipPtr clip) { m_Clip = std::move(clip); }

private:
    void OnFixedUpdate() override
    {
        auto* sr = GetObject().GetComponent<SpriteRenderer>();
        if (!sr || !m_Clip || m_Clip->FrameCount() == 0) return;
        // Steps 0 to 4 show frame 0, steps 5 to 9 frame 1, and so on; with eight frames the modulo
        // returns to frame 0 at step 40. The empty-clip test above also keeps this from dividing
        // by zero.
        sr->SetSprite(m_Clip->frames[(m_Steps / kWalkFramesPerStep) % m_Clip->FrameCount()]);
        ++m_Steps;
    }

    AnimationClipPtr m_Clip;
    int m_Steps = 0;
};

void RegisterTemplates()
{
    // The parameters handed to Register along with the builder; their keys must match the ones the
    // builder reads.
    Value square = Value::MakeObject();
    square.Set("color", ColorValue({1, 0, 0}));
    square.Set("layer", "Default");
    square.Set("order", 0);
    square.Set("size", DemoLayout::kSquareSize);
    Templates::Register(std::string(kSquareTemplate), [](SceneObject& root, const Value& v) {
        auto& sr = root.AddComponent<SpriteRenderer>(SolidSprite(1, 1));
        sr.SetColor(ReadColor(v["color"], Color::White()));
        sr.SetSortingLayerName(v["layer"].AsString("Default"));
        sr.SetSortingOrder(v["order"].AsInt());
        // The sprite is a single pixel, so the scale alone sets the size: 20 makes a square 20
        // units wide.
        float size = v["size"].AsFloat(DemoLayout::kSquareSize);
        root.SetLocalScale(Vec2{size, size});
    }, square);

    Templates::Register(std::string(kTintTemplate), [](SceneObject& root, const Value&) {
        auto& sr = root.AddComponent<SpriteRenderer>(SolidSprite(12, 12));
        sr.SetColor(DemoLayout::kTint);
        sr.SetSortingLayerName("Solid");
    });

    Templates::Register(std::string(kFlashTemplate), [](SceneObject& root, const Value&) {
        auto& sr = root.AddComponent<SpriteRenderer>(SolidSprite(12, 12));
        sr.SetColor({1, 0, 0});
        sr.SetSharedMaterial(Material::Create(Shaders::kTintFlash));
        // The colour and intensity are set on the material GetMaterial returns, so the flash
        // material has to be in place first.
        const MaterialPtr& own = sr.GetMaterial();
        own->SetColor("_Color", Color::White());
        own->SetFloat("_Intensity", DemoLayout::kFlashIntensity);
        sr.SetSortingLayerName("Solid");
    });

    Templates::Register(std::string(kRecolourTemplate), [](SceneObject& root, const Value&) {
        Image img;
        img.width = static_cast<int>(DemoLayout::kRecolourWidth);
        img.height = static_cast<int>(DemoLayout::kRecolourHeight);
        img.Fill({0, 1, 0});
        // Paints the left half red over the green fill: with a width of 24, columns 0 to 11 turn
        // red and 12 to 23 stay green.
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width / 2; ++x) img.SetPixel(x, y, {1, 0, 0});
        auto& sr = root.AddComponent<SpriteRenderer>(Sprite::Create(Texture::FromImage(img, "two tone")));
        auto mat = Material::Create(Shaders::kRecolour, "demo recolour");
        // One colour pair is in use: the entry in _ColorArray1 is the colour to find, the one at
        // the same index in _ColorArray2 its replacement. Another pair needs an entry in both
        // arrays and a higher size.
        mat->SetInt("_ColorArraySize", 1);
        mat->SetColorArray("_ColorArray1", {{1, 0, 0}});
        mat->SetColorArray("_ColorArray2", {{0, 0, 1}});
        sr.SetSharedMaterial(mat);
        sr.SetSortingLayerName("Solid");
    });

    Templates::Register(std::string(kMaskedTemplate), [](SceneObject& root, const Value&) {
        auto& sr = root.AddComponent<SpriteRenderer>(SolidSprite(static_cast<int>(DemoLayout::kMaskedSquareSize),
                                                                 static_cast<int>(DemoLayout::kMaskedSquareSize)));
        sr.SetColor({1, 0, 1});
        sr.SetMaskInteraction(MaskInteraction::VISIBLE_INSIDE_MASK);
        // The mask is a child of the square and moves with it. Its disc is 24 across inside a
        // square of 30, so the corners and a rim of the square are hidden.
        SceneObject& mask = root.CreateChild("Mask");
        mask.AddComponent<SpriteMask>(DiscSprite(DemoLayout::kMaskRadius));
    });

    // Two cells that meet where the dirt texture wraps; world-space UVs make them one surface.
    Templates::Register(std::string(kDirtTemplate), [](SceneObject& root, const Value&) {
        TexturePtr dirt = Placeholders::MakeDirtTexture(0);
        const Rect a = DemoLayout::kMeshArea;
        for (int i = 0; i < 2; ++i) {
            SceneObject& cell = root.CreateChild("Cell " + std::to_string(i));
            // Splits the area into halves that share an edge: x from -30 to 0 for cell 0, and 0 to
            // 30 for cell 1.
            Rect local{a.x + i * a.width / 2, a.y, a.width / 2, a.height};
            auto mesh = Mesh::CreateQuad(local);
            // The quads are local to the root, so the root's position is passed in to turn their
            // corners into world positions for the UVs. The texture's size in pixels is the repeat
            // length, and both cells must get the same one or the seam would show.
            mesh->SetWorldSpaceUvs(root.Position2D(), {static_cast<float>(dirt->Width()), static_cast<float>(dirt->Height())});
            auto& mr = cell.AddComponent<MeshRenderer>(mesh);
            mr.SetTexture(dirt);
            mr.SetSortingLayerName("Background");
        }
    });

    Templates::Register(std::string(kCrateTemplate), [](SceneObject& root, const Value&) {
        root.AddComponent<SpriteRenderer>(SpriteLibrary::Get(kCrateSprite)).SetSortingLayerName("Doors");
    });

    Templates::Register(std::string(kWalkerTemplate), [](SceneObject& root, const Value&) {
        AnimationClipPtr clip = AnimationLibrary::FindOrPlaceholder(kWalkAnimation, 8, 10.0f);
        // A clip without frames gives a renderer with no sprite, and DemoFramePlayer leaves such a
        // clip alone too.
        auto& sr = root.AddComponent<SpriteRenderer>(clip->FrameCount() > 0 ? clip->frames[0] : nullptr);
        sr.SetSortingLayerName("Effects");
        root.AddComponent<DemoFramePlayer>().Play(clip);
    });
}

void BuildScene(Scene& scene)
{
    // Named from back to front: what is on \"Effects\" covers what is on \"Background\". The names
    // must match those the templates and squares use.
    SortingLayers::Define({"Background", "Default", "Solid", "Water", "Doors", "Effects"});
    SceneObject& camObj = scene.CreateObject("Main Camera");
    camObj.SetTag("MainCamera");
    camObj.SetPosition(Vec3{0, 0, -10});
    auto& cam = camObj.AddComponent<Camera>();
    cam.SetOrthographicSize(DemoLayout::kCameraHalfHeight);
    cam.SetBackgroundColor(DemoLayout::kBackground);
    auto iris = Material::Create(Shaders::kIris, "iris");
    // The iris is placed in view units from the bottom-left corner, not in world units: its centre
    // works out at (160, 90) and its radius at 86.4, just short of the half height of 90.
    iris->SetFloat("_CenterX", DemoLayout::kIrisCenter.x);
    iris->SetFloat("_CenterY", DemoLayout::kIrisCenter.y);
    iris->SetFloat("_Size", DemoLayout::kIrisRadius);
    iris->SetFloat("_Size2", 0.0f);
    cam.AddFullScreenPass(iris);

    // Makes a square from the shared template, then overrides the template's own colour and layer;
    // size and sorting order stay at their defaults.
    auto square = [](Vec2 at, Color c, const char* layer) {
        SceneObject& o = Templates::Instantiate(kSquareTemplate, Vec3{at, 0});
        auto* sr = o.GetComponent<SpriteRenderer>();
        sr->SetColor(c);
        sr->SetSortingLayerName(layer);
    };
    // Made front to back, so only the layers can put them in order.
    square(DemoLayout::kGreenCenter, {0, 1, 0}, "Effects");
    square(DemoLayout::kBlueCenter, {0, 0, 1}, "Default");
    square(DemoLayout::kRedCenter, {1, 0, 0}, "Background");

    Templates::Instantiate(kTintTemplate, Vec3{DemoLayout::kTintCenter, 0});
    Templates::Instantiate(kFlashTemplate, Vec3{DemoLayout::kFlashCenter, 0});
    Templates::Instantiate(kRecolourTemplate, Vec3{DemoLayout::kRecolourCenter, 0});
    Templates::Instantiate(kMaskedTemplate, Vec3{DemoLayout::kMaskCenter, 0});
    Templates::Instantiate(kDirtTemplate, Vec3{0, 0, 5});
    // The controls go on the walker itself, so the same object is animated on the fixed step and
    // moved once per rendered frame.
    AddDemoControls(Templates::Instantiate(kWalkerTemplate, Vec3{DemoLayout::kWalkerCenter, 0}));
    Templates::Instantiate(kCrateTemplate, Vec3{DemoLayout::kCrateCenter, 0});
}
} // namespace

void RegisterDemoScene()
{
    // Templates come first so that their names exist by the time a load runs BuildScene.
    RegisterTemplates();
    World::RegisterScene(std::string(kDemoSceneName), BuildScene);
}
