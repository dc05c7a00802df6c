/*
 * Runs one transfer at a time and stamps it with a generation number kept in a Core that callbacks
 * hold only weakly. load() closes first, which raises the generation, so a result meant for an
 * older load or a destroyed loader finds a mismatch or an expired pointer and is dropped.
 * deliver() updates the loader's state before it calls handlers, so a handler can start the next
 * load.
 */
#include "runtime/net/HttpLoader.h"

#include <stdexcept>
#include <utility>

namespace rt {

HttpLoader::HttpLoader() : HttpLoader(HttpClient::current()) {}

HttpLoader::HttpLoader(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)), core_(std::make_shared<Core>(Core{this})) {
    if (!client_) throw std::logic_error("HttpLoader: no HttpClient");
}

HttpLoader::~HttpLoader() {
    close();
}

void HttpLoader::load(const HttpRequest& request) {
    close();
    std::weak_ptr<Core> weak = core_;
    std::uint64_t generation = core_->generation;
    transfer_ = client_->start(request, [weak, generation](HttpClient::Result r) {
        auto core = weak.lock();
        if (!core || core->generation != generation) return;
        core->loader->deliver(generation, std::move(r));
    });
    // A zero id leaves nothing to cancel, yet the failure still comes through the callback, so
    // loading() stays true until then.
    pendingSetup_ = transfer_ == 0;
}

void HttpLoader::close() {
    ++core_->generation;
    if (transfer_ != 0) client_->cancel(transfer_);
    transfer_ = 0;
    pendingSetup_ = false;
}

void HttpLoader::deliver(std::uint64_t generation, HttpClient::Result result) {
    transfer_ = 0;
    pendingSetup_ = false;
    tooLarge_ = result.tooLarge;
    std::weak_ptr<Core> weak = core_;
    auto current = [&] {
        auto core = weak.lock();
        return core && core->generation == generation;
    };
    // Copies: a handler may replace itself or destroy the loader.
    if (result.status > 0 && onStatus) {
        auto fn = onStatus;
        fn(result.status);
        // onStatus may have destroyed the loader, so the check reads only locals, not members.
        if (!current()) return;
    }
    switch (result.outcome) {
        case HttpClient::Outcome::Complete:
            if (auto fn = onComplete) fn(result.body);
            break;
        case HttpClient::Outcome::IoError:
            if (auto fn = onIoError) fn(result.error);
            break;
        case HttpClient::Outcome::SecurityError:
            if (auto fn = onSecurityError) fn(result.error);
            break;
    }
}

}  // namespace rt
