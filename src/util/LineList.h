#pragma once
// The line list: reading splits at CR LF, a lone CR or a lone LF (a final
// line break adds no empty line); writing puts CR LF after every line.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace glenvor {

using Lines = std::vector<std::string>;

// A file that could not be opened, read or written. The message is the one
// shown to the user ("Cannot open file style").
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Lines SplitLines(std::string_view text);
// Every line followed by CR LF, the last one included.
std::string JoinLines(const Lines& lines);

// Whole-file byte access. Failures throw FileError with "Cannot open file
// <path>" or "Cannot create file <path>".
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::string_view data);

Lines ReadLinesFromFile(const std::string& path);
void WriteLinesToFile(const std::string& path, const Lines& lines);

// A regular file (or a link to one) exists at path.
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

// The path with its extension (from the last '.' of the file name) replaced
// by `ext` (which carries its own dot); a name without one gets `ext` added.
std::string ChangeFileExt(const std::string& path, std::string_view ext);
// The file name without its folder.
std::string ExtractFileName(const std::string& path);

// An ordered list of lines with the file operations the settings store and
// the builder share. Lines are neither sorted nor merged.
class LineList {
 public:
  Lines lines;

  std::size_t Count() const { return lines.size(); }
  void Clear() { lines.clear(); }
  void Add(std::string line) { lines.push_back(std::move(line)); }
  std::string Text() const { return JoinLines(lines); }
  void SetText(std::string_view text) { lines = SplitLines(text); }
  void LoadFromFile(const std::string& path) { lines = ReadLinesFromFile(path); }
  void SaveToFile(const std::string& path) const { WriteLinesToFile(path, lines); }
};

}  // namespace glenvor
