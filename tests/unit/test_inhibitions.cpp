/*
 * Tests the record of which callers hold an inhibition, as a two-step exchange. A request gives a
 * ticket that holds nothing; confirming it gives a cookie that does, and abandoning it takes it
 * back. A cookie ends when its holder releases it or when the caller is dropped, which clears
 * pending tickets as well. The answer to a request may arrive after its caller has gone, so
 * several tests use a ticket late and check that nothing comes back to life.
 */
#include "platform/desktop/Inhibitions.h"

#include <gtest/gtest.h>

#include <set>

using platform::Inhibitions;

namespace {

// A request that the bus has confirmed: the cookie.
std::uint32_t hold(Inhibitions& book, const std::string& caller)
{
    const auto request = book.request(caller);
    EXPECT_TRUE(request);
    const auto cookie = request ? book.confirm(caller, request->ticket, "player") : std::nullopt;
    EXPECT_TRUE(cookie);
    // Zero is never a valid cookie, so it marks a failed hold without a second return value.
    return cookie.value_or(0);
}

}

TEST(Inhibitions, OnlyAConfirmedRequestHolds)
{
    Inhibitions book;
    const auto request = book.request(":1.5");
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->newCaller);
    EXPECT_FALSE(book.inhibited()) << "a request holds nothing until the caller is known to be there";
    EXPECT_TRUE(book.knows(":1.5"));

    book.abandon(":1.5", request->ticket);
    EXPECT_FALSE(book.inhibited());
    EXPECT_FALSE(book.knows(":1.5")) << "a caller with nothing left is forgotten";
    EXPECT_FALSE(book.confirm(":1.5", request->ticket, "player")) << "an abandoned request cannot hold later";
}

TEST(Inhibitions, ACallerThatLeavesWhileItsRequestIsPendingHoldsNothing)
{
    Inhibitions book;
    // The caller has one held cookie and one pending ticket when it leaves, so the drop has to
    // clear both kinds.
    const std::uint32_t kept = hold(book, ":1.5");
    const auto request = book.request(":1.5");
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->newCaller) << "the caller is already watched";

    book.dropCaller(":1.5");
    EXPECT_FALSE(book.confirm(":1.5", request->ticket, "player"));
    EXPECT_FALSE(book.inhibited());
    EXPECT_FALSE(book.knows(":1.5"));
    EXPECT_FALSE(book.release(":1.5", kept));
    // The late "gone" answer for the dropped request is harmless.
    book.abandon(":1.5", request->ticket);
    // The late abandon must not create a new entry for the name either.
    EXPECT_FALSE(book.knows(":1.5"));
}

TEST(Inhibitions, OnlyTheHolderReleasesItsCookie)
{
    Inhibitions book;
    const std::uint32_t mine = hold(book, ":1.5");
    const std::uint32_t theirs = hold(book, ":1.6");
    EXPECT_NE(mine, 0u);
    EXPECT_NE(mine, theirs);

    // A cookie is looked up together with its caller, so knowing another's number is not enough to
    // release it.
    EXPECT_FALSE(book.release(":1.6", mine));
    EXPECT_FALSE(book.release(":1.5", 999));
    EXPECT_TRUE(book.release(":1.5", mine));
    EXPECT_FALSE(book.release(":1.5", mine)) << "released twice";
    // Releasing the last cookie forgets the caller, while the record as a whole is still inhibited
    // by the other one.
    EXPECT_FALSE(book.knows(":1.5"));
    EXPECT_TRUE(book.inhibited()) << "the other caller still holds one";

    book.dropCaller(":1.6");
    EXPECT_FALSE(book.inhibited());
    EXPECT_EQ(book.heldCount(), 0u);
}

TEST(Inhibitions, ACallerIsCappedWithPendingAndHeldTogetherAndOthersAreNot)
{
    Inhibitions book;
    // Half the cap is filled with held cookies and the rest with pending tickets, to show that the
    // two share one limit.
    for (std::size_t i = 0; i < Inhibitions::MaxPerCaller / 2; ++i)
        hold(book, ":1.5");
    // The loop ends only because count() includes pending requests.
    while (book.count(":1.5") < Inhibitions::MaxPerCaller)
        ASSERT_TRUE(book.request(":1.5"));
    EXPECT_FALSE(book.request(":1.5")) << "pending requests count against the cap too";
    EXPECT_TRUE(book.request(":1.6")) << "another caller has a cap of its own";

    book.dropCaller(":1.5");
    EXPECT_EQ(book.count(":1.5"), 0u);
    EXPECT_TRUE(book.request(":1.5")) << "after it left, the name starts afresh";
}

TEST(Inhibitions, ReleasingOneMakesRoomForAnother)
{
    Inhibitions book;
    std::uint32_t first = 0;
    for (std::size_t i = 0; i < Inhibitions::MaxPerCaller; ++i) {
        const std::uint32_t cookie = hold(book, ":1.5");
        // The oldest cookie is kept, so the place freed below is not simply the last one taken.
        if (i == 0)
            first = cookie;
    }
    EXPECT_FALSE(book.request(":1.5"));
    EXPECT_TRUE(book.release(":1.5", first));
    EXPECT_TRUE(book.request(":1.5"));
}

// Nothing is released during the test, so all 50 * 20 = 1000 cookies are live together and a
// repeated number would be a real clash. The 20 for each caller must stay within MaxPerCaller, or
// hold() would fail.
TEST(Inhibitions, CookiesAreNeverZeroAndNeverTwiceAtOnceAcrossCallers)
{
    Inhibitions book;
    std::set<std::uint32_t> cookies;
    for (int caller = 0; caller < 50; ++caller)
        for (int i = 0; i < 20; ++i) {
            const std::uint32_t cookie = hold(book, ":1." + std::to_string(caller));
            EXPECT_NE(cookie, 0u);
            EXPECT_TRUE(cookies.insert(cookie).second) << "cookie " << cookie << " given twice";
        }
    EXPECT_EQ(book.heldCount(), 1000u);
}

TEST(Inhibitions, ManyCallersComingAndGoingLeaveNothingBehind)
{
    Inhibitions book;
    // Each round uses a new name and leaves it with two held cookies and one pending ticket, so
    // anything a drop missed would still be there after the loop.
    for (int round = 0; round < 2000; ++round) {
        const std::string caller = ":1." + std::to_string(round);
        hold(book, caller);
        hold(book, caller);
        const auto pending = book.request(caller);
        ASSERT_TRUE(pending);
        book.dropCaller(caller);
        // Comes after the drop on purpose: the answer for a caller that has already gone must
        // change nothing.
        book.abandon(caller, pending->ticket);
    }
    EXPECT_FALSE(book.inhibited());
    EXPECT_EQ(book.heldCount(), 0u);
}
