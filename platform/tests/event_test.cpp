/*
 * Checks how an event hands a raise to its handlers: what they receive, what they can hand back
 * and in which order they run. The handlers write into locals of the test, so Raise has to run
 * them before it returns. Connect answers an id, which Disconnect takes even from inside a running
 * handler.
 */
#include "platform/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every handler sees what was raised, whether it takes the argument by value,
// by const reference or (for a raise of a value) as a copy it may move from.
TEST(Event, EveryHandlerSeesTheRaisedValue) {
    platform::Event<std::string> event;
    std::vector<std::string> seen;
    event.Connect([&](std::string text) { seen.push_back(std::move(text)); });
    event.Connect([&](std::string text) { seen.push_back(std::move(text)); });
    event.Connect([&](const std::string& text) { seen.push_back(text); });
    event.Raise("run.odm");
    EXPECT_EQ(seen, (std::vector<std::string>{"run.odm", "run.odm", "run.odm"}));
}

TEST(Event, ReferenceArgumentsCarryTheHandlersAnswerBack) {
    platform::Event<bool&, std::string&> validate;
    validate.Connect([](bool& cancel, std::string& text) {
        cancel = true;
        text += " checked";
    });
    validate.Connect([](bool& cancel, std::string& text) {
        if (cancel) text += " twice";
    });
    bool cancel = false;
    std::string text = "42";
    // The text grows from "42" to "42 checked", and then " twice" is added because the second
    // handler sees the cancel set by the first.
    validate.Raise(cancel, text);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(text, "42 checked twice");
}

TEST(Event, HandlersRunInConnectionOrderAndADisconnectedOneIsSkipped) {
    platform::Event<const int&> event;
    std::vector<std::string> calls;
    int second = 0;
    event.Connect([&](const int&) {
        calls.push_back("first");
        event.Disconnect(second);
    });
    // The first handler holds this variable by reference, so it disconnects the id stored here,
    // not the 0 from before.
    second = event.Connect([&](const int&) { calls.push_back("second"); });
    const int third = event.Connect([&](const int& v) { calls.push_back("third " + std::to_string(v)); });
    event.Raise(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third 7"}));
    event.Disconnect(third);
    calls.clear();
    event.Raise(8);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(event.Connected());
}

}  // namespace
