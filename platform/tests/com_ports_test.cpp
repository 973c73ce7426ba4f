/*
 * Checks how port numbers map to names and devices, and which port is reported as held by this
 * process. Pseudo-terminals take the place of serial hardware, and environment variables point the
 * ports at them. Both helpers undo their effects on destruction, so a test leaves no open device
 * or changed variable behind.
 */
#include "platform/com_ports.h"

#include "test_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// A pseudo-terminal: the device a serial port stands for in the tests.
class Terminal {
public:
    Terminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        // The other side can be opened only after grantpt and unlockpt. If any step fails the path
        // stays empty, which the tests check before going on.
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) path_ = ::ptsname(master_);
    }
    ~Terminal() {
        Close();
        if (master_ >= 0) ::close(master_);
    }
    // A copy would close the same descriptors a second time.
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    const std::string& Path() const { return path_; }
    // The device opened as a serial port is.
    bool Open() {
        device_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
        return device_ >= 0;
    }
    void Close() {
        if (device_ >= 0) ::close(device_);
        // Makes a repeated Close harmless; the destructor calls it again after a test has done so.
        device_ = -1;
    }

private:
    int master_ = -1;
    int device_ = -1;
    std::string path_;
};

// PARVEX_COM1 .. PARVEX_COM4 as a test sets them, restored after it.
class ComPortVariables {
public:
    ComPortVariables() {
        for (int i = 0; i < platform::kComPortCount; ++i) {
            const char* value = std::getenv(name(i).c_str());
            // Copies the old value before setenv, which may invalidate the pointer from getenv.
            // Every port then gets a path that does not exist, so real ports of the machine cannot
            // affect a test.
            if (value != nullptr) old_[static_cast<std::size_t>(i)] = value;
            ::setenv(name(i).c_str(), "/nonexistent/parvex-port", 1);
        }
    }
    ~ComPortVariables() {
        for (int i = 0; i < platform::kComPortCount; ++i) {
            const auto& value = old_[static_cast<std::size_t>(i)];
            // An empty optional means the variable was not set before, which differs from being
            // set to an empty text.
            if (value)
                ::setenv(name(i).c_str(), value->c_str(), 1);
            else
                ::unsetenv(name(i).c_str());
        }
    }
    void Set(int index, const std::string& device) { ::setenv(name(index).c_str(), device.c_str(), 1); }
    void Unset(int index) { ::unsetenv(name(index).c_str()); }

private:
    // Indexes start at 0 and the variable names at 1, so index 1 is COM2.
    static std::string name(int index) { return "PARVEX_COM" + std::to_string(index + 1); }
    std::array<std::optional<std::string>, platform::kComPortCount> old_;
};

TEST(ComPorts, NamesAndDevices) {
    EXPECT_EQ(platform::ComPortName(0), "COM1");
    EXPECT_EQ(platform::ComPortName(3), "COM4");
    EXPECT_EQ(platform::ComPortName(4), "");
    EXPECT_EQ(platform::ComPortName(-1), "");
    ComPortVariables ports;
    ports.Set(2, "/dev/pts/77");
    EXPECT_EQ(platform::ComPortDevice(2), "/dev/pts/77");
    // Without its variable the first port falls back to the system's default device.
    ports.Unset(0);
    EXPECT_EQ(platform::ComPortDevice(0), "/dev/ttyS0");
    EXPECT_EQ(platform::ComPortDevice(4), "");
}

TEST(ComPorts, TheHeldPortIsTheOneWhoseDeviceIsOpen) {
    ComPortVariables ports;
    Terminal second, fourth;
    ASSERT_FALSE(second.Path().empty());
    ASSERT_FALSE(fourth.Path().empty());
    // COM2 is reached through a link to its device, as a fixed path of the simulator is.
    platform::testing::TempFolder folder;
    const std::string link = folder.file("com2");
    std::filesystem::create_symlink(second.Path(), link);
    ports.Set(1, link);
    ports.Set(3, fourth.Path());

    // Configured, not open: not held.
    EXPECT_EQ(platform::HeldComPort(), -1);
    ASSERT_TRUE(fourth.Open());
    EXPECT_EQ(platform::HeldComPort(), 3);
    // With both devices open the lower index is reported, although the other was opened first. It
    // also shows that the link is matched to the device behind it.
    ASSERT_TRUE(second.Open());
    EXPECT_EQ(platform::HeldComPort(), 1);
    second.Close();
    fourth.Close();
    EXPECT_EQ(platform::HeldComPort(), -1);
}

}  // namespace
