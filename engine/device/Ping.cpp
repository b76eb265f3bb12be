/*
 * Measures a round trip in one of two ways, chosen in the constructor from the settings of that
 * moment. A real ping starts a detached thread that times a non-blocking TCP connect and leaves
 * the result in a shared block of atomics. A sandbox ping starts no thread; each poll compares the
 * engine clock with the start time.
 */
#include "engine/device/Ping.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/device/DeviceSettings.h"
#include "engine/device/Network.h"

namespace nb {

// Owned jointly by the Ping and its worker, so either may end first. The worker stores ms before
// done, so a reader that sees done also sees the final time; cancelled travels the other way.
struct Ping::Shared {
    std::atomic<bool> done{false};
    std::atomic<int> ms{-1};
    std::atomic<bool> cancelled{false};
};

namespace {

// Connects once and returns the round trip in ms, or -1. Polls in short slices so an abandoned
// ping lets its thread go soon.
int ConnectRoundTrip(const std::string& host, int port, bool ipv6, int timeoutMs,
                     const std::atomic<bool>& cancelled) {
    sockaddr_storage addr{};
    socklen_t len = 0;
    if (ipv6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(static_cast<uint16_t>(port));
        if (inet_pton(AF_INET6, host.c_str(), &a->sin6_addr) != 1) return -1;
        len = sizeof(sockaddr_in6);
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&addr);
        a->sin_family = AF_INET;
        a->sin_port = htons(static_cast<uint16_t>(port));
        if (inet_pton(AF_INET, host.c_str(), &a->sin_addr) != 1) return -1;
        len = sizeof(sockaddr_in);
    }
    int fd = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    auto start = std::chrono::steady_clock::now();
    int result = -1;
    int rc = connect(fd, reinterpret_cast<sockaddr*>(&addr), len);
    bool connected = rc == 0;
    // A non-blocking connect usually reports EINPROGRESS and completes later; any other error
    // leaves connected false and the result -1.
    if (rc != 0 && errno == EINPROGRESS) {
        while (!cancelled.load()) {
            auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            // Worked out again on each pass: with a 2000 ms limit and 1980 ms gone, poll waits 20
            // ms instead of 50.
            int left = timeoutMs - static_cast<int>(waited.count());
            if (left <= 0) break;
            pollfd p{fd, POLLOUT, 0};
            int n = poll(&p, 1, std::min(left, 50));
            // A signal that interrupts poll is no failure; the loop goes round with the time that
            // is left.
            if (n < 0 && errno != EINTR) break;
            if (n > 0) {
                // Poll waking up only means that the attempt has ended. SO_ERROR tells how: zero
                // for a connection, an error code for a refused one.
                int err = 0;
                socklen_t el = sizeof(err);
                connected = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &el) == 0 && err == 0;
                break;
            }
        }
    }
    if (connected && !cancelled.load()) {
        double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        // Rounded up, so 0.3 ms reports 1 and 12.1 ms reports 13.
        result = std::max(1, static_cast<int>(std::ceil(us / 1000.0)));
    }
    close(fd);
    return result;
}

}  // namespace

bool Ping::ParseAddress(const std::string& address, int defaultPort, std::string& host, int& port,
                        bool& ipv6) {
    auto parsePort = [](const std::string& p, int& out) {
        // The limit of five digits keeps std::stoi from overflowing; "99999" passes here and fails
        // the range check below.
        if (p.empty() || p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(p);
        return out >= 1 && out <= 65535;
    };
    in_addr a4;
    in6_addr a6;
    port = defaultPort;
    if (!address.empty() && address[0] == '[') {
        auto close = address.find(']');
        if (close == std::string::npos) return false;
        host = address.substr(1, close - 1);
        std::string rest = address.substr(close + 1);
        if (!rest.empty() && (rest[0] != ':' || !parsePort(rest.substr(1), port))) return false;
        ipv6 = true;
        return inet_pton(AF_INET6, host.c_str(), &a6) == 1;
    }
    // Tried before any split at a colon, which would cut "::1" apart. A bare IPv6 address
    // therefore takes the default port.
    if (inet_pton(AF_INET6, address.c_str(), &a6) == 1) {
        host = address;
        ipv6 = true;
        return true;
    }
    ipv6 = false;
    auto colon = address.find(':');
    // Without a colon the position is npos and substr takes the whole string.
    host = address.substr(0, colon);
    if (colon != std::string::npos && !parsePort(address.substr(colon + 1), port)) return false;
    return inet_pton(AF_INET, host.c_str(), &a4) == 1;
}

Ping::Ping(const std::string& address) : address_(address), shared_(std::make_shared<Shared>()) {
    const DeviceSettings& s = DeviceSettings::Current();
    if (s.networkMode == NetworkMode::Sandbox) {
        sandbox_ = true;
        // With no connection the configured time is ignored and the ping fails at its first poll.
        sandboxMs_ = s.sandboxReachability == NetworkReachability::NotReachable ? -1 : s.sandboxPingMs;
        startedAt_ = Time::realtimeSinceStartup;
        return;
    }
    std::string host;
    int port = 0;
    bool ipv6 = false;
    if (!ParseAddress(address, s.pingPort, host, port, ipv6)) {
        Debug::LogWarning("Ping: '" + address + "' is not a numeric address; the ping fails.");
        // Done while ms still holds its initial -1 reads as a failed ping.
        shared_->done = true;
        return;
    }
    // The lambda copies what it needs and does not capture this, so the Ping may be destroyed
    // while the thread runs.
    std::thread([sh = shared_, host, port, ipv6, timeout = s.pingTimeoutMs] {
        int ms = ConnectRoundTrip(host, port, ipv6, timeout, sh->cancelled);
        sh->ms = ms;
        sh->done = true;
    }).detach();
}

Ping::~Ping() {
    // The worker checks this flag between polls of at most 50 ms, then closes its socket and ends.
    shared_->cancelled = true;
}

bool Ping::isDone() const {
    if (!sandbox_) return shared_->done.load();
    if (sandboxDone_) return true;
    if (sandboxMs_ < 0) return sandboxDone_ = true;
    float now = Time::realtimeSinceStartup;
    // Without this the elapsed time would be negative and the ping would stay unfinished until the
    // clock caught up.
    if (now < startedAt_) startedAt_ = now;  // the clock was reset under us
    // Compared in whole milliseconds so a 40 ms ping is done after two 20 ms frames.
    if (std::lround((now - startedAt_) * 1000.0f) >= sandboxMs_) sandboxDone_ = true;
    return sandboxDone_;
}

int Ping::time() const {
    if (!isDone()) return -1;
    // A configured 0 ms is done at the first poll and reported as 1.
    if (sandbox_) return sandboxMs_ < 0 ? -1 : std::max(1, sandboxMs_);
    return shared_->ms.load();
}

}  // namespace nb
