#include "settings/miniini.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "settings/Aliases.h"
#include "util/Files.h"
#include "util/Paths.h"
#include "util/TextUtil.h"

namespace glenvor {

std::string SettingsFilePath(const std::string& fileName, const std::string& programPath,
                             const std::function<std::string(const std::string&)>& aliasPath) {
  if (fileName.empty()) return ChangeFileExt(programPath, ".conf");
  if (fileName.find('.') == std::string::npos)
    return aliasPath(fileName) + "/" + ChangeFileExt(ExtractFileName(programPath), ".conf");
  return fileName;
}

namespace {

SettingsFiles FilesFor(const std::string& fileName) {
  if (fileName.empty()) return LocateSettings(ProgramPath(), SystemSettingsFacts());
  return OneSettingsFile(SettingsFilePath(
      fileName, ProgramPath(), [](const std::string& alias) { return AliasPath(alias); }));
}

// Index of the first line whose name equals key ignoring ASCII case.
std::ptrdiff_t IndexOfName(const Lines& lines, const std::string& key) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos && SameTextAscii(std::string_view(line).substr(0, eq), key))
      return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

std::string RawValue(const Lines& lines, std::ptrdiff_t index) {
  if (index < 0) return {};
  const std::string& line = lines[static_cast<std::size_t>(index)];
  return line.substr(line.find('=') + 1);
}

void SetRawValue(Lines& lines, const std::string& key, std::ptrdiff_t index,
                 const std::string& raw) {
  if (!raw.empty()) {
    if (index >= 0)
      lines[static_cast<std::size_t>(index)] = key + "=" + raw;
    else
      lines.push_back(key + "=" + raw);
  } else if (index >= 0) {
    lines.erase(lines.begin() + index);
  }
}

// Writes `value` to the expanded key `key` in `lines`, keeping a comment;
// true when the lines changed.
bool Store(Lines& lines, const std::string& key, const std::string& value) {
  const std::ptrdiff_t index = IndexOfName(lines, key);
  std::string comment = RawValue(lines, index);
  const std::string valuePart = SplitOff(comment, ";");
  if (Trim(valuePart) == value) return false;
  std::string raw = value;
  if (!Trim(comment).empty()) raw += "  ;" + comment;
  SetRawValue(lines, key, index, raw);
  return true;
}

// A link that names nothing would be replaced by a plain file, and the
// file it is meant to name would never be written.
void RefuseLinkToNothing(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0 &&
      errno == ENOENT)
    throw FileError::CannotCreate(path, "a link to a file that does not exist");
}

// The folder whose lock the saves of `path` share: that of the file a link
// names, so every name of one file takes the same lock.
std::string LockFolderOf(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(path, ec);
  return FolderOf(ec ? path : real.string());
}

}  // namespace

TMiniIni::TMiniIni(const std::string& fileName, const InfoCallback& showInfo)
    : TMiniIni(FilesFor(fileName), showInfo) {}

TMiniIni::TMiniIni(const SettingsFiles& files, const InfoCallback& showInfo) : files_(files) {
  if (FileExists(files_.ReadFrom)) {
    Load();
  } else {
    // Names the file that the first save makes.
    if (showInfo)
      showInfo("Warning|The configuration file \"" + NameInMessage(name()) + "\" cannot be found");
    Loaded = true;
    Changed = false;
  }
  KeySuffix.clear();
}

TMiniIni::TMiniIni(const std::string& fileName, const std::string& keySuffix,
                   const InfoCallback& showInfo)
    : TMiniIni(fileName, showInfo) {
  KeySuffix = keySuffix;
}

// The last chance to keep changes nobody saved. A destructor cannot throw,
// so a failure here can only be told on standard error; every caller that
// must know calls Save itself first, which throws.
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
  // A NUL is a byte of its line like any other, so every line survives a
  // save.
  SetText(ReadFileBytes(files_.ReadFrom));
  Loaded = true;
  Changed = false;
}

void TMiniIni::Save() {
  if (!Loaded || !Changed) return;
  RefuseLinkToNothing(files_.SaveTo);
  const FolderLock lock(LockFolderOf(files_.SaveTo), LockWait, nullptr);
  if (!lock.Held()) throw FileError::CannotCreate(files_.SaveTo, FolderBusyFor(LockWait));
  // The file as it is now: another program may have saved it since.
  const bool exists = FileExists(files_.SaveTo);
  std::string stored;
  if (exists)
    stored = ReadFileBytes(files_.SaveTo);
  else if (files_.ReadFrom != files_.SaveTo && FileExists(files_.ReadFrom))
    stored = ReadFileBytes(files_.ReadFrom);
  Lines now = SplitLines(stored);
  for (const auto& [key, value] : written_) Store(now, key, value);
  const std::string text = JoinLines(now);
  if (!exists || text != stored) WriteSettingsFile(files_, text);
  lines = std::move(now);
  written_.clear();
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

void TMiniIni::Remember(const std::string& key, const std::string& value) {
  // Writing a key its last value again changes nothing on replay (unless a
  // ";" in it is taken for a comment), so a long --watch keeps no more
  // writes than it has keys.
  if (value.find(';') == std::string::npos) {
    for (auto it = written_.rbegin(); it != written_.rend(); ++it) {
      if (!SameTextAscii(it->first, key)) continue;
      if (it->second == value) return;
      break;
    }
  }
  written_.emplace_back(key, value);
}

std::string TMiniIni::ReadString(const std::string& key) {
  std::ptrdiff_t index = IndexOfName(lines, ExpandKey(key));
  if (MarkedKey && index < 0) {
    // Fall back to the plain key when no user or computer setting exists.
    index = IndexOfName(lines, ReplaceAll(ReplaceAll(key, "~C~", ""), "~U~", ""));
  }
  std::string raw = Trim(RawValue(lines, index));
  return Trim(SplitOff(raw, ";"));
}

void TMiniIni::WriteString(const std::string& key, const std::string& value) {
  const std::string expanded = ExpandKey(key);
  // What the file could not read back as written is not written: a line
  // break would write lines of its own, an "=" in a key answer another key.
  if (!IsStorableKey(expanded) || !IsStorableValue(value)) return;
  // Kept even when nothing changes here: another program may have changed
  // the key meanwhile, and this write is the later one.
  Remember(expanded, value);
  if (Store(lines, expanded, value)) Changed = true;
}

void TMiniIni::WriteInteger(const std::string& key, std::int32_t value) {
  WriteString(key, IntToStr(value));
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
