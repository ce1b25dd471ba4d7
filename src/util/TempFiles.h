#pragma once
// Temporary files beside the files they are to become: short hidden names,
// and their removal when the program is ended by a signal.

#include <functional>
#include <string>

namespace glenvor {

// A hidden name in `folder` ("" for the current one) for a temporary file
// that is to become `name`: ".", the name, ".", the process id, "-", a
// serial number, then `ending`. The name part is cut short where the whole
// would be longer than the folder allows for one name.
std::string TemporaryName(const std::string& folder, const std::string& name,
                          const std::string& ending = ".tmp");

// Whether the file name `entry` (no folder) is a name TemporaryName could
// have given in `folder` for `name` and `ending`, by any process.
bool IsTemporaryNameOf(const std::string& folder, const std::string& entry, const std::string& name,
                       const std::string& ending = ".tmp");

// While one is held, a signal that the handlers below would act on waits:
// it is acted on when the last hold ends. For steps between which a
// temporary name holds the only copy of a file.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;
};

// While it is held, the file at the path given is removed should the
// program be ended by a hangup, an interrupt (Ctrl+C), a quit or a
// terminate signal. The first registration installs the handlers, for
// those of the four signals whose default action is in place (an ignored
// or caught signal stays so); they remove the registered files and then
// end the program as the signal would have without them, once no
// SignalHold is held. Register a name before the file is made; let go of
// it once the file is gone or renamed, and before it becomes the only name
// of anything the user had.
class TempRegistration {
 public:
  TempRegistration() = default;
  explicit TempRegistration(const std::string& path);
  ~TempRegistration() { Release(); }
  TempRegistration(TempRegistration&& other) noexcept : slot_(other.slot_) { other.slot_ = -1; }
  TempRegistration& operator=(TempRegistration&& other) noexcept;
  TempRegistration(const TempRegistration&) = delete;
  TempRegistration& operator=(const TempRegistration&) = delete;

  void Release();

 private:
  int slot_ = -1;
};

// The one way a temporary file is made: under a new TemporaryName beside
// `name` in `folder`, registered in `registration` from before it exists,
// by `make`, which makes the file at the path it is given and returns 0 or
// the errno; a name taken already (EEXIST) is tried again under another.
// Returns the name. Throws FileError "Cannot create file <folder><name>"
// with the errno; nothing is then left behind.
std::string MakeTemporary(const std::string& folder, const std::string& name,
                          const std::string& ending, TempRegistration& registration,
                          const std::function<int(const std::string& path)>& make);

// A new empty file made by MakeTemporary and opened for writing with
// `mode` (less the umask): its name and its descriptor, the caller's to
// close.
struct TemporaryFile {
  std::string Name;
  int Fd = -1;
};
TemporaryFile CreateTemporary(const std::string& folder, const std::string& name,
                              const std::string& ending, unsigned mode,
                              TempRegistration& registration);

// Links the file that `from` stands for (a link followed, unless
// `followLink` is false: a link there is then an error, ELOOP) under a new
// name made by MakeTemporary. Returns the name; throws as MakeTemporary.
std::string LinkTemporary(const std::string& from, const std::string& folder,
                          const std::string& name, TempRegistration& registration,
                          const std::string& ending = ".tmp", bool followLink = true);

}  // namespace glenvor
