/*
 * Runs one audio source as a small state machine. Load takes a clip handle from the module's clip
 * pool, from a blocking load or from an asynchronous one, and each way ends in
 * OnAssetLoadComplete, which plays the clip or drops it in favour of a waiting request. Update has
 * to be called regularly, because it moves fades forward, starts the request waiting behind a fade
 * and notices that a sound has ended. Handles held by the clip pool are shared, so the agent
 * releases only those that PoolOwns denies.
 */
#include "media/audio/AudioAgent.h"

#include "engine/assets/AudioClip.h"
#include "engine/core/GameObject.h"
#include "framework/module/GameModule.h"
#include "framework/utility/UtilityText.h"
#include "media/audio/AudioCategory.h"
#include "media/audio/AudioData.h"
#include "media/audio/AudioModuleImp.h"
#include "resources/ResourceModule.h"

namespace VovavAzurav {

namespace {
constexpr const char* AgentObjectFormat = "Audio Agent Helper - {0} - {1}";
constexpr const char* AgentGroupNameFormat = "{0} - {1}";
// Here {1} is the already formatted agent group, not the index: group "Sfx" with index 1 gives
// "Master/Sfx/Sfx - 1".
constexpr const char* AgentGroupPathFormat = "Master/{0}/{1}";
} // namespace

AudioAgent::~AudioAgent() {
    // Asks the module's clip pool who owns the handle, so the module must still exist when an
    // agent with a load in flight is deleted.
    ReleaseLoadingHandle();
    AudioData::DeAlloc(_audioData);
    _audioData = nullptr;
}

std::unique_ptr<AudioAgent> AudioAgent::Create(const std::string& path, bool bAsync, AudioCategory* category,
                                               bool bInPool) {
    auto agent = std::make_unique<AudioAgent>();
    // Init comes first because a pooled or blocking load plays inside Load and needs the source by
    // then.
    agent->Init(category, 0);
    agent->Load(path, bAsync, bInPool);
    return agent;
}

void AudioAgent::Init(AudioCategory* category, int index) {
    _audioModuleImp = category->ModuleImp();
    engine::AudioMixerGroup* categoryGroup = category->AudioMixerGroup();
    const std::string groupName = categoryGroup != nullptr ? categoryGroup->Name() : std::string{};
    engine::GameObject* categoryObject = category->InstanceRoot();
    engine::GameObject* host =
        engine::GameObject::Create(Utility::Text::Format(AgentObjectFormat, groupName, index),
                                   categoryObject != nullptr ? categoryObject->transform() : nullptr);
    host->transform()->SetLocalPosition(engine::Vector3{});
    _transform.Reset(host->transform());

    auto* source = host->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    engine::AudioMixerGroup* output = categoryGroup;
    if (engine::AudioMixer* mixer = category->AudioMixer()) {
        const std::string agentGroup = Utility::Text::Format(AgentGroupNameFormat, groupName, index);
        auto matches = mixer->FindMatchingGroups(Utility::Text::Format(AgentGroupPathFormat, groupName, agentGroup));
        if (!matches.empty()) output = matches.front();
    }
    source->SetOutputAudioMixerGroup(output);
    const AudioGroupConfig& config = category->GetAudioGroupConfig();
    source->SetRolloffMode(config.audioRolloffMode);
    source->SetMinDistance(config.minDistance);
    source->SetMaxDistance(config.maxDistance);
    _source.Reset(source);
    // Stored, so the id can still be read after the source is gone.
    _instanceId = source->GetInstanceID();
}

void AudioAgent::Load(const std::string& path, bool bAsync, bool bInPool) {
    _inPool = bInPool;
    const auto state = _audioAgentRuntimeState;
    if (state == AudioAgentRuntimeState::Loading || state == AudioAgentRuntimeState::Playing ||
        state == AudioAgentRuntimeState::FadingOut) {
        // Overwrites an earlier waiting request: of three quick loads A, B and C, only A and C are
        // carried out.
        _pendingLoad = std::make_unique<LoadRequest>(LoadRequest{path, bAsync, bInPool});
        // The other two busy states need no push: the completion of the load or the end of the
        // running fade picks the request up.
        if (state == AudioAgentRuntimeState::Playing) BeginFadeout();
        return;
    }
    _duration = 0;
    if (path.empty()) return;
    _loadingPath = path;
    if (bInPool && _audioModuleImp != nullptr) {
        auto& pool = _audioModuleImp->AudioClipPool();
        if (auto it = pool.find(path); it != pool.end()) {
            auto handle = it->second;
            OnAssetLoadComplete(handle);
            return;
        }
    }
    ResourceModule* resources = GameModule::Resource();
    if (!bAsync) {
        OnAssetLoadComplete(resources->LoadAssetGetOperation<engine::AudioClip>(path));
        return;
    }
    _audioAgentRuntimeState = AudioAgentRuntimeState::Loading;
    auto handle = resources->LoadAssetAsyncHandle<engine::AudioClip>(path);
    // Without a handle no completion will ever arrive, and the agent would stay in Loading and
    // queue every later request.
    if (handle == nullptr) {
        OnAssetLoadComplete(nullptr);
        return;
    }
    // Stored before the callback is registered, so that a callback firing during registration
    // would clear it rather than leave a finished handle here.
    _loadingHandle = handle;
    std::weak_ptr<bool> alive = _alive;
    // Weak: the handle keeps its callbacks, so a strong capture would keep the handle alive forever.
    std::weak_ptr<assetpkg::AssetHandle> loading = handle;
    handle->OnCompleted([this, alive, loading](assetpkg::HandleBase&) {
        // The agent may be gone by now, so no member may be touched before this check.
        if (alive.expired()) return;
        // Locked before the reset below, since _loadingHandle may be the last strong reference.
        auto done = loading.lock();
        _loadingHandle.reset();
        OnAssetLoadComplete(done);
    });
}

bool AudioAgent::PoolOwns(const std::shared_ptr<assetpkg::AssetHandle>& handle) const {
    if (handle == nullptr || _audioModuleImp == nullptr) return false;
    auto& pool = _audioModuleImp->AudioClipPool();
    auto it = pool.find(_loadingPath);
    // Finding the path is not enough. When two agents load the same location at once, the pool
    // keeps the first handle and the second still belongs to its own agent.
    return it != pool.end() && it->second == handle;
}

void AudioAgent::OnAssetLoadComplete(const std::shared_ptr<assetpkg::AssetHandle>& handle) {
    // Only a clip that loaded is pooled: a failed handle kept there would stop the location from ever
    // loading again. Keyed by the location asked for, which is what later plays look up.
    const bool loaded = handle != nullptr && handle->IsValid() && handle->AssetObject() != nullptr;
    if (loaded && _inPool && _audioModuleImp != nullptr) {
        // Leaves an existing entry alone, which is why ownership is asked again below instead of
        // being taken from _inPool.
        _audioModuleImp->AudioClipPool().try_emplace(_loadingPath, handle);
    }
    const bool pooled = PoolOwns(handle);
    if (_pendingLoad != nullptr) {
        // This handle will not reach an AudioData, so it is released here unless the pool keeps
        // it.
        if (handle != nullptr && !pooled) handle->Release();
        // Must precede RunPendingLoad: in a busy state Load would only queue the request again.
        _audioAgentRuntimeState = AudioAgentRuntimeState::End;
        RunPendingLoad();
        return;
    }
    if (handle == nullptr) {
        _audioAgentRuntimeState = AudioAgentRuntimeState::End;
        return;
    }
    AudioData::DeAlloc(_audioData);
    _audioData = AudioData::Alloc(handle, pooled);
    engine::AudioSource* source = _source.Get();
    auto* clip = handle->GetAssetObject<engine::AudioClip>();
    // A load that brought no clip must not replay the clip the source still holds from before.
    if (source == nullptr || clip == nullptr) {
        _audioAgentRuntimeState = AudioAgentRuntimeState::End;
        return;
    }
    source->SetClip(clip);
    source->Play();
    // A source that did not start goes straight to End, which makes the agent free without waiting
    // for Update.
    _audioAgentRuntimeState = source->isPlaying() ? AudioAgentRuntimeState::Playing : AudioAgentRuntimeState::End;
}

void AudioAgent::RunPendingLoad() {
    // Moved out before Load runs, because a pooled or blocking load completes inside it, and
    // OnAssetLoadComplete would take a request still stored here as a reason to discard the new
    // clip.
    std::unique_ptr<LoadRequest> request = std::move(_pendingLoad);
    if (request != nullptr) Load(request->Path, request->BAsync, request->BInPool);
}

void AudioAgent::Stop(bool fadeout) {
    if (_source == nullptr) return;
    // Load calls BeginFadeout directly rather than Stop(true), as this line would drop the request
    // that the fade makes room for.
    _pendingLoad.reset();
    if (fadeout) {
        BeginFadeout();
    } else {
        StopNow();
    }
}

void AudioAgent::BeginFadeout() {
    if (_source == nullptr) return;
    _fadeoutTimer = FadeoutDuration;
    _audioAgentRuntimeState = AudioAgentRuntimeState::FadingOut;
}

void AudioAgent::StopNow() {
    if (engine::AudioSource* source = _source.Get()) source->Stop();
    _audioAgentRuntimeState = AudioAgentRuntimeState::End;
}

void AudioAgent::Pause() {
    if (engine::AudioSource* source = _source.Get()) source->Pause();
}

void AudioAgent::UnPause() {
    if (engine::AudioSource* source = _source.Get()) source->UnPause();
}

void AudioAgent::Update(float elapseSeconds) {
    engine::AudioSource* source = _source.Get();
    if (_audioAgentRuntimeState == AudioAgentRuntimeState::FadingOut) {
        if (_fadeoutTimer > 0) {
            _fadeoutTimer -= elapseSeconds;
            // Linear in the time left: with volume 0.8 and 0.15 of 0.2 seconds remaining, the
            // source gets 0.6. _volume itself stays unchanged for the restore below.
            if (source != nullptr) source->SetVolume(_fadeoutTimer * _volume / FadeoutDuration);
        } else {
            StopNow();
            RunPendingLoad();
            // The fade left the source almost silent, so the next sound needs the full volume
            // back.
            if (engine::AudioSource* current = _source.Get()) current->SetVolume(_volume);
        }
    } else if (_audioAgentRuntimeState == AudioAgentRuntimeState::Playing) {
        // Covers a clip that ran out as well as a source destroyed with its scene.
        if (source == nullptr || !source->isPlaying()) _audioAgentRuntimeState = AudioAgentRuntimeState::End;
    }
    _duration += elapseSeconds;
}

void AudioAgent::ReleaseLoadingHandle() {
    // Cuts off completion callbacks before the handle is given up. It is not made again, so an
    // agent is finished after Destroy.
    _alive.reset();
    if (_loadingHandle != nullptr && !PoolOwns(_loadingHandle)) _loadingHandle->Release();
    _loadingHandle.reset();
}

void AudioAgent::Destroy() {
    ReleaseLoadingHandle();
    if (engine::Transform* own = _transform.Get()) engine::Object::Destroy(own->gameObject());
    AudioData::DeAlloc(_audioData);
    _audioData = nullptr;
}

void AudioAgent::SetVolume(float value) {
    _volume = value;
    if (engine::AudioSource* source = _source.Get()) source->SetVolume(value);
}

// An agent that has been initialised but has not loaded yet is in None and does not count as free.
bool AudioAgent::IsFree() const { return _source == nullptr || _audioAgentRuntimeState == AudioAgentRuntimeState::End; }

float AudioAgent::Length() const {
    const engine::AudioSource* source = _source.Get();
    const engine::AudioClip* clip = source != nullptr ? source->clip() : nullptr;
    return clip != nullptr ? clip->length() : 0.0f;
}

engine::Vector3 AudioAgent::Position() const {
    const engine::Transform* own = _transform.Get();
    return own != nullptr ? own->position() : engine::Vector3{};
}

void AudioAgent::SetPosition(engine::Vector3 value) {
    if (engine::Transform* own = _transform.Get()) own->SetPosition(value);
}

bool AudioAgent::IsLoop() const {
    const engine::AudioSource* source = _source.Get();
    return source != nullptr && source->loop();
}

void AudioAgent::SetIsLoop(bool value) {
    if (engine::AudioSource* source = _source.Get()) source->SetLoop(value);
}

// Asks the source, not the state, so it can be true during FadingOut.
bool AudioAgent::IsPlaying() const {
    const engine::AudioSource* source = _source.Get();
    return source != nullptr && source->isPlaying();
}

} // namespace VovavAzurav
