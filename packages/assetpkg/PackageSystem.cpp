/*
 * Keeps the process-wide set of packages and drives them once per frame. Initialize hooks Update
 * into the engine's early-update stage; Update stamps the frame start and ticks the packages,
 * whose work polls IsTimeSliceUsedUp against that stamp and reports through the log functions
 * here. All of it shares one SystemState without locks. CreatePackage works only between
 * Initialize and Destroy. The Package pointers handed out are borrowed and end with their package.
 */
#include "packages/assetpkg/PackageSystem.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "engine/app/Player.h"
#include "engine/console/Debug.h"

namespace assetpkg {

namespace {

// The packages list owns; defaultPackage only points, so whatever removes a package must also
// clear it.
struct SystemState {
    bool initialized = false;
    std::unique_ptr<ILogSink> sink;
    std::vector<std::unique_ptr<Package>> packages;
    Package* defaultPackage = nullptr;
    std::int64_t sliceMs = PackageSystem::kDefaultTimeSliceMilliseconds;
    std::chrono::steady_clock::time_point frameStart = std::chrono::steady_clock::now();
    engine::EventHandle hook = 0;
    bool updating = false;
};

// A local static is built on first use, so calls from other static initialisers find it ready.
SystemState& S() {
    static SystemState state;
    return state;
}

void RequireInitialized(const char* what) {
    if (!S().initialized)
        throw std::logic_error(std::string("assetpkg::PackageSystem::") + what +
                               ": the package system is not initialised");
}

} // namespace

void PackageSystem::Initialize(std::unique_ptr<ILogSink> logSink) {
    SystemState& s = S();
    // The sink is replaced even on a repeated call; the return below then keeps a second frame
    // hook from being added.
    s.sink = std::move(logSink);
    if (s.initialized) return;
    s.initialized = true;
    s.hook = engine::Player::AddStageHook(engine::FrameStage::EarlyUpdate, [] { PackageSystem::Update(); });
}

void PackageSystem::Destroy() {
    SystemState& s = S();
    if (!s.initialized) return;
    // Cleared before the packages go, so a callback run during their destruction gets null rather
    // than a dead pointer.
    s.defaultPackage = nullptr;
    // Newest first, so a package made from another's callbacks goes before it.
    while (!s.packages.empty()) {
        // Taken off the list before it is destroyed, so lookups from its callbacks no longer find
        // it. The loop tests the list afresh each time, so a package created meanwhile goes too.
        auto package = std::move(s.packages.back());
        s.packages.pop_back();
        package.reset();
    }
    engine::Player::RemoveStageHook(engine::FrameStage::EarlyUpdate, s.hook);
    s.hook = 0;
    s.initialized = false;
    // The sink goes last, since packages may still log while they are torn down.
    s.sink.reset();
}

bool PackageSystem::IsInitialized() { return S().initialized; }

void PackageSystem::SetOperationSystemMaxTimeSliceMs(std::int64_t milliseconds) {
    S().sliceMs = std::max<std::int64_t>(1, milliseconds);
}

std::int64_t PackageSystem::OperationSystemMaxTimeSliceMs() { return S().sliceMs; }

bool PackageSystem::IsTimeSliceUsedUp() {
    // Measured from the frame start set by Update, so all packages draw on one slice; with a slice
    // of 30 it is used up from exactly 30 ms on.
    const auto used = std::chrono::steady_clock::now() - S().frameStart;
    return used >= std::chrono::milliseconds(S().sliceMs);
}

Package* PackageSystem::CreatePackage(std::string_view packageName) {
    RequireInitialized("CreatePackage");
    if (!IsPlainFileName(packageName))
        throw std::invalid_argument("Package name is not a plain name: '" + std::string(packageName) + "'");
    if (ContainsPackage(packageName))
        throw std::invalid_argument("Package already exists: " + std::string(packageName));
    S().packages.push_back(std::make_unique<Package>(std::string(packageName)));
    return S().packages.back().get();
}

Package* PackageSystem::GetPackage(std::string_view packageName) {
    Package* p = TryGetPackage(packageName);
    if (p == nullptr) throw std::invalid_argument("No package named " + std::string(packageName));
    return p;
}

Package* PackageSystem::TryGetPackage(std::string_view packageName) {
    for (auto& p : S().packages) {
        if (p->PackageName() == packageName) return p.get();
    }
    return nullptr;
}

bool PackageSystem::ContainsPackage(std::string_view packageName) { return TryGetPackage(packageName) != nullptr; }

void PackageSystem::DestroyPackage(std::string_view packageName) {
    auto& list = S().packages;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p->PackageName() == packageName; });
    if (it == list.end()) return;
    if (S().defaultPackage == it->get()) S().defaultPackage = nullptr;
    auto package = std::move(*it);
    list.erase(it);
    package.reset();
}

std::vector<Package*> PackageSystem::GetAllPackages() {
    std::vector<Package*> out;
    for (auto& p : S().packages)
        out.push_back(p.get());
    return out;
}

void PackageSystem::SetDefaultPackage(Package* package) { S().defaultPackage = package; }
Package* PackageSystem::DefaultPackage() { return S().defaultPackage; }

void PackageSystem::Log(std::string_view message) {
    if (S().sink)
        S().sink->Log(message);
    else
        engine::Debug::Log(message);
}

void PackageSystem::Warning(std::string_view message) {
    if (S().sink)
        S().sink->Warning(message);
    else
        engine::Debug::LogWarning(message);
}

void PackageSystem::Error(std::string_view message) {
    if (S().sink)
        S().sink->Error(message);
    else
        engine::Debug::LogError(message);
}

void PackageSystem::Exception(const std::exception& exception) {
    if (S().sink)
        S().sink->Exception(exception);
    else
        engine::Debug::LogException(exception);
}

void PackageSystem::Update() {
    SystemState& s = S();
    // The updating flag turns an Update called from a package's callback into a no-op, which also
    // keeps the frame start from being reset midway.
    if (!s.initialized || s.updating) return;
    s.updating = true;
    s.frameStart = std::chrono::steady_clock::now();
    // A callback may create or destroy packages: walk a snapshot and skip the ones that went away.
    std::vector<Package*> snapshot = GetAllPackages();
    for (Package* p : snapshot) {
        // Compares addresses only, since p may already be destroyed. Packages created during the
        // walk are not in the snapshot and get their first tick in the next Update.
        const bool alive = std::any_of(s.packages.begin(), s.packages.end(), [&](auto& q) { return q.get() == p; });
        if (alive) p->Tick();
    }
    s.updating = false;
}

} // namespace assetpkg
