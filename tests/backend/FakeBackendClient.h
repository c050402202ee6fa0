/*
 * Lets a test play the backend: it fills the script fields, installs the object with
 * BackendClient::SetCurrent and steps the world while the code under test makes its requests.
 * Requests funnel into Answer, which notes the call and posts a callback to the main thread that
 * reports either the scripted error or success. Error, effect and delay are fixed when the call is
 * made, while the payload is read from the fields when the answer runs. Pending answers may hold a
 * pointer to this object, so it has to outlive them.
 */
#pragma once
// A scripted BackendClient: records every call and answers on the next frame from its fields.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/BackendClient.h"
#include "platform/World.h"

// SetTitleId, IsSignedIn and SetIdentityTokenSource take effect at once and leave no entry in
// calls. The other overrides go through Answer.
struct FakeBackendClient : BackendClient {
    // ---- script
    std::map<std::string, BackendError> failures;  // operation or function name -> error answer
    // Title data placed in here is lost, as SignedIn overwrites it with the titleData field.
    BackendSignInResult signInResult{"PLAYER-1", std::nullopt, true, {}, {}};
    TextMap titleData;
    TextMap readOnlyData;
    // Nothing in this class changes the balances. A purchase that should cost coins needs an entry
    // in effects that lowers them.
    std::map<std::string, int> balances{{"CO", 1000}, {"AD", 5}, {"DR", 1}};
    std::vector<BackendCatalogItem> catalog{{"free_coin_bundle", {{"CO", 300}}}};
    std::vector<BackendLeaderboardRow> top, around;
    std::map<std::string, BackendFunctionResult> functions;  // function name -> answer
    // Operation or function name -> frames its answer takes (a slow server), and what its answer
    // changes on the server's side when it is answered.
    std::map<std::string, int> answerDelayFrames;
    std::map<std::string, std::function<void()>> effects;

    // ---- record
    bool signedIn = false;
    std::vector<std::string> calls;  // operations, and server functions as "fn:<name>"
    // Keeps only the latest arguments for each function, under its bare name without "fn:". The
    // inner optional is empty when the call passed none.
    std::map<std::string, std::optional<nlohmann::ordered_json>> functionArgs;
    std::string titleId, signInKey, lastDisplayName, lastAttached, lastCoupon;
    TextMap lastWritten;

    // Counts requests when they are made, so failed and still pending ones are included. Server
    // functions need their prefix, as in Count("fn:gameStart").
    int Count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }

    // The name is the key into failures, effects and answerDelayFrames as well as the entry in
    // calls. For a server function it is the prefixed form, so a refusal is scripted as
    // failures["fn:gameStart"], while the normal answer sits in functions["gameStart"].
    template <typename F>
    void Answer(const std::string& name, F success, ErrorCallback onError) {
        calls.push_back(name);
        auto failure = failures.find(name);
        // The error is copied now, so changing failures later does not alter an answer already on
        // its way.
        std::optional<BackendError> error;
        if (failure != failures.end()) error = failure->second;
        std::function<void()> effect = effects.count(name) ? effects[name] : nullptr;
        PostAnswer(answerDelayFrames.count(name) ? answerDelayFrames[name] : 0, [success, onError, error, effect] {
            if (error) {
                if (onError) onError(*error);
            } else {
                // The effect runs before the success callback, so the callback and the requests it
                // makes already see the changed state. A scripted failure skips it.
                if (effect) effect();
                // Needs no null check, because the methods here pass their own lambda, which tests
                // the caller's callback itself.
                success();
            }
        });
    }
    // Posts itself again with one less until the count is used up: a delay of 2 passes through the
    // queue with 2, 1 and 0 and then answers. It uses World::Current(), so a world has to exist
    // for each round.
    static void PostAnswer(int delayFrames, std::function<void()> answer) {
        World::Current().MainThread().Post([delayFrames, answer] {
            if (delayFrames > 0)
                PostAnswer(delayFrames - 1, answer);
            else
                answer();
        });
    }

    // The sign-in answer carries the title data of the script.
    void SignedIn(const std::function<void(const BackendSignInResult&)>& ok) {
        // Set when the answer arrives rather than when it is asked for, so a refused sign-in
        // leaves the flag as it was.
        signedIn = true;
        // Works on a copy, so the scripted result stays as the test wrote it.
        BackendSignInResult result = signInResult;
        result.titleData = titleData;
        if (ok) ok(result);
    }

    void SetTitleId(const std::string& id) override { titleId = id; }
    bool IsSignedIn() const override { return signedIn; }
    void SetIdentityTokenSource(IdentityTokenSource) override {}
    void SignInWithCustomId(const std::string& id, bool, const BackendInfoRequest&, std::function<void(const BackendSignInResult&)> ok,
                            ErrorCallback err) override {
        // Shared by both sign-in methods and written before the outcome is known. The entry in
        // calls tells which of them was used.
        signInKey = id;
        Answer(
            "SignInWithCustomId", [this, ok] { SignedIn(ok); }, err);
    }
    void SignInWithDeviceId(const std::string& id, const std::string&, const std::string&, bool, const BackendInfoRequest&,
                            std::function<void(const BackendSignInResult&)> ok, ErrorCallback err) override {
        signInKey = id;
        Answer(
            "SignInWithDeviceId", [this, ok] { SignedIn(ok); }, err);
    }
    void ReadTitleData(std::function<void(const TextMap&)> ok, ErrorCallback err) override {
        Answer(
            "ReadTitleData",
            [this, ok] {
                if (ok) ok(titleData);
            },
            err);
    }
    void ReadCatalog(std::function<void(const std::vector<BackendCatalogItem>&)> ok, ErrorCallback err) override {
        Answer(
            "ReadCatalog",
            [this, ok] {
                if (ok) ok(catalog);
            },
            err);
    }
    void ReadInventory(std::function<void(const std::map<std::string, int>&)> ok, ErrorCallback err) override {
        Answer(
            "ReadInventory",
            [this, ok] {
                if (ok) ok(balances);
            },
            err);
    }
    void ReadPlayerReadOnlyData(std::function<void(const TextMap&)> ok, ErrorCallback err) override {
        Answer(
            "ReadPlayerReadOnlyData",
            [this, ok] {
                if (ok) ok(readOnlyData);
            },
            err);
    }
    void WritePlayerData(const TextMap& data, Done ok, ErrorCallback err) override {
        // Recorded even if the write is scripted to fail, and not merged into readOnlyData.
        lastWritten = data;
        Answer(
            "WritePlayerData",
            [ok] {
                if (ok) ok();
            },
            err);
    }
    void CallServerFunction(const std::string& name, const std::optional<nlohmann::ordered_json>& args, bool,
                            std::function<void(const BackendFunctionResult&)> ok, ErrorCallback err) override {
        functionArgs[name] = args;
        Answer(
            "fn:" + name,
            [this, ok, name] {
                // A function without a scripted answer succeeds with a default-constructed result,
                // which this lookup also adds to the map.
                if (ok) ok(functions[name]);
            },
            err);
    }
    // The arguments are neither checked nor recorded, only that a purchase was asked for.
    void BuyItem(const std::string&, int, const std::string&, Done ok, ErrorCallback err) override {
        Answer(
            "BuyItem",
            [ok] {
                if (ok) ok();
            },
            err);
    }
    void RedeemCouponCode(const std::string& code, Done ok, ErrorCallback err) override {
        lastCoupon = code;
        Answer(
            "RedeemCouponCode",
            [ok] {
                if (ok) ok();
            },
            err);
    }
    void SetDisplayName(const std::string& name, Done ok, ErrorCallback err) override {
        lastDisplayName = name;
        Answer(
            "SetDisplayName",
            [ok] {
                if (ok) ok();
            },
            err);
    }
    void AttachCustomId(const std::string& id, bool, Done ok, ErrorCallback err) override {
        // AttachPlatformAccount writes the same field, so after both calls only the later id
        // remains.
        lastAttached = id;
        Answer(
            "AttachCustomId",
            [ok] {
                if (ok) ok();
            },
            err);
    }
    void Logout(Done ok, ErrorCallback err) override {
        // Cleared at the time of the call, before any answer, and it stays cleared even when the
        // logout is scripted to fail.
        signedIn = false;
        Answer(
            "Logout",
            [ok] {
                if (ok) ok();
            },
            err);
    }
    void AttachPlatformAccount(const std::string& id, bool, Done ok, ErrorCallback err) override {
        lastAttached = id;
        Answer(
            "AttachPlatformAccount",
            [ok] {
                if (ok) ok();
            },
            err);
    }
    // The requested name and range are ignored: the whole of top is handed back, so a test has to
    // fill it with just the rows it wants.
    void ReadLeaderboard(const std::string&, int, int, std::function<void(const std::vector<BackendLeaderboardRow>&)> ok,
                         ErrorCallback err) override {
        Answer(
            "ReadLeaderboard",
            [this, ok] {
                if (ok) ok(top);
            },
            err);
    }
    void ReadLeaderboardAroundPlayer(const std::string&, int, std::function<void(const std::vector<BackendLeaderboardRow>&)> ok,
                                     ErrorCallback err) override {
        Answer(
            "ReadLeaderboardAroundPlayer",
            [this, ok] {
                if (ok) ok(around);
            },
            err);
    }
};
