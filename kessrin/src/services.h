// The service objects other than the document. Each export that needs one answers
// 1000 while the application object holds none.
#pragma once

namespace kessrin {

class TCDDoc;

// The thermal cycler's commands over the serial link.
class RunTimeExec {
public:
    explicit RunTimeExec(TCDDoc* document) : document_(document) {}
    virtual ~RunTimeExec() = default;
    TCDDoc* Document() const { return document_; }

private:
    TCDDoc* document_;
};

// The emulated camera, lamp and filter wheels.
class CameraEmulator {
public:
    CameraEmulator(RunTimeExec* command, TCDDoc* document) : command_(command), document_(document) {}
    virtual ~CameraEmulator() = default;
    RunTimeExec* Command() const { return command_; }
    TCDDoc* Document() const { return document_; }

private:
    RunTimeExec* command_;
    TCDDoc* document_;
};

}  // namespace kessrin
