/*
 * Opens bundles from files, memory or streams and turns their entries into objects on demand. The
 * load calls wrap the bytes in a source and meet in Open(), which checks the bundle and hands it
 * to the shared state that owns it; callers hold plain pointers. An asset goes from its table
 * entry through a CRC check to the loader for its type, and is then cached in the bundle.
 * Unloading frees the cache or moves it to a detached list. The shared state has no lock, so calls
 * must not overlap across threads.
 */
#include "engine/bundle/AssetBundle.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "engine/app/Player.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/TextAsset.h"
#include "engine/console/Debug.h"
#include "engine/scene/SceneFile.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::AssetBundle, "engine.AssetBundle", engine::Object)

namespace fmt = bundle_format;

// ---- sources of bundle bytes ----------------------------------------------------------------------------

namespace detail {

// Random access to the bundle's bytes; every read is checked against Size() by the caller.
class BundleSource {
public:
    virtual ~BundleSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Reads exactly `size` bytes at `offset`; false when the source cannot deliver them.
    virtual bool Read(std::uint64_t offset, std::size_t size, char* out) = 0;
};

// Owns the whole bundle in memory; used for byte vectors and for streams that cannot seek.
class MemorySource final : public BundleSource {
public:
    explicit MemorySource(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    std::uint64_t Size() const override { return m_bytes.size(); }
    bool Read(std::uint64_t offset, std::size_t size, char* out) override {
        // The offset is tested first so that the subtraction cannot wrap, whereas offset + size
        // could. With 100 bytes, a read of 20 at offset 90 is refused because 20 is more than the
        // 10 left.
        if (offset > m_bytes.size() || size > m_bytes.size() - offset) return false;
        std::memcpy(out, m_bytes.data() + offset, size);
        return true;
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

// A seekable stream; the bundle starts `base` bytes into it and is `size` bytes long.
class StreamSource final : public BundleSource {
public:
    StreamSource(std::unique_ptr<std::istream> stream, std::uint64_t base, std::uint64_t size)
        : m_stream(std::move(stream)), m_base(base), m_size(size) {}
    std::uint64_t Size() const override { return m_size; }
    bool Read(std::uint64_t offset, std::size_t size, char* out) override {
        if (offset > m_size || size > m_size - offset) return false;
        // A read that ran into the end leaves error bits set, and with those the seek and all
        // later reads would fail.
        m_stream->clear();
        // Offsets inside a bundle count from its own start, so the base is added for bundles that
        // begin further into the stream.
        m_stream->seekg(static_cast<std::streamoff>(m_base + offset));
        if (!*m_stream) return false;
        m_stream->read(out, static_cast<std::streamsize>(size));
        // A short read counts as failure; the caller must not use a partly filled buffer.
        return m_stream->gcount() == static_cast<std::streamsize>(size);
    }

private:
    std::unique_ptr<std::istream> m_stream;
    std::uint64_t m_base;
    std::uint64_t m_size;
};

} // namespace detail

// ---- engine-wide state ----------------------------------------------------------------------------------

namespace {

constexpr const char* kMemorySource = "<memory>";
constexpr const char* kStreamSource = "<stream>";
constexpr std::size_t kChunkSize = 64 * 1024; // bytes read at a time for whole-bundle checks and stream copies

// Carries a message that starts with the bundle's source name. The catch blocks in Open(),
// LoadEntry() and ReadBytes() put "AssetBundle " in front of it.
class BundleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LoaderRecord {
    // The type that the loader makes, kept beside it so that a request for another type can be
    // refused before the payload is read.
    const Type* produces = nullptr;
    AssetBundle::Loader loader;
};

// A queued load. It holds the entry's name rather than a pointer to the entry, because the entries
// go away with the bundle, and the bundle may be unloaded before the request is served.
struct PendingRequest {
    Ref<AssetBundle> bundle;
    std::string name;
    const Type* type = nullptr;
    std::shared_ptr<AssetBundleRequest> request;
};

struct State {
    // Owns the open bundles in load order. Taking a bundle out of this list is what ends its life.
    std::vector<std::unique_ptr<AssetBundle>> loaded;
    std::vector<std::unique_ptr<Object>> detached; // left alive by Unload(false)
    std::map<std::string, LoaderRecord, std::less<>> loaders;
    std::vector<PendingRequest> pending;
    // Set when opening a bundle fails and cleared when one opens; failed asset loads are logged
    // but do not change it.
    std::string lastError;
    bool hookInstalled = false;
};

State& GetState() {
    // Built on first use, so a loader registered from another file's static initialiser finds the
    // registry ready with the built-in loaders already in it.
    static State state = [] {
        State s;
        s.loaders[AssetBundle::kTextAssetType] = {
            &TypeOf<TextAsset>(), [](std::string name, std::string payload, const std::string&) {
                return std::make_unique<TextAsset>(std::move(name), std::move(payload));
            }};
        // Binary entries use the text loader too: the payload travels in a std::string, which can
        // hold zero bytes.
        s.loaders[AssetBundle::kBinaryAssetType] = s.loaders[AssetBundle::kTextAssetType];
        s.loaders[AssetBundle::kTemplateType] = {
            &TypeOf<GameObject>(), [](std::string, std::string payload, const std::string& source) {
                // Parsing with exceptions off yields a discarded value on bad input, so the error
                // raised below can name the source.
                nlohmann::json data = nlohmann::json::parse(payload, nullptr, false);
                if (data.is_discarded()) throw BundleError(source + ": the template is not valid JSON");
                return std::unique_ptr<Object>(SceneFile::BuildTemplate(data, source).release());
            }};
        return s;
    }();
    return state;
}

std::uint16_t GetU16(const char* p) {
    // Read as unsigned, since a plain char of 0x80 or more may be negative and would spread its
    // sign into the upper bits. Low byte first: 0x34 0x12 gives 0x1234.
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}
std::uint32_t GetU32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    // Each byte is widened before its shift; as a signed int, a high byte moved by 24 could reach
    // the sign bit.
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}
std::uint64_t GetU64(const char* p) {
    // Two 32-bit halves, the low one first.
    return static_cast<std::uint64_t>(GetU32(p)) | (static_cast<std::uint64_t>(GetU32(p + 4)) << 32);
}

// Reads fields of the entry table without ever stepping past its end.
class TableReader {
public:
    // Keeps a reference to the table, so the string must outlive the reader.
    TableReader(const std::string& table, std::string source) : m_table(table), m_source(std::move(source)) {}
    // Take() never moves the position past the end, so this subtraction cannot wrap.
    std::size_t remaining() const { return m_table.size() - m_pos; }
    const char* Take(std::size_t n, std::string_view what) {
        // The single bounds check for all fields: strings and integers alike are fetched through
        // here. `what` tells the reader of the message which field was cut off.
        if (n > remaining()) throw BundleError(m_source + ": the entry table is truncated (" + std::string(what) + ")");
        const char* p = m_table.data() + m_pos;
        m_pos += n;
        return p;
    }
    std::string String(std::string_view what) {
        // Strings are stored as a 16-bit length and then that many bytes, so 5 0 is followed by
        // five characters. A length of 0 gives an empty string; whether that is allowed is decided
        // in ReadTable().
        const std::uint16_t length = GetU16(Take(2, what));
        return std::string(Take(length, what), length);
    }
    std::uint32_t U32(std::string_view what) { return GetU32(Take(4, what)); }
    std::uint64_t U64(std::string_view what) { return GetU64(Take(8, what)); }

private:
    const std::string& m_table;
    std::size_t m_pos = 0;
    std::string m_source;
};

std::string Hex(std::uint32_t v) {
    // Room for "0x", eight digits and the closing zero.
    char buffer[11];
    std::snprintf(buffer, sizeof buffer, "0x%08X", v);
    return buffer;
}

} // namespace

// ---- loading ---------------------------------------------------------------------------------------------

AssetBundle::AssetBundle(std::string source, std::unique_ptr<detail::BundleSource> data)
    : m_source(std::move(source)), m_data(std::move(data)) {}

// Defined here because destroying the data member needs the full BundleSource type, which is
// declared in this file.
AssetBundle::~AssetBundle() = default;

const std::string& AssetBundle::LastError() { return GetState().lastError; }

AssetBundle* AssetBundle::LoadFromFile(const std::filesystem::path& path, std::uint32_t crc, std::uint64_t offset) {
    const std::string source = path.string();
    std::error_code ec;
    // The error_code form reports a missing or unreadable file through ec and does not throw.
    const std::uintmax_t fileSize = std::filesystem::file_size(path, ec);
    std::string error;
    if (ec) {
        error = source + ": the file cannot be read (" + ec.message() + ")";
    } else if (offset > fileSize) {
        error = source + ": the offset " + std::to_string(offset) + " lies past the end of the file (" +
                std::to_string(fileSize) + " bytes)";
    }
    auto stream = std::make_unique<std::ifstream>(path, std::ios::binary);
    // Earlier errors are kept, so the log names the first cause and not the failed open that
    // follows from it.
    if (error.empty() && !*stream) error = source + ": the file cannot be opened";
    if (!error.empty()) {
        GetState().lastError = "AssetBundle " + error;
        Debug::LogError(GetState().lastError);
        return nullptr;
    }
    // The offset was checked against the file size, so the difference cannot wrap: a 1000-byte
    // file with offset 200 holds an 800-byte bundle. An offset equal to the size leaves 0 bytes,
    // which ReadTable() refuses as too short.
    auto data = std::make_unique<detail::StreamSource>(std::move(stream), offset, fileSize - offset);
    // The file name is a fallback for bundles whose table holds no name.
    return Open(source, std::move(data), crc, path.filename().string());
}

AssetBundle* AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes, std::uint32_t crc) {
    return Open(kMemorySource, std::make_unique<detail::MemorySource>(std::move(bytes)), crc, "");
}

AssetBundle* AssetBundle::LoadFromStream(std::unique_ptr<std::istream> stream, std::uint32_t crc) {
    if (!stream) {
        GetState().lastError = "AssetBundle <stream>: the stream is null";
        Debug::LogError(GetState().lastError);
        return nullptr;
    }
    // A seekable stream is read on demand; the rest is copied whole.
    stream->clear();
    // The bundle begins at the stream's current position, not at its first byte. A position of -1
    // means that the stream cannot tell, and then the copy below is used.
    const std::istream::pos_type start = stream->tellg();
    if (start != std::istream::pos_type(-1) && stream->seekg(0, std::ios::end)) {
        const std::istream::pos_type end = stream->tellg();
        if (end != std::istream::pos_type(-1) && end >= start) {
            const auto base = static_cast<std::uint64_t>(static_cast<std::streamoff>(start));
            // With a start of 100 and an end of 600 the bundle has 500 bytes and its byte 0 is
            // stream byte 100.
            const auto size = static_cast<std::uint64_t>(static_cast<std::streamoff>(end - start));
            auto data = std::make_unique<detail::StreamSource>(std::move(stream), base, size);
            return Open(kStreamSource, std::move(data), crc, "");
        }
    }
    // The failed position or seek call may have set error bits, which would make the copy loop
    // read nothing.
    stream->clear();
    std::vector<std::uint8_t> bytes;
    char buffer[kChunkSize];
    // The last, shorter block sets the fail bit but still delivers bytes, so the count is tested
    // as well. The read after it delivers 0 and ends the loop.
    while (stream->read(buffer, sizeof buffer) || stream->gcount() > 0)
        bytes.insert(bytes.end(), buffer, buffer + stream->gcount());
    return Open(kStreamSource, std::make_unique<detail::MemorySource>(std::move(bytes)), crc, "");
}

AssetBundle* AssetBundle::Open(std::string source, std::unique_ptr<detail::BundleSource> data, std::uint32_t crc,
                               std::string fallbackName) {
    State& s = GetState();
    // Owned locally until all checks have passed, so each failure path below frees the bundle and
    // its source.
    std::unique_ptr<AssetBundle> bundle(new AssetBundle(std::move(source), std::move(data)));
    try {
        // A crc of 0 skips the whole-bundle check; the table and the single payloads still have
        // their own checksums.
        if (crc != 0) {
            // Whole-bundle check before anything in it is trusted.
            std::vector<char> chunk(kChunkSize);
            // The running value is passed back into Crc32(), so the blocks give one checksum over
            // the whole bundle without loading it at once.
            std::uint32_t actual = 0;
            std::uint64_t done = 0;
            const std::uint64_t size = bundle->m_data->Size();
            while (done < size) {
                // The minimum is taken in 64 bits before the cast, so a large remainder is not
                // cut. A bundle of 150000 bytes is read as 65536, 65536 and 18928.
                const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunkSize, size - done));
                if (!bundle->m_data->Read(done, n, chunk.data()))
                    throw BundleError(bundle->m_source + ": read failed at byte " + std::to_string(done));
                actual = Crc32(std::string_view(chunk.data(), n), actual);
                done += n;
            }
            if (actual != crc) {
                throw BundleError(bundle->m_source + ": CRC mismatch (expected " + Hex(crc) + ", got " + Hex(actual) +
                                  ")");
            }
        }
        // The name comes from the table, so the duplicate check has to follow this call.
        bundle->ReadTable();
    } catch (const std::exception& e) {
        s.lastError = std::string("AssetBundle ") + e.what();
        Debug::LogError(s.lastError);
        return nullptr;
    }
    if (bundle->Name().empty()) bundle->SetName(std::move(fallbackName));
    // Bundles that are still nameless, such as those from memory without a stored name, skip the
    // check, and several can be open together.
    if (!bundle->Name().empty()) {
        for (const auto& other : s.loaded) {
            if (other->Name() == bundle->Name()) {
                s.lastError = "The AssetBundle '" + bundle->m_source +
                              "' can't be loaded because another AssetBundle with the same name '" + bundle->Name() +
                              "' is already loaded.";
                Debug::LogError(s.lastError);
                return nullptr;
            }
        }
    }
    // Cleared on success, so an old message is not taken for the result of this load.
    s.lastError.clear();
    // The list holds owners, so the returned pointer survives its growth and stays valid until the
    // bundle is unloaded.
    s.loaded.push_back(std::move(bundle));
    return s.loaded.back().get();
}

// Reads the header and the table and fills m_entries and m_index, throwing at the first problem.
// The checks build on each other: sizes are bounded before memory is allocated, and the table's
// checksum is compared before its fields are parsed.
void AssetBundle::ReadTable() {
    const std::uint64_t size = m_data->Size();
    // Also makes the later subtraction of the header size from the bundle size free of
    // wrap-around.
    if (size < fmt::kHeaderSize) {
        throw BundleError(m_source + ": not an asset bundle (" + std::to_string(size) +
                          " bytes, shorter than the header)");
    }
    char header[fmt::kHeaderSize];
    if (!m_data->Read(0, fmt::kHeaderSize, header)) throw BundleError(m_source + ": the header cannot be read");
    if (std::memcmp(header, fmt::kMagic, sizeof fmt::kMagic) != 0)
        throw BundleError(m_source + ": not an asset bundle (bad magic)");
    // The header holds the version at byte 4, flags at 6, the entry count at 8, the table size at
    // 12 and the table CRC at 16.
    const std::uint16_t version = GetU16(header + 4);
    if (version != fmt::kFormatVersion) {
        throw BundleError(m_source + ": unsupported format version " + std::to_string(version) + " (this build reads " +
                          std::to_string(fmt::kFormatVersion) + ")");
    }
    if (GetU16(header + 6) != 0) throw BundleError(m_source + ": unknown format flags");
    const std::uint32_t count = GetU32(header + 8);
    const std::uint32_t tableSize = GetU32(header + 12);
    const std::uint32_t tableCrc = GetU32(header + 16);
    if (tableSize > size - fmt::kHeaderSize) {
        throw BundleError(m_source + ": the entry table is truncated (" + std::to_string(tableSize) + " bytes, " +
                          std::to_string(size - fmt::kHeaderSize) + " in the file)");
    }
    // Bounded by the file's size: a count that cannot fit is refused before anything is reserved.
    if (count > tableSize / fmt::kMinEntrySize) {
        throw BundleError(m_source + ": the entry table is truncated (" + std::to_string(count) +
                          " entries cannot fit in " + std::to_string(tableSize) + " bytes)");
    }
    // The size is known to fit in the bundle, so a false value in the header cannot cause a larger
    // allocation than that.
    std::string table(tableSize, '\0');
    if (!m_data->Read(fmt::kHeaderSize, tableSize, table.data()))
        throw BundleError(m_source + ": the entry table cannot be read");
    // Compared before parsing, so damage is reported as such and not as some odd field.
    if (Crc32(table) != tableCrc) throw BundleError(m_source + ": the entry table is damaged (CRC mismatch)");

    TableReader reader(table, m_source);
    SetName(reader.String("bundle name"));
    const std::uint64_t payloadStart = fmt::kHeaderSize + tableSize;
    m_entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Entry e;
        const std::string what = "entry " + std::to_string(i);
        e.name = reader.String(what);
        e.type = reader.String(what);
        e.offset = reader.U64(what);
        e.size = reader.U64(what);
        e.crc = reader.U32(what);
        if (e.name.empty()) throw BundleError(m_source + ": entry " + std::to_string(i) + " has an empty name");
        if (e.type.empty()) throw BundleError(m_source + ": entry '" + e.name + "' has an empty type");
        // Offsets count from the start of the bundle, and a payload may not begin inside the
        // header or table. The size is compared with the bytes left, so a huge value cannot wrap:
        // in a 1000-byte bundle, offset 900 allows a size of 100 but not 101.
        if (e.offset < payloadStart || e.offset > size || e.size > size - e.offset) {
            throw BundleError(m_source + ": entry '" + e.name + "' lies past the end of the bundle (offset " +
                              std::to_string(e.offset) + ", size " + std::to_string(e.size) + ", bundle " +
                              std::to_string(size) + " bytes)");
        }
        // The index stores the position the entry is about to take, so this has to run before the
        // push. It copies the name, which the move below takes away.
        if (!m_index.emplace(e.name, m_entries.size()).second)
            throw BundleError(m_source + ": duplicate entry name '" + e.name + "'");
        m_entries.push_back(std::move(e));
    }
    // The count and the table size must agree to the byte; leftover bytes mean that one of them is
    // wrong.
    if (reader.remaining() != 0) {
        throw BundleError(m_source + ": the entry table has " + std::to_string(reader.remaining()) +
                          " bytes after its last entry");
    }
}

std::string AssetBundle::ReadPayload(const Entry& entry) {
    // Unload() drops the data source, so a read from a loader or destructor that still reaches the
    // bundle ends here.
    if (!m_data) throw BundleError(m_source + ": the bundle is unloaded");
    // Matters where size_t is 32 bits: the cast below would cut the size and read too little.
    if (entry.size > std::numeric_limits<std::size_t>::max())
        throw BundleError(m_source + ": entry '" + entry.name + "' is too large");
    std::string payload(static_cast<std::size_t>(entry.size), '\0');
    if (!m_data->Read(entry.offset, payload.size(), payload.data()))
        throw BundleError(m_source + ": entry '" + entry.name + "' cannot be read");
    // Checked on each read, so damage to one entry shows when that entry is used and leaves the
    // others loadable.
    const std::uint32_t actual = Crc32(payload);
    if (actual != entry.crc) {
        throw BundleError(m_source + ": entry '" + entry.name + "' is damaged (CRC mismatch: expected " +
                          Hex(entry.crc) + ", got " + Hex(actual) + ")");
    }
    return payload;
}

// ---- queries and assets ------------------------------------------------------------------------------------

const AssetBundle::Entry* AssetBundle::FindEntry(std::string_view name) const {
    auto it = m_index.find(name);
    // The index holds positions in m_entries, not pointers, so it was not upset while that vector
    // was filled.
    return it == m_index.end() ? nullptr : &m_entries[it->second];
}

bool AssetBundle::Contains(std::string_view name) const { return FindEntry(name) != nullptr; }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    names.reserve(m_entries.size());
    for (const Entry& e : m_entries)
        names.push_back(e.name);
    return names;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    std::vector<std::string> names;
    for (const Entry& e : m_entries) {
        if (e.type == kSceneType) names.push_back(e.name);
    }
    return names;
}

std::string AssetBundle::GetAssetType(std::string_view name) const {
    const Entry* e = FindEntry(name);
    // ReadTable() refuses empty types, so an empty result means that the name is unknown.
    return e ? e->type : std::string();
}

void AssetBundle::RegisterLoader(std::string entryType, const Type& produces, Loader loader) {
    // Registering a type again replaces its loader, built-in ones included. The address of
    // `produces` is kept, so that object must outlive the registry.
    GetState().loaders[std::move(entryType)] = LoaderRecord{&produces, std::move(loader)};
}

std::string AssetBundle::CheckEntry(std::string_view entryType, const std::string& name, const std::string& payload,
                                    const std::string& source) {
    if (entryType == kSceneType) {
        const nlohmann::json data = nlohmann::json::parse(payload, nullptr, false);
        // A failed parse gives a discarded value, which is not an object either, so one test
        // covers both cases.
        return data.is_object() ? std::string() : source + ": the scene is not a JSON object";
    }
    const State& s = GetState();
    const auto loader = s.loaders.find(entryType);
    if (loader == s.loaders.end()) return source + ": no loader for the entry type '" + std::string(entryType) + "'";
    try {
        // A trial run: the asset is built and dropped at once, and what counts is whether the
        // loader throws. An empty result string means that it did not.
        loader->second.loader(name, payload, source);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// Loads an entry or returns its cached object, which the bundle keeps owning. On failure it
// returns null and writes `*error`, which must not be null; logging is left to the caller, since
// the asynchronous path reports through its request.
Object* AssetBundle::LoadEntry(const Entry& entry, const Type* type, std::string* error) {
    State& s = GetState();
    auto loader = s.loaders.find(entry.type);
    if (loader == s.loaders.end()) {
        *error =
            "AssetBundle " + m_source + ": no loader for the type '" + entry.type + "' of entry '" + entry.name + "'";
        return nullptr;
    }
    // A null type accepts anything. The test uses the loader's declared type, so it costs no read
    // and also covers objects already in the cache.
    if (type != nullptr && !type->IsAssignableFrom(*loader->second.produces)) {
        *error = "AssetBundle " + m_source + ": entry '" + entry.name + "' is a " + entry.type + ", not a " +
                 type->FullName();
        return nullptr;
    }
    if (auto it = m_loaded.find(entry.name); it != m_loaded.end()) {
        if (!it->second->IsDestroyed()) return it->second.get();
        // The dead entry has to go, because emplace below does not replace the value of an
        // existing key.
        m_loaded.erase(it); // destroyed by its user: read it again
    }
    try {
        const std::string source = m_source + ":" + entry.name;
        // The payload is read inside the try block, so read errors, checksum errors and loader
        // errors end in the same message path.
        std::unique_ptr<Object> asset = loader->second.loader(entry.name, ReadPayload(entry), source);
        if (!asset) throw BundleError(source + ": the loader returned nothing");
        // Taken before ownership moves into the cache; afterwards asset is null.
        Object* result = asset.get();
        m_loaded.emplace(entry.name, std::move(asset));
        return result;
    } catch (const std::exception& e) {
        *error = std::string("AssetBundle ") + e.what();
        return nullptr;
    }
}

Object* AssetBundle::LoadAsset(std::string_view name, const Type* type) {
    const Entry* entry = FindEntry(name);
    if (entry == nullptr) return nullptr;
    auto loader = GetState().loaders.find(entry->type);
    // A wrong type is a normal "not found" answer, not an error.
    if (type != nullptr && loader != GetState().loaders.end() && !type->IsAssignableFrom(*loader->second.produces))
        return nullptr;
    std::string error;
    // What can still fail here is a missing loader, the read, its checksum or the loader itself,
    // and those are logged. An unknown name has already returned null in silence.
    Object* asset = LoadEntry(*entry, type, &error);
    if (asset == nullptr) Debug::LogError(error);
    return asset;
}

// Gives the checked payload as stored, with no loader and no cache, so each call reads the source
// again. It works for any entry type, scenes included.
std::optional<std::string> AssetBundle::ReadBytes(std::string_view name) {
    const Entry* entry = FindEntry(name);
    if (entry == nullptr) return std::nullopt;
    try {
        return ReadPayload(*entry);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("AssetBundle ") + e.what());
        return std::nullopt;
    }
}

std::optional<nlohmann::json> AssetBundle::LoadSceneJson(std::string_view name) {
    const Entry* entry = FindEntry(name);
    if (entry == nullptr || entry->type != kSceneType) return std::nullopt;
    std::optional<std::string> payload = ReadBytes(name);
    // ReadBytes() has logged the reason already.
    if (!payload) return std::nullopt;
    nlohmann::json data = nlohmann::json::parse(*payload, nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        Debug::LogError("AssetBundle " + m_source + ": scene '" + std::string(name) + "' is not valid scene JSON");
        return std::nullopt;
    }
    return data;
}

// Looks the object up by address in this bundle's cache. Objects of other bundles and detached
// ones are not in it and give false.
bool AssetBundle::UnloadAsset(Object* asset) {
    for (auto it = m_loaded.begin(); it != m_loaded.end(); ++it) {
        if (it->second.get() == asset) {
            // Moved out first: a destructor that reaches back into the bundle sees a consistent cache.
            std::unique_ptr<Object> freed = std::move(it->second);
            m_loaded.erase(it);
            return true;
        }
    }
    return false;
}

// ---- asynchronous loads -----------------------------------------------------------------------------------

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name, const Type* type) {
    State& s = GetState();
    // The frame hook is installed at the first asynchronous load and once for all bundles.
    if (!s.hookInstalled) {
        s.hookInstalled = true;
        Player::AddStageHook(FrameStage::EarlyUpdate, [] { ProcessPendingRequests(); });
    }
    auto request = std::make_shared<AssetBundleRequest>();
    // Nothing is looked up yet: an unknown name or a wrong type is reported through the request
    // when the queue is processed. The type pointer must stay valid until then.
    s.pending.push_back(PendingRequest{Ref<AssetBundle>(this), std::string(name), type, request});
    return request;
}

void AssetBundle::ProcessPendingRequests() {
    // Requests made by completion handlers wait for the next frame.
    std::vector<PendingRequest> batch = std::move(GetState().pending);
    // A moved-from vector may hold anything valid, so it is emptied explicitly before new requests
    // can be added.
    GetState().pending.clear();
    for (PendingRequest& p : batch) {
        // One call for each request, so a return inside it ends that request and the loop goes on
        // with the next.
        Player::SafeCall([&] {
            // Asked anew for each request, since a handler of an earlier one in the batch may have
            // unloaded the bundle.
            AssetBundle* bundle = p.bundle.Get();
            if (bundle == nullptr) {
                p.request->Fail("The AssetBundle was unloaded before the asset '" + p.name + "' was loaded");
                return;
            }
            const Entry* entry = bundle->FindEntry(p.name);
            if (entry == nullptr) {
                p.request->Fail("AssetBundle " + bundle->m_source + ": no asset named '" + p.name + "'");
                return;
            }
            std::string error;
            Object* asset = bundle->LoadEntry(*entry, p.type, &error);
            if (asset == nullptr) {
                p.request->Fail(error);
                return;
            }
            // Stored before Complete(), so code that reacts to completion already finds the asset.
            p.request->m_asset.Reset(asset);
            p.request->Complete();
        });
    }
}

// ---- unloading ----------------------------------------------------------------------------------------------

void AssetBundle::DestroyNow() { Unload(true); }

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    State& s = GetState();
    auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [this](const auto& b) { return b.get() == this; });
    // A bundle that has left the list is already being unloaded, so a nested call from an asset's
    // destructor stops here.
    if (it == s.loaded.end()) return;
    // Ownership moves to a local before the erase; erasing the owner itself would free this object
    // while its method still runs.
    std::unique_ptr<AssetBundle> self = std::move(*it);
    s.loaded.erase(it);
    MarkDestroyed(); // pending requests see the bundle gone
    // Taken out of the member first, so destructors that reach back into the bundle find an empty
    // cache.
    auto loaded = std::move(m_loaded);
    m_loaded.clear();
    if (!unloadAllLoadedObjects) {
        for (auto& [name, asset] : loaded) {
            // Objects already destroyed by their users are left behind and freed with the rest
            // below.
            if (!asset->IsDestroyed()) s.detached.push_back(std::move(asset));
        }
    }
    loaded.clear();
    // Closes the stream or frees the buffer. The assets left in the cache are gone by now.
    m_data.reset();
    // `self` frees this object on return.
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<AssetBundle*> result;
    for (const auto& b : GetState().loaded)
        result.push_back(b.get());
    return result;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Unload() removes its bundle from the list, so the list is read again in each round and no
    // iterator is held across the call. Bundles go newest first.
    while (!GetState().loaded.empty())
        GetState().loaded.back()->Unload(unloadAllObjects);
    // Objects left by earlier Unload(false) calls belong to no bundle, so the loop above does not
    // reach them.
    if (unloadAllObjects) UnloadDetachedAssets();
}

void AssetBundle::UnloadDetachedAssets() {
    // Moved to a local first, so a destructor that changes the shared list does not disturb the
    // one being cleared.
    auto detached = std::move(GetState().detached);
    GetState().detached.clear();
    detached.clear();
}

} // namespace engine
