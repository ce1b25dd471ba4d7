#pragma once
// A private folder for one test, removed with all it holds at the end, and
// whole files put into it and read back.

#include <string>
#include <string_view>
#include <vector>

namespace glenvor::test {

// Writes `bytes` to `path` in place, creating or truncating the file:
// plain fixture setup, not the program's way of saving a file.
void WriteFileBytes(const std::string& path, std::string_view bytes);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // `name` (which may hold folders) inside this folder.
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  // Creates the folders on the way as needed.
  void Put(const std::string& name, std::string_view bytes) const;
  std::string Get(const std::string& name) const;
  bool Has(const std::string& name) const;
  // The names in the folder, sorted.
  std::vector<std::string> Names() const;
  // A copy of the program at `program` in this folder, which is opened to
  // every user: another user a test runs it as may not reach the build
  // folder (a checkout in a folder only its owner may enter). Returns the
  // copy's path.
  std::string CopyForEveryone(const std::string& program) const;

 private:
  std::string path_;
};

}  // namespace glenvor::test
