/*
 * Passes a fault to the single reporter installed for the whole process, or writes it to the error
 * log when there is none.
 */
#include "model/FaultReport.h"

#include <utility>

#include "engine/core/Log.h"

namespace Tessaloom::Gorvex::Model {

namespace {
// Constant-initialised: the analytics facade sets it during static initialisation.
constinit FaultReporter reporter = nullptr;
}  // namespace

// Handing back the former pointer lets a caller install a reporter for a while and then restore
// the old one.
FaultReporter SetFaultReporter(FaultReporter value) { return std::exchange(reporter, value); }

void ReportFault(std::string_view group, std::string_view message, std::string_view stacktrace) {
    if (reporter) reporter(group, message, stacktrace);
    else Engine::Log::Error(FaultLogLine(group, message));
}

std::string FaultLogLine(std::string_view group, std::string_view message) {
    return "Analytics error report [" + std::string(group) + "]: " + std::string(message);
}

}  // namespace Tessaloom::Gorvex::Model
