// The accessibility root held back during the launch reaches the handler that
// was in place before, once and only once released.
#include "Stridelog/App/DeferredAccessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QObject>

#include <memory>
#include <vector>

namespace stridelog {
namespace {

// The handler is a plain function pointer and can capture nothing, so it records into this shared
// list. The pointers are only compared by address, never followed, since their objects may be
// gone.
std::vector<QObject*>& handedOn()
{
    static std::vector<QObject*> roots;
    return roots;
}

void recordRoot(QObject* object)
{
    handedOn().push_back(object);
}

class DeferredAccessibilityTest : public ::testing::Test {
protected:
    // The recorder goes in before a test calls hold(), which makes it the earlier handler that
    // release() has to serve.
    void SetUp() override
    {
        handedOn().clear();
        m_previous = QAccessible::installRootObjectHandler(&recordRoot);
    }
    void TearDown() override
    {
        // Releases first, also after a test that stopped halfway, and only then puts back the
        // handler found in SetUp, so no hold outlasts its test.
        deferredAccessibility::release();
        QAccessible::installRootObjectHandler(m_previous);
    }

private:
    QAccessible::RootObjectHandler m_previous = nullptr;
};

TEST_F(DeferredAccessibilityTest, TheRootWaitsForTheReleaseThenGoesOnOnce)
{
    QObject application;
    deferredAccessibility::hold();
    QAccessible::setRootObject(&application);
    EXPECT_TRUE(handedOn().empty());
    EXPECT_TRUE(deferredAccessibility::isHeld());

    deferredAccessibility::release();
    // A second release must add nothing; the list below would otherwise hold the root twice.
    deferredAccessibility::release();
    EXPECT_EQ(handedOn(), std::vector<QObject*> { &application });
    EXPECT_FALSE(deferredAccessibility::isHeld());

    // Released, a later root goes straight to the earlier handler.
    QObject later;
    QAccessible::setRootObject(&later);
    EXPECT_EQ(handedOn(), (std::vector<QObject*> { &application, &later }));
}

TEST_F(DeferredAccessibilityTest, NothingIsHandedOnWithoutALivingRoot)
{
    deferredAccessibility::hold();
    // Held and released with no root set: the handler must not be called with null.
    deferredAccessibility::release();
    EXPECT_TRUE(handedOn().empty());

    deferredAccessibility::hold();
    {
        // Destroyed at the end of this block while still held back, so release() has to notice
        // that the object is gone.
        auto gone = std::make_unique<QObject>();
        QAccessible::setRootObject(gone.get());
    }
    deferredAccessibility::release();
    EXPECT_TRUE(handedOn().empty());
}

} // namespace
} // namespace stridelog
