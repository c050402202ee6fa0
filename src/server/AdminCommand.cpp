/*
 * Turns one command line into one operation on a player store and an exit status. Run parses the
 * options into a single Arguments, checks the store's URL, opens the store and enters the branch
 * of the subcommand given. Changes go through WriteOrFail, so a refusal found inside the
 * transaction leaves nothing half done; show reads in a single Read call, and backup goes to the
 * SQLite store directly. Results are printed once the store's work has ended.
 */
#include "server/AdminCommand.h"

#include <sys/stat.h>
#include <CLI/CLI.hpp>
#include <ctime>
#include <nlohmann/json.hpp>

#include "server/SqliteStorage.h"
#include "server/StorageUrl.h"
#include "server/TitleConfig.h"
#include "server/WriteTransaction.h"

namespace {

using nlohmann::ordered_json;

// Prints one line and returns 1, so a caller can report and leave with `return Failed(...)`; usage
// errors print their own line and return 2.
int Failed(const std::string& message) {
    std::fprintf(stderr, "brelvak-server admin: %s\n", message.c_str());
    return 1;
}

const char* LoginKindName(LoginKind kind) {
    switch (kind) {
        case LoginKind::Device: return "device";
        case LoginKind::Custom: return "custom";
        case LoginKind::Platform: return "platform";
    }
    return "unknown";
}

// Filled by the option parser, whose subcommands share the fields: `player` and `code` serve
// several of them, and a field the chosen subcommand lacks keeps its default.
struct Arguments {
    std::string db, player, currency, reason, code, file;
    int64_t amount = 0;
    std::vector<std::string> grants;
    std::optional<int64_t> expires, cap;
};

// What an administrative change hands back, or the message it refuses with.
template <typename T>
using Change = Result<T, std::string>;

// Runs `body` in one write transaction: a value commits, a refusal rolls back. The value, or
// empty with the refusal or the store's failure printed.
template <typename Body>
auto WriteOrFail(Storage& storage, Body&& body) -> std::optional<typename std::invoke_result_t<Body&, StoreTransaction&>::Value> {
    auto end = WriteTransaction(storage, body);
    if (!end.status.ok) {
        Failed("the player store failed: " + end.status.error);
        return std::nullopt;
    }
    if (!*end.outcome) {
        Failed(end.outcome->error());
        return std::nullopt;
    }
    return std::move(end.outcome->value());
}

// Turns a public player id into the store's account id; an unknown one becomes a refusal, which
// callers return from the transaction body to roll it back.
Change<int64_t> AccountOf(StoreTransaction& tx, const std::string& player) {
    auto id = tx.FindAccountByPlayerId(player);
    if (!id) return "no player with the id " + player;
    return *id;
}

// `sign` is +1 for grant and -1 for take, while `a.amount` is at least 1 by the option's range
// check. The balance test and the change share one write transaction, so a refusal leaves the
// balance as it was.
int ChangeBalance(Storage& storage, const Arguments& a, int64_t sign) {
    if (std::find(kCurrencyCodes.begin(), kCurrencyCodes.end(), a.currency) == kCurrencyCodes.end())
        return Failed("--currency: unknown currency " + a.currency);
    auto after = WriteOrFail(storage, [&](StoreTransaction& tx) -> Change<int64_t> {
        auto id = AccountOf(tx, a.player);
        if (!id) return id;
        int64_t balance = tx.Balance(*id, a.currency);
        // A balance of 30 with a take of 50 gives -20 and is refused; a take of 30 gives 0 and
        // passes.
        if (balance + sign * a.amount < 0)
            return "take: the player has " + std::to_string(balance) + " " + a.currency + ", fewer than " + std::to_string(a.amount);
        return tx.AddToBalance(*id, a.currency, sign * a.amount, "admin:" + a.reason, int64_t(std::time(nullptr)));
    });
    if (!after) return 1;
    std::printf("%s %s: %lld\n", a.player.c_str(), a.currency.c_str(), static_cast<long long>(*after));
    return 0;
}

// Gathers the account into `out` inside the read and prints it afterwards, so a failed read prints
// no partial object. The ordered JSON type keeps the keys in the order they are set here.
int Show(Storage& storage, const Arguments& a) {
    ordered_json out;
    bool found = false;
    int64_t now = std::time(nullptr);
    StorageStatus status = storage.Read([&](StoreTransaction& tx) {
        auto id = tx.FindAccountByPlayerId(a.player);
        found = id.has_value();
        if (!id) return;
        auto account = tx.GetAccount(*id);
        out["playerId"] = account->playerId;
        out["displayName"] = account->displayName ? ordered_json(*account->displayName) : ordered_json(nullptr);
        out["createdAt"] = account->createdAt;
        out["banned"] = account->banned;
        out["liveSessions"] = tx.LiveSessionsOf(*id, now);
        ordered_json logins = ordered_json::array();
        for (LoginKind kind : tx.LoginKindsOf(*id)) logins.push_back(LoginKindName(kind));
        out["logins"] = logins;  // the kinds only: login keys are credentials
        out["balances"] = tx.Balances(*id);
        if (auto rating = tx.GetRating(*id)) out["rating"] = {{"elo", rating->elo}, {"gamesThisSeason", rating->gamesThisSeason}};
        ordered_json ledger = ordered_json::array();
        auto entries = tx.Ledger(*id);
        // The last 20 entries: a ledger of 25 starts at index 5, one of 8 at index 0. The size is
        // compared first because the unsigned subtraction 8 - 20 would wrap to a huge index and
        // skip them all.
        for (size_t i = entries.size() > 20 ? entries.size() - 20 : 0; i < entries.size(); ++i)
            ledger.push_back({{"currency", entries[i].currency},
                              {"delta", entries[i].delta},
                              {"balanceAfter", entries[i].balanceAfter},
                              {"reason", entries[i].reason},
                              {"at", entries[i].at}});
        out["recentLedger"] = ledger;
    });
    // Status before `found`: a failed read may leave `found` false and would otherwise be reported
    // as an unknown player.
    if (!status.ok) return Failed("the player store failed: " + status.error);
    if (!found) return Failed("no player with the id " + a.player);
    std::printf("%s\n", out.dump(2).c_str());
    return 0;
}

// Checks the grants before the transaction opens, so a malformed one does not reach the store.
int AddCoupon(Storage& storage, const Arguments& a) {
    StoredCoupon coupon;
    coupon.code = a.code;
    coupon.expiresAt = a.expires;
    coupon.cap = a.cap;
    for (const std::string& g : a.grants) {
        size_t eq = g.find('=');
        // Without an '=' this takes the whole text; the npos test below refuses it before `eq + 1`
        // is used, which would wrap to 0.
        std::string currency = g.substr(0, eq);
        if (eq == std::string::npos || std::find(kCurrencyCodes.begin(), kCurrencyCodes.end(), currency) == kCurrencyCodes.end())
            return Failed("--grant: expected CODE=AMOUNT with CODE one of CO, AD, DR; got " + g);
        std::string digits = g.substr(eq + 1);
        // Digits alone are let through, so "CO=", "CO=-5" and "CO=1.5" are refused; at most 12 of
        // them keeps std::stoll within int64.
        if (digits.empty() || digits.size() > 12 || digits.find_first_not_of("0123456789") != std::string::npos)
            return Failed("--grant: the amount of " + g + " is not a whole number");
        // A currency named twice adds up: CO=100 and CO=50 pay 150 CO.
        coupon.grants[currency] += std::stoll(digits);
    }
    auto added = WriteOrFail(storage, [&](StoreTransaction& tx) -> Change<Committed> {
        if (!tx.InsertStoredCoupon(coupon)) return "coupon add: the code " + a.code + " exists already";
        return Committed{};
    });
    return added ? 0 : 1;
}

}  // namespace

int AdminCommand::Run(int argc, char** argv) {
    Arguments a;
    CLI::App app{"brelvak-server admin: operators' changes to a player store (safe while servers run)", "brelvak-server admin"};
    app.require_subcommand(1);
    // Lets --db follow the subcommand as well as precede it; set before the subcommands are added,
    // because they inherit it.
    app.fallthrough();
    app.add_option("--db", a.db, "the player store: sqlite:PATH, a path, or postgresql://USER@HOST:PORT/DB")->required();
    auto playerOption = [&](CLI::App* sub) { sub->add_option("--player", a.player, "the player's public id")->required(); };
    CLI::App* grant = app.add_subcommand("grant", "add currency to a player's balance (with a ledger reason)");
    CLI::App* take = app.add_subcommand("take", "take currency from a player's balance (never below zero)");
    for (CLI::App* sub : {grant, take}) {
        playerOption(sub);
        sub->add_option("--currency", a.currency, "CO, AD or DR")->required();
        sub->add_option("--amount", a.amount, "how much")->required()->check(CLI::Range(int64_t(1), int64_t(1000000000000)));
        sub->add_option("--reason", a.reason, "why: kept in the ledger as admin:REASON")->required();
    }
    CLI::App* ban = app.add_subcommand("ban", "ban a player: sessions end, sign-in is refused with 403");
    CLI::App* unban = app.add_subcommand("unban", "lift a ban");
    CLI::App* endSessions = app.add_subcommand("end-sessions", "end every session of a player");
    CLI::App* show = app.add_subcommand("show", "print a player as JSON");
    for (CLI::App* sub : {ban, unban, endSessions, show}) playerOption(sub);
    CLI::App* coupon = app.add_subcommand("coupon", "coupons added by operators");
    coupon->require_subcommand(1);
    CLI::App* couponAdd = coupon->add_subcommand("add", "add a coupon (once per player)");
    couponAdd->add_option("--code", a.code, "the code players type")->required();
    couponAdd->add_option("--grant", a.grants, "CODE=AMOUNT paid (repeatable)")
        ->required()
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    couponAdd->add_option("--expires", a.expires, "Unix time (seconds) from which it is refused");
    couponAdd->add_option("--cap", a.cap, "redemptions over all players")->check(CLI::PositiveNumber);
    CLI::App* couponRetire = coupon->add_subcommand("retire", "refuse a coupon from now on");
    couponRetire->add_option("--code", a.code, "the code")->required();
    CLI::App* backup = app.add_subcommand("backup", "copy the database, online, into a new file (SQLite; PostgreSQL: pg_dump)");
    backup->add_option("file", a.file, "the new file")->required();
    // Help arrives as an exception too, and as a kind of ParseError: its handler must stand first,
    // or asking for help would end with status 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help("", CLI::AppFormatMode::All).c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "brelvak-server admin: %s\n", e.what());
        return 2;
    }
    std::string error;
    auto url = StorageUrl::Parse(a.db, &error);
    if (!url) {
        std::fprintf(stderr, "brelvak-server admin: %s\n", error.c_str());
        return 2;
    }
    struct stat st {};
    // A SQLite file must exist already, so a mistyped path ends with status 1 before the store is
    // opened.
    if (url->kind == StorageUrl::Kind::Sqlite && stat(url->location.c_str(), &st) != 0)
        return Failed("--db: no database at " + url->location);
    // The cast to SqliteStorage in the backup branch rests on this check.
    if (backup->parsed() && url->kind != StorageUrl::Kind::Sqlite)
        return Failed("backup: copies SQLite files; back a PostgreSQL database up with pg_dump or pg_basebackup (see the README)");
    auto storage = url->Open(&error, 1);
    if (!storage) return Failed(error);

    if (grant->parsed()) return ChangeBalance(*storage, a, +1);
    if (take->parsed()) return ChangeBalance(*storage, a, -1);
    if (ban->parsed() || unban->parsed()) {
        // The ban flag and the removal of sessions commit together, so a failure between the two
        // cannot leave one without the other. Unban only clears the flag: sessions ended earlier
        // stay ended.
        auto changed = WriteOrFail(*storage, [&](StoreTransaction& tx) -> Change<Committed> {
            auto id = AccountOf(tx, a.player);
            if (!id) return id.error();
            tx.SetBanned(*id, ban->parsed());
            if (ban->parsed()) tx.DeleteSessionsOf(*id);
            return Committed{};
        });
        return changed ? 0 : 1;
    }
    if (endSessions->parsed()) {
        auto ended = WriteOrFail(*storage, [&](StoreTransaction& tx) -> Change<int64_t> {
            auto id = AccountOf(tx, a.player);
            if (!id) return id;
            return tx.DeleteSessionsOf(*id);
        });
        if (!ended) return 1;
        std::printf("%s: %lld sessions ended\n", a.player.c_str(), static_cast<long long>(*ended));
        return 0;
    }
    if (show->parsed()) return Show(*storage, a);
    if (couponAdd->parsed()) return AddCoupon(*storage, a);
    if (couponRetire->parsed()) {
        // A code never added here may be one of the title's own: a retired entry refuses it too.
        auto added = WriteOrFail(*storage, [&](StoreTransaction& tx) -> Change<bool> {
            const bool retired = tx.RetireStoredCoupon(a.code);
            if (!retired) tx.InsertStoredCoupon(StoredCoupon{a.code, {}, std::nullopt, std::nullopt, true});
            return retired;
        });
        // `added` is empty when the store failed; `*added` is false when the code was not among
        // the stored coupons and an entry was inserted for it. The second case is a success and
        // exits with 0.
        if (!added) return 1;
        if (!*added)
            std::printf("%s: retired (it was not added with coupon add; a title coupon of this code is refused from now on)\n",
                        a.code.c_str());
        return 0;
    }
    if (backup->parsed()) {
        if (!static_cast<SqliteStorage&>(*storage).Backup(a.file, &error)) return Failed(error);
        return 0;
    }
    return 2;
}
