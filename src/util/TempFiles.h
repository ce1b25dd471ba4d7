#pragma once
// Temporary files beside the files they are to become: short hidden names,
// and their removal when the program is ended by a signal.

#include <string>

namespace glenvor {

// A hidden name in `folder` ("" for the current one) for a temporary file
// that is to become `name`: ".", the name, ".", the process id, "-", a
// serial number, ".tmp". The name part is cut short where the whole would
// be longer than the folder allows for one name.
std::string TemporaryName(const std::string& folder, const std::string& name);

// While it is held, the file at the path given is removed should the
// program be ended by a hangup, an interrupt (Ctrl+C), a quit or a
// terminate signal. The first registration installs the handlers, for
// those of the four signals whose default action is in place (an ignored
// signal stays ignored); they remove the registered files and then end the
// program as the signal would have without them. Register a name before
// the file is made; let go of it once the file is gone or renamed.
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

// Links the file that `from` stands for (a link followed) under a new
// temporary name beside `name` in `folder`, registered in `registration`.
// Returns the name, or "" with errno telling why.
std::string LinkTemporary(const std::string& from, const std::string& folder,
                          const std::string& name, TempRegistration& registration);

}  // namespace glenvor
