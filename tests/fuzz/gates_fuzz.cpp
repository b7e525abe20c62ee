// A gate's document.
#include "DocumentFuzz.h"
#include "model/Records.h"

using Tessaloom::Gorvex::Model::GatesDTO;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // No property of its own to check: the load and the strict round trip in FuzzDocument are the
    // test.
    FuzzSupport::FuzzDocument<GatesDTO>(FuzzSupport::Text(data, size), "Gates_1", [](const GatesDTO&) {});
    return 0;
}
