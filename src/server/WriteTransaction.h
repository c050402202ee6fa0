#pragma once
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "server/ServiceContext.h"
#include "server/ServiceError.h"
#include "server/Storage.h"

// A transaction body that changed the store and hands nothing else back.
using Committed = std::monostate;

// The end of a write transaction: the store's status and, when the store did not fail, the outcome
// the body returned on its last run.
template <typename Outcome>
struct WriteEnd {
    StorageStatus status;
    std::optional<Outcome> outcome;  // set when status.ok
};

// Runs body(tx) in one write transaction of storage. The body returns a Result: a value commits
// its changes, an error (the refusal) rolls them back. A store shared by several servers may run
// the body more than once; only the last run's outcome is kept, so the body hands out nothing
// through captured variables.
template <typename Body>
auto WriteTransaction(Storage& storage, Body&& body) {
    using Outcome = std::invoke_result_t<Body&, StoreTransaction&>;
    WriteEnd<Outcome> end;
    end.status = storage.Write([&](StoreTransaction& tx) {
        end.outcome.emplace(body(tx));
        return end.outcome->ok();
    });
    if (!end.status.ok) end.outcome.reset();
    return end;
}

// As above for a service operation: a failure of the store is answered as StorageFailure of
// `operation`. A body refusing with a ServiceError gives its Result itself; a body refusing in
// its own terms gives that Result inside a Result whose error is the store's failure.
template <typename Body>
auto WriteTransaction(Storage& storage, const std::string& operation, Body&& body) {
    using Outcome = std::invoke_result_t<Body&, StoreTransaction&>;
    using Answer = std::conditional_t<std::is_same_v<typename Outcome::Error, ServiceError>, Outcome, Result<Outcome>>;
    WriteEnd<Outcome> end = WriteTransaction(storage, std::forward<Body>(body));
    if (!end.status.ok) return Answer(StorageFailure(end.status, operation));
    return Answer(std::move(*end.outcome));
}
