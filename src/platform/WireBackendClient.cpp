/*
 * Turns each backend operation into a JSON body, passes it to Send and brings the answer back as a
 * typed result. Request is the common path: it checks for a ticket where one is needed, moves the
 * answer to the main thread queue and lets the operation's reader decode it there. The reader
 * returns a closure that runs the success callback; a failure goes to the error callback instead.
 * A sign-in stores its ticket in the shared Session, later requests carry it, and a 401 or Logout
 * clears it. The ticket has no lock, so operations belong on the main thread.
 */
#include "platform/WireBackendClient.h"

#include "platform/JsonInt.h"
#include "platform/World.h"

// Bodies keep their members in the order written (argument records travel in declaration order).
using json = nlohmann::ordered_json;

// The ticket lives on the main thread; answers still in flight keep it alive.
struct WireBackendClient::Session {
    // Empty means signed out.
    std::string ticket;
};

namespace {

// Anything but an object gives an empty map, and members that are not strings are skipped: {"a":
// "x", "b": 3} yields only a.
BackendClient::TextMap ReadTextMap(const json& j) {
    BackendClient::TextMap out;
    if (!j.is_object()) return out;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it->is_string()) out[it.key()] = it->get<std::string>();
    return out;
}

json InfoJson(const BackendInfoRequest& info) {
    return {{"readOnlyDataKeys", info.readOnlyDataKeys}, {"titleData", info.titleData}, {"accountInfo", info.accountInfo}};
}

// A number of the answer as an int: a number that is no int (a fraction, beyond int's range) or
// no number makes the whole answer unreadable, naming the member and its value.
int IntOf(const json& value, const std::string& member) {
    if (auto n = JsonInt(value)) return *n;
    // Request catches this while the reader runs and reports it as bad_answer, so the success
    // callback never sees a half-read result.
    throw std::runtime_error(member + " is no int: " + value.dump());
}

// The fallback covers an absent key only; a member that is present must pass the strict check
// above.
int IntOf(const json& object, const char* key, int missing) { return object.contains(key) ? IntOf(object[key], key) : missing; }

// A missing leaderboard member throws and fails the answer, while a displayName that is absent or
// no string just leaves the row's default.
std::vector<BackendLeaderboardRow> ReadRows(const json& data) {
    std::vector<BackendLeaderboardRow> rows;
    for (const json& r : data.at("leaderboard")) {
        BackendLeaderboardRow row;
        row.position = IntOf(r, "position", 0);
        if (r.contains("displayName") && r["displayName"].is_string()) row.displayName = r["displayName"].get<std::string>();
        row.statValue = IntOf(r, "statValue", 0);
        rows.push_back(row);
    }
    return rows;
}

// Starts from a generic error and replaces code and message separately when the body offers them
// as strings. A 503 with a plain text body gives code "http_503"; a 409 with {"error": "taken"}
// gives code "taken" and keeps the generic message.
BackendError ErrorOf(int status, const std::string& body, const std::string& operation) {
    if (status == 0) return {0, "network", operation + ": no answer from the backend (" + body + ")"};
    // Parsing without exceptions turns bad JSON into a discarded value, which is no object, so the
    // generic error stands.
    json j = json::parse(body, nullptr, false);
    BackendError e{status, "http_" + std::to_string(status), operation + ": the backend answered " + std::to_string(status)};
    if (j.is_object()) {
        if (j.contains("error") && j["error"].is_string()) e.code = j["error"].get<std::string>();
        if (j.contains("message") && j["message"].is_string()) e.message = j["message"].get<std::string>();
    }
    return e;
}

// The returned function is never empty, even when done is. Request takes an empty function as a
// failure, so passing done on directly would turn a success without a callback into an error.
BackendClient::Done Call(BackendClient::Done done) {
    return [done] {
        if (done) done();
    };
}

}  // namespace

WireBackendClient::WireBackendClient() : session_(std::make_shared<Session>()) {}
WireBackendClient::~WireBackendClient() = default;

// Looks only at the local ticket; one the service has already ended still counts until a request
// is answered with 401.
bool WireBackendClient::IsSignedIn() const { return !session_->ticket.empty(); }

// Shared path of the operations. read runs on the main thread with the data member and either
// throws or returns a non-empty function to run on success.
void WireBackendClient::Request(const std::string& operation, json body, bool needsSession, Reader read, ErrorCallback onError) {
    // Looked up now, because Send may answer on another thread. Only the pointer travels, so the
    // queue has to outlive the requests in flight.
    MainThreadQueue* queue = &World::Current().MainThread();
    if (needsSession && session_->ticket.empty()) {
        // Posted rather than called at once, so the caller gets this error after Request has
        // returned, just like one from the service.
        queue->Post([onError, operation] {
            if (onError) onError({401, "unauthorized", operation + ": not signed in"});
        });
        return;
    }
    // The answer captures the session instead of this, so it can still be handled after the client
    // is destroyed.
    std::shared_ptr<Session> session = session_;
    Send(operation, body.dump(), session_->ticket, [queue, session, read, onError, operation](int status, std::string text) {
        queue->Post([session, read, onError, operation, status, text = std::move(text)] {
            std::function<void()> success;
            BackendError error;
            if (status == 200) {
                json answer = json::parse(text, nullptr, false);
                try {
                    // An answer that is valid JSON but no object also ends here, since contains is
                    // false for it.
                    if (answer.is_discarded() || !answer.contains("data")) throw std::runtime_error("no data member");
                    // Only decoding happens inside the try. The returned function runs after it,
                    // so an exception from the caller's callback is not mistaken for an unreadable
                    // answer.
                    success = read(answer["data"]);
                } catch (const std::exception& e) {
                    error = {200, "bad_answer", operation + ": unreadable answer: " + e.what()};
                }
            } else {
                error = ErrorOf(status, text, operation);
                // Done before onError runs, so the callback already sees IsSignedIn as false, and
                // later requests that need a session fail without being sent.
                if (status == 401 && session) session->ticket.clear();
            }
            if (success)
                success();
            else if (onError)
                onError(error);
        });
    });
}

// Adds an identity token for id to the body when a token source is set, then passes the body to
// send. Without a source, or when the source has no token, the body goes out as it is and the
// service decides.
void WireBackendClient::WithIdentityToken(json body, const std::string& id, std::function<void(json)> send) {
    if (!tokenSource_) {
        send(std::move(body));
        return;
    }
    // send runs when the source answers, which may be after this method has returned. The body is
    // moved out then, so the source should answer once.
    tokenSource_(id, [body, send](const std::optional<std::string>& token) mutable {
        if (token) body["identityToken"] = *token;
        send(std::move(body));
    });
}

// Sends with the ticket the caller gives, not the session's. Status and text reach the callback
// undecoded, on the main thread, and a 401 leaves the session alone.
void WireBackendClient::SendOther(const std::string& operation, std::string body, std::string ticket,
                                  std::function<void(int, std::string)> onAnswer) {
    MainThreadQueue* queue = &World::Current().MainThread();
    Send(operation, std::move(body), std::move(ticket), [queue, onAnswer](int status, std::string text) {
        queue->Post([onAnswer, status, text = std::move(text)] {
            if (onAnswer) onAnswer(status, text);
        });
    });
}

// ---------------------------------------------------------------- operations

namespace {
BackendSignInResult ReadSignIn(const json& data) {
    BackendSignInResult r;
    // The only member required here; a missing or non-string playerId throws, while the members
    // below fall back to defaults when absent.
    r.playerId = data.at("playerId").get<std::string>();
    r.newlyCreated = data.value("newlyCreated", false);
    if (data.contains("displayName") && data["displayName"].is_string()) r.displayName = data["displayName"].get<std::string>();
    r.readOnlyData = ReadTextMap(data.value("readOnlyData", json::object()));
    r.titleData = ReadTextMap(data.value("titleData", json::object()));
    return r;
}
}  // namespace

// Both sign-ins keep the new ticket before the success callback runs.
void WireBackendClient::SignIn(const char* operation, json body, std::function<void(const BackendSignInResult&)> onSuccess,
                               ErrorCallback onError) {
    std::shared_ptr<Session> session = session_;
    Request(
        operation, std::move(body), false,
        [session, onSuccess](const json& data) {
            BackendSignInResult r = ReadSignIn(data);
            // Read during decoding, so an answer without a ticket becomes bad_answer and the
            // session keeps what it had.
            std::string ticket = data.at("sessionTicket").get<std::string>();
            return std::function<void()>([session, onSuccess, r, ticket] {
                session->ticket = ticket;
                if (onSuccess) onSuccess(r);
            });
        },
        onError);
}

void WireBackendClient::SignInWithCustomId(const std::string& customId, bool createAccount, const BackendInfoRequest& info,
                                           std::function<void(const BackendSignInResult&)> onSuccess, ErrorCallback onError) {
    json body = {{"customId", customId}, {"createAccount", createAccount}, {"infoRequest", InfoJson(info)}};
    // The lambda holds this, so the client must still exist when the token source answers.
    WithIdentityToken(std::move(body), customId,
                      [this, onSuccess, onError](json signed_) { SignIn("SignInWithCustomId", std::move(signed_), onSuccess, onError); });
}

void WireBackendClient::SignInWithDeviceId(const std::string& deviceId, const std::string& deviceModel, const std::string& os,
                                           bool createAccount, const BackendInfoRequest& info,
                                           std::function<void(const BackendSignInResult&)> onSuccess, ErrorCallback onError) {
    json body = {{"deviceId", deviceId},
                 {"deviceModel", deviceModel},
                 {"os", os},
                 {"createAccount", createAccount},
                 {"infoRequest", InfoJson(info)}};
    // Goes straight to SignIn: no identity token is requested for a device id.
    SignIn("SignInWithDeviceId", std::move(body), std::move(onSuccess), std::move(onError));
}

void WireBackendClient::ReadTitleData(std::function<void(const TextMap&)> onSuccess, ErrorCallback onError) {
    Request(
        "ReadTitleData", json::object(), true,
        [onSuccess](const json& data) {
            // Copied into the closure by value, because the parsed answer that data refers to is
            // gone when the closure runs. The other readers do the same.
            TextMap m = ReadTextMap(data.at("titleData"));
            return std::function<void()>([onSuccess, m] {
                if (onSuccess) onSuccess(m);
            });
        },
        onError);
}

void WireBackendClient::ReadCatalog(std::function<void(const std::vector<BackendCatalogItem>&)> onSuccess, ErrorCallback onError) {
    Request(
        "ReadCatalog", json::object(), true,
        [onSuccess](const json& data) {
            std::vector<BackendCatalogItem> items;
            for (const json& i : data.at("items")) {
                BackendCatalogItem item;
                item.itemId = i.at("itemId").get<std::string>();
                // An item without grants is valid and grants nothing.
                json grants = i.value("grants", json::object());
                // One bad amount fails the whole catalog: a gold grant of 2.5 is reported as
                // "grants.gold is no int: 2.5".
                for (auto it = grants.begin(); it != grants.end(); ++it) item.grants[it.key()] = IntOf(*it, "grants." + it.key());
                items.push_back(item);
            }
            return std::function<void()>([onSuccess, items] {
                if (onSuccess) onSuccess(items);
            });
        },
        onError);
}

void WireBackendClient::ReadInventory(std::function<void(const std::map<std::string, int>&)> onSuccess, ErrorCallback onError) {
    Request(
        "ReadInventory", json::object(), true,
        [onSuccess](const json& data) {
            std::map<std::string, int> balances;
            // Required, unlike an item's grants: a missing member is an error and not an empty
            // purse.
            const json& v = data.at("virtualCurrency");
            for (auto it = v.begin(); it != v.end(); ++it) balances[it.key()] = IntOf(*it, "virtualCurrency." + it.key());
            return std::function<void()>([onSuccess, balances] {
                if (onSuccess) onSuccess(balances);
            });
        },
        onError);
}

void WireBackendClient::ReadPlayerReadOnlyData(std::function<void(const TextMap&)> onSuccess, ErrorCallback onError) {
    Request(
        "ReadPlayerReadOnlyData", json::object(), true,
        [onSuccess](const json& data) {
            // The member must be present here, whereas a sign-in answer without it just gives an
            // empty map.
            TextMap m = ReadTextMap(data.at("readOnlyData"));
            return std::function<void()>([onSuccess, m] {
                if (onSuccess) onSuccess(m);
            });
        },
        onError);
}

void WireBackendClient::WritePlayerData(const TextMap& data, Done onSuccess, ErrorCallback onError) {
    // Starts as an object so that an empty map is sent as {} and not as null.
    json entries = json::object();
    for (const auto& [k, v] : data) entries[k] = v;
    Request(
        "WritePlayerData", {{"data", entries}}, true, [onSuccess](const json&) { return Call(onSuccess); }, onError);
}

void WireBackendClient::CallServerFunction(const std::string& functionName, const std::optional<json>& argument, bool generateEvent,
                                           std::function<void(const BackendFunctionResult&)> onSuccess, ErrorCallback onError) {
    json body = {{"functionName", functionName}, {"generatePlayStreamEvent", generateEvent}};
    // Without an argument the member is left out altogether, which differs from sending null.
    if (argument) body["functionParameter"] = *argument;
    Request(
        "CallServerFunction", body, true,
        [onSuccess](const json& data) {
            BackendFunctionResult r;
            json result = data.value("functionResult", json::object());
            // Callers can rely on an object: a missing result or one of another type becomes {}.
            // The conversion goes from the ordered JSON type to the default one, which sorts
            // members by key.
            r.functionResult = result.is_object() ? nlohmann::json(result) : nlohmann::json::object();
            for (const json& line : data.value("logs", json::array()))
                if (line.is_string()) r.logs.push_back(line.get<std::string>());
            return std::function<void()>([onSuccess, r] {
                if (onSuccess) onSuccess(r);
            });
        },
        onError);
}

// Success carries no new balances, so a caller that shows them has to read the inventory again.
// The content of data is ignored, but Request still insists that the member is there.
void WireBackendClient::BuyItem(const std::string& itemId, int price, const std::string& currency, Done onSuccess, ErrorCallback onError) {
    Request(
        "BuyItem", {{"itemId", itemId}, {"price", price}, {"currency", currency}}, true,
        [onSuccess](const json&) { return Call(onSuccess); }, onError);
}

void WireBackendClient::RedeemCouponCode(const std::string& couponCode, Done onSuccess, ErrorCallback onError) {
    Request(
        "RedeemCouponCode", {{"couponCode", couponCode}}, true, [onSuccess](const json&) { return Call(onSuccess); }, onError);
}

void WireBackendClient::SetDisplayName(const std::string& displayName, Done onSuccess, ErrorCallback onError) {
    Request(
        "SetDisplayName", {{"displayName", displayName}}, true, [onSuccess](const json&) { return Call(onSuccess); }, onError);
}

// The session is checked only in Request, after the token source has answered. A signed-out caller
// therefore still causes a token request before getting the 401 error.
void WireBackendClient::AttachCustomId(const std::string& customId, bool forceLink, Done onSuccess, ErrorCallback onError) {
    json body = {{"customId", customId}, {"forceLink", forceLink}};
    WithIdentityToken(std::move(body), customId, [this, onSuccess, onError](json signed_) {
        Request(
            "AttachCustomId", std::move(signed_), true, [onSuccess](const json&) { return Call(onSuccess); }, onError);
    });
}

// Same path as AttachCustomId, with the token requested for the platform user id.
void WireBackendClient::AttachPlatformAccount(const std::string& platformUserId, bool forceLink, Done onSuccess, ErrorCallback onError) {
    json body = {{"platformUserId", platformUserId}, {"forceLink", forceLink}};
    WithIdentityToken(std::move(body), platformUserId, [this, onSuccess, onError](json signed_) {
        Request(
            "AttachPlatformAccount", std::move(signed_), true, [onSuccess](const json&) { return Call(onSuccess); }, onError);
    });
}

// Both outcomes clear the local ticket through the shared session. Calling it while signed out
// sends nothing and ends in onError with the 401 from Request.
void WireBackendClient::Logout(Done onSuccess, ErrorCallback onError) {
    std::shared_ptr<Session> session = session_;
    Request(
        "Logout", json::object(), true,
        [session, onSuccess](const json&) {
            return std::function<void()>([session, onSuccess] {
                // Cleared before the callback, so a sign-in screen opened from it already finds
                // the client signed out.
                session->ticket.clear();
                if (onSuccess) onSuccess();
            });
        },
        [session, onError](const BackendError& e) {
            session->ticket.clear();  // signed out here even when the service could not be told
            if (onError) onError(e);
        });
}

// Position and count are passed on unchecked by this method, and the rows keep the order of the
// answer.
void WireBackendClient::ReadLeaderboard(const std::string& statisticName, int startPosition, int maxResultsCount,
                                        std::function<void(const std::vector<BackendLeaderboardRow>&)> onSuccess, ErrorCallback onError) {
    json body = {{"statisticName", statisticName}, {"startPosition", startPosition}, {"maxResultsCount", maxResultsCount}};
    Request(
        "ReadLeaderboard", body, true,
        [onSuccess](const json& data) {
            auto rows = ReadRows(data);
            return std::function<void()>([onSuccess, rows] {
                if (onSuccess) onSuccess(rows);
            });
        },
        onError);
}

void WireBackendClient::ReadLeaderboardAroundPlayer(const std::string& statisticName, int maxResultsCount,
                                                    std::function<void(const std::vector<BackendLeaderboardRow>&)> onSuccess,
                                                    ErrorCallback onError) {
    // Sends no start position, unlike ReadLeaderboard; the answer has the same form, so ReadRows
    // serves both.
    json body = {{"statisticName", statisticName}, {"maxResultsCount", maxResultsCount}};
    Request(
        "ReadLeaderboardAroundPlayer", body, true,
        [onSuccess](const json& data) {
            auto rows = ReadRows(data);
            return std::function<void()>([onSuccess, rows] {
                if (onSuccess) onSuccess(rows);
            });
        },
        onError);
}
