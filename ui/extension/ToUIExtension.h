#pragma once
// Small helpers that the scripts call: chat filters (sensitive words, rich-text links), a screen capture
// into a raw image, end-of-frame callbacks, HTML-style colour texts, the soft restart and player-preference
// texts. Stateless apart from its two link patterns; the scripts reach one shared instance
// (ToUIExtension.New()). Chat texts are UTF-8 and counted in UTF-16 units. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/Texture.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class RawImage;
}

class ToUIExtension final : public engine::Object {
    ENGINE_TYPE(ToUIExtension)
public:
    static constexpr const char* DefaultMark = "*";
    static constexpr const char* StandaloneEdition = "varnea"; // masks only words that stand alone
    static constexpr const char* GameSceneName = "Game";
    static constexpr const char* CaptureTextureName = "ScreenCapture";

    // The link tag pattern <link=[^>\n\s]+> (single-line) and the closing tag that FilterChatHref removes.
    const std::string linkRegex = "<link=[^>\\n\\s]+>";
    const std::string repStr = "</link>";

    ToUIExtension() : engine::Object("ToUIExtension") {}

    // The instance the scripts share; lives for the process.
    static ToUIExtension* Shared();

    // `msg` with the words of the sensitive list masked: each character of a word becomes `repl` ("*" when
    // none; an empty mark deletes the word). Edition "varnea" masks a word only when its first occurrence
    // stands alone between white space or the message's ends. Inside the editor the message comes back
    // as it is. Finally "sp*ite" becomes "sprite".
    std::string FilterChatWord(const std::string& msg, const std::optional<std::string>& repl) const;
    // True when `msg` contains a word of the sensitive list (ordinal).
    bool CheckChatWord(const std::string& msg) const;
    // When `msg` holds a link tag: every link tag removed, then every "</link>"; else `msg` unchanged.
    std::string FilterChatHref(const std::string& msg) const;

    // At the end of this frame (on Provider::CoroutineStarter()): captures the screen into a new texture
    // (CapturedTexture()), shows it on `rawimage` and activates the image's first child. Raises
    // std::invalid_argument without a coroutine starter.
    void CapScreenToRawImage(engine::RawImage* rawimage) const;
    // At the end of this frame, calls `action` when it is set (on Provider::CoroutineStarter()).
    void ToWaitEndFrame(std::function<void()> action) const;
    // At the end of this frame, calls `callback`; an unset callback raises std::invalid_argument at once.
    void YieldFrame(std::function<void()> callback) const;

    // The colour of an HTML-style text ("#RRGGBB", "#RRGGBBAA", short forms, names); (0,0,0,0) when it does
    // not parse.
    engine::Color ColorToRGBA(const std::string& color) const;
    // "RRGGBBAA" / "RRGGBB", upper-case, without "#".
    std::string RGBAToColor(engine::Color colour) const;
    std::string RGBToColor(engine::Color colour) const;

    // Loads the scene "Game" (single) unless it is active, then starts GameSceneManager::ReStart; returns
    // at once. Without a GameSceneManager the error is logged.
    void RestartGame() const;

    // Stores `value` in the player preferences (not saved to disk here).
    void SetString(const std::string& key, const std::string& value) const;
    // The stored text; `defaultVal` when nothing or an empty text is stored.
    std::string GetString(const std::string& key, const std::string& defaultVal) const;

    // The texture of the last capture; null before the first. Replaced (and the old one freed) by the next.
    static engine::Texture2D* CapturedTexture();
};
