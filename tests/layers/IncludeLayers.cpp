// Reads every quoted #include under a source folder and fails on one that
// runs against the layers: a module including a module above it or beside
// it, a core file (outside a qt/ folder) including a Qt file, Qt or xcb,
// two modules that include each other, or a module the table below does
// not place. docs/ARCHITECTURE.md draws the same order and points here.
//
//   include-layers SRC_DIR     exit 0 when every include runs down

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

// The layer of each module, lowest first: a module may include its own
// files and those of modules on a lower layer only. The one place the
// order is written.
const std::map<std::string, int> kLayers = {
    {"util", 0},                                    // the standard library and the system
    {"windowsys", 1},                               // the window system's rules
    {"settings", 2},  {"dialogs", 2}, {"skin", 2},  // beside each other
    {"builder", 3},                                 // the dialog function types of dialogs
    {"ui", 4},                                      // the main window
    {"app", 5},                                     // the two programs
};

bool IsSource(const fs::path& p) {
  const std::string name = p.filename().string();
  for (const char* ending : {".cpp", ".h", ".h.in"})
    if (name.size() > std::string(ending).size() && name.ends_with(ending)) return true;
  return false;
}

// The first folder of a path relative to the source folder ("ui" of
// "ui/qt/main.h"); empty for a path without a folder.
std::string ModuleOf(const std::string& relative) {
  const auto slash = relative.find('/');
  return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

bool InQtFolder(const std::string& relative) { return relative.find("/qt/") != std::string::npos; }

// The number of includes against the layers under `root`, each told on
// standard error.
int CountFaults(const fs::path& root) {
  const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
  const std::regex system(R"re(^\s*#\s*include\s*<(Q[A-Za-z]*|xcb/)[/>.])re");
  int faults = 0;
  int files = 0;
  std::set<std::pair<std::string, std::string>> uses;  // module, module it includes
  // Tells one fault: where, then the parts of the message.
  const auto fault = [&faults](const std::string& where, const auto&... what) {
    std::cerr << where << ": ";
    (std::cerr << ... << what) << "\n";
    ++faults;
  };

  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
    ++files;
    const std::string file = fs::relative(entry.path(), root).generic_string();
    const std::string module = ModuleOf(file);
    const auto layer = kLayers.find(module);
    if (layer == kLayers.end()) {
      fault(file, "module \"", module, "\" has no layer in include-layers' table");
      continue;
    }
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string where = file + ":" + std::to_string(number);
      std::smatch m;
      if (!InQtFolder(file) && std::regex_search(line, m, system)) {
        fault(where, "a core file includes Qt or xcb (", line, "), which belongs in qt/");
        continue;
      }
      if (!std::regex_search(line, m, quoted)) continue;
      const std::string included = m[1].str();
      const std::string target = ModuleOf(included);
      if (target.empty()) continue;  // beside the file itself
      if (!InQtFolder(file) && InQtFolder(included))
        fault(where, "a core file includes the Qt file ", included);
      if (target == module) continue;
      uses.insert({module, target});
      const auto below = kLayers.find(target);
      if (below == kLayers.end())
        fault(where, "includes ", included, " of \"", target, "\", which has no layer");
      else if (below->second >= layer->second)
        fault(where, module, " includes ", included, ", ",
              below->second == layer->second ? "a module beside it" : "a module above it");
    }
  }
  for (const auto& [from, to] : uses)
    if (from < to && uses.count({to, from})) fault("src", from, " and ", to, " include each other");
  if (files == 0) fault(root.string(), "no source files");
  return faults;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: include-layers SRC_DIR\n";
    return 2;
  }
  try {
    const fs::path root = argv[1];
    if (!fs::is_directory(root)) {
      std::cerr << "include-layers: " << root.string() << " is not a folder\n";
      return 2;
    }
    const int faults = CountFaults(root);
    if (faults) std::cerr << faults << " include(s) against the layers\n";
    return faults ? 1 : 0;
  } catch (const std::exception& e) {
    std::cerr << "include-layers: " << e.what() << "\n";
    return 2;
  }
}
