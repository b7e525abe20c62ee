#pragma once
// Faults the model finds and corrects by itself (a negative gem count stored as 0) leave the
// model through here, so that it needs nothing above it to report them. The analytics facade
// installs itself as the reporter before main() wherever its code is part of the program
// (it counts the report, logs it and sends it on); without a reporter the report is logged
// with the same line.
#include <string>
#include <string_view>

namespace Tessaloom::Gorvex::Model {

using FaultReporter = void (*)(std::string_view group, std::string_view message, std::string_view stacktrace);

// Null puts back the default, the log line alone; returns the reporter replaced.
FaultReporter SetFaultReporter(FaultReporter reporter);

void ReportFault(std::string_view group, std::string_view message, std::string_view stacktrace);

// The error line a fault report is logged with (the trace stays out, to keep it readable).
std::string FaultLogLine(std::string_view group, std::string_view message);

}  // namespace Tessaloom::Gorvex::Model
