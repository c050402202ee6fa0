#include <gtest/gtest.h>

#include "ServerHarness.h"
#include "server/WriteTransaction.h"

namespace {

// Runs each transaction body twice in one transaction, as a store shared by several servers does
// when a transaction lost a race: only the second run decides.
class RetryingStore : public Storage {
public:
    // Only a reference is kept, so the wrapped store has to outlive this one.
    explicit RetryingStore(Storage& inner) : inner_(inner) {}
    StorageStatus Write(const std::function<bool(StoreTransaction&)>& work) override {
        return inner_.Write([&](StoreTransaction& tx) {
            (void)work(tx);
            // Both runs share one transaction, so writes of the first are still pending here; this
            // second return value alone decides whether they are committed.
            return work(tx);
        });
    }
    StorageStatus Read(const std::function<void(StoreTransaction&)>& work) override { return inner_.Read(work); }

private:
    Storage& inner_;
};

// A store that cannot be reached.
class DownStore : public Storage {
public:
    // The body is never called, which is what lets a test tell a store failure from a refusal by
    // the body.
    StorageStatus Write(const std::function<bool(StoreTransaction&)>&) override { return {false, "connection refused", false, true}; }
    StorageStatus Read(const std::function<void(StoreTransaction&)>&) override { return {false, "connection refused", false, true}; }
};

// Members are destroyed in reverse order, so the store goes before the folder that holds its file.
struct WriteTransactionTest : ::testing::Test {
    TempFolder dir;
    std::unique_ptr<SqliteStorage> store;
    void SetUp() override {
        std::string error;
        store = SqliteStorage::Open(dir.File("server.db"), &error);
        ASSERT_TRUE(store) << error;
    }
    // Gives nullopt when the value was never committed.
    std::optional<int64_t> Stored() {
        std::optional<int64_t> value;
        store->Read([&](StoreTransaction& tx) { value = tx.MetaInt("probe"); });
        return value;
    }
};

}  // namespace

TEST_F(WriteTransactionTest, AValueCommitsARefusalRollsBack) {
    auto refused = WriteTransaction(*store, "Probe", [](StoreTransaction& tx) -> Result<Committed> {
        tx.SetMetaInt("probe", 1);
        return ServiceError::Conflict("probe_refused", "Probe: refused");
    });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, "probe_refused");
    EXPECT_EQ(Stored(), std::nullopt);

    auto kept = WriteTransaction(*store, "Probe", [](StoreTransaction& tx) -> Result<int> {
        tx.SetMetaInt("probe", 2);
        return 7;
    });
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, 7);
    EXPECT_EQ(Stored(), 2);
}

TEST_F(WriteTransactionTest, TheLastRunOfARetriedBodyDecides) {
    RetryingStore retrying(*store);
    int runs = 0;
    // The counter is captured by reference: run 1 refuses and run 2 returns 2, so a refusal kept
    // from the first run would show up here.
    auto later = WriteTransaction(retrying, "Probe", [&](StoreTransaction&) -> Result<int> {
        if (++runs == 1) return ServiceError::Conflict("probe_refused", "Probe: refused");
        return runs;
    });
    ASSERT_TRUE(later) << later.error().message;
    EXPECT_EQ(*later, 2);

    runs = 0;
    // With an error type of its own the answer is nested: the outer result tells whether the store
    // worked, the inner one what the body decided.
    auto refusedLater = WriteTransaction(retrying, "Probe", [&](StoreTransaction& tx) -> Result<int, const char*> {
        tx.SetMetaInt("probe", 3);
        // The reverse order: the first run succeeds and the second refuses, so the value 3 written
        // by both runs must be rolled back.
        if (++runs == 1) return runs;
        return "sold out";
    });
    ASSERT_TRUE(refusedLater);  // the store did not fail
    ASSERT_FALSE(*refusedLater);
    EXPECT_STREQ(refusedLater->error(), "sold out");
    EXPECT_EQ(Stored(), std::nullopt);
}

TEST_F(WriteTransactionTest, AStoreFailureIsAnsweredForTheOperation) {
    DownStore down;
    bool ran = false;
    auto answer = WriteTransaction(down, "BuyItem", [&](StoreTransaction&) -> Result<Committed> {
        ran = true;
        return Committed{};
    });
    EXPECT_FALSE(ran);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().status, 503);
    EXPECT_EQ(answer.error().code, "storage_unavailable");
    EXPECT_NE(answer.error().message.find("BuyItem"), std::string::npos);
}
