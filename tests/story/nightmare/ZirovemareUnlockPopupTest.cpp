// The unlock message's stamp: it comes down at half a second, its impact frame shakes the message and
// plays its two sounds, and only from 1.4 s does select (or the touch button on touch controls) close it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/WorldTest.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "story/nightmare/ZirovemareUnlockPopup.hpp"
#include "ui/popups/GenericMessagePopup.hpp"

namespace {

using TYPE = GenericMessagePopup::TYPE;

// The fixture builds the whole message popup and keeps the unlock panel's component. The three
// input hooks are replaced by flags, so a test decides what is pressed without a real device.
class ZirovemareUnlockPopupTest : public engine::test::WorldTest {
protected:
    ZirovemareUnlockPopupTest()
    {
        // The decorating hook is static and InstallLinks replaces it, so the earlier value is kept
        // here and put back in the destructor for later tests.
        saved = GenericMessagePopup::s_DecoratePanel;
        // The link must be in place before Build, or the unlock panel would be made without the
        // component fetched below.
        ZirovemareUnlockPopupInstall::InstallLinks();
        popup = &GenericMessagePopup::Build(world.CreateObject("canvas"));
        popup->GetObject().SetActive(true);
        content = popup->m_Pannels[static_cast<size_t>(TYPE::ZIROVEMARE_MODE_UNLOCK)].Get()->GetComponent<ZirovemareUnlockPopup>();
        // The hooks capture the fixture and not a value, so a flag changed during a test counts
        // from the next Frame.
        content->touchControls = [this] { return touch; };
        content->selectPressed = [this] { return select; };
        content->touchButtonPressed = [this] { return tapped; };
    }
    ~ZirovemareUnlockPopupTest() override { GenericMessagePopup::s_DecoratePanel = saved; }

    decltype(GenericMessagePopup::s_DecoratePanel) saved;
    GenericMessagePopup* popup = nullptr;
    ZirovemareUnlockPopup* content = nullptr;
    bool touch = false, select = false, tapped = false;
};

TEST_F(ZirovemareUnlockPopupTest, OnlyTheUnlockPanelCarriesTheStamp)
{
    // A panel's index is its TYPE value, so the same number picks the panel and tells whether it
    // should carry the stamp.
    for (int i = 0; i < GenericMessagePopup::kTypeCount; ++i) {
        const bool unlock = static_cast<TYPE>(i) == TYPE::ZIROVEMARE_MODE_UNLOCK;
        EXPECT_EQ(popup->m_Pannels[static_cast<size_t>(i)].Get()->GetComponent<ZirovemareUnlockPopup>() != nullptr, unlock) << i;
    }
    ASSERT_NE(content, nullptr);
    ASSERT_TRUE(content->m_Stamp.Get());
}

TEST_F(ZirovemareUnlockPopupTest, TheStampComesAtHalfASecondAndTheCloseAtOnePointFour)
{
    struct Case {
        const char* name;
        bool touch, select, tapped;
        double seconds;   // real time run in frames of 0.1 s with the press held throughout
        bool stamp, closed, buttonShown;
    };
    const std::vector<Case> cases = {
        {"before the stamp", false, true, false, 0.4, false, false, false},
        {"stamped, select too early", false, true, false, 1.3, true, false, false},
        {"keys: select closes from 1.4 s", false, true, false, 1.5, true, true, false},
        {"touch: the button shows, a tap closes", true, false, true, 1.5, true, true, true},
        {"touch: nothing pressed stays open", true, false, false, 2.0, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popup->Open(TYPE::ZIROVEMARE_MODE_UNLOCK, "", false);
        // Off and on again restarts the timing, so no case begins with the seconds run by the one
        // before.
        content->GetObject().SetActive(false);
        content->GetObject().SetActive(true);   // a fresh showing
        touch = c.touch;
        select = c.select;
        tapped = c.tapped;
        bool closed = false;
        // Ten additions of 0.1 come to slightly less than 1.0 in doubles. The small margin stops
        // such a shortfall from adding one frame too many.
        for (double t = 0.0; t + 1e-9 < c.seconds && !closed; t += 0.1) {
            content->Frame(0.1);
            closed = !popup->IsShowing();
        }
        EXPECT_EQ(content->HasTriggeredStamp(), c.stamp);
        EXPECT_EQ(closed, c.closed);
        // The button is looked at only while the message is open and may be closed, which here is
        // the last case.
        if (!closed && content->CanClose()) {
            EXPECT_EQ(content->m_TouchButton.Get()->ActiveSelf(), c.buttonShown);
        }
        popup->Close();
    }
}

TEST_F(ZirovemareUnlockPopupTest, TheImpactShakesTheMessage)
{
    // The impact is called directly, so no time has to run up to the stamp's impact frame.
    content->StampImpact();
    EXPECT_EQ(content->Impacts(), 1);
    ASSERT_NE(content->m_PopupShake, nullptr);
    EXPECT_TRUE(content->m_PopupShake->IsShaking());
}

} // namespace
