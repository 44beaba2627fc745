// content_packer: packs the scripts and assets into one package version for the client (see --help).

#include <iostream>
#include <string>
#include <vector>

#include "tools/content_packer/lib/PackerCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return content_packer::RunMain(args, std::cout, std::cerr);
}
