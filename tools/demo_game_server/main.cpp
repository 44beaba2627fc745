// demo_game_server: the framed game-server protocol on 127.0.0.1 for the demo scripts (see --help).

#include <iostream>
#include <string>
#include <vector>

#include "tools/demo_game_server/lib/DemoGameServer.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return demo_game_server::RunMain(args, std::cout, std::cerr);
}
