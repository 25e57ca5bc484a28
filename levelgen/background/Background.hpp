#pragma once
// The far background behind a run stage: square pieces from the object pool laid in a grid a little
// larger than the view. The grid rides on the camera's background object and slides against the
// camera by a parallax divisor; when it uncovers an edge, the line on the far side goes back to the
// pool and a fresh line of pieces is laid on the uncovered side (at most one per axis per frame).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/assets/ThemeId.hpp"

class CameraController;

class Background : public engine::Component {
public:
    enum class THEME : int32_t {
        MUSHROOM = 0,
        SMELT = 1,
        WATER = 2,
        HIVE = 3,
        ML = 4,
        DK = 5,
        CRYSTAL_CORE = 6,
        GENIE_BOSS_LAMP = 7,
    };

    static constexpr float kDefaultParallax = 2.5f;
    static constexpr float kLampParallax = 1.12f;
    static constexpr float kLayerOrder = -1000.0f;   // sorting order of the first layer, behind every room
    static constexpr std::string_view kObjectName = "Background";
    static constexpr std::string_view kContainerName = "Background container";

    // Registers the piece templates the pools name.
    static void RegisterTemplates();
    // The component on the camera's background object, added (with its container) when missing;
    // nullptr without a camera.
    static Background* ForCamera(CameraController& camera);
    // Themes with no pieces: the view is cleared to dark red instead.
    static bool HasNoPieces(ThemeId theme) { return theme == ThemeId::HIVE || theme == ThemeId::DK_CASTLE; }

    void Generate(ThemeId themeID, bool isGenieBossLamp);
    void Clear();
    void KeepPositionOnThisFrame();
    void SetSize();

    THEME Theme() const { return m_Theme; }
    void SetTheme(THEME theme) { m_Theme = theme; }

    // Read-outs for tests and tools.
    const std::vector<engine::Handle<engine::SceneObject>>& Grid() const { return grid; }
    const std::vector<engine::Handle<engine::SceneObject>>& Grid2() const { return grid2; }
    engine::SceneObject* Container() const { return m_Container.Get(); }
    int Columns() const { return w; }
    int Rows() const { return h; }
    float PieceSize() const { return size; }
    float ParallaxValue() const { return m_ParallaxValue; }
    int Timer() const { return timer; }
    // Steps as one rendered frame does (the component calls it from its late update).
    void Step();

protected:
    void OnLateUpdate() override { Step(); }
    void OnDestroy() override;
    int ExecutionOrder() const override { return 100; }   // after the camera has moved

private:
    using PieceList = std::vector<engine::Handle<engine::SceneObject>>;
    enum class Edge { TOP, BOTTOM, LEFT, RIGHT };

    engine::Vec2 HalfView() const;
    engine::Vec3 CameraPosition() const;
    engine::Vec3 PiecePosition(int x, int y, bool secondLayer) const;
    engine::Handle<engine::SceneObject> CreatePiece(int x, int y, bool secondLayer);
    void AddLine(Edge edge);
    void AddLineToLayer(Edge edge, PieceList& list, bool secondLayer);
    static void Deactivate(engine::Handle<engine::SceneObject>& piece);

    engine::Handle<engine::SceneObject> m_Container;
    PieceList grid;
    PieceList grid2;
    engine::Vec3 m_CameraPosition_last;
    float size = 128.0f;
    int timer = 0;
    int w = 6;
    int h = 4;
    float m_LeftLimit = 0.0f;
    float m_RightLimit = 0.0f;
    float m_TopLimit = 0.0f;
    float m_BottomLimit = 0.0f;
    float m_ParallaxValue = kDefaultParallax;
    THEME m_Theme = THEME::MUSHROOM;

    engine::Handle<CameraController> m_CameraController;
    bool m_LoggedMissingPool = false;
};
