/*
 * Operations append a Call to m_calls, look up their scripted outcome and, where it calls for an
 * answer, queue a closure through Post. An early-update hook runs Deliver, which takes the whole
 * queue and runs it against the current listener, so an operation never calls the listener before
 * it returns. Closures carry copies of their data, so later changes to the answers don't alter
 * what is already queued. The mutex guards the queue alone; the listener, answers, recorded calls
 * and order counter have no lock.
 */
#include "packages/channelsdk/ChannelSdk.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/app/Player.h"
#include "engine/console/Debug.h"

namespace channelsdk {

namespace {

// Registered during static initialization. The lambda fetches the instance when it runs, so
// registering does not construct the SDK.
[[maybe_unused]] const engine::EventHandle s_deliveryHook =
    engine::Player::AddStageHook(engine::FrameStage::EarlyUpdate, [] { ChannelSdk::Instance().Deliver(); });

// ---- reading answers ----

Outcome ReadOutcome(const nlohmann::json& value, const std::string& key) {
    static const std::pair<const char*, Outcome> kNames[] = {{"Succeed", Outcome::Succeed},
                                                             {"Fail", Outcome::Fail},
                                                             {"Cancel", Outcome::Cancel},
                                                             {"Silent", Outcome::Silent}};
    // The match is exact and case-sensitive: "succeed" or the number 0 ends in the throw below.
    if (value.is_string()) {
        for (const auto& [name, outcome] : kNames)
            if (value.get<std::string>() == name) return outcome;
    }
    throw std::invalid_argument("channel answers: '" + key + "' must be Succeed, Fail, Cancel or Silent, not " +
                                value.dump());
}

std::string ReadText(const nlohmann::json& value, const std::string& key) {
    if (!value.is_string()) throw std::invalid_argument("channel answers: '" + key + "' must be a text");
    return value.get<std::string>();
}

} // namespace

Answers Answers::FromJson(std::string_view json) {
    // The false turns off the parser's exceptions; malformed text comes back as a discarded value
    // and is reported as invalid_argument like the other errors.
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) throw std::invalid_argument("channel answers: not a JSON object");
    // Filled locally and returned at the end, so a bad key after several good ones throws without
    // handing out a partial script.
    Answers answers;
    for (const auto& [key, value] : root.items()) {
        if (key == "init")
            answers.init = ReadOutcome(value, key);
        else if (key == "initError")
            answers.initError = ReadText(value, key);
        else if (key == "login")
            answers.login = ReadOutcome(value, key);
        else if (key == "loginError")
            answers.loginError = ReadText(value, key);
        else if (key == "logout")
            answers.logout = ReadOutcome(value, key);
        else if (key == "pay")
            answers.pay = ReadOutcome(value, key);
        else if (key == "roleReport")
            answers.roleReport = ReadOutcome(value, key);
        else if (key == "roleReportError")
            answers.roleReportError = ReadText(value, key);
        else if (key == "exit")
            answers.exit = ReadOutcome(value, key);
        else if (key == "hasExitDialog") {
            if (!value.is_boolean()) throw std::invalid_argument("channel answers: 'hasExitDialog' must be a boolean");
            answers.hasExitDialog = value.get<bool>();
        } else if (key == "channelType") {
            // A number written as 3.0 is a float to the parser and is refused.
            if (!value.is_number_integer())
                throw std::invalid_argument("channel answers: 'channelType' must be an integer");
            answers.channelType = value.get<int32_t>();
        } else if (key == "user") {
            if (!value.is_object()) throw std::invalid_argument("channel answers: 'user' must be an object");
            // Fields are set one by one: {"uid": "7"} changes the uid and leaves the default name
            // and token.
            for (const auto& [field, text] : value.items()) {
                if (field == "uid")
                    answers.user.uid = ReadText(text, "user.uid");
                else if (field == "userName")
                    answers.user.userName = ReadText(text, "user.userName");
                else if (field == "token")
                    answers.user.token = ReadText(text, "user.token");
                else
                    throw std::invalid_argument("channel answers: unknown key 'user." + field + "'");
            }
        } else {
            // Refusing unknown keys keeps a misspelt one from silently leaving its default in
            // force.
            throw std::invalid_argument("channel answers: unknown key '" + key + "'");
        }
    }
    return answers;
}

ChannelSdk& ChannelSdk::Instance() {
    static ChannelSdk sdk;
    return sdk;
}

// Also decides who gets callbacks already queued, since Deliver reads the pointer at delivery
// time.
void ChannelSdk::SetListener(ChannelListener* listener) { m_listener = listener; }

// Stores copies of role and order, so the caller's objects may change or go away afterwards.
void ChannelSdk::Record(std::string operation, const GameRoleInfo& role, const OrderInfo& order) {
    m_calls.push_back({std::move(operation), role, order});
}

void ChannelSdk::Init() {
    Record("Init");
    switch (m_answers.init) {
    case Outcome::Succeed:
        Post([](ChannelListener& l) { l.onInitSuccess(); });
        break;
    case Outcome::Fail:
        // The error text is copied now; editing the answers before delivery has no effect on this
        // callback.
        Post([error = ErrorMsg{m_answers.initError}](ChannelListener& l) { l.onInitFailed(error); });
        break;
    default:
        break;
    }
}

void ChannelSdk::Login() {
    Record("Login");
    switch (m_answers.login) {
    case Outcome::Succeed:
        Post([user = m_answers.user](ChannelListener& l) { l.onLoginSuccess(user); });
        break;
    case Outcome::Fail:
        Post([error = ErrorMsg{m_answers.loginError}](ChannelListener& l) { l.onLoginFailed(error); });
        break;
    default:
        break;
    }
}

void ChannelSdk::Logout() {
    Record("Logout");
    if (m_answers.logout == Outcome::Succeed) Post([](ChannelListener& l) { l.onLogoutSuccess(); });
}

void ChannelSdk::Pay(const OrderInfo& order, const GameRoleInfo& role) {
    Record("Pay", role, order);
    // Built before the outcome is looked at, so a silent payment uses up a number too: after
    // Reset, a silent Pay takes order-1 and the next one gets order-2.
    const PayResult result{kOrderIdPrefix + std::to_string(m_nextOrder++), order.cpOrderID, order.extrasParams};
    switch (m_answers.pay) {
    case Outcome::Succeed:
        Post([result](ChannelListener& l) { l.onPaySuccess(result); });
        break;
    case Outcome::Fail:
        Post([result](ChannelListener& l) { l.onPayFailed(result); });
        break;
    case Outcome::Cancel:
        Post([result](ChannelListener& l) { l.onPayCancel(result); });
        break;
    case Outcome::Silent:
        break;
    }
}

// Shared by both role reports. Success hands the listener the kind, failure hands it the scripted
// reason instead, so onFailed does not tell which report failed.
void ChannelSdk::ReportRole(const char* kind) {
    switch (m_answers.roleReport) {
    case Outcome::Succeed:
        Post([text = std::string(kind)](ChannelListener& l) { l.onSucceed(text); });
        break;
    case Outcome::Fail:
        Post([text = m_answers.roleReportError](ChannelListener& l) { l.onFailed(text); });
        break;
    default:
        break;
    }
}

void ChannelSdk::CreateRole(const GameRoleInfo& role) {
    Record(kCreateRole, role);
    ReportRole(kCreateRole);
}

void ChannelSdk::EnterGame(const GameRoleInfo& role) {
    Record(kEnterGame, role);
    ReportRole(kEnterGame);
}

// Queues the confirmation but does not quit; ending the application is left to ExitGame.
void ChannelSdk::Exit() {
    Record("Exit");
    if (m_answers.exit == Outcome::Succeed) Post([](ChannelListener& l) { l.onExitSuccess(); });
}

// Quits straight after recording, with no callback queued and no scripted outcome consulted.
void ChannelSdk::ExitGame() {
    Record("ExitGame");
    engine::Application::Quit();
}

bool ChannelSdk::IsChannelHasExitDialog() const { return m_answers.hasExitDialog; }

int32_t ChannelSdk::GetChannelType() const { return m_answers.channelType; }

void ChannelSdk::Post(std::function<void(ChannelListener&)> callback) {
    std::lock_guard lock(m_queueMutex);
    m_queue.push_back(std::move(callback));
}

void ChannelSdk::Deliver() {
    std::vector<std::function<void(ChannelListener&)>> batch;
    {
        std::lock_guard lock(m_queueMutex);
        // Swapping under the lock lets the callbacks run without it. A callback that calls Login
        // reaches Post, which would otherwise lock the same non-recursive mutex again. What it
        // posts waits for the next Deliver: with A and B queued and A posting C, this pass runs A
        // and B only.
        batch.swap(m_queue);
    }
    for (auto& callback : batch) {
        // The listener is read for each callback: one callback may replace or remove it.
        if (m_listener == nullptr) {
            engine::Debug::LogWarning("channel SDK: a callback was dropped, no listener is registered");
            // The callback is not put back, so a listener registered later won't receive it.
            continue;
        }
        engine::Player::SafeCall([&] { callback(*m_listener); });
    }
}

// Callbacks that a running Deliver has already taken out are not counted.
size_t ChannelSdk::PendingCallbacks() const {
    std::lock_guard lock(m_queueMutex);
    return m_queue.size();
}

// When called from inside a callback, the rest of that batch is outside m_queue and is not
// cleared, but it finds a null listener and is dropped unless a new one is set meanwhile.
void ChannelSdk::Reset() {
    m_listener = nullptr;
    m_answers = Answers{};
    m_calls.clear();
    m_nextOrder = 1;
    std::lock_guard lock(m_queueMutex);
    m_queue.clear();
}

} // namespace channelsdk
