// Keeps a view from echoing its own updates: while the view writes its widgets
// from the model it holds the guard, and the widget signals that arrive meanwhile
// see Active() and do not write back.
//
//     if (guard_.Active()) return;
//     const auto hold = guard_.Hold();
#pragma once

namespace platform {

class EchoGuard {
public:
    class Scope {
    public:
        explicit Scope(EchoGuard& guard) : guard_(guard) { ++guard_.depth_; }
        ~Scope() { --guard_.depth_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        EchoGuard& guard_;
    };

    [[nodiscard]] Scope Hold() { return Scope(*this); }
    bool Active() const { return depth_ > 0; }

private:
    int depth_ = 0;
};

}  // namespace platform
