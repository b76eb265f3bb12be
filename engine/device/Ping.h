// A round-trip measurement to a host, polled from the main thread:
//
//   Ping p("8.8.8.8");          // starts at once, never blocks the caller
//   ... each frame: if (p.isDone()) use p.time();
//
// Real mode (DeviceSettings) measures a TCP connect to the address ("a.b.c.d", "a.b.c.d:port",
// "[v6]:port"; numeric addresses only, no name lookup) on a worker thread; the port defaults to
// DeviceSettings::pingPort. A refused or timed-out connect is a failed ping. Sandbox mode is done
// once DeviceSettings::sandboxPingMs of the engine's unscaled clock have passed and reports that
// time, so scripted connections are deterministic.
//
// time() is in milliseconds, -1 while running or when the ping failed; a successful round trip
// reports at least 1 ms, because callers read anything below 1 as a failure.
#pragma once

#include <memory>
#include <string>

namespace nb {

class Ping {
public:
    explicit Ping(const std::string& address);
    // Abandons a running ping without waiting for its worker.
    ~Ping();
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    bool isDone() const;
    int time() const;
    const std::string& ip() const { return address_; }

    // Splits "host[:port]" into a socket address; false for anything but a numeric address.
    static bool ParseAddress(const std::string& address, int defaultPort, std::string& host, int& port,
                             bool& ipv6);

private:
    struct Shared;
    std::string address_;
    std::shared_ptr<Shared> shared_;
    bool sandbox_ = false;
    mutable bool sandboxDone_ = false;
    int sandboxMs_ = -1;
    mutable float startedAt_ = 0;  // Time::realtimeSinceStartup at start
};

}  // namespace nb
