#pragma once
// The platform services of one run, as the code above the runtime reaches them. A backend owns
// the services and publishes this table for the run; nothing here owns anything.

#include <memory>

namespace rt {

class EventLoop;
class Lifecycle;
class Stage;
class PointerDispatcher;
class Library;
class SoundLibrary;
class AudioEngine;
class HttpClient;
class FileSystem;
class Device;
class ApplicationDescriptor;
class Settings;
class Clipboard;
class Browser;
struct NativeServices;

struct Platform {
    EventLoop* loop = nullptr;
    Lifecycle* lifecycle = nullptr;
    Stage* stage = nullptr;
    PointerDispatcher* pointer = nullptr;
    Library* library = nullptr;
    SoundLibrary* sounds = nullptr;
    AudioEngine* audio = nullptr;
    HttpClient* http = nullptr;
    FileSystem* files = nullptr;
    Device* device = nullptr;
    const ApplicationDescriptor* descriptor = nullptr;  // null when the package has none
    const Settings* settings = nullptr;
    Clipboard* clipboard = nullptr;
    Browser* browser = nullptr;
    // Web views, plug-ins, share sheet, tracking, notifications: desktop implementations on the
    // desktop profile, scriptable fakes on the phone profiles.
    NativeServices* native = nullptr;

    // The run's table; throws std::logic_error when no backend has published one.
    static Platform& current();
    static bool available();
    static void publish(Platform* platform);
};

}  // namespace rt
