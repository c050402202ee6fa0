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
// or failure rolls back only its own changes). Reads run on a pool of connections in parallel, two
// per hardware thread by default; statements are prepared once per connection, BEGIN and COMMIT too.
class SqliteStorage : public Storage {
public:
    // Opens or creates the file and creates or migrates the schema; null with *error on failure.
    // `readers` read connections (0: DefaultReaders()).
    static std::unique_ptr<SqliteStorage> Open(const std::string& path, std::string* error, int readers = 0);
    // Two read connections per hardware thread, at least 4.
    static int DefaultReaders();
    ~SqliteStorage() override;

    StorageStatus Write(const std::function<bool(StoreTransaction&)>& work) override;
    StorageStatus Read(const std::function<void(StoreTransaction&)>& work) override;
    StorageStatus ReadAndHold(const std::function<void(StoreTransaction&)>& work) override;
    void EndHeldRead() override;
    // Not ok while the file was removed or replaced since it was opened, a read fails, or writes
    // failed with a fault of the store in the last kProbeMillis; after that one probe write per
    // kProbeMillis tells whether it has recovered (any write that commits ends the fault too).
    StorageStatus Check() override;
    // WAL readers never wait for the writer or a checkpoint; only for a free read connection,
    // which another read gives back within microseconds.
    bool ReadsAreLocal() const override { return true; }
    // Copies the database, as of one moment, into a new file `file` while it stays in use (SQLite's
    // online backup); the copy appears under its name only once complete. False with *error.
    bool Backup(const std::string& file, std::string* error);

    static constexpr int kSchemaVersion = 5;
    static constexpr size_t kMaxBatch = 256;       // write transactions per commit
    static constexpr int kCheckpointPages = 1000;  // journal pages that call for a checkpoint
    static constexpr int64_t kProbeMillis = 5000;  // a fault is believed this long before a probe write

private:
    struct Job;
    explicit SqliteStorage(std::string path);
    void Migrate();
    void WriterLoop();
    void CheckpointLoop();
    static int WalHook(void* self, sqlite3* db, const char* name, int pages);
    void RunBatch(std::vector<Job*>& batch);
    // Opens the checkpointer and the readers beside the writer (throws StorageError).
    void OpenOtherConnections(size_t readers);
    // The WAL index this process maps is no longer the file's (see WalIndexGuard), or the writer
    // opened the file read-only (it was when the connections were opened): either lasts until
    // every connection has been closed and opened again.
    bool NeedsReconnect() const;
    bool IndexDetached() const;
    void NoteIndexIdentity();
    // On the writer thread, at most once per kProbeMillis: waits for every reader to be free,
    // closes every connection and opens them again. Connections that do not open again leave
    // the store failed until a later attempt opens them.
    void Reconnect();
    // The file at path_ is no longer the one opened (deleted, renamed away or replaced).
    bool FileReplaced() const;
    // Marks the start of a fault episode (logged once) or its end, and returns the status.
    StorageStatus Fault(const std::string& reason);
    void Healthy();
    // The status of a failure on `db`: a fault when SQLite's last error names one.
    StorageStatus FailureOn(SqliteConnection& db, const std::string& reason);

public:
    // A read connection of the pool; taken by one thread at a time.
    struct ReaderSlot {
        std::unique_ptr<SqliteConnection> connection;
        std::atomic<bool> busy{false};
    };

private:
    // A free reader without waiting (none: null); AcquireReader waits for one when all are taken.
    ReaderSlot* TryAcquireReader();
    ReaderSlot* AcquireReader();
    void ReleaseReader(ReaderSlot* slot);
    // Inside a catch: the status of the read transaction's failure; rolls back and frees the slot.
    StorageStatus FailedRead(ReaderSlot* slot);

    std::string path_;
    uint64_t fileDevice_ = 0, fileInode_ = 0;  // identity of the file opened
    std::atomic<bool> faulty_{false};
    std::atomic<int64_t> nextProbeMillis_{0};                   // steady clock
    std::mutex faultMutex_;                                     // orders the episode's log lines
    uint64_t shmDevice_ = 0, shmInode_ = 0, shmPagesSeen_ = 0;  // the WAL index file, as of the last (re)opening
    std::atomic<bool> connectionsLost_{false};                  // a reopening failed: no connection is open
    std::atomic<int64_t> nextReconnectMillis_{0};
    std::mutex checkpointMutex_;  // held by a checkpoint, and while the connections are opened again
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

    // Readers are taken without a lock; only a thread that finds none free waits on the mutex.
    std::vector<std::unique_ptr<ReaderSlot>> readers_;
    std::mutex readersMutex_;
    std::condition_variable readerFree_;
    std::atomic<int> waitingReaders_{0};
};
