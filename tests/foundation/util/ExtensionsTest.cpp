/*
 * Pins down the exact results of a set of helper functions: rounding, ranges, angles, curves,
 * platforms, random picks and shuffles. For the random helpers the tests record each draw from the
 * engine's generator with its bounds. The number and order of draws are part of the contract,
 * because one draw more or less would change everything a seeded run produces afterwards.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/core/Random.hpp"
#include "foundation/util/Extensions.hpp"

using engine::DrawKind;
using engine::RandomDrawRecorder;
using engine::Vec2;
using engine::Vec3;

TEST(ExtensionsTest, RoundingFamily)
{
    struct Case { float x; int round; int nearest; };
    // Round behaves like adding 0.5 and cutting off the fraction: -1.7 becomes -1.2 and then -1.
    // RoundToNearestInt goes to the nearest whole number with halves away from zero, so -1.7 gives
    // -2 and -2.5 gives -3.
    const Case kCases[] = {{2.5f, 3, 3}, {-1.7f, -1, -2}, {-0.2f, 0, 0}, {-2.5f, -2, -3}, {0.49f, 0, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(Extensions::Round(c.x), c.round);
        EXPECT_EQ(Extensions::RoundToNearestInt(c.x), c.nearest);
    }
    EXPECT_EQ(Extensions::RoundedToNearestMultipleOf(25, 10), 30);
    EXPECT_EQ(Extensions::RoundedToNearestMultipleOf(-25, 10), -30);
    EXPECT_EQ(Extensions::RoundedToNearestMultipleOf(24.9f, 10), 20);
    // Down means towards minus infinity, so -1 gives -8 and not 0; likewise up takes -7.5 to 0.
    EXPECT_EQ(Extensions::RoundedDownToNearestMultipleOf(-1, 8), -8);
    EXPECT_EQ(Extensions::RoundedDownToNearestMultipleOf(15.9f, 8), 8);
    EXPECT_EQ(Extensions::RoundedUpToNearestMultipleOf(17, 8), 24);
    EXPECT_EQ(Extensions::RoundedUpToNearestMultipleOf(-7.5f, 8), 0);
    EXPECT_FLOAT_EQ(Extensions::RoundedUpToNearestMultipleOfFloat(1.1f, 0.5f), 1.5f);
    // Ties go to the even neighbour: 2.5 to 2 but 3.5 to 4.
    EXPECT_EQ(Extensions::RoundHalfToEven(2.5f), 2.0f);
    EXPECT_EQ(Extensions::RoundHalfToEven(3.5f), 4.0f);
    EXPECT_EQ(Extensions::RoundHalfToEven(-2.5f), -2.0f);
    // Converting NaN to int is undefined in C++, so the helper has to settle on a value of its
    // own.
    EXPECT_EQ(Extensions::TruncateToInt(std::numeric_limits<float>::quiet_NaN()), std::numeric_limits<int>::min());
    EXPECT_EQ(Extensions::TruncateToInt(-3.9f), -3);
}

TEST(ExtensionsTest, RangesAndEvenCounts)
{
    struct Case { int x, min, max; bool minIn, maxIn, expected; };
    // When min equals max, one inclusive end is enough to accept the value; with both ends
    // exclusive nothing matches.
    const Case kCases[] = {{5, 5, 5, true, false, true},  {5, 5, 5, false, true, true}, {5, 5, 5, false, false, false},
                           {5, 5, 9, false, true, false}, {9, 5, 9, true, false, false}, {7, 5, 9, false, false, true},
                           {10, 5, 9, true, true, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(Extensions::IsInRange(c.x, c.min, c.max, c.minIn, c.maxIn), c.expected);
        EXPECT_EQ(Extensions::IsInRange(float(c.x), float(c.min), float(c.max), c.minIn, c.maxIn), c.expected);
    }
    // The question is whether the whole number of times the size fits is even: 7 / 4 gives 1, 8 /
    // 4 gives 2. For -1 the quotient -0.25 counts as -1, which is odd, and not as 0. A size of
    // zero counts as even.
    EXPECT_FALSE(Extensions::ContainsEvenAmountOf(7, 4.0f));
    EXPECT_TRUE(Extensions::ContainsEvenAmountOf(8, 4.0f));
    EXPECT_FALSE(Extensions::ContainsEvenAmountOf(-1.0f, 4.0f));
    EXPECT_TRUE(Extensions::ContainsEvenAmountOf(3.0f, 0.0f));
    EXPECT_TRUE(Extensions::ContainsEvenAmountOf(0.0f, 0.0f));
}

TEST(ExtensionsTest, VectorsAndAngles)
{
    // Only x is made even, 5 to 4; the odd y stays as it is.
    EXPECT_EQ(Extensions::MakeEven({5, -3}), Int2(4, -3));
    EXPECT_EQ(Extensions::ToInt2({-1.9f, 2.9f}), Int2(-1, 2));
    EXPECT_EQ(Extensions::Mirror({1, 2}), Vec2(2, 1));
    // Angles run clockwise from the positive y axis, from 0 up to 360, so pointing left gives 270
    // and not -90.
    EXPECT_NEAR(Extensions::AngleToPositiveY({0, 1}), 0.0f, 1e-4);
    EXPECT_NEAR(Extensions::AngleToPositiveY({1, 0}), 90.0f, 1e-4);
    EXPECT_NEAR(Extensions::AngleToPositiveY({0, -1}), 180.0f, 1e-4);
    EXPECT_NEAR(Extensions::AngleToPositiveY({-1, 0}), 270.0f, 1e-4);
    // The result is 360 minus the rotation, with 0 kept at 0. It is not wrapped: 450 gives -90.
    EXPECT_EQ(Extensions::ZRotationToAngleToY(90), 270.0f);
    EXPECT_EQ(Extensions::ZRotationToAngleToY(0), 0.0f);
    EXPECT_EQ(Extensions::ZRotationToAngleToY(450), -90.0f);
    // The point is projected on the line: (3 * 2) / (2 * 2) = 1.5. The result is not limited to 1,
    // and the sideways 5 has no effect.
    EXPECT_FLOAT_EQ(Extensions::InverseLerpVector3({0, 0, 0}, {2, 0, 0}, {3, 5, 0}), 1.5f);
    // Equal end points leave 0 / 0, so callers get NaN and not an exception.
    EXPECT_TRUE(std::isnan(Extensions::InverseLerpVector3({1, 1, 1}, {1, 1, 1}, {1, 1, 1})));
}

TEST(ExtensionsTest, RandomPositionsDrawInOrder)
{
    RandomDrawRecorder rec;
    EXPECT_EQ(Extensions::GetRandomPos({3, 4}, 0, 0), Vec2(3, 4));
    // Ranges of zero still cost two draws, which keeps the generator's sequence independent of the
    // range sizes.
    ASSERT_EQ(rec.Count(), 2);
    rec.Clear();
    Extensions::GetRandomPos({0, 0}, 5, 2);
    ASSERT_EQ(rec.Count(), 2);
    EXPECT_EQ(rec.Draws()[0].a, -5.0);
    EXPECT_EQ(rec.Draws()[1].b, 2.0);
    rec.Clear();
    // One draw per axis in the order x, y, z; the distinct minimums 0, 10 and 20 make that order
    // visible.
    const Vec3 p = Extensions::GetRandomPointInside({{0, 10, 20}, {1, 11, 21}});
    ASSERT_EQ(rec.Count(), 3);
    EXPECT_EQ(rec.Draws()[0].a, 0.0);
    EXPECT_EQ(rec.Draws()[1].a, 10.0);
    EXPECT_EQ(rec.Draws()[2].a, 20.0);
    EXPECT_GE(p.z, 20.0f);
    rec.Clear();
    Extensions::PlusMinus(1.0f, -3.0f);
    ASSERT_EQ(rec.Count(), 1);
    // A negative spread still gives properly ordered bounds, from -3 to 3.
    EXPECT_EQ(rec.Draws()[0].a, -3.0);
    EXPECT_EQ(rec.Draws()[0].b, 3.0);
}

TEST(ExtensionsTest, CurvesByNormalisedTime)
{
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 10);
    EXPECT_EQ(Extensions::TotalTime(line), 2.0f);
    // Normalised time is scaled by the curve's total time of 2, so 0.5 is evaluated at time 1,
    // halfway to 10.
    EXPECT_FLOAT_EQ(Extensions::EvaluateNormalized(line, 0.5f), 5.0f);
    EXPECT_FLOAT_EQ(Extensions::EvaluateNormalized(line, 1.0f), 10.0f);
    EXPECT_THROW(Extensions::TotalTime(AnimationCurve()), std::out_of_range);
}

namespace {
// The helpers accept this local type, so they rely on its fields x, y and width and not on a
// particular class.
struct Platform { float x, y, width; };
} // namespace

TEST(ExtensionsTest, TowerOfDuskPlatforms)
{
    const Platform left{2, 40, 50};
    EXPECT_TRUE(Extensions::IsLeftSidePlatform(left));
    EXPECT_FALSE(Extensions::IsRightSidePlatform(left));
    // The block sits 14 outside the platform's outer edge: 2 - 14 = -12 on the left, 476 + 50 + 14
    // = 540 on the right. The standing place is 34 inside the same edge: 2 + 34 = 36 and 526 - 34
    // = 492.
    EXPECT_EQ(Extensions::GetBlockPosition(left).x, -12.0f);
    EXPECT_EQ(Extensions::GetVeravaStandPos(left).x, 36.0f);
    const Platform right{476, 40, 50};
    EXPECT_TRUE(Extensions::IsRightSidePlatform(right));
    EXPECT_EQ(Extensions::GetBlockPosition(right), Vec3(540, 40, 0));
    EXPECT_EQ(Extensions::GetVeravaStandPos(right).x, 492.0f);
    EXPECT_TRUE(Extensions::WouldAttackWithRightArm(right, 264.0f));
    EXPECT_FALSE(Extensions::WouldAttackWithRightArm(left, 264.0f));
    // Width plays no part in the comparison, while x must match exactly, with no tolerance.
    EXPECT_TRUE(Extensions::IsSameAs(left, Platform{2, 40, 99}));
    EXPECT_FALSE(Extensions::IsSameAs(left, Platform{2.0001f, 40, 50}));
    EXPECT_EQ(Extensions::Right(left), Vec2(52, 40));
}

TEST(ExtensionsTest, PicksDrawOncePerCall)
{
    RandomDrawRecorder rec;
    const std::vector<int> list{4, 5, 6};
    const int e = Extensions::GetRandomElement(list);
    EXPECT_TRUE(e >= 4 && e <= 6);
    Extensions::GetRandomIndex(list);
    ASSERT_EQ(rec.Count(), 2);
    // The upper bound is the element count and is exclusive, so the highest index drawn is 2.
    EXPECT_EQ(rec.Draws()[0].b, 3.0);
    EXPECT_TRUE(Extensions::IsEmpty(std::vector<int>{}));
    rec.Clear();
    EXPECT_THROW(Extensions::GetRandomElement(std::vector<int>{}), std::out_of_range);
    // The draw comes before the element access that throws, so even a failed pick moves the
    // generator on.
    EXPECT_EQ(rec.Count(), 1);
}

TEST(ExtensionsTest, WeightedPickWalksRunningSums)
{
    struct Item { char name; int weight; };
    // The total is 4, so r is 0 to 3. The running sums are 0, 3, 3 and 4, and the first one above
    // r wins: b for 0, 1 and 2, d for 3. An item of weight 0 never raises the sum above r, so it
    // cannot be picked.
    const std::vector<Item> items{{'a', 0}, {'b', 3}, {'c', 0}, {'d', 1}};
    std::array<int, 4> picked{};
    int weightCalls = 0;
    RandomDrawRecorder rec;
    for (int seed = 0; seed < 400; ++seed) {
        engine::Random::InitState(seed);
        rec.Clear();
        weightCalls = 0;
        const engine::RandomState before = engine::Random::GetState();
        const Item it = Extensions::GetRandomItem(items, [&](const Item& i) {
            ++weightCalls;
            return i.weight;
        });
        ASSERT_EQ(rec.Count(), 1);
        ASSERT_EQ(rec.Draws()[0].b, 4.0);
        const int r = static_cast<int>(rec.Draws()[0].result);
        EXPECT_EQ(it.name, r < 3 ? 'b' : 'd');
        // Four calls add up the total, then the walk asks again until it stops: two more for b,
        // four more for d. The weight function therefore has to give the same answer both times.
        EXPECT_EQ(weightCalls, 4 + (r < 3 ? 2 : 4));
        picked[static_cast<size_t>(it.name - 'a')]++;
        (void)before;
    }
    EXPECT_EQ(picked[0], 0);
    EXPECT_EQ(picked[2], 0);
    EXPECT_GT(picked[1], picked[3]);

    const std::vector<Item> none{{'x', 0}, {'y', 0}};
    rec.Clear();
    // EXPECT_THROW checks just the type, so the message is compared in a handler.
    try {
        Extensions::GetRandomItem(none, [](const Item& i) { return i.weight; });
        FAIL() << "expected an argument error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Collection count and weights must be greater than 0");
    }
    EXPECT_EQ(rec.Count(), 1);   // the draw with total 0 still happens
    EXPECT_THROW(Extensions::GetRandomItem(std::vector<Item>{}, [](const Item& i) { return i.weight; }), std::invalid_argument);
}

TEST(ExtensionsTest, MaxByAndMinByKeepTheEarliestTie)
{
    const std::vector<int> keys{5, 7, 7};
    const std::vector<int> idx{0, 1, 2};
    EXPECT_EQ(Extensions::MaxBy(idx, [&](int i) { return keys[size_t(i)]; }, -1), 1);
    const std::vector<int> keys2{2, 1, 1};
    EXPECT_EQ(Extensions::MinBy(idx, [&](int i) { return keys2[size_t(i)]; }, -1), 1);
    // An empty collection returns the given fallback and does not throw.
    EXPECT_EQ(Extensions::MaxBy(std::vector<int>{}, [](int i) { return i; }, 42), 42);
    const std::vector<float> f{NAN, 1.0f, NAN};
    // NaN ranks below every number: it loses to 1 even when it comes first, and MinBy returns the
    // first NaN.
    EXPECT_EQ(Extensions::MaxBy(idx, [&](int i) { return f[size_t(i)]; }, -1), 1);
    EXPECT_EQ(Extensions::MinBy(idx, [&](int i) { return f[size_t(i)]; }, -1), 0);
}

TEST(ExtensionsTest, ShuffleDrawCounts)
{
    RandomDrawRecorder rec;
    for (int seed = 0; seed < 20; ++seed) {
        engine::Random::InitState(seed);
        std::array<int, 2> two{1, 2};
        Extensions::ShuffleArray(two);
        // With two elements the swap is certain, whatever the seed, since no element may stay in
        // its place.
        EXPECT_EQ(two, (std::array<int, 2>{2, 1}));
    }
    EXPECT_EQ(rec.Count(), 20);
    rec.Clear();

    // Every element leaves its place: one cycle through all of them.
    std::vector<int> five{0, 1, 2, 3, 4};
    Extensions::ShuffleArray(five);
    EXPECT_EQ(rec.Count(), 4);
    for (int i = 0; i < 5; ++i) EXPECT_NE(five[size_t(i)], i);
    // The exclusive upper bounds are 4, 3, 2 and 1. Working from the last index down, the partner
    // is always below the current index, so an element is never swapped with itself.
    for (size_t i = 0; i < rec.Draws().size(); ++i) EXPECT_EQ(rec.Draws()[i].b, double(4 - i));
    rec.Clear();
    std::vector<int> single{9};
    Extensions::ShuffleArray(single);
    EXPECT_EQ(rec.Count(), 0);

    Extensions::ShuffleList(single);
    // ShuffleList draws once per element, even for a single one, where ShuffleArray draws nothing.
    // Swapping one for the other would shift the random sequence.
    EXPECT_EQ(rec.Count(), 1);
    EXPECT_EQ(single, std::vector<int>{9});
    rec.Clear();
    std::vector<int> list{1, 2, 3, 4};
    Extensions::ShuffleList(list);
    ASSERT_EQ(rec.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        // The lower bound is the current index itself, so here an element may stay where it is.
        EXPECT_EQ(rec.Draws()[size_t(i)].a, double(i));
        EXPECT_EQ(rec.Draws()[size_t(i)].b, 4.0);
    }
    rec.Clear();
    const engine::RandomState before = engine::Random::GetState();
    std::vector<int> srandList{1, 2, 3, 4, 5, 6};
    Extensions::ShuffleListSrand(srandList);
    EXPECT_EQ(rec.Count(), 0);
    // This variant uses a different source of randomness, so it can run without disturbing a
    // seeded sequence.
    EXPECT_EQ(engine::Random::GetState(), before);
    // The order cannot be predicted, so sorting checks that no element was lost or doubled.
    std::vector<int> sorted = srandList;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(ExtensionsTest, LazyShuffleDrawsPerDeliveredElement)
{
    RandomDrawRecorder rec;
    const std::vector<int> source{10, 20, 30};
    auto seq = Extensions::Shuffle(source);
    // Making the sequence draws nothing; each draw happens when an element is delivered.
    EXPECT_EQ(rec.Count(), 0);
    std::vector<int> out;
    for (int v : seq) out.push_back(v);
    EXPECT_EQ(rec.Count(), 3);
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, source);
    rec.Clear();
    auto it = seq.begin();   // a new enumeration copies and draws again
    EXPECT_TRUE(*it == 10 || *it == 20 || *it == 30);
    // Reading just the first element costs one draw, so stopping early leaves the rest of the
    // draws unspent.
    EXPECT_EQ(rec.Count(), 1);
    ASSERT_EQ(rec.Draws()[0].a, 0.0);
    EXPECT_EQ(rec.Draws()[0].b, 3.0);
}

TEST(ExtensionsTest, LazyShuffleReadsItsSourceWhenEnumerated)
{
    RandomDrawRecorder rec;
    std::vector<int> source{10, 20, 30};
    // The sequence refers to the vector and does not copy it yet, so the vector has to outlive the
    // sequence.
    auto seq = Extensions::Shuffle(source);
    source.push_back(40);   // changed after the shuffle was made, before it is read
    std::vector<int> out;
    for (int v : seq) out.push_back(v);
    // Four draws, each up to 4, show that the element added later took part from the first draw
    // on.
    ASSERT_EQ(rec.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rec.Draws()[size_t(i)].a, double(i));
        EXPECT_EQ(rec.Draws()[size_t(i)].b, 4.0);
    }
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<int>{10, 20, 30, 40}));

    // Each enumeration copies the source again: a removal shows up in the next one.
    source.pop_back();
    rec.Clear();
    out.clear();
    for (int v : seq) out.push_back(v);
    EXPECT_EQ(rec.Count(), 3);
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<int>{10, 20, 30}));

    // A temporary source is kept by the sequence itself.
    rec.Clear();
    // No named vector exists here, so the elements must live inside the sequence for the loop
    // below to read them.
    auto owned = Extensions::Shuffle(std::vector<int>{1, 2});
    out.clear();
    for (int v : owned) out.push_back(v);
    EXPECT_EQ(rec.Count(), 2);
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<int>{1, 2}));
}
