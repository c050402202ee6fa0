#pragma once
// The player store a test runs on. By default a fresh SQLite file; when the environment names a
// PostgreSQL server (BRELVAK_TEST_POSTGRES_FILE: a file holding its URL, written by
// postgres-fixture.sh for ctest's PostgreSQL runs), a fresh database of its own on that server,
// dropped again at the end.
#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "server/StorageUrl.h"
#if BRELVAK_HAS_POSTGRES
#include <pqxx/connection>
#include <pqxx/nontransaction>
#endif

namespace harness {

// The URL of the shared PostgreSQL server's maintenance database; empty when the tests run on SQLite.
inline std::string PostgresServerUrl() {
    const char* file = std::getenv("BRELVAK_TEST_POSTGRES_FILE");
    if (!file || !*file) return "";
    std::ifstream in(file);
    std::string url;
    if (!in || !std::getline(in, url) || url.empty())
        throw std::runtime_error(std::string("BRELVAK_TEST_POSTGRES_FILE names ") + file +
                                 ", which holds no URL: the PostgreSQL fixture did not start");
    return url;
}

inline bool OnPostgres() { return !PostgresServerUrl().empty(); }

// A database of its own on the shared PostgreSQL server, for one test.
class TestDatabase {
public:
    TestDatabase() {
        server_ = PostgresServerUrl();
        static std::atomic<int> counter{0};
        name_ = "t_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" + std::to_string(std::random_device{}() % 100000);
        Admin("CREATE DATABASE " + name_);
    }
    ~TestDatabase() {
        try {
            Admin("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
        } catch (...) {}
    }
    // The URL of this database ("/postgres?" of the server's URL replaced by its name).
    std::string Url() const {
        std::string url = server_;
        size_t at = url.find("/postgres?");
        if (at == std::string::npos) throw std::runtime_error("unexpected PostgreSQL test URL " + url);
        return url.replace(at, 10, "/" + name_ + "?");
    }
    const std::string& Name() const { return name_; }

private:
    void Admin(const std::string& sql) {
#if BRELVAK_HAS_POSTGRES
        pqxx::connection c(server_);
        pqxx::nontransaction tx(c);
        tx.exec(sql);
#else
        throw std::runtime_error("this build has no PostgreSQL storage");
#endif
    }
    std::string server_, name_;
};

// The store of one test: a SQLite file `sqliteFile`, or a fresh PostgreSQL database.
struct TestStore {
    explicit TestStore(const std::string& sqliteFile) {
        if (OnPostgres()) {
            database = std::make_unique<TestDatabase>();
            url = database->Url();
        } else {
            url = "sqlite:" + sqliteFile;
        }
    }
    std::unique_ptr<Storage> Open(int connections = 0) const {
        std::string error;
        auto parsed = StorageUrl::Parse(url, &error);
        if (!parsed) throw std::runtime_error(error);
        auto storage = parsed->Open(&error, connections);
        if (!storage) throw std::runtime_error(error);
        return storage;
    }
    std::unique_ptr<TestDatabase> database;
    std::string url;  // for --db
};

}  // namespace harness
