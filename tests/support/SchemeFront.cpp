/*
 * Relays TCP connections from one loopback port to one of two local servers, chosen by peeking at
 * the client's first byte. The constructor opens the port and starts an accept thread, which
 * starts a relay thread for each connection. Threads wait in short polls and look at stopping_
 * between them, which is how stop() gets them to end before it joins them.
 */
#include "support/SchemeFront.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace zemdo::test {

namespace {
constexpr int kPollMs = 20;                 // how often a waiting thread looks at stop()
constexpr unsigned char kHandshake = 0x16;  // the first byte of a TLS record opening one

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

void noDelay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Everything of `n` bytes, or false when the peer went away.
bool sendAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        // send may take fewer bytes than asked, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
        if (k <= 0) return false;
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}
}  // namespace

SchemeFront::SchemeFront(int plainPort, int tlsPort) : plainPort_(plainPort), tlsPort_(tlsPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system pick a free port, which getsockname then writes back into the
    // address.
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (listener_ >= 0) ::close(listener_);
        throw std::runtime_error("SchemeFront: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(a.sin_port);
    // Started last, when the listener and port are set and nothing further in the constructor can
    // throw.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

SchemeFront::~SchemeFront() {
    stop();
}

void SchemeFront::stop() {
    if (stopping_.exchange(true)) return;
    // The acceptor is joined before the relays are taken, so no relay can be added after the swap.
    if (acceptor_.joinable()) acceptor_.join();
    ::close(listener_);
    std::vector<std::thread> relays;
    {
        std::lock_guard lock(mutex_);
        relays.swap(relays_);
    }
    for (auto& t : relays) t.join();
}

void SchemeFront::acceptLoop() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        std::lock_guard lock(mutex_);
        relays_.emplace_back([this, client] { relay(client); });
    }
}

void SchemeFront::relay(int client) {
    noDelay(client);
    int server = -1;
    // The first byte says which server; a client that sends nothing is closed at stop().
    while (!stopping_ && server < 0) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) continue;
        unsigned char first = 0;
        // Peeking leaves the byte in the socket, so the relay loop below forwards it with the
        // rest.
        if (::recv(client, &first, 1, MSG_PEEK) != 1) break;
        server = ::socket(AF_INET, SOCK_STREAM, 0);
        // A first byte of 0x16 picks tlsPort_; the 'G' of a GET (0x47) picks plainPort_.
        const sockaddr_in a = loopback(first == kHandshake ? tlsPort_ : plainPort_);
        if (server < 0) break;
        if (::connect(server, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            ::close(server);
            // Marks the socket as gone, so that the end of the function does not close it twice.
            server = -1;
            break;
        }
        noDelay(server);
    }
    std::array<char, 16384> buf{};
    bool open = server >= 0;
    while (open && !stopping_) {
        std::array<pollfd, 2> p{{{client, POLLIN, 0}, {server, POLLIN, 0}}};
        if (::poll(p.data(), p.size(), kPollMs) <= 0) continue;
        for (std::size_t i = 0; i < p.size() && open; ++i) {
            // Hang-ups and errors also set revents; recv then returns 0 or less and the relay
            // ends.
            if (p[i].revents == 0) continue;
            const int from = i == 0 ? client : server, to = i == 0 ? server : client;
            const ssize_t n = ::recv(from, buf.data(), buf.size(), 0);
            open = n > 0 && sendAll(to, buf.data(), static_cast<std::size_t>(n));
        }
    }
    if (server >= 0) ::close(server);
    ::close(client);
}

}  // namespace zemdo::test
