/*
 * Turns an argument list into one of three runs (help, key generation or packing) and maps how it
 * ends to an exit code. RunMain hands the arguments to ParseArguments, which either yields a
 * complete command or fills an error text; only a complete command reaches GenerateKeyFiles or
 * Pack. Argument errors travel as return values and end with code 2, while failures of the work
 * itself travel as exceptions and end with code 1.
 */
#include "tools/content_packer/lib/PackerCommand.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include "packages/assetpkg/BuildConfig.h"
#include "packages/assetpkg/Crypto.h"
#include "startup/config/ConfigKeys.h"

namespace content_packer {

namespace fs = std::filesystem;

namespace {

// Cuts at commas and drops empty items, so "assets,,assets_UI," gives "assets" and "assets_UI",
// and "," gives no items at all. Blanks stay part of an item.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    std::size_t at = 0;
    // The last item sets `end` to the text's size, so `at` becomes size + 1 and the loop ends. A
    // trailing comma leaves `at` equal to the size, which yields one more empty item that is
    // dropped.
    while (at <= text.size()) {
        std::size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) items.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return items;
}

} // namespace

// Reads all the arguments first and checks how they fit together afterwards, so options may come
// in any order. A repeated --scripts or --asset-list adds to its list; other options with a value
// replace the earlier one. No file is touched here: required values are only checked for being
// given.
std::optional<PackerCommand> ParseArguments(const std::vector<std::string>& args, std::string& error) {
    PackerCommand command;
    bool pack = false, help = false, bundlesChosen = false;
    std::optional<fs::path> genKey, publicOut;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the value of the current one. An empty value counts as
        // missing, but one that starts with '-' is taken as it is, so "--out --version" makes
        // "--version" the output folder.
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        std::optional<std::string> v;
        if (arg == "--help" || arg == "-h") {
            help = true;
            continue;
        }
        if (arg == "--force") {
            command.force = true;
            continue;
        }
        if (!(v = value())) return std::nullopt;
        if (arg == "--gen-key") {
            genKey = *v;
        } else if (arg == "--public-out") {
            publicOut = *v;
        } else {
            // Marks the run as packing, which keeps --gen-key from being mixed with packing
            // options and tells an empty command line from an incomplete one.
            pack = true;
            PackOptions& p = command.pack;
            if (arg == "--scripts")
                p.ScriptFolders.emplace_back(*v);
            else if (arg == "--assets")
                p.AssetsFolder = *v;
            else if (arg == "--asset-list")
                p.AssetLists.emplace_back(*v);
            else if (arg == "--out")
                p.OutputRoot = *v;
            else if (arg == "--version")
                p.Version = *v;
            else if (arg == "--key")
                p.KeyFile = *v;
            else if (arg == "--package")
                p.Package = *v;
            else if (arg == "--sub-channel")
                p.SubChannel = *v;
            else if (arg == "--builtin")
                p.BuiltinDataFolder = *v;
            else if (arg == "--builtin-bundles") {
                // Kept apart from the option itself because "all" resets BuiltinBundles to no
                // value, the state it also has when the argument is absent, and the check for
                // --builtin below must still notice it. "none" makes a present but empty list,
                // which is a different choice from no list.
                bundlesChosen = true;
                if (*v == "all")
                    p.BuiltinBundles.reset();
                else if (*v == "none")
                    p.BuiltinBundles.emplace();
                else
                    p.BuiltinBundles = SplitList(*v);
            } else {
                error = "unknown argument '" + arg + "'";
                return std::nullopt;
            }
        }
    }
    // Help wins over all other valid arguments, before anything is required, but an argument that
    // failed above has already ended the parse.
    if (help) {
        command.kind = PackerCommand::Kind::Help;
        return command;
    }
    if (genKey || publicOut) {
        if (pack) {
            error = "--gen-key makes a key pair only; pack in a second run";
            return std::nullopt;
        }
        if (!genKey || !publicOut) {
            error = "--gen-key FILE needs --public-out FILE (and the other way round)";
            return std::nullopt;
        }
        command.kind = PackerCommand::Kind::GenerateKey;
        command.privateKeyOut = *genKey;
        command.publicKeyOut = *publicOut;
        return command;
    }
    if (!pack) {
        error = "nothing to do";
        return std::nullopt;
    }
    const PackOptions& p = command.pack;
    // Picks the first absent option in this order, so one error names one option: with neither
    // --out nor --key given, it is --out.
    const char* missing = p.ScriptFolders.empty() ? "--scripts"
                          : p.OutputRoot.empty()  ? "--out"
                          : p.Version.empty()     ? "--version"
                          : p.KeyFile.empty()     ? "--key"
                                                  : nullptr;
    if (missing) {
        error = std::string(missing) + " is required";
        return std::nullopt;
    }
    if (bundlesChosen && !p.BuiltinDataFolder) {
        error = "--builtin-bundles needs --builtin";
        return std::nullopt;
    }
    command.kind = PackerCommand::Kind::Pack;
    return command;
}

// Prefixes, stems and suffixes come from the constants in ContentPacker.h and follow them when
// they change. The text extensions are spelled out by hand, so a change to kTextExtensions must be
// repeated here.
std::string Usage() {
    std::ostringstream s;
    s << "content_packer: packs Lua scripts and assets into one package version for the client\n"
         "\n"
         "  content_packer --scripts DIR [--scripts DIR ...] [--assets DIR] [--asset-list FILE ...]\n"
         "                 --out DIR --version V --key FILE [--package NAME] [--sub-channel KEY] [--builtin DATA_DIR [--builtin-bundles LIST]]\n"
         "  content_packer --gen-key FILE --public-out FILE [--force]\n"
         "  content_packer --help\n"
         "\n"
         "Packing:\n"
         "  --scripts DIR      every *.lua under DIR becomes the text asset \""
      << kScriptPrefix
      << "<relative path>\" of the code bundle\n"
         "                     (stored plain); each is syntax-checked; \""
      << kEntryScript
      << "\" must be at the top; may repeat\n"
         "  --assets DIR       every file under DIR (names starting with '.' skipped) becomes \""
      << kAssetPrefix
      << "<relative path>\",\n"
         "                     addressed by its file name up to the first '.'; files directly in DIR go to the bundle\n"
         "                     \""
      << kRootAssetStem << "\", files under a top folder F to \"" << kRootAssetStem << "_F\", files under \""
      << kRawFolder
      << "/\" each become a raw file;\n"
         "                     *"
      << kTemplateSuffix << " are templates, *" << kSceneSuffix
      << " scenes, .txt .json .csv .xml .yaml .yml .md .html .lua text,\n"
         "                     the rest binary; asset bundles are XOR-scrambled with the build's key (0x"
      << std::hex << static_cast<int>(assetpkg::build_config::kBundleXorKey) << std::dec
      << ")\n"
         "  --asset-list FILE  a JSON list of bundles of assets, each with its path, entry type (engine.SpriteAtlas,\n"
         "                     engine.GameObject, ...), payload file relative to FILE, optional address and tags;\n"
         "                     each payload is loaded once to check it (docs/ContentFormat.md); may repeat\n"
         "  --out DIR          the content root that content_server --root serves; the hot-update root is\n"
         "                     DIR/<sub-channel>/"
      << PlatformStr::adr
      << "/ with <package>.version, <package>_<version>.json, its .sig and the bundles\n"
         "  --version V        the package version, a plain name (A-Z a-z 0-9 . _ -)\n"
         "  --key FILE         the PEM Ed25519 private key that signs the manifest (never under --out)\n"
         "  --package NAME     the package name (default "
      << kDefaultPackage
      << ")\n"
         "  --sub-channel KEY  the first folder of the hot-update root (default "
      << BuildKeys::SubChannel
      << ")\n"
         "  --builtin DATA_DIR ship files in the application data folder DATA_DIR: the version file, manifest,\n"
         "                     signature and bundles into DATA_DIR/StreamingAssets/Bundles/<package>/ (replaced),\n"
         "                     their list into DATA_DIR/Resources/BuildinFileManifest.json (other packages kept)\n"
         "  --builtin-bundles  all (default: every bundle but the code bundle), none, or stems: assets,assets_UI\n"
         "\n"
         "Keys:\n"
         "  --gen-key FILE     make an Ed25519 key pair: the private key into FILE (mode 600; keep it out of the\n"
         "                     repository), refused when FILE exists unless --force\n"
         "  --public-out FILE  the public key as 64 hex digits: the CMake setting CLIENT_MANIFEST_PUBLIC_KEY\n"
         "\n"
         "Exit codes: 0 done, 1 failed (the message names the bad input), 2 bad arguments.\n";
    return s.str();
}

// Makes the pair in memory first, then the folders, then the files. Throws std::runtime_error when
// the public file cannot be written, and lets errors from making folders pass through to the
// caller.
std::string GenerateKeyFiles(const fs::path& privateKeyFile, const fs::path& publicKeyFile, bool force) {
    std::error_code ec;
    if (!force && fs::exists(privateKeyFile, ec))
        throw PackError("'" + privateKeyFile.string() +
                        "' exists; a replaced signing key is lost for good (--force "
                        "replaces it)");
    const assetpkg::Ed25519KeyPair pair = assetpkg::GenerateEd25519KeyPair();
    if (privateKeyFile.has_parent_path()) fs::create_directories(privateKeyFile.parent_path());
    if (publicKeyFile.has_parent_path()) fs::create_directories(publicKeyFile.parent_path());
    // Written before the public file: if that one then fails, the private key is already in place,
    // and another run with the same name is refused unless forced.
    assetpkg::WritePrivateKeyFile(privateKeyFile, pair.PrivateKeyPem);
    std::ofstream out(publicKeyFile, std::ios::binary | std::ios::trunc);
    out << pair.PublicKeyHex << "\n";
    if (!out) throw std::runtime_error("cannot write '" + publicKeyFile.string() + "'");
    return pair.PublicKeyHex;
}

int RunMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<PackerCommand> command = ParseArguments(args, error);
    if (!command) {
        err << "content_packer: " << error << "\n\n" << Usage();
        return 2;
    }
    try {
        switch (command->kind) {
        case PackerCommand::Kind::Help:
            out << Usage();
            return 0;
        case PackerCommand::Kind::GenerateKey: {
            const std::string publicKey =
                GenerateKeyFiles(command->privateKeyOut, command->publicKeyOut, command->force);
            out << "content_packer: private key " << command->privateKeyOut.string() << ", public key "
                << command->publicKeyOut.string() << ": " << publicKey << std::endl;
            return 0;
        }
        case PackerCommand::Kind::Pack:
            Pack(command->pack, out);
            out.flush();
            return 0;
        }
    } catch (const std::exception& e) {
        // Progress lines still buffered come out before the message, so the two keep their order
        // when both streams end in the same place.
        out.flush();
        err << "content_packer: error: " << e.what() << std::endl;
        return 1;
    }
    // Reached only when `kind` holds none of the enum's values; the cases above all return.
    return 1;
}

} // namespace content_packer
