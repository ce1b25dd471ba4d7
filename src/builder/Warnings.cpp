/*
 * Puts together the texts of a build's notices as plain strings, with '|' between their lines. The
 * functions work from their arguments alone and keep no state. A source path that goes into the
 * iconv command passes through ShellWord first and NameInMessage second, so the quoting is done on
 * the real name.
 */
#include "builder/Warnings.h"

#include "builder/Encoding.h"
#include "util/TextUtil.h"

namespace glenvor {

namespace {

// `path` as one word for a shell command line.
std::string ShellWord(std::string path) {
  // A name that starts with '-' would be read as an option.
  if (!path.empty() && path.front() == '-') path.insert(0, "./");
  constexpr const char* kPlain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._/+-,:@%=";
  if (!path.empty() && path.find_first_not_of(kPlain) == std::string::npos) return path;
  // Between single quotes a shell takes every character as it stands but the quote itself, so a
  // quote closes them, is escaped and opens them again: it's.txt becomes 'it'\''s.txt'.
  return "'" + ReplaceAll(path, "'", "'\\''") + "'";
}

}  // namespace

std::string BackupTroubleMessage(const std::string& path, const std::string& keptAs) {
  std::string note = "Trouble making a backup for " + NameInMessage(path);
  if (!keptAs.empty()) note += "|The old page is kept as " + NameInMessage(keptAs);
  return note;
}

std::string NotUtf8Message(const std::string& sourcePath, std::size_t line) {
  std::string convert = "iconv -f latin1 -t utf-8";
  // The output goes to a new file because the shell empties the target of '>' before iconv could
  // read it.
  if (!sourcePath.empty()) convert += " " + NameInMessage(ShellWord(sourcePath)) + " > new.txt";
  return "The text is not UTF-8 (first at line " + std::to_string(line) +
         "),|but the template declares the page UTF-8, so accented letters will show "
         "wrong.|Convert it with: " +
         convert;
}

std::string CharsetWarning(const PageCharset& charset) {
  constexpr const char* kBytewise = "slide text is escaped byte by byte";
  constexpr const char* kAdvice =
      ", which a double-byte charset such as Shift_JIS may read wrong.|Declare the page's charset "
      "in the template, e.g. <meta charset=\"utf-8\">";
  switch (charset.Doubt) {
    case CharsetDoubt::Stateful:
      return "The template declares the charset " + charset.Label +
             ", whose text cannot be escaped safely;|" + kBytewise;
    case CharsetDoubt::Unknown:
      return "The template declares the charset " + charset.Label +
             ", which browsers do not know;|" + kBytewise + kAdvice;
    case CharsetDoubt::Undeclared:
      return std::string("The template declares no charset;|") + kBytewise + kAdvice;
    case CharsetDoubt::None:
      break;
  }
  // Reached for CharsetDoubt::None, where an empty string means there is nothing to warn of.
  return {};
}

}  // namespace glenvor
