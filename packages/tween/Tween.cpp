#include "packages/tween/Tween.h"

#include <cmath>
#include <exception>
#include <vector>

#include "engine/app/Clock.h"
#include "engine/app/Player.h"
#include "engine/console/Debug.h"

namespace tween {

namespace detail {
struct TweenState {
    float from = 0;
    float to = 0;
    float duration = 0; // seconds
    double elapsed = 0; // seconds; double so that many float frame steps add up without drift
    float value = 0;
    Ease ease = Ease::Linear;
    bool ignoreTimeScale = false;
    bool ended = false;
    bool complete = false;
    bool linked = false;
    engine::Ref<engine::Object> link;
    std::function<void(float)> setter;
    std::function<void(float)> onStep;
    std::function<void()> onComplete;
};
} // namespace detail

namespace {

using detail::TweenState;

// Steps summed from float frame times miss an exact duration by a few ulps; this much short counts as done.
constexpr double kCompletionToleranceSeconds = 1e-6;

struct Runtime {
    std::vector<std::shared_ptr<TweenState>> tweens; // in creation order
    bool hookAdded = false;
    bool updating = false;
};

Runtime& Rt() {
    static Runtime runtime;
    return runtime;
}

// Runs a callback; logs what escapes it and reports whether it returned normally.
template <class F> bool Guarded(F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    } catch (...) {
        engine::Debug::LogException("Exception: unknown exception", "");
    }
    return false;
}

bool LinkLost(const TweenState& s) { return s.linked && s.link == nullptr; }

// Hands the current value to the setter and the step callback; false when one of them threw.
bool Step(TweenState& s) {
    const float v = s.value;
    const bool endedBefore = s.ended;
    if (s.setter && !Guarded([&] { s.setter(v); })) return false;
    if (s.ended && !endedBefore) return true; // killed by the setter
    if (s.onStep && !Guarded([&] { s.onStep(v); })) return false;
    return true;
}

void Finish(TweenState& s) {
    // Ended first: a callback that kills or completes this tween again finds it done.
    s.ended = true;
    s.complete = true;
    s.elapsed = s.duration;
    s.value = s.to;
    if (!Step(s)) return;
    if (s.onComplete) Guarded([&] { s.onComplete(); });
}

void Advance(TweenState& s) {
    if (s.ended) return;
    if (LinkLost(s)) {
        s.ended = true;
        return;
    }
    const float dt = s.ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    s.elapsed += dt;
    if (s.elapsed + kCompletionToleranceSeconds >= s.duration) {
        Finish(s);
        return;
    }
    const float t = static_cast<float>(s.elapsed / s.duration);
    s.value = s.from + (s.to - s.from) * Evaluate(s.ease, t);
    if (!Step(s)) s.ended = true;
}

void KillState(TweenState& s, bool complete) {
    if (s.ended) return;
    if (complete && !LinkLost(s)) {
        Finish(s);
    } else {
        s.ended = true;
    }
}

void Compact() {
    std::erase_if(Rt().tweens, [](const std::shared_ptr<TweenState>& s) { return s->ended; });
}

void RunUpdate() {
    Runtime& rt = Rt();
    rt.updating = true;
    struct Guard {
        Runtime& rt;
        ~Guard() {
            rt.updating = false;
            Compact();
        }
    } guard{rt};
    // Tweens made by the callbacks wait for the next frame.
    const size_t count = rt.tweens.size();
    for (size_t i = 0; i < count && i < rt.tweens.size(); ++i) {
        std::shared_ptr<TweenState> s = rt.tweens[i];
        Advance(*s);
    }
}

void EnsureHook() {
    Runtime& rt = Rt();
    if (rt.hookAdded) return;
    rt.hookAdded = true;
    engine::Player::AddStageHook(engine::FrameStage::Update, [] { RunUpdate(); });
}

std::shared_ptr<TweenState> Start(float from, float to, float duration, std::function<void(float)> setter) {
    EnsureHook();
    auto s = std::make_shared<TweenState>();
    s->from = from;
    s->to = to;
    s->duration = std::isnan(duration) || duration < 0 ? 0.0f : duration;
    s->value = from;
    s->setter = std::move(setter);
    Rt().tweens.push_back(s);
    return s;
}

} // namespace

bool Tween::IsActive() const { return m_state && !m_state->ended; }
bool Tween::IsComplete() const { return m_state && m_state->complete; }
float Tween::value() const { return m_state ? m_state->value : 0.0f; }
float Tween::elapsed() const { return m_state ? static_cast<float>(m_state->elapsed) : 0.0f; }
float Tween::duration() const { return m_state ? m_state->duration : 0.0f; }

Tween& Tween::SetEase(Ease ease) {
    if (m_state) m_state->ease = ease;
    return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (m_state) m_state->ignoreTimeScale = ignore;
    return *this;
}

Tween& Tween::SetLink(const engine::Object* owner) {
    if (!m_state) return *this;
    m_state->linked = owner != nullptr;
    m_state->link.Reset(const_cast<engine::Object*>(owner));
    return *this;
}

Tween& Tween::OnUpdate(std::function<void(float)> onStep) {
    if (m_state) m_state->onStep = std::move(onStep);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> onComplete) {
    if (m_state) m_state->onComplete = std::move(onComplete);
    return *this;
}

void Tween::Kill(bool complete) {
    if (!m_state || m_state->ended) return;
    // Hold the state: a callback may drop the last handle.
    std::shared_ptr<TweenState> s = m_state;
    KillState(*s, complete);
    if (!Rt().updating) Compact();
}

Tween To(float from, float to, float duration) { return Tween(Start(from, to, duration, nullptr)); }

Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    const float from = getter ? getter() : 0.0f;
    return Tween(Start(from, to, duration, std::move(setter)));
}

void KillAll(bool complete) {
    // A copy: completion callbacks may start new tweens, which stay.
    const std::vector<std::shared_ptr<TweenState>> running = Rt().tweens;
    for (const auto& s : running)
        KillState(*s, complete);
    if (!Rt().updating) Compact();
}

int ActiveCount() {
    int n = 0;
    for (const auto& s : Rt().tweens)
        n += s->ended ? 0 : 1;
    return n;
}

} // namespace tween
