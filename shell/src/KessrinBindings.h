// The core services' calls into the instrument library, bound to its exports.
#pragma once

#include "common/library_services.h"
#include "common/table_hop.h"

namespace shell {

// Holds no state; text and mode are filled by kessrin_calls.
class KessrinLibraryServices final : public common::LibraryServices {
public:
    std::int32_t LoadString(std::string& text, std::int32_t length, std::int32_t id,
                            std::int32_t option) override;
    std::int32_t QueryEmulationMode(std::int32_t& mode) override;
};

class KessrinResponseMatrixCalls final : public modTableHop::ResponseMatrixCalls {
public:
    std::int32_t TcbReadResponseMatrixElement(ResponseMatrixElementRecB& rec, double& value) override;
    std::int32_t TcbWriteResponseMatrixElementRecB(const ResponseMatrixElementRecB& rec, double value,
                                                   std::int16_t overwrite) override;
};

// Installs both for the lifetime of the object.
class ScopedKessrinBindings {
public:
    ScopedKessrinBindings();
    // Nested objects must end in the reverse order of their creation, as each puts back what it
    // found.
    ~ScopedKessrinBindings();
    // Copying is barred because the addresses of library_ and matrix_ are registered, and a copy
    // would restore the previous pointers a second time.
    ScopedKessrinBindings(const ScopedKessrinBindings&) = delete;
    ScopedKessrinBindings& operator=(const ScopedKessrinBindings&) = delete;

private:
    // Declared before the previous pointers, so both adapters exist when the initializers hand out
    // their addresses.
    KessrinLibraryServices library_;
    KessrinResponseMatrixCalls matrix_;
    common::LibraryServices* previousLibrary_;
    modTableHop::ResponseMatrixCalls* previousMatrix_;
};

}  // namespace shell
