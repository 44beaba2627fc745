#pragma once
// One channel of a category: a scene object with one audio source, which loads a clip through the
// resource module and plays it. A load asked for while another loads, plays or fades out waits as the
// single pending request (a playing sound fades out first). Owned by its AudioCategory.

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "packages/assetpkg/Handles.h"

namespace VovavAzurav {

class AudioCategory;
class AudioData;
class AudioModuleImp;

enum class AudioAgentRuntimeState : int32_t {
    None = 0,
    Loading = 1,
    Playing = 2,
    FadingOut = 3,
    End = 4,
};

class AudioAgent {
public:
    static constexpr float FadeoutDuration = 0.2f; // seconds of the linear fade of Stop(true)

    // A load request kept while the agent is busy.
    struct LoadRequest {
        std::string Path;
        bool BAsync = false;
        bool BInPool = false;
    };

    AudioAgent() = default;
    AudioAgent(const AudioAgent&) = delete;
    AudioAgent& operator=(const AudioAgent&) = delete;
    // Releases the agent's AudioData (the scene object is left to Destroy or to its scene).
    ~AudioAgent();

    // A new agent initialised at index 0 of `category` that loads `path`.
    static std::unique_ptr<AudioAgent> Create(const std::string& path, bool bAsync, AudioCategory* category,
                                              bool bInPool);

    // Makes the agent's object "Audio Agent Helper - <group> - <index>" with its source under the
    // category's object, routed to "Master/<group>/<group> - <index>" or else the category's group.
    void Init(AudioCategory* category, int index = 0);
    // Loads and plays `path` (see the class comment); an empty path only resets the duration.
    void Load(const std::string& path, bool bAsync = false, bool bInPool = false);
    // Stops at once, or fades out over FadeoutDuration with `fadeout`. Nothing without a source. A stop
    // asked for from outside also drops the pending request, so nothing starts after it.
    void Stop(bool fadeout = false);
    void Pause();
    void UnPause();
    // Advances the fade and the duration by `elapseSeconds` of game time.
    void Update(float elapseSeconds);
    // Destroys the agent's object and releases its AudioData.
    void Destroy();

    // The audio source's instance id (0 before Init).
    int InstanceId() const { return _instanceId; }
    // The clip being played; null before the first completed load.
    AudioData* GetAudioData() const { return _audioData; }
    // The agent's volume (linear); setting it also sets the source's.
    float Volume() const { return _volume; }
    void SetVolume(float value);
    // True without a source or when the state is End.
    bool IsFree() const;
    // Game seconds since the last load started.
    float Duration() const { return _duration; }
    // The clip's length in seconds; 0 without clip.
    float Length() const;
    // World position of the agent's object (zero without one).
    engine::Vector3 Position() const;
    void SetPosition(engine::Vector3 value);
    // The source's loop flag (false without a source).
    bool IsLoop() const;
    void SetIsLoop(bool value);
    bool IsPlaying() const;
    AudioAgentRuntimeState RuntimeState() const { return _audioAgentRuntimeState; }
    // The pending request; none when nothing waits.
    const std::unique_ptr<LoadRequest>& PendingLoad() const { return _pendingLoad; }
    // The source; null before Init or once its object is gone.
    engine::AudioSource* AudioResource() const { return _source.Get(); }

private:
    void OnAssetLoadComplete(const std::shared_ptr<assetpkg::AssetHandle>& handle);
    void RunPendingLoad();
    void BeginFadeout();
    void StopNow();
    // True when the clip pool holds exactly this handle.
    bool PoolOwns(const std::shared_ptr<assetpkg::AssetHandle>& handle) const;
    void ReleaseLoadingHandle();

    int _instanceId = 0;
    engine::Ref<engine::AudioSource> _source;
    AudioData* _audioData = nullptr; // owned; given back to the reference pool
    AudioModuleImp* _audioModuleImp = nullptr;
    engine::Ref<engine::Transform> _transform;
    float _volume = 1;
    float _duration = 0;
    float _fadeoutTimer = 0;
    bool _inPool = false;
    std::string _loadingPath;                                    // location of the load in flight, the clip pool's key
    std::shared_ptr<assetpkg::AssetHandle> _loadingHandle;       // the asynchronous load in flight
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true); // completion callbacks check it
    AudioAgentRuntimeState _audioAgentRuntimeState = AudioAgentRuntimeState::None;
    std::unique_ptr<LoadRequest> _pendingLoad;
};

} // namespace VovavAzurav
