/*
 * Implements the helpers behind the script API on top of the chat text and HTML colour functions
 * in detail. Work that must wait goes through two coroutines: AtEndOfFrame, started on the
 * provider's coroutine starter, and Restart, which runs detached. The chat filters and colour
 * conversions finish within the call. The only state that changes here is the capture slot, which
 * CapScreenToRawImage refills and CapturedTexture reads.
 */
#include "ui/extension/ToUIExtension.h"

#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/console/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RawImage.h"
#include "host/GameSceneManager.h"
#include "host/Provider.h"
#include "host/detail/FindObjectOfType.h"
#include "packages/tasks/Tasks.h"
#include "startup/config/GlobalDefine.h"
#include "ui/extension/detail/ChatText.h"
#include "ui/extension/detail/HtmlColor.h"

ENGINE_REGISTER_TYPE(ToUIExtension, "ToUIExtension", engine::Object)

namespace detail = ui_extension_detail;

namespace {

constexpr std::u16string_view kLinkOpen = u"<link=";
constexpr char16_t kLinkClose = u'>';
constexpr char16_t kLineBreak = u'\n';

// Kept past static destruction: the last capture may be shown until the process ends.
std::unique_ptr<engine::Texture2D>& CaptureSlot() {
    static auto* texture = new std::unique_ptr<engine::Texture2D>();
    return *texture;
}

// The end of the link tag starting at `i`; npos when none starts there.
size_t MatchLinkTag(const std::u16string& text, size_t i) {
    // `i` must not exceed the text's length, or compare throws; FilterChatHref keeps it below.
    if (text.compare(i, kLinkOpen.size(), kLinkOpen) != 0) return std::u16string::npos;
    size_t j = i + kLinkOpen.size();
    const size_t first = j;
    while (j < text.size() && text[j] != kLinkClose && text[j] != kLineBreak && !detail::IsWhiteSpace(text[j]))
        ++j;
    // Needs at least one character between "=" and ">". For "<link=a>" at 0, j runs from 6 to 7
    // and the result is 8; "<link=>" gives npos, as does a tag broken by white space or the end of
    // the text.
    if (j == first || j >= text.size() || text[j] != kLinkClose) return std::u16string::npos;
    return j + 1;
}

// `action` is taken by value so that the coroutine owns it while it is suspended; a reference
// could dangle by the time the frame ends.
tasks::Task<> AtEndOfFrame(std::function<void()> action) {
    co_await tasks::WaitForEndOfFrame();
    if (action) action();
}

// The starter is checked before anything is scheduled, so the caller gets the exception directly
// and not from inside the coroutine.
void RunAtEndOfFrame(std::function<void()> action) {
    engine::Behaviour* starter = Provider::CoroutineStarter();
    if (starter == nullptr) throw std::invalid_argument("Provider.CoroutineStarter is invalid.");
    tasks::StartRoutine(starter, AtEndOfFrame(std::move(action)));
}

tasks::Task<> Restart() {
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    if (active == nullptr || active->Name() != ToUIExtension::GameSceneName) {
        auto load = engine::SceneManager::LoadSceneAsync(ToUIExtension::GameSceneName, engine::LoadSceneMode::Single);
        if (load != nullptr) co_await load;
    }
    // Looked up only after the load has been awaited, so that the search sees the objects of the
    // loaded scene. If LoadSceneAsync returned null, the search still runs on whatever is loaded.
    GameSceneManager* manager = host_detail::FindObjectOfType<GameSceneManager>();
    if (manager == nullptr) {
        engine::Debug::LogError("RestartGame: no GameSceneManager in the loaded scenes");
        co_return;
    }
    manager->ReStart();
}

} // namespace

ToUIExtension* ToUIExtension::Shared() {
    // Never freed: scripts may hold it until the very end of the process.
    static ToUIExtension* instance = new ToUIExtension();
    return instance;
}

std::string ToUIExtension::FilterChatWord(const std::string& msg, const std::optional<std::string>& repl) const {
    if (Provider::IsEditor()) return msg;
    std::vector<std::string> words;
    for (const WordsData& record : GlobalDefine::sensitiveList())
        words.push_back(record.word);
    return detail::MaskWords(msg, repl.value_or(DefaultMark), words, Provider::Platform_channel() == StandaloneEdition);
}

bool ToUIExtension::CheckChatWord(const std::string& msg) const {
    for (const WordsData& record : GlobalDefine::sensitiveList()) {
        // The empty test matters because find reports an empty word at position 0 in every
        // message. Unlike FilterChatWord, this check has no exception for the editor or for words
        // inside other words, so it can be true for a message that the filter leaves alone.
        if (!record.word.empty() && msg.find(record.word) != std::string::npos) return true;
    }
    return false;
}

std::string ToUIExtension::FilterChatHref(const std::string& msg) const {
    const std::u16string text = detail::ToUtf16(msg);
    std::u16string stripped;
    bool matched = false;
    for (size_t i = 0; i < text.size();) {
        const size_t end = MatchLinkTag(text, i);
        if (end == std::u16string::npos) {
            // No tag starts here, so one unit is copied and the search moves on by one.
            stripped += text[i++];
            continue;
        }
        matched = true;
        i = end;
    }
    if (!matched) return msg;
    return detail::ToUtf8(detail::ReplaceAll(stripped, detail::ToUtf16(repStr), u""));
}

void ToUIExtension::CapScreenToRawImage(engine::RawImage* rawimage) const {
    // The callback runs later, when the image may be gone, so it holds a Ref and tests it instead
    // of keeping the raw pointer.
    engine::Ref<engine::RawImage> target(rawimage);
    RunAtEndOfFrame([target] {
        // Done before the image is tested, so the slot is replaced even when the target has
        // vanished. The new texture is built before the assignment frees the old one.
        CaptureSlot() =
            std::make_unique<engine::Texture2D>(CaptureTextureName, engine::Screen::width(), engine::Screen::height());
        engine::RawImage* image = target.Get();
        if (image == nullptr) return;
        image->SetTexture(CaptureTextureName);
        engine::Transform* own = image->transform();
        if (own->childCount() > 0) own->GetChild(0)->gameObject()->SetActive(true);
    });
}

void ToUIExtension::ToWaitEndFrame(std::function<void()> action) const { RunAtEndOfFrame(std::move(action)); }

void ToUIExtension::YieldFrame(std::function<void()> callback) const {
    // AtEndOfFrame would silently skip an unset function, so this test is what makes the mistake
    // visible to the caller.
    if (!callback) throw std::invalid_argument("YieldFrame callback is invalid.");
    RunAtEndOfFrame(std::move(callback));
}

engine::Color ToUIExtension::ColorToRGBA(const std::string& color) const {
    return detail::ParseHtmlColor(color).value_or(engine::Color::Clear());
}

std::string ToUIExtension::RGBAToColor(engine::Color colour) const { return detail::ToHtmlString(colour, true); }

std::string ToUIExtension::RGBToColor(engine::Color colour) const { return detail::ToHtmlString(colour, false); }

// Forget lets the coroutine run on without a waiting caller, so its outcome is not reported back.
void ToUIExtension::RestartGame() const { Restart().Forget(); }

void ToUIExtension::SetString(const std::string& key, const std::string& value) const {
    engine::PlayerPrefs::SetString(key, value);
}

std::string ToUIExtension::GetString(const std::string& key, const std::string& defaultVal) const {
    std::string stored = engine::PlayerPrefs::GetString(key, "");
    return stored.empty() ? defaultVal : stored;
}

engine::Texture2D* ToUIExtension::CapturedTexture() { return CaptureSlot().get(); }
