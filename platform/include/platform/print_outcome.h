// What became of one print job, as every print command learns it and the user is
// told it.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace platform {

struct PrintOutcome {
    enum class Kind {
        Printed,           // the printer took the job, or the PDF file holds it
        Cancelled,         // the user cancelled, or was already told why nothing printed
        NoPrinter,         // nothing here can print
        PrinterRefused,    // the printer did not take the job
        JobFailed,         // the printer took the job, then failed it; it is out of the queue
        PrinterStopped,    // the printer is stopped: the job waits in its queue
        NoPrintService,    // the print service did not answer: the job was not sent
        PrintServiceLost,  // the print service stopped answering while the job waited or printed
        FileNotWritten,    // the PDF file the user named could not be written
    };

    PrintOutcome() = default;
    PrintOutcome(Kind k, std::string at, std::string reason, std::string name = {}, std::string by = {})
        : kind(k),
          where(std::move(at)),
          why(std::move(reason)),
          printout(std::move(name)),
          command(std::move(by)) {}

    Kind kind = Kind::Printed;
    std::string where;     // the printer's name, or the file's path
    std::string why;       // the print system's own words, when it gave any
    std::string printout;  // the job's name, as the print command named it
    // The command that printed it, where its job's name alone does not say which
    // (the data and the graph of one chart go under one title); empty: none told.
    std::string command;
    // What the user is offered once told, when the printout is kept: the job that the
    // print service did not answer for, as a PDF file the user names. Answers what
    // became of that.
    std::function<PrintOutcome()> instead;

    // Nothing printed, or nothing will: a stopped printer may still print the job,
    // and of a job the print service lost nothing is known.
    bool Failed() const {
        return kind != Kind::Printed && kind != Kind::Cancelled && kind != Kind::PrinterStopped &&
               kind != Kind::PrintServiceLost;
    }
};

}  // namespace platform
