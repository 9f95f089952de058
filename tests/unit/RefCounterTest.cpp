// IRefCounter: deletion while locked waits for the last unlock; an unlock
// without a lock is fatal.
#include "refcounter.h"

#include <gtest/gtest.h>

namespace
{
// Counts its destructions so that a test sees exactly when it went.
class CCountedEntity : public IRefCounter
{
public:
    explicit CCountedEntity(int& nDestroyed) : m_nDestroyed(nDestroyed) {}
    ~CCountedEntity() override { ++m_nDestroyed; }

private:
    int& m_nDestroyed;
};
} // namespace

TEST(RefCounter, DeleteOfUnlockedEntityDestroysAtOnce)
{
    int nDestroyed = 0;
    IRefCounter* pEntity = new CCountedEntity(nDestroyed);
    EXPECT_TRUE(pEntity->RequestDelete());
    EXPECT_EQ(nDestroyed, 1);
}

TEST(RefCounter, DeleteWhileLockedWaitsForLastUnlock)
{
    int nDestroyed = 0;
    IRefCounter* pEntity = new CCountedEntity(nDestroyed);
    pEntity->Lock();
    pEntity->Lock();
    EXPECT_FALSE(pEntity->RequestDelete());
    EXPECT_EQ(nDestroyed, 0);
    EXPECT_EQ(pEntity->m_bDeletePending, 1);
    EXPECT_EQ(pEntity->m_bDeleted, 0);
    // A second request changes nothing.
    EXPECT_FALSE(pEntity->RequestDelete());
    EXPECT_FALSE(pEntity->Unlock());
    EXPECT_EQ(nDestroyed, 0);
    EXPECT_EQ(pEntity->m_nLockCounter, 1);
    EXPECT_TRUE(pEntity->Unlock());
    EXPECT_EQ(nDestroyed, 1);
}

TEST(RefCounter, UnlockWithoutRequestKeepsEntity)
{
    int nDestroyed = 0;
    CCountedEntity entity(nDestroyed);
    entity.Lock();
    EXPECT_FALSE(entity.Unlock());
    EXPECT_EQ(entity.m_nLockCounter, 0);
    EXPECT_EQ(nDestroyed, 0);
}

TEST(RefCounterDeathTest, UnlockAtZeroAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int nDestroyed = 0;
    CCountedEntity entity(nDestroyed);
    EXPECT_DEATH(entity.Unlock(), "m_nLockCounter > 0");
}
