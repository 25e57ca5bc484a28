/*
 * Checks how hazard templates take their tunable values from JSON. A table drives single
 * HazardValues reads, the shipped files are built while errors are counted, and files written to a
 * temporary data folder must show up in the built objects. What has already been reported is
 * remembered beyond the life of one HazardValues, so the tests that expect a report clear that
 * memory first. The data path is global too: the folder fixture redirects it, reloads the
 * templates' values, and undoes both when it is destroyed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "HazardTestSupport.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Layers.hpp"
#include "foundation/anim/Animated.hpp"
#include "terrain/CircularFloodFill.hpp"
#include "terrain/SpringyMushroom.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/hazards/BoulderWithGravity.hpp"
#include "terrain/hazards/BouncyMushroom.hpp"
#include "terrain/hazards/CellDirtBlock.hpp"
#include "terrain/hazards/HazardValues.hpp"
#include "terrain/hazards/ScrewPlatform.hpp"
#include "terrain/hazards/Spike.hpp"
#include "terrain/hazards/SpikeFlower.hpp"
#include "terrain/hazards/WaterWheel.hpp"
#include "terrain/hazards/WeightBlock.hpp"

namespace {

using HazardTemplateValuesTest = HazardTest;

// A failed parse is recorded as a test failure quoting the JSON and the parser's message, but a
// default Value is still returned, so the caller carries on instead of dereferencing an empty
// optional.
engine::Value Parse(const char* json)
{
    std::string error;
    std::optional<engine::Value> v = engine::Value::Parse(json, &error);
    EXPECT_TRUE(v) << json << ": " << error;
    return v ? *v : engine::Value();
}

// The hazard templates that read authored values, each with its data file.
const char* const kTemplatesWithValues[] = {
    "Small_laser_end", "Small_laser", "Water_wheel", "Water_wheel_door", "Water_wheel_door_open", "Boulder",
    "Boulder_gems", "Weight_block_down", "Weight_block_left", "Weight_block_right", "Weight_block_big_down",
    "Weight_block_big_left", "Weight_block_big_right", "Bouncy_mushroom", "springy mushroom", "Screw_platform_left",
    "Screw_platform_right", "Sand_block_small", "Sand_block", "Coal_pile", "Cell_dirt", "Cell_dirt_tadpole",
    "Cell_dirt_nucleus", "circular flood fill",
};
// The spike templates (registered by the damage sources) build their flower here.
const char* const kSpikeTemplates[] = {"Spike",      "Spike_crystal_core", "Spike_genie_boss", "Spike_smeltworks",
                                       "Spike_water", "Spike_hive",        "Spike_ml",         "Spike_dk"};

// Reads from whatever data path is current, so it sees the shipped files as long as no fixture has
// redirected the path. The checks are EXPECTs because gtest's ASSERT macros need a function
// returning void; callers assert on the returned optional instead. A file that parses to something
// other than an object is recorded as a failure yet still returned.
std::optional<engine::Value> ShippedValues(const std::string& name)
{
    const std::filesystem::path path = engine::Paths::DataPath() / "templates" / (name + ".json");
    const std::optional<std::string> text = engine::Files::ReadText(path);
    EXPECT_TRUE(text) << path;
    // The EXPECT above does not stop the function, and *text below would dereference an empty
    // optional.
    if (!text) return std::nullopt;
    std::string error;
    std::optional<engine::Value> values = engine::Value::Parse(*text, &error);
    EXPECT_TRUE(values) << error;
    EXPECT_TRUE(values && values->IsObject());
    return values;
}

// Each value stands for one reader call in ReadAsText together with its fallback and limits. The
// two AT_LEAST kinds pass a lower bound as well, which is how -1 and 0 come to be refused although
// their type is right.
enum class Read { FLOAT, FLOAT_AT_LEAST_0, INT_AT_LEAST_1, BOOL, NAME, CELLS, POINT, POINTS, LAYERS, FLAGS, CHOICE };

// What the reader answers for key "k", as text.
std::string ReadAsText(Read read, const HazardValues& v)
{
    // %g drops trailing zeros, so 3.0f becomes "3" and 5.5f becomes "5.5", the form used in the
    // table of expected texts.
    const auto text = [](double d) {
        char out[32];
        std::snprintf(out, sizeof out, "%g", d);
        return std::string(out);
    };
    switch (read) {
    case Read::FLOAT: return text(v.Float("k", 3.0f));
    case Read::FLOAT_AT_LEAST_0: return text(v.Float("k", 3.0f, 0.0f));
    case Read::INT_AT_LEAST_1: return std::to_string(v.Int("k", 25, 1));
    case Read::BOOL: return v.Bool("k", true) ? "true" : "false";
    case Read::NAME: return v.String("k", "furnace flame");
    case Read::CELLS: {
        // Both ends of the range 0 to 32 are allowed on either axis: {2, 32} is accepted. One axis
        // out of range refuses the whole pair, so {33, 2} gives "4,4" and neither "32,2" nor
        // "4,2".
        const Int2 c = v.Cells("k", {4, 4}, 0, 32);
        return std::to_string(c.x) + "," + std::to_string(c.y);
    }
    case Read::POINT: {
        const engine::Vec2 p = v.Vec2("k", {0.0f, 16.0f});
        return text(p.x) + "," + text(p.y);
    }
    // The count alone is compared. The fallback holds one point, so an empty list, which is
    // refused, reads as "1 points".
    case Read::POINTS: return std::to_string(v.Points("k", {{0.0f, 0.0f}}).size()) + " points";
    case Read::LAYERS: return std::to_string(v.Layers("k", engine::LayerMask(6u)).value);
    // The named bits are combined: "A" and "C" give 1 | 4 = 5. A single unknown name discards the
    // list, so "A" with "D" gives the fallback 2 rather than A's 1.
    case Read::FLAGS: return std::to_string(v.Flags("k", 2u, {{"A", 1u}, {"B", 2u}, {"C", 4u}}));
    case Read::CHOICE: return std::to_string(v.Choice("k", 3, {{"LEFT", 3}, {"RIGHT", 4}}));
    }
    // Each enumerator returns from the switch, so this is reached just for a value outside the
    // enum and gives the function a result on that path too.
    return {};
}

// Reads each case twice and expects the same answer both times but at most one error line, since a
// template may be built many times from one bad file.
TEST(HazardValuesTest, AWrongKeyIsLoggedOnceByTemplateAndKeyAndTheCodeValueIsUsed)
{
    struct Case {
        const char* json;
        Read read;
        const char* expected;
        // False for an absent key as well: {} gives the fallback 3 silently, because leaving a key
        // out is not an error.
        bool logged;
    };
    // Most fallbacks differ from the authored value, so the text shows which one was used. Where
    // the two would read alike, as with 1 given for a bool whose fallback is true, the logged
    // column tells that the value was refused.
    const Case kCases[] = {
        {R"({})", Read::FLOAT, "3", false},
        {R"({"k": 5.5})", Read::FLOAT, "5.5", false},
        {R"({"k": "fast"})", Read::FLOAT, "3", true},
        {R"({"k": -1})", Read::FLOAT_AT_LEAST_0, "3", true},
        {R"({"k": 7})", Read::INT_AT_LEAST_1, "7", false},
        {R"({"k": 2.5})", Read::INT_AT_LEAST_1, "25", true},
        {R"({"k": 0})", Read::INT_AT_LEAST_1, "25", true},
        {R"({"k": false})", Read::BOOL, "false", false},
        {R"({"k": 1})", Read::BOOL, "true", true},
        {R"({"k": ""})", Read::NAME, "furnace flame", true},
        {R"({"k": {"x": 2, "y": 32}})", Read::CELLS, "2,32", false},
        {R"({"k": {"x": 2, "y": -3}})", Read::CELLS, "4,4", true},
        {R"({"k": {"x": 33, "y": 2}})", Read::CELLS, "4,4", true},
        {R"({"k": {"x": 1.5, "y": 2}})", Read::POINT, "1.5,2", false},
        {R"({"k": [16, 0]})", Read::POINT, "0,16", true},
        {R"({"k": [{"x": 1, "y": 2}, {"x": 3, "y": 4}]})", Read::POINTS, "2 points", false},
        {R"({"k": [{"x": 1, "y": 2}, {"x": 3}]})", Read::POINTS, "1 points", true},
        {R"({"k": []})", Read::POINTS, "1 points", true},
        {R"({"k": ["Default", "no such layer"]})", Read::LAYERS, "6", true},
        {R"({"k": ["A", "C"]})", Read::FLAGS, "5", false},
        {R"({"k": ["A", "D"]})", Read::FLAGS, "2", true},
        {R"({"k": "RIGHT"})", Read::CHOICE, "4", false},
        {R"({"k": "UP"})", Read::CHOICE, "3", true},
    };
    // Without this, a second run of the test in the same process would reuse names such as "reader
    // case 0", find them already reported and see no log line.
    HazardValues::ForgetReported();
    int index = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.json);
        // A template name of its own per case: what a template has reported stays reported.
        const std::string name = "reader case " + std::to_string(index++);
        const engine::Value values = Parse(c.json);
        const HazardValues v(name, values);
        // Opened before the first read and kept through the second, so a count of 1 proves that
        // the second read added nothing.
        engine::LogCapture log;
        EXPECT_EQ(ReadAsText(c.read, v), c.expected);
        EXPECT_EQ(ReadAsText(c.read, v), c.expected) << "a second build reads the same";
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), c.logged ? 1 : 0) << "once for both builds";
        if (c.logged) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "template '" + name + "'"));
            EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"k\" should be"));
        }
    }
}

// The shipped values build every hazard template without a complaint.
TEST_F(HazardTemplateValuesTest, EveryShippedValueFileParsesAndBuildsItsTemplateCleanly)
{
    // The list below includes "springy mushroom", which TryInstantiate can find by name once it is
    // registered.
    SpringyMushroom::RegisterTemplate();
    for (const char* name : kTemplatesWithValues) {
        SCOPED_TRACE(name);
        // Checks the file separately from the build, because a template can also be built from the
        // values in the code; a non-null object alone would not show that its file could be read.
        ASSERT_TRUE(ShippedValues(name));
        engine::LogCapture log;
        engine::SceneObject* built = engine::Templates::TryInstantiate(name, {}, &level.terrain.LevelObject());
        EXPECT_NE(built, nullptr);
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);
        // Removes the object at once so that the next template is built in an empty spot. The test
        // for null is needed because EXPECT_NE lets the loop go on.
        if (built) engine::DestroyImmediate(built);
    }
    for (const char* name : kSpikeTemplates) {
        SCOPED_TRACE(name);
        const std::optional<engine::Value> values = ShippedValues(name);
        ASSERT_TRUE(values);
        engine::LogCapture log;
        engine::SceneObject& spike = world.CreateObject(name);
        // The builder takes the parsed values as an argument, so these names need no registration
        // here; a bare object in the world is enough.
        Spike::Build(spike, name, *values);
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 0);
        engine::DestroyImmediate(&spike);
    }
}

// The shipped catalogues name hazard templates (pooled pieces, the coal fire) that must be registered.
TEST_F(HazardTemplateValuesTest, EveryHazardTemplateTheShippedCataloguesNameIsRegistered)
{
    // Matched against the start of a name, with case counting: "Boulder" covers "Boulder_gems" but
    // not "boulder debris", which therefore has its own entry.
    const char* const kHazardPrefixes[] = {
        "Small_laser", "Smelt_moving_block", "Water_wheel", "Boulder", "boulder debris", "Weight_block",
        "Bouncy_mushroom", "springy mushroom", "Chandelier_platform", "Screw_platform", "Triggered_block",
        "Sand_block", "Tunnel_top_blueprint", "Coal_", "coal_pebble", "coal particle", "circular flood fill",
        "Cell_dirt", "beam particle", "spike particle",
    };
    TerrainTemplates::RegisterAll();
    int named = 0;
    for (const auto& entry : std::filesystem::directory_iterator(engine::Paths::DataPath() / "catalogues")) {
        const std::string file = entry.path().filename().string();
        // Other files in the folder are passed over, but one with this prefix must be readable and
        // parse, or the test ends there.
        if (!file.starts_with("bundle_")) continue;
        const std::optional<std::string> text = engine::Files::ReadText(entry.path());
        ASSERT_TRUE(text) << file;
        const std::optional<engine::Value> catalogue = engine::Value::Parse(*text);
        ASSERT_TRUE(catalogue) << file;
        // Template names stand in the categories' "templates" and the pools' "variants".
        std::vector<std::string> names;
        for (const engine::Value& c : (*catalogue)["categories"].Items()) {
            for (const engine::Value& n : c["templates"].Items()) names.push_back(n.AsString());
        }
        for (const engine::Value& p : (*catalogue)["pooledObjects"].Items()) {
            for (const engine::Value& n : p["variants"].Items()) names.push_back(n.AsString());
        }
        for (const std::string& name : names) {
            bool hazard = false;
            for (const char* prefix : kHazardPrefixes) hazard = hazard || name.starts_with(prefix);
            if (!hazard) continue;
            ++named;
            EXPECT_TRUE(engine::Templates::Has(name)) << file << " names '" << name << "'";
        }
    }
    // Guards against an empty pass: if no catalogue were found or no name matched a prefix, the
    // loops above would have checked nothing.
    EXPECT_GT(named, 0);
    EXPECT_TRUE(engine::Templates::Has(CircularFloodFill::kTemplateName));
}

// A value file that says otherwise really changes what the template builds.
class HazardTemplateDataFolderTest : public HazardTest {
protected:
    // HazardTest has already registered the templates under the old path, so the values are
    // reloaded once the path has changed. The old path is saved before the switch. The process id
    // keeps simultaneous runs out of each other's folder, and remove_all clears what an earlier
    // process with the same id may have left.
    HazardTemplateDataFolderTest()
    {
        m_Previous = engine::Paths::DataPath();
        m_Dir = std::filesystem::temp_directory_path() / ("bm_hazard_values_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir / "templates");
        engine::Paths::SetDataPath(m_Dir);
        engine::Templates::ReloadValues();
        HazardValues::ForgetReported();
    }
    ~HazardTemplateDataFolderTest() override
    {
        // The path goes back before the reload, so that later tests get the shipped values again;
        // the folder is deleted last, when the data path no longer points to it.
        engine::Paths::SetDataPath(m_Previous);
        engine::Templates::ReloadValues();
        std::filesystem::remove_all(m_Dir);
    }
    // The constructor's reload ran before any file existed, so a file is picked up when its
    // template is built: write it before placing the template. A failed ASSERT here leaves this
    // helper, not the calling test.
    void Write(const std::string& templateName, std::string_view json)
    {
        ASSERT_TRUE(engine::Files::WriteAtomic(m_Dir / "templates" / (templateName + ".json"), json));
    }

    std::filesystem::path m_Dir;
    std::filesystem::path m_Previous;
};

TEST_F(HazardTemplateDataFolderTest, AuthoredValuesChangeTheBuiltObjects)
{
    Write("Bouncy_mushroom", R"({"force": 250, "directionPoint": {"x": 16, "y": 0}})");
    Write("Boulder", R"({"hasGems": true, "groundDetectionPoints": [{"x": 0, "y": -20}], "groundLayers": ["Default"]})");
    Write("Weight_block_down", R"({"isSmall": false, "direction": "RIGHT", "maxSpeed": 3})");
    Write("Water_wheel", R"({"fps": 10, "waterRadius": {"x": 2, "y": 6}})");
    Write("Cell_dirt", R"({"timerSet": 3})");
    Write("Spike_test", R"({"flowerIsBig": true})");

    BouncyMushroom& pad = *Place(BouncyMushroom::kTemplateName, 1, 1).GetComponent<BouncyMushroom>();
    EXPECT_FLOAT_EQ(pad.Force(), 250.0f);
    // The pad replaces the velocity along its facing and keeps the other axis: x goes from 5 to
    // 250, while y stays at -7.
    const engine::Vec2 launch = pad.LaunchVelocity({5.0f, -7.0f}, false);
    EXPECT_FLOAT_EQ(launch.x, 250.0f) << "pointing right, the pad throws sideways";
    EXPECT_FLOAT_EQ(launch.y, -7.0f);

    BoulderWithGravity& boulder = *Place(BoulderWithGravity::kTemplateName, 4, 1).GetComponent<BoulderWithGravity>();
    EXPECT_TRUE(boulder.m_HasGems);
    ASSERT_EQ(boulder.m_GroundDetectionPoints.size(), 1u);
    EXPECT_FLOAT_EQ(boulder.m_GroundDetectionPoints[0].y, -20.0f);
    EXPECT_EQ(boulder.m_GroundLayer, engine::LayerMask::Of(engine::Layers::NameToLayer("Default")));

    WeightBlock& block = *Place("Weight_block_down", 7, 1).GetComponent<WeightBlock>();
    EXPECT_FALSE(block.m_IsSmall);
    // The file's direction wins over the "down" in the template's name.
    EXPECT_EQ(block.m_MovingProperty->m_Direction, MovingProperty::DIRECTION::RIGHT);
    EXPECT_FLOAT_EQ(block.m_MovingProperty->m_MaxSpeed, 3.0f);
    EXPECT_FLOAT_EQ(block.m_DigPos.x, 32.0f) << "the big block's leading edge faces right";

    WaterWheel& wheel = *Place(WaterWheel::kTemplateName, 10, 1).GetComponent<WaterWheel>();
    EXPECT_EQ(wheel.m_Fps, 10);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(wheel.m_WaterRadius, (Int2{2, 6}));
    // The file has no key of this name, so the 6 has to come from the code.
    EXPECT_EQ(wheel.m_RotPerFrame, 6);

    EXPECT_EQ(Place(CellDirtBlock::kTemplateName, 1, 5).GetComponent<CellDirtBlock>()->m_TimerSet, 3);

    // The spike templates are registered by the damage sources; they hand their values to the spike's builder.
    engine::Templates::Register("Spike_test", [](engine::SceneObject& root, const engine::Value& values) {
        Spike::Build(root, "Spike_test", values);
    });
    engine::SceneObject& spike = *engine::Templates::TryInstantiate("Spike_test");
    const SpikeFlower& flower = *spike.GetComponentInChildren<SpikeFlower>(true);
    EXPECT_TRUE(flower.m_IsBig);
    EXPECT_TRUE(flower.m_Anim->HasAnimation("normal")) << "a big flower's picture";
}

TEST_F(HazardTemplateDataFolderTest, AMalformedOrMistypedFileIsLoggedOnceAndTheCodeValuesBuild)
{
    // The closing brace is missing, which makes the whole file malformed; the next file is valid
    // JSON with one value of the wrong type. The first loses all its keys, the second just
    // "force".
    Write(std::string(ScrewPlatform::kTemplateLeft), R"({"direction": "LEFT")");
    Write(std::string(BouncyMushroom::kTemplateName), R"({"force": "strong", "small": false})");
    // Spans both rounds of the loop, so the counts of 1 at the end cover two builds of each
    // template.
    engine::LogCapture log;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Place(ScrewPlatform::kTemplateLeft, 1 + 3 * i, 1).GetComponent<ScrewPlatform>()->Direction(),
                  MovingProperty::DIRECTION::LEFT);
        const BouncyMushroom& pad = *Place(BouncyMushroom::kTemplateName, 2 + 3 * i, 3).GetComponent<BouncyMushroom>();
        EXPECT_FLOAT_EQ(pad.Force(), 400.0f) << "the code's force";
        EXPECT_FALSE(pad.m_Small) << "the well-typed key still counts";
    }
    EXPECT_EQ(log.Count("Screw_platform_left.json' are malformed"), 1);
    EXPECT_EQ(log.Count("template 'Bouncy_mushroom' (data/templates/Bouncy_mushroom.json): \"force\" should be a number"), 1);
}

} // namespace
