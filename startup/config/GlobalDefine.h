#pragma once
// Values fixed when the build is made: the start-up texts and the
// content-server paths derived from the build's keys. The paths are built on
// first use and never recomputed.

#include <array>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "startup/config/ServerInfo.h"

class GlobalDefine {
public:
    static constexpr size_t CSTextCount = 17;

    // The start-up texts, by index (see the table in the design).
    static const std::array<std::string, CSTextCount>& CSText();
    static const engine::Color& alpha0(); // (255, 255, 255, 0): transparent white once clamped
    static const engine::Color& alpha1(); // (255, 255, 255, 255): opaque white once clamped
    static const std::string& ABSuffix();
    static const std::string& packageName();
    static const std::string& ossPath();          // content-server base URL, ending in "/"
    static const std::string& hotfixServerPath(); // ossPath + sub-channel + "/" + "Android"
    static const std::string& serverPath();       // ossPath + "ServerPathJson/" + channel + ".txt"
    static const std::string& hotfixBGPath();
    static const std::string& cdnUrl();
    static const std::string& hotfixBG();
    static const std::string& obbPath();
    static bool isDownAll();
    static const std::string& ChannelStr(); // the channel key up to its first "_"
    static std::vector<WordsData>& sensitiveList(); // never filled; readers see an empty list
    static const std::string& SensitiveWord();
    static const std::string& SensitiveWordPath_CDN();
    static std::string SensitiveWordPath_Local(); // streaming-assets folder + "/" + SensitiveWord, on each read

    // Development only: replaces the build's base URL. Must run before the first use of any path;
    // returns false (and changes nothing) once the paths are built.
    static bool OverrideOssPath(std::string url);
    // Builds the values from a channel key and sub-channel key (the build's keys by default).
    struct Values;
    static Values Build(const std::string& ossPath, const std::string& channel, const std::string& subChannel);

    struct Values {
        std::array<std::string, CSTextCount> csText;
        engine::Color alpha0, alpha1;
        std::string abSuffix, packageName, ossPath, hotfixServerPath, serverPath, hotfixBGPath, cdnUrl, hotfixBG,
            obbPath, channelStr, sensitiveWord, sensitiveWordPathCdn;
        bool isDownAll = false;
    };

private:
    static const Values& V();
};
