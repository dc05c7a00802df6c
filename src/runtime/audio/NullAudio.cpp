#include "runtime/audio/NullAudio.h"

#include <algorithm>

namespace rt {

NullAudio::~NullAudio() {
    for (auto& v : voices_) {
        loop().cancel(v.timer);
        detach(*v.channel);
    }
}

bool NullAudio::start(const std::shared_ptr<SoundChannel>& channel) {
    const std::uint64_t key = nextKey_++;
    // The timer marks the end; the completion is delivered with the turn's I/O, after the
    // timers, as a device's completions are. A channel stopped in between does not complete.
    auto timer = loop().schedule(channel->durationMs(), [this, key, life = std::weak_ptr(life_)] {
        loop().postIo([this, key, life] {
            if (!life.expired()) ended(key);
        });
    });
    voices_.push_back({channel, timer, key});
    return true;
}

void NullAudio::ended(std::uint64_t key) {
    auto it =
        std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.key == key; });
    if (it == voices_.end()) return;
    auto keep = std::move(it->channel);  // freed from the engine before its handlers run
    voices_.erase(it);
    finish(*keep);
}

void NullAudio::halt(SoundChannel& channel) {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [&](const Voice& v) { return v.channel.get() == &channel; });
    if (it == voices_.end()) return;
    loop().cancel(it->timer);
    voices_.erase(it);
}

void NullAudio::stopAll() {
    auto playing = voices_;
    for (auto& v : playing) v.channel->stop();
}

}  // namespace rt
