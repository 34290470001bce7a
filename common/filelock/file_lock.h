// The advisory lock both programs take on the question file around each write, so that a save
// of the study guide and a build or import of kovbank never write past each other.
#pragma once

// How long a writer waits for the other program's write to end before it gives up with a
// message: a save holds the lock for one record, kovbank for reading, writing and renaming a
// file of a megabyte or so.
constexpr int kFileLockWaitMs = 5000;

// Opens path with flags (as for open; O_NONBLOCK is added, so that a FIFO does not hold the
// open, and O_CLOEXEC) and takes an exclusive lock on the file, waiting up to wait_ms for it.
// A writer that replaces the file renames a new one over it while holding the lock on the old
// one; the file locked is therefore checked to be the one still at the path (same device and
// inode), and when it is not, the new one is opened and locked in its place. A file system
// without locks is written unlocked, as before locks were taken. Returns the descriptor, which
// holds the lock until it is closed, or -1 with err set: the error of the open, or EWOULDBLOCK
// when the lock was not had within wait_ms.
int file_lock_open(const char *path, int flags, int wait_ms, int &err);
