// The memento registry: its save words, unlocking with the event, the retroactive grants and the
// developer commands, and the links the story and the run's end reach it through.
#include <gtest/gtest.h>

#include <string>

#include "hub/characters/CharactersInstall.hpp"
#include "hub/characters/mementos/Memento.hpp"
#include "hub/characters/named/NPC_BlackZirove.hpp"
#include "save/SaveBuffer.hpp"
#include "stage/RunCompletion.hpp"
#include "stage/SessionFixture.hpp"
#include "story/quests/QuestLinks.hpp"

namespace {
using MementoId = Memento::ID;

// Counts update events and requested saves, so a test can tell an unlock that changed something
// from one that did not.
class MementoTest : public SessionTest {
protected:
    MementoTest()
    {
        SaveManager::Initialize();
        m_Events = Memento::OnMementosUpdatedEvent().Add([this] { ++events; });
        // Flushing before the save handler is added keeps a write left over from the set-up out of
        // the first count.
        SaveBuffer::GetInstance().Flush();
        m_Saves = SaveManager::OnSaveStart().Add([this] { ++fileWrites; });
    }
    ~MementoTest() override
    {
        // The event outlives the fixture and its handler holds this, so it has to be removed here.
        Memento::OnMementosUpdatedEvent().Remove(m_Events);
        QuestLinks::Get() = QuestLinks::Hooks{};
        RunCompletion::Links() = {};
        RunCompletion::EndLinks() = {};
    }

    // Saves asked for since the last call: the first is written at once, later ones wait in the buffer.
    int TakeSaves()
    {
        // A request is either already written, which the handler counted, or still waiting, which
        // adds one; several waiting together count once. Flushing then writes the waiting one and
        // bumps fileWrites again, so the reset to 0 must follow the flush.
        const int asked = fileWrites + (SaveBuffer::GetInstance().IsSaveScheduled() ? 1 : 0);
        SaveBuffer::GetInstance().Flush();
        fileWrites = 0;
        return asked;
    }

    int events = 0;
    int fileWrites = 0;

private:
    engine::EventToken m_Events = 0;
    engine::EventToken m_Saves = 0;
};

TEST_F(MementoTest, EachMementoIsOneBitOfItsWord)
{
    struct Case {
        MementoId id;
        const char* key;
        unsigned bit;
        // Bit 31 is the sign bit of the stored int: 0x80000000 is kept as -2147483648, so a word
        // with mementos in it can be negative and has to be tested by bit, not by sign.
        int storedWord;   // the word alone, as the save keeps it
    };
    const Case cases[] = {
        {MementoId::COMPLETE_GAME, "mementos unlocked 0", 1u, 1},
        {MementoId::BLOW_UP_A_WALL, "mementos unlocked 0", 1u << 31, static_cast<int>(0x80000000u)},
        {MementoId::COMPLETE_ZIROVEMARE_1, "mementos unlocked 1", 1u, 1},
        {MementoId::COMPLETE_ZIROVEMARE_2, "mementos unlocked 1", 2u, 2},
        {MementoId::COMPLETE_QUEST_A_NEW_RADIDI, "mementos unlocked 1", 1u << 20, 1 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Memento::Name(c.id)));
        // Both words are cleared so that the stored value is this row's bit alone.
        SaveManager::DeleteKey("mementos unlocked 0");
        SaveManager::DeleteKey("mementos unlocked 1");
        EXPECT_EQ(Memento::MementoToSaveKey(c.id), c.key);
        EXPECT_EQ(Memento::MementoToBitValue(c.id), c.bit);
        EXPECT_FALSE(Memento::IsMementoUnlocked(c.id));
        Memento::UnlockMemento(c.id, false, false);
        EXPECT_EQ(SaveManager::GetInt(c.key), c.storedWord);
        // The other word is left alone.
        EXPECT_FALSE(SaveManager::HasKey(std::string(c.key).back() == '0' ? "mementos unlocked 1" : "mementos unlocked 0"));
        // Read back through the stored text, bit 31 included.
        SaveManager::SetInt(c.key, SaveManager::GetInt(c.key));
        EXPECT_TRUE(Memento::IsMementoUnlocked(c.id));
    }
}

TEST_F(MementoTest, OnlyAChangingUnlockRaisesAndSaves)
{
    Memento::UnlockMemento(MementoId::COMPLETE_ZIROVEMARE_2, true, true);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(TakeSaves(), 1);
    Memento::UnlockMemento(MementoId::COMPLETE_ZIROVEMARE_2, true, true);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(TakeSaves(), 0);
    // With the save flag off the event still fires: the two flags act independently.
    Memento::UnlockMemento(MementoId::HATCH_FAIRY, false, true);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(TakeSaves(), 0);
}

TEST_F(MementoTest, AWordThatIsNotANumberReadsEmptyAndIsKeptUntilAnUnlock)
{
    SaveManager::SetString("mementos unlocked 0", "lots");
    EXPECT_FALSE(Memento::IsMementoUnlocked(MementoId::COMPLETE_GAME));
    // Neither this lock nor the unlock in the other word may rewrite the unreadable text; the next
    // unlock in word 0 replaces it with its own bit alone, 1 << 29.
    Memento::DebugLockMemento(MementoId::HATCH_GLUBB);
    Memento::UnlockMemento(MementoId::COMPLETE_ZIROVEMARE_1, false, false);
    EXPECT_EQ(SaveManager::GetString("mementos unlocked 0"), "lots");
    Memento::UnlockMemento(MementoId::HATCH_FAIRY, false, false);
    EXPECT_EQ(SaveManager::GetInt("mementos unlocked 0"), 1 << 29);
}

TEST_F(MementoTest, RetroactiveGrantsFollowTheDefeatKeysWithOneSave)
{
    struct Case {
        int zoridDefeated, enchantressDefeated;
        bool completeGame, trueEnding;
        int saves;
    };
    const Case cases[] = {
        {0, 0, false, false, 0},
        {1, 0, true, false, 1},
        {0, 1, false, true, 1},
        {1, 1, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("zorid " + std::to_string(c.zoridDefeated) + " enchantress " + std::to_string(c.enchantressDefeated));
        // Grants from the previous row are still set, and a granted memento would raise no event,
        // so both are taken back first.
        Memento::DebugLockMemento(MementoId::COMPLETE_GAME);
        Memento::DebugLockMemento(MementoId::COMPLETE_TRUE_ENDING);
        SaveManager::SetInt("ZORID_OZAVUV_DEFEATED", c.zoridDefeated);
        SaveManager::SetInt("ENCHANTRESS_DEFEATED", c.enchantressDefeated);
        events = 0;
        TakeSaves();
        Memento::CheckForRetroactiveMementos();
        EXPECT_EQ(Memento::IsMementoUnlocked(MementoId::COMPLETE_GAME), c.completeGame);
        EXPECT_EQ(Memento::IsMementoUnlocked(MementoId::COMPLETE_TRUE_ENDING), c.trueEnding);
        // Each grant raises its own event but they share a save: the last row expects two events
        // and one save.
        EXPECT_EQ(events, int{c.completeGame} + int{c.trueEnding});
        EXPECT_EQ(TakeSaves(), c.saves);
        // Already granted: the next start-up has nothing to do.
        Memento::CheckForRetroactiveMementos();
        EXPECT_EQ(TakeSaves(), 0);
    }
    // Without a hero's inventory nothing says every item is owned.
    EXPECT_FALSE(Memento::IsMementoUnlocked(MementoId::UNLOCK_EVERY_RELIC));
}

TEST_F(MementoTest, DeveloperCommands)
{
    Memento::DebugUnlockAll();
    EXPECT_EQ(events, Memento::kCount);
    EXPECT_EQ(TakeSaves(), 1);
    // All 32 bits of the first word set read as -1, and the second word holds 21 more, 2097151,
    // which makes 53 mementos with ids 0 to 52.
    EXPECT_EQ(SaveManager::GetInt("mementos unlocked 0"), -1);
    EXPECT_EQ(SaveManager::GetInt("mementos unlocked 1"), (1 << 21) - 1);
    Memento::DebugLockMemento(MementoId::HATCH_GLUBB);
    EXPECT_FALSE(Memento::IsMementoUnlocked(MementoId::HATCH_GLUBB));
    EXPECT_EQ(TakeSaves(), 0);
    Memento::DebugResetAll();
    // Neither the lock nor the reset raises the event, so the count still stands where the unlocks
    // left it.
    EXPECT_EQ(events, Memento::kCount);
    EXPECT_EQ(TakeSaves(), 1);
    for (int i = 0; i < Memento::kCount; ++i) EXPECT_FALSE(Memento::IsMementoUnlocked(static_cast<MementoId>(i))) << i;
}

TEST_F(MementoTest, NamesRoundTripAndUnknownNamesAreNone)
{
    for (int i = 0; i < Memento::kCount; ++i) {
        const MementoId id = static_cast<MementoId>(i);
        EXPECT_EQ(Memento::FromName(Memento::Name(id)), id) << i;
    }
    EXPECT_EQ(Memento::Name(MementoId::COMPLETE_ZIROVEMARE_10), "COMPLETE_ZIROVEMARE_10");
    // Ids are bit positions in the save, so this entry keeps its number and its name like the
    // rest.
    EXPECT_EQ(Memento::Name(MementoId::____REMOVED____COMPLETE_ZIROVEMARE), "____REMOVED____COMPLETE_ZIROVEMARE");
    // An unknown name comes back as an empty result, which a caller has to check before using it
    // as an id.
    EXPECT_FALSE(Memento::FromName("COMPLETE_GAME_WITH_ARMOUR_TIN_FOIL"));
}

TEST_F(MementoTest, TheLinksReachTheRegistry)
{
    CharactersInstall::InstallLinks();
    // Id 44 falls in the second word: 44 - 32 is bit 12.
    QuestLinks::Get().unlockMemento(44, true, true);
    EXPECT_TRUE(Memento::IsMementoUnlocked(MementoId::COMPLETE_QUEST_HARDER_VOLLEYBALL));
    EXPECT_TRUE(QuestLinks::Get().isMementoUnlocked(44));
    // 53 is one past the last id and must read as locked.
    EXPECT_FALSE(QuestLinks::Get().isMementoUnlocked(53));
    QuestLinks::Get().unlockMemento(-1, true, true);   // logged, nothing stored
    EXPECT_EQ(events, 1);

    NPC_BlackZirove::HasPointed = true;
    QuestLinks::Get().clearBlackZirovePointed();
    EXPECT_FALSE(NPC_BlackZirove::HasPointed);

    // The run's end names the memento; the progress counts the compendium's list by number.
    RunCompletion::EndLinks().unlockMemento("COMPLETE_GAME_WITH_ARMOUR_ORNATE_PLATE");
    // An unknown name is passed over and does not disturb the unlock before it.
    RunCompletion::EndLinks().unlockMemento("COMPLETE_GAME_WITH_NOTHING");
    EXPECT_TRUE(Memento::IsMementoUnlocked(MementoId::COMPLETE_GAME_WITH_ARMOUR_ORNATE_PLATE));
    const RunCompletion::Sources& sources = RunCompletion::Links();
    EXPECT_FALSE(sources.mementos.empty());
    EXPECT_TRUE(sources.mementoUnlocked("9"));
    EXPECT_FALSE(sources.mementoUnlocked("8"));
    // The whole text has to be a number: 9 is the ornate plate memento unlocked above, and a
    // reader that stopped at the x would answer true.
    EXPECT_FALSE(sources.mementoUnlocked("9x"));
}

} // namespace
