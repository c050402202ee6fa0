#pragma once
#include <cstdint>

// SQLite keeps a database's WAL index (the "-shm" file beside it) mapped into memory, shared by
// every connection to the database, in this process and in others. When the file system stops
// keeping writes to that file (it turned read-only after a disk error, or the file was made
// immutable), the kernel answers the next store into a page of the mapping with SIGBUS, which
// would end the server at once, without a log line.
//
// The guard catches that signal. A fault inside a shared mapping of a "-shm" file gets a private
// copy of the page in its place, so that the store goes through and SQLite goes on to fail on the
// database's own files, as on any read-only file; every other SIGBUS goes to the handler that was
// there before (by default: the process ends). From then on this process's index is no longer
// the one other connections see, and must not be written through: PagesReplaced() tells, until
// every connection to the file has closed (SQLite then drops the mapping) and opened again.
namespace WalIndexGuard {

// Installs the handler; once per process, later calls do nothing.
void Install();

// How many pages of the "-shm" file with this device and inode were replaced since the start.
uint64_t PagesReplaced(uint64_t device, uint64_t inode);

}  // namespace WalIndexGuard
