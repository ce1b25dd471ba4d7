#include "util/LineList.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace glenvor {

Lines SplitLines(std::string_view text) {
  Lines out;
  std::size_t start = 0;
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out.emplace_back(text.substr(start, i - start));
      if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
      ++i;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < n) out.emplace_back(text.substr(start));
  return out;
}

std::string JoinLines(const Lines& lines) {
  std::size_t total = 0;
  for (const auto& l : lines) total += l.size() + 2;
  std::string out;
  out.reserve(total);
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

std::string ReadFileBytes(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
    throw FileError("Cannot open file " + path);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw FileError("Cannot open file " + path);
  std::string data;
  if (S_ISREG(st.st_mode) && st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  std::size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, got);
  const bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) throw FileError("Cannot open file " + path);
  return data;
}

void WriteFileBytes(const std::string& path, std::string_view data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw FileError("Cannot create file " + path);
  const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  const bool closed = std::fclose(f) == 0;
  if (!ok || !closed) throw FileError("Cannot create file " + path);
}

Lines ReadLinesFromFile(const std::string& path) { return SplitLines(ReadFileBytes(path)); }

void WriteLinesToFile(const std::string& path, const Lines& lines) {
  WriteFileBytes(path, JoinLines(lines));
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ChangeFileExt(const std::string& path, std::string_view ext) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.find_last_of('.');
  std::string out;
  if (dot != std::string::npos && dot >= nameStart)
    out = path.substr(0, dot);
  else
    out = path;
  out += ext;
  return out;
}

std::string ExtractFileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace glenvor
