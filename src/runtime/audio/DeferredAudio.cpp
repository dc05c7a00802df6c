/*
 * Forwards calls to an inner engine that the first start() creates; until then halts, gain changes
 * and stopAll() do nothing and the channel count is 0.
 */
#include "runtime/audio/DeferredAudio.h"

#include "runtime/audio/NullAudio.h"

namespace rt {

DeferredAudio::~DeferredAudio() = default;

bool DeferredAudio::start(const std::shared_ptr<SoundChannel>& channel) {
    if (!engine_) {
        if (openDevice_) engine_ = openDevice_(loop());
        // Reached with a null opener or one that gave nothing. Filling engine_ here keeps later
        // plays from asking the opener again.
        if (!engine_) engine_ = std::make_unique<NullAudio>(loop());
    }
    return startOn(*engine_, channel);
}

void DeferredAudio::halt(SoundChannel& channel) {
    if (engine_) haltOn(*engine_, channel);
}

void DeferredAudio::gainChanged(SoundChannel& channel) {
    if (engine_) gainChangedOn(*engine_, channel);
}

void DeferredAudio::stopAll() {
    if (engine_) engine_->stopAll();
}

std::size_t DeferredAudio::activeChannels() const {
    return engine_ ? engine_->activeChannels() : 0;
}

std::string_view DeferredAudio::backendName() const {
    return engine_ ? engine_->backendName() : "null";
}

}  // namespace rt
