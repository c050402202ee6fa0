#pragma once
#include <optional>
#include <pqxx/transaction_base>
#include <string>
#include <vector>

#include "server/Storage.h"

// StoreTransaction inside an open PostgreSQL transaction. The statements are the ones
// PostgresTransaction::Prepare readied on the connection; texts are always parameters.
//
// A write transaction runs at READ COMMITTED and takes row locks, so that transactions of
// different players never wait for or abort each other:
// - the first account it reads or changes (the player the operation is for) is locked before its
//   first statement, so everything it reads of that account stays as read until it commits;
// - every other account it changes is locked before the change;
// - a capped coupon's redemptions are counted under a lock of the code, and meta values that
//   decide one-time work (the season roll) are claimed with AdvanceMetaInt.
// Lock waits between two players' transactions end in a deadlock error at worst, which the store
// answers by running the transaction again.
class PostgresTransaction : public StoreTransaction {
public:
    explicit PostgresTransaction(pqxx::transaction_base& tx, bool writing = false) : tx_(tx), writing_(writing) {}
    // Readies every statement of this class on a new connection.
    static void Prepare(pqxx::connection_base& connection);

    // The account of a live session, in one statement.
    std::optional<AccountRecord> SessionAccount(const std::string& ticketHash, int64_t now);

    std::optional<int64_t> FindLogin(LoginKind kind, const std::string& key) override;
    bool InsertLogin(LoginKind kind, const std::string& key, int64_t accountId) override;
    void MoveLogin(LoginKind kind, const std::string& key, int64_t accountId) override;
    std::optional<std::string> LoginOfAccount(LoginKind kind, int64_t accountId) override;
    void DeleteLogin(LoginKind kind, const std::string& key) override;
    int64_t CreateAccount(const std::string& playerId, int64_t now) override;
    std::optional<AccountRecord> GetAccount(int64_t accountId) override;
    void SetDisplayName(int64_t accountId, const std::string& name) override;
    void SetLastRefillDay(int64_t accountId, int64_t day) override;
    std::optional<int64_t> FindAccountByPlayerId(const std::string& playerId) override;
    void SetBanned(int64_t accountId, bool banned) override;
    std::vector<LoginKind> LoginKindsOf(int64_t accountId) override;

    void InsertSession(const std::string& ticketHash, int64_t accountId, int64_t expiresAt) override;
    std::optional<int64_t> FindSession(const std::string& ticketHash, int64_t now) override;
    void DeleteExpiredSessions(int64_t now) override;
    void DeleteSession(const std::string& ticketHash) override;
    int64_t DeleteSessionsOf(int64_t accountId) override;
    int64_t LiveSessionsOf(int64_t accountId, int64_t now) override;
    void TrimSessionsOf(int64_t accountId, const std::string& currentTicketHash, int64_t keep) override;

    std::map<std::string, int64_t> Balances(int64_t accountId) override;
    int64_t Balance(int64_t accountId, const std::string& code) override;
    int64_t AddToBalance(int64_t accountId, const std::string& code, int64_t delta, const std::string& reason, int64_t now) override;
    std::vector<LedgerEntry> Ledger(int64_t accountId) override;

    std::map<std::string, std::string> ReadOnlyData(int64_t accountId) override;
    std::optional<std::string> ReadOnlyValue(int64_t accountId, const std::string& key) override;
    void SetReadOnlyValue(int64_t accountId, const std::string& key, const std::string& value) override;
    std::map<std::string, std::string> PlayerData(int64_t accountId) override;
    void SetPlayerData(int64_t accountId, const std::string& key, const std::string& value) override;

    bool MarkCouponRedeemed(int64_t accountId, const std::string& code, int64_t now) override;
    int64_t CouponRedemptions(const std::string& code) override;
    bool InsertStoredCoupon(const StoredCoupon& coupon) override;
    std::optional<StoredCoupon> FindStoredCoupon(const std::string& code) override;
    bool RetireStoredCoupon(const std::string& code) override;

    std::optional<RatingRecord> GetRating(int64_t accountId) override;
    void PutRating(const RatingRecord& rating) override;
    std::vector<LeaderboardEntry> Leaderboard(int64_t offset, int64_t count) override;
    std::optional<LeaderboardEntry> LeaderboardEntryOf(int64_t accountId) override;
    std::optional<RatingRecord> ClosestOpponent(int64_t self, int elo) override;
    std::optional<RatingRecord> ClosestOpponentWithin(int64_t self, int elo, int window, int maxCost) override;
    void NotePlayLogCost(int64_t accountId, int cost) override;

    std::optional<int64_t> MetaInt(const std::string& key) override;
    void SetMetaInt(const std::string& key, int64_t value) override;
    bool AdvanceMetaInt(const std::string& key, std::optional<int64_t> from, int64_t to) override;
    int64_t NextSequence(const std::string& key) override;
    std::vector<RatingRecord> RatingsPlayedThisSeason() override;
    void InsertSeasonResult(const SeasonResultRecord& result) override;
    void ResetRatings(int start, int carryPercent) override;
    std::optional<SeasonResultRecord> GetSeasonResult(int64_t accountId, int64_t season) override;
    void MarkSeasonResultPaid(int64_t accountId, int64_t season) override;

    int64_t OpenMatch(const MatchRecord& match) override;
    std::optional<MatchRecord> OpenMatchOf(int64_t accountId, bool multiplayer) override;
    void CloseMatch(int64_t matchId, int64_t now, const std::string& outcome) override;
    bool CommitMatch(int64_t matchId, const std::string& record) override;
    void SettleMatch(int64_t matchId, const std::string& result, int64_t frames) override;

    void StorePlayLog(int64_t accountId, const std::string& log, int64_t now) override;
    std::optional<std::string> PlayLogOf(int64_t accountId) override;

    bool UseTokenNonce(const std::string& nonce, int64_t expiresAt) override;
    void DeleteExpiredTokenNonces(int64_t now) override;
    std::vector<std::pair<LoginKind, std::string>> AllLoginKeys() override;
    void RekeyLogin(LoginKind kind, const std::string& oldKey, const std::string& newKey) override;

private:
    template <typename... Args>
    pqxx::result Run(const char* statement, Args&&... args);
    // The locking rules above: Touch before reading an account's rows, Change before changing them,
    // LockKey before counting what a key caps.
    void Touch(int64_t accountId);
    void Change(int64_t accountId);
    void LockKey(const std::string& key);
    void Locked(int64_t accountId);  // the account's row is locked now (the first one is the owner)
    bool Owns(int64_t accountId) const { return writing_ && owner_ == accountId; }

    pqxx::transaction_base& tx_;
    const bool writing_;
    std::optional<int64_t> owner_;
    std::vector<int64_t> locked_;
    std::vector<std::string> lockedKeys_;
};
