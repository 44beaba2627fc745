/*
 * Decides which pointer rays the mask takes, and turns pointer releases into btnEvent. The OnMask
 * methods set mastRect, and IsRaycastLocationValid tests each point against it. LoadSettings
 * stores paths, Awake resolves them, and Start uses the results to find the circle's graphic and
 * to listen to the skip button. A skip click sets isSkip, which LateUpdate consumes at the next
 * release so that the same press does not also raise btnEvent.
 */
#include "ui/guide/UserGuidance.h"

#include "engine/app/Player.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/scene/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/RectTransform.h"
#include "ui/input/detail/SceneRefs.h"

ENGINE_REGISTER_TYPE(::UserGuidance, "UserGuidance", engine::Behaviour, engine::ICanvasRaycastFilter)

namespace {

const UserGuidance::VoidDelegate& NoSkipCallback() {
    static const UserGuidance::VoidDelegate none = [] {};
    return none;
}

// Null both when no object has the name and when the object lacks the component.
template <class T> T* FindInScene(const char* objectName) {
    engine::GameObject* go = engine::GameObject::Find(objectName);
    return go != nullptr ? go->GetComponent<T>() : nullptr;
}

// The primary pointer went up in this frame: the left mouse button, or the first touch ending.
bool PrimaryReleased() {
    if (engine::PointerInput::GetMouseButtonUp(0)) return true;
    // The count is tested first because GetTouch(0) needs at least one touch.
    if (engine::PointerInput::touchCount() == 0) return false;
    const engine::TouchPhase phase = engine::PointerInput::GetTouch(0).phase;
    return phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled;
}

engine::Transform* FindTransform(const engine::Component& owner, const char* field, const std::string& path) {
    engine::GameObject* go = ui_detail::FindObject(owner, field, path);
    return go != nullptr ? go->transform() : nullptr;
}

} // namespace

UserGuidance::UserGuidance() : onSkipBtnClick(NoSkipCallback()) {}

// The members left out start at their defaults: the references found in Start, the listeners of
// btnEvent and the skip handle. The copy makes its own connection to the skip button in its own
// Start.
UserGuidance::UserGuidance(const UserGuidance& other)
    : engine::Behaviour(other), mastRect(other.mastRect), isShowAnim(other.isShowAnim), handTrans(other.handTrans),
      circleTrans(other.circleTrans), dialogLeft(other.dialogLeft), dialogright(other.dialogright),
      skipCount(other.skipCount), skipBtn(other.skipBtn), onSkipBtnClick(NoSkipCallback()), m_paths(other.m_paths) {}

void UserGuidance::OnSkipBtnClick() {
    // The local copy keeps the running function alive when the callback assigns a new one to the
    // field.
    VoidDelegate cb = onSkipBtnClick; // may replace itself
    // Leaves isSkip unset, so with an empty callback the release counts as an ordinary one in
    // LateUpdate.
    if (!cb) return;
    isSkip = true;
    cb();
}

void UserGuidance::ShowHand(bool shown) {
    if (engine::Transform* hand = handTrans.Get()) hand->gameObject()->SetActive(shown);
}

void UserGuidance::OnMaskRectShow(engine::RectTransform* rect, bool isShowEffect) {
    mastRect = engine::Rect{};
    isShowAnim = isShowEffect;
    engine::Transform* hand = handTrans.Get();
    // Without a target the hand stays where it is, yet it is still shown below when the effect is
    // on.
    if (isShowEffect && hand != nullptr && rect != nullptr) {
        const engine::Vector3 target = rect->position();
        const engine::Vector3 own = hand->position();
        // The hand keeps its own z, so only its place in the x-y plane follows the target.
        hand->SetPosition({target.x, target.y, own.z});
    }
    ShowHand(isShowAnim);
}

void UserGuidance::OnMaskRectHide() {
    isShowAnim = false;
    ShowHand(false);
    // Inside this area the ray test gives false: (1500, 800) lies within 0..3000 on both axes, so
    // the mask lets it through.
    mastRect = fullscreen;
}

void UserGuidance::OnMaskAll() {
    isShowAnim = false;
    ShowHand(false);
    mastRect = engine::Rect{};
}

void UserGuidance::OnMaskNone() { mastRect = fullscreen; }

bool UserGuidance::IsRaycastLocationValid(engine::Vector2 screenPoint, engine::Camera*) {
    // Inverted on purpose: a point inside the open area must not count as a hit on the mask.
    valid = !mastRect.Contains(screenPoint);
    return valid;
}

void UserGuidance::Awake() {
    handTrans.Reset(FindTransform(*this, "handTrans", m_paths.handTrans));
    circleTrans.Reset(FindTransform(*this, "circleTrans", m_paths.circleTrans));
    dialogLeft.Reset(FindTransform(*this, "dialogLeft", m_paths.dialogLeft));
    dialogright.Reset(FindTransform(*this, "dialogright", m_paths.dialogright));
    skipBtn.Reset(ui_detail::FindPart<engine::Button>(*this, "skipBtn", m_paths.skipBtn));
}

void UserGuidance::Start() {
    if (engine::Transform* circle = circleTrans.Get())
        circleAnim.Reset(circle->gameObject()->GetComponent<engine::Graphic>());
    uiCamera.Reset(FindInScene<engine::Camera>(kUICameraName));
    canvas.Reset(FindInScene<engine::Canvas>(kCanvasName));
    canvasScaler.Reset(FindInScene<engine::CanvasScaler>(kCanvasName));
    if (engine::Button* skip = skipBtn.Get()) {
        // The listener holds a reference instead of a bare this, so a click that arrives after
        // this component is gone finds null and does nothing.
        engine::Ref<UserGuidance> self(this);
        m_skipHandle = skip->onClick().Add([self] {
            if (UserGuidance* g = self.Get()) g->OnSkipBtnClick();
        });
    }
}

void UserGuidance::LateUpdate() {
    if (!PrimaryReleased()) return;
    // One release is swallowed per skip. The flag is cleared here, so the following release can
    // raise btnEvent again.
    if (isSkip) {
        isSkip = false;
        return;
    }
    clickCounter = 0;
    // With the default skipCount of 10 nothing is raised; settings or a script have to lower it to
    // 1 or less first.
    if (skipCount <= kRaisingSkipCount) engine::Player::SafeCall([this] { btnEvent.Invoke(); });
}

void UserGuidance::OnDestroy() {
    // A handle of 0 means that Start made no connection, so there is nothing to remove.
    if (engine::Button* skip = skipBtn.Get(); skip != nullptr && m_skipHandle != 0)
        skip->onClick().Remove(m_skipHandle);
    m_skipHandle = 0;
}

void UserGuidance::LoadSettings(const engine::Settings& settings) {
    settings.Get("handTrans", m_paths.handTrans);
    settings.Get("circleTrans", m_paths.circleTrans);
    settings.Get("dialogLeft", m_paths.dialogLeft);
    settings.Get("dialogright", m_paths.dialogright);
    settings.Get("skipBtn", m_paths.skipBtn);
    settings.Get("skipCount", skipCount);
    settings.Get("isShowAnim", isShowAnim);
    if (settings.Has("mastRect")) {
        nlohmann::json r;
        settings.Get("mastRect", r);
        // Size and element types are both checked before the four numbers are read by index.
        if (!r.is_array() || r.size() != 4) settings.Fail("mastRect", "[x, y, width, height]");
        for (const auto& v : r) {
            if (!v.is_number()) settings.Fail("mastRect", "[x, y, width, height]");
        }
        mastRect = engine::Rect{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
    }
}
