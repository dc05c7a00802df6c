#pragma once
// The desktop's audio device as a module loaded at run time (zemdo_audio.so next to the
// executable) at the first sound a window run plays, so the mixer and the libraries it pulls in
// (decoders, synthesisers, sound servers) are mapped only once there is something to hear. Like
// the window module it takes the runtime's code from the executable.

#include <memory>

#include "runtime/audio/AudioEngine.h"

namespace zemdo::app {

struct AudioModule {
    // The device engine; null, having logged why, when no device opens.
    rt::AudioDeviceOpener openDevice;
};

// An AudioDeviceOpener: loads the module and opens its device. Null, with one log line, when
// the module cannot be loaded or no device opens: the run goes on silent.
std::unique_ptr<rt::AudioEngine> openAudioModule(rt::EventLoop& loop);

}  // namespace zemdo::app

// The module's one entry point.
extern "C" const zemdo::app::AudioModule* zemdo_audio_module();
