#pragma once
// A screen class as the scene controller registers it: its printed name and how to build one.
// Classes are told apart by identity (the address of their one SceneClass object).

#include <functional>
#include <memory>
#include <string>

#include "game/system/IFScene.h"

namespace zemdo {

class SceneClass {
public:
    using Factory = std::function<std::shared_ptr<IFScene>()>;

    SceneClass(std::string name, Factory factory)
        : name_(std::move(name)), factory_(std::move(factory)) {}
    SceneClass(const SceneClass&) = delete;
    SceneClass& operator=(const SceneClass&) = delete;

    const std::string& name() const { return name_; }
    // The printed form of the class, as messages show it.
    std::string printed() const { return "[class " + name_ + "]"; }
    std::shared_ptr<IFScene> create() const { return factory_(); }

    template <class T>
    static SceneClass of(std::string name) {
        return SceneClass(std::move(name), [] { return std::make_shared<T>(); });
    }

private:
    std::string name_;
    Factory factory_;
};

}  // namespace zemdo
