// content_server: the development content server on 127.0.0.1 (see --help).

#include <iostream>
#include <string>
#include <vector>

#include "tools/content_server/lib/ServerCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return content_server::RunMain(args, std::cout, std::cerr);
}
