#pragma once
// Where a host starts the game: registers the game's classes with the asset library and builds
// the application object on the stage (its constructor runs start-up). The platform table must
// be published and hold the loop, the stage, the library, audio, sounds and the file system;
// the first change then runs over the following ticks.

#include <memory>

namespace rt {
class ClassRegistry;
struct Platform;
}  // namespace rt

namespace zemdo {

class Main;

// The classes of the game's art, by their full class names (each once per registry).
void registerGameClasses(rt::ClassRegistry& classes);

// The application object, already the stage's child.
std::shared_ptr<Main> startGame(rt::Platform& platform);

}  // namespace zemdo
