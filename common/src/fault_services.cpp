/*
 * Holds two process-wide slots: the last fault given to SetDAFault, and an unowned pointer to the
 * run services, for which RunServices substitutes a built-in object while none is installed.
 */
#include "common/fault_services.h"

namespace common {

namespace {

RunFaultServices*& currentRunServices() {
    static RunFaultServices* services = nullptr;
    return services;
}

}  // namespace

DAFaultRec& DAFault() {
    static DAFaultRec record;
    return record;
}

void SetDAFault(bool fault, std::int32_t errorNumber) {
    DAFault().fault = fault;
    DAFault().errorNumber = errorNumber;
}

RunFaultServices& RunServices() {
    static NoRunServices standIn;
    return currentRunServices() ? *currentRunServices() : standIn;
}

// Answers the previous pointer so that a caller can put it back.
RunFaultServices* SetRunServices(RunFaultServices* services) {
    RunFaultServices* previous = currentRunServices();
    currentRunServices() = services;
    return previous;
}

}  // namespace common
