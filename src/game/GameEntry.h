#pragma once
// Where a host starts the game: registers the game's classes with the asset library and builds
// the application object on the stage (its constructor runs start-up). The platform table must
// be published and hold the loop, the stage, the library, audio, sounds and the file system;
// the first change then runs over the following ticks.

#include <memory>

#include <string>

namespace rt {
class ArtRequests;
class ClassRegistry;
class Settings;
struct Platform;
}  // namespace rt

namespace zemdo {

class Main;

// The classes of the game's art, by their full class names (each once per registry).
void registerGameClasses(rt::ClassRegistry& classes);

// What the game's code asks of the art: every symbol, label and child it looks up by name and
// every label it waits for (with the stop it relies on). A part that does so adds its needs
// here; a test checks the list against every manifest.
void requestGameArt(rt::ArtRequests& wanted);

// Checks the seeded start the settings ask for (seed_store parses, seed_db is a database file)
// before the game starts; the fault names the file (and line), else empty. Start-up applies
// the seeds: seed_db is copied over the store's files, then seed_store's values are set.
std::string checkSeeds(const rt::Settings& settings);

// Checks the install against what the game reads of it, with the art the platform's library
// has loaded (registering the game's classes there): every symbol, label and child of
// requestGameArt, then the two text files of the package (Tables::checkTexts). The first fault,
// naming its file (the art folder when no manifest holds a symbol), with a count of the
// others; else empty.
std::string checkInstall(rt::Platform& platform);

// The application object, already the stage's child.
std::shared_ptr<Main> startGame(rt::Platform& platform);

}  // namespace zemdo
