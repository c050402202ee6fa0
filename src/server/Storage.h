#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// ---- records of the player store

enum class LoginKind { Device = 0, Custom = 1, Platform = 2 };

struct AccountRecord {
    int64_t id = 0;
    std::string playerId;                    // public id handed to clients
    std::optional<std::string> displayName;  // absent while never set
    int64_t createdAt = 0;
    int64_t lastRefillDay = -1;  // UTC day of the last daily top-up of the tickets
    bool banned = false;         // set by an operator: no sign-in, no session
};

// A coupon an operator added to the store (beside the title's own coupons).
struct StoredCoupon {
    std::string code;
    std::map<std::string, int64_t> grants;  // currency code -> amount
    std::optional<int64_t> expiresAt;       // Unix seconds; absent: never expires
    std::optional<int64_t> cap;             // redemptions over all accounts; absent: no cap
    bool retired = false;
};

struct LedgerEntry {
    int64_t accountId = 0;
    std::string currency;
    int64_t delta = 0;
    int64_t balanceAfter = 0;
    std::string reason;  // "account_created", "buy_item:free_coin_bundle", "game_complete", ...
    int64_t at = 0;
};

struct RatingRecord {
    int64_t accountId = 0;
    int elo = 1500;
    int64_t reachedSeq = 0;  // order in which ratings were reached; lower = earlier
    int64_t gamesThisSeason = 0;
    bool hasPlayLog = false;  // the account's stored play log places a unit: it may be handed out
    int logCost = -1;         // the cost the stored play log places; -1 while not known (a log kept before costs were)
};

struct LeaderboardEntry {
    int64_t position = 0;  // 1 = best
    int64_t accountId = 0;
    std::string displayName;
    int elo = 0;
};

struct SeasonResultRecord {
    int64_t accountId = 0;
    int64_t season = 0;
    int elo = 0;
    int tier = 14;
    bool paid = false;
};

struct MatchRecord {
    int64_t id = 0;
    int64_t accountId = 0;
    bool multiplayer = false;
    std::optional<int64_t> opponentId;  // absent: a built-in or sparring opponent
    int opponentElo = 0;
    int64_t openedAt = 0;
    // What gameStart handed out for the battle: its seed (0 <= seed < 2^31; -1 for a match opened
    // before seeds were handed out), its map (1..3; 0 likewise) and, in multiplayer, the opponent's
    // play log in compressed text form.
    int64_t battleSeed = -1;
    int battleMap = 0;
    std::string handedOutLog;
    // The battle record the player committed when the deployment became final (gameCommit), in
    // the text it came in; empty while nothing was committed.
    std::string committedRecord;
    // The committed battle as the server fought it: "WIN", "LOSE" or "DRAW" from the player's
    // side and the frames until its result was decided; empty and -1 while not fought yet.
    std::string settledResult;
    int64_t settledFrames = -1;
};

// A storage failure inside a transaction (constraint, I/O, busy); the transaction is not kept.
struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The operations of one transaction on the player store. Methods throw StorageError on failure;
// the storage catches it at its boundary. Texts are bound as parameters, never built into SQL.
class StoreTransaction {
public:
    virtual ~StoreTransaction() = default;

    // accounts and logins; a login key is unique per kind
    virtual std::optional<int64_t> FindLogin(LoginKind kind, const std::string& key) = 0;
    // False when the key is already bound (to any account).
    virtual bool InsertLogin(LoginKind kind, const std::string& key, int64_t accountId) = 0;
    virtual void MoveLogin(LoginKind kind, const std::string& key, int64_t accountId) = 0;
    virtual std::optional<std::string> LoginOfAccount(LoginKind kind, int64_t accountId) = 0;
    virtual void DeleteLogin(LoginKind kind, const std::string& key) = 0;
    virtual int64_t CreateAccount(const std::string& playerId, int64_t now) = 0;
    virtual std::optional<AccountRecord> GetAccount(int64_t accountId) = 0;
    virtual void SetDisplayName(int64_t accountId, const std::string& name) = 0;
    virtual void SetLastRefillDay(int64_t accountId, int64_t day) = 0;
    virtual std::optional<int64_t> FindAccountByPlayerId(const std::string& playerId) = 0;
    virtual void SetBanned(int64_t accountId, bool banned) = 0;
    // The kinds of login bound to the account (never their keys' texts).
    virtual std::vector<LoginKind> LoginKindsOf(int64_t accountId) = 0;

    // sessions, by the hash of their ticket
    virtual void InsertSession(const std::string& ticketHash, int64_t accountId, int64_t expiresAt) = 0;
    virtual std::optional<int64_t> FindSession(const std::string& ticketHash, int64_t now) = 0;
    virtual void DeleteExpiredSessions(int64_t now) = 0;
    virtual void DeleteSession(const std::string& ticketHash) = 0;
    // Ends every session of the account; the number ended.
    virtual int64_t DeleteSessionsOf(int64_t accountId) = 0;
    virtual int64_t LiveSessionsOf(int64_t accountId, int64_t now) = 0;
    // Ends the account's sessions but `current` and the `keep` - 1 others opened most recently (in
    // the order they were inserted, which also tells apart sessions opened in the same second).
    virtual void TrimSessionsOf(int64_t accountId, const std::string& currentTicketHash, int64_t keep) = 0;

    // currencies; every change writes a ledger entry; a balance never goes below zero
    virtual std::map<std::string, int64_t> Balances(int64_t accountId) = 0;
    virtual int64_t Balance(int64_t accountId, const std::string& code) = 0;
    virtual int64_t AddToBalance(int64_t accountId, const std::string& code, int64_t delta, const std::string& reason, int64_t now) = 0;
    virtual std::vector<LedgerEntry> Ledger(int64_t accountId) = 0;

    // read-only player data (written by server functions) and player data (written by clients)
    virtual std::map<std::string, std::string> ReadOnlyData(int64_t accountId) = 0;
    virtual std::optional<std::string> ReadOnlyValue(int64_t accountId, const std::string& key) = 0;
    virtual void SetReadOnlyValue(int64_t accountId, const std::string& key, const std::string& value) = 0;
    virtual std::map<std::string, std::string> PlayerData(int64_t accountId) = 0;
    virtual void SetPlayerData(int64_t accountId, const std::string& key, const std::string& value) = 0;

    // coupons: false when this account has redeemed the code before
    virtual bool MarkCouponRedeemed(int64_t accountId, const std::string& code, int64_t now) = 0;
    virtual int64_t CouponRedemptions(const std::string& code) = 0;  // over all accounts
    // Operators' coupons: false when the code exists already (retired or not).
    virtual bool InsertStoredCoupon(const StoredCoupon& coupon) = 0;
    virtual std::optional<StoredCoupon> FindStoredCoupon(const std::string& code) = 0;
    virtual bool RetireStoredCoupon(const std::string& code) = 0;  // false when there is no such code

    // ratings of the current season and the ladder order (elo desc, reachedSeq asc, account asc)
    virtual std::optional<RatingRecord> GetRating(int64_t accountId) = 0;
    virtual void PutRating(const RatingRecord& rating) = 0;
    virtual std::vector<LeaderboardEntry> Leaderboard(int64_t offset, int64_t count) = 0;
    virtual std::optional<LeaderboardEntry> LeaderboardEntryOf(int64_t accountId) = 0;
    // The account with a play log whose rating is closest to `elo` (ties: ladder order), not `self`.
    virtual std::optional<RatingRecord> ClosestOpponent(int64_t self, int elo) = 0;
    // As ClosestOpponent, among the accounts rated within `window` of `elo` whose play log places
    // a cost of at most `maxCost` or one not known yet (-1).
    virtual std::optional<RatingRecord> ClosestOpponentWithin(int64_t self, int elo, int window, int maxCost) = 0;
    // Fills in the cost of a play log kept before costs were (only while it is still unknown, so
    // that a newer log's cost is never overwritten); a cost of 0 also stops it being handed out.
    virtual void NotePlayLogCost(int64_t accountId, int cost) = 0;

    // seasons
    virtual std::optional<int64_t> MetaInt(const std::string& key) = 0;
    virtual void SetMetaInt(const std::string& key, int64_t value) = 0;
    // Sets the value to `to` only while it is still `from` (absent: no value yet); false when it
    // is not (another transaction moved it first). Work that must run once per value claims it so.
    virtual bool AdvanceMetaInt(const std::string& key, std::optional<int64_t> from, int64_t to) = 0;
    // Increasing numbers per key, from 1; a store shared by several servers may skip numbers.
    virtual int64_t NextSequence(const std::string& key) = 0;
    virtual std::vector<RatingRecord> RatingsPlayedThisSeason() = 0;
    virtual void InsertSeasonResult(const SeasonResultRecord& result) = 0;
    // Every rating becomes start + (elo - start) * carryPercent / 100, games 0.
    virtual void ResetRatings(int start, int carryPercent) = 0;
    virtual std::optional<SeasonResultRecord> GetSeasonResult(int64_t accountId, int64_t season) = 0;
    virtual void MarkSeasonResultPaid(int64_t accountId, int64_t season) = 0;

    // matches: at most one open match per account and kind (multiplayer, or campaign and sandbox)
    virtual int64_t OpenMatch(const MatchRecord& match) = 0;  // replaces an open one of its kind
    virtual std::optional<MatchRecord> OpenMatchOf(int64_t accountId, bool multiplayer) = 0;
    virtual void CloseMatch(int64_t matchId, int64_t now, const std::string& outcome) = 0;
    // Keeps the committed record with the open match; false when the match is not open or has a
    // commit already.
    virtual bool CommitMatch(int64_t matchId, const std::string& record) = 0;
    // Keeps the result of the committed battle with the match (open or not).
    virtual void SettleMatch(int64_t matchId, const std::string& result, int64_t frames) = 0;

    // the last play log each account reported, in compressed text form
    virtual void StorePlayLog(int64_t accountId, const std::string& log, int64_t now) = 0;
    virtual std::optional<std::string> PlayLogOf(int64_t accountId) = 0;

    // identity tokens used once already, by nonce; each is kept until its token expires
    // False when the nonce was used before: the token is a replay.
    virtual bool UseTokenNonce(const std::string& nonce, int64_t expiresAt) = 0;
    virtual void DeleteExpiredTokenNonces(int64_t now) = 0;

    // every login of the store, and a login's key replaced (the one migration of clear-text
    // keys to keyed hashes, LoginKeyHasher)
    virtual std::vector<std::pair<LoginKind, std::string>> AllLoginKeys() = 0;
    virtual void RekeyLogin(LoginKind kind, const std::string& oldKey, const std::string& newKey) = 0;
};

struct StorageStatus {
    bool ok = true;
    std::string error;         // why the transaction was not kept
    bool fault = false;        // the store itself failed (file gone, disk full, read-only, I/O); logged once by the store
    bool unavailable = false;  // the store cannot be reached for now (server down, failing over): try again later
};

// The player store. Write runs `work` in a read-write transaction and returns once its outcome
// is durable: when work returns true its changes are committed, when it returns false (a refusal)
// or throws they are rolled back. Read runs `work` on a consistent snapshot. Both may be called
// from any thread; writes to one store are serialised. A store shared by several servers may run
// `work` more than once (a transaction that lost a race with another is tried again): work sets
// every result it hands out afresh on each run.
class Storage {
public:
    virtual ~Storage() = default;
    virtual StorageStatus Write(const std::function<bool(StoreTransaction&)>& work) = 0;
    virtual StorageStatus Read(const std::function<void(StoreTransaction&)>& work) = 0;
    // Read, with the snapshot kept open on the calling thread: the thread's next Read runs in the
    // same transaction (a session check and the operation's own read in one). The thread's next
    // Write, or EndHeldRead, ends the snapshot first. The default is a plain Read.
    virtual StorageStatus ReadAndHold(const std::function<void(StoreTransaction&)>& work) { return Read(work); }
    virtual void EndHeldRead() {}
    // The session check: the account of the live session with this ticket hash (left empty when
    // there is none), read as ReadAndHold reads. A store may answer it in one statement.
    virtual StorageStatus FindSessionAccount(const std::string& ticketHash, int64_t now, std::optional<AccountRecord>& account) {
        return ReadAndHold([&](StoreTransaction& tx) {
            account.reset();
            if (auto id = tx.FindSession(ticketHash, now)) account = tx.GetAccount(*id);
        });
    }
    // Whether the store answers and can keep writes; not ok with the reason when it cannot.
    virtual StorageStatus Check() { return {}; }
    // True when a Read is answered from this process's own open files in microseconds: never
    // across a network, never behind another process or a commit. A thread that must not block
    // for long (the HTTP front's connection threads) may then run reads itself.
    virtual bool ReadsAreLocal() const { return false; }
    // A token bucket that every server on this store shares (rate limits): spends one token of
    // `key`, which holds at most `burst` and regains `perSecond` each second. True when there was
    // one; empty when the store keeps no shared buckets or cannot answer (the caller decides alone).
    virtual std::optional<bool> SpendSharedToken(const std::string& key, double perSecond, double burst) { return std::nullopt; }
};
