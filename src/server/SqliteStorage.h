#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/Storage.h"

class SqliteConnection;
struct sqlite3;

// The player store in one SQLite file (WAL journal, synchronous=FULL: a write that Write has
// returned survives a crash or a kill). One writer thread runs the queued write transactions;
// transactions that arrive together share one commit (each inside its own savepoint, so a refusal
// or failure rolls back only its own changes). Reads run on a pool of connections in parallel.
class SqliteStorage : public Storage {
public:
    // Opens or creates the file and creates or migrates the schema; null with *error on failure.
    static std::unique_ptr<SqliteStorage> Open(const std::string& path, std::string* error, int readers = 8);
    ~SqliteStorage() override;

    StorageStatus Write(const std::function<bool(StoreTransaction&)>& work) override;
    StorageStatus Read(const std::function<void(StoreTransaction&)>& work) override;

    static constexpr int kSchemaVersion = 2;
    static constexpr size_t kMaxBatch = 256;       // write transactions per commit
    static constexpr int kCheckpointPages = 1000;  // journal pages that call for a checkpoint

private:
    struct Job;
    explicit SqliteStorage(std::string path);
    void Migrate();
    void WriterLoop();
    void CheckpointLoop();
    static int WalHook(void* self, sqlite3* db, const char* name, int pages);
    void RunBatch(std::vector<Job*>& batch);
    SqliteConnection* AcquireReader();
    void ReleaseReader(SqliteConnection* connection);

    std::string path_;
    std::unique_ptr<SqliteConnection> writer_;
    std::thread writerThread_;
    std::mutex jobsMutex_;
    std::condition_variable jobsReady_;
    std::deque<Job*> jobs_;
    bool stopping_ = false;

    // Copies the journal into the database file off the writer thread, so commits only wait for
    // the journal's own sync.
    std::unique_ptr<SqliteConnection> checkpointer_;
    std::thread checkpointThread_;
    std::condition_variable checkpointDue_;
    std::atomic<int> walPages_{0};

    std::vector<std::unique_ptr<SqliteConnection>> readers_;
    std::mutex readersMutex_;
    std::condition_variable readerFree_;
    std::vector<SqliteConnection*> freeReaders_;
};
