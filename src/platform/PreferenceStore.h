#pragma once
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

// The player's local settings: integers and texts by key, kept in an SQLite file. Every Set and
// Delete is its own committed transaction (WAL journal, full sync), so a crash mid-write leaves
// either the old or the new value. A key holds one value; setting an int replaces a text and the
// other way round. Reading a key of the other kind, or a missing key, gives the default.
// Safe to use from any thread.
class PreferenceStore {
public:
    // The process-wide store, opened on first use at OwnerOnlyDataFilePath("preferences.db").
    static PreferenceStore& Default();
    // Replaces the process-wide store (tests, --data-dir); null goes back to the data-folder file.
    static void SetDefault(std::shared_ptr<PreferenceStore> store);

    // A store on the given file, created when missing; the file and its journals are readable and
    // writable by their owner only (0600). A damaged file (see LocalDataFile: empty, not a database,
    // failing the quick check) is kept aside under a time-stamped name and a fresh one is made;
    // when the file cannot be used at all the store keeps its values in memory only (IsPersistent()
    // is false). Failures are logged.
    static std::shared_ptr<PreferenceStore> Open(const std::string& path);
    // A store that keeps its values in memory only.
    static std::shared_ptr<PreferenceStore> InMemory();

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    const std::string& Path() const { return path_; }
    bool IsPersistent() const { return persistent_; }

private:
    explicit PreferenceStore(std::string path);
    bool OpenFile(const std::string& file);
    bool Exec(const char* sql);
    void Put(const std::string& key, bool isText, long long number, const std::string& text);

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::string path_;
    bool persistent_ = false;
    int lastError_ = 0;  // SQLite result of the last open step
};
