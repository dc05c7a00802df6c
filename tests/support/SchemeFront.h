#pragma once
// One port of 127.0.0.1 in front of a plain HTTP server and an HTTPS one, as a real host
// answers both schemes: each connection goes to the HTTPS server when its first byte starts a
// TLS handshake, else to the plain one, and its bytes are relayed both ways until either side
// closes. Runs on its own threads (one a connection).

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace zemdo::test {

class SchemeFront {
public:
    // Listens at once; throws std::runtime_error when it cannot.
    SchemeFront(int plainPort, int tlsPort);
    ~SchemeFront();
    SchemeFront(const SchemeFront&) = delete;
    SchemeFront& operator=(const SchemeFront&) = delete;

    int port() const { return port_; }
    // Closes every relayed connection and stops listening. Idempotent.
    void stop();

private:
    void acceptLoop();
    void relay(int client);

    int plainPort_;
    int tlsPort_;
    int listener_ = -1;
    int port_ = -1;
    std::atomic<bool> stopping_ = false;
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> relays_;
};

}  // namespace zemdo::test
