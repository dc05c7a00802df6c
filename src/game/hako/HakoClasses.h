#pragma once
// The puzzle boxes by their class names ("hako.HAKO_<TAG>"), as the box dialog looks them up.

namespace rt {
class ClassRegistry;
}

namespace zemdo {

void registerHakoClasses(rt::ClassRegistry& classes);

}  // namespace zemdo
