#pragma once
// The content packer's command line (see Usage()).

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "tools/content_packer/lib/ContentPacker.h"

namespace content_packer {

struct PackerCommand {
    enum class Kind { Help, Pack, GenerateKey };
    Kind kind = Kind::Help;
    PackOptions pack;                    // Pack
    std::filesystem::path privateKeyOut; // GenerateKey: the private key file (owner-only)
    std::filesystem::path publicKeyOut;  // GenerateKey: the public key as one line of 64 hex digits
    bool force = false;                  // GenerateKey: replace an existing private key file
};

// The command, or none with `error` naming the bad argument.
std::optional<PackerCommand> ParseArguments(const std::vector<std::string>& args, std::string& error);
// The text of --help.
std::string Usage();
// Makes an Ed25519 key pair: the private key into `privateKeyFile` (readable by its owner only), its public
// key (the build setting CLIENT_MANIFEST_PUBLIC_KEY) into `publicKeyFile`; returns the public key. Refuses
// (PackError) to replace an existing private key unless `force`: a lost signing key cannot be made again.
std::string GenerateKeyFiles(const std::filesystem::path& privateKeyFile, const std::filesystem::path& publicKeyFile,
                             bool force);
// The program. Returns the exit code: 0 done, 1 failed (the message names the bad input), 2 bad arguments.
int RunMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace content_packer
