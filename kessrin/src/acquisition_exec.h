// Camera preferences, bias levels, the last reading and the well factors.
#pragma once

namespace kessrin {

class CameraEmulator;
class TCDDoc;

class AcquisitionExec {
public:
    AcquisitionExec(CameraEmulator* camera, TCDDoc* document) : camera_(camera), document_(document) {}
    virtual ~AcquisitionExec() = default;
    AcquisitionExec(const AcquisitionExec&) = delete;
    AcquisitionExec& operator=(const AcquisitionExec&) = delete;

private:
    CameraEmulator* camera_;
    TCDDoc* document_;
};

}  // namespace kessrin
