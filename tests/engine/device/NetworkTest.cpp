/*
 * Checks reachability, pings and the settings that steer them. In sandbox mode answers come from
 * the settings and time from the engine's frames, so those tests need no network. In real mode a
 * ping makes a TCP connection, and the tests keep that traffic on loopback. A ping reports -1 both
 * while it is running and after it has failed, so isDone must be read along with time.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/device/DeviceSettings.h"
#include "engine/device/Network.h"
#include "engine/device/Ping.h"
#include "engine/scene/World.h"
#include "tests/engine/LogCapture.h"

using namespace nb;

namespace {

// A TCP listener on a free loopback port; closed at scope end.
class LoopbackListener {
public:
    LoopbackListener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        // The port is left at zero, so the kernel picks a free one; getsockname then reads back
        // which.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(a);
        // Aborts because a constructor cannot use the fatal GoogleTest assertions, and no test
        // here could go on without the listener.
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(fd_, 4) != 0) std::abort();
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~LoopbackListener() { Close(); }
    void Close() {
        if (fd_ >= 0) close(fd_);
        // Marks the socket as closed, so the destructor does not close the same number again after
        // it may have been reused. The port is kept, which lets a test connect to it after
        // closing.
        fd_ = -1;
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

bool WaitDone(const Ping& p, int ms = 3000) {
    // Polls every 5 ms, so the default of 3000 gives up to 600 rounds, and it stops early once the
    // ping is done.
    for (int i = 0; i < ms / 5 && !p.isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return p.isDone();
}

class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override { World::Reset(); }
    void TearDown() override {
        // Settings are global, so the defaults are put back for whichever test runs next.
        DeviceSettings::Set(DeviceSettings{});
        World::Reset();
    }
    static void UseSettings(const std::string& json) {
        // Starts from defaults each time, so fields missing from the JSON do not keep values from
        // an earlier call.
        DeviceSettings s;
        ASSERT_TRUE(DeviceSettings::Parse(json, "settings.json", s));
        DeviceSettings::Set(s);
    }
};

}  // namespace

TEST_F(NetworkTest, SandboxReachabilityComesFromTheSettings) {
    EXPECT_EQ(Network::reachability(), NetworkReachability::ReachableViaLocalAreaNetwork)
        << "default: sandbox wifi";
    struct Case {
        const char* value;
        NetworkReachability expected;
    } cases[] = {{"wifi", NetworkReachability::ReachableViaLocalAreaNetwork},
                 {"carrier", NetworkReachability::ReachableViaCarrierDataNetwork},
                 {"none", NetworkReachability::NotReachable}};
    for (const Case& c : cases) {
        // The raw string stops just after the opening quote of the value; the last piece adds the
        // closing quote and both braces.
        UseSettings(std::string(R"({"network": {"mode": "sandbox", "reachability": ")") + c.value + "\"}}");
        EXPECT_EQ(Network::reachability(), c.expected) << c.value;
    }
}

TEST_F(NetworkTest, BadSettingsNameTheFileAndFieldAndKeepDefaults) {
    // Covers an unknown word, a wrong type, a port above 65535 and JSON that breaks off. Each must
    // give one line naming the file and the place, and leave the fields at their defaults.
    struct Case {
        const char* json;
        const char* where;
    } cases[] = {
        {R"({"network": {"mode": "online"}})", "/network/mode"},
        {R"({"network": {"reachability": "5g"}})", "/network/reachability"},
        {R"({"network": {"pingMs": "fast"}})", "/network/pingMs"},
        {R"({"network": {"pingPort": 70000}})", "/network/pingPort"},
        {R"({"openUrls": "yes"})", "/openUrls"},
        {R"({"network": )", "malformed JSON"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        DeviceSettings s;
        EXPECT_FALSE(DeviceSettings::Parse(c.json, "cfg/device.json", s)) << c.json;
        ASSERT_EQ(log.lines.size(), 1u) << c.json;
        EXPECT_NE(log.lines[0].second.find("cfg/device.json"), std::string::npos);
        EXPECT_NE(log.lines[0].second.find(c.where), std::string::npos) << log.lines[0].second;
        EXPECT_EQ(s.networkMode, NetworkMode::Sandbox);
        EXPECT_EQ(s.sandboxPingMs, 40);
        EXPECT_EQ(s.pingPort, 53);
        EXPECT_TRUE(s.openUrls);
    }
}

TEST_F(NetworkTest, LoadReadsAFileAndAMissingFileMeansDefaults) {
    // The process id in the name keeps test runs going on at the same time from sharing a file.
    auto path = std::filesystem::temp_directory_path() / ("nb-device-" + std::to_string(getpid()) + ".json");
    { std::ofstream(path) << R"({"network": {"mode": "real", "pingTimeoutMs": 300}, "openUrls": false})"; }
    EXPECT_TRUE(DeviceSettings::Load(path.string()));
    EXPECT_EQ(DeviceSettings::Current().networkMode, NetworkMode::Real);
    EXPECT_EQ(DeviceSettings::Current().pingTimeoutMs, 300);
    EXPECT_FALSE(DeviceSettings::Current().openUrls);
    std::filesystem::remove(path);
    // The file is gone by now. Load still succeeds and replaces the real mode loaded above with
    // the default instead of keeping it.
    EXPECT_TRUE(DeviceSettings::Load(path.string()));
    EXPECT_EQ(DeviceSettings::Current().networkMode, NetworkMode::Sandbox);
}

TEST_F(NetworkTest, SandboxPingAnswersAfterItsTimeOnTheEngineClock) {
    UseSettings(R"({"network": {"mode": "sandbox", "pingMs": 40}})");
    Ping p("8.8.8.8");
    EXPECT_FALSE(p.isDone());
    EXPECT_EQ(p.time(), -1);
    World::Get().Frame(0.02f);
    EXPECT_FALSE(p.isDone());
    // Two frames of 0.02 s reach exactly the configured 40 ms, and that is enough to finish.
    World::Get().Frame(0.02f);
    ASSERT_TRUE(p.isDone());
    EXPECT_EQ(p.time(), 40);
    EXPECT_EQ(p.ip(), "8.8.8.8");

    // A negative ping time or no reachability makes the ping fail straight away: it is done before
    // any frame runs, with time still at -1.
    for (const char* json : {R"({"network": {"pingMs": -1}})", R"({"network": {"reachability": "none"}})"}) {
        UseSettings(json);
        Ping failed("8.8.8.8");
        EXPECT_TRUE(failed.isDone()) << json;
        EXPECT_EQ(failed.time(), -1) << json;
    }
}

TEST_F(NetworkTest, RealPingMeasuresATcpRoundTripToLoopback) {
    UseSettings(R"({"network": {"mode": "real", "pingTimeoutMs": 1000}})");
    // Nothing accepts the connection. The kernel completes the handshake for a listening socket by
    // itself, which is all the ping needs.
    LoopbackListener listener;
    Ping p("127.0.0.1:" + std::to_string(listener.port()));
    ASSERT_TRUE(WaitDone(p));
    EXPECT_GE(p.time(), 1) << "a loopback round trip still reads as a success";
    EXPECT_LT(p.time(), 1000);

    listener.Close();
    // The port is closed now, so the connection is refused. A failed ping must still become done,
    // or callers would wait forever.
    Ping refused("127.0.0.1:" + std::to_string(listener.port()));
    ASSERT_TRUE(WaitDone(refused));
    EXPECT_EQ(refused.time(), -1);
}

TEST_F(NetworkTest, RealPingRefusesNamesAndBadPortsAtOnce) {
    UseSettings(R"({"network": {"mode": "real"}})");
    for (const char* addr :
         {"example.com", "127.0.0.1:0", "127.0.0.1:99999", "1.2.3", "127.0.0.1:53;rm", ""}) {
        LogCapture log;
        Ping p(addr);
        // Checked right after construction with no waiting: bad input is rejected before any
        // connection is tried.
        EXPECT_TRUE(p.isDone()) << addr;
        EXPECT_EQ(p.time(), -1) << addr;
        EXPECT_EQ(log.Count("not a numeric address"), 1) << addr;
    }
    std::string host;
    int port = 0;
    bool v6 = false;
    // The brackets separate the colons of an IPv6 address from the one before the port. The 53
    // passed in is used only when the text has no port, as in the second call.
    ASSERT_TRUE(Ping::ParseAddress("[::1]:8080", 53, host, port, v6));
    EXPECT_EQ(host, "::1");
    EXPECT_EQ(port, 8080);
    EXPECT_TRUE(v6);
    ASSERT_TRUE(Ping::ParseAddress("8.8.4.4", 53, host, port, v6));
    EXPECT_EQ(port, 53);
    EXPECT_FALSE(v6);
}

TEST_F(NetworkTest, AbandoningARunningPingDoesNotWait) {
    UseSettings(R"({"network": {"mode": "real", "pingTimeoutMs": 2000}})");
    // A loopback listener that never accepts, its queue filled first: the kernel then drops
    // further connection requests, so the ping's connect hangs (all traffic stays on loopback).
    int ls = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(ls, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(ls, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(ls, 0), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(ls, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, so connect returns at once even for the attempts that no longer fit in the
        // queue.
        int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(c);
    }
    // The time covers both creating and destroying the ping. Its connect may hang for up to the
    // 2000 ms timeout, so staying under 100 ms shows that the destructor does not wait for it.
    auto start = std::chrono::steady_clock::now();
    { Ping p("127.0.0.1:" + std::to_string(ntohs(addr.sin_port))); }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    for (int c : fillers) ::close(c);
    ::close(ls);
}

TEST(NetworkRouteTableTest, DefaultRouteDecidesTheKindOfConnection) {
    const std::string header = "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n";
    // Only an active default route counts. The row with another destination is ignored, and so is
    // the one that differs from the first only in its flags, 0002 instead of 0003. With two
    // default routes the local network wins, although the carrier row is listed first. An empty
    // case leaves just the header, which means not reachable.
    struct Case {
        const char* rows;
        NetworkReachability expected;
    } cases[] = {
        {"eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\n",
         NetworkReachability::ReachableViaLocalAreaNetwork},
        {"wwan0\t00000000\t0100000A\t0003\t0\t0\t0\t00000000\n",
         NetworkReachability::ReachableViaCarrierDataNetwork},
        {"rmnet0\t00000000\t0100000A\t0003\t0\t0\t0\t00000000\nwlan0\t00000000\t0101A8C0\t0003\t0\t0\t0\t0000"
         "0000\n",
         NetworkReachability::ReachableViaLocalAreaNetwork},
        {"eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n", NetworkReachability::NotReachable},
        {"eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\n", NetworkReachability::NotReachable},
        {"", NetworkReachability::NotReachable},
    };
    for (const Case& c : cases) EXPECT_EQ(Network::FromRouteTable(header + c.rows), c.expected) << c.rows;
}
