// Stands in for the window program in the settings tests run as another
// user: opens the program's own settings as the window does, prints what it
// read and where, stores argv[1] under "Key" and saves.

#include <cstdio>
#include <string>

#include "settings/miniini.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  glenvor::TMiniIni ini("", [](const std::string& m) { std::printf("info: %s\n", m.c_str()); });
  std::printf("read: %s\nsave: %s\nKey=%s\n", ini.source().c_str(), ini.name().c_str(),
              ini.ReadString("Key").c_str());
  ini.WriteString("Key", argv[1]);
  try {
    ini.Save();
  } catch (const glenvor::FileError& e) {
    ini.Changed = false;
    std::printf("error: %s\n", e.what());
    return 1;
  }
  return 0;
}
