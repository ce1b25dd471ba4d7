#include "settings/miniini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "settings/Aliases.h"
#include "util/Calendar.h"
#include "util/Files.h"
#include "util/Paths.h"
#include "util/TextUtil.h"

namespace glenvor {

namespace {

std::string Reason(int err) { return std::strerror(err); }

// Writes data to a new file in the folder of path and renames it over path:
// readers see the old file or the new one, never a part of it.
void ReplaceFileWith(const std::string& path, const std::string& data) {
  std::string target = path;
  std::error_code ec;
  // Keep a link in place and replace the file it points to.
  if (std::filesystem::is_symlink(target, ec)) {
    const auto real = std::filesystem::canonical(target, ec);
    if (!ec) target = real.string();
  }
  const std::size_t slash = target.find_last_of('/');
  const std::string dir =
      slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = (slash == std::string::npos ? std::string() : dir) + "." + base + ".XXXXXX";

  const int fd = ::mkstemp(temp.data());
  if (fd < 0) throw FileError("Cannot create file " + path + " (" + Reason(errno) + ")");

  // The new file gets the old one's permissions, or the usual ones.
  struct stat old {};
  mode_t mode;
  if (::stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  int err = 0;
  if (::fchmod(fd, mode) != 0) err = errno;
  std::size_t done = 0;
  while (err == 0 && done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    throw FileError("Cannot create file " + path + " (" + Reason(err) + ")");
  }
}

}  // namespace

std::string SettingsFilePath(const std::string& fileName, const std::string& programPath,
                             const std::function<std::string(const std::string&)>& aliasPath) {
  if (fileName.empty()) return ChangeFileExt(programPath, ".conf");
  if (fileName.find('.') == std::string::npos)
    return aliasPath(fileName) + "/" + ChangeFileExt(ExtractFileName(programPath), ".conf");
  return fileName;
}

TMiniIni::TMiniIni(const std::string& fileName, InfoCallback showInfo)
    : name_(SettingsFilePath(fileName, ProgramPath(),
                             [](const std::string& alias) { return AliasPath(alias); })) {
  if (FileExists(name_)) {
    Load();
  } else {
    if (showInfo) showInfo("Warning|The configuration file \"" + name_ + "\" cannot be found");
    Loaded = true;
    Changed = false;
  }
  KeySuffix.clear();
}

TMiniIni::TMiniIni(const std::string& fileName, const std::string& keySuffix, InfoCallback showInfo)
    : TMiniIni(fileName, std::move(showInfo)) {
  KeySuffix = keySuffix;
}

TMiniIni::~TMiniIni() {
  if (!Changed) return;
  try {
    Save();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "The settings were not saved: %s\n", e.what());
  }
}

void TMiniIni::Load() {
  if (Loaded) return;
  std::string data = ReadFileBytes(name_);
  // The text ends at the first NUL byte.
  const std::size_t nul = data.find('\0');
  if (nul != std::string::npos) data.resize(nul);
  SetText(data);
  Loaded = true;
  Changed = false;
}

void TMiniIni::Save() {
  if (!Loaded || !Changed) return;
  ReplaceFileWith(name_, Text());
  Changed = false;
}

std::string TMiniIni::ExpandKey(const std::string& key) {
  std::string result = key;
  MarkedKey = key.find('~') != std::string::npos;
  if (MarkedKey) {
    if (result.find("~U~") != std::string::npos)
      result = ReplaceAll(result, "~U~", ":" + (UserName ? UserName() : ""));
    if (result.find("~C~") != std::string::npos)
      result = ReplaceAll(result, "~C~", ":" + (ComputerName ? ComputerName() : ""));
  }
  return result;
}

std::ptrdiff_t TMiniIni::IndexOfName(const std::string& key) const {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos && SameTextAscii(std::string_view(line).substr(0, eq), key))
      return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

std::string TMiniIni::RawValue(std::ptrdiff_t index) const {
  if (index < 0) return {};
  const std::string& line = lines[static_cast<std::size_t>(index)];
  return line.substr(line.find('=') + 1);
}

void TMiniIni::SetRawValue(const std::string& key, std::ptrdiff_t index, const std::string& raw) {
  if (!raw.empty()) {
    if (index >= 0)
      lines[static_cast<std::size_t>(index)] = key + "=" + raw;
    else
      lines.push_back(key + "=" + raw);
  } else if (index >= 0) {
    lines.erase(lines.begin() + index);
  }
}

std::string TMiniIni::ReadString(const std::string& key) {
  std::ptrdiff_t index = IndexOfName(ExpandKey(key));
  if (MarkedKey && index < 0) {
    // Fall back to the plain key when no user or computer setting exists.
    index = IndexOfName(ReplaceAll(ReplaceAll(key, "~C~", ""), "~U~", ""));
  }
  std::string raw = Trim(RawValue(index));
  return Trim(SplitOff(raw, ";"));
}

void TMiniIni::WriteString(const std::string& key, const std::string& value) {
  const std::string expanded = ExpandKey(key);
  const std::ptrdiff_t index = IndexOfName(expanded);
  std::string comment = RawValue(index);
  const std::string valuePart = SplitOff(comment, ";");
  if (Trim(valuePart) == value) return;
  std::string raw = value;
  if (!Trim(comment).empty()) raw += "  ;" + comment;
  SetRawValue(expanded, index, raw);
  Changed = true;
}

void TMiniIni::WriteInteger(const std::string& key, std::int32_t value) {
  WriteString(key, IntToStr(value));
}

void TMiniIni::WriteDateTime(const std::string& key, double dateTime) {
  WriteString(key, FormatDateTime(dateTime, LocaleDateSeparator(), LocaleTimeSeparator()));
}

void TMiniIni::WriteBool(const std::string& key, bool value) {
  WriteString(key, value ? "TRUE" : "FALSE");
}

void TMiniIni::WriteRect(const std::string& key, const TRect& rect) {
  // -1 on the left means "nothing stored" to ReadRect's callers.
  const std::int32_t left = rect.Left == -1 ? 0 : rect.Left;
  WriteString(key, IntToStr(left) + "|" + IntToStr(rect.Top) + "|" + IntToStr(rect.Right) + "|" +
                       IntToStr(rect.Bottom));
}

std::int32_t TMiniIni::ReadInteger(const std::string& key) {
  return StrToIntDef(ReadString(key), 0);
}

std::int32_t TMiniIni::ReadIntegerDef(const std::string& key, std::int32_t fallback) {
  const std::int32_t v = ReadInteger(key);
  return v == 0 ? fallback : v;
}

bool TMiniIni::ReadBool(const std::string& key) { return ReadString(key) == "TRUE"; }

TRect TMiniIni::ReadRect(const std::string& key) {
  TRect r;
  std::string text = ReadString(key);
  if (text.empty()) return r;
  r.Left = StrToIntDef(SplitOff(text, "|"), -1);
  r.Top = StrToIntDef(SplitOff(text, "|"), 0);
  r.Right = StrToIntDef(SplitOff(text, "|"), 600);
  r.Bottom = StrToIntDef(text, 300);
  return r;
}

namespace {
// Differences and sums of stored numbers wrap instead of overflowing.
std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(v); }
}  // namespace

void TMiniIni::RestoreBounds(BoundsTarget& control) {
  const TRect r = ReadRect(control.ComponentName() + KeySuffix + "RECT");
  if (r.Left == -1) return;
  control.SetLeft(r.Left);
  control.SetTop(r.Top);
  control.SetWidth(Wrap(std::int64_t{r.Right} - r.Left));
  control.SetHeight(Wrap(std::int64_t{r.Bottom} - r.Top));
}

void TMiniIni::StoreBounds(const BoundsTarget& control) {
  TRect r;
  r.Left = control.Left();
  r.Top = control.Top();
  r.Right = Wrap(std::int64_t{control.Left()} + control.Width());
  r.Bottom = Wrap(std::int64_t{control.Top()} + control.Height());
  WriteRect(control.ComponentName() + KeySuffix + "RECT", r);
}

}  // namespace glenvor
