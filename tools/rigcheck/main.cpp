// rigcheck <template.json>...: exit 0 when every file is a readable aircraft, 1 when a file
// cannot be read, 3 when a value of a rig was refused, 2 when a file holds no aircraft with a
// rigid body.
#include <iostream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tools/rigcheck/RigCheck.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: rigcheck <aircraft-template.json>...\n";
    return 1;
  }
  engine::Log::setConsole(false);
  int worst = 0;
  for (int i = 1; i < argc; ++i) {
    engine::Engine engine;
    const int r = static_cast<int>(rigcheck::checkFile(argv[i], std::cout));
    if (r == 1 || (r == 3 && worst != 1) || (r == 2 && worst == 0)) worst = r;
  }
  return worst;
}
