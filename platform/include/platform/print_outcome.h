// What became of one print job, as every print command learns it and the user is
// told it.
#pragma once

#include <string>

namespace platform {

struct PrintOutcome {
    enum class Kind {
        Printed,         // the printer took the job, or the PDF file holds it
        Cancelled,       // the user cancelled, or was already told why nothing printed
        NoPrinter,       // nothing here can print
        PrinterRefused,  // the printer refused the job, or aborted or cancelled it
        FileNotWritten,  // the PDF file the user named could not be written
    };
    Kind kind = Kind::Printed;
    std::string where;  // the printer's name, or the file's path
    std::string why;    // the print system's own words, when it gave any

    bool Failed() const { return kind != Kind::Printed && kind != Kind::Cancelled; }
};

}  // namespace platform
