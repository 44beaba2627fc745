/*
 * Fetches outstanding resource files during start-up and moves on to ProcedureDownloadOver.
 * OnEnter starts CreateDownloader, which makes the operation, goes straight on when there is
 * nothing to fetch, and otherwise awaits Download. The steps share _downloader, which the
 * callbacks, the speed reading and OnLeave also use. Failures meet in Fail, which shows one dialog
 * per entry and retries by entering this procedure again.
 */
#include "startup/procedures/ProcedureCreateDownloader.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/app/Clock.h"
#include "engine/console/Debug.h"
#include "framework/log/Log.h"
#include "framework/module/GameModule.h"
#include "framework/utility/UtilityFile.h"
#include "framework/utility/UtilityText.h"
#include "packages/tasks/Tasks.h"
#include "resources/ResourceModule.h"
#include "startup/procedures/ProcedureDownloadOver.h"

ENGINE_REGISTER_TYPE(ProcedureCreateDownloader, "ProcedureCreateDownloader", ::ProcedureBase)

namespace {
constexpr float kBytesToMb = 1.0f / (1024.0f * 1024.0f); // 2^-20
}

// Converts to MiB and raises small sizes to the minimum, so a tiny patch does not read as 0.0:
// 1,572,864 bytes give "1.5", while 10,000 bytes (about 0.0095) give "0.1".
std::string ProcedureCreateDownloader::SizeMbText(std::int64_t totalBytes) {
    const float sizeMb = std::max(static_cast<float>(totalBytes) * kBytesToMb, kMinimumSizeMb);
    return VovavAzurav::Utility::Text::Format("{0:f1}", sizeMb);
}

// Each call moves the baseline, so a second call with no new bytes gives 0. Going from 2,000,000
// to 3,000,000 bytes in a 0.5 s frame gives 2,000,000. A zero-length frame returns 0 instead of
// dividing by it.
int ProcedureCreateDownloader::CurrentSpeed() {
    const float downloaded = _downloader ? static_cast<float>(_downloader->CurrentDownloadBytes()) : 0.0f;
    const float delta = engine::Time::deltaTime();
    const int speed = delta > 0 ? static_cast<int>(std::floor((downloaded - _lastUpdateDownloadedSize) / delta)) : 0;
    _lastUpdateDownloadedSize = downloaded;
    return speed;
}

void ProcedureCreateDownloader::OnEnter(VovavAzurav::ProcedureOwner* procedureOwner) {
    _procedureOwner = procedureOwner;
    ProcedureBase::OnEnter(procedureOwner);
    VovavAzurav::Log::Info("创建补丁下载器,准备更新");
    // The retry enters this procedure again; with the flag still set, Fail would return without
    // showing a dialog.
    _failureShown = false;
    // This handler takes what escapes the coroutine as an exception; failures the coroutine
    // handles itself call Fail directly and end normally.
    StartStep(CreateDownloader(), [this](const std::string& error) { Fail(FailedFileOr(error)); });
}

void ProcedureCreateDownloader::OnLeave(VovavAzurav::ProcedureOwner* procedureOwner, bool isShutdown) {
    // A downloader left running would race the next one over the same cache files.
    if (_downloader && !_downloader->IsDone()) {
        // Both callbacks capture this, so they are detached before the cancel; nothing the cancel
        // reports can then open a retry dialog for a procedure being left.
        _downloader->SetErrorCallback(nullptr);
        _downloader->SetProgressCallback(nullptr);
        _downloader->CancelDownload();
    }
    _downloader.reset();
    ProcedureBase::OnLeave(procedureOwner, isShutdown);
}

tasks::Task<> ProcedureCreateDownloader::CreateDownloader() {
    co_await tasks::Delay(kStartDelaySeconds);
    VovavAzurav::ResourceModule* resource = VovavAzurav::GameModule::Resource();
    try {
        // Thrown only to share the catch below with a failing CreateResourceDownloader.
        if (resource == nullptr) throw std::runtime_error("Resource component is invalid.");
        _downloader = resource->CreateResourceDownloader("");
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("The downloader could not be made: ") + e.what());
        Fail(e.what());
        co_return;
    }
    if (_downloader == nullptr) {
        Fail("");
        co_return;
    }
    // A new downloader counts its bytes from the start, so the baseline of CurrentSpeed has to
    // start again with it.
    _lastUpdateDownloadedSize = 0;
    // With nothing to fetch, Download is skipped, and with it the clearing of unused cache files.
    if (_downloader->TotalDownloadCount() == 0) {
        VovavAzurav::Log::Info("无更新");
        ChangeState<ProcedureDownloadOver>(_procedureOwner);
        co_return;
    }
    _totalDownloadCount = _downloader->TotalDownloadCount();
    _totalSizeMb = SizeMbText(_downloader->TotalDownloadBytes());
    VovavAzurav::Log::Info("HotFix {0} files, {1} MB", _totalDownloadCount, _totalSizeMb);
    SendMessage(StartupText::Get(StartupText::GetVersion), 0.0f);
    co_await Download();
}

tasks::Task<> ProcedureCreateDownloader::Download() {
    // The local copy keeps the operation alive across the wait and for the status checks after it,
    // even when OnLeave resets _downloader in the meantime.
    std::shared_ptr<assetpkg::ResourceDownloaderOperation> downloader = _downloader;
    // Both callbacks are set before BeginDownload, so that an error or progress report made right
    // at the start is not missed.
    downloader->SetErrorCallback(
        [this](const std::string& fileName, const std::string& error) { OnDownloadError(fileName, error); });
    downloader->SetProgressCallback(
        [this](int totalCount, int currentCount, std::int64_t totalBytes, std::int64_t currentBytes) {
            OnDownloadProgress(totalCount, currentCount, totalBytes, currentBytes);
        });
    downloader->BeginDownload();
    co_await tasks::WaitForOperation(downloader);
    // The wait also ends for a failed download, so the outcome has to be read from the status.
    if (downloader->Status() == assetpkg::OperationStatus::Succeeded) {
        ClearUnusedCacheFiles();
        ChangeState<ProcedureDownloadOver>(_procedureOwner);
        co_return;
    }
    // The error callback has shown the dialog; a download that failed without naming a file still needs one.
    if (!_failureShown) Fail(downloader->FailedFileName());
}

void ProcedureCreateDownloader::ClearUnusedCacheFiles() {
    // Bundles the new manifest no longer lists would otherwise pile up in the cache. Housekeeping only: a
    // failure to start it must not undo a download that succeeded.
    try {
        if (auto* resource = VovavAzurav::GameModule::Resource()) resource->ClearUnusedCacheFilesAsync("");
    } catch (const std::exception& e) {
        VovavAzurav::Log::Warning(std::string("Unused cache files were not cleared: ") + e.what());
    }
}

std::string ProcedureCreateDownloader::FailedFileOr(const std::string& error) const {
    // The downloader may not exist yet when the step fails, hence the null check before its file
    // name is asked for.
    return _downloader != nullptr && !_downloader->FailedFileName().empty() ? _downloader->FailedFileName() : error;
}

void ProcedureCreateDownloader::OnDownloadError(const std::string& fileName, const std::string& error) {
    (void)error; // the package logs it; the player sees the file name
    Fail(fileName);
}

void ProcedureCreateDownloader::OnDownloadProgress(int totalCount, int currentCount, std::int64_t totalBytes,
                                                   std::int64_t currentBytes) {
    (void)totalCount;
    (void)currentCount;
    const std::string text = VovavAzurav::Utility::Text::Format(
        "正在更新,{0}/{1}", VovavAzurav::Utility::File::GetByteLengthString(currentBytes),
        VovavAzurav::Utility::File::GetByteLengthString(totalBytes));
    // The text comes from the byte counts passed in, but the bar takes its value from the
    // downloader, or 0 once that has been dropped.
    SendMessage(text, _downloader ? _downloader->Progress() : 0.0f);
}

void ProcedureCreateDownloader::Fail(const std::string& fileName) {
    // The error callback and the end of Download can both report the same failure; the first one
    // wins and later ones are dropped.
    if (_failureShown) return;
    _failureShown = true;
    // Retrying goes through a state change, not a second BeginDownload, so OnLeave disposes of the
    // old downloader before OnEnter starts afresh.
    ShowRetryDialog(kDialogTitle, kFailedFileText + fileName,
                    [this] { ChangeState<ProcedureCreateDownloader>(_procedureOwner); });
}
