#include "runtime/core/Lifecycle.h"

#include "runtime/core/Log.h"

namespace rt {

void Lifecycle::postActivate() {
    loop_->postInput([this] {
        active_ = true;
        trace("lifecycle activate");
        activated.emit();
    });
}

void Lifecycle::postDeactivate() {
    loop_->postInput([this] {
        active_ = false;
        trace("lifecycle deactivate");
        deactivated.emit();
    });
}

void Lifecycle::postExiting() {
    loop_->postInput([this] {
        trace("lifecycle exiting");
        exiting.emit();
    });
}

}  // namespace rt
