#pragma once
// The package system: the set of packages, the default package, the log sink, and the per-frame time slice
// in which every package's operations advance (at the frame's early-update stage). Main thread only.
//
//   assetpkg::PackageSystem::Initialize();
//   auto* package = assetpkg::PackageSystem::CreatePackage("DefaultPackage");
//   assetpkg::PackageSystem::SetDefaultPackage(package);
//   auto init = package->InitializeAsync(std::move(parameters));  // then await it

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "packages/assetpkg/Hooks.h"
#include "packages/assetpkg/Package.h"

namespace assetpkg {

class PackageSystem {
public:
    static constexpr std::int64_t kDefaultTimeSliceMilliseconds = 30;

    // Starts the system with a log sink (null: engine::Debug). Repeated calls only replace the sink.
    static void Initialize(std::unique_ptr<ILogSink> logSink = nullptr);
    // Destroys every package (unloading their bundles, cancelling their operations, invalidating handles)
    // and stops the frame work. Safe to repeat.
    static void Destroy();
    static bool IsInitialized();

    // Milliseconds of real time per frame that operations may use before the rest waits for the next frame
    // (at least one step of each running operation happens every frame). Values below 1 count as 1.
    static void SetOperationSystemMaxTimeSliceMs(std::int64_t milliseconds);
    static std::int64_t OperationSystemMaxTimeSliceMs();
    // True when the current frame's slice is used up (operations check it between steps).
    static bool IsTimeSliceUsedUp();

    // Creates a package; throws std::logic_error before Initialize, std::invalid_argument for a name that is
    // not plain or already taken.
    static Package* CreatePackage(std::string_view packageName);
    // The package of that name; throws std::invalid_argument when there is none.
    static Package* GetPackage(std::string_view packageName);
    // The package of that name, or null.
    static Package* TryGetPackage(std::string_view packageName);
    static bool ContainsPackage(std::string_view packageName);
    // Destroys one package (as Destroy does); unknown names do nothing.
    static void DestroyPackage(std::string_view packageName);
    // Every package, in creation order.
    static std::vector<Package*> GetAllPackages();

    // The package that callers without a package name use; null until set.
    static void SetDefaultPackage(Package* package);
    static Package* DefaultPackage();

    // The sink's four levels (the packages write through these).
    static void Log(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(const std::exception& exception);

    // One frame's work now (the early-update hook calls it; tests may too).
    static void Update();
};

} // namespace assetpkg
