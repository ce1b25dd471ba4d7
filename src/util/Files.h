#pragma once
// Whole files as bytes, the error every file operation reports, and the
// checks that keep the program to regular files.

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "util/TextUtil.h"

namespace glenvor {

// The core's one error: what went wrong with which file, in our words when
// we know more than the system (such as "not a regular file"), and the
// system's reason (its errno) when it gave one. Each kind of message is
// made in one place, by the factories below. what() is the message the
// window shows ("Cannot open file style (not a regular file)");
// WithSystemReason() adds the system's reason, as glenvor-build tells it
// ("Cannot open file style (No such file or directory)").
class FileError : public std::runtime_error {
 public:
  enum class Kind { Open, Create, Other };

  // "Cannot open file <path>", with our reason in brackets when given.
  static FileError CannotOpen(const std::string& path, int error = 0) {
    return {Kind::Open, path, "Cannot open file " + NameInMessage(path), error};
  }
  static FileError CannotOpen(const std::string& path, const std::string& reason) {
    return {Kind::Open, path, "Cannot open file " + NameInMessage(path) + " (" + reason + ")", 0};
  }
  // "Cannot create file <path>", likewise.
  static FileError CannotCreate(const std::string& path, int error = 0) {
    return {Kind::Create, path, "Cannot create file " + NameInMessage(path), error};
  }
  static FileError CannotCreate(const std::string& path, const std::string& reason) {
    return {Kind::Create, path, "Cannot create file " + NameInMessage(path) + " (" + reason + ")",
            0};
  }
  // A message of another kind (such as a folder that cannot be watched).
  FileError(const std::string& message, int error) : FileError(Kind::Other, "", message, error) {}

  Kind What() const { return kind_; }
  // The file, or "" for a message of another kind.
  const std::string& Path() const { return path_; }
  // The errno of the failure, or 0.
  int Errno() const { return error_; }
  std::string WithSystemReason() const;

 private:
  FileError(Kind kind, std::string path, const std::string& message, int error)
      : std::runtime_error(message), kind_(kind), path_(std::move(path)), error_(error) {}

  Kind kind_;
  std::string path_;
  int error_;
};

// `message` with the system's words for `error` in brackets after it;
// unchanged when `error` is 0.
std::string WithSystemReason(const std::string& message, int error);

// What follows a file's name in a message when it is a FIFO, a device or
// anything else that is not a regular file.
inline constexpr const char* kNotRegularFile = "not a regular file";

// Opens a regular file (or a link to one) for reading and returns its
// descriptor (closed on exec). Anything else is refused without waiting on
// it: a FIFO or a device gets FileError "Cannot open file <path> (not a
// regular file)"; a folder, a missing or an unreadable file "Cannot open
// file <path>" with the errno.
int OpenRegularFile(const std::string& path);

// The whole file as bytes. Throws FileError as OpenRegularFile does, and
// "Cannot open file <path>" with the errno for a failed read.
std::string ReadFileBytes(const std::string& path);

// Writes all of `data` to `fd`, going on after a write cut short or
// interrupted by a signal. Returns 0, or the errno of the failed write.
int WriteAll(int fd, std::string_view data);

// Reads what is there, up to `size` bytes, going on after a read
// interrupted by a signal unless a stop is asked for (StopReadsWhen); `got`
// is how much came (0 at the end of the file). Returns 0, or the errno of
// the failed read: EINTR for a stop.
int ReadSome(int fd, char* buffer, std::size_t size, std::size_t& got);

// While it is held, every ReadSome asks `requested` before it reads and
// after a signal cut a read short, and reads nothing more once it says so:
// a build that a user stops is not held up by a long file nor by a read
// that waits (a stalled network mount), as the signal that asks for the
// stop ends that wait. One at a time; they nest.
class StopReadsWhen {
 public:
  explicit StopReadsWhen(std::function<bool()> requested);
  ~StopReadsWhen();
  StopReadsWhen(const StopReadsWhen&) = delete;
  StopReadsWhen& operator=(const StopReadsWhen&) = delete;

 private:
  std::function<bool()> before_;
};

// A regular file (or a link to one) exists at path.
bool FileExists(const std::string& path);

// Which file a path or a descriptor stands for, whatever its name.
struct FileId {
  dev_t Device = 0;
  ino_t Inode = 0;
  bool operator==(const FileId&) const = default;
};
// Links followed; none when nothing is there.
std::optional<FileId> IdOf(const std::string& path);
std::optional<FileId> IdOf(int fd);

// Whether this user may follow the link at `path`: in a folder that another
// user may write (group or others, sticky or not) a link is followed only
// when it belongs to the user (or, in a sticky folder that anyone may
// write, such as /tmp, to the folder's owner, as the kernel's own rule
// has it), so that no other user can aim a program's writes at a file of
// their choice. Every link of a chain is looked at; a path that is no link
// may always be followed.
bool MayFollowLink(const std::string& path);
// The path the file at `path` is reached by, links followed by that rule:
// `path` itself when it is no link, the end of the chain otherwise; none
// when the rule refuses a link of the chain. Each link is read once, by a
// descriptor of its own, so its owner and its text belong to one file.
std::optional<std::string> FollowableTarget(const std::string& path);

// What follows a file's name in a message when a link there may not be
// followed.
inline constexpr const char* kForeignLink = "a link of another user in a shared folder";

// The permission bits for a file that replaces `old`: the old file's read,
// write and execute bits when it belongs to this user, never set-user-ID,
// set-group-ID or sticky; none when it belongs to another user (whose
// choices are not this user's), and the new file keeps the default mode.
std::optional<mode_t> InheritedMode(const struct stat& old);

// An advisory lock on a folder, held while the object lives: programs that
// replace files in one folder take turns. It is taken on the folder itself,
// so nothing is added beside the files, and it works whether or not the
// file to be replaced exists yet. A folder that cannot be opened is not
// locked (whatever is to be written there then fails on its own).
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder);
  // Waits at most `limit` for the lock. While it waits, `waiting` is called
  // with the time waited so far, every few milliseconds and at once after a
  // signal arrives: it may throw to give up. Held() tells whether the lock
  // was taken in time.
  FolderLock(const std::string& folder, std::chrono::milliseconds limit,
             const std::function<void(std::chrono::milliseconds waited)>& waiting);
  ~FolderLock();
  // False only when another program held the lock for the whole time.
  bool Held() const { return !timedOut_; }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
  bool timedOut_ = false;
};

// A wait's limit in whole seconds, rounded up: "1 second", "30 seconds".
std::string SecondsInWords(std::chrono::milliseconds limit);
// Why a file was not written when another program held its folder's lock
// for the whole wait: "another program kept its folder busy for 2 seconds".
std::string FolderBusyFor(std::chrono::milliseconds limit);

}  // namespace glenvor
