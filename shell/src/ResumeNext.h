// Statement isolation for handlers whose every step stands on its own: a step
// that fails is abandoned silently and the caller goes on with the next one.
// The failure still becomes the current failure, as a later step may look at it.
#pragma once

#include "common/failure.h"

#include <exception>

namespace shell {

// Runs `step`; answers false when it failed.
template <class Step>
bool ResumeNext(const char* procedure, Step&& step) {
    try {
        step();
        return true;
    } catch (const common::Failure& f) {
        common::CurrentFailure() = {f.number(), f.source().empty() ? procedure : f.source(), f.what()};
    } catch (const std::exception& e) {
        common::SetCurrentFailureFrom(e, procedure);
    } catch (...) {
        common::CurrentFailure() = {5, procedure, "Invalid procedure call or argument"};
    }
    return false;
}

}  // namespace shell
