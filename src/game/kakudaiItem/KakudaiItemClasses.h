#pragma once
// The zoomed item views by their class names ("kakudaiItem.<TAG>_KAKUDAI_<n>_MC"), as the item
// dialog looks them up.

namespace rt {
class ClassRegistry;
}

namespace zemdo {

void registerKakudaiItemClasses(rt::ClassRegistry& classes);

}  // namespace zemdo
