// Every test builds the links it needs again: each starts a new install round, so its fills are
// first fills and a second fill inside one test is still caught.
#include <gtest/gtest.h>

#include "foundation/links/LinkLedger.hpp"

namespace {

class LinkRoundPerTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { LinkLedger::Reset(); }
};

[[maybe_unused]] const bool kListening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new LinkRoundPerTest);
    return true;
}();

} // namespace
