#pragma once

// `brelvak-server admin SUBCOMMAND --db URL ...`: the operator's changes to a player store, safe
// while servers use it:
//   grant|take --player ID --currency CODE --amount N --reason TEXT   (ledger reason "admin:TEXT")
//   ban --player ID, unban --player ID        (a ban also ends the player's sessions)
//   end-sessions --player ID
//   coupon add --code CODE --grant CODE=N... [--expires UNIX_SECONDS] [--cap N]
//   coupon retire --code CODE               (an added coupon or one of the title's own)
//   show --player ID                          (one JSON object on standard output)
//   backup FILE                               (an online copy of the database)
// Exit status 0 when done, 1 when it failed (one line on standard error), 2 for a usage error.
class AdminCommand {
public:
    // argv[0] is "admin".
    static int Run(int argc, char** argv);
};
