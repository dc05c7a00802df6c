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
    const SoundChannel* key = channel.get();
    auto timer = loop().schedule(channel->durationMs(), [this, key] { ended(key); });
    voices_.push_back({channel, timer});
    return true;
}

void NullAudio::ended(const SoundChannel* channel) {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [&](const Voice& v) { return v.channel.get() == channel; });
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
