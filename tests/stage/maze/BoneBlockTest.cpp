/*
 * Drives bone blocks through hits and watches what follows: cracking or breaking, the dig
 * animation, arrows bursting near a room's edges, and the reveal of the super skeleton. The
 * fixture builds a bare level, clones blocks and doors into it from templates, and answers the
 * maze's links with that level and a sound log. Tests call OnHit directly and then advance fixed
 * steps, since destruction and timers show only after stepping. MazeManager's instance and its
 * links are static, so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/Level.hpp"
#include "stage/doors/Door.hpp"
#include "stage/maze/BoneBlock.hpp"
#include "stage/maze/MazeLinks.hpp"
#include "stage/maze/MazeManager.hpp"
#include "stage/maze/MazeRoom.hpp"

namespace {

class BoneBlockTest : public engine::test::WorldTest {
protected:
    BoneBlockTest()
    {
        MazeLinksAccess::Reset();
        MazeManager::RegisterTemplates();
        Door::RegisterTemplates();
        MazeLinks& links = MazeLinksAccess::Links();
        links.playSound = [this](std::string_view name, float) { sounds.emplace_back(name); };
        // The lambdas read the level member when called, not when installed, so the links follow
        // whichever level MakeLevel built last. They capture the fixture, which is why the
        // destructor resets the links.
        links.levels = [this] { return std::vector<Level*>{level}; };
        links.currentLevel = [this] { return level; };
    }
    ~BoneBlockTest() override
    {
        // The manager is destroyed before its static pointer is cleared. In the other order there
        // would be no way left to reach the object.
        if (MazeManager::Instance) engine::DestroyImmediate(&MazeManager::Instance->GetObject());
        MazeManager::Instance = nullptr;
        MazeLinksAccess::Reset();
    }

    // Replaces the level member without destroying the previous level, so a looping test destroys
    // the old one itself. At 16 units a tile, 34 by 22 tiles give a room 544 wide and 352 high,
    // the size that the edge cases below rely on.
    Level& MakeLevel(SpecialRoomType type)
    {
        engine::SceneObject& object = world.CreateObject("Level maze");
        level = &object.AddComponent<Level>();
        level->m_Width = 34;
        level->m_Height = 22;
        level->m_SpecialType = type;
        return *level;
    }
    // Clones a block under the current level and centres it on its tile: column 3, row 17 lands at
    // x 56, y -280, as rows count downwards and y upwards. The tile also goes into the init data,
    // which the row rules can read without the position. MakeLevel must have run first, because
    // the level pointer is dereferenced here.
    BoneBlock& Block(int xT, int yT)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(BoneBlock::kTemplateName, {}, &level->GetObject());
        object.SetLocalPosition(engine::Vec3{xT * 16.0f + 8.0f, -yT * 16.0f - 8.0f, 0.0f});
        ObjectImporter::INIT_DATA data;
        data.level = level;
        data.xEditorTile = xT;
        data.yEditorTile = yT;
        BoneBlock& block = *object.GetComponent<BoneBlock>();
        block.Init(data);
        return block;
    }
    Door& AddDoor()
    {
        engine::SceneObject& object = engine::Templates::Instantiate(Door::kTemplateName, {}, &level->GetObject());
        ObjectImporter::INIT_DATA data;
        data.level = level;
        Door& door = *object.GetComponent<Door>();
        door.Init(data);
        return door;
    }
    engine::SceneObject& Hitter(const std::string& name, const std::string& tag)
    {
        engine::SceneObject& object = world.CreateObject(name);
        object.SetTag(tag);
        return object;
    }

    Level* level = nullptr;
    std::vector<std::string> sounds;
};

// Plays each case in a room of its own: build the room, add the skeleton or door it asks for, land
// the hits one fixed step apart, then compare the block's state. The cases come in pairs that
// differ in one input, such as row 16 against row 17 beside the skeleton, so a failure points at a
// single rule.
TEST_F(BoneBlockTest, HitRules)
{
    enum class After { INTACT, DAMAGED, BROKEN };
    struct Case {
        const char* what;
        SpecialRoomType type;
        // Editor row of the block. In a start room 16 is the last row that breaks while the
        // skeleton or a shut door is present; 17 is the first that holds.
        int row;
        bool skeleton;
        int doors;   // 0 none, 1 a closed first door, 2 an open first door
        std::vector<bool> digs;   // one entry per hit: from digging or not
        const char* hitterName;
        const char* hitterTag;
        After after;
    };
    using S = SpecialRoomType;
    const Case cases[] = {
        {"the first dig only cracks", S::MAZE_NORMAL, 5, false, 0, {true}, "Player", "Player", After::DAMAGED},
        {"the second dig breaks", S::MAZE_NORMAL, 5, false, 0, {true, true}, "Player", "Player", After::BROKEN},
        {"a shovel swing breaks at once", S::MAZE_NORMAL, 5, false, 0, {false}, "Player", "Player", After::BROKEN},
        {"an enemy killer is ignored", S::MAZE_NORMAL, 5, false, 0, {false}, "fireball", "kill enemies", After::INTACT},
        {"an explosion trigger breaks", S::MAZE_NORMAL, 5, false, 0, {false}, "explosion trigger big", "kill enemies",
         After::BROKEN},
        {"below row 16 beside the skeleton", S::MAZE_START, 17, true, 0, {false}, "Player", "Player", After::INTACT},
        {"row 16 beside the skeleton", S::MAZE_START, 16, true, 0, {false}, "Player", "Player", After::BROKEN},
        {"below row 16 behind a shut door", S::MAZE_START, 17, false, 1, {false}, "Player", "Player", After::INTACT},
        {"below row 16 with the door open", S::MAZE_START, 17, false, 2, {false}, "Player", "Player", After::BROKEN},
        {"a maze room ignores the start room's rows", S::MAZE_NORMAL, 17, true, 1, {false}, "Player", "Player",
         After::BROKEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeLevel(c.type);
        if (c.skeleton) MazeRoom::Of(*level).m_SuperSkeleton = &world.CreateObject("super skeleton");
        if (c.doors > 0) {
            Door& door = AddDoor();
            // The door gets one fixed step before it may be closed. A case with doors set to 2
            // simply leaves it in the state that step produced.
            StepFixed();
            if (c.doors == 1) door.Close();
        }
        BoneBlock& block = Block(3, c.row);
        // The handle reads null once the object is destroyed, whereas the block reference would
        // dangle. Each later look at the block is therefore preceded by a check of the handle.
        engine::Handle<engine::SceneObject> handle = &block.GetObject();
        const engine::SceneObject& hitter = Hitter(c.hitterName, c.hitterTag);
        for (bool dig : c.digs) {
            block.OnHit({dig, &hitter});
            StepFixed();
            // Stops as soon as the block is gone, so a further entry in digs can't call OnHit on a
            // destroyed component.
            if (!handle.Get()) break;
        }
        switch (c.after) {
        case After::INTACT:
            ASSERT_NE(handle.Get(), nullptr);
            EXPECT_FALSE(block.m_Damaged);
            EXPECT_FLOAT_EQ(block.m_Intensity, 0.0f);
            break;
        case After::DAMAGED:
            ASSERT_NE(handle.Get(), nullptr);
            EXPECT_TRUE(block.m_Damaged);
            // The hit starts the timer at 1 and the single step after it makes 2, so this also
            // shows that the crack animation is running.
            EXPECT_EQ(block.m_HitTimer, 2);
            break;
        case After::BROKEN:
            EXPECT_EQ(handle.Get(), nullptr);
            break;
        }
        // Block and door are children of the level and go with it. The step lets the destruction
        // happen before the next case builds its room.
        engine::Destroy(&level->GetObject());
        StepFixed();
    }
}

// Placed blocks are clones ("Bone_block(Clone)") but draw their template's pictures, whole and dug.
TEST_F(BoneBlockTest, PlacedBlocksDrawTheirTemplatesPictures)
{
    MakeLevel(SpecialRoomType::MAZE_NORMAL);
    for (std::string_view name : {BoneBlock::kTemplateName, BoneBlock::kBigTemplateName}) {
        SCOPED_TRACE(std::string(name));
        engine::SceneObject& object = engine::Templates::Instantiate(name, {}, &level->GetObject());
        // Guards the premise of the test: if clones kept the template's name, a picture looked up
        // by object name would pass unnoticed.
        ASSERT_NE(object.Name(), std::string(name));
        BoneBlock& block = *object.GetComponent<BoneBlock>();
        ObjectImporter::INIT_DATA data;
        data.level = level;
        data.xEditorTile = 10;
        data.yEditorTile = 5;
        block.Init(data);
        // Looks the renderer up anew on each call, so the same lambda serves before and after the
        // dig. A renderer with no sprite gives an empty name, which fails the comparison instead
        // of crashing.
        const auto sprite = [&block] {
            const auto* renderer = block.m_SpriteObject.Get()->GetComponent<engine::SpriteRenderer>();
            return renderer->GetSprite() ? renderer->GetSprite()->name : std::string();
        };
        EXPECT_EQ(sprite(), std::string(name));
        // A dig may come without a hitter. The picture changes inside OnHit, so no step is needed
        // before the check.
        block.OnHit({true, nullptr});
        EXPECT_EQ(sprite(), std::string(name) + "_damaged");
    }
}

// Follows the hit timer through one dig. OnHit sets it to 1 and turns the block's tint on at full
// intensity; three steps bring it to 4 with nothing shed; the fourth reaches 5, restores green and
// drops the debris; three more reach 8, where the timer returns to 0 and the tint fades out.
TEST_F(BoneBlockTest, ADigFlashesThenShedsTwoPieces)
{
    MakeLevel(SpecialRoomType::MAZE_NORMAL);
    BoneBlock& block = Block(10, 5);
    block.OnHit({true, nullptr});
    EXPECT_EQ(sounds, (std::vector<std::string>{"player_dirt_pile_dig"}));
    EXPECT_FLOAT_EQ(block.m_Color.g, 0.0f);
    EXPECT_FLOAT_EQ(block.m_Intensity, 1.0f);
    // Counts direct children of the level by name prefix, so a suffix added to a clone's name
    // makes no difference. The block itself is named "Bone_block" and is not counted.
    auto debris = [this] {
        int n = 0;
        for (int i = 0; i < level->GetObject().ChildCount(); ++i) {
            if (level->GetObject().Child(i)->Name().rfind("Bone_debris", 0) == 0) ++n;
        }
        return n;
    };
    StepFixed(3);
    EXPECT_EQ(debris(), 0);
    StepFixed();   // timer 5
    EXPECT_FLOAT_EQ(block.m_Color.g, 1.0f);
    EXPECT_EQ(debris(), 2);
    StepFixed(3);   // timer 8
    EXPECT_EQ(block.m_HitTimer, 0);
    EXPECT_FLOAT_EQ(block.m_Intensity, 0.0f);
}

// Breaks one block at a chosen spot in a room with three arrows and checks which arrows survive.
// In a room of 544 by 352, x 70 is 70 from the left side, x 460 is 84 from the right and y -290 is
// 62 from the bottom, while the middle case is far from all three.
TEST_F(BoneBlockTest, ABlockNearAnEdgeBurstsThatSidesArrow)
{
    struct Case {
        const char* what;
        engine::Vec2 local;
        bool left, right, down;   // which arrows remain
    };
    const Case cases[] = {{"x 70 bursts the left arrow", {70, -100}, false, true, true},
                          {"x 460 bursts the right arrow", {460, -100}, true, false, true},
                          {"y -290 bursts the down arrow", {260, -290}, true, true, false},
                          {"the middle bursts none", {260, -100}, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeLevel(SpecialRoomType::MAZE_NORMAL);
        for (RoomExit::GEOMETRY g : {RoomExit::GEOMETRY::LEFT_NARROW, RoomExit::GEOMETRY::RIGHT_NARROW,
                                     RoomExit::GEOMETRY::BOTTOM_NARROW}) {
            auto exit = std::make_shared<RoomExit>();
            exit->m_Geometry = g;
            level->m_Exits.push_back(exit);
        }
        // Arrows are made from the level's exits, so the exits have to be in the list before this
        // call.
        MazeManager::SpawnArrowsInLevel(*level);
        MazeRoom& room = MazeRoom::Of(*level);
        engine::SceneObject* left = room.m_MazeArrowLeft.Get();
        ASSERT_NE(left, nullptr);
        // Read before the hit, because the burst destroys the arrow and its child count with it.
        // One child is the picture, which does not fly off.
        const int pieces = left->ChildCount() - 1;   // the bone pieces and the arrow's picture
        BoneBlock& block = Block(1, 1);
        // Moves the block away from its tile. Tile 1, 1 would sit at x 24, beside the left edge,
        // yet the middle case keeps its left arrow, so it is the position that decides and not the
        // editor tile.
        block.GetObject().SetLocalPosition(engine::Vec3{c.local.x, c.local.y, 0.0f});
        block.OnHit({false, nullptr});
        StepFixed();
        EXPECT_EQ(room.m_MazeArrowLeft.Get() != nullptr, c.left);
        EXPECT_EQ(room.m_MazeArrowRight.Get() != nullptr, c.right);
        EXPECT_EQ(room.m_MazeArrowDown.Get() != nullptr, c.down);
        // The piece count was taken from the left arrow, so only the case that bursts that one can
        // compare it.
        if (!c.left) {
            int flying = 0;
            for (BonePiece* piece : level->GetObject().GetComponentsInChildren<BonePiece>()) {
                // A burst piece must outlive its arrow, so it has to hang directly under the level
                // and be launched. Pieces still attached to a surviving arrow fail the parent test
                // and are not counted.
                if (piece->GetObject().Parent() == &level->GetObject() &&
                    piece->GetObject().Name().rfind("Bone piece", 0) == 0 && piece->m_Launched) {
                    ++flying;
                }
            }
            EXPECT_EQ(flying, pieces);
        }
        engine::Destroy(&level->GetObject());
        StepFixed();
    }
}

// Covers the whole course of the reveal: guard blocks fall one by one, the last one fires the
// event and locks the exits, a delay later the bone down to row 16 goes and the eyes light up, and
// the exits come back when the skeleton is gone. The order of steps matters, because some effects
// are immediate and others wait for the fixed update.
TEST_F(BoneBlockTest, TheLastGuardBlockRevealsTheSuperSkeletonOnce)
{
    MakeLevel(SpecialRoomType::MAZE_START);
    auto exit = std::make_shared<RoomExit>();
    exit->m_Geometry = RoomExit::GEOMETRY::RIGHT_NARROW;
    level->m_Exits.push_back(exit);
    MazeRoom::Of(*level).m_SuperSkeleton = &world.CreateObject("super skeleton");
    // An eye of the start room's background, dark until the reveal.
    engine::SceneObject& eye = world.CreateObject("glowing eye");
    Animated& eyeAnim = eye.AddComponent<Animated>();
    // The animations are renamed to the plain names after loading, since the later check compares
    // the current animation with "spark".
    for (const char* name : {"idle", "spark"}) eyeAnim.AddAnimationFromLibrary(name).name = name;
    eye.SetActive(false);
    MazeRoom::Of(*level).StartingRoomGlowingEyes = {engine::Handle<engine::SceneObject>(&eye)};
    MazeManager& manager = *MazeManager::Create();
    StepFixed();
    int reveals = 0;
    MazeManager::OnRevealSuperSkeletonEvent().Add([&] { ++reveals; });
    // All three lie in columns 14 to 18 and rows 15 to 16, the area whose emptying triggers the
    // reveal. Two of them sit on its outermost columns.
    std::vector<BoneBlock*> guards{&Block(14, 15), &Block(16, 16), &Block(18, 15)};
    engine::Handle<engine::SceneObject> upper = &Block(5, 10).GetObject();
    engine::Handle<engine::SceneObject> lower = &Block(5, 17).GetObject();
    // One column beyond the guard area, so it doesn't hold the reveal back, but in row 15, so the
    // clearing still takes it. The block in row 17 is the counterpart that must stay.
    engine::Handle<engine::SceneObject> outside = &Block(19, 15).GetObject();
    guards[0]->OnHit({false, nullptr});
    StepFixed();
    guards[1]->OnHit({false, nullptr});
    EXPECT_EQ(reveals, 0) << "two guard blocks still counted";
    StepFixed();
    guards[2]->OnHit({false, nullptr});
    // Checked without a step in between: the event fires, and the exits are locked, during the hit
    // itself. The clearing of other blocks comes later, which is why the upper block still exists
    // at this point.
    EXPECT_EQ(reveals, 1);
    EXPECT_TRUE(manager.HasDestroyedBlocksInStartRoom());
    EXPECT_TRUE(level->m_Exits.empty()) << "the exits are locked for the fight";
    EXPECT_NE(upper.Get(), nullptr);
    StepFixed(16);   // 0.32 s
    EXPECT_EQ(upper.Get(), nullptr) << "every block up to row 16 goes";
    EXPECT_TRUE(eye.ActiveSelf());
    EXPECT_EQ(eyeAnim.GetCurrentAnimation(), "spark") << "the eyes light up with their spark";
    EXPECT_EQ(outside.Get(), nullptr);
    EXPECT_NE(lower.Get(), nullptr);
    EXPECT_TRUE(level->m_Exits.empty()) << "still locked while the skeleton lives";
    engine::Destroy(MazeRoom::Of(*level).m_SuperSkeleton.Get());
    StepFixed(2);
    EXPECT_EQ(level->m_Exits.size(), 1u) << "restored once the skeleton is gone";
    // A fresh block inside the guard area and a fresh skeleton set up the same conditions again,
    // so only the manager's memory of the first reveal can keep the count at 1.
    engine::Handle<engine::SceneObject> more = &Block(15, 16).GetObject();
    MazeRoom::Of(*level).m_SuperSkeleton = &world.CreateObject("another skeleton");
    more->GetComponent<BoneBlock>()->OnHit({false, nullptr});
    StepFixed();
    EXPECT_EQ(reveals, 1) << "the reveal happens once";
    // The event is static and its listener captures a local counter by reference, so it has to go
    // before the test returns.
    MazeManager::OnRevealSuperSkeletonEvent().Clear();
}

} // namespace
