// An axis program compiled by the programming application's compiler runs in
// the K7A simulator program: downloaded through Modbus ASCII frames over its
// TCP host link as the download job sends them, started by O100 through
// M1074, and watched over the link while the axes move.
#if !defined(QZ_FW_MODEL_K7B)

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../fwtest.h"
#include "arvaneencode.h"

extern char** environ;

using namespace fwtest;

namespace {

using Clock = std::chrono::steady_clock;

// The simulator program on a free port, killed at the end.
class SimulatorProgram {
public:
    explicit SimulatorProgram(const std::string& path) {
        int out[2];
        if (pipe(out) != 0) return;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string s = *e;
            if (s.rfind("QT_QPA_PLATFORM=", 0) != 0 && s.rfind("QZ_SIMULATOR_PORT=", 0) != 0) env.push_back(s);
        }
        env.push_back("QT_QPA_PLATFORM=offscreen");
        env.push_back("QZ_SIMULATOR_PORT=0");
        std::vector<char*> envp;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::string program = path;
        char* argv[] = {program.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const bool spawned = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (!spawned) {
            pid_ = -1;
            close(out[0]);
            return;
        }
        // Its first line: "Listening on 127.0.0.1:<port>".
        std::string line;
        const auto end = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < end && line.find('\n') == std::string::npos) {
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char buffer[256];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, size_t(n));
        }
        close(out[0]);
        const std::string prefix = "Listening on 127.0.0.1:";
        if (line.rfind(prefix, 0) == 0) port_ = uint16_t(std::stoul(line.substr(prefix.size())));
    }
    ~SimulatorProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    uint16_t Port() const { return port_; }

private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

// Modbus ASCII over TCP: one request, one reply line.
class AsciiLink {
public:
    explicit AsciiLink(uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~AsciiLink() {
        if (fd_ >= 0) close(fd_);
    }
    bool Open() const { return fd_ >= 0; }

    std::string Exchange(const std::string& body) {
        const std::string frame = Frame(body);
        if (send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL) != ssize_t(frame.size())) return {};
        std::string reply;
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < end && reply.find('\n') == std::string::npos) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buffer[512];
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            reply.append(buffer, size_t(n));
        }
        return reply;
    }
    std::vector<unsigned> Read(unsigned address, unsigned count) {
        return Registers(Exchange("0103" + Hex4(address) + Hex4(count)));
    }
    bool WriteRegister(unsigned address, unsigned value) {
        return Exchange("0106" + Hex4(address) + Hex4(value)).substr(3, 2) == "06";
    }
    bool WriteRegisters(unsigned address, const std::vector<unsigned>& values) {
        std::string body = "0110" + Hex4(address) + Hex4(unsigned(values.size())) + Hex2(unsigned(2 * values.size()));
        for (unsigned v : values) body += Hex4(v);
        return Exchange(body).substr(3, 2) == "10";
    }
    bool WriteCoil(unsigned address, bool on) {
        return Exchange("0105" + Hex4(address) + (on ? "FF00" : "0000")).substr(3, 2) == "05";
    }

private:
    int fd_ = -1;
};

constexpr unsigned DAddress(int d) { return 0x1000u + unsigned(d); }
// Coil address of relay Mm.
constexpr unsigned MAddress(int m) { return m < 1536 ? 0x0800u + unsigned(m) : 0xB000u + unsigned(m - 1536); }

struct Sample {
    int32_t x, y;
    uint16_t xError, yError;
};

// X and Y positions (D1852, D1932) and error codes (D1857, D1937) in one read.
bool ReadAxes(AsciiLink& link, Sample& s) {
    const std::vector<unsigned> r = link.Read(DAddress(1852), 86);
    if (r.size() != 86) return false;
    s.x = int32_t(r[0] | (r[1] << 16));
    s.y = int32_t(r[80] | (r[81] << 16));
    s.xError = uint16_t(r[5]);
    s.yError = uint16_t(r[85]);
    return true;
}

unsigned MCode(AsciiLink& link) {
    const std::vector<unsigned> r = link.Read(DAddress(1703), 1);
    return r.empty() ? 0xFFFFFFFFu : r[0];
}

bool Relay(AsciiLink& link, int m) {
    const std::string reply = link.Exchange("0101" + Hex4(MAddress(m)) + "0001");
    return reply.size() > 8 && reply.substr(3, 2) == "01" && (std::stoul(reply.substr(7, 2), nullptr, 16) & 1);
}

TEST(SimulatorProgramPaths, CompiledAxisProgramMovesOnItsLinesAndCircles) {
    const std::string path = QZ_BIN_DIR "/Simulator/QZsimulator_K7A";
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) GTEST_SKIP() << "no simulator program at " << path;

    // Each motion instruction waits at its end on its M code, so that the
    // samples taken until the code is cleared belong to that one move.
    TArvaneEncode enc;
    ASSERT_FALSE(enc.Encode("O100;\nLD M1002;\nSET M1074;\nM102;\n"
                            "OX0;\n"
                            "DRV X1000 FX20000 Y-500 FY10000 M10;\n"
                            "LIN X3000 Y2500 F20000 M11;\n"
                            "CW X5000 Y4500 R2000 F20000 M12;\n"
                            "G01 X2000 Y4500 M13;\n"
                            "G02 X2000 Y4500 I-1000 J0 F30000 M14;\n"
                            "TIM K50;\n"
                            "M20;\n"
                            "M2;\n"));
    const std::string code = enc.GetCode() + "FFFF";
    std::vector<unsigned> words;
    for (size_t i = 0; i + 4 <= code.size(); i += 4)
        words.push_back(unsigned(std::stoul(code.substr(i, 4), nullptr, 16)));

    SimulatorProgram sim(path);
    ASSERT_NE(sim.Port(), 0) << "the simulator did not report its port";
    AsciiLink link(sim.Port());
    ASSERT_TRUE(link.Open());

    // The download: begin, code blocks of 32 words, start tags, length; then RUN.
    ASSERT_TRUE(link.WriteRegister(0xBA0B, 0));
    for (size_t i = 0; i < words.size(); i += 32) {
        const size_t end = std::min(words.size(), i + 32);
        const std::vector<unsigned> block(words.begin() + long(i), words.begin() + long(end));
        ASSERT_TRUE(link.WriteRegisters(unsigned(0xC000 + i), block));
    }
    for (const TProgStartTagInfo& tag : enc.GetProgStartTags())
        ASSERT_TRUE(link.WriteRegister(tag.tag, tag.wordOffset));
    ASSERT_TRUE(link.WriteRegister(0xBA0B, unsigned(words.size())));
    ASSERT_TRUE(link.WriteCoil(MAddress(1072), true));

    // One move: samples until it waits on its M code at its end point.
    auto move = [&](unsigned mcode, int32_t endX, int32_t endY, const std::function<void(const Sample&)>& check) {
        const auto end = Clock::now() + std::chrono::seconds(20);
        Sample s{};
        int samples = 0;
        bool left = false;  // away from the end point (a full circle starts on it)
        while (Clock::now() < end) {
            ASSERT_TRUE(ReadAxes(link, s));
            check(s);
            ++samples;
            const bool atEnd = s.x == endX && s.y == endY;
            left = left || !atEnd;
            if (left && atEnd && MCode(link) == mcode && Relay(link, 1794)) break;
        }
        ASSERT_TRUE(ReadAxes(link, s));
        EXPECT_EQ(s.x, endX) << "M" << mcode;
        EXPECT_EQ(s.y, endY) << "M" << mcode;
        EXPECT_EQ(s.xError, 0);
        EXPECT_EQ(s.yError, 0);
        EXPECT_GT(samples, 3) << "M" << mcode;
        ASSERT_TRUE(link.WriteCoil(MAddress(1794), false));  // take the M code: the program goes on
    };
    auto onLine = [](double x0, double y0, double x1, double y1) {
        return [=](const Sample& s) {
            const double dx = x1 - x0, dy = y1 - y0;
            EXPECT_LE(std::fabs(dy * (s.x - x0) - dx * (s.y - y0)) / std::hypot(dx, dy), 1.0) << s.x << ", " << s.y;
        };
    };
    auto onCircle = [](double cx, double cy, double r) {
        return [=](const Sample& s) {
            EXPECT_LE(std::fabs(std::hypot(s.x - cx, s.y - cy) - r), 2.0) << s.x << ", " << s.y;
        };
    };

    // DRV: each axis on its own, straight to its target.
    move(10, 1000, -500, [](const Sample& s) {
        EXPECT_TRUE(s.x >= 0 && s.x <= 1000 && s.y <= 0 && s.y >= -500) << s.x << ", " << s.y;
    });
    move(11, 3000, 2500, onLine(1000, -500, 3000, 2500));
    move(12, 5000, 4500, onCircle(5000, 2500, 2000));
    move(13, 2000, 4500, onLine(5000, 4500, 2000, 4500));
    move(14, 2000, 4500, onCircle(1000, 4500, 1000));
    const auto timStart = Clock::now();
    // TIM K50, then the M-code line M20 waits.
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end && MCode(link) != 20) usleep(2000);
    EXPECT_EQ(MCode(link), 20u);
    EXPECT_GE(std::chrono::duration<double>(Clock::now() - timStart).count(), 0.45);
    Sample s{};
    ASSERT_TRUE(ReadAxes(link, s));
    EXPECT_EQ(s.x, 2000);
    EXPECT_EQ(s.y, 4500);
    EXPECT_EQ(s.xError, 0);
    // M2 ends the axis program.
    ASSERT_TRUE(link.WriteCoil(MAddress(1794), false));
    const auto ended = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < ended && !Relay(link, 1796)) usleep(2000);
    EXPECT_TRUE(Relay(link, 1796));
}

}  // namespace

#endif
