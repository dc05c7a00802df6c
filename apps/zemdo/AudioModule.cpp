/*
 * Loads the audio module and asks it for a device, turning either failure into a warning and a
 * null result instead of ending the run.
 */
#include "AudioModule.h"

#include <string>

#include "LoadModule.h"
#include "runtime/core/Log.h"

namespace zemdo::app {

std::unique_ptr<rt::AudioEngine> openAudioModule(rt::EventLoop& loop) {
    std::string error;
    const auto* module =
        static_cast<const AudioModule*>(loadModule("zemdo_audio.so", "zemdo_audio_module", error));
    // A table whose opener is unset counts as no module, because the call below needs one.
    if (!module || !module->openDevice) {
        rt::logLine(rt::LogLevel::Warning,
                    "[audio] <WARNING> no audio module (" + error + "): sounds run silent");
        return nullptr;
    }
    auto device = module->openDevice(loop);
    if (!device)
        rt::logLine(rt::LogLevel::Warning,
                    "[audio] <WARNING> no audio device could be opened: sounds run silent");
    return device;
}

}  // namespace zemdo::app
