/*
 * Builds the fake services and replaces the registry's factories with ones that make a scriptable
 * backend per context. Scripted answers go both into a table, read when a backend is made, and to
 * the backends still alive. made_ lists those backends weakly, and extension() searches it for the
 * newest open one, which raiseStatus() then uses.
 */
#include "runtime/native/NativeFakes.h"

namespace rt {

NativeFakes::NativeFakes(EventLoop& loop, std::shared_ptr<NativeExtensionRegistry> registry)
    : tracking(std::make_shared<FakeTrackingAuthorization>(loop)),
      share(std::make_shared<FakeShareSheet>(loop)),
      webViews(std::make_shared<FakeWebViewService>(loop)),
      pushNotifications(std::make_shared<FakeNotificationService>(loop)),
      localNotifications(std::make_shared<FakeNotificationService>(loop)),
      remoteNotifier(std::make_shared<FakeRemoteNotifier>(loop)),
      registry_(std::move(registry)),
      made_(std::make_shared<std::map<std::string, std::vector<std::weak_ptr<FakeNativeExtension>>,
                                      std::less<>>>()) {
    tracking->setTraced(true);
    share->setTraced(true);
    webViews->setTraced(true);
    // The factories hold made and answers weakly but masked strongly. Once this object is gone, a
    // factory left in the registry still makes backends with the mask list, but without scripted
    // answers or an entry in the table.
    std::weak_ptr<
        std::map<std::string, std::vector<std::weak_ptr<FakeNativeExtension>>, std::less<>>>
        made = made_;
    std::weak_ptr<Answers> answers = answers_;
    std::shared_ptr<const std::vector<std::string>> masked = masked_;
    // Covers the ids known at this moment; one registered later keeps its own factory.
    for (const std::string& id : registry_->knownIds()) {
        registry_->registerFactory(
            id, [made, answers, masked, id]() -> std::shared_ptr<NativeExtensionBackend> {
                auto backend = std::make_shared<FakeNativeExtension>();
                backend->traceAs(id, masked);
                if (auto a = answers.lock(); a && a->contains(id))
                    for (const auto& [function, value] : a->at(id))
                        backend->answer(function, value);
                if (auto m = made.lock()) {
                    auto& list = (*m)[id];
                    // Entries of destroyed backends are pruned at each creation, so opening and
                    // closing contexts does not pile them up.
                    std::erase_if(list, [](const auto& w) { return w.expired(); });
                    list.push_back(backend);
                }
                return backend;
            });
    }
}

// Changes the shared list in place, because the factories captured its pointer at construction and
// would not see a new vector.
void NativeFakes::maskInTraces(std::vector<std::string> values) {
    std::erase(values, std::string());
    *masked_ = std::move(values);
}

NativeServices NativeFakes::services() const {
    NativeServices s;
    s.tracking = tracking;
    s.share = share;
    s.webViews = webViews;
    s.pushNotifications = pushNotifications;
    s.localNotifications = localNotifications;
    s.remoteNotifier = remoteNotifier;
    s.extensions = registry_;
    return s;
}

void NativeFakes::answer(const std::string& id, const std::string& function, NativeValue value) {
    (*answers_)[id][function] = value;
    if (auto it = made_->find(id); it != made_->end())
        for (const auto& w : it->second)
            if (auto b = w.lock()) b->answer(function, value);
}

std::shared_ptr<FakeNativeExtension> NativeFakes::extension(std::string_view id) const {
    auto it = made_->find(id);
    if (it == made_->end()) return nullptr;
    // The newest is last, so the walk runs backwards: with A, B and C made and C disposed, B is
    // returned. A disposed backend can still be alive, hence both tests.
    for (auto w = it->second.rbegin(); w != it->second.rend(); ++w)
        if (auto b = w->lock(); b && !b->disposed()) return b;
    return nullptr;
}

bool NativeFakes::raiseStatus(std::string_view id, std::string code, std::string level,
                              std::string& error) const {
    // Checked first, so a misspelt id gets the list of known ids rather than the message about no
    // open context.
    if (!registry_->isKnown(id)) {
        error = "unknown plug-in \"" + std::string(id) + "\" (known:";
        for (const auto& k : registry_->knownIds()) error += " " + k;
        error += ")";
        return false;
    }
    auto backend = extension(id);
    if (!backend) {
        error = "no open context of the plug-in " + std::string(id);
        return false;
    }
    backend->raiseStatus(std::move(code), std::move(level));
    return true;
}

std::shared_ptr<FakeWebView> NativeFakes::loadingView() const {
    const auto& views = webViews->views();
    // A view that was never asked to load is passed over, even when it is the newest.
    for (auto v = views.rbegin(); v != views.rend(); ++v)
        if (!(*v)->disposed() && !(*v)->loads().empty()) return *v;
    return nullptr;
}

}  // namespace rt
