/*
 * Builds the post-boss room from its template and runs its dust and falling debris. OnFixedUpdate
 * moves the dust on every step, but counts the debris timer only while SpawnAftermathDebris is set
 * and the current level is a POST_BOSS one. That timer sets the rates through UpdateRates, and the
 * rates decide when SpawnDebris runs. OnSkipBossDeathSequence moves the timer ahead and shows the
 * wreckage.
 */
#include "bosses/framework/PostBossRoom.hpp"

#include <algorithm>

#include "bosses/framework/BossDeathControl.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "terrain/TerrainLayers.hpp"

PostBossRoom* PostBossRoom::Instance = nullptr;

namespace {

// The room's picture sits behind the tiles, as the other special rooms' backgrounds.
constexpr int kBackgroundOrder = -900;

// A chance of 0 never passes. The test for exactly 100 makes that chance certain even if the draw
// itself comes out at 100.
bool PercentRoll(float chance) { return engine::Random::Range(0.0f, 100.0f) < chance || chance == 100.0f; }

// The picture, dust and wreckage share the background layer at -900, -899 and -898 by default, so
// the order holds only if an authored sortingOrder stays below the other two.
void BuildRoom(engine::SceneObject& root, const engine::Value& v)
{
    auto& renderer = root.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get(v["sprite"].AsString(PostBossRoom::kTemplate)));
    renderer.SetSortingLayerName(TerrainLayers::kBackground);
    renderer.SetSortingOrder(v["sortingOrder"].AsInt(kBackgroundOrder));
    PostBossRoom& room = root.AddComponent<PostBossRoom>();
    room.dustSpeed = v["dustSpeed"].AsFloat(room.dustSpeed);
    room.debrisRangeX = v["debrisRangeX"].AsFloat(room.debrisRangeX);
    room.debrisRangeY = v["debrisRangeY"].AsFloat(room.debrisRangeY);
    room.debrisFreq = v["debrisFreq"].AsInt(room.debrisFreq);
    room.debrisChance = v["debrisChance"].AsFloat(room.debrisChance);
    room.extraDebrisChance = v["extraDebrisChance"].AsFloat(room.extraDebrisChance);
    // Must come before the per-theme heights, which use this y for entries that hold no number.
    room.m_AnchorLocal = {v["anchor"][0].AsFloat(room.m_AnchorLocal.x), v["anchor"][1].AsFloat(room.m_AnchorLocal.y), 0.0f};
    for (const engine::Value& y : v["anchorYPerTheme"].Items()) room.m_AnchorYPerTheme.push_back(y.AsFloat(room.m_AnchorLocal.y));
    for (const engine::Value& name : v["extraSkippedDebrisPerTheme"].Items()) room.extraSkippedDebrisPerTheme.push_back(name.AsString(""));

    engine::SceneObject& dust = root.CreateChild("dust cloud");
    auto& dustPicture = dust.AddComponent<engine::SpriteRenderer>();
    dustPicture.SetSprite(engine::SpriteLibrary::Get(v["dustSprite"].AsString("post boss dust cloud"), engine::PlaceholderDesc{}));
    dustPicture.SetSortingLayerName(TerrainLayers::kBackground);
    dustPicture.SetSortingOrder(kBackgroundOrder + 1);
    room.dustCloud = &dust;
    engine::SceneObject& wreck = root.CreateChild("skipped debris");
    auto& wreckPicture = wreck.AddComponent<engine::SpriteRenderer>();
    wreckPicture.SetSprite(engine::SpriteLibrary::Get(v["skippedDebrisSprite"].AsString("post boss skipped debris"), engine::PlaceholderDesc{}));
    wreckPicture.SetSortingLayerName(TerrainLayers::kBackground);
    wreckPicture.SetSortingOrder(kBackgroundOrder + 2);
    // Stays hidden until OnSkipBossDeathSequence turns it on.
    wreck.SetActive(false);
    room.skippedDebris = &wreck;
    room.PlayerSkipAnchor = &root.CreateChild("player skip anchor");
}

} // namespace

void PostBossRoom::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildRoom); }

void PostBossRoom::OnAwake() { Instance = this; }

void PostBossRoom::OnDestroy()
{
    if (Instance == this) Instance = nullptr;
}

void PostBossRoom::OnStart()
{
    // The cooldown chunks of a theme share their floor; the water's lies lower.
    engine::SceneObject* anchor = PlayerSkipAnchor.Get();
    if (!anchor) return;
    engine::Vec3 local = m_AnchorLocal;
    const auto theme = static_cast<size_t>(StageController::Theme);
    // Only the height depends on the theme. A theme outside the list, including a negative one
    // that the cast turns into a huge index, keeps the y of m_AnchorLocal.
    if (theme < m_AnchorYPerTheme.size()) local.y = m_AnchorYPerTheme[theme];
    anchor->SetLocalPosition(local);
}

bool PostBossRoom::InPostBossRoom() const
{
    const StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    return level && level->m_SpecialType == SpecialRoomType::POST_BOSS;
}

// The quotients are whole-number divisions capped at 1, so they are either 0 or 1. With the
// defaults, timer 324 leaves freq at 10 and 325 makes it 10 + 30 = 40; chance stays 80 until timer
// 500 makes it 50.
void PostBossRoom::UpdateRates()
{
    freq = static_cast<int>(static_cast<float>(freq) +
                            static_cast<float>(debrisFreq - freq) * static_cast<float>(std::min(timer / kFreqRampSteps, 1)));
    chance = chance + (debrisChance - chance) * static_cast<float>(std::min(timer / kChanceRampSteps, 1));
}

void PostBossRoom::OnFixedUpdate()
{
    if (engine::SceneObject* dust = dustCloud.Get()) {
        engine::Vec3 p = dust->LocalPosition();
        p.x += dustSpeed;
        // Subtracting the width, not resetting to 0, keeps the overshoot and so the even drift:
        // 481 becomes 1.
        if (p.x > kDustWrap) p.x -= kDustWrap;
        dust->SetLocalPosition(p);
    }
    if (!SpawnAftermathDebris || !InPostBossRoom()) return;
    // Counting first means the timer is at least 1 at the check, so nothing drops at 0. At the
    // starting freq of 10, steps 10, 20, 30 and so on each roll against the chance.
    ++timer;
    UpdateRates();
    if (IsDebrisStep() && PercentRoll(chance)) SpawnDebris();
}

// Drops one cluster above the camera's view. With the default ranges its base lies 8 to 24 above
// the screen top, and each piece is then shifted by up to 32 sideways and up to 80 higher, so the
// pieces do not fall as one.
void PostBossRoom::SpawnDebris()
{
    const CameraController* camera = CameraController::Instance();
    if (!camera) return;
    const engine::Vec3 at{camera->GetFloatPosition().x + engine::Random::Range(-debrisRangeX, debrisRangeX),
                          camera->GetScreenTop() + 16.0f + engine::Random::Range(-debrisRangeY, debrisRangeY), 0.0f};
    // Each further piece needs another successful roll, up to four. At an extraChance of 30 that
    // gives one piece in 70% of cases, two in 21%, three in 6.3% and four in 2.7%.
    int count = 1;
    while (count < kMaxDebrisPerSpawn && PercentRoll(extraChance)) ++count;
    for (int i = 0; i < count; ++i) {
        const engine::Vec3 p{at.x + engine::Random::Range(-32.0f, 32.0f), at.y + engine::Random::Range(0.0f, 80.0f), 0.0f};
        // Debris goes through the defeat sequence while one exists, and straight to the pool
        // otherwise.
        if (BossDeathControl::Instance) {
            BossDeathControl::CreatePooledObject(kDebris, 0, p);
        } else {
            ObjectPool::CreateIfPooled(kDebris, 0, p);
        }
        ++m_DebrisDropped;
    }
}

// Setting the timer to 450 puts it past the frequency change but before the one for chance, so
// debris comes at the slower rate with the starting chance for 50 more steps. It does not switch
// debris on; SpawnAftermathDebris still decides that.
void PostBossRoom::OnSkipBossDeathSequence()
{
    timer = kSkippedTimer;
    if (engine::SceneObject* wreck = skippedDebris.Get()) wreck->SetActive(true);
    const auto theme = static_cast<size_t>(StageController::Theme);
    // The shared wreckage is already showing here; a theme with no entry or an empty one adds
    // nothing to it.
    if (theme >= extraSkippedDebrisPerTheme.size() || extraSkippedDebrisPerTheme[theme].empty()) return;
    const std::string& name = extraSkippedDebrisPerTheme[theme];
    if (!engine::Templates::TryInstantiate(name, GetObject().Position(), &GetObject())) {
        engine::Log::Error("post-boss room: no wreckage template '" + name + "'");
    }
}
