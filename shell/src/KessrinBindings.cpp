/*
 * Connects the core services to the instrument library by forwarding their calls to kessrin_calls
 * and returning its status unchanged. Response matrix records are unpacked into three strings on
 * the way, since that layer takes strings and not the program's records. ScopedKessrinBindings
 * registers the two adapters and puts the earlier ones back when it ends.
 */
#include "KessrinBindings.h"

#include "KessrinCalls.h"

namespace shell {

std::int32_t KessrinLibraryServices::LoadString(std::string& text, std::int32_t length, std::int32_t id,
                                                std::int32_t option) {
    return kessrin_calls::LoadString(text, length, id, option);
}

std::int32_t KessrinLibraryServices::QueryEmulationMode(std::int32_t& mode) {
    return kessrin_calls::QueryEmulationMode(mode);
}

std::int32_t KessrinResponseMatrixCalls::TcbReadResponseMatrixElement(ResponseMatrixElementRecB& rec,
                                                                      double& value) {
    return kessrin_calls::ReadResponseMatrixElement(
        BoundaryText(rec.DyeName), BoundaryText(rec.ExcitationName), BoundaryText(rec.EmissionName), value);
}

std::int32_t KessrinResponseMatrixCalls::TcbWriteResponseMatrixElementRecB(
    const ResponseMatrixElementRecB& rec, double value, std::int16_t overwrite) {
    return kessrin_calls::WriteResponseMatrixElement(BoundaryText(rec.DyeName),
                                                     BoundaryText(rec.ExcitationName),
                                                     BoundaryText(rec.EmissionName), value, overwrite);
}

ScopedKessrinBindings::ScopedKessrinBindings()
    : previousLibrary_(common::SetLibrary(&library_)),
      previousMatrix_(modTableHop::SetResponseMatrixCalls(&matrix_)) {}

ScopedKessrinBindings::~ScopedKessrinBindings() {
    // Runs before library_ and matrix_ are destroyed, so the services are not left with pointers
    // to dead members.
    modTableHop::SetResponseMatrixCalls(previousMatrix_);
    common::SetLibrary(previousLibrary_);
}

}  // namespace shell
