#include "common/diagnostics.h"
#include "common/failure.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

class CapturingSink : public common::DiagnosticsSink {
public:
    CapturingSink() : previous_(common::SetDiagnostics(this)) {}
    ~CapturingSink() override { common::SetDiagnostics(previous_); }
    void AddString(const std::string& line) override { lines.push_back(line); }
    void Flush() override { ++flushes; }
    std::vector<std::string> lines;
    int flushes = 0;

private:
    common::DiagnosticsSink* previous_;
};

}  // namespace

TEST(Trap, RaisedFailureIsReportedAndReturned) {
    CapturingSink sink;
    std::int32_t r = common::Trapped("LoadThing", []() -> std::int32_t {
        common::Raise(1061, "LoadThing", "File is corrupt");
    });
    EXPECT_EQ(r, 1061);
    EXPECT_EQ(common::CurrentFailure().number, 1061);
    ASSERT_GE(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0], "LoadThing: System Error = 1061");
    EXPECT_GE(sink.flushes, 1);
}

TEST(Trap, RunTimeFaultsGetClassicNumbers) {
    CapturingSink sink;
    struct Case {
        std::function<void()> body;
        std::int32_t number;
    } cases[] = {
        {[] { throw std::out_of_range("index"); }, 9},
        {[] { throw std::overflow_error("big"); }, 6},
        {[] { throw std::bad_alloc(); }, 7},
        {[] { throw std::runtime_error("other"); }, 5},
    };
    for (auto& c : cases) EXPECT_EQ(common::Trapped("P", [&] { c.body(); return 0; }), c.number);
}

TEST(Trap, SuccessPassesStatusThrough) {
    EXPECT_EQ(common::Trapped("P", [] { return 1206; }), 1206);
    EXPECT_TRUE(common::TrappedVoid("P", [] {}));
    EXPECT_FALSE(common::TrappedVoid("P", [] { common::Raise(1002, "P", "Not found"); }));
}
