/*
 * Ties a clip's package handle to a recyclable record, along with the flag that decides who
 * releases the handle.
 */
#include "media/audio/AudioData.h"

#include "framework/memory/MemoryPool.h"

ENGINE_REGISTER_TYPE(VovavAzurav::AudioData, "VovavAzurav.AudioData", engine::Reflected, VovavAzurav::IMemory)

namespace VovavAzurav {

AudioData* AudioData::Alloc(std::shared_ptr<assetpkg::AssetHandle> handle, bool inPool) {
    AudioData* data = MemoryPool::Alloc<AudioData>();
    data->_assetOperationHandle = std::move(handle);
    data->_inPool = inPool;
    return data;
}

void AudioData::DeAlloc(AudioData* data) {
    if (data == nullptr) return;
    MemoryPool::Dealloc(data);
}

// Needs the handle and flag as Alloc set them, so it has to run before Clear, which resets both.
void AudioData::RecycleToPool() {
    if (_assetOperationHandle != nullptr && !_inPool) _assetOperationHandle->Release();
}

void AudioData::Clear() {
    _assetOperationHandle.reset();
    _inPool = false;
}

} // namespace VovavAzurav
