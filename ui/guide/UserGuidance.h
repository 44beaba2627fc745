#pragma once
// The tutorial guidance mask: the mask graphic on this object takes every pointer ray outside the open
// rectangle (mastRect, screen pixels) and lets rays inside it through to what lies below. It points a hand
// at targets and offers a skip button. After the frame's updates, the release of the primary pointer raises
// btnEvent (when skipCount is 1 or less) unless that release ended a press of the skip button.

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class Camera;
class Canvas;
class CanvasScaler;
class Graphic;
class RectTransform;
} // namespace engine

class UserGuidance : public engine::Behaviour, public engine::ICanvasRaycastFilter {
    ENGINE_TYPE(UserGuidance)
public:
    using BtnEvent = engine::Event<>;
    using VoidDelegate = std::function<void()>;

    static constexpr const char* kUICameraName = "UICamera";
    static constexpr const char* kCanvasName = "Canvas";
    static constexpr int kDefaultSkipCount = 10;
    static constexpr int kRaisingSkipCount = 1; // btnEvent fires only while skipCount is at most this
    // The open area that lets every ray pass on a screen up to 3000 × 3000 pixels.
    static constexpr engine::Rect fullscreen{0, 0, 3000, 3000};

    engine::Rect mastRect;                          // open area, screen pixels; empty: the mask takes every ray
    engine::Ref<engine::Camera> uiCamera;           // found when started; may be none
    engine::Ref<engine::Canvas> canvas;             // found when started; may be none
    engine::Ref<engine::CanvasScaler> canvasScaler; // found when started; may be none
    bool valid = false;                             // result of the last ray test
    bool isShowAnim = true;                         // whether the hand is shown
    engine::Ref<engine::Transform> handTrans, circleTrans, dialogLeft, dialogright; // scene settings
    int clickCounter = 0;
    int skipCount = kDefaultSkipCount;
    engine::Ref<engine::Button> skipBtn;     // scene setting; may be none
    engine::Ref<engine::Graphic> circleAnim; // the animated graphic on circleTrans, taken when started
    BtnEvent btnEvent;
    VoidDelegate onSkipBtnClick; // a shared do-nothing callback at creation
    bool isSkip = false;         // the skip button was pressed in the current press

    UserGuidance();
    // A copy keeps the settings, with a fresh do-nothing skip callback and no listeners.
    UserGuidance(const UserGuidance& other);

    // Replaces onSkipBtnClick.
    void RegOnSkipBtnClick(VoidDelegate cb) { onSkipBtnClick = std::move(cb); }
    // The skip button's relay: marks the press as a skip and calls onSkipBtnClick when one is set.
    void OnSkipBtnClick();
    // Takes every ray; the hand is shown exactly when `isShowEffect`, moved to the target's world x and y.
    void OnMaskRectShow(engine::RectTransform* rect, bool isShowEffect);
    // Hides the hand and lets every ray pass.
    void OnMaskRectHide();
    // Hides the hand and takes every ray.
    void OnMaskAll();
    // Lets every ray pass; the hand is left as it is.
    void OnMaskNone();
    // True (the mask takes the ray) when `screenPoint` lies outside mastRect; kept in `valid`.
    bool IsRaycastLocationValid(engine::Vector2 screenPoint, engine::Camera* eventCamera) override;
    // Does nothing.
    void PlayCircleAnim() {}

    // Resolves the scene settings' paths.
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // "handTrans", "circleTrans", "dialogLeft", "dialogright", "skipBtn" (paths below this object),
    // "skipCount", "isShowAnim", "mastRect" ([x, y, width, height]).
    void LoadSettings(const engine::Settings& settings) override;

private:
    void ShowHand(bool shown);

    struct Paths {
        std::string handTrans, circleTrans, dialogLeft, dialogright, skipBtn;
    } m_paths;
    engine::EventHandle m_skipHandle = 0;
};
