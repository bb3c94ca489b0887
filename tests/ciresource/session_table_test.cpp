// The session table every host resource keeps its sessions in: finding,
// taking and freeing entries, a full table, and steps of several threads
// under its one lock.
#include "resource_messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using tavello::ciresource::SessionTable;

struct Marked {
    int mark = 0;
    std::vector<int> owned; // released with its entry
};

// A state found through a view that is let go at once would be used without
// the lock: that does not compile.
template <typename Table, typename = void> struct FindsOnATemporaryView : std::false_type {};
template <typename Table>
struct FindsOnATemporaryView<Table, std::void_t<decltype(std::declval<Table &>().lock().find(1))>>
    : std::true_type {};
template <typename Table, typename = void> struct FindsOnANamedView : std::false_type {};
template <typename Table>
struct FindsOnANamedView<Table,
                         std::void_t<decltype(std::declval<typename Table::Locked &>().find(1))>>
    : std::true_type {};
static_assert(!FindsOnATemporaryView<SessionTable<Marked, 1>>::value &&
                  FindsOnANamedView<SessionTable<Marked, 1>>::value,
              "find only through a named view");

template <typename Table> std::vector<uint16_t> openSessions(Table &table) {
    std::vector<uint16_t> open;
    table.lock().forEach([&](uint16_t ssnb, Marked &) { open.push_back(ssnb); });
    return open;
}

TEST(SessionTableTest, FindsTakesAndFreesInTableOrder) {
    SessionTable<Marked, 3> table;
    EXPECT_TRUE(table.lock().allocate(5, Marked{50, {1}}));
    EXPECT_TRUE(table.lock().allocate(6, Marked{60, {}}));
    EXPECT_TRUE(table.lock().allocate(7));
    {
        auto sessions = table.lock();
        ASSERT_NE(nullptr, sessions.find(5));
        EXPECT_EQ(50, sessions.find(5)->mark);
        EXPECT_EQ(60, sessions.find(6)->mark);
        EXPECT_EQ(0, sessions.find(7)->mark);
        EXPECT_EQ(nullptr, sessions.find(8));
        sessions.find(7)->mark = 70;
    }

    // The freed entry is cleared whole and is the first taken again.
    EXPECT_TRUE(table.lock().free(5));
    EXPECT_FALSE(table.lock().free(5));
    EXPECT_EQ((std::vector<uint16_t>{6, 7}), openSessions(table));
    EXPECT_TRUE(table.lock().allocate(9));
    EXPECT_EQ((std::vector<uint16_t>{9, 6, 7}), openSessions(table));
    {
        auto sessions = table.lock();
        EXPECT_EQ(0, sessions.find(9)->mark);
        EXPECT_TRUE(sessions.find(9)->owned.empty());
        EXPECT_EQ(70, sessions.find(7)->mark);
    }

    table.lock().clear();
    EXPECT_TRUE(openSessions(table).empty());
}

TEST(SessionTableTest, FullTableRefusesAndFreeingMakesRoom) {
    SessionTable<Marked, 2> table;
    EXPECT_TRUE(table.lock().allocate(1));
    EXPECT_TRUE(table.lock().allocate(2));
    EXPECT_FALSE(table.lock().allocate(3, Marked{30, {}}));
    EXPECT_EQ((std::vector<uint16_t>{1, 2}), openSessions(table));

    table.lock().free(1);
    EXPECT_TRUE(table.lock().allocate(3, Marked{30, {}}));
    EXPECT_EQ((std::vector<uint16_t>{3, 2}), openSessions(table));
}

// A number taken twice (a session whose end was never reported) leaves no
// stale entry behind once it ends.
TEST(SessionTableTest, FreeingANumberFreesEveryEntryOfIt) {
    SessionTable<Marked, 4> table;
    table.lock().allocate(4);
    table.lock().allocate(2);
    table.lock().allocate(4);
    EXPECT_TRUE(table.lock().free(4));
    EXPECT_EQ((std::vector<uint16_t>{2}), openSessions(table));
}

// Threads that take, check and free entries never share one, and a table
// that can hold only some of them refuses the rest instead of overfilling.
TEST(SessionTableTest, ThreadsNeverShareAnEntryNorOverfillTheTable) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    SessionTable<Marked, 3> table;
    std::atomic<int> held{0};
    std::atomic<int> mostHeld{0};
    std::atomic<int> foreign{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&, thread] {
            const auto ssnb = static_cast<uint16_t>(thread + 1);
            for (int round = 0; round < kRounds; ++round) {
                if (!table.lock().allocate(ssnb, Marked{thread, {thread}})) {
                    continue;
                }
                const int now = ++held;
                int most = mostHeld.load();
                while (now > most && !mostHeld.compare_exchange_weak(most, now)) {
                }
                {
                    auto sessions = table.lock();
                    const Marked *mine = sessions.find(ssnb);
                    if (mine == nullptr || mine->mark != thread || mine->owned.size() != 1) {
                        ++foreign;
                    }
                }
                --held;
                table.lock().free(ssnb);
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    EXPECT_EQ(0, foreign.load());
    EXPECT_LE(mostHeld.load(), 3);
    EXPECT_TRUE(openSessions(table).empty());
}

// Look-up and allocation under one hold of the lock: of many threads that
// each open the same session unless it is open, exactly one does.
TEST(SessionTableTest, StepsUnderOneHoldOfTheLockAreOneStep) {
    SessionTable<Marked, 16> table;
    std::atomic<int> opened{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread) {
        threads.emplace_back([&] {
            for (int round = 0; round < 500; ++round) {
                auto sessions = table.lock();
                if (sessions.find(7) == nullptr && sessions.allocate(7)) {
                    ++opened;
                }
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    EXPECT_EQ(1, opened.load());
    EXPECT_EQ((std::vector<uint16_t>{7}), openSessions(table));
}

} // namespace
