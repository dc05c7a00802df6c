// The audio module: the desktop's audio device on the mixer, loaded by the executable at the
// first sound of a window run.

#include "AudioModule.h"
#include "runtime/audio/SdlMixerAudio.h"

namespace zemdo::app {
namespace {

const AudioModule kModule{&rt::SdlMixerAudio::openDevice};

}  // namespace
}  // namespace zemdo::app

extern "C" __attribute__((visibility("default"))) const zemdo::app::AudioModule*
zemdo_audio_module() {
    return &zemdo::app::kModule;
}
