#pragma once
// One block of the block challenge: 2 x 2 editor tiles of a special wall kind. Every counted hit on
// a block takes one from the number its whole type shares; at 0 every block of the type shatters.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "levelgen/BlockChallengeLevelLinks.hpp"
#include "terrain/ObjectImporter.hpp"

class Animated;
class AutoTile;
class AutoTilingSet;
class Level;
class TextComponent_old;
namespace engine {
class SpriteRenderer;
}

class DovoviBlock : public engine::Component {
public:
    using TileTypeData = BlockChallengeLevelLinks::TileTypeData;

    static constexpr int kMinNumber = 1;
    static constexpr int kMaxNumber = 99;
    static constexpr int kDamageStates = 10;
    // The border pieces' animations by border state 0, 1, 2.
    static constexpr std::string_view kBorderAnims[3] = {"one", "two", "three"};
    static constexpr float kDebrisMinXSpeed = -50.0f, kDebrisMaxXSpeed = 50.0f;
    static constexpr float kDebrisMinYSpeed = 90.0f, kDebrisMaxYSpeed = 250.0f;

    // Authored.
    const AutoTilingSet* m_TileSet = nullptr;
    std::vector<std::string> m_Debris_prefabs;
    engine::Color m_NumberColour = engine::Color::White();
    // Tints of the look by damage state (a stand-in for the type's textures).
    std::vector<engine::Color> m_DamageStates;

    // Run time.
    ObjectImporter::INIT_DATA m_InitData;
    std::vector<AutoTile*> m_AutoTiles;
    int xT = 0;
    int yT = 0;
    bool m_HasNumber = false;
    int m_InitialNumber = 0;
    int m_HitFlashTimer = 0;
    int m_DamageFlashTimer = 0;

    // The template's look: the filling square, the flash overlay and the number label.
    void AttachLook(engine::SpriteRenderer* fill, engine::SpriteRenderer* overlay, TextComponent_old* number,
                    engine::SceneObject* numberCanvas);
    // A border piece that plays the border state's animation (the template's frame, the auto tiles' borders).
    void AddBorder(Animated* border);
    // The animation every border piece of the block plays now ("" without pieces).
    std::string BorderAnimation() const;
    void Init(const ObjectImporter::INIT_DATA& data);
    // A hit event of the block (the hero's strikes and bops, thrown things, bombs).
    void OnHit(engine::SceneObject* hitter, bool fromHero);
    void ProcessHit(engine::SceneObject* hitter, bool isFromPlayerAttack);
    void SetInitialNumber(int number, engine::Vec2 numberOffsetOnBlock);
    void ResetBlock();
    void StartFlash(bool strong);
    void StopFlash();
    void SpawnDebris(int num);
    void DestroyObject();
    // Where the number label sits within the block (its top-left corner).
    engine::Vec2 NumberLocalPosition() const { return m_NumberPosition; }
    // The hit point the hero's hits are resolved by: the block's centre.
    engine::Vec2 HitPoint() const;
    Level* BlockLevel() const { return m_InitData.level; }
    bool IsMirrored() const;
    int DamageStateIndex() const { return m_DamageStateIndex; }
    int BorderState() const { return m_BorderState; }
    bool OverlayShown() const { return m_OverlayShown; }
    float OverlayAlpha() const { return m_OverlayAlpha; }

    static TileTypeData* TypeData(Level& level, const AutoTilingSet* tileset);
    static int GetNumber(Level& level, const AutoTilingSet* tileset);
    static void UpdateNumber(Level& level, const AutoTilingSet* tileset, int number);
    static void ShowNumber(Level& level, const AutoTilingSet* tileset, bool active);
    static void ShowAllNumbers(Level& level, bool active);
    static bool CheckForCompletion(const Level& level);
    // Index 8 below 10, else 9 - number / 10 (markers are kept to 1..99, so it stays in 0..8).
    static int DamageStateFor(int number);
    // 2 below 20, 1 from 20 to 39, 0 from 40.
    static int BorderStateFor(int number);
    static std::vector<DovoviBlock*> Blocks(const TileTypeData& type);

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void CreateAutoTile(Level& level, int x, int y);
    void ApplyLook();
    void UpdateBorders(int borderState);
    void SetDamageState(int index);
    void ShowOverlay(bool shown, engine::Color colour);
    void EachOfType(const std::function<void(DovoviBlock&)>& fn);

    engine::Vec2 m_NumberPosition{};
    int m_DamageStateIndex = 0;
    int m_BorderState = 0;
    bool m_OverlayShown = false;
    float m_OverlayAlpha = 0.0f;
    engine::Handle<engine::SpriteRenderer> m_Fill;
    engine::Handle<engine::SpriteRenderer> m_Overlay;
    engine::Handle<TextComponent_old> m_Number;
    engine::Handle<engine::SceneObject> m_NumberCanvas;
    std::vector<engine::Handle<Animated>> m_Borders;
};
