/*
 * Builds the small and big bone blocks from templates and runs them from hit to removal. OnHit
 * first filters out hits that must not count, then either starts the crack flash, which
 * OnFixedUpdate plays out, or destroys the block and tests what its loss sets off in the room.
 * Debris and arrow fragments share BonePiece, which stays still until Launch is called and then
 * moves and removes itself. Init must have supplied the level and the editor tile before the room
 * rules can apply.
 */
#include "stage/maze/BoneBlock.hpp"

#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "levelgen/Level.hpp"
#include "stage/doors/Door.hpp"
#include "stage/maze/MazeLinks.hpp"
#include "stage/maze/MazeManager.hpp"
#include "stage/maze/MazeRoom.hpp"
#include "stage/maze/MazePicture.hpp"

namespace {

constexpr int kFlashColourStep = 5;
constexpr int kFlashEndStep = 8;
constexpr float kDebrisSpeed = 60.0f;
constexpr engine::Vec3 kCellCentre{8.0f, -8.0f, 0.0f};
constexpr engine::Vec3 kBigCellCentre{16.0f, -16.0f, 0.0f};

void PlaySound(std::string_view name, float volume)
{
    MazeLinks& links = MazeLinksAccess::Links();
    if (links.playSound) links.playSound(name, volume);
}

// A dead handle or an object without a Door counts as not open.
bool DoorIsOpen(const engine::Handle<engine::SceneObject>& handle)
{
    const engine::SceneObject* object = handle.Get();
    const Door* door = object ? object->GetComponent<Door>() : nullptr;
    return door && door->IsOpen();
}

void BuildDebris(engine::SceneObject& root, const engine::Value& values)
{
    root.AddComponent<BonePiece>();
    engine::PlaceholderDesc desc;
    desc.width = 4;
    desc.height = 4;
    root.AddComponent<engine::SpriteRenderer>().SetSprite(
        engine::SpriteLibrary::Get(values["sprite"].AsString(MazeTemplateName(root)), desc));
}

} // namespace

// Restarts the step count too, so a piece launched again gets its full life.
void BonePiece::Launch(engine::Vec2 velocity)
{
    m_Velocity = velocity;
    m_Launched = true;
    m_Steps = 0;
}

// Speed changes before position, by -300 * 0.02 = -6 a step: a piece launched upwards at 120 stops
// rising after 20 steps. At 120 steps, 2.4 seconds of 0.02 each, it destroys itself.
void BonePiece::OnFixedUpdate()
{
    if (!m_Launched) return;
    constexpr float dt = 0.02f;
    m_Velocity.y += kGravity * dt;
    const engine::Vec2 p = GetObject().Position2D();
    GetObject().SetPosition(engine::Vec2{p.x + m_Velocity.x * dt, p.y + m_Velocity.y * dt});
    if (++m_Steps >= kLifeSteps) engine::Destroy(&GetObject());
}

void BoneBlock::RegisterTemplates()
{
    auto build = [](bool big) {
        // The size flag is captured by value because the builder runs long after this call has
        // returned.
        return [big](engine::SceneObject& root, const engine::Value& values) {
            BoneBlock& block = root.AddComponent<BoneBlock>();
            block.m_IsBig = big;
            engine::SceneObject& sprite = root.CreateChild("Sprite");
            engine::PlaceholderDesc desc;
            desc.width = big ? 32 : 16;
            desc.height = big ? 32 : 16;
            sprite.AddComponent<engine::SpriteRenderer>().SetSprite(
                engine::SpriteLibrary::Get(values["sprite"].AsString(MazeTemplateName(root)), desc));
            block.m_SpriteObject = &sprite;
            block.m_DamagedSprite = values["damagedSprite"].AsString(MazeTemplateName(root) + "_damaged");
            // These names must match the debris templates registered below, or SpawnParticles
            // finds nothing to create.
            block.m_Debris_prefabs = {"Bone_debris_1", "Bone_debris_2"};
            ObjectImporter& importer = root.AddComponent<ObjectImporter>();
            // Centred on its tile (a big block on its 2 x 2 tiles), where its hit box and the arrow rules expect it.
            importer.m_EditorToGamePositionOffset = big ? kBigCellCentre : kCellCentre;
            importer.m_InitEvent.Add([&block](const ObjectImporter::INIT_DATA& data) { block.Init(data); });
            // Read when a block is built, not when templates are registered, so the function may
            // be installed in between; blocks built before that get no hittable part.
            if (s_AddHittable) s_AddHittable(root, block);
        };
    };
    engine::Templates::Register(std::string(kTemplateName), build(false));
    engine::Templates::Register(std::string(kBigTemplateName), build(true));
    engine::Templates::Register("Bone_debris_1", BuildDebris);
    engine::Templates::Register("Bone_debris_2", BuildDebris);
}

void BoneBlock::Init(const ObjectImporter::INIT_DATA& data)
{
    m_InitData = data;
    m_Level = data.level;
}

// Both ends of each range count: columns 14 and 18 and rows 15 and 16 are all guard tiles.
bool BoneBlock::IsGuardBlock() const
{
    return m_InitData.xEditorTile >= kGuardFirstColumn && m_InitData.xEditorTile <= kGuardLastColumn &&
           m_InitData.yEditorTile >= kGuardFirstRow && m_InitData.yEditorTile <= kLowestGuardRow;
}

void BoneBlock::OnHit(const HIT& data)
{
    if (m_Destroyed) return;
    // Objects tagged "kill enemies" do not harm the block, unless the hit is a dig or the object's
    // name begins with "explosion trigger".
    if (!data.fromDigging && data.hitObject && data.hitObject->CompareTag("kill enemies") &&
        data.hitObject->Name().rfind("explosion trigger", 0) != 0) {
        return;
    }
    if (m_Level && m_Level->m_SpecialType == SpecialRoomType::MAZE_START) {
        // In the start room, blocks in rows past 16 ignore hits while the super skeleton is there,
        // and after that while the first ambush door is not open. A room without ambush doors
        // skips the second test. Guard rows 15 and 16 are exempt, since breaking them is what
        // leads to the reveal.
        const bool belowGuardRows = m_InitData.yEditorTile > kLowestGuardRow;
        if (belowGuardRows && MazeRoom::Of(*m_Level).HasSuperSkeleton()) return;
        if (belowGuardRows && !m_Level->m_AmbushDoors.empty() && !DoorIsOpen(m_Level->m_AmbushDoors.front())) return;
    }
    if (engine::SceneObject* sprite = m_SpriteObject.Get()) {
        if (auto* renderer = sprite->GetComponent<engine::SpriteRenderer>()) {
            renderer->SetSprite(engine::SpriteLibrary::Get(m_DamagedSprite));
        }
    }
    m_Color = engine::Color{1.0f, 0.0f, 0.0f, 1.0f};
    m_Intensity = 1.0f;
    // Only the first dig stops here. A second dig finds m_Damaged set and goes on to break the
    // block, even while the flash is still running.
    if (data.fromDigging && !m_Damaged) {
        PlaySound("player_dirt_pile_dig", 1.0f);
        m_HitTimer = 1;
        m_Damaged = true;
        return;
    }
    // DestroyObject comes first so that m_Destroyed is set, yet the object lasts until the end of
    // the step, so both checks can still use its level and position.
    DestroyObject();
    CheckReveal();
    CheckArrowToDestroyInLevel();
}

void BoneBlock::CheckReveal()
{
    MazeManager* manager = MazeManager::Instance;
    if (!m_Level || m_Level->m_SpecialType != SpecialRoomType::MAZE_START || !manager ||
        manager->HasDestroyedBlocksInStartRoom() || !MazeRoom::Of(*m_Level).HasSuperSkeleton()) {
        return;
    }
    // This block still counts: its removal only takes effect at the end of the step.
    int left = 0;
    for (const BoneBlock* block : m_Level->GetObject().GetComponentsInChildren<BoneBlock>(true)) {
        // The test for this block is needed because m_Destroyed is already set on it, while others
        // broken in the same step are left out. With two guards standing, breaking one counts 2
        // and reveals nothing; breaking the last counts 1 and reveals.
        if (block->IsGuardBlock() && (block == this || !block->m_Destroyed)) ++left;
    }
    if (left <= 1) manager->RevealSuperSkeleton();
}

// The three edges are tested separately, so a corner block can burst two arrows: at local (60,
// -290) both the left one (60 < 74) and the down one (-290 < -278) go. Each handle is cleared
// afterwards, so later blocks on that side find no arrow.
void BoneBlock::CheckArrowToDestroyInLevel()
{
    if (!m_Level || m_Level->m_SpecialType != SpecialRoomType::MAZE_NORMAL) return;
    MazeRoom& room = MazeRoom::Of(*m_Level);
    const engine::Vec3 local = GetObject().LocalPosition();
    auto burst = [](engine::Handle<engine::SceneObject>& arrow) {
        if (engine::SceneObject* go = arrow.Get()) DestroyBoneArrow(*go);
        arrow.Reset();
    };
    if (local.x < kLeftArrowBelowX) burst(room.m_MazeArrowLeft);
    if (local.x > kRightArrowAboveX) burst(room.m_MazeArrowRight);
    if (local.y < kDownArrowBelowY) burst(room.m_MazeArrowDown);
}

void BoneBlock::DestroyBoneArrow(engine::SceneObject& go)
{
    // Runs backwards because SetParent takes the child out of this list; going forwards would skip
    // the piece that moves into its place.
    for (int i = go.ChildCount() - 1; i >= 0; --i) {
        engine::SceneObject* child = go.Child(i);
        BonePiece* piece = child ? child->GetComponent<BonePiece>() : nullptr;
        if (!piece) continue;
        child->SetActive(true);
        piece->Launch({engine::Random::Range(0.7f, 1.3f) * kDebrisSpeed, engine::Random::Range(100.0f, 150.0f)});
        // Moved to the arrow's own parent so that the piece outlives the arrow destroyed below.
        child->SetParent(go.Parent());
    }
    engine::Destroy(&go);
}

void BoneBlock::DestroyObject()
{
    // Keeps sounds and debris from being repeated when a block is destroyed twice in one step.
    if (m_Destroyed) return;
    m_Destroyed = true;
    SpawnParticles(true);
    PlaySound("player_boulder_break", 1.0f);
    PlaySound("player_buff_super_knockback", 1.0f);
    engine::Destroy(&GetObject());
}

void BoneBlock::SpawnParticles(bool finalHit)
{
    if (m_Debris_prefabs.empty()) return;
    const int pieces = finalHit ? (m_IsBig ? 6 : 4) : (m_IsBig ? 3 : 2);
    const float spread = m_IsBig ? 16.0f : 8.0f;
    const engine::Vec3 origin = GetObject().Position();
    engine::SceneObject* parent = GetObject().Parent();
    for (int i = 0; i < pieces; ++i) {
        engine::Vec2 dir{engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f)};
        const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
        // A direction too short to normalise becomes zero, which avoids dividing by zero; that
        // piece starts at the block's centre and flies straight up.
        dir = length < 0.00001f ? engine::Vec2{} : engine::Vec2{dir.x / length, dir.y / length};
        const float distance = engine::Random::Range(0.9f * spread, 1.2f * spread);
        const std::string& name =
            m_Debris_prefabs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(m_Debris_prefabs.size())))];
        // Debris hangs on the block's parent, not on the block, so it stays when the block goes. A
        // small block's pieces start 7.2 to 9.6 units from its position, a big one's 14.4 to 19.2.
        engine::SceneObject* debris = engine::Templates::TryInstantiate(
            name, {origin.x + dir.x * distance, origin.y + dir.y * distance, origin.z}, parent);
        if (!debris) continue;
        if (BonePiece* piece = debris->GetComponent<BonePiece>()) {
            piece->Launch({dir.x * engine::Random::Range(0.7f, 1.3f) * kDebrisSpeed, engine::Random::Range(70.0f, 120.0f)});
        }
    }
}

void BoneBlock::OnFixedUpdate()
{
    // Zero means no flash is running. A dig sets the timer to 1, so the colour turns white and
    // chips fly on the fourth step, and the flash ends on the seventh.
    if (m_HitTimer < 1) return;
    ++m_HitTimer;
    if (m_HitTimer == kFlashColourStep) {
        m_Color = engine::Color::White();
        SpawnParticles(false);
    }
    if (m_HitTimer == kFlashEndStep) {
        m_HitTimer = 0;
        m_Intensity = 0.0f;
    }
}
