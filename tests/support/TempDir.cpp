/*
 * Makes a uniquely named folder for one object and removes it with the object; files are put, read
 * and looked up by their names inside it. A failed write throws, while a failed removal is
 * ignored, as a destructor must not throw.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "util/Files.h"

namespace glenvor::test {

namespace fs = std::filesystem;

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw FileError::CannotCreate(path);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose writes out what is still buffered, so a full disk may show only here. It stands first
  // so that the file is closed after a short write too.
  if (std::fclose(f) != 0 || !written) throw FileError::CannotCreate(path);
}

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "glenvor-test-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so path_ is taken from it afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void TempDir::Put(const std::string& name, std::string_view bytes) const {
  fs::create_directories(fs::path(Path(name)).parent_path());
  WriteFileBytes(Path(name), bytes);
}

std::string TempDir::CopyForEveryone(const std::string& program) const {
  const std::string copy = Path(fs::path(program).filename().string());
  fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
  fs::permissions(copy, fs::perms(0755));
  // mkdtemp lets only the owner in, so opening the copy alone would not let another user reach it.
  fs::permissions(path_, fs::perms(0755));
  return copy;
}

std::string TempDir::Get(const std::string& name) const { return ReadFileBytes(Path(name)); }

bool TempDir::Has(const std::string& name) const {
  std::error_code ec;
  // The link itself is looked at, so a link that leads nowhere still counts as present.
  return fs::exists(fs::symlink_status(Path(name), ec));
}

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace glenvor::test
