/*
 * Works out the start-up texts and content-server paths once and serves them through static
 * accessors. One State holds the base URL, the built flag and the values; the first accessor to
 * reach V() runs Build with the build's keys and so fixes the base URL. OverrideOssPath has an
 * effect only before that moment. sensitiveList keeps its own static list and does not trigger the
 * build.
 */
#include "startup/config/GlobalDefine.h"

#include <mutex>

#include "engine/app/Application.h"
#include "startup/config/ConfigKeys.h"

#ifndef CLIENT_OSS_PATH
// Paths are appended straight to this text and only OverrideOssPath adds a missing slash, so a
// value set by the build needs its own final "/".
#define CLIENT_OSS_PATH "http://127.0.0.1:8088/" // content-server base URL; the build sets it
#endif

namespace {

struct State {
    std::string ossPath = CLIENT_OSS_PATH;
    bool built = false;
    GlobalDefine::Values values;
};

// A function-local static is made on the first call, so accessors also work while other files'
// static objects are still being initialised.
State& S() {
    static State state;
    return state;
}

constexpr float kSaturated = 255; // colour channels as the build writes them; the UI clamps to 0..1

} // namespace

// Depends on its arguments alone and leaves State untouched, so it can be run with other keys
// without fixing the real values. ossPath must end in "/": with "base/" and "mirel",
// hotfixServerPath becomes "base/mirel/Android".
GlobalDefine::Values GlobalDefine::Build(const std::string& ossPath, const std::string& channel,
                                         const std::string& subChannel) {
    Values v;
    // Callers pick texts by position, for example StartupText::UpdateDone is 12, so a new text
    // must not shift the others. An entry left out would not fail to compile; the last slot would
    // just be empty.
    v.csText = {"初始化失败，请重试!",
                "重试",
                "退出",
                "发现更新 ",
                ",是否下载?",
                "下载",
                "获取版本信息...",
                "更新版本信息失败，请检测网络链接后重试",
                "速度",
                "资源检查中...",
                "加载中...",
                "下载失败，请检查网络状态后重试",
                "更新完成",
                "正在重新启动游戏，请稍后...",
                "游戏启动",
                "正在加载所需资源",
                "连接服务器失败,请重试"};
    v.alpha0 = engine::Color(kSaturated, kSaturated, kSaturated, 0);
    v.alpha1 = engine::Color(kSaturated, kSaturated, kSaturated, kSaturated);
    v.abSuffix = ".ab";
    v.packageName = "DefaultPackage";
    v.ossPath = ossPath;
    v.hotfixServerPath = ossPath + subChannel + "/" + PlatformStr::adr;
    v.serverPath = ossPath + "ServerPathJson/" + channel + ".txt";
    v.hotfixBGPath = ossPath + subChannel + "/hotfix/hotfixBG.txt";
    v.cdnUrl = ossPath + subChannel + "/hotfix/TipsLabel.txt";
    v.hotfixBG = ossPath + subChannel + "/hotfix/1.png";
    v.obbPath = "";
    v.isDownAll = false;
    // Channel "mirel_wendle" gives "mirel"; "corvelle" has no underscore and is kept whole.
    const auto underscore = channel.find('_');
    v.channelStr = underscore == std::string::npos ? channel : channel.substr(0, underscore);
    v.sensitiveWord = "SensitiveWord/SensitiveWord.json";
    v.sensitiveWordPathCdn = ossPath + subChannel + "/" + v.sensitiveWord;
    return v;
}

const GlobalDefine::Values& GlobalDefine::V() {
    State& s = S();
    if (!s.built) {
        s.values = Build(s.ossPath, BuildKeys::Channel, BuildKeys::SubChannel);
        // Set after Build returns, so if Build throws, the next call tries again.
        s.built = true;
    }
    return s.values;
}

bool GlobalDefine::OverrideOssPath(std::string url) {
    State& s = S();
    if (s.built) return false;
    // Build joins without a separator, so "base" has to become "base/". An empty url stays empty,
    // which leaves the paths relative.
    if (!url.empty() && url.back() != '/') url += '/';
    s.ossPath = std::move(url);
    return true;
}

const std::array<std::string, GlobalDefine::CSTextCount>& GlobalDefine::CSText() { return V().csText; }
const engine::Color& GlobalDefine::alpha0() { return V().alpha0; }
const engine::Color& GlobalDefine::alpha1() { return V().alpha1; }
const std::string& GlobalDefine::ABSuffix() { return V().abSuffix; }
const std::string& GlobalDefine::packageName() { return V().packageName; }
const std::string& GlobalDefine::ossPath() { return V().ossPath; }
const std::string& GlobalDefine::hotfixServerPath() { return V().hotfixServerPath; }
const std::string& GlobalDefine::serverPath() { return V().serverPath; }
const std::string& GlobalDefine::hotfixBGPath() { return V().hotfixBGPath; }
const std::string& GlobalDefine::cdnUrl() { return V().cdnUrl; }
const std::string& GlobalDefine::hotfixBG() { return V().hotfixBG; }
const std::string& GlobalDefine::obbPath() { return V().obbPath; }
bool GlobalDefine::isDownAll() { return V().isDownAll; }
const std::string& GlobalDefine::ChannelStr() { return V().channelStr; }
const std::string& GlobalDefine::SensitiveWord() { return V().sensitiveWord; }
const std::string& GlobalDefine::SensitiveWordPath_CDN() { return V().sensitiveWordPathCdn; }

std::vector<WordsData>& GlobalDefine::sensitiveList() {
    static std::vector<WordsData> list;
    return list;
}

// Returned by value because the text is put together on each call. It still goes through V(), so
// it fixes the base URL like the other accessors.
std::string GlobalDefine::SensitiveWordPath_Local() {
    return engine::Application::streamingAssetsPath() + "/" + V().sensitiveWord;
}
