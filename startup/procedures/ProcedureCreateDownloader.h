#pragma once
// Downloads every bundle of the active manifest that is neither shipped nor cached, with progress.

#include <cstdint>
#include <memory>
#include <string>

#include "packages/assetpkg/Operations.h"
#include "startup/procedures/ProcedureBase.h"

class ProcedureCreateDownloader : public ProcedureBase {
    ENGINE_TYPE(ProcedureCreateDownloader)
public:
    static constexpr const char* kDialogTitle = "CreateDownloader";
    static constexpr const char* kFailedFileText = "Failed to download file :\n ";
    static constexpr float kStartDelaySeconds = 0.5f;
    static constexpr float kMinimumSizeMb = 0.1f;

    bool UseNativeDialog() const override { return _useNativeDialog; }

    // The size text of the "HotFix" line: bytes in MiB as a float, at least 0.1, one decimal.
    static std::string SizeMbText(std::int64_t totalBytes);
    // Bytes downloaded since the previous call per second of this frame, floored.
    int CurrentSpeed();

    int _curTryCount = 0;
    int MaxTryCount = 0;

protected:
    void OnEnter(VovavAzurav::ProcedureOwner* procedureOwner) override;
    void OnLeave(VovavAzurav::ProcedureOwner* procedureOwner, bool isShutdown) override;

private:
    tasks::Task<> CreateDownloader();
    tasks::Task<> Download();
    void OnDownloadError(const std::string& fileName, const std::string& error);
    void OnDownloadProgress(int totalCount, int currentCount, std::int64_t totalBytes, std::int64_t currentBytes);
    void Fail(const std::string& fileName);
    void ClearUnusedCacheFiles();
    // The file the downloader gave up on; `error` when there is none (the step failed otherwise).
    std::string FailedFileOr(const std::string& error) const;

    VovavAzurav::ProcedureOwner* _procedureOwner = nullptr;
    std::shared_ptr<assetpkg::ResourceDownloaderOperation> _downloader;
    int _totalDownloadCount = 0;
    std::string _totalSizeMb;
    float _lastUpdateDownloadedSize = 0;
    bool _useNativeDialog = false;
    bool _failureShown = false; // one dialog per download, however it failed
};
